#include "table/MJGameNotify.h"

#include <algorithm>

#include "client/GamePanes.h"
#include "client/GamePlayerView.h"
#include "client/GameTableView.h"
#include "client/PayloadReader.h"
#include "net/VxlLog.h"
#include "table/MJGame.h"
#include "table/MJGameApp.h"
#include "table/MJGameChatPane.h"
#include "table/MJGameInfo.h"
#include "table/MJSeatPanel.h"

namespace {

// The bytes each game notification's handler reads: through the last word
// it uses. 221200 is read through its tile list (RequiredLength).
struct NotifySize {
    DWORD code;
    int bytes;
};
constexpr NotifySize kNotifySizes[] = {
    {NOTIFY_ROUND_START, CMJGameNotify::kStartRecordSize},
    {NOTIFY_ROUND_RESULT, CMJGameNotify::kResultHeadSize},
    {NOTIFY_PLAYER_STARTED, 16},       // user id, chair (word 3)
    {NOTIFY_TILE_DISCARDED, 88},       // through the tile (word 21)
    {NOTIFY_TILE_DRAWN, 12},           // chair, tile, wall index
    {NOTIFY_LOOK_AT_CARDS, 4},         // the asking user
    {NOTIFY_LOOK_ON_PERMISSION, 24},   // player, chair, looker-on, permission (word 5)
    {NOTIFY_HAND_RESENT, 12},          // chair, count; then the tiles
    {NOTIFY_TURN_TIMEOUT, 0},
    {NOTIFY_PENG_CALL, 16},            // the chair (word 3)
    {NOTIFY_CHI_CALL, 16},
    {NOTIFY_GANG_CALL, 32},            // through the claim bits of chair 3
    {NOTIFY_PENG_MELD, 32},            // through the second hand tile (word 7)
    {NOTIFY_CHI_MELD, 32},
    {NOTIFY_EXPOSED_KONG, 48},         // through the wall index (word 11)
    {NOTIFY_CONCEALED_KONG, 48},
    {NOTIFY_ADDED_KONG, 48},
    {NOTIFY_FLOWER_REPLACED, 28},      // through the wall index (word 6)
    {NOTIFY_FORCED_EXIT, 0},
    {NOTIFY_PLAYER_LEFT_OR_BACK, 20},  // chair, kind (word 4)
    {NOTIFY_WAIT_FOR_TABLE, 0},
    {NOTIFY_RANKING_PAGE, 32},         // the text starts at byte 32
};

constexpr int kResentCountWord = 2;
constexpr int kResentTilesAt = 12;
constexpr int kAskingUserWord = 0;

const char kForcedExitText[] = "网络连接中断，请重新登录大厅";

const NotifySize* FindSize(DWORD code) {
    for (const NotifySize& size : kNotifySizes)
        if (size.code == code)
            return &size;
    return nullptr;
}

// TRUE when the payload holds what the code's handler reads; otherwise a
// log line.
bool Holds(DWORD code, const BYTE* payload, int length) {
    const long long needed = CMJGameNotify::RequiredLength(code, payload, length);
    if (PayloadReader(payload, length).Holds(needed))
        return true;
    VxlLogPrintf("notification %lu: %d bytes dropped, %lld needed\r\n", static_cast<unsigned long>(code),
                 length < 0 ? 0 : length, needed);
    return false;
}

CMJGameEx* Game() {
    CMJGameApp* app = GetMJGameApp();
    return app ? app->GetGame() : nullptr;
}

// A hand runs from its start to the result the game took: the game's
// playing flag, which the application reports, and the hand-in-progress
// bit of the start record, which an answer to a look request tests.
bool IsHandRunning(CMJGameApp* app) {
    CMJGameInfo* info = app->GetGameInfo();
    return app->IsPlaying() && info && info->IsHandInProgress();
}

// The frame's chat pane as the table sees it; null without one.
MJGameChatPane* ChatPane() {
    GamePanes* panes = GetGamePanes();
    return panes ? dynamic_cast<MJGameChatPane*>(panes->GetChatView()) : nullptr;
}

} // namespace

long long CMJGameNotify::RequiredLength(DWORD code, const BYTE* payload, int length) {
    const NotifySize* size = FindSize(code);
    if (!size)
        return 0;
    if (code != NOTIFY_HAND_RESENT)
        return size->bytes;
    const PayloadReader reader(payload, length);
    if (!reader.Holds(size->bytes))
        return size->bytes;
    // Only the first 32 tiles fit the own hand's list; the rest is not read.
    const int count = std::clamp(reader.Word(kResentCountWord), 0, kMaxResentTiles);
    return kResentTilesAt + 4LL * count;
}

BOOL CMJGameNotify::DispatchNotification(DWORD code, const BYTE* payload, int length) {
    if (!FindSize(code))
        return CGameNotifyHandler::DispatchNotification(code, payload, length);
    if (!Holds(code, payload, length))
        return FALSE;
    switch (code) {
    case NOTIFY_ROUND_START: return OnRoundStart(payload, length);
    case NOTIFY_ROUND_RESULT: return OnRoundResult(payload, length);
    case NOTIFY_PLAYER_STARTED: return OnPlayerStarted(payload, length);
    case NOTIFY_TILE_DISCARDED: return OnTileDiscarded(payload, length);
    case NOTIFY_TILE_DRAWN: return OnTileDrawn(payload, length);
    case NOTIFY_LOOK_AT_CARDS: return OnLookAtCardsAsked(payload, length);
    case NOTIFY_LOOK_ON_PERMISSION: return OnLookOnPermission(payload, length);
    case NOTIFY_HAND_RESENT: return OnHandResent(payload, length);
    case NOTIFY_TURN_TIMEOUT: return OnTurnTimeout(payload, length);
    case NOTIFY_PENG_CALL: return OnPengCall(payload, length);
    case NOTIFY_CHI_CALL: return OnChiCall(payload, length);
    case NOTIFY_GANG_CALL: return OnGangCall(payload, length);
    case NOTIFY_PENG_MELD: return OnPengMeld(payload, length);
    case NOTIFY_CHI_MELD: return OnChiMeld(payload, length);
    case NOTIFY_EXPOSED_KONG:
    case NOTIFY_CONCEALED_KONG:
    case NOTIFY_ADDED_KONG: return OnGangMeld(code, payload, length);
    case NOTIFY_FLOWER_REPLACED: return OnFlowerReplaced(payload, length);
    case NOTIFY_FORCED_EXIT: return OnForcedExit(payload, length);
    case NOTIFY_PLAYER_LEFT_OR_BACK: return OnPlayerLeftOrBack(payload, length);
    case NOTIFY_WAIT_FOR_TABLE: return OnWaitForTable(payload, length);
    case NOTIFY_RANKING_PAGE: return OnRankingPage(payload, length);
    default: return FALSE;
    }
}

// ---- Platform handlers the table extends ----

BOOL CMJGameNotify::OnUserScores(const BYTE* payload, int length) {
    return CGameNotifyHandler::OnUserScores(payload, length);
}

BOOL CMJGameNotify::OnPlayerQuit(const BYTE* payload, int length) {
    // A player's leaving ends the hand: the platform resets the table pane
    // (its clock stops), and nothing the hand started may start it again.
    const BOOL handled = CGameNotifyHandler::OnPlayerQuit(payload, length);
    if (CMJGameEx* game = Game())
        game->EndHandSteps();
    return handled;
}

BOOL CMJGameNotify::OnTableChanged(const BYTE* payload, int length) {
    CMJGameApp* app = GetMJGameApp();
    if (!app || app->IsPlaying() || !AfxGetMainWnd())
        return FALSE;
    if (!CGameNotifyHandler::OnTableChanged(payload, length))
        return FALSE;
    if (CMJGameEx* game = app->GetGame())
        game->RefreshSeatPlayers(payload, length);
    return TRUE;
}

void CMJGameNotify::OnRandomTableExtra(const BYTE* data, int length) {
    // A random table that is not playing yet sends nothing behind its seats.
    if (length <= 0 || !Holds(NOTIFY_ROUND_START, data, length))
        return;
    OnRoundStart(data, length);
}

// ---- Game handlers ----

BOOL CMJGameNotify::OnRoundStart(const BYTE* payload, int length) {
    CMJGameApp* app = GetMJGameApp();
    if (!app)
        return FALSE;
    if (CMJGameInfo* info = app->GetGameInfo())
        info->StoreStartRecord(payload, length);
    if (MJGameChatPane* chat = ChatPane())
        chat->ShowRoundStart();
    if (CMJSeatPanel* seats = app->GetSeatPanel())
        seats->OnRoundStart();
    if (CMJGameEx* game = app->GetGame())
        return game->OnRoundStart();
    return TRUE;
}

BOOL CMJGameNotify::OnRoundResult(const BYTE*, int) {
    return TRUE;
}

BOOL CMJGameNotify::OnPlayerStarted(const BYTE*, int) {
    return TRUE;
}

BOOL CMJGameNotify::OnTileDiscarded(const BYTE* payload, int length) {
    // The next tick of the turn clock comes a full second after the discard.
    GamePanes* panes = GetGamePanes();
    if (CGameTableView* table = panes ? dynamic_cast<CGameTableView*>(panes->GetTableView()) : nullptr) {
        if (table->IsClockRunning())
            table->StartClockTimer();
    }
    CMJGameEx* game = Game();
    return game ? game->OnTileDiscarded(payload, length) : FALSE;
}

BOOL CMJGameNotify::OnTileDrawn(const BYTE* payload, int length) {
    CMJGameEx* game = Game();
    return game ? game->OnTileDrawn(payload, length) : FALSE;
}

BOOL CMJGameNotify::OnLookAtCardsAsked(const BYTE* payload, int length) {
    CMJGameApp* app = GetMJGameApp();
    if (!app)
        return FALSE;
    const int asker = PayloadReader(payload, length).Word(kAskingUserWord);
    // A looker-on has no hand of its own to show, and between hands there is
    // none: a request that comes after the result would otherwise be
    // answered into the next hand.
    if (app->IsLookOn() || !IsHandRunning(app) || app->IsRejectKanPaiAsk() || app->IsUnwelcomeUser(asker))
        return TRUE;
    GamePanes* panes = GetGamePanes();
    if (CGamePlayerView* players = panes ? dynamic_cast<CGamePlayerView*>(panes->GetPlayerView()) : nullptr)
        players->ShowPlayerCard(asker);
    return TRUE;
}

BOOL CMJGameNotify::OnLookOnPermission(const BYTE* payload, int length) {
    CMJGameEx* game = Game();
    if (!game)
        return FALSE;
    game->OnLookOnChanged(payload, length);
    if (MJGameChatPane* chat = ChatPane())
        chat->ShowLookPermission(payload, length);
    return TRUE;
}

BOOL CMJGameNotify::OnHandResent(const BYTE* payload, int length) {
    CMJGameEx* game = Game();
    return game ? game->OnHandResent(payload, length) : FALSE;
}

BOOL CMJGameNotify::OnTurnTimeout(const BYTE* payload, int length) {
    CMJGameEx* game = Game();
    return game ? game->OnTurnTimeout(payload, length) : FALSE;
}

BOOL CMJGameNotify::OnPengCall(const BYTE* payload, int length) {
    CMJGameEx* game = Game();
    return game ? game->OnPengCall(payload, length) : FALSE;
}

BOOL CMJGameNotify::OnPengMeld(const BYTE* payload, int length) {
    CMJGameEx* game = Game();
    return game ? game->OnPengMeld(payload, length) : FALSE;
}

BOOL CMJGameNotify::OnChiCall(const BYTE* payload, int length) {
    CMJGameEx* game = Game();
    return game ? game->OnChiCall(payload, length) : FALSE;
}

BOOL CMJGameNotify::OnChiMeld(const BYTE* payload, int length) {
    CMJGameEx* game = Game();
    return game ? game->OnChiMeld(payload, length) : FALSE;
}

BOOL CMJGameNotify::OnGangCall(const BYTE* payload, int length) {
    CMJGameEx* game = Game();
    return game ? game->OnGangCall(payload, length) : FALSE;
}

BOOL CMJGameNotify::OnGangMeld(DWORD code, const BYTE* payload, int length) {
    CMJGameEx* game = Game();
    return game ? game->OnGangMeld(code, payload, length) : FALSE;
}

BOOL CMJGameNotify::OnFlowerReplaced(const BYTE* payload, int length) {
    CMJGameEx* game = Game();
    return game ? game->OnFlowerReplaced(payload, length) : FALSE;
}

BOOL CMJGameNotify::OnForcedExit(const BYTE*, int) {
    CGameApp* app = CGameApp::GetApp();
    if (!app)
        return FALSE;
    // The server may say it again while the box below is up (its modal loop
    // handles the repeat) or after: the exit is reported and told once.
    if (m_bForcedOut)
        return TRUE;
    m_bForcedOut = true;
    CWnd* mainWnd = AfxGetMainWnd();
    app->NotifyHallExit(mainWnd ? mainWnd->m_hWnd : nullptr);
    CGameApp::BoxHandlers().systemBox(kForcedExitText, MB_OK);
    // The box ran a modal loop: the window may be gone by now.
    if ((mainWnd = AfxGetMainWnd()) != nullptr)
        mainWnd->DestroyWindow();
    return TRUE;
}

BOOL CMJGameNotify::OnPlayerLeftOrBack(const BYTE* payload, int length) {
    CMJGameEx* game = Game();
    return game ? game->OnPlayerLeftOrBack(payload, length) : FALSE;
}

BOOL CMJGameNotify::OnWaitForTable(const BYTE*, int) {
    CMJGameApp* app = GetMJGameApp();
    if (!app || app->IsPlaying())
        return FALSE;
    if (CMJGameEx* game = app->GetGame())
        game->ShowWaitForTable();
    return TRUE;
}

BOOL CMJGameNotify::OnRankingPage(const BYTE*, int) {
    return TRUE;
}
