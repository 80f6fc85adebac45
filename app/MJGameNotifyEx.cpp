#include "app/MJGameNotifyEx.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>

#include "app/AdvertBetViewEx.h"
#include "app/MJGameChatView.h"
#include "app/MJGameFrameWnd.h"
#include "app/MJGameTableView2.h"
#include "app/PlayerView.h"
#include "client/GamePanes.h"
#include "client/PayloadReader.h"
#include "net/SaturatedInt.h"
#include "net/VxlLog.h"
#include "table/MJGame.h"
#include "table/MJGameApp.h"
#include "table/MJGameInfo.h"
#include "table/MJSeatPanel.h"

namespace {

constexpr int kChairs = 4;
const char kOk[] = "确定";
const char kCancel[] = "取消";
constexpr UINT kNoticeStyle = MB_OKCANCEL | MB_ICONINFORMATION;
constexpr int kQuitNoticeSeconds = 30;

// Payload sizes: through the last word a handler reads.
constexpr int kExitRequestBytes = 4;  // the asking user; the reason as far as sent
constexpr int kExitReplyBytes = 24;   // through the answer (word 5)
constexpr int kOfflineBytes = 16;     // four flags
constexpr int kPlayerQuitBytes = 28;  // through the silver (word 6)
constexpr int kLeaveTableBytes = 32;  // through the table (word 7)
constexpr int kChatTextAt = 48;       // the chat record's text

// TRUE when the payload holds bytes bytes; otherwise a log line.
bool Holds(DWORD code, const BYTE* payload, int length, int bytes) {
    if (PayloadReader(payload, length).Holds(bytes))
        return true;
    VxlLogPrintf("notification %lu: %d bytes ignored, %d needed\r\n", static_cast<unsigned long>(code),
                 length < 0 ? 0 : length, bytes);
    return false;
}

bool ValidSeat(int chair) {
    return chair >= 0 && chair < kChairs;
}

// The loss a change stands for; the least change is the most loss a
// 32-bit figure shows.
int Loss(int change, const char* what) {
    return SaturateInt(-static_cast<long long>(change), what);
}

CMJGameEx* Game() {
    CMJGameApp* app = GetMJGameApp();
    return app ? app->GetGame() : nullptr;
}

// ---- The main window's panes; null when the window or the pane is missing.
CMJGameFrameWnd* Frame() {
    return dynamic_cast<CMJGameFrameWnd*>(AfxGetMainWnd());
}

CMJGameChatView* ChatPane() {
    CMJGameFrameWnd* frame = Frame();
    return frame ? dynamic_cast<CMJGameChatView*>(frame->GetChatView()) : nullptr;
}

CGamePlayerView* PlayerPane() {
    CMJGameFrameWnd* frame = Frame();
    return frame ? dynamic_cast<CGamePlayerView*>(frame->GetPlayerView()) : nullptr;
}

GameTablePane* TablePane() {
    CMJGameFrameWnd* frame = Frame();
    return frame ? frame->GetTableView() : nullptr;
}

CAdvertBetViewEx* AdvertPane() {
    CMJGameFrameWnd* frame = Frame();
    return frame ? dynamic_cast<CAdvertBetViewEx*>(frame->GetAdvertView()) : nullptr;
}
// ---- End of the panes.

std::string UserName(int userId) {
    CGameApp* app = CGameApp::GetApp();
    return app ? app->GetUserName(userId) : std::string();
}

} // namespace

BOOL CMJGameNotifyEx::DispatchNotification(DWORD code, const BYTE* payload, int length) {
    switch (code) {
    case NOTIFY_EXIT_REQUEST: return OnExitRequest(payload, length);
    case NOTIFY_EXIT_REPLY: return OnExitReply(payload, length);
    case NOTIFY_OFFLINE_SEATS: return OnOfflineSeats(payload, length);
    case NOTIFY_CHAT_TEXT: return OnChatText(payload, length);
    default: return CMJGameNotify::DispatchNotification(code, payload, length);
    }
}

// ---- The product's notifications ----

// The reason is read as far as the payload holds it, within its 64 bytes.
BOOL CMJGameNotifyEx::OnExitRequest(const BYTE* payload, int length) {
    if (!Holds(NOTIFY_EXIT_REQUEST, payload, length, kExitRequestBytes))
        return FALSE;
    const PayloadReader reader(payload, length);
    const int requester = reader.Word(0);
    BYTE reason[kExitReasonField] = {};
    if (length > kExitReasonAt)
        std::memcpy(reason, payload + kExitReasonAt,
                    std::min(kExitReasonField, static_cast<size_t>(length - kExitReasonAt)));
    if (auto* players = dynamic_cast<CPlayerView*>(PlayerPane()))
        players->ShowExitRequest(static_cast<DWORD>(requester), reason);
    char line[256];
    std::snprintf(line, sizeof line, " <c=%d>%s请求退出 \r\n", static_cast<int>(kOtherPlayerColor),
                  UserName(requester).c_str());
    CGameApp::AddChatText(line);
    return TRUE;
}

BOOL CMJGameNotifyEx::OnExitReply(const BYTE* payload, int length) {
    if (!Holds(NOTIFY_EXIT_REPLY, payload, length, kExitReplyBytes))
        return FALSE;
    const PayloadReader reader(payload, length);
    char line[256];
    std::snprintf(line, sizeof line, " <c=%d>%s%s%s的退出请求 \r\n", static_cast<int>(kOtherPlayerColor),
                  UserName(reader.Word(0)).c_str(), reader.Word(5) ? "答应" : "拒绝", UserName(reader.Word(4)).c_str());
    CGameApp::AddChatText(line);
    return TRUE;
}

BOOL CMJGameNotifyEx::OnOfflineSeats(const BYTE* payload, int length) {
    if (!Holds(NOTIFY_OFFLINE_SEATS, payload, length, kOfflineBytes))
        return FALSE;
    const PayloadReader reader(payload, length);
    const int flags[kChairs] = {reader.Word(0), reader.Word(1), reader.Word(2), reader.Word(3)};
    CMJGameEx* game = Game();
    if (!game)
        return FALSE;
    game->SetOfflineFlags(flags);
    return TRUE;
}

// ---- Platform handlers extended or replaced ----

BOOL CMJGameNotifyEx::OnPlayerQuit(const BYTE* payload, int length) {
    CMJGameApp* app = GetMJGameApp();
    if (!CMJGameNotify::OnPlayerQuit(payload, length) || !app)
        return FALSE;
    if (!Holds(NOTIFY_PLAYER_QUIT, payload, length, kPlayerQuitBytes))
        return TRUE;
    const PayloadReader reader(payload, length);
    const int chair = reader.Word(1);
    CWnd* mainWnd = AfxGetMainWnd();
    if (mainWnd)
        mainWnd->SetForegroundWindow();
    const std::string name = app->GetChairDisplayName(chair);
    char text[512];
    if (reader.Word(2))
        std::snprintf(text, sizeof text, "%s 已经强行退出，游戏结束。(扣除%d两,%d分)", name.c_str(),
                      Loss(reader.Word(6), "forced quit: silver"),
                      Loss(reader.Word(5), "forced quit: points"));
    else
        std::snprintf(text, sizeof text, "%s 已经离开，游戏结束。", name.c_str());
    if (mainWnd)
        app->ShowNotice(text, kOk, kCancel, kQuitNoticeSeconds, kNoticeStyle);
    if (CMJGameEx* game = app->GetGame()) {
        game->HideStartButton();
        if (ValidSeat(chair))
            game->HideReadyIcon(chair);
    }
    return TRUE;
}

// A record too short for its text is dropped before the bubble reads it.
BOOL CMJGameNotifyEx::OnChatText(const BYTE* payload, int length) {
    if (!Holds(NOTIFY_CHAT_TEXT, payload, length, kChatTextAt))
        return FALSE;
    if (CMJGameEx* game = Game())
        game->ShowChatBubble(payload, length);
    return CMJGameNotify::OnChatText(payload, length);
}

BOOL CMJGameNotifyEx::OnPlayerSitDown(const BYTE* payload, int length) {
    if (!CMJGameNotify::OnPlayerSitDown(payload, length))
        return FALSE;
    CGameApp* app = CGameApp::GetApp();
    const UserRecord* user = app ? app->FindUser(PayloadReader(payload, length).Word(0)) : nullptr;
    if (CAdvertBetViewEx* advert = AdvertPane(); advert && user)
        advert->AddPlayer(user);
    return TRUE;
}

// Everything the steps need of the leaver is read before the record is
// cleared; a leaver of another table changes nothing here.
BOOL CMJGameNotifyEx::OnPlayerLeaveTable(const BYTE* payload, int length) {
    CMJGameApp* app = GetMJGameApp();
    if (!app || !Holds(NOTIFY_PLAYER_LEAVE_TABLE, payload, length, kLeaveTableBytes))
        return FALSE;
    const PayloadReader reader(payload, length);
    const int chair = reader.Word(1);
    const int table = reader.Word(7);
    if (table != app->GetTableNo()) {
        VxlLogPrintf("notification 211010: a player of table %d ignored\r\n", table);
        return FALSE;
    }
    UserRecord* user = app->FindUser(reader.Word(0));
    if (CMJGameEx* game = app->GetGame()) {
        game->ShowWall(0);
        game->LayoutWall();
        for (int seat = 0; seat < kChairs; ++seat)
            game->HideReadyIcon(seat);
        game->SetPlayerLeft(TRUE);
    }
    if (CAdvertBetViewEx* advert = AdvertPane(); advert && user)
        advert->RemovePlayer(user);
    if (app->IsPlaying() || !user || user->tableNo != table || user->chair != chair)
        return TRUE;
    const UserRecord leaving = *user;
    CMJGameFrameWnd* frame = Frame();
    if (GameChatPane* chat = frame ? frame->GetChatView() : nullptr)
        chat->OnPlayerLeftTable(leaving);
    if (CGamePlayerView* players = PlayerPane())
        players->RemoveUser(*user);
    if (GameTablePane* tablePane = TablePane())
        tablePane->OnPlayerLeftTable(leaving);
    *user = UserRecord{};
    return TRUE;
}

BOOL CMJGameNotifyEx::OnRandomTable(const BYTE* payload, int length) {
    if (!CMJGameNotify::OnRandomTable(payload, length))
        return FALSE;
    if (CAdvertBetViewEx* advert = AdvertPane())
        advert->ReloadPlayers();
    return TRUE;
}

// ---- Mahjong handlers replaced ----

BOOL CMJGameNotifyEx::OnRoundStart(const BYTE* payload, int length) {
    const BOOL handled = CMJGameNotify::OnRoundStart(payload, length);
    if (CAdvertBetViewEx* advert = AdvertPane())
        advert->OnHandStart();
    return handled;
}

BOOL CMJGameNotifyEx::OnRoundResult(const BYTE* payload, int length) {
    CMJGameApp* app = GetMJGameApp();
    if (!app)
        return FALSE;
    // Only a result the game takes reaches the panes. One told again (also
    // while the next hand's dice roll), one with no hand in play, or one the
    // game refuses (a tile outside the game) would overwrite the stored
    // result, end the permissions and the clock of a hand that goes on, tell
    // the summary and count the hand, and again at each repeat.
    if (CMJGameEx* game = app->GetGame(); game && !game->IsResultToTake(payload, length))
        return TRUE;
    if (CMJGameInfo* info = app->GetGameInfo())
        info->StoreResultRecord(payload, length);
    if (CGamePlayerView* players = PlayerPane())
        players->ApplyGameResult(payload, length);
    if (CMJGameChatView* chat = ChatPane())
        chat->ShowRoundSummary();
    if (GameTablePane* table = TablePane())
        table->ResetTable();
    if (CMJGameEx* game = app->GetGame())
        game->OnRoundResult(payload, length);
    CAdvertBetViewEx* advert = AdvertPane();
    if (advert)
        advert->OnRoundResult(payload, length);
    if (AfxGetMainWnd()) {
        if (auto* table = dynamic_cast<CMJGameTableView2*>(TablePane()))
            table->OnHandEnd();
    }
    app->RefreshRanking();
    return TRUE;
}

BOOL CMJGameNotifyEx::OnPlayerStarted(const BYTE* payload, int length) {
    CMJGameApp* app = GetMJGameApp();
    if (!app)
        return FALSE;
    const int chair = PayloadReader(payload, length).Word(3);
    if (!ValidSeat(chair)) {
        VxlLogPrintf("notification 201160: chair %d ignored\r\n", chair);
        return FALSE;
    }
    if (CMJGameChatView* chat = ChatPane())
        chat->ShowPlayerStarted(payload, length);
    if (CMJSeatPanel* seats = app->GetSeatPanel())
        seats->SetChairReady(chair);
    if (CMJGameEx* game = app->GetGame())
        game->ShowPlayerReady(chair);
    return TRUE;
}

// The advert pane frees the copy it is given; a copy nobody takes is freed
// here.
BOOL CMJGameNotifyEx::OnRankingPage(const BYTE* payload, int length) {
    CGameApp* app = CGameApp::GetApp();
    if (!app)
        return FALSE;
    app->SetRankingPage(PayloadReader(payload, length).Text(kRankingTextAt));
    const std::string& kept = app->GetRankingPage();
    char* copy = new char[kept.size() + 2]();
    std::memcpy(copy, kept.data(), kept.size());
    CAdvertBetViewEx* advert = AdvertPane();
    if (!advert || !advert->m_hWnd || !advert->PostMessage(kRankingPageMessage, reinterpret_cast<WPARAM>(copy), 0))
        delete[] copy;
    return TRUE;
}
