/*
 * Adds the mahjong lines to the chat pane. Each line is formatted here and sent through the pane's
 * own add-text message; the ready-made texts come from the game information. Records arrive as
 * 4-byte words read through PayloadReader, and a record shorter than the words a line needs writes
 * nothing.
 */
#include "app/MJGameChatView.h"

#include <cstdio>

#include "client/GameApp.h"
#include "client/PayloadReader.h"
#include "table/MJGameApp.h"
#include "table/MJGameInfo.h"

IMPLEMENT_DYNAMIC(CMJGameChatView, CGameChatView)

namespace {

// Payload word of the player in a "started" record.
constexpr int kStartedUserWord = 0;
// Words of a permission record.
constexpr int kPermissionPlayerWord = 0;
constexpr int kPermissionLookerWord = 4;
constexpr int kPermissionAllowWord = 5;

CMJGameInfo* GameInfo() {
    CMJGameApp* app = GetMJGameApp();
    return app ? app->GetGameInfo() : nullptr;
}

} // namespace

void CMJGameChatView::OnInitialUpdate() {
    CGameChatView::OnInitialUpdate();
    // After the base set-up, and only once its display window exists, the display takes the
    // application's pane colour.
    if (CMJGameApp* app = GetMJGameApp(); app && m_display.m_hWnd)
        m_display.SetBackgroundColor(FALSE, app->GetPaneBackColor());
    SetFaceButtonIcons(kFaceIcon);
}

void CMJGameChatView::AppendLine(const std::string& text) {
    if (m_hWnd)
        SendMessage(WM_GAME_CHAT_TEXT, reinterpret_cast<WPARAM>(text.c_str()), 0);
}

void CMJGameChatView::OnWelcome() {
    CGameChatView::OnWelcome();
    CMJGameInfo* info = GameInfo();
    if (!info)
        return;
    AppendLine(info->GetSummaryTextA());
    // A player who enters mid-hand also gets the hand-start text after the summary.
    if (info->IsHandInProgress())
        ShowRoundStart();
}

void CMJGameChatView::ShowRoundStart() {
    if (CMJGameInfo* info = GameInfo())
        AppendLine(info->GetRoundSummaryText());
}

void CMJGameChatView::ShowRoundSummary() {
    if (CMJGameInfo* info = GameInfo())
        AppendLine(info->GetSummaryTextB());
}

void CMJGameChatView::ShowPlayerStarted(const BYTE* payload, int length) {
    const PayloadReader reader(payload, length);
    CGameApp* app = GetApp();
    // Word 0 needs 4 bytes; a shorter payload writes nothing.
    if (!app || !reader.Holds(4 * (kStartedUserWord + 1)))
        return;
    char line[256];
    std::snprintf(line, sizeof line, "<c=%d> %s 已经开始\r\n", static_cast<int>(kPlayerStartedColor),
                  app->GetUserDisplayName(reader.Word(kStartedUserWord)).c_str());
    AppendLine(line);
}

void CMJGameChatView::ShowLookPermission(const int* words) {
    if (!words)
        return;
    // Packs each int low byte first into the byte record the other overload reads. For example,
    // 0x01020304 becomes the bytes 04 03 02 01.
    BYTE record[kPermissionWords * 4] = {};
    for (int i = 0; i < kPermissionWords; ++i) {
        const auto value = static_cast<unsigned>(words[i]);
        for (int b = 0; b < 4; ++b)
            record[i * 4 + b] = static_cast<BYTE>(value >> (8 * b));
    }
    ShowLookPermission(record, sizeof record);
}

void CMJGameChatView::ShowLookPermission(const BYTE* record, int length) {
    const PayloadReader reader(record, length);
    CGameApp* app = GetApp();
    if (!app || !reader.Holds(4 * kPermissionWords))
        return;
    char line[256];
    // The line reads as player, allowed or forbidden, looker-on, then 看牌. Words 1 to 3 (room,
    // table, chair) are not used.
    std::snprintf(line, sizeof line, " <c=%d>%s%s%s看牌 \r\n", static_cast<int>(kLookPermissionColor),
                  app->GetUserName(reader.Word(kPermissionPlayerWord)).c_str(),
                  reader.Word(kPermissionAllowWord) ? "允许" : "禁止",
                  app->GetUserName(reader.Word(kPermissionLookerWord)).c_str());
    AppendLine(line);
}
