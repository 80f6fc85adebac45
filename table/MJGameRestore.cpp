// The table reset, the restoring of a running hand from the game
// information's state area (entering a table in play, looking on, coming
// back after a reconnection), and the wild-tile indicator.
#include <string>
#include <utility>

#include "client/GameApp.h"
#include "client/PayloadReader.h"
#include "engine/EngineLog.h"
#include "engine/Sprite.h"
#include "platform/win.h"
#include "rules/TileCoding.h"
#include "table/MJGame.h"
#include "table/MJGameEvents.h"
#include "table/MJGameInfo.h"
#include "table/MJGameRequest.h"
#include "table/TableState.h"

namespace {

// The rule-state words of the state area, in their order there.
constexpr int kRuleLastDrawnWord = 0;
constexpr int kRuleWildRunsWord = 1;
constexpr int kRuleClaimsWord = 5;
constexpr int kRuleForbiddenWord = 9;
constexpr int kRuleHonourRunWord = 11;
constexpr size_t kRuleStateInSpare = tablestate::kRuleStateOffset - tablestate::kSpareOffset;

constexpr int kPresenceBack = 1;
// The indicator shows only on a screen taller than this.
constexpr int kIndicatorMinScreenHeight = 600;
constexpr int kLastJokerTile = 143;

} // namespace

void CMJGame::ResetTable() {
    DisposeNow();
    ReleaseTileEntities();
    InitWall();
    ShowWall(1);
    InitHands();
    InitDiscardRows();
    ResetLastDiscards();
    InitFlowerRows();
    ResetTurnState();
    for (int& countdown : m_nKongRevealCountdown)
        countdown = 0;
    // A new hand (or a restored one) starts with no claim waiting and no
    // offer left from the hand before.
    m_bClaimPending = 0;
    WithdrawClaimOffers();
    ResetHandMarkers();
    EndHandSteps();
    StopClockMoves();
}

void CMJGame::EndRollAndDeal() {
    // A roll or a deal still under way belongs to the hand before: its steps
    // would deal that hand again over this one (the wall laid anew, the
    // seats' tiles shown, the turn and its clock started). The dice stop
    // without their message and leave the table, the deal's steps still due
    // are dropped; a new hand's roll starts afresh after this.
    for (Entity* die : m_pDice) {
        if (die == nullptr)
            continue;
        StopApplies(die->GetId(), kStarterLevel, 1);
        ShowObject(die, 0);
    }
    for (DWORD id : m_dealWaits)
        StopApply(id, kStarterLevel, 1);
    m_dealWaits.clear();
}

BOOL CMJGame::AreStateAreaTilesOfTheGame(DWORD code) {
    // A hand start lays the dealt tiles, the flowers and the wall's face-up
    // tile; a restore (code 0) also the discard rows and the melds.
    if (!AreDealtTilesOfTheGame(code) || !AreRowListTilesOfTheGame(TRUE, code) ||
        !IsWallFaceUpTileOfTheGame(code))
        return FALSE;
    return code != 0 || (AreRowListTilesOfTheGame(FALSE, code) && AreMeldListTilesOfTheGame(code));
}

void CMJGame::RestoreRunningGame() {
    // A state area naming a tile outside the game's set restores nothing.
    if (!AreStateAreaTilesOfTheGame(0))
        return;
    const BOOL lookingOn = IsLookingOn();
    CGameApp* app = CGameApp::GetApp();
    if (!lookingOn) {
        // Tell the others that this player is back.
        if (auto* requests = dynamic_cast<CMJGameRequest*>(app ? app->GetSession() : nullptr)) {
            std::string error;
            if (!requests->SendPresence(error, kPresenceBack))
                WriteLog("回到游戏的通知未发出:%s", error.c_str());
        }
    }
    ResetTable();
    KillAutoTimers();

    ApplyWallStartState();
    RestoreDiscardRows();
    RestoreLastDiscard();
    RestoreFlowerRows();
    RestoreHandsAndMelds();
    FillOwnHand();

    // The product's table shows the scores and keeps the playing flag.
    CMJGameEx* product = ProductTable();
    BeginPlay();
    if (product)
        product->ShowScores();
    ShowJokerIndicator();
    if (product)
        product->SetPlaying();
    StartTurnClock();

    const BOOL drawn = HasDrawnTile(kOwnSeat);
    SortHandTiles(m_handTiles[kOwnSeat], drawn ? 0 : 1, GetLastHandIndex(kOwnSeat));
    // The start of play locked by place before the sort moved the tiles: the
    // turn's locks (a held flower, the follow rule of a wild-tile run, the
    // forbidden discards) go to the tiles they mean.
    if (!lookingOn) {
        RestoreRuleState();
        ReapplyOwnTurnLocks();
    }
    LayoutHand(kOwnSeat);
}

void CMJGame::RestoreRuleState() {
    CMJGameInfo* info = GetGameInfo();
    const BYTE* spare = info ? info->GetSpareBlock() : nullptr;
    if (spare == nullptr)
        return;
    const PayloadReader words(spare + kRuleStateInSpare, tablestate::kRuleStateWords * 4);
    // The words are the server's: each is taken only within what it can
    // mean (the counts grow at the next discard or claim), anything else is
    // logged and restored as none.
    auto bounded = [&words](int word, int low, int high, int none) {
        const int value = words.Word(word);
        if (value >= low && value <= high)
            return value;
        WriteLog("恢复的规则状态第%d字超出范围:%d", word, value);
        return none;
    };
    // The word names the own seat's last draw, which the server writes only
    // on a draw: it is the restored turn's draw only on the own turn, with
    // the drawn-tile place held, begun by a draw. A turn begun by a peng or
    // a chi drew nothing, and off the own turn no draw is the turn's.
    const bool ownTurnDrew = info->GetStartField13() == GetChairOfRelativeSeat(kOwnSeat) &&
                             HasDrawnTile(kOwnSeat) && !info->IsTurnBegunByClaim();
    m_nLastDrawnTile = ownTurnDrew ? bounded(kRuleLastDrawnWord, -1, mj::kTileIdCount - 1, -1) : -1;
    for (int c = 0; c < kSeats; ++c) {
        m_nWildDiscardRun[c] = bounded(kRuleWildRunsWord + c, 0, mj::kTileIdCount, 0);
        m_nClaimsFromChair[c] = bounded(kRuleClaimsWord + c, 0, mj::kTileIdCount, 0);
    }
    for (int k = 0; k < 2; ++k)
        m_nForbiddenIndex[k] = bounded(kRuleForbiddenWord + k, 0, mj::kTileCountsSize - 1, 0);
    m_nHonourDiscardRun = bounded(kRuleHonourRunWord, 0, mj::kTileIdCount, 0);
}

void CMJGame::ShowJokerIndicator() {
    CMJGameInfo* info = GetGameInfo();
    const int tile = info ? info->GetJokerTileA() : -1;
    if (tile < 0 || tile > kLastJokerTile || m_pJokerFace == nullptr)
        return;
    const int width = m_geometry.ownWidth;
    const int height = m_geometry.ownHeight;
    Sprite::Set(m_pJokerFace, m_pictures.large, GetTilePicture(tile) * width, 0, width, height,
                Sprite::GetBackColor(m_pJokerFace));
    m_pJokerFace->SetSize(width, height);
    if (::GetSystemMetrics(SM_CYSCREEN) > kIndicatorMinScreenHeight) {
        if (m_pJokerPanel != nullptr)
            ShowObject(m_pJokerPanel, 1);
        ShowObject(m_pJokerFace, 1);
    }
}

void CMJGame::ShowOfflineIcon(int seat, BOOL show) {
    if (seat >= 0 && seat < kSeats && m_pOfflineIcons[seat] != nullptr)
        ShowObject(m_pOfflineIcons[seat], show ? 1 : 0);
}
