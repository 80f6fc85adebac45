// The operations of the mahjong table that play a hand: draws, the discard,
// the claim options and windows, the request checks and executions, the win
// evaluation with its hand-kind checks and the contract rule.

#include <algorithm>
#include <cstring>

#include "platform/base/Time.h"
#include "rules/ClaimChecks.h"
#include "rules/MJTable.h"
#include "rules/WinCheck.h"

namespace mj {

namespace {

// Room for every pair a hand can list: FindChiTiles writes pairs of ids.
constexpr int kPairListSize = 2 * kHandSlots * 2 + 1;

} // namespace

// Unsigned subtraction keeps the age right across a tick-count wrap. The window is seconds x 1000
// less the margin: with 10 seconds and a 500 ms margin, a tick 9400 ms old is still younger and
// one 9500 ms old is not.
bool CMJTable::Younger(DWORD tick, int seconds, int marginMs) {
    const DWORD age = GetTickCount() - tick;
    return static_cast<int64_t>(age) < static_cast<int64_t>(seconds) * 1000 - marginMs;
}

// Visits the chair's placed melds in a fixed order: pengs, chis, exposed kongs, concealed kongs,
// then added kongs. Flowers are not visited.
template <class Fn> void CMJTable::ForEachMeld(int chair, Fn fn) const {
    for (const auto* melds : {m_aPeng, m_aChi, m_aExposedKong, m_aConcealedKong, m_aAddedKong}) {
        for (const MeldRecord& meld : melds[chair])
            fn(meld);
    }
}

// Draws and the discard.

int CMJTable::RemoveCards(int chair, std::span<const int32_t> tiles) {
    // A tile the chair does not hold is no discard: nothing changes.
    if (!ValidMJ(chair) || tiles.empty() || !HoldsCard(chair, tiles[0]))
        return 0;
    // Only the first tile is recorded as the discard and judged for jokers. The whole span still
    // goes to the card table's removal.
    const TileId tile = tiles[0];
    // A discard ends any run of kongs and flowers, so KindAfterKong no longer counts, and a
    // pending kong can no longer be robbed.
    m_nKongRun = 0;
    ClearPendingKong();
    CCardTable::RemoveCards(chair, tiles);
    m_aDiscards[chair].push_back(tile);
    // A joker extends the discarder's joker run. Any other tile ends the run if this chair holds
    // it.
    if (IsJoker(tile))
        CountJokerDiscard(chair, tile);
    else
        EndJokerRun(chair, tile);
    // Only this chair may chi the discard. ValidateChi asks the same relation, and IsSoleClaimant
    // checks it again.
    const int after = PrevChair(chair);
    for (int c = 0; c < m_nChairs; ++c) {
        // A fresh result for each chair: the options are all that is kept here, and the win test's
        // result is thrown away.
        HandResult result;
        int mask = kClaimPeng | kClaimGang | kClaimHu;
        if (c == after)
            mask |= kClaimChi;
        // The discarder's own entry is computed too. IsSoleClaimant and IsClaimWindowOver never
        // look at it.
        m_dwClaimOptions[c] = static_cast<uint32_t>(GetClaimOptions(c, tile, &result, mask));
    }
    // This pass needs every chair's options, so it runs only after the loop above has filled them
    // all.
    for (int c = 0; c < m_nChairs; ++c) {
        // The 0x20 bit marks a chair that alone may act on this discard. The bit stays set until
        // ClearClaimOptions empties the flags.
        if (IsSoleClaimant(c, chair))
            m_dwClaimFlags[c] |= 0x20;
    }
    return 1;
}

// Answers the wall position drawn, not the tile (DrawBack answers the tile).
int CMJTable::DrawFront(int chair) {
    if (!ValidMJ(chair))
        return -1;
    // The reset, the cleared pending kong and the cleared options come before the exhaustion test,
    // so they happen even when nothing is drawn.
    m_nKongRun = 0;
    ClearPendingKong();
    ClearClaimOptions();
    if (IsWallExhausted() || WallSize() <= 0)
        return -1;
    if (m_nDrawPos == m_nIndicatorPos) {
        ++m_nDraws[chair];
        return m_nDrawPos;
    }
    // The position is stepped at most once. If the next entry is not in the wall either, the draw
    // fails below without moving further.
    if (m_deck[m_nDrawPos].nState != kCardInWall)
        m_nDrawPos = (m_nDrawPos + 1) % WallSize();
    CardRecord& entry = m_deck[m_nDrawPos];
    if (entry.nCard < 0 || entry.nState != kCardInWall)
        return -1;
    // The entry passes into the chair's hand, and the chair's count for that tile kind rises so
    // the win and meld checks see it.
    entry.nState = kCardInHand;
    entry.nOwner = chair;
    if (int32_t* counter = CounterOfCard(chair, entry.nCard))
        ++*counter;
    ++m_nFrontTaken;
    const int drawn = m_nDrawPos;
    // The position wraps at the wall's end. With a 136-tile wall, drawing at 135 leaves the next
    // draw at 0.
    m_nDrawPos = (m_nDrawPos + 1) % WallSize();
    ++m_nDraws[chair];
    return drawn;
}

// Marks the entry at the front draw position as removed and counts it as taken from the front,
// without an owner. Answers the position after it.
int CMJTable::BurnFront() {
    if (WallSize() <= 0)
        return -1;
    m_deck[m_nDrawPos].nState = kCardRemoved;
    ++m_nFrontTaken;
    m_nDrawPos = (m_nDrawPos + 1) % WallSize();
    return m_nDrawPos;
}

// Draws from the back end, whose position NextBackWallPos works out from the wall start, the
// indicator and the count already taken from the back. That count is updated through the pointer.
int CMJTable::DrawBack(int chair) {
    if (!ValidMJ(chair) || IsWallExhausted() || WallSize() <= 0)
        return -1;
    int skipped = 0;
    int pos = NextBackWallPos(m_nWallStart, m_nIndicatorPos, WallSize(), &m_nBackTaken, &skipped);
    if (pos < 0)
        return -1;
    // A spent entry is passed over once. Two spent entries in a row fail the draw.
    if (m_deck[pos].nState != kCardInWall) {
        pos = (pos + 1) % WallSize();
        if (m_deck[pos].nState != kCardInWall)
            return -1;
    } else if (skipped && m_nIndicatorPos >= 0) {
        CardRecord* indicator = EntryAt(m_nIndicatorPos);
        indicator->nState = kCardRemoved;
        indicator->nOwner = chair;
    }
    CardRecord& entry = m_deck[pos];
    if (entry.nCard < 0)
        return -1;
    // Unlike DrawFront, the count rises before the entry changes state. The two writes are
    // independent.
    if (int32_t* counter = CounterOfCard(chair, entry.nCard))
        ++*counter;
    entry.nState = kCardInHand;
    entry.nOwner = chair;
    ++m_nDraws[chair];
    return entry.nCard;
}

// Scans the whole wall in order and answers the first flower this chair holds, or kNoTile.
TileId CMJTable::FindFlowerInHand(int chair) {
    for (const CardRecord& entry : m_deck) {
        if (entry.nOwner == chair && entry.nState == kCardInHand && IsFlower(entry.nCard))
            return entry.nCard;
    }
    return kNoTile;
}

// The replacement is drawn first, then the flower is laid through ExecuteFlower with the flower
// carried in nSecond. The flower is laid even when the draw answers -1.
TileId CMJTable::DrawAndMeldFlower(int chair, TileId flower) {
    const TileId drawn = DrawBack(chair);
    ClaimRequest request;
    request.nChair = chair;
    request.nSecond = flower;
    ExecuteFlower(request);
    return drawn;
}

// Front and back draws together use up the wall. With a 136-tile wall, 100 from the front and 36
// from the back make it exhausted.
int CMJTable::IsWallExhausted() {
    return m_nFrontTaken + m_nBackTaken >= WallSize();
}

int CMJTable::IsTurnSkipped(int) {
    return 0;
}

// Claim options and windows.

int CMJTable::GetClaimOptions(int chair, TileId tile, HandResult* result, int mask) {
    // Answers a bit set of kClaimPeng, kClaimGang, kClaimChi and kClaimHu. Only the bits asked for
    // in the mask are tried.
    if (!ValidMJ(chair) || !IsTileId(tile))
        return 0;
    // A caller that passes no result still gets a win test. The scratch result takes the details.
    HandResult scratch;
    if (!result)
        result = &scratch;
    int options = 0;
    if ((mask & kClaimPeng) && CanPengWith(chair, tile))
        options |= kClaimPeng;
    // Mode 1 is the kong on a discard (three held plus the discarded tile).
    if ((mask & kClaimGang) && CanKongWith(chair, tile, 1))
        options |= kClaimGang;
    if ((mask & kClaimChi) && !(m_dwRuleFlags & kRuleNoChi) && CanChiWith(chair, tile))
        options |= kClaimChi;
    // The win offer uses the basic test CheckWin, not CheckWinFull with the chair's meld
    // constraints.
    if ((mask & kClaimHu) && !(m_dwRuleFlags & kRuleNoDiscardWin) &&
        CheckWin(chair, tile, result, kHowDiscard))
        options |= kClaimHu;
    return options;
}

// 1 when this chair has an option and no other chair, the discarder aside, has one.
int CMJTable::IsSoleClaimant(int chair, int discarder) {
    if (!ValidMJ(chair) || chair == discarder || m_dwClaimOptions[chair] == 0)
        return 0;
    for (int c = 0; c < m_nChairs; ++c) {
        if (c != chair && c != discarder && m_dwClaimOptions[c] != 0)
            return 0;
    }
    // A chair holding a chi option counts only if it is the chair after the discarder. For
    // example, with the discarder 2, only PrevChair(2) may be a chi claimant.
    if (m_dwClaimOptions[chair] & kClaimChi)
        return chair == PrevChair(discarder);
    return 1;
}

// While the hold bit is set, every request check refuses.
int CMJTable::ClaimsAllowed() {
    return (m_dwStatus & kStatusHold) == 0;
}

// The hold bit keeps the window open for as long as it is set.
int CMJTable::IsClaimWindowOver(int discarder) {
    if (m_dwStatus & kStatusHold)
        return 0;
    // Once the claim time less half a second has passed since the last removal, the window is over
    // whatever options remain.
    if (!Younger(m_dwLastRemoval, m_nClaimSeconds, 500))
        return 1;
    // Before the time is up, the window stays open only while some chair other than the discarder
    // and NextChair(discarder) still has an option.
    const int before = NextChair(discarder);
    for (int c = 0; c < m_nChairs; ++c) {
        if (c != discarder && c != before && m_dwClaimOptions[c] != 0)
            return 0;
    }
    return 1;
}

// The first other chair that may win on the discard decides. The answer is whether less than the
// claim time less one second has passed since the last removal.
int CMJTable::IsHuWindowOpen(const ClaimRequest& request) {
    for (int c = 0; c < m_nChairs; ++c) {
        if (c != request.nChair && (m_dwClaimOptions[c] & kClaimHu))
            return Younger(m_dwLastRemoval, m_nClaimSeconds, 1000);
    }
    return 0;
}

// Like IsHuWindowOpen, but any other chair's peng, kong or win option keeps the window open. Chi
// options do not.
int CMJTable::IsClaimWindowOpen(const ClaimRequest& request) {
    for (int c = 0; c < m_nChairs; ++c) {
        if (c != request.nChair && (m_dwClaimOptions[c] & (kClaimPeng | kClaimGang | kClaimHu)))
            return Younger(m_dwLastRemoval, m_nClaimSeconds, 1000);
    }
    return 0;
}

int CMJTable::RobWindowOpenSince(const ClaimRequest& request, DWORD since) {
    if (!IsTileId(request.nTile))
        return 0;
    // The requester and the chair in nSecond are skipped. Every other chair is tried with the full
    // win test, which adds its meld constraints, and the first chair found able to rob decides.
    for (int c = 0; c < m_nChairs; ++c) {
        if (c == request.nChair || c == request.nSecond)
            continue;
        HandResult result;
        if (CheckWinFull(c, request.nTile, &result, kHowRobbing) & kClaimHu)
            return Younger(since, m_nClaimSeconds, 1000);
    }
    return 0;
}

// The window is timed from the last removal.
int CMJTable::IsRobWindowOpen(const ClaimRequest& request) {
    return RobWindowOpenSince(request, m_dwLastRemoval);
}

// The window is timed from DeclarePendingKong's tick.
int CMJTable::IsRobWindowOpenSinceKong(const ClaimRequest& request) {
    return RobWindowOpenSince(request, m_dwPendingKongTime);
}

// Request checks.

int CMJTable::ValidatePeng(const ClaimRequest& request) {
    // Checks run from the cheapest to the dearest: the table state, then tile ownership, then the
    // counts, and last the search for the meld's tiles.
    const int chair = request.nChair;
    const int discarder = request.nSecond;
    const TileId tile = request.nTile;
    if (!ClaimsAllowed() || !RequestInTable(request) || !ValidMJ(discarder))
        return 0;
    if (!(m_dwStatus & kStatusClaimWindow) || chair == discarder)
        return 0;
    // Both named hand tiles must be valid ids that ValidateCards accepts for the claimer.
    const TileId own[2] = {request.nTiles[0], request.nTiles[1]};
    if (own[0] < 0 || own[1] < 0 || !ValidateCards(chair, own))
        return 0;
    // The tile must be the discarder's current discard and still lie removed from the hand, so an
    // older discard cannot be pengd.
    if (OwnerOf(tile) != discarder || StateOf(tile) != kCardRemoved || !IsCurrentDiscard(discarder, tile))
        return 0;
    if (IsClaimBlockedByJokerRun(chair))
        return 0;
    if (!CanPengWith(chair, tile))
        return 0;
    TileId found[3];
    // FindPengTiles must find a peng among the two hand tiles and the discard, with jokers counted
    // by the table's rule flags.
    return FindPengTiles(own, 2, tile, m_nTurnedCard, m_nJokerB, m_dwRuleFlags, found, 3) != 0;
}

int CMJTable::ValidateChi(const ClaimRequest& request) {
    const int chair = request.nChair;
    const int discarder = request.nSecond;
    const TileId tile = request.nTile;
    if (!ClaimsAllowed() || !RequestInTable(request) || !ValidMJ(discarder))
        return 0;
    // The claimer must already hold the turn and sit right after the discarder in play.
    if (chair != m_nTurnChair || chair != PrevChair(discarder))
        return 0;
    if (!(m_dwStatus & kStatusClaimWindow) || chair == discarder)
        return 0;
    const TileId own[2] = {request.nTiles[0], request.nTiles[1]};
    if (own[0] < 0 || own[1] < 0 || !ValidateCards(chair, own))
        return 0;
    if (OwnerOf(tile) != discarder || StateOf(tile) != kCardRemoved || !IsCurrentDiscard(discarder, tile))
        return 0;
    if (IsClaimBlockedByJokerRun(chair))
        return 0;
    if (!CanChiWith(chair, tile))
        return 0;
    TileId pairs[kPairListSize];
    // FindChiTiles writes the pairs it finds into the list. A non-negative first entry means at
    // least one pair completes a run with the discard.
    FindChiTiles(own, 2, tile, m_nTurnedCard, m_nJokerB, m_dwRuleFlags, pairs, kPairListSize);
    return pairs[0] >= 0;
}

int CMJTable::ValidateExposedKong(const ClaimRequest& request) {
    const int chair = request.nChair;
    const int discarder = request.nSecond;
    const TileId tile = request.nTile;
    if (!ClaimsAllowed() || !RequestInTable(request) || !ValidMJ(discarder))
        return 0;
    if (!(m_dwStatus & kStatusClaimWindow) || chair == discarder)
        return 0;
    const TileId* own = request.nTiles;
    // The exposed kong takes three hand tiles plus the discard.
    if (own[0] < 0 || own[1] < 0 || own[2] < 0 || !ValidateCards(chair, std::span<const int32_t>(own, 3)))
        return 0;
    if (OwnerOf(tile) != discarder || StateOf(tile) != kCardRemoved || !IsCurrentDiscard(discarder, tile))
        return 0;
    if (IsClaimBlockedByJokerRun(chair))
        return 0;
    if (!CanKongWith(chair, tile, 1))
        return 0;
    TileId found[4];
    return FindGangTiles(own, 3, tile, m_nTurnedCard, m_nJokerB, m_dwRuleFlags, found, 4) != 0;
}

int CMJTable::ValidateConcealedKong(const ClaimRequest& request) {
    const int chair = request.nChair;
    const TileId tile = request.nTile;
    if (!ClaimsAllowed() || !RequestInTable(request))
        return 0;
    // A concealed kong is declared on the chair's own turn, with nSecond naming the chair itself.
    if (chair != m_nTurnChair || !(m_dwStatus & kStatusOwnTurn) || request.nSecond != chair)
        return 0;
    const TileId* own = request.nTiles;
    if (own[0] < 0 || own[1] < 0 || own[2] < 0 || !ValidateCards(chair, std::span<const int32_t>(own, 3)))
        return 0;
    // The fourth tile, in nTile, must also be in the chair's hand.
    if (OwnerOf(tile) != chair || StateOf(tile) != kCardInHand)
        return 0;
    // Mode 4 asks FindFourOfAKind whether the counts hold four of the tile's kind.
    if (!CanKongWith(chair, tile, 4))
        return 0;
    const TileId four[4] = {own[0], own[1], own[2], tile};
    // Four distinct ids, so one tile cannot be named twice to make up the four.
    if (!AllDistinct(four, 4))
        return 0;
    TileId found[5];
    return FindConcealedGangTiles(four, 4, tile, m_nTurnedCard, m_nJokerB, m_dwRuleFlags, found, 5) != 0;
}

int CMJTable::ValidateAddedKong(const ClaimRequest& request) {
    const int chair = request.nChair;
    const TileId tile = request.nTile;
    if (!ClaimsAllowed() || !RequestInTable(request))
        return 0;
    // An added kong is also declared on the chair's own turn, by the chair itself in nSecond.
    if (chair != m_nTurnChair || !(m_dwStatus & kStatusOwnTurn) || request.nSecond != chair)
        return 0;
    // The fourth tile goes onto the peng of its own kind, not any peng.
    if (!MatchesPeng(chair, request.nTiles, 3) || !AllOfKind(request.nTiles, 3, tile))
        return 0;
    // The added tile must come from the chair's hand.
    if (OwnerOf(tile) != chair || StateOf(tile) != kCardInHand)
        return 0;
    return CanKongWith(chair, tile, 2) != 0;
}

// The kind in nKongKind chooses the test: 1 is a kong on a discard and 2 an added kong. Any other
// kind passes on the hold check alone.
int CMJTable::ValidateKong(const ClaimRequest& request) {
    if (!ClaimsAllowed())
        return 0;
    const int owner = request.nSecond;
    const TileId tile = request.nTile;
    if (request.nKongKind == 1) {
        if (!RequestInTable(request) || !ValidMJ(owner) || !(m_dwStatus & kStatusClaimWindow))
            return 0;
        // The three hand tiles must all be of the discarded tile's kind.
        if (!ValidateCards(request.nChair, std::span<const int32_t>(request.nTiles, 3)) ||
            !AllOfKind(request.nTiles, 3, tile))
            return 0;
        // The tile must lie removed under its owner in nSecond.
        return OwnerOf(tile) == owner && StateOf(tile) == kCardRemoved;
    }
    if (request.nKongKind == 2) {
        if (!RequestInTable(request) || !ValidMJ(owner) || !(m_dwStatus & kStatusOwnTurn))
            return 0;
        // For an added kong, the three tiles must form one of the claimer's pengs, and the added
        // tile must still be in its owner's hand.
        if (!MatchesPeng(request.nChair, request.nTiles, 3) || !AllOfKind(request.nTiles, 3, tile))
            return 0;
        return OwnerOf(tile) == owner && StateOf(tile) == kCardInHand;
    }
    return 1;
}

int CMJTable::ValidateFlower(const ClaimRequest& request) {
    const int chair = request.nChair;
    // For flowers, nSecond carries the flower's tile, not a chair.
    const TileId flower = request.nSecond;
    if (!ClaimsAllowed() || !ValidMJ(chair) || !IsTileId(flower))
        return 0;
    if (chair != m_nTurnChair || !(m_dwStatus & kStatusOwnTurn))
        return 0;
    if (OwnerOf(flower) != chair || StateOf(flower) != kCardInHand)
        return 0;
    // CanMeldFlower must answer a positive count for the flower.
    return CanMeldFlower(chair, flower) > 0;
}

int CMJTable::ValidateWinRequest(ClaimRequest& request) {
    if (!ClaimsAllowed())
        return 0;
    // The how bits are tried in order robbing, discard, self-drawn; a request with several set
    // goes down the first branch only. A robbing request whose robbed kind is neither 1 nor 2 is
    // refused.
    if (request.How() & kHowRobbing) {
        if (request.RobbedKong() == 1)
            return ValidateRobDiscardKong(request.nChair, request.nSecond, request.nTile);
        if (request.RobbedKong() == 2)
            return ValidateRobAddedKong(request.nChair, request.nSecond, request.nTile);
        return 0;
    }
    if (request.How() & kHowDiscard)
        return ValidateWinOnDiscard(request.nChair, request.nSecond, request.nTile);
    if (request.How() & kHowSelfDrawn)
        return ValidateSelfDrawnWinOnTurn(request.nChair, request.nSecond, request.nTile);
    return 0;
}

int CMJTable::ValidateRobDiscardKong(int chair, int owner, TileId tile) {
    if (!ValidMJ(chair) || !ValidMJ(owner) || !IsTileId(tile))
        return 0;
    // Robbing a kong on a discard needs rule flag 0x1000 and an open claim window.
    if (!(m_dwRuleFlags & 0x1000) || !(m_dwStatus & kStatusClaimWindow))
        return 0;
    if (OwnerOf(tile) != owner || StateOf(tile) != kCardRemoved)
        return 0;
    // The request must match the kong that DeclarePendingKong recorded: its status bit, its tile
    // and its owner.
    if (!(m_dwStatus & kStatusDiscardKongPending) || m_nPendingKongTile != tile ||
        m_nPendingKongOwner != owner)
        return 0;
    // The declarer cannot rob its own kong.
    if (chair == m_nPendingKongChair)
        return 0;
    HandResult result;
    return CheckWin(chair, tile, &result, kHowRobbing) > 0;
}

int CMJTable::ValidateRobAddedKong(int chair, int owner, TileId tile) {
    if (!ValidMJ(chair) || !ValidMJ(owner) || !IsTileId(tile))
        return 0;
    // Robbing an added kong needs rule flag 0x2000 and the declarer's own turn.
    if (!(m_dwRuleFlags & 0x2000) || !(m_dwStatus & kStatusOwnTurn))
        return 0;
    // The added tile is robbed while still in the owner's hand.
    if (OwnerOf(tile) != owner || StateOf(tile) != kCardInHand)
        return 0;
    if (!(m_dwStatus & kStatusAddedKongPending) || m_nPendingKongTile != tile || m_nPendingKongOwner != owner)
        return 0;
    // DeclarePendingKong makes the declarer the owner of an added kong, so this test also shuts
    // out the owner.
    if (chair == m_nPendingKongChair)
        return 0;
    HandResult result;
    return CheckWin(chair, tile, &result, kHowRobbing) > 0;
}

int CMJTable::ValidateWinOnDiscard(int chair, int owner, TileId tile) {
    if (!ValidMJ(chair) || !ValidMJ(owner) || !IsTileId(tile))
        return 0;
    // A discard can be won on only while the claim window is open, and only while it is the
    // discarder's current discard.
    if (!(m_dwStatus & kStatusClaimWindow))
        return 0;
    if (OwnerOf(tile) != owner || StateOf(tile) != kCardRemoved || !IsCurrentDiscard(owner, tile))
        return 0;
    // A chair never wins on its own discard.
    if (chair == owner)
        return 0;
    HandResult result;
    return CheckWin(chair, tile, &result, kHowDiscard) > 0;
}

int CMJTable::ValidateSelfDrawnWinOnTurn(int chair, int second, TileId tile) {
    if (!ValidMJ(chair) || !IsTileId(tile))
        return 0;
    // A turn reached by a chi or a peng gives no self-drawn win, since no tile was drawn.
    if (chair != m_nTurnChair || !(m_dwStatus & kStatusOwnTurn) ||
        (m_dwStatus & (kStatusAfterChi | kStatusAfterPeng)))
        return 0;
    // The winning tile must be in the chair's own hand, and nSecond must name the chair.
    if (OwnerOf(tile) != chair || StateOf(tile) != kCardInHand || second != chair)
        return 0;
    HandResult result;
    return CheckWin(chair, tile, &result, kHowSelfDrawn) > 0;
}

int CMJTable::IsClaimBlockedByJokerRun(int) {
    return (m_dwRuleFlags & 0x20000) && m_nJokerRunChair >= 0 && m_nJokerRunCount > 0;
}

// Passing a claim changes nothing at this level and answers 0.
int CMJTable::PassClaim(int) {
    return 0;
}

int CMJTable::DeclarePendingKong(const ClaimRequest& request) {
    if (!RequestInTable(request))
        return 0;
    // Kind 1 (a kong on a discard) takes the discarder in nSecond as the owner. Kind 2 (an added
    // kong) takes the declarer. Any other kind records nothing.
    if (request.nKongKind == 1) {
        if (!ValidMJ(request.nSecond))
            return 0;
        SetStatus(kStatusDiscardKongPending);
        m_nPendingKongOwner = request.nSecond;
    } else if (request.nKongKind == 2) {
        SetStatus(kStatusAddedKongPending);
        m_nPendingKongOwner = request.nChair;
    } else {
        return 0;
    }
    m_nPendingKongTile = request.nTile;
    m_nPendingKongChair = request.nChair;
    // The tick starts the rob window that IsRobWindowOpenSinceKong measures.
    m_dwPendingKongTime = GetTickCount();
    return 1;
}

int CMJTable::ClearPendingKong() {
    // All three pending bits go together, 0x8000000 included.
    const uint32_t pending = kStatusDiscardKongPending | kStatusAddedKongPending | kStatusPending8000000;
    if (m_dwStatus & pending)
        ClearStatus(pending);
    m_dwPendingKongTime = 0;
    // -1 in the tile, declarer and owner marks that no kong is pending, so the rob checks cannot
    // match.
    m_nPendingKongTile = m_nPendingKongChair = m_nPendingKongOwner = -1;
    return 1;
}

int CMJTable::ClearClaimOptions() {
    // Every entry up to kMJChairs is cleared, whatever the seated count.
    std::fill(std::begin(m_dwClaimOptions), std::end(m_dwClaimOptions), 0u);
    std::fill(std::begin(m_dwClaimFlags), std::end(m_dwClaimFlags), 0u);
    return 1;
}

// Executions.

void CMJTable::TakeIntoMeld(int chair, const int32_t* tiles, int n, int32_t state) {
    // Negative entries are skipped, so an unused slot in a request's tile list is harmless.
    for (int i = 0; i < n; ++i) {
        if (tiles[i] < 0)
            continue;
        SetCardState(tiles[i], state);
        // The tile's state changes first, then it leaves the chair's counts, so the win and meld
        // checks stop seeing it in hand.
        UncountCard(chair, tiles[i]);
    }
}

// Only the first occurrence is removed. A tile not in the list leaves the list as it was.
void CMJTable::RemoveFromDiscards(int discarder, TileId tile) {
    std::vector<TileId>& discards = m_aDiscards[discarder];
    const int pos = FindInArray(discards, tile);
    if (pos >= 0)
        discards.erase(discards.begin() + pos);
}

bool CMJTable::ClaimDiscardAsTriple(const ClaimRequest& request, int32_t handState, int32_t claimedState,
                                    std::vector<MeldRecord>* melds, int32_t (*fed)[kMJChairs]) {
    const int chair = request.nChair;
    const int discarder = request.nSecond;
    if (!RequestInTable(request) || !ValidMJ(discarder))
        return false;
    // These resets come before the meld is built. After the claim, no kong can be robbed, no other
    // chair keeps an option, and KindAfterKong no longer applies.
    m_nKongRun = 0;
    ClearPendingKong();
    ClearClaimOptions();
    TakeIntoMeld(chair, request.nTiles, 2, handState);
    SetCardState(request.nTile, claimedState);
    MeldRecord meld;
    meld.nTiles[0] = request.nTiles[0];
    meld.nTiles[1] = request.nTiles[1];
    meld.nTiles[2] = request.nTile;
    // For a claimed meld, the record's chair is the chair that fed it.
    meld.nChair = discarder;
    melds[chair].push_back(meld);
    RemoveFromDiscards(discarder, request.nTile);
    // The feeding count drives ApplyContract. For example, chair 0 penging chair 2's discard
    // raises m_nPengFed[2][0] by one.
    ++fed[discarder][chair];
    return true;
}

int CMJTable::ExecutePeng(const ClaimRequest& request) {
    if (!ClaimDiscardAsTriple(request, kTilePengHand, kTilePengClaimed, m_aPeng, m_nPengFed))
        return -1;
    // The status for after the claim is set before the turn moves, then the peng hook runs last.
    BeginTurnAfterPeng(request.nChair);
    SetTurn(request.nChair);
    OnPeng(request);
    return 0;
}

int CMJTable::ExecuteChi(const ClaimRequest& request) {
    if (!ClaimDiscardAsTriple(request, kTileChiHand, kTileChiClaimed, m_aChi, m_nChiFed))
        return -1;
    BeginTurnAfterChi(request.nChair);
    SetTurn(request.nChair);
    OnChi(request);
    return 0;
}

int CMJTable::ExecuteExposedKong(const ClaimRequest& request) {
    const int chair = request.nChair;
    const int discarder = request.nSecond;
    if (!RequestInTable(request) || !ValidMJ(discarder))
        return -1;
    // A kong extends the run of kongs instead of resetting it, so a win straight after it can
    // count KindAfterKong.
    ++m_nKongRun;
    ClearPendingKong();
    ClearClaimOptions();
    // The three hand tiles go into the meld. The discard joins as the claimed fourth tile and
    // leaves its owner's discard list.
    TakeIntoMeld(chair, request.nTiles, 3, kTileKongHand);
    SetCardState(request.nTile, kTileKongClaimed);
    MeldRecord meld;
    std::copy(request.nTiles, request.nTiles + 3, meld.nTiles);
    meld.nTiles[3] = request.nTile;
    meld.nChair = discarder;
    m_aExposedKong[chair].push_back(meld);
    RemoveFromDiscards(discarder, request.nTile);
    BeginTurnAfterKong(chair);
    SetTurnAfterKong(chair);
    // Exposed kongs feed ApplyContract's count through m_nKongFed, after the turn has moved.
    ++m_nKongFed[discarder][chair];
    OnExposedKong(request);
    return 0;
}

int CMJTable::ExecuteConcealedKong(const ClaimRequest& request) {
    const int chair = request.nChair;
    if (!RequestInTable(request))
        return -1;
    // The claim options are not cleared here. A concealed kong is played on the chair's own turn,
    // when no discard is open.
    ++m_nKongRun;
    ClearPendingKong();
    // All four tiles come from the chair's hand, so all four take the hand state.
    const int32_t four[4] = {request.nTiles[0], request.nTiles[1], request.nTiles[2], request.nTile};
    TakeIntoMeld(chair, four, 4, kTileKongHand);
    MeldRecord meld;
    std::copy(four, four + 4, meld.nTiles);
    meld.nChair = request.nSecond;
    m_aConcealedKong[chair].push_back(meld);
    BeginTurnAfterKong(chair);
    SetTurnAfterKong(chair);
    OnConcealedKong(request);
    return 0;
}

int CMJTable::ExecuteAddedKong(const ClaimRequest& request) {
    const int chair = request.nChair;
    if (!RequestInTable(request))
        return -1;
    ++m_nKongRun;
    ClearPendingKong();
    // The peng's three tiles change to kong states, keeping the difference between hand tiles (10
    // to 12) and claimed tiles (30 to 32).
    for (TileId tile : request.nTiles) {
        if (tile < 0)
            continue;
        if (StateOf(tile) == kTilePengHand)
            SetCardState(tile, kTileKongHand);
        else if (StateOf(tile) == kTilePengClaimed)
            SetCardState(tile, kTileKongClaimed);
    }
    // Only the added fourth tile leaves the hand's counts. The peng's tiles were uncounted when
    // the peng was made.
    TakeIntoMeld(chair, &request.nTile, 1, kTileKongHand);
    MeldRecord meld;
    std::copy(request.nTiles, request.nTiles + 3, meld.nTiles);
    meld.nTiles[3] = request.nTile;
    // nSecond is the declarer itself, as ValidateAddedKong requires.
    meld.nChair = request.nSecond;
    m_aAddedKong[chair].push_back(meld);
    BeginTurnAfterKong(chair);
    SetTurnAfterKong(chair);
    OnAddedKong(request);
    return 0;
}

int CMJTable::ExecuteFlower(const ClaimRequest& request) {
    const int chair = request.nChair;
    const TileId flower = request.nSecond;
    if (!ValidMJ(chair) || !IsTileId(flower))
        return -1;
    // A flower counts in the kong run like a kong, so a win on the replacement tile can count
    // KindAfterKong.
    ++m_nKongRun;
    ClearPendingKong();
    // The flower takes the laid state and leaves the counts, then it is kept in the chair's flower
    // list.
    TakeIntoMeld(chair, &flower, 1, kTileFlowerLaid);
    m_aFlowers[chair].push_back(flower);
    BeginTurnAfterKong(chair);
    SetTurnAfterKong(chair);
    OnFlower(request);
    return 0;
}

// Does nothing at this level. It runs last in ExecutePeng, once the meld and the turn are in
// place.
int CMJTable::OnPeng(const ClaimRequest&) {
    return 0;
}

// Does nothing at this level. It runs last in ExecuteChi.
int CMJTable::OnChi(const ClaimRequest&) {
    return 0;
}

// Does nothing at this level. It runs after the exposed kong's feeding count is taken.
int CMJTable::OnExposedKong(const ClaimRequest&) {
    return 0;
}

// Does nothing at this level. It runs last in ExecuteConcealedKong.
int CMJTable::OnConcealedKong(const ClaimRequest&) {
    return 0;
}

// Does nothing at this level. It runs last in ExecuteAddedKong.
int CMJTable::OnAddedKong(const ClaimRequest&) {
    return 0;
}

// Does nothing at this level. It runs last in ExecuteFlower, and so also after DrawAndMeldFlower's
// draw.
int CMJTable::OnFlower(const ClaimRequest&) {
    return 0;
}

// Win evaluation.

int CMJTable::EvaluateClaimsOnAction(const ClaimRequest& request) {
    // Win values are zeroed and stay zeroed even when no one wins. Only the results are put back
    // from the copy.
    std::fill(std::begin(m_nWinValue), std::end(m_nWinValue), 0);
    HandResult saved[kMJChairs];
    std::copy(std::begin(m_Results), std::end(m_Results), saved);
    int answer = 0;
    const int how = request.How();
    if (how & kHowRobbing) {
        // A robbing request is evaluated only when its robbed kind has bit 1 or bit 2 set.
        if (request.RobbedKong() & 0x3)
            answer = EvaluateRobbing(request.nChair, request.nSecond, request.nTile);
    } else if (how & kHowDiscard) {
        answer = EvaluateWinsOnDiscard(request.nChair, request.nSecond, request.nTile);
    } else if (how & kHowSelfDrawn) {
        answer = EvaluateSelfDrawnWin(request.nChair, request.nTile);
    }
    // A win ends the claim: the pending kong and every chair's options are dropped.
    if (answer > 0) {
        ClearPendingKong();
        ClearClaimOptions();
        return answer;
    }
    // With no winner, the evaluation's writes to the results are undone, so the results of an
    // earlier win remain.
    std::copy(std::begin(saved), std::end(saved), m_Results);
    return answer;
}

int CMJTable::EvaluateWinsOnDiscard(int, int discarder, TileId tile) {
    if (!ValidMJ(discarder) || !IsTileId(tile))
        return 0;
    // The discarder is both the chair skipped and the loser. The requesting chair's own argument
    // plays no part.
    return EvaluateOthersOnTile(tile, kHowDiscard, discarder, discarder, discarder);
}

int CMJTable::EvaluateRobbing(int, int second, TileId tile) {
    if (!ValidMJ(second) || !IsTileId(tile))
        return 0;
    // Neither the chair the tile came from nor the kong's declarer can rob it.
    const int declarer = m_nPendingKongChair;
    // The chair in `second` and the declarer are skipped. The declarer is recorded as the loser.
    return EvaluateOthersOnTile(tile, kHowRobbing, second, declarer, declarer);
}

int CMJTable::EvaluateOthersOnTile(TileId tile, int how, int from, int alsoSkipped, int loser) {
    int winners = 0;
    for (int c = 0; c < m_nChairs && c < kMJChairs; ++c) {
        if (c == from || c == alsoSkipped)
            continue;
        // Each chair's evaluation writes straight into its stored result and win value.
        m_nWinValue[c] = EvaluateWin(c, tile, &m_Results[c], how);
        winners += m_nWinValue[c] > 0;
    }
    if (winners > 1 && !(m_dwRuleFlags & 0x40000)) {
        // Only the first winner after `from` in play keeps the win.
        bool kept = false;
        // The walk starts at the chair after `from` in play and stops on reaching `from`. The
        // first chair met with a positive value keeps it, and every later winner is set to 0.
        for (int c = PrevChair(from); c != from; c = PrevChair(c)) {
            if (c == alsoSkipped || m_nWinValue[c] <= 0)
                continue;
            if (kept)
                m_nWinValue[c] = 0;
            kept = true;
        }
        // After the trim, exactly one winner is left, so the count is set to 1.
        winners = 1;
    }
    if (winners > 0) {
        m_nWinTile = tile;
        m_nLoser = loser;
        m_nWinnerCount = winners;
        // The lowest-numbered chair with a positive win value becomes the first winner. After a
        // trim, that is the one chair left.
        m_nFirstWinner = LowestWinner();
    }
    return winners;
}

int CMJTable::EvaluateSelfDrawnWin(int chair, TileId tile) {
    if (!ValidMJ(chair) || !IsTileId(tile))
        return 0;
    // Only the drawing chair is evaluated. The loser and its field are left as they were.
    m_nWinValue[chair] = EvaluateWin(chair, tile, &m_Results[chair], kHowSelfDrawn);
    if (m_nWinValue[chair] <= 0)
        return 0;
    m_nFirstWinner = chair;
    m_nWinnerCount = 1;
    m_nWinTile = tile;
    return 1;
}

int CMJTable::CountJokerDiscard(int chair, TileId) {
    if (!ValidMJ(chair))
        return 0;
    // Each chair's joker discards are counted whether or not the rule is on.
    ++m_nJokerDiscards[chair];
    if (m_dwRuleFlags & 0x20000) {
        // With rule 0x20000, the first joker discarder starts the run. Only that chair's further
        // joker discards lengthen it, and another chair's joker neither starts nor ends it.
        if (m_nJokerRunChair < 0) {
            m_nJokerRunChair = chair;
            m_nJokerRunCount = 1;
        } else if (m_nJokerRunChair == chair) {
            ++m_nJokerRunCount;
        }
    }
    return 0;
}

int CMJTable::EndJokerRun(int chair, TileId) {
    // A non-joker discard ends the run only when the discarding chair is the run's chair.
    if (m_nJokerRunChair == chair) {
        m_nJokerRunChair = -1;
        m_nJokerRunCount = 0;
    }
    return 0;
}

int CMJTable::CanPengWith(int chair, TileId tile) {
    return ValidMJ(chair) ? CanPeng(m_nCounts[chair], tile, m_nTurnedCard, m_nJokerB, m_dwRuleFlags) : 0;
}

int CMJTable::CanKongWith(int chair, TileId tile, int mode) {
    if (!ValidMJ(chair))
        return 0;
    // Mode 1 is a kong on a discard. Mode 4 asks for four of a kind in hand, with the index found
    // thrown away. Mode 2 is an added kong.
    switch (mode) {
    case 1:
        return CanGang(m_nCounts[chair], tile, m_nTurnedCard, m_nJokerB, m_dwRuleFlags);
    case 4: {
        TileIndex index = 0;
        return FindFourOfAKind(m_nCounts[chair], tile, m_nTurnedCard, m_nJokerB, m_dwRuleFlags, &index);
    }
    case 2:
        return CanAddKong(chair, tile);
    default:
        return 0;
    }
}

int CMJTable::CanAddKong(int chair, TileId tile) {
    if (!ValidMJ(chair) || !IsTileId(tile))
        return 0;
    // Any peng holding a tile of the same kind allows the added kong. The answer is kClaimGang,
    // not 1.
    for (const MeldRecord& peng : m_aPeng[chair]) {
        for (TileId t : peng.nTiles) {
            if (t >= 0 && SameIndex(t, tile))
                return kClaimGang;
        }
    }
    return 0;
}

int CMJTable::CanChiWith(int chair, TileId tile) {
    return ValidMJ(chair) ? CanChi(m_nCounts[chair], tile, m_nTurnedCard, m_nJokerB, m_dwRuleFlags) : 0;
}

int CMJTable::CanMeldFlower(int chair, TileId tile) {
    return ValidMJ(chair) ? CanReplaceFlower(m_nCounts[chair], tile, m_nTurnedCard, m_nJokerB, m_dwRuleFlags)
                          : 0;
}

int CMJTable::CanWinNow(int chair, TileId tile) {
    // A negative tile is refused before the chair is checked.
    if (tile < 0)
        return 0;
    HandResult result;
    return CheckWin(chair, tile, &result, kHowSelfDrawn) > 0;
}

// The basic win test on the chair's counts, with no meld constraints.
int CMJTable::CheckWin(int chair, TileId tile, HandResult* result, int how) {
    if (!ValidMJ(chair) || !result)
        return 0;
    int32_t counts[kCountsSize];
    // For a self-drawn tile, the counts are lowered at the tile's index, so the tile is not
    // counted twice when the test adds it.
    HandCounts(chair, tile, how, counts);
    return IsBasicWin(counts, tile, m_nTurnedCard, m_nJokerB, m_dwRuleFlags, m_dwHuOptions, result,
                      static_cast<WinCond>(how));
}

// Like CheckWin, but IsWinningHand also gets the constraints that the chair's placed melds impose.
int CMJTable::CheckWinFull(int chair, TileId tile, HandResult* result, int how) {
    if (!ValidMJ(chair) || !result)
        return 0;
    int32_t counts[kCountsSize];
    HandCounts(chair, tile, how, counts);
    return IsWinningHand(counts, tile, m_nTurnedCard, m_nJokerB, m_dwRuleFlags, m_dwHuOptions, result,
                         static_cast<WinCond>(how), MeldConstraintFlags(chair));
}

int CMJTable::EvaluateBestWin(int chair, TileId tile, HandResult* result, int how) {
    if (!ValidMJ(chair) || !result)
        return 0;
    int32_t counts[kCountsSize];
    HandCounts(chair, tile, how, counts);
    // The how bits are written into the caller's result before the checks run. Each shape found is
    // then passed to MergeHandResult with this result.
    result->dwShape |= static_cast<uint32_t>(how) & (kHowDiscard | kHowSelfDrawn | kHowRobbing);
    const TileId jA = m_nTurnedCard;
    const TileId jB = m_nJokerB;
    const RuleFlags flags = m_dwRuleFlags;
    const HuOptions options = m_dwHuOptions;
    const WinCond cond = static_cast<WinCond>(how);
    const uint32_t seat = MeldConstraintFlags(chair);
    using Check = int (*)(const int32_t*, TileId, TileId, TileId, RuleFlags, HuOptions, HandResult*, WinCond);
    // Nine tests take the plain arguments. The all-honours and all-258 tests further down also
    // need the chair's meld constraint flags.
    const Check checks[] = {WaitJokerPair, WaitPair,        WaitTriplet,  WaitMiddle,       WaitEdge,
                            WaitTwoSided,  IsSevenPairsWin, IsKnittedWin, IsSevenHonoursWin};
    int best = 0;
    HandResult bestResult;
    auto consider = [&](HandResult& scratch) {
        MergeHandResult(&scratch, result);
        const int score = ScoreHand(chair, tile, &scratch, how);
        // A later shape replaces the best only with a strictly higher score, so on a tie the
        // earlier test in the list wins.
        if (score > best) {
            best = score;
            bestResult = scratch;
        }
    };
    for (Check check : checks) {
        HandResult scratch;
        if (check(counts, tile, jA, jB, flags, options, &scratch, cond))
            consider(scratch);
    }
    for (auto check : {IsAllHonoursWin, IsAll258Win}) {
        HandResult scratch;
        if (check(counts, tile, jA, jB, flags, options, &scratch, cond, seat))
            consider(scratch);
    }
    // The caller's result is replaced only by a positive best. Otherwise it keeps only the how
    // bits added above.
    if (best > 0)
        *result = bestResult;
    return best;
}

int CMJTable::EvaluateWin(int chair, TileId tile, HandResult* result, int how) {
    return EvaluateBestWin(chair, tile, result, how);
}

int CMJTable::ScoreHand(int chair, TileId tile, HandResult* result, int how) {
    if (!ValidMJ(chair) || !result)
        return 0;
    using Kind = uint32_t (CMJTable::*)(int, TileId, const HandResult*, int);
    struct KindCheck {
        uint32_t bit;
        Kind check;
    };
    // Each kind runs only when its bit is set in the hu options, and its answer is ORed into the
    // shape word. With the default options, 0x17, none of these bits is set and no kind runs.
    static const KindCheck kinds[] = {
        {0x100, &CMJTable::KindHeavenly},        {0x200, &CMJTable::KindEarthly},
        {0x800, &CMJTable::KindBanker},          {0x1000, &CMJTable::KindAllPungs},
        {0x2000, &CMJTable::KindOneSuit},        {0x4000, &CMJTable::KindOneSuitHonours},
        {0x8000, &CMJTable::KindHonoursOnly},    {0x10000, &CMJTable::KindNoJokers},
        {0x20000, &CMJTable::KindNaturalJokers}, {0x40000, &CMJTable::KindThreeJokers},
        {0x80000, &CMJTable::KindFourJokers},    {0x100000, &CMJTable::KindAfterKong},
        {0x200000, &CMJTable::KindSingleTile},   {0x400000, &CMJTable::KindLastTile},
        {0x10000000, &CMJTable::KindConcealed},  {0x20000000, &CMJTable::KindAllFromOthers},
    };
    for (const KindCheck& kind : kinds) {
        // The kinds run in table order on the result as it grows, so a later kind sees the bits
        // that earlier ones set.
        if (m_dwHuOptions & kind.bit)
            result->dwShape |= (this->*kind.check)(chair, tile, result, how);
    }
    // The joker chain: both of its option bits, on a joker-pair wait.
    if ((m_dwHuOptions2 & 0x1) && (result->dwWait & 0x1) && (m_dwHuOptions2 & 0x2))
        result->dwWait |= KindJokerChain(chair, tile, result, how);
    // Answers 0 at this level, after writing the kind bits into the result.
    return 0;
}

void CMJTable::SetResultFlags() {
    int winner = -1;
    // With several winners, the highest-numbered one supplies the shape.
    for (int c = 0; c < m_nChairs; ++c) {
        if (m_nWinValue[c] > 0)
            winner = c;
    }
    if (winner < 0)
        return;
    const uint32_t shape = m_Results[winner].dwShape;
    // The end word is cleared only when there is a winner. Without one, it is left as it was.
    m_dwEndWord = 0;
    if (shape & kHowDiscard)
        m_dwEndWord |= kResultOnDiscard;
    if (shape & kHowSelfDrawn)
        m_dwEndWord |= kResultSelfDrawn;
    if (shape & kHowRobbing)
        m_dwEndWord |= kResultRobbing;
    if (CountPositiveWinners() > 1)
        m_dwEndWord |= kResultSeveralWinners;
}

int CMJTable::GetWinStatusCode(int chair) {
    // Only a win value of exactly -1000 gives the special code. Every other value, and any chair
    // out of range, gives the normal code.
    return ValidMJ(chair) && m_nWinValue[chair] == kSpecialWinValue ? kWinStatusSpecial : kWinStatusNormal;
}

int CMJTable::BeforeContractHook(std::span<uint8_t>, int, int32_t*) {
    return 0;
}

int CMJTable::ApplyContract(std::span<uint8_t> record, int, int32_t* deltas) {
    const int winner = m_nFirstWinner;
    if (!ValidMJ(winner) || !deltas)
        return -1;
    // The count of melds fed from one chair to another, pengs, chis and kongs together.
    auto fed = [&](int from, int to) {
        return m_nPengFed[from][to] + m_nChiFed[from][to] + m_nKongFed[from][to];
    };
    int contract = -1;
    // The walk starts at the chair after the winner in play. The first chair that fed the winner
    // three or more melds, or was fed three or more by the winner, becomes the contract chair.
    for (int c = PrevChair(winner); c != winner && c >= 0; c = PrevChair(c)) {
        if (fed(c, winner) >= 3 || fed(winner, c) >= 3) {
            contract = c;
            break;
        }
    }
    if (contract < 0)
        return -1;
    if (CountPositiveWinners() > 1) {
        PayForFirstWinner(contract, deltas);
    } else {
        // With one winner, the contract chair pays every loss alone. For example, {+30, -10, -10,
        // -10} with the winner 0 and contract 2 becomes {+30, 0, -30, 0}.
        int64_t losses = 0;
        for (int c = 0; c < m_nChairs; ++c) {
            if (deltas[c] < 0)
                losses += deltas[c];
        }
        for (int c = 0; c < m_nChairs; ++c) {
            if (c != winner && c != contract)
                deltas[c] = 0;
        }
        // The summed losses are clamped at INT32_MIN before being narrowed.
        deltas[contract] = static_cast<int32_t>(std::max<int64_t>(losses, INT32_MIN));
    }
    const CGameUser* user = SeatedUser(contract);
    // The contract user's id goes into the record, or 0 when no user is seated there.
    PutInt32(record, MJGameOver::kContractUserOffset, user ? user->nUserId : 0);
    return contract;
}

void CMJTable::PayForFirstWinner(int contract, int32_t* deltas) {
    // The deltas hold only totals: each payer is taken to have paid the
    // winners in proportion to what they won, so the first winner's share of
    // a payer's loss is loss x won / all won (rounded so that the shares add
    // up exactly). The contract chair takes those shares over; every winner
    // keeps its winnings and the sum stays as it was.
    const int winner = m_nFirstWinner;
    // For example, with winners 0 (+20) and 1 (+10), payers 2 (-15) and 3 (-15), and contract 2:
    // won is 20 and allWon is 30. Chair 2 gets a share of 10 and chair 3 a share of 10, both moved
    // onto chair 2, which ends at {+20, +10, -25, -5}, still summing to 0.
    const int64_t won = std::max<int32_t>(deltas[winner], 0);
    int64_t allWon = 0;
    for (int c = 0; c < m_nChairs; ++c) {
        if (m_nWinValue[c] > 0 && deltas[c] > 0)
            allWon += deltas[c];
    }
    if (won == 0 || allWon == 0)
        return;
    int64_t lossesSoFar = 0;
    int64_t movedSoFar = 0;
    for (int c = 0; c < m_nChairs; ++c) {
        // Winners and chairs that did not lose are skipped. Payers are taken in chair order, with
        // losses accumulated as positive amounts.
        if (m_nWinValue[c] > 0 || deltas[c] >= 0)
            continue;
        lossesSoFar -= deltas[c];
        // Up to 2^33 times 2^31: the product needs more than 64 bits.
        const auto due = static_cast<int64_t>(static_cast<__int128>(lossesSoFar) * won / allWon);
        // Each share is the change in the rounded running total, so rounding never builds up
        // across payers.
        const int64_t share = due - movedSoFar;
        movedSoFar += share;
        deltas[c] = ClampToInt32(deltas[c] + share);
        deltas[contract] = ClampToInt32(deltas[contract] - share);
    }
}

int CMJTable::AfterSettleHook(std::span<uint8_t>, int, int32_t*) {
    return 1;
}

// Words 0 to 3 echo the request: chair, second, tile and kong kind. Chair c's answer goes to word
// 4 + c, and the rest stay 0.
int CMJTable::CountWinnersOn(const ClaimRequest& request, int32_t* out) {
    if (!out)
        return 0;
    std::fill(out, out + 8, 0);
    out[0] = request.nChair;
    out[1] = request.nSecond;
    out[2] = request.nTile;
    out[3] = request.nKongKind;
    if (!IsTileId(request.nTile))
        return 0;
    int count = 0;
    for (int c = 0; c < m_nChairs; ++c) {
        if (c == request.nChair || c == request.nSecond)
            continue;
        HandResult result;
        // Each chair other than the requester and nSecond is tried as a robber with the full test.
        // Only answers with kClaimHu are counted.
        const int answer = CheckWinFull(c, request.nTile, &result, kHowRobbing);
        if (answer & kClaimHu) {
            out[4 + c] = answer;
            ++count;
        }
    }
    return count;
}

// Melds and suits.

int CMJTable::MatchesPeng(int chair, const TileId* tiles, int n) {
    // The three ids must be distinct and equal, as a set, to one of the chair's pengs.
    if (!ValidMJ(chair) || !tiles || n != 3 || !AllDistinct(tiles, n))
        return 0;
    for (const MeldRecord& peng : m_aPeng[chair]) {
        if (SameSet(peng.nTiles, 3, tiles, n))
            return 1;
    }
    return 0;
}

int CMJTable::RemovePeng(int chair, const TileId* tiles, int n) {
    if (!ValidMJ(chair) || !tiles || n != 3)
        return 0;
    auto& pengs = m_aPeng[chair];
    for (auto it = pengs.begin(); it != pengs.end(); ++it) {
        // Only the first matching peng is erased.
        if (SameSet(it->nTiles, 3, tiles, n)) {
            pengs.erase(it);
            return 1;
        }
    }
    return 0;
}

int CMJTable::MatchesAddedKong(int chair, const TileId* tiles, int n) {
    if (!ValidMJ(chair) || !tiles || n != 4)
        return 0;
    // The four ids must equal, as a set, one of the chair's added kongs.
    for (const MeldRecord& kong : m_aAddedKong[chair]) {
        if (SameSet(kong.nTiles, 4, tiles, n))
            return 1;
    }
    return 0;
}

int CMJTable::SameIndex(TileId a, TileId b) {
    return IsSameTileIndex(a, b, m_dwRuleFlags);
}

bool CMJTable::AllOfKind(const TileId* tiles, int n, TileId tile) {
    if (!tiles || !IsTileId(tile))
        return false;
    for (int i = 0; i < n; ++i) {
        // An invalid id anywhere in the list refuses the whole list.
        if (!IsTileId(tiles[i]) || !SameIndex(tiles[i], tile))
            return false;
    }
    return true;
}

int CMJTable::FindInArray(const std::vector<TileId>& array, TileId value) {
    auto found = std::find(array.begin(), array.end(), value);
    return found != array.end() ? static_cast<int>(found - array.begin()) : -1;
}

int CMJTable::CountSuits(const int32_t* counters) {
    // Counts the non-empty suits among the five counters. For example, {3, 0, 0, 2, 0} gives 2.
    return static_cast<int>(std::count_if(counters, counters + 5, [](int32_t n) { return n != 0; }));
}

int CMJTable::SuitOfIndex(TileIndex index, int jokerAsFace) {
    // With jokerAsFace and the substitute rule, a joker-substitute index counts in the suit of the
    // joker's own index.
    if (jokerAsFace && (m_dwRuleFlags & kRuleSubstitute) &&
        IsJokerSubstituteIndex(index, m_nTurnedCard, m_nJokerB, m_dwRuleFlags)) {
        TileIndex jokerIndex = 0;
        if (GetJokerIndexes(m_nTurnedCard, kNoTile, m_dwRuleFlags, &jokerIndex, nullptr))
            index = jokerIndex;
    }
    // The suit is the counts index divided by the stride.
    return index / m_nStride;
}

int CMJTable::CountMeldSuits(int, const HandResult* result, int, int jokerAsFace, int32_t* counters) {
    // The counters are zeroed here, so CountPlacedSuits can add the placed melds to them
    // afterwards.
    std::fill(counters, counters + 5, 0);
    if (!result)
        return 1;
    // The meld count is clamped into the result's meld array.
    const int melds = std::clamp(result->nMeldCount, 0, kMaxResultMelds);
    for (int m = 0; m < melds; ++m) {
        for (int32_t slot : result->melds[m].nSlot) {
            // Empty slots (0 or below) add nothing.
            if (slot <= 0)
                continue;
            const int suit = SuitOfIndex(slot, jokerAsFace);
            if (suit >= 0 && suit < 5)
                ++counters[suit];
        }
    }
    return 1;
}

int CMJTable::CountPlacedSuits(int chair, int jokerAsFace, int32_t* counters) {
    if (!ValidMJ(chair))
        return 0;
    // Adds to the counters without zeroing them: one count per placed meld, judged by its first
    // tile.
    ForEachMeld(chair, [&](const MeldRecord& meld) {
        const TileIndex index = CountsIndexOfTile(meld.nTiles[0], m_dwRuleFlags);
        const int suit = SuitOfIndex(index, jokerAsFace);
        if (index != 0 && suit >= 0 && suit < 5)
            ++counters[suit];
    });
    return 1;
}

int CMJTable::HasMelds(int chair) {
    return MeldCountOf(chair) > 0;
}

int CMJTable::AllMeldsOf258(int chair) {
    // A chair with no placed melds answers 0.
    if (!HasMelds(chair))
        return 0;
    bool all = true;
    ForEachMeld(chair, [&](const MeldRecord& meld) {
        for (TileId tile : meld.nTiles) {
            // One tile off a 258 index in any meld makes the answer 0.
            if (tile >= 0 && !Is258Index(CountsIndexOfTile(tile, m_dwRuleFlags)))
                all = false;
        }
    });
    return all;
}

uint32_t CMJTable::MeldConstraintFlags(int chair) {
    // With no placed melds, the answer is 0.
    if (!HasMelds(chair))
        return 0;
    int32_t counters[5] = {};
    CountPlacedSuits(chair, 0, counters);
    uint32_t flags = 0;
    // 0x1 when every placed meld is honours: exactly one suit is counted, and it is suit 3.
    if (CountSuits(counters) == 1 && counters[3] != 0)
        flags |= 0x1;
    if (AllMeldsOf258(chair))
        flags |= 0x2;
    // Melds that meet neither constraint give 0x10000000, which is never 0.
    return flags ? flags : 0x10000000;
}

// Hand kinds.

namespace {

// The special shapes are told by the kind of the first meld in the result.
bool IsSpecialShape(const HandResult* result) {
    const int32_t kind = result->nMeldCount > 0 ? result->melds[0].nKind : 0;
    return kind == kMeldKnitted || kind == kMeldSevenHonours || kind == kMeldAllHonours ||
           kind == kMeldAll258;
}

} // namespace

uint32_t CMJTable::KindHeavenly(int chair, TileId, const HandResult*, int) {
    // Any chair with a placed meld or a discard rules out the heavenly hand.
    for (int c = 0; c < m_nChairs; ++c) {
        if (HasMelds(c) || !m_aDiscards[c].empty())
            return 0;
    }
    // Only the banker qualifies, and only with no flowers laid.
    return chair == m_nBanker && m_aFlowers[chair].empty() ? 0x100 : 0;
}

uint32_t CMJTable::KindEarthly(int chair, TileId, const HandResult*, int how) {
    if (chair == m_nBanker || !m_aPeng[chair].empty() || !m_aChi[chair].empty() ||
        !m_aExposedKong[chair].empty() || !m_aConcealedKong[chair].empty() || !m_aDiscards[chair].empty() ||
        !m_aFlowers[chair].empty())
        return 0;
    // A chair other than the banker qualifies in two cases. It wins on a discard before any draw
    // of its own, or wins self-drawn on its first draw.
    const bool onDiscard = m_nDraws[chair] == 0 && (how & kHowDiscard);
    const bool selfDrawn = m_nDraws[chair] == 1 && (how & kHowSelfDrawn);
    return onDiscard || selfDrawn ? 0x200 : 0;
}

uint32_t CMJTable::KindBanker(int chair, TileId, const HandResult*, int) {
    return chair == m_nBanker ? 0x800 : 0;
}

uint32_t CMJTable::KindAllPungs(int chair, TileId, const HandResult* result, int) {
    // Any chi placed rules the hand out. So does a result with no melds.
    if (!m_aChi[chair].empty() || result->nMeldCount <= 0)
        return 0;
    int pairs = 0;
    const int melds = std::min(result->nMeldCount, kMaxResultMelds);
    for (int m = 0; m < melds; ++m) {
        const int32_t kind = result->melds[m].nKind;
        if (kind != kMeldTriplet && kind != kMeldPair && kind != kMeldFour)
            return 0;
        pairs += kind == kMeldPair;
    }
    // Every meld must be a triplet, a pair or a four, with at most one pair.
    return pairs <= 1 ? 0x1000 : 0;
}

uint32_t CMJTable::KindOneSuit(int chair, TileId, const HandResult* result, int how) {
    if (IsSpecialShape(result))
        return 0;
    int32_t counters[5];
    // Jokers count in the suit of their own face here. That is the one difference from
    // KindOneSuitHonours.
    CountMeldSuits(chair, result, how, 1, counters);
    CountPlacedSuits(chair, 1, counters);
    const int numberSuits = (counters[0] != 0) + (counters[1] != 0) + (counters[2] != 0);
    // The hand and placed melds must fall in one number suit, with no honours and no flowers.
    return numberSuits == 1 && counters[3] == 0 && counters[4] == 0 ? 0x2000 : 0;
}

uint32_t CMJTable::KindOneSuitHonours(int chair, TileId, const HandResult* result, int how) {
    if (IsSpecialShape(result))
        return 0;
    int32_t counters[5];
    CountMeldSuits(chair, result, how, 0, counters);
    CountPlacedSuits(chair, 0, counters);
    const int numberSuits = (counters[0] != 0) + (counters[1] != 0) + (counters[2] != 0);
    // One number suit plus at least one honour.
    return numberSuits == 1 && counters[3] != 0 ? 0x4000 : 0;
}

uint32_t CMJTable::KindHonoursOnly(int chair, TileId, const HandResult* result, int how) {
    if (IsSpecialShape(result))
        return 0;
    int32_t counters[5];
    CountMeldSuits(chair, result, how, 0, counters);
    CountPlacedSuits(chair, 0, counters);
    const int numberSuits = (counters[0] != 0) + (counters[1] != 0) + (counters[2] != 0);
    // No number suit and at least one honour.
    return numberSuits == 0 && counters[3] != 0 ? 0x8000 : 0;
}

uint32_t CMJTable::KindNoJokers(int chair, TileId tile, const HandResult*, int) {
    if (!(m_dwRuleFlags & kRuleJokers))
        return 0;
    int countB = 0;
    // With the joker rule, the hand must hold no joker of either kind, and the winning tile must
    // not be one.
    const int countA = GetJokerCounts(m_nCounts[chair], m_nTurnedCard, m_nJokerB, m_dwRuleFlags, &countB);
    return countA == 0 && countB == 0 && !IsJokerTile(tile, m_nTurnedCard, m_nJokerB, m_dwRuleFlags) ? 0x10000
                                                                                                     : 0;
}

uint32_t CMJTable::KindNaturalJokers(int chair, TileId tile, const HandResult* result, int how) {
    // A hand without jokers is never natural-jokers as well.
    if (!(m_dwRuleFlags & kRuleJokers) || KindNoJokers(chair, tile, result, how))
        return 0;
    if (!IsSpecialShape(result)) {
        // For an ordinary shape, the hand is natural when no slot uses a joker, or when some joker
        // stands on its own face.
        const bool natural = CountJokerSlots(result) == 0 ||
                             CountJokersAtHome(result, m_nTurnedCard, m_nJokerB, m_dwRuleFlags) != 0;
        return natural ? 0x20000 : 0;
    }
    uint32_t shapeCond = 0;
    // For a special shape, the win is tried again with the jokers as natural tiles, under that
    // shape's condition.
    switch (result->melds[0].nKind) {
    case kMeldKnitted:
        shapeCond = kShapeKnitted;
        break;
    case kMeldSevenHonours:
        shapeCond = kShapeSevenHonours;
        break;
    case kMeldAllHonours:
        shapeCond = kShapeAllHonours;
        break;
    default:
        shapeCond = kShapeAll258;
        break;
    }
    int32_t counts[kCountsSize];
    HandCounts(chair, tile, how, counts);
    int poolA = 0;
    int poolB = 0;
    TileIndex tileIndex = 0;
    HandResult scratch;
    return WinWithNaturalJokers(counts, tile, m_nTurnedCard, m_nJokerB, &poolA, &poolB, &tileIndex,
                                m_dwRuleFlags, m_dwHuOptions, &scratch, static_cast<WinCond>(how) | shapeCond)
               ? 0x20000
               : 0;
}

uint32_t CMJTable::KindThreeJokers(int chair, TileId, const HandResult*, int) {
    // Exactly three jokers held, by CountJokersHeld.
    return CountJokersHeld(chair) == 3 ? 0x40000 : 0;
}

uint32_t CMJTable::KindFourJokers(int chair, TileId, const HandResult*, int) {
    return CountJokersHeld(chair) == 4 ? 0x80000 : 0;
}

uint32_t CMJTable::KindAfterKong(int chair, TileId, const HandResult*, int) {
    const bool kongOrFlower = !m_aExposedKong[chair].empty() || !m_aConcealedKong[chair].empty() ||
                              !m_aAddedKong[chair].empty() || !m_aFlowers[chair].empty();
    // The chair must have a kong or a flower placed, and the run must still be open. Discards,
    // front draws and peng or chi claims reset it; kongs and flowers raise it.
    return kongOrFlower && m_nKongRun > 0 ? 0x100000 : 0;
}

uint32_t CMJTable::KindSingleTile(int chair, TileId tile, const HandResult*, int how) {
    int32_t counts[kCountsSize];
    HandCounts(chair, tile, how, counts);
    // The counts after HandCounts must sum to exactly 1, so only the winning tile is left to
    // complete the hand.
    return SumInts(counts, kCountsSize) == 1 ? 0x200000 : 0;
}

uint32_t CMJTable::KindLastTile(int, TileId, const HandResult*, int how) {
    // A self-drawn win once front and back draws together have used up the wall.
    return (how & kHowSelfDrawn) && IsWallExhausted() ? 0x400000 : 0;
}

uint32_t CMJTable::KindConcealed(int chair, TileId, const HandResult*, int) {
    // Only pengs, chis and exposed kongs break concealment. Concealed and added kongs, and
    // flowers, do not.
    return m_aPeng[chair].empty() && m_aChi[chair].empty() && m_aExposedKong[chair].empty() ? 0x10000000 : 0;
}

uint32_t CMJTable::KindAllFromOthers(int chair, TileId tile, const HandResult* result, int how) {
    // A win on a discard that completes a single-tile hand, with no concealed kong placed.
    return (how & kHowDiscard) && KindSingleTile(chair, tile, result, how) && m_aConcealedKong[chair].empty()
               ? 0x20000000
               : 0;
}

uint32_t CMJTable::KindJokerChain(int chair, TileId, const HandResult*, int) {
    // Answers 0x2, the bit for the result's second word, when the winner is the chair of a
    // recorded joker run under rule 0x20000.
    return (m_dwRuleFlags & 0x20000) && chair == m_nJokerRunChair && m_nJokerRunCount > 0 ? 0x2 : 0;
}

} // namespace mj
