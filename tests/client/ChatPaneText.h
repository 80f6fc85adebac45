#pragma once
// What a chat pane's display and input box hold now, and a window that
// stands in for the chat pane and keeps the texts sent to it.

#include <string>
#include <vector>

#include "client/GameApp.h"
#include "client/GameChatView.h"
#include "tests/platform/UserTestSupport.h"

namespace chattest {

inline std::string DisplayText(CGameChatView& view) {
    CRichChatCtrl& display = view.GetDisplay();
    std::string text(static_cast<size_t>(display.GetWindowTextLength()) + 1, '\0');
    text.resize(static_cast<size_t>(display.GetWindowText(text.data(), static_cast<int>(text.size()))));
    return text;
}

inline std::string InputText(CGameChatView& view) {
    char text[256] = {};
    view.GetInputBox().GetWindowText(text, sizeof text);
    return text;
}

// A window taking the chat pane's place: each text the application sends it
// (WM_GAME_CHAT_TEXT) is appended to the lines, which must outlive it.
inline HWND MakeChatLinesWindow(std::vector<std::string>* lines) {
    return usertest::MakeWindow([lines](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_GAME_CHAT_TEXT)
            return std::nullopt;
        lines->emplace_back(reinterpret_cast<const char*>(wParam));
        return 0;
    });
}

} // namespace chattest
