// The game's turn and claim rules: what a discard offers to whom, the claim
// priorities and the holds that make a lower claim wait for a higher one, the
// request checks, the joker-discard run that blocks other chairs' claims, and
// the locks after three melds taken from one chair.

#include <algorithm>

#include "rules/ClaimChecks.h"
#include "rules/QorvTable.h"

namespace mj {

namespace {

// The per-index memories of the game have room for indexes below this.
constexpr TileIndex kMemoryIndexes = 49;
constexpr int32_t kEventJokerDiscard = 1;
constexpr int32_t kEventKong = 2;
constexpr uint32_t kSoleClaimant = 0x20;
constexpr RuleFlags kRuleJokerRuns = 0x20000;
constexpr RuleFlags kRuleSeveralWinners = 0x40000;
constexpr RuleFlags kRuleRobDiscardKong = 0x1000;
constexpr RuleFlags kRuleRobAddedKong = 0x2000;

} // namespace

TileIndex CQorvTable::MemoryIndex(TileId tile) {
    const TileIndex index = IsTileId(tile) ? GetTileIndex(tile, 0) : 0;
    return index > 0 && index < kMemoryIndexes ? index : 0;
}

bool CQorvTable::OtherChairOnJokerRun(int chair) const {
    for (int c = 0; c < m_nChairs && c < kMJChairs; ++c) {
        if (c != chair && m_nJokerDiscardRun[c] > 0)
            return true;
    }
    return false;
}

TileId CQorvTable::DrawnTileThatMustGo(int chair) {
    if (!ValidMJ(chair) || !OtherChairOnJokerRun(chair))
        return kNoTile;
    const TileId drawn = m_nLastDrawn[chair];
    const bool afterClaim =
        chair == m_nTurnChair && (m_dwStatus & (kStatusAfterChi | kStatusAfterPeng)) != 0;
    if (drawn < 0 || afterClaim || !HoldsCard(chair, drawn))
        return kNoTile;
    return drawn;
}

void CQorvTable::AppendEvent(int chair, int32_t event) {
    // The events since the last non-joker discard; more than eight are not kept.
    if (m_nEventCount[chair] >= 0 && m_nEventCount[chair] < 8)
        m_nEvents[chair][m_nEventCount[chair]++] = event;
}

int CQorvTable::RemoveCards(int chair, std::span<const int32_t> tiles) {
    // A tile the chair does not hold is no discard: nothing changes.
    if (!ValidMJ(chair) || tiles.empty() || !HoldsCard(chair, tiles[0]))
        return 0;
    const int discarder = chair;
    const TileId tile = tiles[0];
    const TileIndex index = MemoryIndex(tile);
    m_nLockedIndex[discarder][0] = m_nLockedIndex[discarder][1] = 0;
    ++m_nDiscardCount[discarder];
    ClearPendingKong();
    CCardTable::RemoveCards(discarder, tiles);
    m_aDiscards[discarder].push_back(tile);
    if (IsJoker(tile)) {
        ++m_nJokerDiscardRun[discarder];
        CountJokerDiscard(discarder, tile);
        AppendEvent(discarder, kEventJokerDiscard);
        ++m_nQuietRun[discarder];
    } else {
        m_nKongCount[discarder] = 0;
        m_nJokerDiscardRun[discarder] = 0;
        EndJokerRun(discarder, tile);
        std::fill(std::begin(m_nEvents[discarder]), std::end(m_nEvents[discarder]), 0);
        m_nEventCount[discarder] = 0;
        m_nQuietRun[discarder] = IsHonourTile(tile, 0, 0, 0) ? m_nQuietRun[discarder] + 1 : 0;
    }

    // Every chair's first and only discard has the kind of the banker's.
    bool followed = ValidMJ(m_nBanker);
    for (int c = 0; c < m_nChairs && followed; ++c)
        followed = m_nDiscardCount[c] == 1 && m_aDiscards[c].size() == 1;
    for (int c = 0; c < m_nChairs && followed; ++c)
        followed = c == m_nBanker || IsSameTileIndex(m_aDiscards[c][0], m_aDiscards[m_nBanker][0], 0);
    if (followed)
        m_bFollowedBanker = 1;

    // Between two chairs that are not the banker there is no hu, and nothing
    // at all once the claimer has taken two melds from the discarder.
    std::fill(std::begin(m_bClaimDecided), std::end(m_bClaimDecided), 0);
    const bool kong = KongAllowed();
    for (int c = 0; c < m_nChairs; ++c) {
        if (c == discarder)
            continue;
        const bool next = c == PrevChair(discarder);
        int mask = 0;
        if (discarder == m_nBanker || c == m_nBanker) {
            mask = kClaimPeng | (kong ? kClaimGang : 0) | (next ? kClaimChi : 0) |
                   (m_nLevel == 2 ? kClaimHu : 0);
        } else if (m_nMeldFed[c][discarder] < 2) {
            mask = kClaimPeng | (kong ? kClaimGang : 0) | (next ? kClaimChi : 0);
        }
        HandResult result;
        m_dwClaimOptions[c] = static_cast<uint32_t>(GetClaimOptions(c, tile, &result, mask));
        if (m_dwClaimOptions[c] == 0)
            m_bClaimDecided[c] = 1;
    }
    for (int c = 0; c < m_nChairs; ++c) {
        if (IsSoleClaimant(c, discarder))
            m_dwClaimFlags[c] |= kSoleClaimant;
    }
    m_bClaimDecided[discarder] = 1;

    std::fill(std::begin(m_nLastDiscardIndex[discarder]), std::end(m_nLastDiscardIndex[discarder]), 0);
    std::fill(std::begin(m_nDiscardsSinceOwn[discarder]), std::end(m_nDiscardsSinceOwn[discarder]), 0);
    if (index != 0) {
        m_nLastDiscardIndex[discarder][index] = 1;
        for (int c = 0; c < kMJChairs; ++c)
            ++m_nDiscardsSinceOwn[c][index];
    }
    std::fill(std::begin(m_nClaimPriority), std::end(m_nClaimPriority), 0);
    return 1;
}

int CQorvTable::GetClaimOptions(int chair, TileId tile, HandResult* result, int mask) {
    if (!ValidMJ(chair) || !IsTileId(tile))
        return 0;
    // A chair on a joker-discard run blocks everyone else's claims.
    if (OtherChairOnJokerRun(chair) && m_nJokerDiscardRun[chair] == 0)
        return 0;
    HandResult scratch;
    if (!result)
        result = &scratch;
    const TileIndex index = MemoryIndex(tile);
    const bool exhausted = IsWallExhausted();
    int options = 0;
    // No peng on a kind that went by since the chair's own last discard.
    if ((mask & kClaimPeng) && m_nDiscardsSinceOwn[chair][index] == 0 && !exhausted &&
        CanPengWith(chair, tile))
        options |= kClaimPeng;
    if ((mask & kClaimGang) && !exhausted && CanKongWith(chair, tile, 1))
        options |= kClaimGang;
    if ((mask & kClaimChi) && !(m_dwRuleFlags & kRuleNoChi) && CanChiWith(chair, tile))
        options |= kClaimChi;
    if (mask & kClaimHu) {
        // The banker may not win on a kind that went by since its own last
        // discard, another chair not on the kind of its own last discard.
        const bool fresh = chair == m_nBanker ? m_nDiscardsSinceOwn[chair][index] == 0
                                              : m_nLastDiscardIndex[chair][index] == 0;
        if (fresh && CheckWin(chair, tile, result, kHowDiscard))
            options |= kClaimHu;
    }
    return options;
}

int CQorvTable::CanChiWith(int chair, TileId tile) {
    if (!ValidMJ(chair))
        return 0;
    // A third chi from the same chair locks tiles: there must be enough other
    // tiles left to discard.
    if (m_nMeldFed[chair][NextChair(chair)] == 2) {
        const int32_t* held = m_nCounts[chair];
        const TileIndex index = CountsIndexOfTile(tile, m_dwRuleFlags);
        int others = 0;
        for (TileIndex k = 1; k < kCountsSize; ++k) {
            if (k != index)
                others += held[k];
        }
        const int value = index % 10;
        if (value > 3 && CountAt(held, index - 2) > 0 && CountAt(held, index - 1) > 0)
            others -= CountAt(held, index - 3);
        if (value < 7 && CountAt(held, index + 1) > 0 && CountAt(held, index + 2) > 0)
            others -= CountAt(held, index + 3);
        if (others < 3)
            return 0;
    }
    return CMJTable::CanChiWith(chair, tile);
}

int CQorvTable::ClaimPriority(int chair, int discarder, int kind) {
    int distance = 0;
    if (ValidMJ(chair) && ValidMJ(discarder) && chair != discarder) {
        int c = discarder;
        for (int step = 1; step <= 3; ++step) {
            c = PrevChair(c);
            if (c == chair) {
                distance = step;
                break;
            }
        }
    }
    if (kind & kClaimHu)
        return (m_dwRuleFlags & kRuleSeveralWinners) ? 400 : 400 - distance;
    if (kind & kClaimGang)
        return 300 - distance;
    if (kind & kClaimPeng)
        return 200 - distance;
    if (kind & kClaimChi)
        return 100 - distance;
    return 0;
}

int CQorvTable::HoldClaim(int chair, int priority, bool waiting, DWORD since) {
    if (!waiting)
        return 0;
    m_nClaimPriority[chair] = priority;
    m_bClaimDecided[chair] = 1;
    // The wait ends with the window: the claim then goes ahead.
    if (!Younger(since, m_nClaimSeconds, 1000)) {
        m_nClaimPriority[chair] = 0;
        return 0;
    }
    return 1;
}

namespace {

// Whether some chair other than the claimer and the discarder holds options
// of a higher priority than p.
template <class Table>
bool HigherClaimWaits(Table& table, int chairs, const uint32_t* options, int chair, int discarder,
                      int priority) {
    for (int c = 0; c < chairs && c < kMJChairs; ++c) {
        if (c != chair && c != discarder &&
            table.ClaimPriority(c, discarder, static_cast<int>(options[c])) > priority)
            return true;
    }
    return false;
}

} // namespace

int CQorvTable::HoldBelowHigherClaims(const ClaimRequest& request, int claimKind, bool recordAtBottom) {
    const int chair = request.nChair;
    if (!ValidMJ(chair))
        return 0;
    const int p = ClaimPriority(chair, request.nSecond, claimKind);
    // A waiting chi is recorded at 1, under every other claim.
    return HoldClaim(chair, recordAtBottom ? 1 : p,
                     HigherClaimWaits(*this, m_nChairs, m_dwClaimOptions, chair, request.nSecond, p),
                     m_dwLastRemoval);
}

int CQorvTable::IsHuWindowOpen(const ClaimRequest& request) {
    return HoldBelowHigherClaims(request, kClaimPeng, false);
}

int CQorvTable::IsRobWindowOpen(const ClaimRequest& request) {
    return HoldBelowHigherClaims(request, kClaimGang, false);
}

int CQorvTable::IsClaimWindowOpen(const ClaimRequest& request) {
    return HoldBelowHigherClaims(request, kClaimChi, true);
}

int CQorvTable::IsRobWindowOpenSinceKong(const ClaimRequest& request) {
    const int chair = request.nChair;
    if (!(m_dwRuleFlags & kRuleRobAddedKong) || !ValidMJ(chair) || !IsTileId(request.nTile))
        return 0;
    bool waiting = false;
    for (int c = 0; c < m_nChairs && !waiting; ++c) {
        if (c == chair || c == request.nSecond || m_bClaimDecided[c])
            continue;
        HandResult result;
        waiting = (CheckWinFull(c, request.nTile, &result, kHowRobbing) & kClaimHu) != 0;
    }
    return HoldClaim(chair, ClaimPriority(chair, request.nSecond, kClaimGang), waiting, m_dwPendingKongTime);
}

int CQorvTable::IsHuClaimHeld(const ClaimRequest& request) {
    const int chair = request.nChair;
    if ((m_dwStatus & kStatusHold) || (request.How() & kHowSelfDrawn) ||
        (m_dwRuleFlags & kRuleSeveralWinners) || !ValidMJ(chair))
        return 0;
    bool waiting = false;
    for (int c = 0; c < m_nChairs; ++c) {
        if (c != chair && c != request.nSecond && (m_dwClaimOptions[c] & kClaimHu) && !m_bClaimDecided[c])
            waiting = true;
    }
    return HoldClaim(chair, ClaimPriority(chair, request.nSecond, kClaimHu), waiting, m_dwLastRemoval);
}

int CQorvTable::IsClaimWindowOver(int chair) {
    if (m_dwStatus & kStatusHold)
        return 0;
    if (Younger(m_dwLastRemoval, m_nClaimSeconds, 500)) {
        const int before = NextChair(chair);
        for (int c = 0; c < m_nChairs; ++c) {
            if (c != chair && c != before && m_dwClaimOptions[c] != 0)
                return 0;
        }
    }
    for (int c = 0; c < m_nChairs; ++c) {
        if (m_nClaimPriority[c] != 0)
            return 0;
    }
    return 1;
}

int CQorvTable::IsSoleClaimant(int chair, int discarder) {
    if (!ValidMJ(chair))
        return 0;
    const uint32_t options = m_dwClaimOptions[chair];
    if (chair == discarder && !(options & kClaimHu))
        return 0;
    if (options == 0)
        return 0;
    if (!(options & kClaimChi))
        return 1;
    return chair == PrevChair(discarder);
}

int CQorvTable::PassClaim(int chair) {
    if (!ValidMJ(chair) || m_bClaimDecided[chair])
        return 0;
    m_dwClaimOptions[chair] = 0;
    m_bClaimDecided[chair] = 1;
    for (int c = 0; c < m_nChairs; ++c) {
        if (!m_bClaimDecided[c])
            return 0;
    }
    return 1;
}

namespace {

// A claim of priority p is refused while a higher claim is recorded.
bool OutrankedByRecorded(const int32_t* priorities, int chairs, int p) {
    for (int c = 0; c < chairs && c < kMJChairs; ++c) {
        if (priorities[c] > p)
            return true;
    }
    return false;
}

} // namespace

int CQorvTable::ValidatePeng(const ClaimRequest& request) {
    const int p = ClaimPriority(request.nChair, request.nSecond, kClaimPeng);
    if (OutrankedByRecorded(m_nClaimPriority, m_nChairs, p) || IsWallExhausted())
        return 0;
    return ValidatePengClaim(request);
}

int CQorvTable::ValidateChi(const ClaimRequest& request) {
    const int p = ClaimPriority(request.nChair, request.nSecond, kClaimChi);
    if (OutrankedByRecorded(m_nClaimPriority, m_nChairs, p))
        return 0;
    return ValidateChiClaim(request);
}

int CQorvTable::ValidateExposedKong(const ClaimRequest& request) {
    const int p = ClaimPriority(request.nChair, request.nSecond, kClaimGang);
    if (OutrankedByRecorded(m_nClaimPriority, m_nChairs, p) || !KongAllowed() || IsWallExhausted())
        return 0;
    return ValidateExposedKongClaim(request);
}

int CQorvTable::ValidateConcealedKong(const ClaimRequest& request) {
    const int p = ClaimPriority(request.nChair, request.nSecond, kClaimGang);
    if (OutrankedByRecorded(m_nClaimPriority, m_nChairs, p) || !KongAllowed())
        return 0;
    return CMJTable::ValidateConcealedKong(request);
}

int CQorvTable::ValidateAddedKong(const ClaimRequest& request) {
    const int p = ClaimPriority(request.nChair, request.nSecond, kClaimGang);
    if (OutrankedByRecorded(m_nClaimPriority, m_nChairs, p) || !KongAllowed())
        return 0;
    return CMJTable::ValidateAddedKong(request);
}

// The mahjong table's checks read the game's joker-run rule and chi rule
// through IsClaimBlockedByJokerRun and CanChiWith.
int CQorvTable::ValidatePengClaim(const ClaimRequest& request) {
    return CMJTable::ValidatePeng(request);
}

int CQorvTable::ValidateChiClaim(const ClaimRequest& request) {
    return CMJTable::ValidateChi(request);
}

int CQorvTable::ValidateExposedKongClaim(const ClaimRequest& request) {
    return CMJTable::ValidateExposedKong(request);
}

int CQorvTable::IsClaimBlockedByJokerRun(int chair) {
    return (m_dwRuleFlags & kRuleJokerRuns) && ValidMJ(chair) && OtherChairOnJokerRun(chair) &&
           m_nJokerDiscardRun[chair] == 0;
}

int CQorvTable::ValidateWinRequest(ClaimRequest& request) {
    if (m_dwStatus & kStatusHold)
        return 0;
    if (request.How() & kHowRobbing) {
        if (request.RobbedKong() == 1) {
            if (ValidateRobDiscardKong(request.nChair, request.nSecond, request.nTile))
                return 1;
            // Nobody may rob that kong: a plain win on the discard instead.
            if (!ValidateWinOnDiscard(request.nChair, request.nSecond, request.nTile))
                return 0;
            request.How() = kHowDiscard;
            return 1;
        }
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

int CQorvTable::CopyCounts(int chair, std::span<const int32_t> tiles, int x, int y, std::span<int32_t> out) {
    if ((m_dwStatus & kStatusHold) || !ValidMJ(chair))
        return 0;
    if (!tiles.empty()) {
        const TileId tile = tiles[0];
        // While another chair is on a joker-discard run, the tile just drawn goes.
        const TileId mustGo = DrawnTileThatMustGo(chair);
        if (mustGo >= 0 && tile != mustGo)
            return 0;
        const TileIndex index = MemoryIndex(tile);
        if (index != 0 && (index == m_nLockedIndex[chair][0] || index == m_nLockedIndex[chair][1]))
            return 0;
    }
    return CCardTable::CopyCounts(chair, tiles, x, y, out);
}

int CQorvTable::AutomaticAction(int chair, AutoActionRecord* record) {
    if (!CMJTable::AutomaticAction(chair, record))
        return 0;
    auto locked = [&](TileId tile) {
        const TileIndex index = MemoryIndex(tile);
        return index != 0 && (index == m_nLockedIndex[chair][0] || index == m_nLockedIndex[chair][1]);
    };
    const TileId drawn = DrawnTileThatMustGo(chair);
    const bool drawnMustGo = drawn >= 0;
    if (drawnMustGo)
        record->nTiles[0] = drawn;
    // With a lock, the last tile of the hand that is not locked; but the tile
    // that must go on a joker run stays chosen when it is free to go, since
    // the discard check would refuse any other.
    const bool anyLock = m_nLockedIndex[chair][0] != 0 || m_nLockedIndex[chair][1] != 0;
    if (anyLock && !(drawnMustGo && !locked(drawn))) {
        TileId choice = kNoTile;
        for (const CardRecord& entry : m_deck) {
            if (entry.nOwner == chair && entry.nState == kCardInHand && !locked(entry.nCard))
                choice = entry.nCard;
        }
        if (choice >= 0)
            record->nTiles[0] = choice;
    }
    return 1;
}

int CQorvTable::ExecuteFlower(const ClaimRequest& request) {
    // The game does not count a flower among the kongs of the run.
    const int32_t kongRun = m_nKongRun;
    const int answer = CMJTable::ExecuteFlower(request);
    m_nKongRun = kongRun;
    return answer;
}

int CQorvTable::OnPeng(const ClaimRequest& request) {
    const int claimer = request.nChair;
    const int discarder = request.nSecond;
    if (!ValidMJ(claimer) || !ValidMJ(discarder))
        return 0;
    const int fed = ++m_nMeldFed[claimer][discarder];
    m_nQuietRun[claimer] = 0;
    m_nKongCount[claimer] = 0;
    if (fed == 3)
        m_nLockedIndex[claimer][0] = MemoryIndex(request.nTile);
    return 0;
}

int CQorvTable::OnChi(const ClaimRequest& request) {
    const int claimer = request.nChair;
    const int discarder = request.nSecond;
    if (!ValidMJ(claimer) || !ValidMJ(discarder))
        return 0;
    const int fed = ++m_nMeldFed[claimer][discarder];
    m_nQuietRun[claimer] = 0;
    m_nKongCount[claimer] = 0;
    if (fed != 3)
        return 0;
    // The kinds that would make a chi with the two hand tiles of this one are locked.
    int32_t pair[kCountsSize] = {};
    for (int k = 0; k < 2; ++k) {
        const TileIndex index = CountsIndexOfTile(request.nTiles[k], m_dwRuleFlags);
        if (index != 0)
            ++pair[index];
    }
    bool first = true;
    for (const CardRecord& entry : m_deck) {
        if (entry.nOwner != claimer || entry.nState != kCardInHand ||
            !CanChi(pair, entry.nCard, m_nTurnedCard, m_nJokerB, m_dwRuleFlags))
            continue;
        const TileIndex index = MemoryIndex(entry.nCard);
        if (first) {
            m_nLockedIndex[claimer][0] = index;
            first = false;
        } else if (index != m_nLockedIndex[claimer][0]) {
            m_nLockedIndex[claimer][1] = index;
        }
    }
    return 0;
}

int CQorvTable::OnExposedKong(const ClaimRequest& request) {
    const int claimer = request.nChair;
    const int discarder = request.nSecond;
    if (!ValidMJ(claimer) || !ValidMJ(discarder))
        return 0;
    ++m_nMeldFed[claimer][discarder];
    m_nQuietRun[claimer] = 0;
    ++m_nKongCount[claimer];
    AppendEvent(claimer, kEventKong);
    return 0;
}

int CQorvTable::OnConcealedKong(const ClaimRequest& request) {
    if (!ValidMJ(request.nChair))
        return 0;
    ++m_nKongCount[request.nChair];
    AppendEvent(request.nChair, kEventKong);
    return 0;
}

int CQorvTable::OnAddedKong(const ClaimRequest& request) {
    return OnConcealedKong(request);
}

int CQorvTable::EvaluateWinsOnDiscard(int chair, int discarder, TileId tile) {
    if (!ValidMJ(discarder) || !IsTileId(tile))
        return 0;
    // On the banker's discard every chair may win; otherwise only the claimer.
    if (discarder == m_nBanker)
        return CMJTable::EvaluateWinsOnDiscard(chair, discarder, tile);
    if (!ValidMJ(chair) || chair == discarder)
        return 0;
    m_nWinValue[chair] = EvaluateWin(chair, tile, &m_Results[chair], kHowDiscard);
    if (m_nWinValue[chair] <= 0)
        return 0;
    m_nWinTile = tile;
    m_nLoser = discarder;
    m_nWinnerCount = 1;
    m_nFirstWinner = LowestWinner();
    return 1;
}

int CQorvTable::CountWinnersOn(const ClaimRequest& request, int32_t* out) {
    if (!out)
        return 0;
    // A kong on a discard (another chair's tile) or an added kong (the
    // chair's own) may be robbed only under its rule flag.
    const RuleFlags needed = request.nChair != request.nSecond ? kRuleRobDiscardKong : kRuleRobAddedKong;
    if (!(m_dwRuleFlags & needed)) {
        std::fill(out, out + 8, 0);
        out[0] = request.nChair;
        out[1] = request.nSecond;
        out[2] = request.nTile;
        out[3] = request.nKongKind;
        return 0;
    }
    const int count = CMJTable::CountWinnersOn(request, out);
    for (int c = 0; c < m_nChairs; ++c) {
        if (out[4 + c] & kClaimHu)
            m_bClaimDecided[c] = 0;
    }
    return count;
}

int CQorvTable::NextIdleChair(int chair) {
    if (chair < 0 || chair >= kMJChairs)
        return -1;
    const int32_t most = *std::max_element(std::begin(m_nIdleCounter), std::end(m_nIdleCounter));
    m_nIdleCounter[chair] = m_nIdleCounter[chair] == most ? most + 1 : most;
    for (int c = 0; c < kMJChairs; ++c) {
        if (m_nIdleCounter[c] == most - 2) {
            m_nIdleCounter[c] = 0;
            return c;
        }
    }
    return -1;
}

int CQorvTable::KongAllowed() {
    const int taken = m_nFrontTaken + m_nBackTaken;
    return taken < (FixedJoker() || m_bIndicatorPassed ? 114 : 112);
}

} // namespace mj
