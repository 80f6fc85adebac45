#pragma once
// Helpers of the windowing tests: a window class whose procedure records every
// message and hands it to a per-window handler, and clean-up of the calling
// thread's queue between tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/win.h"

namespace usertest {

// A handler answers a result for the messages it handles and nothing for the
// others, which go to DefWindowProc.
using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

struct Entry {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
};

class Recorder {
public:
    static Recorder& Get() {
        static Recorder recorder;
        return recorder;
    }

    void Clear() {
        std::lock_guard<std::mutex> guard(m_lock);
        m_entries.clear();
        m_handlers.clear();
    }
    void SetHandler(HWND hWnd, Handler handler) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_handlers[hWnd] = std::move(handler);
    }
    // The messages a window received, in order, leaving out the ones listed.
    std::vector<UINT> MessagesOf(HWND hWnd,
                                 std::vector<UINT> without = {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}) {
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<UINT> result;
        for (const Entry& entry : m_entries)
            if (entry.hwnd == hWnd &&
                std::find(without.begin(), without.end(), entry.message) == without.end())
                result.push_back(entry.message);
        return result;
    }
    std::vector<Entry> Entries() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_entries;
    }

    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
        Recorder& self = Get();
        Handler handler;
        {
            std::lock_guard<std::mutex> guard(self.m_lock);
            self.m_entries.push_back(Entry{hWnd, message, wParam});
            if (message == WM_NCCREATE) {
                // CreateWindowEx's parameter may carry the window's handler.
                auto* create = reinterpret_cast<CREATESTRUCT*>(lParam);
                if (create->lpCreateParams)
                    self.m_handlers[hWnd] = *static_cast<Handler*>(create->lpCreateParams);
            }
            auto it = self.m_handlers.find(hWnd);
            if (it != self.m_handlers.end())
                handler = it->second;
        }
        if (handler)
            if (std::optional<LRESULT> result = handler(hWnd, message, wParam, lParam))
                return *result;
        return DefWindowProc(hWnd, message, wParam, lParam);
    }

private:
    std::mutex m_lock;
    std::vector<Entry> m_entries;
    std::map<HWND, Handler> m_handlers;
};

inline const char* ClassName() {
    static const bool registered = [] {
        WNDCLASS windowClass;
        windowClass.lpfnWndProc = &Recorder::Proc;
        windowClass.lpszClassName = "UserTestWindow";
        return RegisterClass(&windowClass) != 0;
    }();
    return registered ? "UserTestWindow" : nullptr;
}

// A hidden popup window of the recording class on the calling thread.
inline HWND MakeWindow(Handler handler = nullptr, HWND parent = nullptr, DWORD style = WS_POPUP, int id = 0) {
    return CreateWindowEx(0, ClassName(), "", style, 0, 0, 100, 50, parent,
                          reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr,
                          handler ? &handler : nullptr);
}

// Takes every message waiting in the calling thread's queue (WM_QUIT too)
// without dispatching it.
inline void DrainQueue() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// Dispatches every message that is ready now; answers how many.
inline int PumpReady() {
    int count = 0;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessage(&msg);
        ++count;
    }
    return count;
}

// Leaves the calling thread without windows, timers or messages before and
// after each test.
class UserTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::DestroyThreadWindows();
        DrainQueue();
        Recorder::Get().Clear();
    }
    void TearDown() override {
        platform::DestroyThreadWindows();
        DrainQueue();
        Recorder::Get().Clear();
    }
};

// Waits on the real clock, long enough only for a failing test to end.
inline bool WaitFor(HANDLE handle) {
    return WaitForSingleObject(handle, 10000) == WAIT_OBJECT_0;
}

} // namespace usertest
