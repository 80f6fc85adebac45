#pragma once
// Window timers. A timer belongs to a window (or, without a window, to the
// calling thread) and makes a WM_TIMER each time its period has passed. At most
// one WM_TIMER of a timer is pending: a thread that falls behind gets one, not a
// burst, and the timer keeps its phase.

#include "platform/user/UserTypes.h"

// Starts or restarts a timer. With a window (of the calling thread) the id is
// the window's own, any value including 0; setting an id again replaces the
// procedure and the period and restarts it. Answers the id, or 1 for id 0.
// Without a window a new thread timer is made unless the id names an existing
// one; the answer is its id. The period is kept between USER_TIMER_MINIMUM and
// USER_TIMER_MAXIMUM. With a procedure, the WM_TIMER carries it in lParam and
// DispatchMessage calls it instead of the window procedure. Answers 0 on failure.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hWnd, UINT_PTR id);
