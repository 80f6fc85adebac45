/*
 * Tests hand decomposition: a tile-count array and two joker pools are searched for melds, and
 * each meld found is written into a HandResult. The search returns 8 for a win and 0 otherwise.
 * Option bits turn on special whole-hand shapes, and the cond argument restricts the result to one
 * of them. In the tile indices the tests use, 1m..9m are 1..9, s tiles are 11..19, p tiles are
 * 21..29 and z tiles start at 31. A joker is recorded as minus the tile id it was passed as, so 5p
 * gives -25. Other tests cover the pool helpers, the meld-recording calls and queries over a
 * finished record.
 */
#include "rules/HandResult.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "tests/rules/TileNotation.h"

using namespace mj;
using namespace mjtest;

namespace {

// A flat copy of one recorded meld, so whole records can be compared with == and printed when a
// check fails.
struct Meld {
    int kind;
    int t1, t2, t3, t4;
    bool operator==(const Meld&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Meld& m) {
    return os << "{" << m.kind << ": " << m.t1 << " " << m.t2 << " " << m.t3 << " " << m.t4 << "}";
}

// Copies only the first nMeldCount entries, in the order they are stored.
std::vector<Meld> MeldsOf(const HandResult& result) {
    std::vector<Meld> melds;
    for (int e = 0; e < result.nMeldCount; ++e) {
        const MeldEntry& m = result.melds[e];
        melds.push_back({m.nKind, m.nSlot[0], m.nSlot[1], m.nSlot[2], m.nSlot[3]});
    }
    return melds;
}

bool Holds(const HandResult& result, const Meld& meld) {
    const std::vector<Meld> melds = MeldsOf(result);
    return std::find(melds.begin(), melds.end(), meld) != melds.end();
}

// Calls the search with no joker B tile (-1) and 0 for the argument after it, so only joker A can
// be recorded.
int Rest(const char* hand, int poolA, int poolB, TileId jokerA, RuleFlags flags, HuOptions options,
         HandResult* result, WinCond cond = 0) {
    const Counts counts = CountsOf(hand);
    return CheckRestOfHand(counts.data(), poolA, poolB, jokerA, -1, 0, flags, options, result, cond);
}

// Melds are stored in reverse order of removal. The pair of 5z, removed last, comes first, and
// 1-2-3m, removed first, comes last.
TEST(Decomposition, RecordsTheLastRemovedMeldFirst) {
    HandResult result;
    ASSERT_EQ(Rest("123456789m 111z 55z", 0, 0, -1, 0, 0, &result), 8);
    const std::vector<Meld> expected = {
        {4, 35, 35, 0, 0}, {2, 31, 31, 31, 0}, {1, 7, 8, 9, 0}, {1, 4, 5, 6, 0}, {1, 1, 2, 3, 0}};
    EXPECT_EQ(MeldsOf(result), expected);
    EXPECT_EQ(result.dwShape, 0u);
    EXPECT_EQ(result.dwWait, 0u);
}

// In 111234s the search takes the triplet 111s first. In 11123s the triplet would leave 23s
// unmatched, so the search backtracks to the pair 11s and the run 1-2-3s.
TEST(Decomposition, TripletBeforePairAndBackTracking) {
    HandResult result;
    ASSERT_EQ(Rest("111234s 789p 111z 55p", 0, 0, -1, 0, 0, &result), 8);
    EXPECT_EQ(MeldsOf(result).back(), (Meld{2, 11, 11, 11, 0})) << "the triplet is taken first";

    ASSERT_EQ(Rest("11123s 789p 111z 555p", 0, 0, -1, 0, 0, &result), 8);
    EXPECT_EQ(MeldsOf(result).back(), (Meld{4, 11, 11, 0, 0})) << "falls back to the pair";
    EXPECT_EQ(MeldsOf(result)[result.nMeldCount - 2], (Meld{1, 11, 12, 13, 0}));
}

TEST(Decomposition, JokerMeldsAndJokerSlots) {
    const TileId jokerA = Tile("5p");
    HandResult result;
    // Four triplets and two jokers: the jokers are the pair.
    ASSERT_EQ(Rest("111m 555m 999s 111z", 2, 0, jokerA, 0x1, 0, &result), 8);
    EXPECT_EQ(MeldsOf(result).front(), (Meld{4, -25, -25, 0, 0}));
    // With runs the search meets the pair of the lowest tile and a joker first.
    ASSERT_EQ(Rest("123m 456m 789s 111z", 2, 0, jokerA, 0x1, 0, &result), 8);
    // With four runs and no pair, the first pair the search meets is the lowest tile, 1m, together
    // with one joker.
    EXPECT_EQ(MeldsOf(result).back(), (Meld{4, 1, -25, 0, 0}));

    struct Case {
        const char* hand;
        int poolA, poolB;
        Meld meld; // the meld recorded last (removed first)
    };
    // Each hand leaves a short remainder that jokers complete. Joker B is passed as 9s, so a
    // pool-B joker is recorded as -19. CountJokerSlots should then equal the number of jokers in
    // the pools.
    const Case cases[] = {
        {"11m 456m 789s 111z 99p", 1, 0, {2, 1, 1, -25, 0}},
        {"1m 456m 789s 111z 99p", 2, 0, {2, 1, -25, -25, 0}},
        {"12m 456m 789s 111z 99p", 1, 0, {1, 1, 2, -25, 0}},
        {"13m 456m 789s 111z 99p", 1, 0, {1, 1, -25, 3, 0}},
        {"89m 456s 789s 111z 99p", 1, 0, {1, 8, 9, -25, 0}},
        {"1m 456m 789s 111z 999p", 0, 1, {4, 1, -19, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hand);
        const Counts counts = CountsOf(c.hand);
        ASSERT_EQ(CheckRestOfHand(counts.data(), c.poolA, c.poolB, jokerA, Tile("9s"), 0, 0x1, 0, &result, 0),
                  8);
        EXPECT_EQ(MeldsOf(result).back(), c.meld);
        EXPECT_EQ(CountJokerSlots(&result), c.poolA + c.poolB);
    }
}

// Flag 0x20 lets z tiles form runs. The runs include gapped ones such as 31-33-34, while 12344z
// without the flag finds no win.
TEST(Decomposition, HonourRunsNeedTheFlag) {
    HandResult result;
    EXPECT_EQ(Rest("12344z", 0, 0, -1, 0x20, 0, &result), 8);
    EXPECT_EQ(MeldsOf(result), (std::vector<Meld>{{4, 34, 34, 0, 0}, {1, 31, 32, 33, 0}}));
    EXPECT_EQ(Rest("12344z", 0, 0, -1, 0, 0, &result), 0);
    // Two winds and a joker: (31, joker, 34).
    EXPECT_EQ(Rest("14z 567z 99m", 1, 0, Tile("5p"), 0x21, 0, &result), 8);
    EXPECT_TRUE(Holds(result, {1, 31, -25, 34, 0}));
    EXPECT_EQ(Rest("134z 99m", 0, 0, -1, 0x20, 0, &result), 8);
    EXPECT_TRUE(Holds(result, {1, 31, 33, 34, 0}));
}

// Option 0x17 allows no flower in a winning hand. A single, two pairs, or four jokers with no
// tiles also fail, while an empty remainder counts as a win.
TEST(Decomposition, WhatNeverWins) {
    HandResult result;
    EXPECT_EQ(Rest("123m 456m 789m 111z 5z 1f", 0, 0, -1, 0, 0x17, &result), 0) << "a flower";
    EXPECT_EQ(Rest("123m 456m 789m 111z 5z", 0, 0, -1, 0, 0, &result), 0) << "a single";
    EXPECT_EQ(Rest("11m 22m", 0, 0, -1, 0, 0, &result), 0) << "two pairs";
    EXPECT_EQ(Rest("", 4, 0, Tile("5p"), 0x1, 0, &result), 0) << "four jokers alone";
    EXPECT_EQ(Rest("", 0, 0, -1, 0, 0, &result), 8) << "nothing left wins";
    // Fourteen tiles with two four-of-a-kinds still win, and both fours are recorded.
    EXPECT_EQ(Rest("1111m 2222m 333m 444m", 0, 0, -1, 0, 0, &result), 8) << "the tile count is not checked";
    EXPECT_EQ(CountFourMelds(&result), 2);

    // Counts no hand can hold are refused instead of searched.
    Counts counts = CountsOf("123m");
    // A negative count is refused before the search starts.
    counts[5] = -1;
    EXPECT_EQ(CheckRestOfHand(counts.data(), 0, 0, -1, -1, 0, 0, 0, &result, 0), 0);
    // Nineteen tiles and a pool of a million jokers are refused rather than searched.
    EXPECT_EQ(Rest("111m 222m 333m 444m 555m 666m 7m", 0, 0, -1, 0, 0, &result), 0) << "19 tiles";
    EXPECT_EQ(Rest("11m", 1000000, 0, Tile("5p"), 0x1, 0, &result), 0) << "absurd pool";
}

// DecomposeHand works on the caller's counts but puts them back as they were, whether it wins or
// not.
TEST(Decomposition, DecomposeHandLeavesTheCountsAsTheyWere) {
    Counts counts = CountsOf("123456789m 111z 5z");
    const Counts before = counts;
    HandResult result;
    EXPECT_EQ(DecomposeHand(counts.data(), 1, 0, 25, 0, 0, 0x1, 0, &result, 0), 8);
    EXPECT_EQ(counts, before);
    EXPECT_EQ(DecomposeHand(counts.data(), 0, 0, 0, 0, 0, 0, 0, &result, 0), 0);
    EXPECT_EQ(counts, before);
    // A final argument of 1 turns a winning hand into 0, consistent with the test's note that the
    // pair is taken.
    EXPECT_EQ(DecomposeHand(counts.data(), 1, 0, 25, 0, 0, 0x1, 0, &result, 1), 0) << "the pair is taken";
}

// Option bit 0x10 enables seven pairs, which 0x17 includes and 0x7 does not. The lone 9s pairs
// with the single joker.
TEST(SpecialShapes, SevenPairsWithJokers) {
    HandResult result;
    // The single 9s pairs with the joker.
    ASSERT_EQ(Rest("225577p 112233z 9s", 1, 0, Tile("5m"), 0x1, 0x17, &result), 8);
    EXPECT_EQ(result.nMeldCount, 7);
    EXPECT_EQ(MeldsOf(result).front(), (Meld{4, 19, -5, 0, 0}));
    // Three of a kind counts as a four with the joker; spare jokers are not recorded.
    ASSERT_EQ(Rest("2225p 1122z", 4, 0, Tile("5m"), 0x1, 0x10, &result), 8);
    // Three 2p with a joker are stored as one four-tile entry of kind 8. The jokers left over are
    // not recorded.
    EXPECT_EQ(
        MeldsOf(result),
        (std::vector<Meld>{{8, 22, 22, 22, -5}, {4, 25, -5, 0, 0}, {4, 31, 31, 0, 0}, {4, 32, 32, 0, 0}}));
    EXPECT_EQ(Rest("225577p 112233z 9s", 1, 0, Tile("5m"), 0x1, 0x7, &result), 0) << "option off";
    EXPECT_EQ(Rest("225577p 112233z 89s", 0, 0, -1, 0, 0x10, &result), 0) << "two singles";
    EXPECT_EQ(Rest("225577p 112233z", 0, 0, -1, 0, 0x10, &result), 8) << "twelve tiles are accepted";
    // With cond 0x10 only seven pairs can win, so the ordinary hand below fails.
    EXPECT_EQ(Rest("225577p 112233z 9s", 1, 0, Tile("5m"), 0x1, 0x17, &result, 0x10), 8)
        << "restricted to it";
    EXPECT_EQ(Rest("123m 456m 789m 111z 55z", 0, 0, -1, 0, 0x17, &result, 0x10), 0)
        << "restricted, not pairs";
}

// Option 0x20 accepts a knitted shape, recorded as one entry of kind 0x20 with zero slots. The
// shape fails when a tile is out of pattern or a z kind appears twice. A joker may fill a missing
// kind.
TEST(SpecialShapes, Knitted) {
    HandResult result;
    ASSERT_EQ(Rest("147m 258s 369p 12345z", 0, 0, -1, 0, 0x20, &result), 8);
    EXPECT_EQ(MeldsOf(result), (std::vector<Meld>{{0x20, 0, 0, 0, 0}}));
    EXPECT_EQ(Rest("124m 258s 369p 12345z", 0, 0, -1, 0, 0x20, &result), 0);
    EXPECT_EQ(Rest("147m 258s 369p 1234z", 1, 0, Tile("5m"), 0x1, 0x20, &result), 8) << "a joker fills";
    EXPECT_EQ(Rest("147m 258s 369p 11234z", 0, 0, -1, 0, 0x20, &result), 0) << "a kind twice";

    // With the substitute rule, a lone tile at joker A's kind may be the
    // substitute at its own index (here the white dragon standing as 2m).
    Counts counts = CountsOf("147m 258s 369p 1234z");
    counts[2] = 1;
    EXPECT_EQ(CheckRestOfHand(counts.data(), 0, 0, Tile("2m"), -1, 0, 0x5, 0x20, &result, 0), 8);
    EXPECT_EQ(CheckRestOfHand(counts.data(), 0, 0, Tile("2m"), -1, 0, 0x1, 0x20, &result, 0), 0);
}

// Option 0x40 accepts as soon as its z tiles are present, without looking at the rest of the hand.
// Rule flag 0x400000 stops jokers from filling it.
TEST(SpecialShapes, HonoursAnd258) {
    HandResult result;
    EXPECT_EQ(Rest("1234567z 1m 9p 5s 2s 3s 4s 5s", 0, 0, -1, 0, 0x40, &result), 8) << "rest not examined";
    EXPECT_EQ(MeldsOf(result), (std::vector<Meld>{{0x40, 0, 0, 0, 0}}));
    EXPECT_EQ(Rest("123456z 19m", 1, 0, Tile("5p"), 0x1, 0x40, &result), 8);
    EXPECT_EQ(Rest("123456z 19m", 1, 0, Tile("5p"), 0x400001, 0x40, &result), 0) << "jokers may not fill";
    EXPECT_EQ(Rest("12345z", 0, 0, -1, 0, 0x40, &result), 0);

    // Option 0x80 needs the whole hand to fit its shape, so one stray 1m fails it. An empty hand
    // never matches.
    EXPECT_EQ(Rest("111222333z 55566z", 0, 0, -1, 0, 0x80, &result), 8);
    EXPECT_EQ(MeldsOf(result), (std::vector<Meld>{{0x80, 0, 0, 0, 0}}));
    EXPECT_EQ(Rest("111222333z 5556z 1m", 0, 0, -1, 0, 0x80, &result), 0);
    EXPECT_EQ(Rest("", 0, 0, -1, 0, 0x80, &result, 0x80), 0) << "an empty hand has no shape";

    // Option 0x1000000 is recorded as kind 0x100. Swapping 8s for 9s breaks the shape.
    EXPECT_EQ(Rest("222m 555s 888p 22p 55p 8s", 0, 0, -1, 0, 0x1000000, &result), 8);
    EXPECT_EQ(MeldsOf(result), (std::vector<Meld>{{0x100, 0, 0, 0, 0}}));
    EXPECT_EQ(Rest("222m 555s 888p 22p 55p 9s", 0, 0, -1, 0, 0x1000000, &result), 0);
}

// JokerTotal adds the two pools and gives 0 when either pool is negative. TakeJokers saves both
// pools and then takes up to the number asked, returning how many it took. Pools of 2 and 1, asked
// for 2, end as 1 and 0. Asked for 5, only the 1 left is taken.
TEST(JokerPools, SmallerPoolFirstAOnTies) {
    EXPECT_EQ(JokerTotal(2, 3), 5);
    EXPECT_EQ(JokerTotal(-1, 3), 0);
    int a = 2, b = 1, savedA = 0, savedB = 0;
    EXPECT_EQ(TakeJokers(&savedA, &savedB, &a, &b, 2), 2);
    EXPECT_EQ(savedA, 2);
    EXPECT_EQ(savedB, 1);
    EXPECT_EQ(a, 1) << "B (smaller) first, then A on the tie";
    EXPECT_EQ(b, 0);
    EXPECT_EQ(TakeJokers(&savedA, &savedB, &a, &b, 5), 1);
    RestoreJokerPools(savedA, savedB, &a, &b);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    a = 1;
    b = 1;
    // TakeOneJoker returns the tile of the joker it took, or 0 when both pools are empty. With one
    // joker in each pool, A goes first.
    EXPECT_EQ(TakeOneJoker(&a, &b, 25, 19), 25);
    EXPECT_EQ(TakeOneJoker(&a, &b, 25, 19), 19);
    EXPECT_EQ(TakeOneJoker(&a, &b, 25, 19), 0);
    a = -2;
    b = 3;
    EXPECT_EQ(TakeJokers(&savedA, &savedB, &a, &b, 1), 0) << "a negative pool means no jokers";
}

// Each case records one meld and checks its slots. Fours, triplets and pairs fill their last slots
// with joker A (-25) and then joker B (-19). The shape value chooses a gapped run such as 31-33-34
// or 31-32-34. The joker-slot value chooses where in a run the joker stands.
TEST(Recording, SlotsByKindJokersAndShape) {
    struct Case {
        int kind, index, usedA, usedB, jokerSlot, shape;
        Meld meld;
    };
    const Case cases[] = {
        {8, 5, 0, 0, 0, 0, {8, 5, 5, 5, 5}},       {8, 5, 1, 0, 0, 0, {8, 5, 5, 5, -25}},
        {8, 5, 1, 1, 0, 0, {8, 5, 5, 5, 0}},       {2, 5, 0, 0, 0, 0, {2, 5, 5, 5, 0}},
        {2, 5, 0, 1, 0, 0, {2, 5, 5, -19, 0}},     {2, 5, 1, 1, 0, 0, {2, 5, -25, -19, 0}},
        {4, 5, 0, 0, 0, 0, {4, 5, 5, 0, 0}},       {4, 5, 1, 0, 0, 0, {4, 5, -25, 0, 0}},
        {4, 5, 2, 0, 0, 0, {4, -25, -25, 0, 0}},   {1, 3, 0, 0, 0, 0, {1, 3, 4, 5, 0}},
        {1, 31, 0, 0, 0, 1, {1, 31, 33, 34, 0}},   {1, 31, 0, 0, 0, 2, {1, 31, 32, 34, 0}},
        {1, 3, 1, 0, 0, 1, {1, -25, 3, 4, 0}},     {1, 3, 1, 0, 1, 0, {1, 3, -25, 5, 0}},
        {1, 31, 1, 0, 1, 2, {1, 31, -25, 34, 0}},  {1, 3, 1, 0, 2, 0, {1, 3, 4, -25, 0}},
        {1, 31, 1, 0, 2, 1, {1, 31, -25, 34, 0}},  {1, 3, 1, 0, 1, 1, {1, 0, 0, 0, 0}},
        {0x20, 0, 0, 0, 0, 0, {0x20, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        HandResult result;
        EXPECT_EQ(AddResultMeld(&result, c.kind, c.index, c.usedA, c.usedB, 25, 19, c.jokerSlot, c.shape), 1);
        EXPECT_EQ(MeldsOf(result).at(0), c.meld) << c.kind << " " << c.index << " " << c.usedA << c.usedB;
    }
    HandResult result;
    // A meld made only of jokers stores the pool-B jokers before the pool-A ones.
    EXPECT_EQ(AddJokerMeld(&result, 2, 2, 1, 25, 19), 1);
    EXPECT_EQ(MeldsOf(result).at(0), (Meld{2, -19, -25, -25, 0}));
}

// The record holds kMaxResultMelds entries. Once it is full, each add returns the count unchanged,
// or 0 from AddResultMeldSlots, and nothing is written past the entries.
TEST(Recording, AFullRecordTakesNoMore) {
    HandResult result;
    for (int i = 0; i < kMaxResultMelds; ++i)
        EXPECT_EQ(AddResultMeld(&result, 4, i + 1, 0, 0, 0, 0, 0, 0), i + 1);
    EXPECT_EQ(AddResultMeld(&result, 4, 20, 0, 0, 0, 0, 0, 0), kMaxResultMelds);
    EXPECT_EQ(AddJokerMeld(&result, 4, 2, 0, 25, 0), kMaxResultMelds);
    EXPECT_EQ(AddResultMeldSlots(&result, 1, 1, 2, 3, 0), 0);
    // nUnused[0] lies just past the entries, so a 0 there shows the refused adds wrote nothing.
    EXPECT_EQ(result.nUnused[0], 0) << "nothing written past the entries";
    result.nMeldCount = 1000; // a damaged record is read only as far as it has room
    EXPECT_EQ(CountJokerSlots(&result), 0);
    EXPECT_EQ(CountFourMelds(&result), 0);
}

// CountJokersAtHome counts jokers standing as their own tile, in 5-6-7 and in the pair of fives.
// Once a joker entry that is no run is added, the count drops to 0, although all three joker slots
// are still counted.
TEST(Queries, JokersAtHomeAndMerge) {
    const TileId jokerA = Tile("5m");
    HandResult result;
    AddResultMeldSlots(&result, 1, -5, 6, 7, 0); // 5-6-7 with the joker as 5
    AddResultMeldSlots(&result, 4, 5, -5, 0, 0); // pair of fives
    AddResultMeldSlots(&result, 2, 9, 9, 9, 0);  // no joker: not counted
    EXPECT_EQ(CountJokersAtHome(&result, jokerA, -1, 0x1), 2);
    AddResultMeldSlots(&result, 1, -5, 7, 8, 0); // 5-7-8 is no run
    EXPECT_EQ(CountJokersAtHome(&result, jokerA, -1, 0x1), 0);
    EXPECT_EQ(CountJokerSlots(&result), 3);

    HandResult dst;
    dst.dwShape = 0x1;
    dst.nKindCounts[3] = 2;
    dst.nKindCounts2[31] = 1;
    HandResult src;
    src.dwShape = 0x10;
    src.dwWait = 0x40;
    src.dwTableBits[1] = 0x8;
    src.nKindCounts[3] = 5;
    src.nKindCounts2[31] = -4;
    src.nMeldCount = 3;
    // Merging ORs the shape, wait and table bits and adds the kind counts. The destination's meld
    // count is left at 0.
    MergeHandResult(&dst, &src);
    EXPECT_EQ(dst.dwShape, 0x11u);
    EXPECT_EQ(dst.dwWait, 0x40u);
    EXPECT_EQ(dst.dwTableBits[1], 0x8u);
    EXPECT_EQ(dst.nKindCounts[3], 7);
    EXPECT_EQ(dst.nKindCounts2[31], -3);
    EXPECT_EQ(dst.nMeldCount, 0) << "melds are not merged";
}

} // namespace
