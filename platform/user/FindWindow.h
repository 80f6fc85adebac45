#pragma once
// Finding a top-level window of this process by its class and title.

#include "platform/user/UserTypes.h"

// The topmost top-level window whose class name (without regard to case)
// and title (exactly) match; a null argument matches any. Null when there is
// none: windows of other programs (a system's taskbar) are never found here.
HWND FindWindow(LPCSTR className, LPCSTR windowName);
inline HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
    return FindWindow(className, windowName);
}
