#pragma once
// What a chat pane's display and input box hold now.

#include <string>

#include "client/GameChatView.h"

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

} // namespace chattest
