#pragma once
// The chat pane's mahjong lines that the notification sink asks for. The
// product's chat pane implements it beside the platform's chat pane
// (GameChatPane); the sink finds it on the frame's chat pane and skips a
// pane that does not implement it.

#include "platform/base/Types.h"

class MJGameChatPane {
public:
    virtual ~MJGameChatPane() = default;
    // Appends the game information's hand-start text.
    virtual void ShowRoundStart() = 0;
    // Appends the line of a look-on permission: word 0 the player, word 4
    // the looker-on, word 5 nonzero to allow.
    virtual void ShowLookPermission(const BYTE* record, int length) = 0;
};
