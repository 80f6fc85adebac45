#pragma once
// The close box of a top-level window, as the display reports a click on it.

#include "platform/user/UserTypes.h"

namespace platform::input {

// WM_SYSCOMMAND with SC_CLOSE for the window, queued as the user's input:
// the window gets it only if it takes input when the request is taken from
// the queue, so the close box of a window disabled by a modal loop does
// nothing, as a click anywhere else on it. Callable from any thread.
void RequestClose(HWND window);

} // namespace platform::input
