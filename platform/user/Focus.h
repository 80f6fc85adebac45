#pragma once
// Keyboard focus and activation. Each thread has its own active top-level
// window and its own focus window (inside the active one); one window of the
// whole program is the foreground window, whose thread gets the keys.
// Activation sends WM_ACTIVATE (WA_INACTIVE to the window left, WA_ACTIVE or
// WA_CLICKACTIVE to the new one, each with the other in lParam) and raises the
// new window; DefWindowProc gives the focus to a window being activated.
// Focus changes send WM_KILLFOCUS (with the new focus) to the window losing
// it, then WM_SETFOCUS (with the old focus) to the window gaining it.

#include "platform/user/UserTypes.h"

// Only for a window of the calling thread; activates its top-level window
// when that is not active. Null takes the focus away. Answers the previous
// focus, or null on failure.
HWND SetFocus(HWND hWnd);
// The calling thread's focus window.
HWND GetFocus();
// Activates a top-level window of the calling thread (a child: its
// top-level window); answers the previously active one.
HWND SetActiveWindow(HWND hWnd);
HWND GetActiveWindow();
// Makes a top-level window the foreground window; its thread activates it
// (at once on the calling thread, else when that thread next looks at its
// queue), and the thread that had the foreground is deactivated.
BOOL SetForegroundWindow(HWND hWnd);
HWND GetForegroundWindow();

namespace platform {

// Activates the next shown top-level window of the calling thread below
// the one given (its owner first), or none.
void ActivateNextWindow(HWND leaving);
// The program lost the foreground to another program (the display backend
// learns it): the foreground thread's active window is deactivated.
void ForegroundLost();

} // namespace platform
