#pragma once
// Helpers of the control tests: a parent window that records the
// notifications of its controls, and typing into a control.

#include <string>
#include <string_view>
#include <vector>

#include "tests/platform/UserTestSupport.h"

namespace controltest {

// A notification as the parent saw it: WM_COMMAND codes, WM_NOTIFY codes.
struct Heard {
    UINT message;
    int id;
    int code;
    bool operator==(const Heard&) const = default;
};

class Parent {
public:
    Parent() {
        hwnd = usertest::MakeWindow(
            [this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
                if (message == WM_COMMAND) {
                    heard.push_back({message, LOWORD(wParam), HIWORD(wParam)});
                    return 0;
                }
                if (message == WM_NOTIFY) {
                    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
                    heard.push_back(
                        {message, static_cast<int>(header->idFrom), static_cast<int>(header->code)});
                    if (onNotify)
                        return onNotify(header);
                    return 0;
                }
                if (message == WM_DRAWITEM && onDrawItem) {
                    onDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
                    return TRUE;
                }
                return std::nullopt;
            },
            nullptr, WS_POPUP | WS_VISIBLE);
        SetWindowPos(hwnd, nullptr, 0, 0, 400, 300, SWP_NOZORDER);
    }
    // The codes of the WM_COMMAND notifications heard, in order.
    std::vector<int> Commands(int id) const {
        std::vector<int> codes;
        for (const Heard& entry : heard)
            if (entry.message == WM_COMMAND && entry.id == id)
                codes.push_back(entry.code);
        return codes;
    }
    std::vector<int> Notifications(int id) const {
        std::vector<int> codes;
        for (const Heard& entry : heard)
            if (entry.message == WM_NOTIFY && entry.id == id)
                codes.push_back(entry.code);
        return codes;
    }
    HWND Make(LPCSTR className, DWORD style, int id, LPCSTR text = "", RECT rect = {10, 10, 160, 34}) {
        return CreateWindowEx(0, className, text, WS_CHILD | WS_VISIBLE | style, rect.left, rect.top,
                              rect.right - rect.left, rect.bottom - rect.top, hwnd,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    }

    HWND hwnd = nullptr;
    std::vector<Heard> heard;
    std::function<LRESULT(const NMHDR*)> onNotify;
    std::function<void(const DRAWITEMSTRUCT*)> onDrawItem;
};

// GBK bytes as WM_CHAR messages, one byte each, as the keyboard gives them.
inline void Type(HWND hWnd, std::string_view gbk) {
    for (char c : gbk)
        SendMessage(hWnd, WM_CHAR, static_cast<unsigned char>(c), 1);
}

inline std::string TextOf(HWND hWnd) {
    return platform::WindowText(hWnd);
}

inline LPARAM At(int x, int y) {
    return MAKELPARAM(x, y);
}

} // namespace controltest
