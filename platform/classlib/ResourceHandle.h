#pragma once
// The module whose resources the class library's code loads by id (icons,
// cursors, menus): the application's instance, or the program itself when no
// application has started (any module handle names the program's resources).

#include "platform/base/Types.h"

HINSTANCE AfxGetResourceHandle();
