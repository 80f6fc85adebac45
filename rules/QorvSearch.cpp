// The game's winning-hand search: every reading of a hand with its jokers
// standing for any tile or for their own face, scored by the game's hand
// scoring, the best kept; and the seven-pairs reading beside it.

#include <algorithm>
#include <cstring>

#include "rules/ClaimChecks.h"
#include "rules/HonourRuns.h"
#include "rules/JokersNeeded.h"
#include "rules/QorvTable.h"
#include "rules/WinCheck.h"

namespace mj {

namespace {

constexpr int kWin = 8;
// Past this depth the reading stops, as a guard against runaway input.
constexpr int kDepthLimit = 10000;
constexpr TileIndex kFirstHonour = 30;

void ClearFans(HandResult& result) {
    std::memset(result.nKindCounts, 0, sizeof result.nKindCounts);
}

// One meld that a step of the reading may take: the natural tiles it takes,
// the jokers it needs and how it is recorded.
struct MeldStep {
    int kind = 0;
    TileIndex index = 0; // the index it is recorded from
    TileIndex take[3] = {};
    int takeCount = 0;
    int jokers = 0;
    int jokerSlot = 0;
    int shape = 0;
    bool honourRun = false; // offered whatever the lowest honour is
};

MeldStep Triplet(TileIndex i, int naturals) {
    MeldStep m{kMeldTriplet, i, {i, i, i}, naturals, 3 - naturals};
    return m;
}

MeldStep Pair(TileIndex i, int naturals) {
    MeldStep m{kMeldPair, i, {i, i}, naturals, 2 - naturals};
    return m;
}

MeldStep Run(TileIndex start, std::initializer_list<TileIndex> naturals, int jokerSlot, int shape,
             bool honourRun) {
    MeldStep m{kMeldRun, start};
    for (TileIndex t : naturals)
        m.take[m.takeCount++] = t;
    m.jokers = 3 - m.takeCount;
    m.jokerSlot = jokerSlot;
    m.shape = shape;
    m.honourRun = honourRun;
    return m;
}

// How a step of the reading was reached, so that a joker put back at its face
// right after a meld is not read a second time: when the meld could as well
// have been taken after the put-back, that order came first and was read.
struct Arrival {
    enum Kind { kStart, kPutBackA, kPutBackB, kMeld };
    Kind kind = kStart;
    TileIndex lowest = 0; // the lowest tile before the meld
    bool honourRun = false;
    int jokers = 0;
    int usedA = 0;
    int usedB = 0;
    int parentA = 0;
    int parentB = 0;
};

// The reading, depth first in the order the game's rules give, on the
// caller's counts with take and undo. Steps from which no complete reading
// can follow (CanCompleteKinds) are never entered, and a reading reached a
// second time (the same melds after a joker put back later) is not read again:
// neither can change the best, which keeps the first reading of the highest
// score, nor reach the threshold that an earlier step did not.
class FastReading {
public:
    FastReading(CQorvTable& table, int32_t* counts, int tiles, TileIndex indexA, TileIndex indexB,
                RuleFlags flags, HandResult* best, int* bestValue, int chair, TileId tile,
                HandResult* current, int how, int threshold, int base)
        : m_table(table), m_counts(counts), m_indexA(indexA), m_indexB(indexB), m_flags(flags), m_best(best),
          m_bestValue(bestValue), m_chair(chair), m_tile(tile), m_current(current), m_how(how),
          m_threshold(threshold), m_base(base), m_start(*current), m_work(*current), m_tiles(tiles) {}

    // True when a reading reached the threshold (the search ends there).
    bool Step(int poolA, int poolB, int pairTaken, int depth, const Arrival& arrival) {
        if (m_base + depth - 1 > kDepthLimit)
            return false;
        if (m_tiles == 0)
            return Exhausted(poolA, poolB, pairTaken, depth);
        if (poolA > 0 && arrival.kind != Arrival::kPutBackB &&
            !Repeats(arrival, m_indexA, arrival.parentA - 1, arrival.parentB) &&
            PutBack(m_indexA, poolA - 1, poolB, pairTaken, depth, Arrival::kPutBackA))
            return true;
        if (poolB > 0 && !Repeats(arrival, m_indexB, arrival.parentA, arrival.parentB - 1) &&
            PutBack(m_indexB, poolA, poolB - 1, pairTaken, depth, Arrival::kPutBackB))
            return true;

        TileIndex i = 1;
        while (m_counts[i] == 0)
            ++i;
        const int c = m_counts[i];
        const int jokers = JokerTotal(poolA, poolB);
        auto take = [&](const MeldStep& meld) { return Take(meld, poolA, poolB, pairTaken, depth, i); };
        if (c >= 3 && take(Triplet(i, 3)))
            return true;
        if (c >= 2 && jokers >= 1 && take(Triplet(i, 2)))
            return true;
        if (jokers >= 2 && take(Triplet(i, 1)))
            return true;
        if (!pairTaken) {
            if (c >= 2 && take(Pair(i, 2)))
                return true;
            if (jokers >= 1 && take(Pair(i, 1)))
                return true;
        }
        if (i < kFirstHonour) {
            const int v = i % 10;
            const bool next = m_counts[i + 1] > 0;
            const bool afterNext = m_counts[i + 2] > 0;
            if (v >= 1 && v <= 7 && next && afterNext && take(Run(i, {i, i + 1, i + 2}, 0, 0, false)))
                return true;
            if (v >= 1 && v <= 8 && next && jokers >= 1 && take(Run(i, {i, i + 1}, 2, 0, false)))
                return true;
            if (v >= 1 && v <= 7 && afterNext && jokers >= 1 && take(Run(i, {i, i + 2}, 1, 0, false)))
                return true;
            return false;
        }
        if (!(m_flags & kRuleHonourRuns))
            return false;
        for (const HonourRun& run : kHonourRuns) {
            if (m_counts[run.a] > 0 && m_counts[run.b] > 0 && m_counts[run.c] > 0 &&
                take(Run(run.start, {run.a, run.b, run.c}, 0, run.shape, true)))
                return true;
        }
        if (jokers < 1)
            return false;
        for (const HonourPair& pair : kHonourPairs) {
            if (m_counts[pair.a] > 0 && m_counts[pair.b] > 0 &&
                take(Run(pair.start, {pair.a, pair.b}, pair.jokerSlot, pair.shape, true)))
                return true;
        }
        return false;
    }

    int StopDepth() const { return m_stopDepth; }

private:
    bool Alive(int wild, int pairTaken) const {
        return CanCompleteKinds(m_counts, m_tiles, wild, pairTaken, m_flags);
    }

    // No natural tile left: the reading is complete, or the jokers make a
    // triplet or the pair of their own.
    bool Exhausted(int poolA, int poolB, int pairTaken, int depth) {
        const int jokers = JokerTotal(poolA, poolB);
        if (jokers == 0 && pairTaken)
            return Score(depth);
        if (jokers >= 3 && TakeJokerMeld(3, kMeldTriplet, poolA, poolB, pairTaken, depth))
            return true;
        if (!pairTaken && jokers >= 2 && TakeJokerMeld(2, kMeldPair, poolA, poolB, 1, depth))
            return true;
        return false;
    }

    bool TakeJokerMeld(int n, int kind, int poolA, int poolB, int pairTaken, int depth) {
        int savedA = 0;
        int savedB = 0;
        mj::TakeJokers(&savedA, &savedB, &poolA, &poolB, n);
        if (!Alive(JokerTotal(poolA, poolB), pairTaken))
            return false;
        const int before = m_work.nMeldCount;
        AddJokerMeld(&m_work, kind, savedA - poolA, savedB - poolB, m_indexA, m_indexB);
        if (Step(poolA, poolB, pairTaken, depth + 1, Arrival{}))
            return true;
        Undo(before);
        return false;
    }

    bool Score(int depth) {
        // The first step's reading is the caller's own, as the rules read it.
        HandResult& reading = depth == 1 ? *m_current : m_work;
        const int value = m_table.ScoreHand(m_chair, m_tile, &reading, m_how);
        if (value > *m_bestValue) {
            *m_bestValue = value;
            *m_best = reading;
        }
        ClearFans(reading);
        if (value >= m_threshold) {
            m_stopDepth = depth;
            return true;
        }
        return false;
    }

    // A joker put back among the natural tiles at its own face.
    bool PutBack(TileIndex index, int poolA, int poolB, int pairTaken, int depth, Arrival::Kind kind) {
        ++m_counts[index];
        ++m_tiles;
        if (Alive(JokerTotal(poolA, poolB), pairTaken)) {
            Arrival arrival;
            arrival.kind = kind;
            arrival.parentA = poolA;
            arrival.parentB = poolB;
            if (Step(poolA, poolB, pairTaken, depth + 1, arrival))
                return true;
        }
        --m_counts[index];
        --m_tiles;
        return false;
    }

    // The meld that led here would also have been offered right after
    // putting back the joker at `index`, with the pools the parent then had,
    // and would have been recorded alike.
    bool Repeats(const Arrival& arrival, TileIndex index, int poolA, int poolB) const {
        if (arrival.kind != Arrival::kMeld)
            return false;
        if (arrival.honourRun ? index < kFirstHonour : index < arrival.lowest)
            return false;
        if (JokerTotal(poolA, poolB) < arrival.jokers)
            return false;
        int savedA = 0;
        int savedB = 0;
        mj::TakeJokers(&savedA, &savedB, &poolA, &poolB, arrival.jokers);
        return savedA - poolA == arrival.usedA && savedB - poolB == arrival.usedB;
    }

    bool Take(const MeldStep& meld, int poolA, int poolB, int pairTaken, int depth, TileIndex lowest) {
        for (int k = 0; k < meld.takeCount; ++k)
            --m_counts[meld.take[k]];
        m_tiles -= meld.takeCount;
        Arrival arrival;
        arrival.kind = Arrival::kMeld;
        arrival.lowest = lowest;
        arrival.honourRun = meld.honourRun;
        arrival.jokers = meld.jokers;
        arrival.parentA = poolA;
        arrival.parentB = poolB;
        int savedA = 0;
        int savedB = 0;
        mj::TakeJokers(&savedA, &savedB, &poolA, &poolB, meld.jokers);
        arrival.usedA = savedA - poolA;
        arrival.usedB = savedB - poolB;
        const int nextPair = pairTaken || meld.kind == kMeldPair ? 1 : 0;
        if (Alive(JokerTotal(poolA, poolB), nextPair)) {
            const int before = m_work.nMeldCount;
            AddResultMeld(&m_work, meld.kind, meld.index, arrival.usedA, arrival.usedB, m_indexA, m_indexB,
                          meld.jokerSlot, meld.shape);
            // A reading that reached the threshold leaves the counts used up.
            if (Step(poolA, poolB, nextPair, depth + 1, arrival))
                return true;
            Undo(before);
        }
        for (int k = 0; k < meld.takeCount; ++k)
            ++m_counts[meld.take[k]];
        m_tiles += meld.takeCount;
        return false;
    }

    // Takes back the last entry, if one was added: the record again holds
    // beyond its count what the caller's record held there.
    void Undo(int before) {
        if (m_work.nMeldCount == before)
            return;
        m_work.nMeldCount = before;
        m_work.melds[before] = m_start.melds[before];
    }

    CQorvTable& m_table;
    int32_t* m_counts;
    TileIndex m_indexA;
    TileIndex m_indexB;
    RuleFlags m_flags;
    HandResult* m_best;
    int* m_bestValue;
    int m_chair;
    TileId m_tile;
    HandResult* m_current;
    int m_how;
    int m_threshold;
    int m_base;
    const HandResult m_start;
    HandResult m_work;
    int m_tiles;
    int m_stopDepth = 0;
};

// The natural tiles of a hand that a real table can hold (at most 18 tiles
// and jokers, no count below zero, jokers of a kind), or -1.
int PlausibleTiles(const int32_t* counts, int poolA, int poolB, TileIndex indexA, TileIndex indexB) {
    if (poolA < 0 || poolB < 0 || counts[0] != 0)
        return -1;
    if ((poolA > 0 && !IsCountsIndex(indexA)) || (poolB > 0 && !IsCountsIndex(indexB)))
        return -1;
    // One pass without branches, as every hand asked about comes here: a
    // count below zero or above 31 shows in the bits above 31 of them all,
    // and then no sum is needed; otherwise the sum bounds every count.
    uint32_t bits = 0;
    uint32_t tiles = 0;
    for (TileIndex i = 1; i < kTileCountsSize; ++i) {
        bits |= static_cast<uint32_t>(counts[i]);
        tiles += static_cast<uint32_t>(counts[i]);
    }
    if ((bits & ~31u) != 0 || tiles + poolA + poolB > kMaxHandTiles)
        return -1;
    return static_cast<int>(tiles);
}

// Whether the seven-pairs chain could read the hand: in every one of its
// readings each kind other than the jokers' pairs up, a kind held an odd
// number of times only with a joker beside it.
bool SevenPairsPossible(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags) {
    TileIndex indexA = 0;
    TileIndex indexB = 0;
    const bool jokers = JokersInPlay(jokerA, flags);
    if (jokers)
        GetJokerIndexes(jokerA, jokerB, flags, &indexA, &indexB);
    const TileIndex tileIndex = CountsIndexOfTile(tile, flags);
    auto held = [&](TileIndex i) { return i > 0 ? counts[i] + (i == tileIndex ? 1 : 0) : 0; };
    int odd = 0;
    for (TileIndex i = 1; i < kTileCountsSize; ++i)
        odd += counts[i] & 1;
    // The tile changes its kind's parity; the jokers' kinds count as jokers.
    if (tileIndex > 0)
        odd += (counts[tileIndex] & 1) ? -1 : 1;
    int wild = 0;
    if (jokers) {
        const TileIndex second = IsTileId(jokerB) && indexB != indexA ? indexB : 0;
        for (TileIndex i : {indexA, second}) {
            odd -= held(i) & 1;
            wild += held(i);
        }
    }
    return odd <= wild;
}

} // namespace

int CQorvTable::CheckWin(int chair, TileId tile, HandResult* result, int how) {
    if (!ValidMJ(chair) || !result)
        return 0;
    return EvaluateBestWin(chair, tile, result, how) > 0 ? kClaimHu : 0;
}

int CQorvTable::CheckWinFull(int chair, TileId tile, HandResult* result, int how) {
    if (!ValidMJ(chair) || !result)
        return 0;
    int32_t counts[kCountsSize];
    HandCounts(chair, tile, how, counts);
    return CheckStandardWin(counts, tile, m_nTurnedCard, m_nJokerB, m_dwRuleFlags, m_dwHuOptions, result, how,
                            chair)
               ? kClaimHu
               : 0;
}

int CQorvTable::EvaluateBestWin(int chair, TileId tile, HandResult* result, int how) {
    if (!ValidMJ(chair) || !result)
        return 0;
    int32_t counts[kCountsSize];
    HandCounts(chair, tile, how, counts);
    if (how & kHowRobbing)
        result->dwShape = kHowRobbing;
    else if (how & kHowDiscard)
        result->dwShape = kHowDiscard;
    else if (how & kHowHuOnly)
        return 0;
    result->dwShape |= static_cast<uint32_t>(how) & kHowSelfDrawn;

    // A reading whose pair a joker completes may not be won on a discard.
    auto jokerPair = [&](const HandResult& reading) {
        return (reading.nKindCounts[2] != 0 || reading.nKindCounts[3] != 0) && (how & kHowDiscard);
    };
    // Merged with the caller's result and scored; the score, 0 for no reading.
    auto scored = [&](HandResult& reading) {
        MergeHandResult(&reading, result);
        return ScoreHand(chair, tile, &reading, how);
    };
    HandResult standard;
    int best = 0;
    if (CheckStandardWin(counts, tile, m_nTurnedCard, m_nJokerB, m_dwRuleFlags, m_dwHuOptions, &standard, how,
                         chair))
        best = std::max(0, scored(standard));
    if (jokerPair(standard))
        return 0;
    // The seven-pairs chain leaves nothing behind when it fails, so a hand
    // it cannot read is not given to it.
    if (SevenPairsPossible(counts, tile, m_nTurnedCard, m_nJokerB, m_dwRuleFlags)) {
        HandResult pairs;
        int score = 0;
        if (CheckSevenPairsWin(counts, tile, m_nTurnedCard, m_nJokerB, m_dwRuleFlags, m_dwHuOptions, &pairs,
                               how))
            score = scored(pairs);
        if (jokerPair(pairs))
            return 0;
        if (score > best) {
            *result = pairs;
            return score;
        }
    }
    if (best > 0)
        *result = standard;
    return best;
}

int CQorvTable::CheckStandardWin(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB,
                                 RuleFlags flags, HuOptions options, HandResult* result, int how, int chair) {
    if (!counts || !result)
        return 0;
    int32_t copy[kTileCountsSize];
    std::memcpy(copy, counts, sizeof copy);
    int heldB = 0;
    const int held = GetJokerCounts(copy, jokerA, jokerB, flags, &heldB) + heldB;
    TileIndex indexA = 0;
    TileIndex indexB = 0;
    GetJokerIndexes(jokerA, jokerB, flags, &indexA, &indexB);
    TileIndex tested = 0;
    int poolB = 0;
    const int poolA = PrepareClaimCounts(copy, tile, jokerA, jokerB, &tested, flags, 0, &poolB);
    // Noted before the level's refusal below, so that a seven-pairs reading of
    // the same hand is scored with this hand's jokers, not a former one's.
    if (ValidMJ(chair)) {
        m_nJokersHeld[chair] = held;
        m_nJokersPulled[chair] = poolA;
    }
    m_nTestedIndex = tested;
    if (!(flags & kRuleNoDiscardWin) && (how & kHowDiscard) && m_nLevel < 2)
        return 0;
    if (CountFlowerTiles(copy, jokerA, jokerB, flags) != 0)
        return 0;
    // Most hands asked about cannot be completed at all: they are answered
    // here as the reading would answer them, before anything is set up.
    const int tiles = PlausibleTiles(copy, poolA, poolB, indexA, indexB);
    if (tiles < 0 || !CanCompleteKinds(copy, tiles, poolA + poolB, 0, flags)) {
        ClearFans(*result);
        return 0;
    }
    int bestValue = 0;
    int counter = 0;
    HandResult current;
    return DecomposeHand(copy, poolA, poolB, indexA, indexB, tested, flags, options, result, &bestValue, 0,
                         chair, tile, &current, how, m_nSearchThreshold, &counter);
}

int CQorvTable::DecomposeHand(int32_t* counts, int poolA, int poolB, TileIndex indexA, TileIndex indexB,
                              TileIndex, RuleFlags flags, HuOptions, HandResult* best, int* bestValue,
                              int pairTaken, int chair, TileId tile, HandResult* current, int how,
                              int threshold, int* counter) {
    if (!counts || !best || !bestValue || !current || !counter || *counter > kDepthLimit)
        return 0;
    const int base = *counter;
    ++*counter;
    const int pair = pairTaken ? 1 : 0;
    const int tiles = PlausibleTiles(counts, poolA, poolB, indexA, indexB);
    // The quick test first: most hands asked about cannot be completed at all.
    if (tiles >= 0 && CanCompleteKinds(counts, tiles, poolA + poolB, pair, flags)) {
        FastReading reading(*this, counts, tiles, indexA, indexB, flags, best, bestValue, chair, tile,
                            current, how, threshold, base);
        if (reading.Step(poolA, poolB, pair, 1, Arrival{})) {
            *counter = base + reading.StopDepth();
            return kWin;
        }
    }
    if (*counter == 1) {
        ClearFans(*best);
        return *bestValue;
    }
    --*counter;
    return 0;
}

int CQorvTable::CheckSevenPairsWin(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB,
                                   RuleFlags flags, HuOptions options, HandResult* result, int how) {
    if (!CheckSevenPairsShape(counts, tile, jokerA, jokerB, flags, options, result, how | kShapeSevenPairs))
        return 0;
    result->dwShape |= kShapeSevenPairs;
    return kWin;
}

int CQorvTable::CheckSevenPairsShape(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB,
                                     RuleFlags flags, HuOptions options, HandResult* result, int how) {
    if (!counts || !result)
        return 0;
    if (((flags & kRuleNoDiscardWin) && (how & kHowDiscard)) ||
        ((flags & kRuleNoRobWin) && (how & kHowRobbing)))
        return 0;
    if (!(flags & kRuleJokers)) {
        int32_t copy[kTileCountsSize];
        std::memcpy(copy, counts, sizeof copy);
        TileIndex tileIndex = 0;
        int poolB = 0;
        PrepareClaimCounts(copy, tile, jokerA, jokerB, &tileIndex, flags, 0, &poolB);
        return CheckRestOfHand(copy, 0, 0, kNoTile, kNoTile, tileIndex, flags, options, result, how);
    }
    const bool natural = (flags & kRuleNaturalJokers) != 0;
    const bool fromOther = (how & (kHowDiscard | kHowRobbing)) != 0;
    int poolA = 0;
    int poolB = 0;
    TileIndex tileIndex = 0;
    auto atFace = [&]() {
        return WinWithNaturalJokers(counts, tile, jokerA, jokerB, &poolA, &poolB, &tileIndex, flags, options,
                                    result, how);
    };
    if (IsJokerTile(tile, jokerA, jokerB, flags)) {
        // A joker from another chair may only be read at its own face.
        if (natural) {
            const int answer = atFace();
            if (answer || fromOther)
                return answer;
        } else if (fromOther) {
            return 0;
        }
    } else if (natural) {
        int heldB = 0;
        const int held = GetJokerCounts(counts, jokerA, jokerB, flags, &heldB) + heldB;
        if (held >= 1 && atFace())
            return kWin;
    }
    return PrepareSpecialShapes(counts, tile, jokerA, jokerB, flags, options, result, how);
}

int CQorvTable::PrepareSpecialShapes(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB,
                                     RuleFlags flags, HuOptions options, HandResult* result, int how) {
    if (!counts || !result)
        return 0;
    int32_t copy[kTileCountsSize];
    std::memcpy(copy, counts, sizeof copy);
    TileIndex tileIndex = 0;
    int poolB = 0;
    const int poolA = PrepareClaimCounts(copy, tile, jokerA, jokerB, &tileIndex, flags, 0, &poolB);
    return CheckSpecialShapes(copy, poolA, poolB, jokerA, jokerB, tileIndex, flags, options, result, how);
}

int CQorvTable::CheckSpecialShapes(const int32_t* counts, int poolA, int poolB, TileId jokerA, TileId jokerB,
                                   TileIndex tileIndex, RuleFlags flags, HuOptions options,
                                   HandResult* result, int how) {
    if (!counts || !result || CountFlowerTiles(counts, jokerA, jokerB, flags) != 0)
        return 0;
    TileIndex indexA = 0;
    TileIndex indexB = 0;
    GetJokerIndexes(jokerA, jokerB, flags, &indexA, &indexB);
    if (how & kShapeSevenPairs)
        return GameSevenPairsReading(counts, poolA, poolB, indexA, indexB, tileIndex, flags, options, result,
                                     how);
    typedef int (*Shape)(const int32_t*, int, int, TileIndex, TileIndex, TileIndex, RuleFlags, HuOptions,
                         HandResult*);
    struct ShapeOfBit {
        uint32_t bit;
        Shape test;
    };
    static constexpr ShapeOfBit kAsked[] = {
        {kShapeKnitted, KnittedShape},
        {kShapeSevenHonours, SevenHonoursShape},
        {kShapeAllHonours, AllHonoursShape},
        {kShapeAll258, All258Shape},
    };
    for (const ShapeOfBit& shape : kAsked) {
        if (static_cast<uint32_t>(how) & shape.bit)
            return shape.test(counts, poolA, poolB, indexA, indexB, tileIndex, flags, options, result) ? kWin
                                                                                                       : 0;
    }
    static constexpr Shape kAll[] = {SevenPairsShape, KnittedShape, SevenHonoursShape, AllHonoursShape,
                                     All258Shape};
    for (Shape test : kAll) {
        if (test(counts, poolA, poolB, indexA, indexB, tileIndex, flags, options, result))
            return kWin;
    }
    int32_t copy[kTileCountsSize];
    std::memcpy(copy, counts, sizeof copy);
    return mj::DecomposeHand(copy, poolA, poolB, indexA, indexB, tileIndex, flags, options, result, 0) ? kWin
                                                                                                       : 0;
}

int CQorvTable::GameSevenPairsReading(const int32_t* counts, int poolA, int poolB, TileIndex indexA,
                                      TileIndex indexB, TileIndex, RuleFlags, HuOptions, HandResult* result,
                                      int how) {
    if (!(how & kShapeSevenPairs) || !counts || !result || counts[0] != 0)
        return 0;
    int tiles = 0;
    int odd = 0;
    for (TileIndex i = 1; i < kTileCountsSize; ++i) {
        // Pairs and fours of real tiles: a kind holds four at most.
        if (counts[i] < 0 || counts[i] > 4)
            return 0;
        tiles += counts[i];
        odd += counts[i] % 2;
    }
    const int jokers = JokerTotal(poolA, poolB);
    if ((tiles + jokers != 12 && tiles + jokers != 14) || odd > jokers)
        return 0;
    auto pairWithJoker = [&](TileIndex i) {
        int savedA = 0;
        int savedB = 0;
        mj::TakeJokers(&savedA, &savedB, &poolA, &poolB, 1);
        AddResultMeld(result, kMeldPair, i, savedA - poolA, savedB - poolB, indexA, indexB, 0, 0);
    };
    for (TileIndex i = 1; i < kTileCountsSize; ++i) {
        switch (counts[i]) {
        case 1:
            pairWithJoker(i);
            break;
        case 2:
            AddResultMeld(result, kMeldPair, i, 0, 0, indexA, indexB, 0, 0);
            break;
        case 3:
            AddResultMeld(result, kMeldPair, i, 0, 0, indexA, indexB, 0, 0);
            pairWithJoker(i);
            break;
        case 4:
            AddResultMeld(result, kMeldFour, i, 0, 0, indexA, indexB, 0, 0);
            break;
        default:
            break;
        }
    }
    // The jokers left over pair up among themselves.
    while (poolA > 0) {
        int savedA = 0;
        int savedB = 0;
        mj::TakeJokers(&savedA, &savedB, &poolA, &poolB, 2);
        AddJokerMeld(result, kMeldPair, savedA - poolA, savedB - poolB, indexA, indexB);
    }
    return kWin;
}

int CQorvTable::BestWinOverAllTiles(int chair, HandResult* out) {
    if (!ValidMJ(chair) || !out)
        return 0;
    bool tried[kTileCountsSize] = {};
    int best = 0;
    bool any = false;
    for (TileId tile = 0; tile < WallSize() && IsTileId(tile); ++tile) {
        const TileIndex index = CountsIndexOfTile(tile, m_dwRuleFlags);
        if (index == 0 || tried[index])
            continue;
        tried[index] = true;
        HandResult scratch;
        const int value = EvaluateWin(chair, tile, &scratch, kHowDiscard);
        if (!any || value > best) {
            best = value;
            *out = scratch;
            any = true;
        }
    }
    return best;
}

int CQorvTable::CountHandWithMelds(int chair, int32_t* outCounts, int mode) {
    if (!ValidMJ(chair) || !outCounts)
        return 0;
    std::copy(m_nCounts[chair], m_nCounts[chair] + kCountsSize, outCounts);
    auto add = [&](TileId tile) {
        const TileIndex index = CountsIndexOfTile(tile, m_dwRuleFlags);
        if (index != 0)
            ++outCounts[index];
    };
    if (mode & 1) {
        for (const MeldRecord& peng : m_aPeng[chair]) {
            for (int k = 0; k < 3; ++k) {
                const TileId tile = peng.nTiles[k];
                // A peng turned into an added kong carries the kong codes.
                if (tile >= 0 && (StateOf(tile) == kTilePengHand || StateOf(tile) == kTilePengClaimed))
                    add(tile);
            }
        }
    }
    if (mode & 2) {
        for (const auto* kongs : {m_aExposedKong, m_aConcealedKong, m_aAddedKong}) {
            for (const MeldRecord& kong : kongs[chair]) {
                for (TileId tile : kong.nTiles) {
                    if (tile >= 0)
                        add(tile);
                }
            }
        }
    }
    return 1;
}

int CQorvTable::AddPlacedMelds(int chair, HandResult* result, int mode) {
    if (!ValidMJ(chair) || !result)
        return 0;
    auto addTriplet = [&](const MeldRecord& meld) {
        const TileIndex index = CountsIndexOfTile(meld.nTiles[0], m_dwRuleFlags);
        if (index != 0)
            AddResultMeldSlots(result, kMeldTriplet, index, index, index, 0);
    };
    if (mode & 2) {
        for (const auto* kongs : {m_aConcealedKong, m_aExposedKong, m_aAddedKong}) {
            for (const MeldRecord& kong : kongs[chair])
                addTriplet(kong);
        }
    }
    if (mode & 1) {
        for (const MeldRecord& peng : m_aPeng[chair]) {
            const int state = StateOf(peng.nTiles[0]);
            if (state == kTilePengHand || state == kTilePengClaimed)
                addTriplet(peng);
        }
    }
    return result->nMeldCount;
}

int CQorvTable::MeldsEqual(int kindA, int a1, int a2, int a3, int kindB, int b1, int b2, int b3) {
    if (kindA != kindB)
        return 0;
    if (kindA == kMeldRun) {
        int32_t a[3] = {a1, a2, a3};
        int32_t b[3] = {b1, b2, b3};
        SortInts(a, 3);
        SortInts(b, 3);
        return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
    }
    if (kindA == kMeldTriplet || kindA == kMeldPair || kindA == kMeldFour)
        return a1 == b1;
    return 1;
}

void CQorvTable::SortInts(int32_t* values, int n) {
    if (!values)
        return;
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (values[j] < values[i])
                std::swap(values[i], values[j]);
        }
    }
}

int CQorvTable::EvaluateSelfWin(int chair, int second, TileId tile) {
    if (!ValidMJ(chair))
        return 0;
    m_nWinValue[chair] = EvaluateWin(chair, tile, &m_Results[chair], kHowHuOnly);
    if (m_nWinValue[chair] <= 0)
        return 0;
    m_nLoser = second;
    m_nWinnerCount = 1;
    m_nWinTile = tile;
    m_nFirstWinner = LowestWinner();
    return 1;
}

} // namespace mj
