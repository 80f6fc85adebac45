#include "platform/user/ModalLoop.h"

#include "platform/user/MessageQueue.h"
#include "platform/user/Window.h"

namespace {

// The loops running on a thread, innermost first.
struct LoopState {
    HWND window = nullptr;
    bool ended = false;
    INT_PTR result = -1;
    LoopState* outer = nullptr;
};
thread_local LoopState* t_innermost = nullptr;

} // namespace

namespace platform {

INT_PTR RunModalLoop(HWND hWnd, const std::function<BOOL(MSG*)>& preTranslate) {
    LoopState state;
    state.window = hWnd;
    state.outer = t_innermost;
    t_innermost = &state;
    auto goOn = [&] { return !state.ended && (!hWnd || IsWindow(hWnd)); };
    MSG msg;
    while (goOn()) {
        // PeekMessage handles the messages sent to the thread first; one of
        // them may end the loop, so look again before waiting.
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (goOn())
                WaitMessage();
            continue;
        }
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (!preTranslate || !preTranslate(&msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    t_innermost = state.outer;
    return state.ended ? state.result : -1;
}

BOOL EndModalLoop(HWND hWnd, INT_PTR result) {
    for (LoopState* state = t_innermost; state; state = state->outer) {
        if (state->window == hWnd && !state->ended) {
            state->ended = true;
            state->result = result;
            return TRUE;
        }
    }
    return FALSE;
}

} // namespace platform
