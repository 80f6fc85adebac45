/*
 * Overrides three search steps of a table class given as the template parameter: the best-win
 * evaluation, the standard-win check and the recursive reading of the hand. EvaluateBestWin runs
 * the standard check, then the seven-pairs check, and keeps the higher score. CheckStandardWin
 * works on its own copy of the counts, sets up the joker pools, stores each chair's joker figures
 * in the table and then calls DecomposeHand. DecomposeHand places the lowest remaining tile at
 * each level. Every recursive call shares one counts array and one depth counter, and an answer of
 * 8 unwinds the whole search once a reading reaches the table's threshold.
 */
#pragma once
// The game's winning-hand reading written plainly from its rules: exhaustive,
// depth first, the counts changed in place and a copy of the reading made at
// every level. The tests and the benchmark hold it beside the table's own
// search as the reference that search must agree with.

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "rules/ClaimChecks.h"
#include "rules/HonourRuns.h"
#include "rules/QorvTable.h"
#include "rules/RuleHelpers.h"

namespace qorvtest {

template <class Base = mj::CQorvTable> class PlainSearch : public Base {
public:
    using Base::Base;

    int EvaluateBestWin(int chair, mj::TileId tile, mj::HandResult* result, int how) override {
        using namespace mj;
        // A null result, or a chair outside 0 to ChairCount()-1, scores 0 and nothing is written.
        if (!result || chair < 0 || chair >= this->ChairCount())
            return 0;
        int32_t counts[kTileCountsSize];
        std::copy(this->ChairCounts(chair), this->ChairCounts(chair) + kTileCountsSize, counts);
        const TileIndex drawn = CountsIndexOfTile(tile, this->Rules());
        // With bit 2 set, the drawn tile is taken off the copy, so both checks see the hand
        // without it. An index of 0, or a kind the chair does not hold, leaves the counts as they
        // are.
        if ((how & 2) && drawn != 0 && counts[drawn] > 0)
            --counts[drawn];
        // Bit 4 wins over bit 1 for the shape. Bit 8 without 1 or 4 refuses the evaluation. With
        // none of the three, the shape keeps whatever the result already held.
        if (how & 4)
            result->dwShape = 4;
        else if (how & 1)
            result->dwShape = 1;
        else if (how & 8)
            return 0;
        result->dwShape |= how & 2;
        const TileId jokerA = this->TurnedCard();
        const TileId jokerB = this->JokerB();
        int best = 0;
        HandResult bestResult;
        bool found = false;
        HandResult scratch;
        if (this->CheckStandardWin(counts, tile, jokerA, jokerB, this->Rules(), this->HuOptionsWord(),
                                   &scratch, how, chair)) {
            // The reading is merged into the caller's result before it is scored, whether or not
            // its score is later kept.
            MergeHandResult(&scratch, result);
            const int score = this->ScoreHand(chair, tile, &scratch, how);
            // Only a positive score counts here. The seven-pairs reading must then be strictly
            // higher, so on a tie the standard reading stays.
            if (score > 0) {
                best = score;
                bestResult = scratch;
                found = true;
            }
        }
        // When how has bit 1, a reading that leaves kinds 2 or 3 counted ends the evaluation with
        // 0, even after a positive score.
        if ((scratch.nKindCounts[2] != 0 || scratch.nKindCounts[3] != 0) && (how & 1))
            return 0;
        // Cleared so that the seven-pairs check starts from an empty reading.
        scratch = HandResult{};
        if (this->CheckSevenPairsWin(counts, tile, jokerA, jokerB, this->Rules(), this->HuOptionsWord(),
                                     &scratch, how)) {
            MergeHandResult(&scratch, result);
            const int score = this->ScoreHand(chair, tile, &scratch, how);
            if (score > best) {
                best = score;
                bestResult = scratch;
                found = true;
            }
        }
        if ((scratch.nKindCounts[2] != 0 || scratch.nKindCounts[3] != 0) && (how & 1))
            return 0;
        // If neither reading scored, result keeps only the shape bits and the merges written
        // above.
        if (found)
            *result = bestResult;
        return best;
    }

    // The chair's jokers and the tested index are noted before the level's
    // refusal, as the table does (the seven-pairs reading is scored with them).
    int CheckStandardWin(const int32_t* counts, mj::TileId tile, mj::TileId jokerA, mj::TileId jokerB,
                         mj::RuleFlags flags, mj::HuOptions options, mj::HandResult* result, int how,
                         int chair) override {
        using namespace mj;
        int32_t copy[kTileCountsSize];
        std::copy(counts, counts + kTileCountsSize, copy);
        int heldB = 0;
        // held adds both joker kinds as counted before PrepareClaimCounts changes the copy. poolA
        // and poolB are the jokers the search may place.
        const int held = GetJokerCounts(copy, jokerA, jokerB, flags, &heldB) + heldB;
        TileIndex indexA = 0;
        TileIndex indexB = 0;
        GetJokerIndexes(jokerA, jokerB, flags, &indexA, &indexB);
        TileIndex tested = 0;
        int poolB = 0;
        const int poolA = PrepareClaimCounts(copy, tile, jokerA, jokerB, &tested, flags, 0, &poolB);
        if (chair >= 0 && chair < kMJChairs) {
            this->m_nJokersHeld[chair] = held;
            this->m_nJokersPulled[chair] = poolA;
        }
        this->m_nTestedIndex = tested;
        if (!(flags & 0x200) && (how & 1) && this->m_nLevel < 2)
            return 0;
        if (CountFlowerTiles(copy, jokerA, jokerB, flags) != 0)
            return 0;
        int bestValue = 0;
        int counter = 0;
        HandResult current;
        // bestValue and the counter both start at 0, so the outermost DecomposeHand call is the
        // one that sees the counter at 1.
        return DecomposeHand(copy, poolA, poolB, indexA, indexB, tested, flags, options, result, &bestValue,
                             0, chair, tile, &current, how, this->m_nSearchThreshold, &counter);
    }

    int DecomposeHand(int32_t* counts, int poolA, int poolB, mj::TileIndex indexA, mj::TileIndex indexB,
                      mj::TileIndex testedIndex, mj::RuleFlags flags, mj::HuOptions options,
                      mj::HandResult* best, int* bestValue, int pairTaken, int chair, mj::TileId tile,
                      mj::HandResult* current, int how, int threshold, int* counter) override {
        using namespace mj;
        // The counter is the current depth: each call adds one and every 0 answer takes it back.
        // Calls deeper than 10000 levels therefore answer 0 at once, without counting themselves.
        if (*counter > 10000)
            return 0;
        ++*counter;
        // Every return of 0 takes the depth back off, but for the first call,
        // which answers the best value with the best result's fans cleared.
        auto fail = [&]() {
            if (*counter == 1) {
                std::fill(std::begin(best->nKindCounts), std::end(best->nKindCounts), 0);
                return *bestValue;
            }
            --*counter;
            return 0;
        };
        auto recurse = [&](int a, int b, int pair, HandResult* reading) {
            return DecomposeHand(counts, a, b, indexA, indexB, testedIndex, flags, options, best, bestValue,
                                 pair, chair, tile, reading, how, threshold, counter);
        };

        if (SumInts(counts, kTileCountsSize) == 0) {
            // A finished reading needs every joker placed and a pair. It replaces the best only
            // when strictly higher, so the first reading to reach a value keeps it.
            if (JokerTotal(poolA, poolB) == 0 && pairTaken) {
                const int v = this->ScoreHand(chair, tile, current, how);
                if (v > *bestValue) {
                    *bestValue = v;
                    *best = *current;
                }
                // current is the caller's copy of the reading, so clearing it after scoring leaves
                // the stored best untouched.
                std::fill(std::begin(current->nKindCounts), std::end(current->nKindCounts), 0);
                // Reaching the threshold answers 8. Every level passes it up unchanged, so the
                // search ends with best as it was found.
                if (v >= threshold)
                    return 8;
                return fail();
            }
            int savedA = 0;
            int savedB = 0;
            // Leftover jokers form melds of their own: three make a triplet, then two make the
            // pair if none is taken yet. One joker alone, or two after the pair, cannot be placed.
            if (JokerTotal(poolA, poolB) >= 3) {
                TakeJokers(&savedA, &savedB, &poolA, &poolB, 3);
                HandResult next = *current;
                // The gaps between the saved and the remaining pools give how many jokers each
                // pool gave.
                AddJokerMeld(&next, kMeldTriplet, savedA - poolA, savedB - poolB, indexA, indexB);
                if (recurse(poolA, poolB, pairTaken, &next) == 8)
                    return 8;
                RestoreJokerPools(savedA, savedB, &poolA, &poolB);
            }
            if (!pairTaken && JokerTotal(poolA, poolB) >= 2) {
                TakeJokers(&savedA, &savedB, &poolA, &poolB, 2);
                HandResult next = *current;
                AddJokerMeld(&next, kMeldPair, savedA - poolA, savedB - poolB, indexA, indexB);
                if (recurse(poolA, poolB, 1, &next) == 8)
                    return 8;
                RestoreJokerPools(savedA, savedB, &poolA, &poolB);
            }
            return fail();
        }

        // A joker standing for its own face.
        if (poolA > 0) {
            // counts is shared by every level, so each change is undone after the call, unless the
            // search has ended with 8.
            ++counts[indexA];
            if (recurse(poolA - 1, poolB, pairTaken, current) == 8)
                return 8;
            --counts[indexA];
        }
        if (poolB > 0) {
            ++counts[indexB];
            if (recurse(poolA, poolB - 1, pairTaken, current) == 8)
                return 8;
            --counts[indexB];
        }

        // Only the lowest held kind is placed at each level. Any reading must put it in some meld,
        // and lower kinds are already gone, so runs only start from it.
        TileIndex i = 1;
        while (i < kTileCountsSize && counts[i] <= 0)
            ++i;
        // Takes the natural tiles and n jokers, records the meld in a copy of
        // the reading, reads on and puts everything back.
        auto meld = [&](std::initializer_list<TileIndex> tiles, int n, int kind, TileIndex index,
                        int jokerSlot, int shape, int pair) {
            for (TileIndex t : tiles)
                --counts[t];
            int a = poolA;
            int b = poolB;
            int savedA = 0;
            int savedB = 0;
            TakeJokers(&savedA, &savedB, &a, &b, n);
            HandResult next = *current;
            AddResultMeld(&next, kind, index, savedA - a, savedB - b, indexA, indexB, jokerSlot, shape);
            const int answer = recurse(a, b, pair, &next);
            // On 8 the counts stay changed, since nothing reads them once the search has ended.
            if (answer == 8)
                return true;
            for (TileIndex t : tiles)
                ++counts[t];
            return false;
        };
        const int c = counts[i];
        const int jokers = JokerTotal(poolA, poolB);
        // Order decides which reading is kept when the threshold is met: triplets, then pairs,
        // then runs. With c=3 and no jokers, the triplet is read before any run from i.
        if (c >= 3 && meld({i, i, i}, 0, kMeldTriplet, i, 0, 0, pairTaken))
            return 8;
        if (c >= 2 && jokers >= 1 && meld({i, i}, 1, kMeldTriplet, i, 0, 0, pairTaken))
            return 8;
        if (c >= 1 && jokers >= 2 && meld({i}, 2, kMeldTriplet, i, 0, 0, pairTaken))
            return 8;
        if (!pairTaken) {
            if (c >= 2 && meld({i, i}, 0, kMeldPair, i, 0, 0, 1))
                return 8;
            if (c >= 1 && jokers >= 1 && meld({i}, 1, kMeldPair, i, 0, 0, 1))
                return 8;
        }
        // Below 30 the kinds are suits in tens with values 1 to 9. A v of 1 to 7 keeps i+2 in the
        // suit, so i=17 gives 17, 18, 19, while i=18 cannot start a full run.
        if (i < 30) {
            const int v = i % 10;
            if (v >= 1 && v <= 7 && counts[i + 1] > 0 && counts[i + 2] > 0 &&
                meld({i, i + 1, i + 2}, 0, kMeldRun, i, 0, 0, pairTaken))
                return 8;
            // jokerSlot 2 puts the joker third, after i and i+1. The next branch uses slot 1,
            // which puts the joker between i and i+2.
            if (v >= 1 && v <= 8 && counts[i + 1] > 0 && jokers >= 1 &&
                meld({i, i + 1}, 1, kMeldRun, i, 2, 0, pairTaken))
                return 8;
            if (v >= 1 && v <= 7 && counts[i + 2] > 0 && jokers >= 1 &&
                meld({i, i + 2}, 1, kMeldRun, i, 1, 0, pairTaken))
                return 8;
        } else if (flags & kRuleHonourRuns) {
            // Honour runs are read from the kHonourRuns and kHonourPairs tables only when the rule
            // flag allows them, each with the table's own start and shape.
            for (const HonourRun& run : kHonourRuns) {
                if (counts[run.a] > 0 && counts[run.b] > 0 && counts[run.c] > 0 &&
                    meld({run.a, run.b, run.c}, 0, kMeldRun, run.start, 0, run.shape, pairTaken))
                    return 8;
            }
            for (const HonourPair& run : kHonourPairs) {
                if (counts[run.a] > 0 && counts[run.b] > 0 && jokers >= 1 &&
                    meld({run.a, run.b}, 1, kMeldRun, run.start, run.jokerSlot, run.shape, pairTaken))
                    return 8;
            }
        }
        // Every branch failed, so this level answers 0, or the best value if it is the outermost
        // call.
        return fail();
    }
};

// The plain search over the default table, as the tests and the benchmark use it.
typedef PlainSearch<> PlainQorvTable;

} // namespace qorvtest
