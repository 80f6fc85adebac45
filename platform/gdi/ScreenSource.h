#pragma once
// What a context of the screen (GetDC(null)) gives when something copies from
// it: the picture the display shows at that moment. The window layer, which
// knows the windows and their pictures, installs the source; without one such
// a context has nothing to copy, and a copy from it fails.

#include "platform/gdi/Surface.h"

namespace platform::gdi {

using ScreenPictureFn = Surface (*)();

void SetScreenPictureSource(ScreenPictureFn source);
ScreenPictureFn GetScreenPictureSource();

} // namespace platform::gdi
