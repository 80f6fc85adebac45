/*
 * Routes server notifications by code to handlers that read raw payloads through PayloadReader.
 * Every payload read is checked for length with Holds, which logs any shortfall. Each handler
 * reads 4-byte words by index, updates the user and seat records held by CGameApp and then passes
 * the raw data to whichever chat, player and table panes exist. A handler returns TRUE when it
 * acts; it returns FALSE when there is no app, the payload is too short or the content is
 * rejected. Seat changes are refused while a game is being played, and end-of-game events are
 * shown as notices with fixed captions and countdowns.
 */
#include "client/GameNotifyHandler.h"

#include <cstdio>
#include <string>

#include "client/GameApp.h"
#include "client/GamePanes.h"
#include "client/GameUtil.h"
#include "client/PayloadReader.h"
#include "net/VxlLog.h"
#include "platform/base/Gbk.h"

namespace {

// Notices of the dispatcher: captions, style and countdowns.
const char kOk[] = "确定";
const char kCancel[] = "取消";
constexpr UINT kNoticeStyle = 0x41; // MB_OKCANCEL | MB_ICONINFORMATION
// Countdowns in seconds: limit notices close after 30 seconds, while the time-window, server and
// session-end notices close after 60.
constexpr int kLimitNoticeSeconds = 30;
constexpr int kLongNoticeSeconds = 60;
// Extra notice height per time window, in pixels at 96 DPI.
constexpr int kTimeWindowLineHeight = 12;

// Payload layouts: the bytes a handler reads, and where records start.
constexpr int kScoresEntriesAt = 20;
// Score entries start at byte 20 and are 52 bytes each. For example, entry 1 starts at byte 72,
// which is word 18, and its level text runs from byte 92 to byte 124.
constexpr int kScoresEntrySize = 52;
constexpr int kScoresLevelTextAt = 20; // within an entry, to the entry's end
constexpr size_t kLevelTextBytes = 15; // the user record's 16-byte field
constexpr int kChatTextAt = 48;
constexpr int kSystemTextAt = 36;
constexpr int kCallRecordBytes = 20;     // through the called user (word 4)
constexpr int kServerNoticeTextAt = 8;
constexpr int kSessionEndTextAt = 32;
constexpr int kTransferRecordBytes = 24; // {user, chair, kind, amount, silver, base silver}
constexpr int kAmuletRecordBytes = 68;   // {flags, eight user ids, eight amounts}
constexpr int kLeaveTableBytes = 32;     // through the table (word 7)
// Time window i starts at word 7 + i and ends at word 15 + i, so the start and end arrays lie next
// to each other.
constexpr int kTimeWindowStartWord = 7;
constexpr int kTimeWindowEndWord = 15;

bool ValidChair(int chair) {
    // Valid chairs run from 0 to kChairs - 1; negative numbers are rejected as well.
    return chair >= 0 && chair < CGameApp::kChairs;
}

// TRUE when the payload holds bytes bytes; otherwise a log line.
bool Holds(const PayloadReader& payload, long long bytes, DWORD code) {
    if (payload.Holds(bytes))
        return true;
    // The log line gives the code, the length that arrived and the length that was needed.
    VxlLogPrintf("notification %lu: %d bytes ignored, %lld needed\r\n", static_cast<unsigned long>(code),
                 payload.Length(), bytes);
    return false;
}

std::string Format(const char* format, const std::string& text, int number = 0) {
    char line[512];
    // snprintf always terminates the buffer, so text that is too long is cut at 511 bytes. The
    // number argument is simply ignored when the format has only %s.
    std::snprintf(line, sizeof line, format, text.c_str(), number);
    return line;
}

// "h点mm分" of a time written as hours * 100 + minutes.
void AppendTimeWindow(std::string& text, int from, int to) {
    char line[96];
    // For example, 930 and 1705 give "9点30分 ~ 17点05分". The %02d pads the minutes to two digits.
    std::snprintf(line, sizeof line, "%d点%02d分 ~ %d点%02d分\r\n", from / 100, from % 100, to / 100, to % 100);
    text += line;
}

} // namespace

BOOL CGameNotifyHandler::DispatchNotification(DWORD code, const BYTE* payload, int length) {
    switch (code) {
    case NOTIFY_USER_SCORES: return OnUserScores(payload, length);
    case NOTIFY_PLAYER_QUIT: return OnPlayerQuit(payload, length);
    case NOTIFY_CHAT_TEXT: return OnChatText(payload, length);
    case NOTIFY_SYSTEM_TEXT: return OnSystemText(payload, length);
    case NOTIFY_CALL_USER: return OnCallUser(payload, length);
    case NOTIFY_HALL_FORWARD: return OnHallForward(payload, length);
    case NOTIFY_LOOKER_ON_LEFT: return OnLookerOnLeft(payload, length);
    case NOTIFY_NO_SILVER_END: return OnNoSilverEnd(payload, length);
    case NOTIFY_NO_SCORE_END: return OnNoScoreEnd(payload, length);
    case NOTIFY_SCORE_LIMIT_END: return OnScoreLimitEnd(payload, length);
    case NOTIFY_PLAYER_ROUNDS_END: return OnPlayerRoundsEnd(payload, length);
    case NOTIFY_TABLE_ROUNDS_END: return OnTableRoundsEnd(payload, length);
    case NOTIFY_TIME_WINDOW_END: return OnTimeWindowEnd(payload, length);
    case NOTIFY_SERVER_NOTICE: return OnServerNotice(payload, length);
    case NOTIFY_SESSION_END: return OnSessionEnd(payload, length);
    case NOTIFY_SAFE_BOX_TRANSFER: return OnSafeBoxTransfer(payload, length);
    case NOTIFY_TABLE_CHANGED: return OnTableChanged(payload, length);
    case NOTIFY_AMULET_SKILL: return OnAmuletSkill(payload, length);
    case NOTIFY_PLAYER_SIT_DOWN: return OnPlayerSitDown(payload, length);
    case NOTIFY_PLAYER_LEAVE_TABLE: return OnPlayerLeaveTable(payload, length);
    case NOTIFY_RANDOM_TABLE: return OnRandomTable(payload, length);
    // Codes that are not listed are left unhandled by returning FALSE.
    default: return FALSE;
    }
}

// ---- Users and scores ----

BOOL CGameNotifyHandler::OnUserScores(const BYTE* data, int length) {
    CGameApp* app = CGameApp::GetApp();
    const PayloadReader payload(data, length);
    if (!app || !Holds(payload, 4, NOTIFY_USER_SCORES))
        return FALSE;
    // A negative count is rejected. The product is computed in long long so a huge count cannot
    // overflow; for example, 3 entries need 20 + 3 × 52 = 176 bytes.
    const int count = payload.Word(0);
    if (count < 0 || !Holds(payload, kScoresEntriesAt + static_cast<long long>(kScoresEntrySize) * count,
                            NOTIFY_USER_SCORES))
        return FALSE;
    for (int i = 0; i < count; ++i) {
        const int at = kScoresEntriesAt + kScoresEntrySize * i;
        // Fields are addressed as word indexes from the entry's start: user id, then score at +2,
        // silver at +3 and level at +4.
        const int word = at / 4;
        UserRecord* user = app->FindUser(payload.Word(word));
        if (!user)
            continue;
        user->score = payload.Word(word + 2);
        user->silver = payload.Word(word + 3);
        user->level = payload.Word(word + 4);
        const std::string levelText = payload.Text(at + kScoresLevelTextAt, kScoresEntrySize - kScoresLevelTextAt);
        // The 32-byte text is cut to at most 15 bytes at a length GbkCutLength chooses, so it fits
        // the record's field.
        user->levelText = levelText.substr(0, platform::GbkCutLength(levelText, kLevelTextBytes));
    }
    GamePanes* panes = GetGamePanes();
    if (GamePlayerPane* players = panes ? panes->GetPlayerView() : nullptr)
        players->UpdateScores(data, length);
    return TRUE;
}

BOOL CGameNotifyHandler::OnPlayerQuit(const BYTE*, int) {
    CGameApp* app = CGameApp::GetApp();
    if (!app)
        return FALSE;
    if (GamePanes* panes = GetGamePanes()) {
        panes->ClearCloseOnExit();
        if (GameTablePane* table = panes->GetTableView())
            table->ResetTable();
    }
    CGameApp::ShowWaitBanner(nullptr, FALSE);
    app->CloseSession();
    return TRUE;
}

// ---- Chat lines ----

BOOL CGameNotifyHandler::OnChatText(const BYTE* data, int length) {
    // Only the minimum size is checked here; the chat pane reads the text from the raw data.
    if (!Holds(PayloadReader(data, length), kChatTextAt, NOTIFY_CHAT_TEXT))
        return FALSE;
    GamePanes* panes = GetGamePanes();
    if (GameChatPane* chat = panes ? panes->GetChatView() : nullptr)
        chat->OnUserChat(data, length);
    return TRUE;
}

BOOL CGameNotifyHandler::OnSystemText(const BYTE* data, int length) {
    if (!Holds(PayloadReader(data, length), kSystemTextAt, NOTIFY_SYSTEM_TEXT))
        return FALSE;
    GamePanes* panes = GetGamePanes();
    if (GameChatPane* chat = panes ? panes->GetChatView() : nullptr)
        chat->OnServerText(data, length);
    return TRUE;
}

BOOL CGameNotifyHandler::OnCallUser(const BYTE* data, int length) {
    CGameApp* app = CGameApp::GetApp();
    const PayloadReader payload(data, length);
    if (!app || !Holds(payload, kCallRecordBytes, NOTIFY_CALL_USER))
        return FALSE;
    GamePanes* panes = GetGamePanes();
    if (GameChatPane* chat = panes ? panes->GetChatView() : nullptr)
        chat->OnCallUser(data, length);
    // The call sound plays only when word 4, the called user, is this client's own user.
    if (payload.Word(4) == app->GetUserId())
        app->PlaySoundRes(kCalledSound, SND_ASYNC);
    return TRUE;
}

// ---- The hall and lookers-on ----

BOOL CGameNotifyHandler::OnHallForward(const BYTE* data, int length) {
    CGameApp* app = CGameApp::GetApp();
    const PayloadReader payload(data, length);
    if (!app || !Holds(payload, 4, NOTIFY_HALL_FORWARD))
        return FALSE;
    // Without a hall window (offline) there is nobody to tell.
    HWND hallWnd = app->GetHallWnd();
    if (!hallWnd)
        return FALSE;
    CWnd* mainWnd = AfxGetMainWnd();
    // The result of PostMessage is returned. The main window's handle, or null, goes in wParam and
    // the payload's first word goes in lParam.
    return ::PostMessage(hallWnd, HALL_MSG_NOTIFY_211025, reinterpret_cast<WPARAM>(mainWnd ? mainWnd->m_hWnd : nullptr),
                         static_cast<LPARAM>(payload.Word(0)));
}

BOOL CGameNotifyHandler::OnLookerOnLeft(const BYTE* data, int length) {
    CGameApp* app = CGameApp::GetApp();
    const PayloadReader payload(data, length);
    if (!app || !Holds(payload, 4, NOTIFY_LOOKER_ON_LEFT))
        return FALSE;
    UserRecord* user = app->FindUser(payload.Word(0));
    // An unknown looker-on is ignored, and neither pane is told about them.
    if (!user)
        return FALSE;
    GamePanes* panes = GetGamePanes();
    if (GameChatPane* chat = panes ? panes->GetChatView() : nullptr)
        chat->OnLookerOnLeft(*user);
    if (GamePlayerPane* players = panes ? panes->GetPlayerView() : nullptr)
        players->RemoveUser(*user);
    // The player list clears the record; without one it must not stay either.
    *user = UserRecord{};
    return TRUE;
}

// ---- End-of-game limits and notices ----

void CGameNotifyHandler::ShowLimitNotice(const char* text) {
    CGameApp* app = CGameApp::GetApp();
    // No notice is shown when the game has no main window to close.
    if (app && AfxGetMainWnd())
        app->ShowNotice(text, kOk, kCancel, kLimitNoticeSeconds, kNoticeStyle);
}

BOOL CGameNotifyHandler::OnNoSilverEnd(const BYTE* data, int length) {
    CGameApp* app = CGameApp::GetApp();
    const PayloadReader payload(data, length);
    if (!app || !Holds(payload, 4, NOTIFY_NO_SILVER_END))
        return FALSE;
    // Format's number argument keeps its default of 0 here and is not used by this format.
    ShowLimitNotice(Format("%s的银子不够了，这一桌游戏结束。", app->GetUserName(payload.Word(0))).c_str());
    return TRUE;
}

BOOL CGameNotifyHandler::OnNoScoreEnd(const BYTE* data, int length) {
    CGameApp* app = CGameApp::GetApp();
    const PayloadReader payload(data, length);
    if (!app || !Holds(payload, 4, NOTIFY_NO_SCORE_END))
        return FALSE;
    ShowLimitNotice(Format("%s的积分不够了，这一桌游戏结束。", app->GetUserName(payload.Word(0))).c_str());
    return TRUE;
}

BOOL CGameNotifyHandler::OnScoreLimitEnd(const BYTE* data, int length) {
    CGameApp* app = CGameApp::GetApp();
    const PayloadReader payload(data, length);
    if (!app || !Holds(payload, 4, NOTIFY_SCORE_LIMIT_END))
        return FALSE;
    ShowLimitNotice(Format("%s的积分超出限制，这一桌游戏结束。", app->GetUserName(payload.Word(0))).c_str());
    return TRUE;
}

BOOL CGameNotifyHandler::OnPlayerRoundsEnd(const BYTE* data, int length) {
    CGameApp* app = CGameApp::GetApp();
    const PayloadReader payload(data, length);
    // 16 bytes are required because word 3 holds the round limit shown in the text.
    if (!app || !Holds(payload, 16, NOTIFY_PLAYER_ROUNDS_END))
        return FALSE;
    ShowLimitNotice(Format("%s的总局数超出限制(%d局)，这一桌游戏结束。", app->GetUserName(payload.Word(0)),
                           payload.Word(3))
                        .c_str());
    return TRUE;
}

BOOL CGameNotifyHandler::OnTableRoundsEnd(const BYTE* data, int length) {
    const PayloadReader payload(data, length);
    // 12 bytes cover word 2, the table's round limit.
    if (!Holds(payload, 12, NOTIFY_TABLE_ROUNDS_END))
        return FALSE;
    char text[128];
    std::snprintf(text, sizeof text, "这一桌的局数超出限制(%d局)，游戏结束。", payload.Word(2));
    ShowLimitNotice(text);
    return TRUE;
}

BOOL CGameNotifyHandler::OnTimeWindowEnd(const BYTE* data, int length) {
    CGameApp* app = CGameApp::GetApp();
    const PayloadReader payload(data, length);
    if (!app || !Holds(payload, 12, NOTIFY_TIME_WINDOW_END))
        return FALSE;
    int windows = payload.Word(2);
    // A negative count is treated as no windows, and only the fixed sentence is shown.
    if (windows < 0)
        windows = 0;
    if (windows > kMaxTimeWindows) {
        VxlLogPrintf("notification 211137: %d time windows, the first %d shown\r\n", windows, kMaxTimeWindows);
        windows = kMaxTimeWindows;
    }
    // With at least one window, the payload must reach the last end word; for example, 3 windows
    // need 4 × (15 + 3) = 72 bytes.
    if (windows > 0 && !Holds(payload, 4LL * (kTimeWindowEndWord + windows), NOTIFY_TIME_WINDOW_END))
        return FALSE;
    std::string text = "已超出限定时间，不能继续游戏。";
    if (windows > 0) {
        text += "下列时间段开放：\r\n\r\n";
        for (int i = 0; i < windows; ++i)
            AppendTimeWindow(text, payload.Word(kTimeWindowStartWord + i), payload.Word(kTimeWindowEndWord + i));
    }
    app->ShowNotice(text.c_str(), kOk, kCancel, kLongNoticeSeconds, kNoticeStyle,
                    windows * ScaleDpiY(kTimeWindowLineHeight));
    return TRUE;
}

BOOL CGameNotifyHandler::OnServerNotice(const BYTE* data, int length) {
    CGameApp* app = CGameApp::GetApp();
    const PayloadReader payload(data, length);
    if (!app || !Holds(payload, kServerNoticeTextAt, NOTIFY_SERVER_NOTICE))
        return FALSE;
    // The notice text starts at byte 8 and runs to wherever Text stops reading.
    app->ShowNotice(payload.Text(kServerNoticeTextAt).c_str(), kOk, kCancel, kLongNoticeSeconds, kNoticeStyle);
    return TRUE;
}

BOOL CGameNotifyHandler::OnSessionEnd(const BYTE* data, int length) {
    CGameApp* app = CGameApp::GetApp();
    const PayloadReader payload(data, length);
    if (!app || !Holds(payload, kSessionEndTextAt, NOTIFY_SESSION_END))
        return FALSE;
    // The session is closed before the notice is shown, so the notice is not tied to a running
    // session.
    app->CloseSession();
    // "message|url"; without a "|" the whole text is the link.
    const std::string text = payload.Text(kSessionEndTextAt);
    // For example, "text|address" gives the message "text" and the link "address"; text with no
    // bar gives an empty message.
    const size_t bar = platform::GbkFind(text, '|');
    const std::string message = bar == std::string::npos ? std::string() : text.substr(0, bar);
    const std::string url = bar == std::string::npos ? text : text.substr(bar + 1);
    app->ShowNoticeWithLink(message.c_str(), "查看成绩", "退出", url.c_str(), TRUE, kLongNoticeSeconds,
                            kNoticeStyle);
    return TRUE;
}

// ---- Silver and amulets ----

BOOL CGameNotifyHandler::OnSafeBoxTransfer(const BYTE* data, int length) {
    CGameApp* app = CGameApp::GetApp();
    const PayloadReader payload(data, length);
    if (!app || !Holds(payload, kTransferRecordBytes, NOTIFY_SAFE_BOX_TRANSFER))
        return FALSE;
    const int chair = payload.Word(1);
    // The chair is checked before GetSeatRecord indexes the seats with it.
    if (!ValidChair(chair)) {
        VxlLogPrintf("notification 211420: chair %d ignored\r\n", chair);
        return FALSE;
    }
    const int seated = app->GetSeatRecord(chair)->userId;
    // A zero word 2 or an empty chair leaves the notification unhandled.
    if (payload.Word(2) == 0 || seated == 0)
        return FALSE;
    // The panes write the silver into the chair's seat: a record of another
    // user (a looker-on, whose chair is the one watched, or a player who has
    // left the chair) would give the seated player that user's silver.
    if (payload.Word(0) != seated) {
        VxlLogPrintf("notification 211420: user %d is not the player of chair %d; ignored\r\n", payload.Word(0),
                     chair);
        return FALSE;
    }
    GamePanes* panes = GetGamePanes();
    if (!panes)
        return TRUE;
    if (GamePlayerPane* players = panes->GetPlayerView())
        players->OnSilverChanged(data, length);
    if (GameChatPane* chat = panes->GetChatView())
        chat->OnSafeBoxTransfer(data, length);
    if (GameTablePane* table = panes->GetTableView())
        table->OnSafeBoxTransfer(data, length);
    return TRUE;
}

BOOL CGameNotifyHandler::OnAmuletSkill(const BYTE* data, int length) {
    if (!Holds(PayloadReader(data, length), kAmuletRecordBytes, NOTIFY_AMULET_SKILL))
        return FALSE;
    GamePanes* panes = GetGamePanes();
    if (!panes)
        return TRUE;
    if (GameChatPane* chat = panes->GetChatView())
        chat->OnAmuletSkill(data, length);
    if (GameTablePane* table = panes->GetTableView())
        table->OnAmuletSkill(data, length);
    return TRUE;
}

// ---- Seats ----

BOOL CGameNotifyHandler::OnTableChanged(const BYTE* data, int length) {
    CGameApp* app = CGameApp::GetApp();
    // Seats are not reloaded during play, and FALSE is returned when LoadSeats211700 rejects the
    // payload.
    if (!app || app->IsPlaying() || !app->LoadSeats211700(data, length))
        return FALSE;
    // Portraits are loaded once the seats are in place, before the panes redraw them.
    app->LoadSeatPortraits();
    GamePanes* panes = GetGamePanes();
    if (!panes)
        return TRUE;
    if (GameChatPane* chat = panes->GetChatView())
        chat->OnTableChanged();
    if (GameTablePane* table = panes->GetTableView())
        table->OnTableChanged(data, length);
    if (GamePlayerPane* players = panes->GetPlayerView())
        players->ReloadSeatRowsFor(data, length);
    return TRUE;
}

BOOL CGameNotifyHandler::OnPlayerSitDown(const BYTE* data, int length) {
    CGameApp* app = CGameApp::GetApp();
    const PayloadReader payload(data, length);
    if (!app || app->IsPlaying() || !Holds(payload, SeatEntry::kSize, NOTIFY_PLAYER_SIT_DOWN))
        return FALSE;
    const SeatEntry entry = SeatEntry::Decode(data);
    UserRecord* seat = app->GetSeatRecord(entry.chair);
    // A null seat record means the decoded chair was not accepted, so nothing is changed.
    if (!seat) {
        VxlLogPrintf("notification 211011: chair %d ignored\r\n", entry.chair);
        return FALSE;
    }
    *seat = UserRecord{};
    app->CopySeatEntry(*seat, entry);
    app->LoadPortrait(seat->portrait);
    GamePanes* panes = GetGamePanes();
    if (!panes)
        return TRUE;
    if (GameChatPane* chat = panes->GetChatView())
        chat->OnPlayerSatDown(*seat);
    if (GamePlayerPane* players = panes->GetPlayerView())
        players->AddUser(*seat);
    if (GameTablePane* table = panes->GetTableView())
        table->OnPlayerSatDown(*seat);
    return TRUE;
}

BOOL CGameNotifyHandler::OnPlayerLeaveTable(const BYTE* data, int length) {
    CGameApp* app = CGameApp::GetApp();
    const PayloadReader payload(data, length);
    if (!app || app->IsPlaying() || !Holds(payload, kLeaveTableBytes, NOTIFY_PLAYER_LEAVE_TABLE))
        return FALSE;
    const int chair = payload.Word(1);
    UserRecord* user = app->FindUser(payload.Word(0));
    // The user's current table (word 7) and chair (word 1) must both match the payload before
    // anything is removed.
    if (!user || user->tableNo != payload.Word(7) || user->chair != chair)
        return FALSE;
    // The player list clears the record it removes: the table pane and the
    // looker-on's notice get the player as they were.
    const UserRecord leaving = *user;
    // The display name is taken before the panes update, so the notice below still has it.
    const std::string name = app->GetChairDisplayName(chair);
    GamePanes* panes = GetGamePanes();
    if (GameChatPane* chat = panes ? panes->GetChatView() : nullptr)
        chat->OnPlayerLeftTable(leaving);
    if (GamePlayerPane* players = panes ? panes->GetPlayerView() : nullptr)
        players->RemoveUser(*user);
    if (GameTablePane* table = panes ? panes->GetTableView() : nullptr)
        table->OnPlayerLeftTable(leaving);
    // Only a looker-on who is watching the chair that was left gets the notice.
    if (app->IsLookOn() && app->GetChairNo() == chair)
        app->ShowNotice(Format("%s 已经离开，旁观结束。", name).c_str(), kOk, kCancel, kLimitNoticeSeconds,
                        kNoticeStyle);
    *user = UserRecord{};
    return TRUE;
}

BOOL CGameNotifyHandler::OnRandomTable(const BYTE* data, int length) {
    CGameApp* app = CGameApp::GetApp();
    if (!app || !app->LoadSeats211028(data, length))
        return FALSE;
    app->LoadSeatPortraits();
    if (GamePanes* panes = GetGamePanes()) {
        if (GameChatPane* chat = panes->GetChatView())
            chat->OnRandomTable();
        if (GamePlayerPane* players = panes->GetPlayerView())
            players->ReloadSeatRows();
        if (GameTablePane* table = panes->GetTableView())
            table->OnRandomTable();
    }
    // LoadSeats211028 has checked that the entries fit; checked again here,
    // as a game level may load the seats its own way.
    const PayloadReader payload(data, length);
    // The extra data starts right after the entries; for example, 4 entries put it at
    // kSeats211028EntriesAt + 4 × kSize.
    const long long behind = CGameApp::kSeats211028EntriesAt + static_cast<long long>(SeatEntry::kSize) * payload.Word(2);
    // A negative count skips the extra data, and so does an offset beyond the payload.
    if (payload.Word(2) >= 0 && payload.Holds(behind))
        OnRandomTableExtra(payload.At(static_cast<int>(behind)), length - static_cast<int>(behind));
    return TRUE;
}

// Does nothing here, so the extra bytes after the seat entries are ignored.
void CGameNotifyHandler::OnRandomTableExtra(const BYTE*, int) {}
