#pragma once
// CChatView, the product's chat pane: a short input (42 bytes), at most one
// line every two seconds, and the player's own line shown in the own seat's
// chat bubble at the table.

#include <cstddef>

#include "app/MJGameChatView.h"

class CChatView : public CMJGameChatView {
    DECLARE_DYNCREATE(CChatView)
public:
    static constexpr int kInputLimit = 42;
    static constexpr UINT kSafeBoxIcon = 275;
    // The chat record handed to the bubble: the chair in word 3, the text
    // from byte 48 to byte 111.
    static constexpr int kBubbleRecordBytes = 128;
    static constexpr int kBubbleChairWord = 3;
    static constexpr int kBubbleTextAt = 48;
    static constexpr int kBubbleTextBytes = 64;
    static constexpr COLORREF kOwnTextColor = 0x808040;

    CChatView() = default;

    void OnInitialUpdate() override;
    // Both sends of the typed text (Enter runs SendChatQuiet) run the
    // product's send: request 201210, the echo, the own bubble.
    void SendChat() override;
    void SendChatQuiet() override;

    // Copies source into dest without its "<>" pairs, at most destSize - 1
    // bytes, and zero-terminates dest; true when a byte was copied.
    static bool StripEmptyTags(const char* source, char* dest, size_t destSize);

protected:
    virtual void SendTypedText();
    // The own line in the own seat's bubble (not while looking on).
    void ShowOwnBubble(const std::string& text);
};
