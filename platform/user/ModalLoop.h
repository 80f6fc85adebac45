#pragma once
// Nested message loops: the loop of a modal dialog, a message box or a popup
// menu. It dispatches posted messages, sent messages and timers of every window
// of the thread until it is ended or its window is destroyed.

#include <functional>

#include "platform/user/UserTypes.h"

namespace platform {

// Runs a nested loop for a window (null: for no window) on the calling thread.
// preTranslate, when given, sees each posted message first and answers TRUE for
// a message it has handled. Answers the result given to EndModalLoop, or -1 when
// the window was destroyed, or a WM_QUIT arrived, before that. A WM_QUIT is
// posted again so that the outer loop ends too.
INT_PTR RunModalLoop(HWND hWnd, const std::function<BOOL(MSG*)>& preTranslate = nullptr);
// Ends the innermost loop that runs for the window on the calling thread; it
// returns once the message being handled is done. FALSE when none runs.
BOOL EndModalLoop(HWND hWnd, INT_PTR result);

} // namespace platform
