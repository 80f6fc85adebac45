// The table's win search against the plain reading of the game's rules, on
// seeded hands: both must give the same answers, the same best score and the
// same recorded hand result, word for word.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <sstream>

#include "tests/rules/PlainQorvSearch.h"
#include "tests/rules/QorvHands.h"

using namespace qorvtest;
using mj::HandResult;

namespace {

std::string Describe(const Hand& hand) {
    std::ostringstream text;
    text << "joker " << hand.joker << " tile " << hand.tile << " how " << hand.how << " counts";
    for (int i = 1; i < mj::kTileCountsSize; ++i) {
        for (int k = 0; k < hand.counts[i]; ++k)
            text << ' ' << i;
    }
    return text.str();
}

class SearchPair : public ::testing::Test {
protected:
    void TearDown() override { mj::SetTileHooks(mj::DefaultTileHooks()); }

    // The same table state on both sides: what the hand scores depends on it.
    template <class Table> static void Arrange(Table& table, const Hand& hand, int chair, const int* state) {
        table.SetCounts(chair, hand.counts);
        table.m_nTurnedCard = hand.joker;
        table.m_nBanker = state[0];
        table.m_nLevel = state[1];
        table.m_nJokerDiscardRun[chair] = state[2];
        table.m_nSearchThreshold = state[3];
        table.m_dwStatus = state[4] ? mj::kStatusAddedKongPending : 0;
    }

    // Runs `count` hands of a corpus through both tables' best-win search.
    void Compare(Corpus corpus, int count, uint32_t seed, mj::RuleFlags flags) {
        mj::MJTableArgs args = mj::CQorvTable::ClientArgs();
        args.dwRuleFlags = flags;
        Rig<> fast(args);
        Rig<PlainQorvTable> plain(args);
        HandMaker maker(seed);
        std::mt19937 rng(seed ^ 0x5eed);
        auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
        static const int kThresholds[] = {100, 100, 100, 1, 2, 4, 8};
        int wins = 0;
        for (int n = 0; n < count; ++n) {
            const int jokers = below(5);
            const int how = below(4) == 0 ? 4 : 1 + below(2);
            const Hand hand = maker.Make(corpus, jokers, below(2) == 1, how == 4 ? 1 : how);
            const int chair = below(4);
            const int state[] = {below(4), 1 + below(2), below(3) == 0 ? below(4) : 0, kThresholds[below(7)],
                                 how == 4 && below(2)};
            Arrange(fast, hand, chair, state);
            Arrange(plain, hand, chair, state);
            HandResult fastResult;
            HandResult plainResult;
            fastResult.dwWait = plainResult.dwWait = 0x100; // the caller's bits are merged in
            const int fastValue = fast.EvaluateBestWin(chair, hand.tile, &fastResult, how);
            const int plainValue = plain.EvaluateBestWin(chair, hand.tile, &plainResult, how);
            wins += plainValue > 0;
            ASSERT_EQ(fastValue, plainValue) << "hand " << n << ": " << Describe(hand);
            ASSERT_EQ(std::memcmp(&fastResult, &plainResult, sizeof fastResult), 0)
                << "hand " << n << ": " << Describe(hand);
            ASSERT_EQ(fast.m_nJokersHeld[chair], plain.m_nJokersHeld[chair]);
            ASSERT_EQ(fast.m_nJokersPulled[chair], plain.m_nJokersPulled[chair]);
            ASSERT_EQ(fast.m_nTestedIndex, plain.m_nTestedIndex);
        }
        // The corpus is worth comparing only with wins and failures in it.
        EXPECT_GT(wins, count / 200);
        EXPECT_LT(wins, count);
    }
};

// 100,000 hands in all, over four tests so that they run side by side.
TEST_F(SearchPair, RandomDealsReadAlike) {
    Compare(Corpus::Random, 40000, 11, 0xB0005);
}

TEST_F(SearchPair, WinningHandsReadAlike) {
    Compare(Corpus::Winning, 30000, 12, 0xB0005);
}

TEST_F(SearchPair, LongRunsReadAlike) {
    Compare(Corpus::Runs, 20000, 13, 0xB0005);
}

TEST_F(SearchPair, HonourRunsReadAlike) {
    Compare(Corpus::Winning, 10000, 14, 0xB0025);
}

// A scoring that tells every reading apart: its value is a fingerprint of
// the melds in their order. The best is then one particular reading, so both
// searches must read the same readings, and each first in the same order.
template <class Base> class Fingerprinted : public Base {
public:
    using Base::Base;
    int ScoreHand(int, mj::TileId, HandResult* result, int) override {
        uint32_t hash = 2166136261u;
        auto mix = [&](int32_t word) { hash = (hash ^ static_cast<uint32_t>(word)) * 16777619u; };
        mix(result->nMeldCount);
        for (int m = 0; m < result->nMeldCount && m < mj::kMaxResultMelds; ++m) {
            mix(result->melds[m].nKind);
            for (int32_t slot : result->melds[m].nSlot)
                mix(slot);
        }
        return 1 + static_cast<int>(hash % 1000000);
    }
};

TEST_F(SearchPair, EveryReadingIsReadOnce) {
    Rig<Fingerprinted<mj::CQorvTable>> fast;
    Rig<Fingerprinted<PlainQorvTable>> plain;
    HandMaker maker(31);
    std::mt19937 rng(32);
    auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    static const Corpus kCorpora[] = {Corpus::Winning, Corpus::Runs};
    for (int n = 0; n < 4000; ++n) {
        const Hand hand = maker.Make(kCorpora[n % 2], below(5), below(2) == 1, 2);
        const int state[] = {0, 2, 0, INT32_MAX, 0};
        Arrange(fast, hand, 1, state);
        Arrange(plain, hand, 1, state);
        // Half the hands have a second kind of joker: some kind the hand holds.
        TileId jokerB = -1;
        for (TileIndex i = 1 + below(29); below(2) == 0 && i < 30 && jokerB < 0; ++i) {
            if (hand.counts[i] > 0 && i != mj::GetTileIndex(hand.joker, 0))
                jokerB = mj::TileIdOfIndex(i, 0);
        }
        fast.m_nJokerB = plain.m_nJokerB = jokerB;
        HandResult fastResult;
        HandResult plainResult;
        ASSERT_EQ(fast.EvaluateBestWin(1, hand.tile, &fastResult, 2),
                  plain.EvaluateBestWin(1, hand.tile, &plainResult, 2))
            << "hand " << n << ": " << Describe(hand);
        ASSERT_EQ(std::memcmp(&fastResult, &plainResult, sizeof fastResult), 0)
            << "hand " << n << ": " << Describe(hand);
    }
}

// The reading itself, called as a nested step would call it: with melds read
// already, a pair already taken, two kinds of jokers, low thresholds and a
// depth counter that is not zero. Everything it leaves behind must agree.
TEST_F(SearchPair, NestedReadingsLeaveTheSameState) {
    Rig<> fast;
    Rig<PlainQorvTable> plain;
    HandMaker maker(21);
    std::mt19937 rng(22);
    auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    static const Corpus kCorpora[] = {Corpus::Random, Corpus::Winning, Corpus::Runs};
    for (int n = 0; n < 6000; ++n) {
        Hand hand = maker.Make(kCorpora[n % 3], below(5), below(2) == 1, 2);
        const TileIndex indexA = mj::GetTileIndex(hand.joker, 0);
        // Some of the jokers belong to a second kind; a meld or two may be read already.
        const int jokers = hand.counts[indexA];
        hand.counts[indexA] = 0;
        const int poolB = jokers > 0 ? below(jokers + 1) : 0;
        const int poolA = jokers - poolB;
        const TileIndex indexB = poolB > 0 ? (indexA % 10 == 9 ? indexA - 8 : indexA + 1) : 0;
        int pairTaken = 0;
        HandResult current;
        if (below(3) == 0) {
            mj::AddResultMeldSlots(&current, mj::kMeldTriplet, 5, 5, 5, 0);
            current.melds[5].nKind = 99; // left beyond the count, as a caller may
        }
        if (below(4) == 0) {
            // Drop a pair's worth so that the rest reads as melds only.
            for (TileIndex i = 1; i < mj::kTileCountsSize && !pairTaken; ++i) {
                if (hand.counts[i] >= 2) {
                    hand.counts[i] -= 2;
                    pairTaken = 1;
                }
            }
        }
        const int threshold = below(3) == 0 ? 1 + below(4) : 100;
        const int counter = below(4) == 0 ? 1 + below(50) : 0;
        fast.m_nBanker = plain.m_nBanker = below(4);
        fast.m_nJokerB = plain.m_nJokerB = -1;

        struct Outcome {
            std::array<int32_t, mj::kTileCountsSize> counts;
            HandResult best;
            HandResult current;
            int bestValue = 0;
            int counter = 0;
            int answer = 0;
        };
        auto run = [&](mj::CQorvTable& table) {
            Outcome out;
            out.counts = hand.counts;
            out.current = current;
            out.best.nUnused[0] = 7;
            out.counter = counter;
            out.answer = table.DecomposeHand(out.counts.data(), poolA, poolB, indexA, indexB, 0, 0xB0005,
                                             0x17, &out.best, &out.bestValue, pairTaken, 1, hand.tile,
                                             &out.current, 2, threshold, &out.counter);
            return out;
        };
        const Outcome a = run(fast);
        const Outcome b = run(plain);
        ASSERT_EQ(a.answer, b.answer) << "hand " << n << ": " << Describe(hand);
        ASSERT_EQ(a.bestValue, b.bestValue) << "hand " << n;
        ASSERT_EQ(a.counter, b.counter) << "hand " << n;
        ASSERT_EQ(a.counts, b.counts) << "hand " << n;
        ASSERT_EQ(std::memcmp(&a.best, &b.best, sizeof a.best), 0) << "hand " << n << ": " << Describe(hand);
        ASSERT_EQ(std::memcmp(&a.current, &b.current, sizeof a.current), 0) << "hand " << n;
    }
}

} // namespace
