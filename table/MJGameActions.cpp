// Tile actions by operation mode and the kong, peng and chi actions: each
// sends its request, waits for the reply and on the server's acceptance
// changes the table at once (hand, melds, last discards, clock, mode and the
// rule state). A request that was not sent or was refused changes nothing.
#include <algorithm>
#include <cstring>
#include <string>

#include "client/GameApp.h"
#include "client/GamePaths.h"
#include "engine/EngineLog.h"
#include "engine/EngineMessage.h"
#include "engine/Sprite.h"
#include "rules/TileCoding.h"
#include "table/MJGame.h"
#include "table/MJGameEvents.h"
#include "table/MJGameInfo.h"
#include "table/MJGameRequest.h"

static_assert(sizeof(CMJGame::ClaimOffer) == 49 * 4, "a claim offer is 49 words");

namespace {

constexpr int kCursorWait = 32514;
constexpr UINT kSoundDiscard = 29103;
constexpr UINT kSoundFlower = 29104;
constexpr DWORD kSndAsync = 0x1;
constexpr DWORD kSndNoStop = 0x10;
// The own-discard marker above the table.
constexpr int kDiscardMarkDepth = 1800;
constexpr DWORD kColourKey = 0xff00ff;
// Clock hand positions: the own seat, the seat that plays after it.
constexpr int kClockOwn = 6;
constexpr int kClockNext = 4;
// The concealed kong adds these seconds to the seconds left.
constexpr int kConcealedKongSeconds = 3;
// The pause before a kong's replacement tile is taken.
constexpr DWORD kKongPauseMs = 200;
// Words of the request copy: the replacement tile the meld layout puts in
// the drawn-tile place, and the wall-left values.
constexpr int kCopyReplacementWord = 10;
constexpr int kCopyWallLeftWord = 12;
// Claims on one chair's discards after which the claimed tile is forbidden.
constexpr int kClaimsBeforeForbidden = 3;
// The wall-left test.
constexpr int kWallLeftLimit = 114;
constexpr int kWallLeftLimitShort = 112;
constexpr int kWallLeftPlainBits = 8;

// The wait cursor for the length of an action.
class WaitCursor {
public:
    explicit WaitCursor(CMJGame& game) : m_game(game) { m_game.SetCursorById(kCursorWait); }
    ~WaitCursor() { m_game.SetCursorById(kCursorArrow); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    CMJGame& m_game;
};

int OwnChair() {
    CGameApp* app = CGameApp::GetApp();
    return app != nullptr ? app->GetChairNo() : 0;
}

bool IsChair(int chair) { return chair >= 0 && chair < kSeats; }

} // namespace

// ---- Playing flag and rule state.

void CMJGame::ClearPlaying() { m_bPlaying = 0; }
void CMJGameEx::SetPlaying() { m_bPlaying = 1; }
void CMJGameEx::SetPlayingFlag(BOOL value) { m_bPlaying = value; }

void CMJGameEx::ResetRuleState() {
    std::memset(m_nWildDiscardRun, 0, sizeof m_nWildDiscardRun);
    m_nLastDrawnTile = -1;
    std::memset(m_nForbiddenIndex, 0, sizeof m_nForbiddenIndex);
    std::memset(m_nClaimsFromChair, 0, sizeof m_nClaimsFromChair);
    m_nHonourDiscardRun = 0;
    std::memset(m_nKongRevealCountdown, 0, sizeof m_nKongRevealCountdown);
}

BOOL CMJGame::MayOfferKong(int a, int b, int c) {
    // The two values count tiles taken from the wall: values no wall can
    // hold say nothing of the room left in it, and no kong is offered.
    if (a < 0 || a > kWallRecords || b < 0 || b > kWallRecords) {
        WriteLog("杠牌的墙余数超出范围:%d,%d", a, b);
        return FALSE;
    }
    CGameApp* app = CGameApp::GetApp();
    const int bits = app != nullptr ? app->GetOptionBits() : 0;
    if ((bits & ~kWallLeftPlainBits) == 0 || c != 0)
        return a + b < kWallLeftLimit;
    return a + b < kWallLeftLimitShort;
}

// ---- Shared steps.

void CMJGame::HideLastDiscard(int seat) {
    if (MJTILE* last = GetTileRecord(kTileKindLastDiscard, seat, 0))
        last->shown = 0;
    LayoutLastDiscards(seat);
}

void CMJGame::LockOwnTileIndex(int index) {
    if (index == 0)
        return;
    for (MJTILE& record : m_handTiles[kOwnSeat]) {
        if (record.shown && GetTileIndex(record.nFace) == index)
            record.locked = 1;
    }
}

void CMJGame::TakeKongReplacement(const int* reply, int a, int b, int c) {
    const int tile = reply[1];
    if (tile >= 0 && IsJoker(tile))
        ShowWildTileEffect();
    // Without a replacement tile the drawn-tile place stays empty.
    MJTILE* drawn = GetTileRecord(kTileKindHand, kOwnSeat, 0);
    if (tile >= 0) {
        drawn->nFace = tile;
        drawn->inHand = 1;
        drawn->shown = 1;
    }
    const int wall = reply[2];
    MJTILE* first = GetTileRecord(kTileKindWall, 0, wall);
    // The record before it, for a wall index from the server that has one.
    MJTILE* second = first != nullptr && wall > 0 ? GetTileRecord(kTileKindWall, 0, wall - 1) : nullptr;
    if (first != nullptr && second != nullptr) {
        first->shown = 0;
        second->shown = 0;
        LayoutWall();
    } else if (tile >= 0) {
        WriteLog("杠牌补牌的墙位置错误:%d", wall);
    }
    if (DimAllButFlowers() == 0) {
        if (MayOfferKong(a, b, c))
            OfferSelfKong();
        OfferSelfHu(reply[3]);
    }
}

bool CMJGame::RecordOwnTurnDraw(int tile) {
    m_nLastDrawnTile = tile;
    // Without a tile nothing was drawn: no lock of a wild run.
    if (tile < 0 || !IsWildRunOn())
        return false;
    const int last = std::min(GetLastHandIndex(kOwnSeat), kHandRecords - 1);
    for (int i = 1; i <= last; ++i)
        m_handTiles[kOwnSeat][i].locked = 1;
    return true;
}

int CMJGame::BeginOwnTurnDraw(int tile) {
    // The hand as it now stands: every held tile freed, and while a flower
    // is held only flowers may go; then the draw's own locks.
    const int flowers = DimAllButFlowers();
    ApplyOwnTurnLocks(tile);
    return flowers;
}

void CMJGame::EndTurnDraw() {
    m_nLastDrawnTile = -1;
}

void CMJGame::ApplyOwnTurnLocks(int replacement) {
    RecordOwnTurnDraw(replacement);
    const int index = replacement >= 0 ? GetTileIndex(replacement) : 0;
    for (int& forbidden : m_nForbiddenIndex) {
        if (forbidden != 0 && forbidden == index)
            forbidden = 0;
    }
    for (int forbidden : m_nForbiddenIndex)
        LockOwnTileIndex(forbidden);
    LayoutHand(kOwnSeat);
}

void CMJGame::CancelKongChoice() {
    ShowOfferedClaimButtons({kClaimPeng, kClaimChi, kClaimHu, kClaimPass}, TRUE);
    ResetHandMarks();
    LayoutHand(kOwnSeat);
    SetOperationMode(0);
    ReapplyOwnTurnLocks();
    LayoutHand(kOwnSeat);
}

// ---- Discard and flower replacement.

int CMJGame::DiscardTile(int index) {
    MJTILE* record = GetTileRecord(kTileKindHand, kOwnSeat, index);
    // While the flower's replacement is on its way the turn is not done
    // with: a tile thrown now would pass it on before the tile arrives.
    if (record == nullptr || IsReplacementAwaited())
        return 0;
    const int tile = record->nFace;
    const DWORD code = RequestDiscard(tile);
    if (code == GS_REPAIRED) {
        ShowNotice("玩家游戏数据异常,服务器已尝试修复该错误，请点击确定继续游戏!", 0, 5000, -1000, -1000, 100, 80, 0, 0,
                   0);
        return 0;
    }
    // Only the server's acceptance shows the discard: a discard that was
    // refused or never answered leaves the hand as it is; when the server
    // did take it, its discard notification lays it.
    if (code != GS_OK) {
        WriteLog("出牌没有成功:%lu", static_cast<unsigned long>(code));
        return 0;
    }
    CountOwnDiscard(tile);
    SettleShownLastDiscard(kOwnSeat, tile);
    if (MJTILE* last = GetTileRecord(kTileKindLastDiscard, kOwnSeat, 0)) {
        last->nFace = tile;
        last->faceUp = 1;
        last->shown = 1;
    }
    if (MJENTITY* entry = GetTileEntity(record->nObject))
        ShowObject(entry->entity, 0);
    if (m_pDiscardSprite != nullptr)
        ShowObject(m_pDiscardSprite, 0);

    const std::string folder = GetVoiceFolder(kOwnSeat);
    const std::string program = GetExeDir();
    if (IsJoker(tile) && folder != program + "sound\\00\\" && folder != program + "sound\\10\\")
        PlayVoice(kOwnSeat, "piao");
    else
        PlayTileVoice(kOwnSeat, tile);
    ShowClaimButtons(FALSE);
    // The own turn's kong and hu are gone with the discard.
    WithdrawClaimOffers();
    PlaySoundRes(kSoundDiscard, kSndAsync);

    if (m_pDiscardSprite != nullptr) {
        const int width = m_geometry.ownWidth;
        const int height = m_geometry.ownHeight;
        Sprite::Set(m_pDiscardSprite, m_pictures.large, GetTilePicture(tile) * width, 0, width, height, kColourKey);
        m_pDiscardSprite->SetZ(kDiscardMarkDepth);
        RECT area{};
        GetHandArea(kOwnSeat, &area);
        MoveObjectTo(m_pDiscardSprite, record->x + area.left + width / 2, record->y + area.top + height / 2);
        ShowObject(m_pDiscardSprite, 1);
        m_pDiscardSprite->Refresh();
    }

    SetOperationMode(0);
    m_bClockTicks = 0;
    if (CMJGameInfo* info = GetGameInfo())
        m_nSecondsLeft = info->GetClaimSeconds();
    KW_MoveClockHand(kClockOwn, kClockNext);
    RemoveHandTile(kOwnSeat, tile);
    MergeDrawnTile(kOwnSeat);
    SendMsg(kEvOwnDiscardSent, nullptr, 0, 0);
    return 1;
}

void CMJGame::CountOwnDiscard(int tile) {
    m_nForbiddenIndex[0] = m_nForbiddenIndex[1] = 0;
    // The turn's draw ends with the turn: a tile drawn now and kept is no
    // draw of a later turn.
    m_nLastDrawnTile = -1;
    int a = 0;
    int b = 0;
    if (CMJGameInfo* info = GetGameInfo()) {
        a = info->GetJokerTileA();
        b = info->GetJokerTileB();
    }
    if (IsJoker(tile) || mj::IsHonourTile(tile, a, b, GetRuleFlags()))
        ++m_nHonourDiscardRun;
    else
        m_nHonourDiscardRun = 0;
}

int CMJGame::ReplaceFlower(int index) {
    MJTILE* record = GetTileRecord(kTileKindHand, kOwnSeat, index);
    // One replacement at a time: the next flower waits for the tile.
    if (record == nullptr || IsReplacementAwaited())
        return 0;
    const int flower = record->nFace;
    PlayVoice(kOwnSeat, "hua0");
    int reply[kTileReplyWords] = {};
    if (!RequestFlower(flower, reply))
        return 0;
    ShowClaimButtons(FALSE);
    SetOperationMode(0);
    m_bClockTicks = 0;
    CMJGameInfo* info = GetGameInfo();
    if (info != nullptr)
        m_nSecondsLeft = info->GetDiscardSeconds();
    KW_MoveClockHand(KW_GetPointTo(), kClockOwn);

    PlaySoundRes(kSoundFlower, kSndAsync | kSndNoStop);
    AddFlower(kOwnSeat, flower);
    LayoutFlowerRows(kOwnSeat);
    ResetHandMarks();
    RemoveHandTile(kOwnSeat, flower);
    MergeDrawnTile(kOwnSeat);
    LayoutHand(kOwnSeat);

    if (reply[1] == -1) {
        // No replacement: the turn passes on.
        if (info != nullptr)
            m_nSecondsLeft = info->GetClaimSeconds();
        KW_MoveClockHand(kClockOwn, kClockNext);
        return 0;
    }
    m_nLastDrawnTile = reply[1];
    void* block = NewHandStepBlock(kTileReplyWords);
    std::memcpy(block, reply, sizeof reply);
    m_dwFlowerWait = ApplyWait(kKongPauseMs, kEvOwnFlowerDrawArrived, block, 0, 0);
    if (m_dwFlowerWait == 0) {
        FreeParamBlock(block);
        return 0;
    }
    return 1;
}

// ---- Kongs.

int CMJGame::DeclareConcealedKong(int tile) {
    WaitCursor cursor(*this);
    int copy[kClaimBodyWords] = {};
    int reply[kTileReplyWords] = {};
    if (!RequestConcealedKong(tile, copy, reply)) {
        // A refused kong ends the choice: in the pick, as the kong button's
        // second press; a kong declared at once (one candidate) would
        // otherwise be declared again. The offer ends with it: the button
        // would only offer the kong the server refused, press after press;
        // the next draw offers the kongs afresh.
        if (GetOperationMode() == 2)
            OnGangButton();
        else
            CancelKongChoice();
        m_ClaimOffers[kClaimKong].offered = 0;
        ShowClaimButton(kClaimKong, FALSE);
        return 0;
    }
    SetOperationMode(0);
    m_bClockTicks = 0;
    m_nSecondsLeft += kConcealedKongSeconds;
    copy[kCopyReplacementWord] = reply[1];
    AddConcealedKong(kOwnSeat, copy);
    ResetHandMarks();
    GetTileRecord(kTileKindHand, kOwnSeat, 0)->shown = 0;
    LayoutHand(kOwnSeat);
    ShowClaimButton(kClaimKong, FALSE);
    ::Sleep(kKongPauseMs);
    TakeKongReplacement(reply, reply[4], reply[5], reply[6]);
    ApplyOwnTurnLocks(reply[1]);
    return 1;
}

int CMJGame::DeclareAddedKong(int tile) {
    WaitCursor cursor(*this);
    int others[3] = {-1, -1, -1};
    GetOtherFaceTiles(tile, others);
    ClaimOffer& offer = m_ClaimOffers[kClaimKong];
    offer.tile = tile;
    offer.chair = OwnChair();
    if (!m_bClaimPending) {
        int callReply[kGangCallReplyWords] = {};
        if (!RequestAddedGangCall(others, callReply))
            return 0;
    }
    int copy[kClaimBodyWords] = {};
    int reply[kTileReplyWords] = {};
    const DWORD code = RequestAddedKong(others, copy, reply);
    CMJGameInfo* info = GetGameInfo();
    if (code == GS_WAIT) {
        // The others may still rob the kong.
        if (info != nullptr)
            m_nSecondsLeft = info->GetClaimSeconds();
        EnterClaimWait(2);
        LayoutHand(kOwnSeat);
        return 0;
    }
    if (code != GS_OK)
        return 0;
    m_bClaimPending = 0;
    m_nOperationMode = 0;
    m_bClockTicks = 0;
    if (info != nullptr)
        m_nSecondsLeft = info->GetDiscardSeconds();
    copy[kCopyReplacementWord] = reply[1];
    AddAddedKong(kOwnSeat, copy);
    ResetHandMarks();
    GetTileRecord(kTileKindHand, kOwnSeat, 0)->shown = 0;
    LayoutHand(kOwnSeat);
    ShowClaimButton(kClaimKong, FALSE);
    ::Sleep(kKongPauseMs);
    TakeKongReplacement(reply, copy[kCopyWallLeftWord], copy[kCopyWallLeftWord + 1], copy[kCopyWallLeftWord + 2]);
    ApplyOwnTurnLocks(reply[1]);
    return 1;
}

int CMJGame::MeldExposedKong() {
    WaitCursor cursor(*this);
    if (IsLookingOn())
        return 0;
    int copy[kClaimBodyWords] = {};
    int reply[kTileReplyWords] = {};
    const DWORD code = RequestExposedKong(copy, reply);
    if (code == GS_WAIT) {
        EnterClaimWait(2);
        LayoutHand(kOwnSeat);
        return 0;
    }
    if (code != GS_OK)
        return 0;
    const int chair = m_ClaimOffers[kClaimKong].chair;
    if (IsChair(chair))
        ++m_nClaimsFromChair[chair];
    // The discard is taken: its claim window is over.
    WithdrawClaimOffers();
    m_nHonourDiscardRun = 0;
    m_bClaimPending = 0;
    SetOperationMode(0);
    m_bClockTicks = 0;
    if (CMJGameInfo* info = GetGameInfo())
        m_nSecondsLeft = info->GetDiscardSeconds();
    KW_MoveClockHand(KW_GetPointTo(), kClockOwn);
    copy[kCopyReplacementWord] = reply[1];
    AddExposedKong(kOwnSeat, copy);
    GetTileRecord(kTileKindHand, kOwnSeat, 0)->shown = 0;
    LayoutHand(kOwnSeat);
    if (IsChair(chair))
        HideLastDiscard(GetRelativeSeat(chair));
    TakeKongReplacement(reply, copy[kCopyWallLeftWord], copy[kCopyWallLeftWord + 1], copy[kCopyWallLeftWord + 2]);
    // The replacement is this turn's draw, as after every kong: the server
    // takes it as the tile drawn last, which alone may go in another
    // chair's wild-tile run.
    ApplyOwnTurnLocks(reply[1]);
    return 1;
}

// ---- Peng and chi.

int CMJGame::MeldPeng() {
    int copy[kClaimBodyWords] = {};
    const DWORD code = RequestPengMeld(copy);
    if (code == GS_WAIT) {
        EnterClaimWait(1);
        return 0;
    }
    if (code != GS_OK)
        return 0;
    const ClaimOffer& offer = m_ClaimOffers[kClaimPeng];
    const int chair = offer.chair;
    if (IsChair(chair))
        ++m_nClaimsFromChair[chair];
    // The discard is taken: its claim window is over.
    WithdrawClaimOffers();
    EndTurnDraw();
    m_nHonourDiscardRun = 0;
    m_bClaimPending = 0;
    m_nOperationMode = 0;
    m_bClockTicks = 0;
    if (CMJGameInfo* info = GetGameInfo())
        m_nSecondsLeft = info->GetDiscardSeconds();
    KW_MoveClockHand(KW_GetPointTo(), kClockOwn);
    AddPengMeld(kOwnSeat, copy);
    LayoutHand(kOwnSeat);
    if (IsChair(chair))
        HideLastDiscard(GetRelativeSeat(chair));
    if (MayOfferKong(copy[kCopyWallLeftWord], copy[kCopyWallLeftWord + 1], copy[kCopyWallLeftWord + 2]))
        OfferSelfKong();
    if (IsChair(chair) && m_nClaimsFromChair[chair] == kClaimsBeforeForbidden) {
        m_nForbiddenIndex[0] = GetTileIndex(offer.tile);
        LockOwnTileIndex(m_nForbiddenIndex[0]);
        LayoutHand(kOwnSeat);
    }
    return 1;
}

int CMJGame::MeldChi() {
    const ClaimOffer& offer = m_ClaimOffers[kClaimChi];
    int faces[kHandRecords] = {};
    const int raised = GetRaisedOwnFaces(faces);
    int pair[2] = {-1, -1};
    if (raised == 2) {
        pair[0] = faces[0];
        pair[1] = faces[1];
    } else if (raised == 1 && offer.optionCount == 2) {
        pair[0] = offer.options[0];
        pair[1] = offer.options[1];
    } else {
        return 0;
    }
    // The pair and a tile make a chi.
    auto makesChi = [&](int tile) {
        int hand[kHandRecords];
        for (int& id : hand)
            id = -1;
        hand[0] = pair[0];
        hand[1] = pair[1];
        return CanChiWith(hand, tile, nullptr);
    };
    const BOOL chi = makesChi(offer.tile);
    if (!chi)
        return 0;
    int copy[kClaimBodyWords] = {};
    const DWORD code = RequestChiMeld(pair, copy);
    if (code == GS_WAIT) {
        EnterClaimWait(3);
        return 0;
    }
    if (code != GS_OK)
        return 0;
    const int chair = GetChairOfRelativeSeat(0);
    if (IsChair(chair))
        ++m_nClaimsFromChair[chair];
    m_nHonourDiscardRun = 0;
    ShowClaimButtons(FALSE);
    WithdrawClaimOffers();
    EndTurnDraw();
    m_bClaimPending = 0;
    m_nOperationMode = 0;
    m_bClockTicks = 0;
    if (CMJGameInfo* info = GetGameInfo())
        m_nSecondsLeft = info->GetDiscardSeconds();
    HideLastDiscard(0);
    AddChiMeld(kOwnSeat, copy);
    ResetHandMarks();
    LayoutHand(kOwnSeat);
    if (MayOfferKong(copy[kCopyWallLeftWord], copy[kCopyWallLeftWord + 1], copy[kCopyWallLeftWord + 2]))
        OfferSelfKong();
    if (IsChair(chair) && m_nClaimsFromChair[chair] == kClaimsBeforeForbidden) {
        for (MJTILE& record : m_handTiles[kOwnSeat]) {
            if (record.shown && record.inHand && makesChi(record.nFace))
                record.locked = 1;
        }
        const int index = GetTileIndex(offer.tile);
        if (m_nForbiddenIndex[0] == 0)
            m_nForbiddenIndex[0] = index;
        else if (m_nForbiddenIndex[0] != index)
            m_nForbiddenIndex[1] = index;
        LayoutHand(kOwnSeat);
    }
    return chi;
}

// The own discard or draw has reached its place: the marker that stood for
// it goes.
void CMJGame::HideDiscardSprite() {
    if (m_pDiscardSprite != nullptr)
        ShowObject(m_pDiscardSprite, 0);
}
