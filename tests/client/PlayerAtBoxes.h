#pragma once
// The player at the framework's real boxes and dialogs, from a thread of the
// test's own while the thread under test runs their modal loops: the text of
// a control, the boxes showing a text, waiting for one, and a click on a
// button through the display's input. The player looks on the real clock.

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "client/GameBoxLayout.h"
#include "platform/display/Headless.h"
#include "platform/win.h"

namespace clienttest {

// Text of a window's control, read as the player sees it.
inline std::string ControlText(HWND window, int id) {
    char text[512] = {};
    ::GetDlgItemText(window, id, text, sizeof text);
    return text;
}

// The shown boxes (template 143) whose message reads the text, topmost first.
inline std::vector<HWND> BoxesShowing(const std::string& text) {
    std::vector<HWND> boxes;
    for (HWND top = ::GetTopWindow(nullptr); top; top = ::GetWindow(top, GW_HWNDNEXT))
        if (::IsWindowVisible(top) && ::GetDlgItem(top, GameBoxLayout::kTextId) &&
            ControlText(top, GameBoxLayout::kTextId) == text)
            boxes.push_back(top);
    return boxes;
}

// A shown box with the text; null when none comes within the time.
inline HWND WaitForBox(const std::string& text, int seconds = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::vector<HWND> boxes = BoxesShowing(text);
        if (!boxes.empty())
            return boxes.front();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return nullptr;
}

// A shown top-level window with the title (a dialog); null when none comes.
inline HWND WaitForWindow(const std::string& title, int seconds = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        HWND window = ::FindWindow(nullptr, title.c_str());
        if (window && ::IsWindowVisible(window))
            return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return nullptr;
}

// Whether the window is gone or hidden within the time.
inline bool WaitUntilGone(HWND window, int seconds = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (::IsWindow(window) && ::IsWindowVisible(window)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A click on the middle of a window's button, through the display's input.
inline void ClickButton(HWND window, int id) {
    RECT rect{};
    ::GetWindowRect(::GetDlgItem(window, id), &rect);
    platform::headless::Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

// A click on a button of a window where no other window lies over it (the
// strip a box leaves visible), else, as the player would, after moving the
// covering window aside.
inline void ClickUncovered(HWND window, int id, HWND cover) {
    RECT button{}, covered{};
    ::GetWindowRect(::GetDlgItem(window, id), &button);
    ::GetWindowRect(cover, &covered);
    for (int y = button.top + 1; y < button.bottom - 1; y += 2)
        for (int x = button.left + 1; x < button.right - 1; x += 2) {
            const POINT at{x, y};
            if (!::PtInRect(&covered, at)) {
                platform::headless::Click(x, y);
                return;
            }
        }
    ::SetWindowPos(cover, nullptr, button.right + 10, covered.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ClickButton(window, id);
}

} // namespace clienttest
