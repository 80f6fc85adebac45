/*
 * Runs a message loop on a thread of its own with one hidden popup window, and hands each message
 * to a caller's handler. An empty answer from the handler falls through to DefWindowProc. The
 * constructor blocks until the thread has created the window, so Window() and ThreadId() are
 * usable once it returns. The destructor posts kQuit, which ends the loop; the window is then
 * destroyed on its own thread and the thread is joined.
 */
#pragma once
// A thread of its own with one window whose messages a handler answers: the
// stand-in for the hall or for the communication thread in the tests that run
// in one process.

#include <functional>
#include <future>
#include <optional>
#include <thread>

#include "platform/win.h"

namespace halltest {

class WindowThread {
public:
    using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;
    // Handled before the handler is called, so a handler cannot swallow it.
    static constexpr UINT kQuit = WM_APP + 1;

    // made lives on the constructor's stack. This works because the constructor waits on the
    // future, and the thread touches made only before setting it.
    explicit WindowThread(Handler handler) : m_handler(std::move(handler)) {
        std::promise<HWND> made;
        std::future<HWND> window = made.get_future();
        m_thread = std::thread([this, &made] { Run(made); });
        m_window = window.get();
    }
    ~WindowThread() {
        PostMessage(m_window, kQuit, 0, 0);
        m_thread.join();
    }
    HWND Window() const { return m_window; }
    DWORD ThreadId() const { return m_threadId; }

private:
    // Registers the class once per process, through the initializer of a function-local static.
    // Returns null if registration failed, and CreateWindowEx then fails.
    static const char* ClassName() {
        static const bool registered = [] {
            WNDCLASS windowClass;
            windowClass.lpfnWndProc = &Proc;
            windowClass.lpszClassName = "HallTestWindow";
            return RegisterClass(&windowClass) != 0;
        }();
        return registered ? "HallTestWindow" : nullptr;
    }
    // WM_NCCREATE stores the this passed to CreateWindowEx. Any message that comes before it finds
    // a null self and goes to DefWindowProc.
    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCT*>(lParam);
            SetWindowLongPtr(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<WindowThread*>(GetWindowLongPtr(hWnd, GWLP_USERDATA));
        if (message == kQuit) {
            PostQuitMessage(0);
            return 0;
        }
        if (self && self->m_handler)
            if (std::optional<LRESULT> answer = self->m_handler(hWnd, message, wParam, lParam))
                return *answer;
        return DefWindowProc(hWnd, message, wParam, lParam);
    }
    // The thread ID is stored before the promise is set, so the constructor's caller sees it.
    void Run(std::promise<HWND>& made) {
        m_threadId = GetCurrentThreadId();
        MSG msg;
        PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE); // the queue exists before anyone posts
        HWND window = CreateWindowEx(0, ClassName(), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, this);
        made.set_value(window);
        while (GetMessage(&msg, nullptr, 0, 0) > 0)
            DispatchMessage(&msg);
        // DestroyWindow has to be called on the thread that owns the window, so it happens here
        // rather than in the destructor.
        DestroyWindow(window);
    }

    Handler m_handler;
    std::thread m_thread;
    HWND m_window = nullptr;
    DWORD m_threadId = 0;
};

} // namespace halltest
