// The time-out actions: what the client does when the turn countdown runs
// out (or the server runs out a turn), the proxy timers for a stuck
// neighbour, and the own draw.
#include "table/MJGame.h"

#include "client/GameTableView.h"
#include "engine/EngineLog.h"
#include "engine/Sprite.h"
#include "table/MJGameEvents.h"
#include "table/MJGameInfo.h"
#include "table/MJGameTimers.h"

namespace {

constexpr int kClockAtOwnSeat = 6;
constexpr int kPrevSeat = 0; // the seat that plays just before the own seat
constexpr UINT kSeatQueryMs = 2000;
constexpr UINT kSoundPassedDiscard = 29104;
constexpr DWORD kPassedDiscardSoundFlags = 17;
constexpr int kDrawFlySpeed = 4;
constexpr int kDrawFlyOffset = 10;
constexpr int kAutoPlayCount = 3;

} // namespace

void CMJGameEx::KillSeatQueryTimer() {
    KillViewTimer(m_nSeatQueryTimer);
}

void CMJGameEx::OnTimeoutAction() {
    if (IsLookingOn())
        return;
    ShowClaimButtons(0);
    auto* view = dynamic_cast<CGameTableView*>(GetTableViewWnd());
    if (view == nullptr || !view->IsClockRunning())
        return;
    CMJGameInfo* info = GetGameInfo();
    const int field40 = info ? info->GetStartField40() : 0;
    const int pointTo = KW_GetPointTo();
    // The proxy for a stuck neighbour and the seat-state query.
    if (pointTo == kPrevSeat && !HasDrawnTile(kPrevSeat)) {
        int seconds = field40 + 2;
        if (!IsDiscardPending())
            seconds += info ? info->GetClaimSeconds() : 0;
        m_nProxyDrawTimer = view->SetTimer(kTimerProxyDraw, static_cast<UINT>(seconds) * 1000, nullptr);
    }
    if (pointTo != kClockAtOwnSeat)
        m_nSeatQueryTimer = view->SetTimer(kTimerSeatQuery, kSeatQueryMs, nullptr);
    if (pointTo == kPrevSeat && HasDrawnTile(kPrevSeat))
        m_nProxyDiscardTimer = view->SetTimer(kTimerProxyDiscard, static_cast<UINT>(field40 + 2) * 1000, nullptr);

    if (!m_bClaimPending && GetOperationMode() == 3)
        ResetHandMarks();
    if (m_bClaimPending) {
        switch (GetOperationMode()) {
        case 1:
            SetOperationMode(0);
            MeldPeng();
            return;
        case 2: {
            SetOperationMode(0);
            if (!HasDrawnTile(kOwnSeat)) {
                MeldExposedKong();
                m_bClaimPending = 0;
                return;
            }
            int faces[kHandRecords] = {};
            if (GetRaisedOwnFaces(faces) == 1) {
                int others[3] = {-1, -1, -1};
                GetOtherFaceTiles(faces[0], others);
                const int place = FindHandTile(kOwnSeat, others[0]);
                const MJTILE* record = place >= 0 ? GetTileRecord(kTileKindHand, kOwnSeat, place) : nullptr;
                if (record != nullptr && record->meldState == 1 && DeclareAddedKong(faces[0]))
                    return;
            }
            m_bClaimPending = 0;
            return;
        }
        case 4:
            SetOperationMode(0);
            OnHuAction();
            m_bClaimPending = 0;
            return;
        default:
            break;
        }
    }
    if (pointTo == kClockAtOwnSeat && GetOperationMode() == 2) {
        SetOperationMode(0);
        ResetHandMarks();
        LayoutHand(kOwnSeat);
    }
    if (m_bClaimPending && GetOperationMode() == 3) {
        if (MeldChi())
            return;
        m_bClaimPending = 0;
        ResetHandMarks();
        LayoutHand(kOwnSeat);
        DrawAfterClaimWindow();
        return;
    }
    if (pointTo == kClockAtOwnSeat && HasDrawnTile(kOwnSeat)) {
        // The own seat must play: a flower it holds, wherever it stands (the
        // table lets nothing else go then); else the drawn tile, or the first
        // tile it may discard while some are forbidden.
        DropDraggedTileAtCursor();
        int index = FindFreeFlower();
        if (index < 0)
            index = 0;
        if (index == 0 && (m_nForbiddenIndex[0] != 0 || m_nForbiddenIndex[1] != 0)) {
            const int last = GetLastHandIndex(kOwnSeat);
            for (int i = 0; i <= last; ++i) {
                const MJTILE* record = GetTileRecord(kTileKindHand, kOwnSeat, i);
                if (record != nullptr && !record->locked) {
                    index = i;
                    break;
                }
            }
        }
        ResetHandMarks();
        m_bClaimPending = 0;
        const MJTILE* record = GetTileRecord(kTileKindHand, kOwnSeat, index);
        const bool flower = record != nullptr && IsFlower(record->nFace);
        // A throw that did not go (refused, or waiting on a replacement)
        // leaves the turn as it was: its locks, cleared for the throw, come
        // back, so that no tile the turn holds back becomes clickable.
        if (!(flower ? ReplaceFlower(index) : DiscardTile(index))) {
            ReapplyOwnTurnLocks();
            LayoutHand(kOwnSeat);
        }
        if (++m_nTimeoutCount >= kAutoPlayCount)
            ToggleAutoPlay();
        return;
    }
    if (pointTo == kClockAtOwnSeat && !HasDrawnTile(kOwnSeat) && IsLastDiscardShown(kPrevSeat))
        DrawAfterClaimWindow();
}

void CMJGameEx::DrawAfterClaimWindow() {
    // A chi pick that ran out ends here: its clicks leave the tiles now, not
    // only once the draw lays the hand out (never, when the draw fails).
    SetOperationMode(0);
    m_bClockTicks = 1;
    CMJGameInfo* info = GetGameInfo();
    m_nSecondsLeft = info ? info->GetDiscardSeconds() : 0;
    DrawOwnTile();
}

int CMJGameEx::DrawOwnTile() {
    int reply[kTileReplyWords] = {};
    for (int& word : reply)
        word = 0;
    if (!RequestDraw(reply) || reply[1] == -1)
        return 0;
    const int tile = reply[1];
    // The own draw closes the claim window of the discard passed on: its
    // buttons go off, the draw's own offers come below.
    EndClaimWindow();
    ShowClaimButtons(FALSE);

    // The discard the own seat passed on goes into its row; with none shown
    // (a restored table already holds it in the row) nothing is added.
    MJTILE& passed = m_lastDiscards[kPrevSeat];
    if (passed.shown) {
        const int passedTile = passed.nFace;
        passed.shown = 0;
        LayoutLastDiscards(kPrevSeat);
        PlaySoundRes(kSoundPassedDiscard, kPassedDiscardSoundFlags);
        AddDiscard(kPrevSeat, passedTile);
        LayoutDiscardRows(kPrevSeat);
    }

    const int wall = reply[2];
    if (wall >= 0 && wall < kWallRecords) {
        m_wallTiles[wall].shown = 0;
        LayoutWall();
    } else {
        WriteLog("draw reply: wall index %d out of range", wall);
    }

    // The drawn tile flies into place 0 of the own hand.
    MJTILE& drawn = m_handTiles[kOwnSeat][0];
    RECT area{};
    GetHandArea(kOwnSeat, &area);
    const int px = area.left + drawn.x + m_geometry.ownWidth / 2;
    const int py = area.top + drawn.y + m_geometry.ownHeight / 2;
    if (Entity* sprite = m_pDiscardSprite) {
        if (IsJoker(tile))
            Sprite::Set(sprite, m_pictures.joker, 0, 0, m_geometry.ownWidth, m_geometry.ownHeight, 0xff00ff);
        else
            Sprite::Set(sprite, m_pictures.large, GetTilePicture(tile) * m_geometry.ownWidth, 0, m_geometry.ownWidth,
                        m_geometry.ownHeight, 0xff00ff);
        sprite->SetZ(drawn.depth);
        MoveObjectTo(sprite, px - kDrawFlyOffset, py - kDrawFlyOffset);
        ShowObject(sprite, 1);
        sprite->Refresh();
        ApplyMove(sprite, 0, px, py, kDrawFlySpeed, 0, kEvOwnDrawInHand, nullptr, 0);
    }
    drawn.nFace = tile;
    drawn.shown = 1;
    drawn.inHand = 1;

    if (DimAllButFlowers() == 0) {
        if (MayOfferKong(reply[4], reply[5], reply[6]))
            OfferSelfKong();
        OfferSelfHu(reply[3]);
    }
    // After a wild-tile discard by another chair only the drawn tile may go.
    if (RecordOwnTurnDraw(tile))
        LayoutHand(kOwnSeat);
    return 1;
}
