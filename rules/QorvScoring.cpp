// The game's hand values and settlement: the hu kinds a winning reading
// scores, the value of its fan entries, who pays whom at the end of a hand,
// the contract rule, the doubling level of the next hand.

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "net/VxlLog.h"
#include "rules/QorvTable.h"

namespace mj {

namespace {

// The substitute's index: the white dragon, which plays the joker's face.
constexpr TileIndex kSubstituteIndex = 37;
// SetResultFlags puts this into the end word together with kResultSelfDrawn when the winning
// reading carries kHowHuOnly.
constexpr uint32_t kResultHuOnly = 0x8000000;

// value doubled -entry times for a negative entry; past the 32-bit range it
// stays at its edge.
int64_t Doubled(int64_t value, int32_t entry) {
    // A zero or positive entry leaves the value unchanged, and so does a value of 0. The bound is
    // checked before each doubling, so the value may pass INT32_MAX once before the clamp.
    // Example: value 3, entry -2 gives 6, then 12.
    for (int32_t d = entry; d < 0 && value != 0 && std::llabs(value) <= INT32_MAX; ++d)
        value *= 2;
    return std::clamp<int64_t>(value, INT32_MIN, INT32_MAX);
}

int32_t Times2ToThe(int32_t value, int power) {
    // The power is clamped to 0..30 so the shift stays in range, and a negative power counts as 0.
    // Example: value -5, power 2 gives -20.
    return ClampToInt32(static_cast<int64_t>(value) * (int64_t{1} << std::clamp(power, 0, 30)));
}

bool IsJokerSlot(int32_t slot, TileIndex joker) {
    // Result slots may carry the joker's index with either sign, so both signs match.
    return slot == joker || slot == -joker;
}

// Robbing an added kong is refused for a reading whose pair, or whose
// triplet with two jokers, the robbed tile completes.
bool RobbedTileNeedsJokers(const HandResult& result, TileIndex joker, TileIndex tile) {
    const int melds = std::clamp(result.nMeldCount, 0, kMaxResultMelds);
    for (int m = 0; m < melds; ++m) {
        const MeldEntry& meld = result.melds[m];
        // Only a meld whose first slot is the robbed tile and whose second is a joker qualifies,
        // for example the pair {tile, joker}.
        if (meld.nSlot[0] != tile || !IsJokerSlot(meld.nSlot[1], joker))
            continue;
        if (meld.nKind == kMeldPair || (meld.nKind == kMeldTriplet && IsJokerSlot(meld.nSlot[2], joker)))
            return true;
    }
    return false;
}

} // namespace

// Entries are applied in kind order: a positive entry adds, and a negative one doubles the running
// sum. Order matters: {2, -1, 3} gives 2, 4, 7, while {-1, 2, 3} gives 0, 2, 5.
int CQorvTable::SumFan(const HandResult& result, int n) {
    n = std::clamp(n, 0, kHuKinds);
    int64_t value = 0;
    for (int k = 0; k < n; ++k) {
        const int32_t entry = result.nKindCounts[k];
        if (entry > 0)
            value = std::clamp<int64_t>(value + entry, INT32_MIN, INT32_MAX);
        else
            value = Doubled(value, entry);
    }
    return static_cast<int>(value);
}

int CQorvTable::BankerMultiplier() {
    // m_nDealerRun is clamped to 0..2, so the result is 2, 4 or 8.
    return (1 << std::clamp(m_nDealerRun, 0, 2)) * 2;
}

// A four counts as two pairs. Only fours whose fourth slot is positive count as natural. One is
// added unless more than five pairs are found. Example: five pairs and one natural four make seven
// pairs, which gives 1.
int CQorvTable::HaoCount(const HandResult& result) {
    int pairs = 0;
    int naturalFours = 0;
    const int melds = std::clamp(result.nMeldCount, 0, kMaxResultMelds);
    for (int m = 0; m < melds; ++m) {
        const MeldEntry& meld = result.melds[m];
        if (meld.nKind == kMeldPair) {
            pairs += 1;
        } else if (meld.nKind == kMeldFour) {
            pairs += 2;
            naturalFours += meld.nSlot[3] > 0;
        }
    }
    return pairs > 5 ? naturalFours : naturalFours + 1;
}

int CQorvTable::KongPoints(int chair) {
    if (!ValidMJ(chair))
        return 0;
    // Concealed kongs count twice; exposed and added kongs count once each. Example: one exposed
    // and one concealed kong give 3.
    return static_cast<int>(m_aExposedKong[chair].size() + 2 * m_aConcealedKong[chair].size() +
                            m_aAddedKong[chair].size());
}

// Fills result->nKindCounts from kHuKindFans while building the value v in step with it. Positive
// entries are base values and negative ones double v. Returns 0 when the robbed tile of a pending
// added kong needs jokers.
int CQorvTable::ScoreHand(int chair, TileId tile, HandResult* result, int how) {
    if (!ValidMJ(chair) || !result)
        return 0;
    int32_t* fan = result->nKindCounts;
    const int32_t* F = kHuKindFans;
    std::fill(fan, fan + kHuKinds, 0);
    // Indexes without the substitute's move (rule flags 0).
    const TileIndex joker = IsTileId(m_nTurnedCard) ? GetTileIndex(m_nTurnedCard, 0) : 0;
    const TileIndex won = IsTileId(tile) ? GetTileIndex(tile, 0) : 0;
    int64_t v = 0;
    if (how & kHowDiscard) {
        fan[0] = F[0];
        v = F[0];
    }
    // When both bits are set, the self-drawn base replaces v, but fan[0] stays set.
    if (how & kHowSelfDrawn) {
        fan[1] = F[1];
        v = F[1];
    } else if (m_dwStatus & kStatusAddedKongPending) {
        if (RobbedTileNeedsJokers(*result, joker, won))
            return 0;
        fan[0] = F[0];
        v = F[0];
    }

    // The pair completed by a joker ("爆头"); each matching pair doubles.
    const int melds = std::clamp(result->nMeldCount, 0, kMaxResultMelds);
    for (int m = 0; m < melds; ++m) {
        const MeldEntry& meld = result->melds[m];
        if (meld.nKind != kMeldPair)
            continue;
        const int32_t first = meld.nSlot[0];
        const int32_t second = meld.nSlot[1];
        if (joker == won) {
            // Won on a joker: the pair of two jokers; once set, every later
            // pair doubles by the entry again.
            if (first < 0 && second < 0)
                fan[2] = F[2];
            // This doubling runs for every pair, even one that did not set fan[2]. While fan[2] is
            // 0 it changes nothing.
            v = Doubled(v, fan[2]);
        } else if (won == kSubstituteIndex && second == -joker && IsJokerSlot(first, joker)) {
            fan[2] = F[2];
            v = Doubled(v, F[2]);
        } else if (IsJokerSlot(second, joker) && first == won) {
            fan[2] = F[2];
            v = Doubled(v, F[2]);
        }
    }
    // After a run of joker discards the joker pair counts by the run instead.
    const int run = m_nJokerDiscardRun[chair];
    // Example: run 2 with v 4 gives an entry of -3, so v goes 8, 16, 32, and the halving leaves
    // 16.
    if (fan[2] != 0 && run > 0) {
        fan[3] = -(run + 1);
        v = Doubled(v, fan[3]);
        fan[2] = 0;
        v /= 2;
    }
    if (KindAfterKong(chair, tile, result, how)) {
        // The entry is the negated kong count, so two kongs multiply v by 4.
        fan[4] = -m_nKongCount[chair];
        v = Doubled(v, fan[4]);
    }
    // Both the option and the reading's shape must have the bit. Jokers count as used when the
    // chair holds any or pulled any.
    if ((m_dwHuOptions & kShapeSevenPairs) && (result->dwShape & kShapeSevenPairs)) {
        const int fours = HaoCount(*result);
        const bool jokers = m_nJokersPulled[chair] != 0 || m_nJokersHeld[chair] != 0;
        int kind = 0;
        int32_t entry = 0;
        switch (fours) {
        case 1:
        case 2:
        case 3: {
            static const int kWithJokers[] = {7, 11, 12};
            static const int kClean[] = {13, 14, 15};
            kind = jokers ? kWithJokers[fours - 1] : kClean[fours - 1];
            // Example: two natural fours with no jokers pick kind 14 and entry -4, which
            // multiplies v by 16. Zero fours or more than three fall back to kind 6 or 10 at its
            // table entry.
            entry = jokers ? -(fours + 1) : -2 - fours;
            break;
        }
        default:
            kind = jokers ? 6 : 10;
            entry = F[kind];
            break;
        }
        fan[kind] = entry;
        v = Doubled(v, entry);
    }
    // Heavenly returns at once, so earthly is never added to it. It also takes back the joker
    // pair's entry and one doubling.
    if (KindHeavenly(chair, tile, result, how)) {
        fan[8] = F[8];
        v = Doubled(v, F[8]);
        if (fan[2] != 0) {
            fan[2] = 0;
            v /= 2;
        }
        return static_cast<int>(v);
    }
    if (KindEarthly(chair, tile, result, how) && !(how & kHowDiscard)) {
        fan[9] = F[9];
        v = Doubled(v, F[9]);
    }
    return static_cast<int>(v);
}

// The steps run in this order: the hook, the base settlement at this hand's level, the settle
// hook, the contract, the next level, the followed-banker charge, then the zero-sum check. The
// return value is 0 on every path.
int CQorvTable::SettleScores(std::span<uint8_t> record, int chair, int32_t* deltas) {
    if (!deltas)
        return 0;
    BeforeContractHook(record, chair, deltas);
    const int winner = m_nFirstWinner;
    const int banker = m_nBanker;
    const int level = m_nLevel;
    if (!(m_dwEndWord & kEndDrawn) && m_nWinnerCount != 0) {
        // Each loser pays value, or twice that scaled by 2^level when the banker is involved. The
        // winner then takes the negation of all the other deltas. Example: four chairs, a
        // non-banker winner, value 3, level 1: the banker pays 12, the other two pay 3 each, and
        // the winner gets 18.
        auto selfDrawn = [&](int32_t value) {
            for (int c = 0; c < m_nChairs; ++c) {
                if (c == winner)
                    continue;
                if (winner == banker || c == banker)
                    deltas[c] = Times2ToThe(ClampToInt32(int64_t{deltas[c]} - 2 * int64_t{value}), level);
                else
                    deltas[c] = ClampToInt32(int64_t{deltas[c]} - value);
            }
            for (int c = 0; c < m_nChairs; ++c) {
                if (c != winner)
                    deltas[winner] = ClampToInt32(int64_t{deltas[winner]} - deltas[c]);
            }
        };
        if (!ValidMJ(winner)) {
            VxlLogPrintf("qorv table %d: a hand won by no valid chair (%d) is not settled", m_nTableId,
                         winner);
        } else {
            const int32_t value = SumFan(m_Results[winner], kHuKinds);
            if (m_dwEndWord & kResultSelfDrawn) {
                selfDrawn(value);
            } else if (ValidMJ(m_nLoser)) {
                // Only the discarder pays. Afterwards every chair's delta, including any amount
                // the hook set, is scaled by 2^level. Example: value 3 at level 2 gives +24 and
                // -24.
                deltas[winner] = ClampToInt32(int64_t{deltas[winner]} + 2 * int64_t{value});
                deltas[m_nLoser] = ClampToInt32(int64_t{deltas[m_nLoser]} - 2 * int64_t{value});
                for (int c = 0; c < m_nChairs; ++c)
                    deltas[c] = Times2ToThe(deltas[c], level);
            } else if (m_Results[winner].dwShape & kHowSelfDrawn) {
                // No chair to pay for a discard: the hand itself says self-drawn.
                selfDrawn(value);
            } else {
                VxlLogPrintf("qorv table %d: a discard win without a discarder (%d) is not settled",
                             m_nTableId, m_nLoser);
            }
        }
    }
    AfterSettleHook(record, chair, deltas);
    ApplyContract(record, chair, deltas);

    // `level` was read above, so the new level only affects the next hand. A banker win raises it
    // by one, capped at 2.
    if (m_dwEndWord & kEndDrawn)
        m_nLevel = 2;
    else if (winner != banker)
        m_nLevel = 1;
    else
        m_nLevel = std::min(m_nLevel + 1, 2);

    if (m_bFollowedBanker && ValidMJ(banker)) {
        // The banker pays 3 and every other chair gets 1.
        for (int c = 0; c < m_nChairs; ++c)
            deltas[c] = ClampToInt32(int64_t{deltas[c]} + (c == banker ? -3 : 1));
    }
    int64_t sum = 0;
    for (int c = 0; c < m_nChairs; ++c)
        sum += deltas[c];
    // A hand is settled balanced or not at all: any imbalance zeroes every delta.
    if (sum != 0) {
        VxlLogPrintf("错误的记分错误，记分总和不为0!");
        std::fill(deltas, deltas + m_nChairs, 0);
    }
    return 0;
}

// losses is the sum of the negative deltas. All deltas are reset, and each contract chair takes
// that total, or twice it, with the winner receiving the opposite. Example: losses of -12 give the
// chair -12 and the winner +12. A flag is written into the record only when the record is long
// enough. Every path returns -1.
int CQorvTable::ApplyContract(std::span<uint8_t> record, int, int32_t* deltas) {
    const int winner = m_nFirstWinner;
    if (m_nWinnerCount == 0 || !ValidMJ(winner) || !deltas)
        return -1;
    int64_t losses = 0;
    bool contract = false;
    for (int c = 0; c < m_nChairs; ++c) {
        if (deltas[c] < 0)
            losses += deltas[c];
        contract = contract || m_nMeldFed[winner][c] >= 3 || m_nMeldFed[c][winner] >= 3;
    }
    if (!contract)
        return -1;
    std::fill(deltas, deltas + m_nChairs, 0);
    auto flag = [&](int row, int column) {
        const size_t at = QorvGameOver::kContractOffset + 16 * row + 4 * column;
        if (record.size() >= at + 4)
            PutInt32(record, at, 1);
    };
    auto pays = [&](int c, int64_t amount) {
        deltas[c] = ClampToInt32(deltas[c] + amount);
        deltas[winner] = ClampToInt32(deltas[winner] - amount);
    };
    for (int c = 0; c < m_nChairs; ++c) {
        // c fed the winner three melds: c pays everything.
        if (m_nMeldFed[winner][c] >= 3) {
            pays(c, losses);
            flag(winner, c);
        }
        // The winner fed c three melds: c pays twice everything.
        if (m_nMeldFed[c][winner] >= 3) {
            pays(c, 2 * losses);
            flag(c, winner);
        }
    }
    return -1;
}

// Returns 1 for a drawn hand, 0 with no winner, and otherwise whether the banker's win value is
// positive.
int CQorvTable::IsBankerSide(std::span<const uint8_t>, int) {
    if (m_dwEndWord & kEndDrawn)
        return 1;
    if (m_nWinnerCount == 0)
        return 0;
    return ValidMJ(m_nBanker) && m_nWinValue[m_nBanker] > 0;
}

int CQorvTable::GetNextDealer(std::span<const uint8_t>) {
    if (m_dwEndWord & kEndDrawn)
        return m_nBanker;
    // A hand that ended without a winning chair keeps its banker.
    return ValidMJ(m_nFirstWinner) ? m_nFirstWinner : m_nBanker;
}

int CQorvTable::IsOpponent(int a, int b, int) {
    // The same chair gets a negative value and any other chair gets 0 or 2. Both values grow once
    // m_nFrontTaken reaches 83.
    const bool late = m_nFrontTaken >= 83;
    if (a == b)
        return late ? -16 : -8;
    return late ? 2 : 0;
}

int CQorvTable::Negate(int) {
    return m_nFrontTaken >= 83 ? -16 : -8;
}

// The loss is amount times the stake, cut to the chair's deposit (0 when the deposit is negative),
// then cut to nLossCap when that is positive. The fee is a whole percentage of the loss. Example:
// amount 5, stake 100, deposit 300 and fee 10% give a loss of 300 and a fee of 30.
int CQorvTable::DepositLoss(int chair, int amount, int* outFee) {
    if (outFee)
        *outFee = 0;
    if (!IsValidChair(chair) || !m_pPlayers[chair])
        return 0;
    int64_t loss = static_cast<int64_t>(amount) * m_nDepositStake;
    loss = std::min<int64_t>(loss, std::max(0, m_pPlayers[chair]->nDeposit));
    if (m_start.nLossCap > 0)
        loss = std::min<int64_t>(loss, m_start.nLossCap);
    if (outFee)
        *outFee = ClampToInt32(static_cast<int64_t>(m_start.nLossFeePercent) * loss / 100);
    return ClampToInt32(loss);
}

void CQorvTable::SetResultFlags() {
    CMJTable::SetResultFlags();
    int winner = -1;
    // On a tie the last chair with a positive win value is taken. Its hu-only flag makes
    // SettleScores use the self-drawn settlement.
    for (int c = 0; c < m_nChairs; ++c) {
        if (m_nWinValue[c] > 0)
            winner = c;
    }
    if (winner >= 0 && (m_Results[winner].dwShape & kHowHuOnly))
        m_dwEndWord |= kResultSelfDrawn | kResultHuOnly;
}

uint32_t CQorvTable::KindAfterKong(int chair, TileId, const HandResult*, int) {
    if (!ValidMJ(chair))
        return 0;
    // The flag is set only when the chair has a kong or flower placed and a positive m_nKongCount.
    const bool kongOrFlower = !m_aExposedKong[chair].empty() || !m_aConcealedKong[chair].empty() ||
                              !m_aAddedKong[chair].empty() || !m_aFlowers[chair].empty();
    return kongOrFlower && m_nKongCount[chair] > 0 ? 0x100000 : 0;
}

uint32_t CQorvTable::KindConcealed(int chair, TileId, const HandResult*, int how) {
    if (!ValidMJ(chair) || !(how & kHowSelfDrawn))
        return 0;
    // Only a self-drawn win counts. Concealed and added kongs are not looked at.
    return m_aPeng[chair].empty() && m_aChi[chair].empty() && m_aExposedKong[chair].empty() ? 0x10000000 : 0;
}

} // namespace mj
