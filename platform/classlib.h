#pragma once
// The class library's names: run-time classes, windows, threads and the
// application. Code that would include the class library's header includes this.

#include "platform/classlib/Button.h"
#include "platform/classlib/ComboBox.h"
#include "platform/classlib/DC.h"
#include "platform/classlib/Edit.h"
#include "platform/classlib/HeaderCtrl.h"
#include "platform/classlib/ListCtrl.h"
#include "platform/classlib/Object.h"
#include "platform/net/AsyncSocket.h"
#include "platform/classlib/Rect.h"
#include "platform/classlib/ScrollBar.h"
#include "platform/classlib/Static.h"
#include "platform/classlib/ToolTipCtrl.h"
#include "platform/classlib/WinApp.h"
#include "platform/classlib/WinThread.h"
#include "platform/classlib/Wnd.h"
#include "platform/win.h"
