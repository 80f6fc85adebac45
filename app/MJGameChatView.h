#pragma once
// CMJGameChatView, the chat pane with the mahjong lines: a player is ready,
// a look-on permission, the hand's start and result texts of the game
// information. The notification sink reaches it through MJGameChatPane.

#include "client/GameChatView.h"
#include "table/MJGameChatPane.h"

class CMJGameChatView : public CGameChatView, public MJGameChatPane {
    DECLARE_DYNAMIC(CMJGameChatView)
public:
    enum { IDD = 147 };
    static constexpr UINT kFaceIcon = 152;
    static constexpr COLORREF kPlayerStartedColor = 0x808080;
    static constexpr COLORREF kLookPermissionColor = 0x2C5858;
    // Words of a look-on permission record: player, room, table, chair,
    // looker-on, allow.
    static constexpr int kPermissionWords = 6;

    void OnInitialUpdate() override;

    // Appends the hand-start text of the game information.
    void ShowRoundStart() override;
    // Appends the hand-result text of the game information.
    void ShowRoundSummary();
    // "<player> 已经开始": the user id in payload word 0.
    void ShowPlayerStarted(const BYTE* payload, int length);
    // The permission line from the six words of the record.
    void ShowLookPermission(const int* words);
    void ShowLookPermission(const BYTE* record, int length) override;

protected:
    // The mahjong pane keeps its emoticon button right of the input box, so
    // that it is there also when the safe box is not.
    CMJGameChatView() : CGameChatView(IDD) { m_bFaceBeside = TRUE; }

    void OnWelcome() override;
    // Appends text through the pane's add-text message, as every line does.
    void AppendLine(const std::string& text);
};
