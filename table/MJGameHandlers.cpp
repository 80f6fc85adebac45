// The game notifications' handlers: a seat drew, discarded, called or made a
// meld, replaced a flower, the hand ended, the own hand came again, a
// looker-on's permission changed, a player left or came back. Each changes
// the tile records, lays out what it touched, moves the turn clock and, after
// another seat's discard, offers the own seat its claims.
//
// The sink has checked the payload's length; the words read here that name a
// chair or a wall record are checked against the table before they index
// anything: a chair outside the table drops the notification with a log line.
#include <algorithm>
#include <cstdio>
#include <string>

#include "client/GameApp.h"
#include "client/GamePaths.h"
#include "client/PayloadReader.h"
#include "engine/EngineLog.h"
#include "table/MJGame.h"
#include "table/MJGameEvents.h"
#include "table/MJGameInfo.h"
#include "table/MJGameNotify.h"
#include "table/TableState.h"

namespace {

// Claim bits of the discard and kong-call notifications.
constexpr int kBitPeng = 0x1;
constexpr int kBitKong = 0x2;
constexpr int kBitChi = 0x4;
constexpr int kBitHu = 0x8;
constexpr int kBitPass = 0x20;

// SOUND resources.
constexpr UINT kSoundDiscardToRow = 29104; // a last discard goes to its row
constexpr UINT kSoundDiscard = 29103;
constexpr UINT kSoundHandEnd = 29106;
constexpr UINT kSoundHandChanged = 29102;
constexpr UINT kSoundFollowDealer = 29012;
constexpr DWORD kAsyncNoStop = 17;  // SND_ASYNC | SND_NOSTOP
constexpr DWORD kAsyncNoDefault = 5; // SND_ASYNC | SND_NODEFAULT

// Voice codes.
constexpr int kVoicePengCall = 1;
constexpr int kVoiceConcealedKong = 3;
constexpr int kVoiceKongOnDiscard = 5;
constexpr int kVoiceKongCall = 7;
constexpr int kVoiceChiCall = 9;
constexpr int kVoiceFlower = 13;

// Chat colours.
constexpr int kChatSystemColour = 255;
constexpr int kChatNameColour = 0x4B967D;

// Word indexes of the payloads.
constexpr int kDrawChairWord = 0, kDrawTileWord = 1, kDrawWallWord = 2;
constexpr int kDiscardChairWord = 1, kDiscardBitsWord = 6, kDiscardFollowWord = 16, kDiscardTileWord = 21;
constexpr int kCallChairWord = 3;
constexpr int kGangCallChairWord = 0, kGangCallRobChairWord = 1, kGangCallTileWord = 2, kGangCallKindWord = 3,
              kGangCallBitsWord = 4;
constexpr int kMeldChairWord = 3, kMeldDiscarderWord = 4, kMeldTileWord = 5, kKongReplacementWord = 10,
              kKongWallWord = 11;
constexpr int kFlowerChairWord = 3, kFlowerTileWord = 4, kFlowerReplacementWord = 5, kFlowerWallWord = 6;
constexpr int kResentChairWord = 1, kResentCountWord = 2, kResentTilesWord = 3;
constexpr int kLookOnChairWord = 3, kLookOnUserWord = 4, kLookOnPermissionWord = 5;
constexpr int kLeftChairWord = 3, kLeftKindWord = 4;
// The result record's head.
constexpr int kResultBitsWord = 0, kResultWinsWord = 165, kResultWinTileWord = 171, kResultQuietWord = 175;
constexpr int kResultBitDiscardToRow = 0x8000000;

constexpr int kKongKindOnDiscard = 1;
constexpr int kKongKindAdded = 2;
constexpr int kLeftBack = 1, kLeftGone = 2, kLeftFollowDealer = 6;

// Hand groups of the melds: four records each from the top.
constexpr int kMeldGroupTops[] = {17, 13, 9, 5};
constexpr int kOwnClockPosition = 6;

int ClockPosition(int seat) {
    return 2 * seat;
}

} // namespace

// ---- Shared checks.

int CMJGame::SeatOfPayloadChair(int chair, DWORD code) {
    const int seat = chair >= 0 && chair < kSeats ? GetRelativeSeat(chair) : -1;
    if (seat < 0 || seat >= kSeats) {
        WriteLog("通知%lu的座位错误:%d", static_cast<unsigned long>(code), chair);
        return -1;
    }
    return seat;
}

BOOL CMJGameScene::IsGameTile(int tile) {
    return tile >= 0 && tile < GetTileTotal() + GetFlowerCount();
}

BOOL CMJGame::IsPayloadTile(int tile, DWORD code, BOOL hiddenAccepted) {
    if (IsGameTile(tile) || (hiddenAccepted && (tile == -1 || tile == kBlankFace)))
        return TRUE;
    if (code == 0)
        WriteLog("恢复牌局的牌错误:%d", tile);
    else
        WriteLog("通知%lu的牌错误:%d", static_cast<unsigned long>(code), tile);
    return FALSE;
}

BOOL CMJGame::AreMeldTilesOfTheGame(DWORD kind, const int* claim, DWORD code) {
    // Words 5-8: the meld's tiles; word 10: the replacement after a kong,
    // which the server may hide from the other chairs (-1).
    auto tiles = [&](int first, int last, BOOL hidden) {
        for (int w = first; w <= last; ++w)
            if (!IsPayloadTile(claim[w], code, hidden))
                return FALSE;
        return TRUE;
    };
    switch (kind) {
    case NOTIFY_PENG_MELD:
    case NOTIFY_CHI_MELD: return tiles(kMeldTileWord, kMeldTileWord + 2, FALSE);
    case NOTIFY_EXPOSED_KONG: return tiles(kMeldTileWord, kMeldTileWord + 3, FALSE) && tiles(10, 10, TRUE);
    // A concealed kong lies face down: its tiles may be hidden too.
    case NOTIFY_CONCEALED_KONG: return tiles(kMeldTileWord, kMeldTileWord + 3, TRUE) && tiles(10, 10, TRUE);
    case NOTIFY_ADDED_KONG: return tiles(kMeldTileWord, kMeldTileWord, FALSE) && tiles(10, 10, TRUE);
    default: return TRUE;
    }
}

BOOL CMJGame::IsMeldInPlace(int seat, int tile) {
    if (seat < 0 || seat >= kSeats || tile < 0 || tile == kBlankFace)
        return FALSE;
    for (const MJTILE& record : m_handTiles[seat]) {
        if (record.shown && !record.inHand && record.nFace == tile)
            return TRUE;
    }
    return FALSE;
}

BOOL CMJGame::HideWallRecord(int index) {
    MJTILE* wall = GetTileRecord(kTileKindWall, 0, index);
    if (wall == nullptr) {
        WriteLog("墙位置错误:%d", index);
        return FALSE;
    }
    wall->shown = 0;
    return TRUE;
}

CMJGameEx* CMJGame::ProductTable() {
    return dynamic_cast<CMJGameEx*>(this);
}

// ---- Draw, discard, turn time-out.

BOOL CMJGame::OnTileDrawn(const BYTE* payload, int length) {
    const PayloadReader words(payload, length);
    const int s = SeatOfPayloadChair(words.Word(kDrawChairWord), NOTIFY_TILE_DRAWN);
    // The other chairs' draws are hidden (-1).
    const int tile = words.Word(kDrawTileWord);
    if (s < 0 || !IsPayloadTile(tile, NOTIFY_TILE_DRAWN, TRUE))
        return TRUE;
    KillAutoTimers();
    const int p = GetPrevTurnChair(s);
    // The own draw has laid its tile already. Its notice may come after the
    // tile was thrown or laid in a kong too (a robot's or a time-out's move in
    // the same step as the draw): the wall place the draw's reply took tells
    // that the tile is the reply's, and it is never laid again.
    const MJTILE* wallPlace = GetTileRecord(kTileKindWall, 0, words.Word(kDrawWallWord));
    if (!IsLookingOn() && s == kOwnSeat && (HasDrawnTile(kOwnSeat) || (wallPlace != nullptr && !wallPlace->shown)))
        return TRUE;
    MJTILE* last = GetTileRecord(kTileKindLastDiscard, p, 0);
    if (last != nullptr && last->shown) {
        // Nobody claimed the previous discard: it goes to its row.
        last->shown = 0;
        LayoutLastDiscards(p);
        PlaySoundRes(kSoundDiscardToRow, kAsyncNoStop);
        AddDiscard(p, last->nFace);
        LayoutDiscardRows(p);
    }
    MJTILE& drawn = m_handTiles[s][0];
    drawn.inHand = 1;
    drawn.shown = 1;
    if (HasHandTiles(s)) {
        // A hidden tile on a hand whose faces are known shows as a blank
        // face, not as the face the place held before.
        drawn.faceUp = 1;
        drawn.nFace = IsGameTile(tile) ? tile : kBlankFace;
    }
    LayoutHand(s);
    m_bClockTicks = 1;
    if (CMJGameInfo* info = GetGameInfo())
        SetSecondsLeft(info->GetDiscardSeconds());
    KW_MoveClockHand(KW_GetPointTo(), ClockPosition(s));
    if (HideWallRecord(words.Word(kDrawWallWord)))
        LayoutWall();
    CancelClaimOptions();
    // A draw the server made for the own seat is the turn's draw, as the
    // own draw is: a drawn flower is the only tile that may go.
    if (!IsLookingOn() && s == kOwnSeat)
        BeginOwnTurnDraw(IsGameTile(tile) ? tile : -1);
    return TRUE;
}

BOOL CMJGame::OnTileDiscarded(const BYTE* payload, int length) {
    const PayloadReader words(payload, length);
    const int chair = words.Word(kDiscardChairWord);
    const int s = SeatOfPayloadChair(chair, NOTIFY_TILE_DISCARDED);
    const int tile = words.Word(kDiscardTileWord);
    if (s < 0 || !IsPayloadTile(tile, NOTIFY_TILE_DISCARDED, FALSE))
        return TRUE;
    if (words.Word(kDiscardFollowWord) != 0) {
        char line[128];
        std::snprintf(line, sizeof line, "<c=%d>【系统】闲家跟庄成功!\r\n", kChatSystemColour);
        CGameApp::AddChatText(line);
    }
    if (--m_nKongRevealCountdown[chair] <= 0)
        RevealConcealedKongs(chair);
    KillAutoTimers();
    m_nWildDiscardRun[chair] = IsJoker(tile) ? m_nWildDiscardRun[chair] + 1 : 0;
    // A new discard: whatever the last one's claim window left is over.
    EndClaimWindow();

    // The own discard is on the table once the server took it: its last
    // discard holds this tile (tile ids name one tile each). A discard the
    // server made for this client, or one whose reply was lost, is applied
    // here like any other.
    const MJTILE& ownLast = m_lastDiscards[kOwnSeat];
    if (!IsLookingOn() && s == kOwnSeat && ownLast.shown && ownLast.nFace == tile)
        return TRUE;

    // An own discard laid here (its reply was lost, or the server made it)
    // leaves the rule state as the accepted discard does.
    if (!IsLookingOn() && s == kOwnSeat)
        CountOwnDiscard(tile);
    PlaySoundRes(kSoundDiscard, 0);
    const std::string folder = GetVoiceFolder(s);
    const std::string plainVoices[] = {GetExeDir() + "sound\\00\\", GetExeDir() + "sound\\10\\"};
    if (IsJoker(tile) && folder != plainVoices[0] && folder != plainVoices[1])
        PlayVoice(s, "piao");
    else
        PlayTileVoice(s, tile);
    if (HasHandTiles(s)) {
        RemoveHandTile(s, tile);
        MergeDrawnTile(s);
    }
    // The drawn-tile place holds nothing after a discard: a hidden hand's
    // back there is thrown, and a deal still to come (a first discard
    // while the dice roll) must not stand it again.
    m_handTiles[s][0].shown = 0;
    m_handTiles[s][0].inHand = 0;
    LayoutHand(s);
    SettleShownLastDiscard(s, tile);
    MJTILE& last = m_lastDiscards[s];
    last.shown = 1;
    last.nFace = tile;
    last.faceUp = 1;
    LayoutLastDiscards(s);

    CMJGameInfo* info = GetGameInfo();
    SetOperationMode(0);
    m_bClockTicks = 0;
    if (info)
        SetSecondsLeft(info->GetClaimSeconds());
    m_bDiscardPending = 1;
    const int n = GetNextTurnChair(s);
    KW_MoveClockHand(ClockPosition(s), ClockPosition(n));
    if (IsLookingOn() || s == kOwnSeat)
        return TRUE;
    int chairBits[kSeats];
    for (int c = 0; c < kSeats; ++c)
        chairBits[c] = words.Word(kDiscardBitsWord + c);
    // A claim offered while the deal is still shown (a quick first discard;
    // the turn clock comes up at the deal's end): the dealt hand is sorted
    // now, as the deal's end would sort it, so that a claim takes its tiles
    // from a hand in the sort button's order.
    const int ownChair = GetChairOfRelativeSeat(kOwnSeat);
    if (!m_bClockShown && ownChair >= 0 && ownChair < kSeats && chairBits[ownChair] != 0)
        SortOwnHandRecords();
    OfferDiscardClaims(chairBits, chair, s, n, tile);
    return TRUE;
}

void CMJGame::OfferDiscardClaims(const int* chairBits, int chair, int s, int n, int tile) {
    const auto bits = [&](int seat) {
        const int c = GetChairOfRelativeSeat(seat);
        return c >= 0 && c < kSeats ? chairBits[c] : 0;
    };
    int a = -1;
    int b = -1;
    GetOtherRelativeSeats(s, &a, &b);
    const bool threeChairs = m_seatModel.m_nChairCount == 3;
    CMJGameInfo* info = GetGameInfo();
    if (info && info->GetStartField27() != 0) {
        const bool nobody = threeChairs ? (bits(a) == 0 && bits(kOwnSeat) == 0)
                                        : (bits(a) == 0 && bits(b) == 0 && bits(kOwnSeat) == 0 && bits(s) == 0);
        if (nobody) {
            m_bDiscardPending = 0;
            // The own seat plays next: its time-out draws at the next tick.
            if (KW_GetPointTo() == kOwnClockPosition)
                SetSecondsLeft(1);
            return;
        }
    }
    int faces[kHandRecords];
    GetHandFaces(kOwnSeat, faces);
    const bool rob = threeChairs ? (bits(a) & kBitHu) != 0 : ((bits(a) | bits(b) | bits(s)) & kBitHu) != 0;
    for (ClaimOffer& offer : m_ClaimOffers)
        offer = ClaimOffer();
    for (int k = kClaimPeng; k <= kClaimPass; ++k) {
        ClaimOffer& offer = m_ClaimOffers[k];
        offer.chair = chair;
        offer.tile = tile;
        offer.robFlag = rob;
        ClearTileList(offer.options);
    }
    ClaimOffer& peng = m_ClaimOffers[kClaimPeng];
    CanPengWith(faces, tile, peng.options);
    peng.optionCount = CountTileList(peng.options);
    ClaimOffer& kong = m_ClaimOffers[kClaimKong];
    CanGangWith(faces, tile, kong.options);
    kong.optionCount = CountTileList(kong.options);
    if (n == kOwnSeat) {
        ClaimOffer& chi = m_ClaimOffers[kClaimChi];
        CanChiWith(faces, tile, chi.options);
        chi.optionCount = CountTileList(chi.options);
        chi.robFlag = threeChairs ? bits(2) : (bits(1) != 0 || bits(2) != 0);
    }
    const int own = bits(kOwnSeat);
    m_ClaimOffers[kClaimPeng].offered = (own & kBitPeng) != 0;
    m_ClaimOffers[kClaimKong].offered = (own & kBitKong) != 0;
    m_ClaimOffers[kClaimChi].offered = (own & kBitChi) != 0;
    m_ClaimOffers[kClaimHu].offered = (own & kBitHu) != 0;
    m_ClaimOffers[kClaimPass].offered = (own & kBitPass) != 0;
    if (CMJGameEx* product = ProductTable()) {
        for (int k = kClaimPeng; k <= kClaimPass; ++k)
            product->ShowClaimButton(k, m_ClaimOffers[k].offered);
    }
}

void CMJGame::RevealConcealedKongs(int chair) {
    const int s = SeatOfPayloadChair(chair, 0);
    if (s < 0)
        return;
    for (int top : kMeldGroupTops) {
        const MJTILE& head = m_handTiles[s][top];
        if (!head.shown || head.inHand || head.nFace == kBlankFace)
            continue;
        // The one tile of a concealed kong that may show its face.
        MJTILE& marked = m_handTiles[s][s == 0 || s == kOwnSeat ? top - 3 : top];
        if (marked.faceUp == 1)
            continue;
        marked.faceUp = 1;
        LayoutHand(s);
    }
}

BOOL CMJGame::OnTurnTimeout(const BYTE*, int) {
    SetSecondsLeft(0);
    if (CMJGameEx* product = ProductTable())
        product->OnTimeoutAction();
    return TRUE;
}

// ---- Calls.

BOOL CMJGame::OnPengCall(const BYTE* payload, int length) {
    const int s = SeatOfPayloadChair(PayloadReader(payload, length).Word(kCallChairWord), NOTIFY_PENG_CALL);
    if (s < 0)
        return TRUE;
    KillAutoTimers();
    PlayVoice(s, GetVoiceName(kVoicePengCall));
    return TRUE;
}

BOOL CMJGame::OnChiCall(const BYTE* payload, int length) {
    const int s = SeatOfPayloadChair(PayloadReader(payload, length).Word(kCallChairWord), NOTIFY_CHI_CALL);
    if (s < 0)
        return TRUE;
    KillAutoTimers();
    PlayVoice(s, GetVoiceName(kVoiceChiCall));
    if (CMJGameInfo* info = GetGameInfo())
        SetSecondsLeft(info->GetClaimSeconds());
    return TRUE;
}

BOOL CMJGame::OnGangCall(const BYTE* payload, int length) {
    const PayloadReader words(payload, length);
    const int s = SeatOfPayloadChair(words.Word(kGangCallChairWord), NOTIFY_GANG_CALL);
    if (s < 0)
        return TRUE;
    const int kind = words.Word(kGangCallKindWord);
    PlayVoice(s, GetVoiceName(kind == kKongKindOnDiscard ? kVoiceKongOnDiscard : kVoiceKongCall));
    if (kind == kKongKindAdded) {
        if (CMJGameInfo* info = GetGameInfo())
            SetSecondsLeft(info->GetClaimSeconds());
    }
    if (IsLookingOn())
        return TRUE;
    const int own = GetChairOfRelativeSeat(kOwnSeat);
    if (own < 0 || own >= kSeats || (words.Word(kGangCallBitsWord + own) & kBitHu) == 0)
        return TRUE;
    // The own seat may rob the kong.
    ClaimOffer& hu = m_ClaimOffers[kClaimHu];
    hu.kongKind = kind;
    hu.tile = words.Word(kGangCallTileWord);
    hu.chair = words.Word(kGangCallRobChairWord);
    hu.offered = 1;
    if (CMJGameEx* product = ProductTable()) {
        product->ShowClaimButton(kClaimHu, TRUE);
        product->ShowClaimButton(kClaimPass, TRUE);
    }
    return TRUE;
}

// ---- Melds.

BOOL CMJGame::OnPengMeld(const BYTE* payload, int length) {
    return ApplyMeldNotification(NOTIFY_PENG_MELD, payload, length);
}

BOOL CMJGame::OnChiMeld(const BYTE* payload, int length) {
    return ApplyMeldNotification(NOTIFY_CHI_MELD, payload, length);
}

BOOL CMJGame::ApplyMeldNotification(DWORD code, const BYTE* payload, int length) {
    const PayloadReader words(payload, length);
    const int s = SeatOfPayloadChair(words.Word(kMeldChairWord), code);
    const int d = SeatOfPayloadChair(words.Word(kMeldDiscarderWord), code);
    if (s < 0 || d < 0)
        return TRUE;
    int claim[kClaimWords];
    for (int i = 0; i < kClaimWords; ++i)
        claim[i] = words.Word(i);
    if (!AreMeldTilesOfTheGame(code, claim, code))
        return TRUE;
    KillAutoTimers();
    // The own peng or chi laid on the server's acceptance, or a meld the
    // server tells again: it is the same meld, already on the table with the
    // clock and the claim bar set.
    if (IsMeldInPlace(s, words.Word(kMeldTileWord)))
        return TRUE;
    if (code == NOTIFY_PENG_MELD)
        AddPengMeld(s, claim);
    else
        AddChiMeld(s, claim);
    LayoutHand(s);
    HideLastDiscard(d);
    m_bClockTicks = 0;
    if (CMJGameInfo* info = GetGameInfo())
        SetSecondsLeft(info->GetDiscardSeconds());
    KW_MoveClockHand(KW_GetPointTo(), ClockPosition(s));
    CancelClaimOptions();
    // An own peng or chi that waited, laid by the server: its turn drew
    // nothing, as after the own action.
    if (!IsLookingOn() && s == kOwnSeat)
        EndTurnDraw();
    return TRUE;
}

BOOL CMJGame::OnGangMeld(DWORD code, const BYTE* payload, int length) {
    const PayloadReader words(payload, length);
    const int chair = words.Word(kMeldChairWord);
    const int s = SeatOfPayloadChair(chair, code);
    if (s < 0)
        return TRUE;
    // Word 4 names the discarder only for a kong on a discard; the concealed
    // and the added kong leave it to the server (-1 or anything).
    const int d = code == NOTIFY_EXPOSED_KONG ? SeatOfPayloadChair(words.Word(kMeldDiscarderWord), code) : -1;
    if (code == NOTIFY_EXPOSED_KONG && d < 0)
        return TRUE;
    int claim[kClaimWords];
    for (int i = 0; i < kClaimWords; ++i)
        claim[i] = words.Word(i);
    if (!AreMeldTilesOfTheGame(code, claim, code))
        return TRUE;
    CMJGameInfo* info = GetGameInfo();
    const BOOL inPlace = IsMeldInPlace(s, words.Word(kMeldTileWord));
    if (code == NOTIFY_CONCEALED_KONG)
        m_nKongRevealCountdown[chair] = 2;
    if (!inPlace) {
        switch (code) {
        case NOTIFY_EXPOSED_KONG:
            AddExposedKong(s, claim);
            LayoutHand(s);
            HideLastDiscard(d);
            m_bClockTicks = 0;
            if (info)
                SetSecondsLeft(info->GetDiscardSeconds());
            break;
        case NOTIFY_ADDED_KONG:
            AddAddedKong(s, claim);
            LayoutHand(s);
            if (info)
                SetSecondsLeft(info->GetDiscardSeconds());
            break;
        case NOTIFY_CONCEALED_KONG:
            PlayVoice(s, GetVoiceName(kVoiceConcealedKong));
            AddConcealedKong(s, claim);
            LayoutHand(s);
            SetSecondsLeft(GetSecondsLeft() + 3);
            break;
        default:
            break;
        }
        KW_MoveClockHand(KW_GetPointTo(), ClockPosition(s));
    }
    // The replacement came from wall records w and w - 1. The own kong took
    // them off already; taking them off again changes nothing. A kong on an
    // empty wall names no record (-1): the wall stays as it is.
    const int w = words.Word(kKongWallWord);
    if (w >= 0 && w < kWallRecords) {
        HideWallRecord(w);
        if (w > 0)
            HideWallRecord(w - 1);
        LayoutWall();
    } else {
        WriteLog("通知%lu的墙位置错误:%d", static_cast<unsigned long>(code), w);
    }
    // An own kong already in place has closed the claims and may have made
    // its own offers after the replacement tile: those stay.
    if (!inPlace)
        CancelClaimOptions();
    // An own kong laid here (one that waited, which the server then granted)
    // brought its replacement: the turn's draw, as after the own action.
    if (!inPlace && !IsLookingOn() && s == kOwnSeat)
        ApplyOwnTurnLocks(IsGameTile(claim[kKongReplacementWord]) ? claim[kKongReplacementWord] : -1);
    return TRUE;
}

// ---- Flowers.

BOOL CMJGame::OnFlowerReplaced(const BYTE* payload, int length) {
    const PayloadReader words(payload, length);
    const int s = SeatOfPayloadChair(words.Word(kFlowerChairWord), NOTIFY_FLOWER_REPLACED);
    if (s < 0)
        return TRUE;
    const int flower = words.Word(kFlowerTileWord);
    const int replacement = words.Word(kFlowerReplacementWord);
    const int w = words.Word(kFlowerWallWord);
    // The replacement is -1 when none follows (or hidden from the others).
    if (!IsPayloadTile(flower, NOTIFY_FLOWER_REPLACED, FALSE) ||
        !IsPayloadTile(replacement, NOTIFY_FLOWER_REPLACED, TRUE))
        return TRUE;
    if (replacement != -1 && (w < 0 || w >= kWallRecords)) {
        WriteLog("通知%lu的墙位置错误:%d", static_cast<unsigned long>(NOTIFY_FLOWER_REPLACED), w);
        return TRUE;
    }
    KillAutoTimers();
    // The own flower replaced on the server's acceptance is in the own row
    // already; its replacement tile arrives through the own action.
    if (s == kOwnSeat && !IsLookingOn() && IsFlowerInRow(kOwnSeat, flower))
        return TRUE;
    PlayVoice(s, GetVoiceName(kVoiceFlower));
    if (HasHandTiles(s)) {
        RemoveHandTile(s, flower);
        MergeDrawnTile(s);
        if (replacement != -1) {
            MJTILE& drawn = m_handTiles[s][0];
            drawn.nFace = replacement;
            drawn.inHand = 1;
            drawn.shown = 1;
        }
        LayoutHand(s);
    }
    AddFlower(s, flower);
    LayoutFlowerRows(s);
    CMJGameInfo* info = GetGameInfo();
    m_bClockTicks = 0;
    if (info)
        SetSecondsLeft(info->GetDiscardSeconds());
    KW_MoveClockHand(KW_GetPointTo(), ClockPosition(s));
    if (replacement == -1) {
        if (info)
            SetSecondsLeft(info->GetClaimSeconds());
        KW_MoveClockHand(ClockPosition(s), ClockPosition(GetNextTurnChair(s)));
        return TRUE;
    }
    HideWallRecord(w);
    LayoutWall();
    CancelClaimOptions();
    // A flower the server replaced for the own seat: the flower's lock goes
    // with it, and its replacement is the turn's draw.
    if (!IsLookingOn() && s == kOwnSeat)
        BeginOwnTurnDraw(IsGameTile(replacement) ? replacement : -1);
    return TRUE;
}

BOOL CMJGame::IsFlowerInRow(int seat, int flower) {
    for (int i = 0; i < kRowRecords; ++i) {
        const MJTILE* record = GetTileRecord(kTileKindFlower, seat, i);
        if (record && record->shown && record->nFace == flower)
            return TRUE;
    }
    return FALSE;
}

// ---- The end of a hand.

namespace {

// The bytes of a result record that tell its hand: its head, as far as the
// payload holds it.
size_t ResultHeadSize(const BYTE* payload, int length) {
    return payload != nullptr ? std::min<size_t>(static_cast<size_t>(std::max(length, 0)), tablestate::kResultHeadBytes)
                              : 0;
}

} // namespace

BOOL CMJGame::IsResultToTake(const BYTE* payload, int length) {
    if (m_bPlaying != 1) {
        WriteLog("通知%lu:没有进行中的牌局", static_cast<unsigned long>(NOTIFY_ROUND_RESULT));
        return FALSE;
    }
    const size_t head = ResultHeadSize(payload, length);
    if (length == m_nTakenResultLength && head == m_takenResultHead.size() &&
        std::equal(payload, payload + head, m_takenResultHead.begin())) {
        WriteLog("通知%lu:本局结果已处理", static_cast<unsigned long>(NOTIFY_ROUND_RESULT));
        return FALSE;
    }
    // The record lays every chair's final hand face up and a winner's tile
    // apart: one tile outside the game refuses all of it, before anything of
    // it is kept or shown. The hands are read from the record itself, the
    // same words the game information keeps of it.
    const PayloadReader words(payload, length);
    bool won = false;
    for (int c = 0; c < m_seatModel.m_nChairCount && c < kSeats; ++c) {
        won = won || words.Word(kResultWinsWord + c) >= 1;
        for (int i = 0; i < kHandRecords; ++i) {
            const int tile = words.Word(tablestate::kResultFinalHandsWord + kHandRecords * c + i);
            if (tile != -1 && !IsPayloadTile(tile, NOTIFY_ROUND_RESULT, FALSE))
                return FALSE;
        }
    }
    return !won || IsPayloadTile(words.Word(kResultWinTileWord), NOTIFY_ROUND_RESULT, FALSE);
}

void CMJGame::NoteResultTaken(const BYTE* payload, int length) {
    m_takenResultHead.assign(payload, payload + ResultHeadSize(payload, length));
    m_nTakenResultLength = length;
}

BOOL CMJGame::OnRoundResult(const BYTE* payload, int length) {
    // Only the hand in play ends, and only once: the result of a hand that
    // is over may be told again, also while the next hand's dice roll.
    if (!IsResultToTake(payload, length))
        return TRUE;
    const PayloadReader words(payload, length);
    CMJGameInfo* info = GetGameInfo();
    NoteResultTaken(payload, length);
    // The hand is over: nothing it started (its deal, its timers, a
    // replacement on its way) acts after this.
    EndHandSteps();
    if (words.Word(kResultQuietWord) == 0)
        PlaySoundRes(kSoundHandEnd, 0);
    ShowClaimButtons(FALSE);
    EndClaimWindow();
    // A chi or kong pick still open closes with the hand: its clicks would
    // claim a tile of a hand that is over.
    SetOperationMode(0);
    ResetHandMarks();
    const int winTile = words.Word(kResultWinTileWord);
    for (int c = 0; c < m_seatModel.m_nChairCount && c < kSeats; ++c) {
        const int s = GetRelativeSeat(c);
        if (s < 0 || s >= kSeats)
            continue;
        int list[kHandRecords];
        ClearTileList(list);
        if (info)
            info->GetFinalHand(c, list);
        if (words.Word(kResultWinsWord + c) >= 1) {
            PlayWinEffect(s);
            if (info && info->HasResultFlag2000000())
                RemoveFromTileList(list, winTile);
            RevealHand(s, list);
            SetSeparateTile(s, winTile);
        } else if (HasDrawnTile(s)) {
            RevealHandWithDrawnTile(s, list);
        } else {
            RevealHand(s, list);
        }
        LayoutHand(s);
    }
    ClearPlaying();
    const int x = info ? info->GetResultField170() : -1;
    if (x != -1 && (words.Word(kResultBitsWord) & kResultBitDiscardToRow) != 0) {
        const int s = SeatOfPayloadChair(x, NOTIFY_ROUND_RESULT);
        if (s >= 0) {
            HideLastDiscard(s);
            AddDiscard(s, m_lastDiscards[s].nFace);
            LayoutDiscardRows(s);
            m_handTiles[s][0].shown = 0;
            LayoutHand(s);
        }
    }
    ShowSettlement(payload);
    return TRUE;
}

// ---- The own hand again, look-on permission, players leaving.

BOOL CMJGame::OnHandResent(const BYTE* payload, int length) {
    const PayloadReader words(payload, length);
    const int chair = words.Word(kResentChairWord);
    if (chair != GetChairOfRelativeSeat(kOwnSeat))
        return TRUE;
    const int n = words.Word(kResentCountWord);
    if (n < 0 || n > kHandRecords || !words.Holds(4LL * (kResentTilesWord + n))) {
        WriteLog("通知%lu的牌数错误:%d", static_cast<unsigned long>(NOTIFY_HAND_RESENT), n);
        return TRUE;
    }
    int list[kHandRecords];
    ClearTileList(list);
    for (int i = 0; i < n; ++i) {
        list[i] = words.Word(kResentTilesWord + i);
        if (!IsPayloadTile(list[i], NOTIFY_HAND_RESENT, FALSE))
            return TRUE;
    }
    SetHandFaces(kOwnSeat, list);
    // The faces moved under the locks: the turn's locks go to their tiles.
    ReapplyOwnTurnLocks();
    SortOwnHand();
    LayoutHand(kOwnSeat);
    PlaySoundRes(kSoundHandChanged, 0);
    RevealConcealedKongs(chair);
    return TRUE;
}

BOOL CMJGame::OnLookOnChanged(const BYTE* payload, int length) {
    const PayloadReader words(payload, length);
    CGameApp* app = CGameApp::GetApp();
    if (app == nullptr || !IsLookingOn())
        return TRUE;
    if (words.Word(kLookOnChairWord) != GetChairOfRelativeSeat(kOwnSeat) ||
        words.Word(kLookOnUserWord) != app->GetUserId() || words.Word(kLookOnPermissionWord) != 0 ||
        !HasHandTiles(kOwnSeat))
        return TRUE;
    BlankHandFaces(kOwnSeat);
    LayoutHand(kOwnSeat);
    PlaySoundRes(kSoundHandChanged, kAsyncNoDefault);
    return TRUE;
}

BOOL CMJGame::OnPlayerLeftOrBack(const BYTE* payload, int length) {
    const PayloadReader words(payload, length);
    const int chair = words.Word(kLeftChairWord);
    const int s = SeatOfPayloadChair(chair, NOTIFY_PLAYER_LEFT_OR_BACK);
    CGameApp* app = CGameApp::GetApp();
    if (s < 0 || app == nullptr)
        return TRUE;
    const std::string name = app->GetChairUserName(chair);
    char line[512];
    switch (words.Word(kLeftKindWord)) {
    case kLeftBack:
        std::snprintf(line, sizeof line, "<c=%d>【系统】<c=%d>%s重新回到了游戏!\r\n", kChatSystemColour,
                      kChatNameColour, name.c_str());
        CGameApp::AddChatText(line);
        ShowOfflineIcon(s, FALSE);
        break;
    case kLeftGone:
        std::snprintf(line, sizeof line, "<c=%d>【系统】<c=%d>%s离开了游戏!\r\n", kChatSystemColour, kChatNameColour,
                      name.c_str());
        CGameApp::AddChatText(line);
        break;
    case kLeftFollowDealer:
        PlaySoundRes(kSoundFollowDealer, kAsyncNoStop);
        std::snprintf(line, sizeof line, "<c=%d>闲家跟庄成功!\r\n", kChatSystemColour);
        CGameApp::AddChatText(line);
        break;
    default:
        break;
    }
    return TRUE;
}



