/*
 * Exercises the rule helpers against the platform's seeded random generator and virtual clock:
 * ranged draws, dice, permutations, elapsed time across a tick-count wrap, score levels and
 * stakes, back-wall positions, array predicates, meld copies and level-name lookup. Random tests
 * seed first so their draws repeat between runs.
 */
#include "rules/RuleHelpers.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <numeric>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/Random.h"
#include "platform/base/Time.h"

using namespace mj;

namespace {

// Reseeding with 7 and then calling RandomInRange(5, 5) must leave the next Rand equal to the
// first draw. This proves a single-value range takes nothing from the generator.
TEST(Random, RangeEndsAndEmptyRanges) {
    platform::SeedRand(7);
    const int next = platform::Rand();
    platform::SeedRand(7);
    EXPECT_EQ(RandomInRange(5, 5), 5);
    EXPECT_EQ(platform::Rand(), next) << "an empty range does not draw";
    EXPECT_EQ(RandomInRange(9, 3), 9) << "high below low answers low";
    EXPECT_EQ(RandomBelow(0), 0);
    EXPECT_EQ(RandomBelow(-4), 0);
}

// A range wider than one draw of the generator (15 bits) is reached across
// its whole width: values more than kRandMax above the low end, and the top.
TEST(Random, WideRangesReachTheirWholeWidth) {
    platform::SeedRand(13);
    struct Case {
        int low;
        int high;
    } cases[] = {{0, 65535}, {-1000, 1000000}, {5, 1 << 30}, {-100, INT_MAX}, {INT_MIN, INT_MAX}};
    constexpr int kDraws = 400;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.low) + ".." + std::to_string(c.high));
        // Computed in double because the INT_MIN..INT_MAX case is 4294967296 wide, beyond any int.
        const double width = static_cast<double>(c.high) - c.low + 1;
        int beyondOneDraw = 0;
        int top = 0;
        for (int i = 0; i < kDraws; ++i) {
            const int r = RandomInRange(c.low, c.high);
            ASSERT_GE(r, c.low);
            ASSERT_LE(r, c.high);
            const double above = static_cast<double>(r) - c.low;
            beyondOneDraw += above > platform::kRandMax;
            top += above >= width * 0.9;
        }
        // Expected: the share of the range beyond kRandMax, and a tenth at the top.
        EXPECT_GT(beyondOneDraw, kDraws * (1 - (platform::kRandMax + 1) / width) / 2);
        EXPECT_GT(top, kDraws / 20);
    }
}

TEST(Random, DrawsCoverTheRangeAndDoNotRepeat) {
    platform::SeedRand(11);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        const int r = RandomInRange(-2, 3);
        ASSERT_GE(r, -2);
        ASSERT_LE(r, 3);
        seen.insert(r);
    }
    EXPECT_EQ(seen.size(), 6u) << "successive calls in one second differ";
    for (int i = 0; i < 100; ++i) {
        const int r = RandomBelow(136);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 136);
    }
}

TEST(Random, DiceFacesAndSeeds) {
    std::set<std::pair<int, int>> pairs;
    platform::SeedRand(3);
    for (int i = 0; i < 60; ++i) {
        int a = 0, b = 0;
        // RollDice returns 1 and keeps each face in 1..6; 60 rolls from one seed must give more
        // than 10 of the 36 pairs.
        EXPECT_EQ(RollDice(&a, &b, 0), 1);
        ASSERT_GE(a, 1);
        ASSERT_LE(a, 6);
        ASSERT_GE(b, 1);
        ASSERT_LE(b, 6);
        pairs.insert({a, b});
    }
    EXPECT_GT(pairs.size(), 10u) << "the same seed twice no longer repeats the pair";

    // From one generator state, seeds 0 and 1 give different faces.
    int a0 = 0, b0 = 0, a1 = 0, b1 = 0;
    platform::SeedRand(42);
    RollDice(&a0, &b0, 0);
    platform::SeedRand(42);
    RollDice(&a1, &b1, 1);
    // From the same generator state, seed 1 moves each face up by one and wraps 6 to 1, so a 6
    // rolled with seed 0 reads 1 with seed 1.
    EXPECT_EQ(a1, a0 % 6 + 1);
    EXPECT_EQ(b1, b0 % 6 + 1);
}

TEST(Random, Permutations) {
    platform::SeedRand(5);
    std::vector<int32_t> out(140, 777);
    EXPECT_EQ(RandomPermutation(out, 136, 0), 1);
    std::vector<int32_t> sorted(out.begin(), out.begin() + 136);
    std::sort(sorted.begin(), sorted.end());
    std::vector<int32_t> expected(136);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(sorted, expected);
    for (int i = 136; i < 140; ++i)
        EXPECT_EQ(out[i], 777) << "entries beyond n are untouched";

    std::vector<int32_t> one;
    // A vector shorter than n is grown, and with n = 1 its only entry is 0 whatever the third
    // argument.
    EXPECT_EQ(RandomPermutation(one, 1, 9), 1);
    ASSERT_EQ(one.size(), 1u) << "grown to n";
    EXPECT_EQ(one[0], 0);

    std::vector<int32_t> none(2, 5);
    EXPECT_EQ(RandomPermutation(none, 0, 0), 1);
    EXPECT_EQ(RandomPermutation(none, -3, 0), 1);
    EXPECT_EQ(none, (std::vector<int32_t>{5, 5}));
    EXPECT_EQ(RandomPermutation(none, kMaxPermutation + 1, 0), 0);

    // Wider than one draw of the generator: still completes.
    std::vector<int32_t> wide;
    // 40000 positions exceed one 15-bit draw, yet all 40000 values still come out distinct.
    EXPECT_EQ(RandomPermutation(wide, 40000, 0), 1);
    EXPECT_EQ(std::set<int32_t>(wide.begin(), wide.end()).size(), 40000u);
}

TEST(Timing, ElapsedSecondsAndMinutes) {
    platform::ScopedVirtualClock clock;
    const DWORD start = GetTickCount();
    // Advancing 150999 ms gives 150 whole seconds and 2 whole minutes, so both are truncated, not
    // rounded.
    clock->Advance(150 * 1000 + 999);
    int seconds = -1, minutes = -1;
    EXPECT_EQ(ElapsedTime(start, &seconds, &minutes, 60000), 1);
    EXPECT_EQ(seconds, 150);
    EXPECT_EQ(minutes, 2);
    // With 100 as the limit the elapsed time is over it: the call still returns 1 but zeroes both
    // outputs.
    EXPECT_EQ(ElapsedTime(start, &seconds, &minutes, 100), 1);
    EXPECT_EQ(seconds, 0) << "above the maximum counts as 0";
    EXPECT_EQ(minutes, 0);
    EXPECT_EQ(ElapsedTime(0, &seconds, &minutes, 60000), 0);
    EXPECT_EQ(seconds, 0);
}

TEST(Timing, StartBeforeTheTickCountWrapped) {
    platform::ScopedVirtualClock clock(1000);
    // The virtual clock reads 1000 ms, so subtracting 5000 wraps start to 4294963296. The elapsed
    // time must still come out as 5 s.
    const DWORD start = GetTickCount() - 5000u; // 5 s ago, before the 32-bit count wrapped
    ASSERT_GT(start, GetTickCount());
    int seconds = -1, minutes = -1;
    EXPECT_EQ(ElapsedTime(start, &seconds, &minutes, 60000), 1);
    EXPECT_EQ(seconds, 5);
    EXPECT_EQ(minutes, 0);
}

TEST(Levels, LevelsValuesAndStakes) {
    struct Case {
        int score, scale, level;
    };
    const Case cases[] = {{9, 1, 0}, {10, 1, 1}, {86640, 1, 19},   {200, 2, 4},
                          {0, 1, 0}, {-5, 1, 0}, {INT_MAX, 1, 19}, {INT_MAX, INT_MAX, 0}};
    // The rows fix the edges: 9 is level 0 and 10 is level 1, and scale 2 puts 200 at level 4.
    // Zero and negative scores are level 0 and INT_MAX tops out at 19. With scale INT_MAX, even
    // INT_MAX is level 0.
    for (const Case& c : cases)
        EXPECT_EQ(LevelOfScore(c.score, c.scale), c.level) << c.score << " " << c.scale;

    const int32_t scores[] = {500, 30, 2000};
    EXPECT_EQ(LevelValueOfMinimum(scores, 0, 3, 1), LevelValues[2]);
    EXPECT_EQ(LevelValueOfMinimum(scores, 0, 0, 1), LevelValues[0]);

    const int32_t low[] = {50, 900};
    EXPECT_EQ(StakeOfMinimum(low, 25, 2), 3);
    const int32_t high[] = {1000, 1600};
    EXPECT_EQ(StakeOfMinimum(high, 0, 2), 8);
    EXPECT_EQ(StakeOfMinimum(high, 0, 0), 1) << "no scores: the minimum is raised to 100";
    const int32_t huge[] = {INT_MAX};
    EXPECT_EQ(StakeOfMinimum(huge, INT_MAX, 1), INT_MAX) << "saturates instead of overflowing";
}

TEST(Wall, BackPositionsPairsWrapsAndSkips) {
    int counter = 0, skipped = -1;
    const int expected[] = {134, 135, 132, 133, 130};
    // From head 136 with no indicator, the back end is taken in pairs from the top down: 134, 135,
    // then 132, 133, then 130. The counter counts each draw.
    for (int e : expected)
        EXPECT_EQ(NextBackWallPos(136, -1, 136, &counter, &skipped), e);
    EXPECT_EQ(counter, 5);
    EXPECT_EQ(skipped, 0);

    counter = 0;
    EXPECT_EQ(NextBackWallPos(1, -1, 136, &counter, &skipped), 135);

    counter = 0;
    // With the indicator at 134, the first pick steps over it to 135. The skipped position is
    // counted too, so counter ends at 2 and skipped is 1.
    EXPECT_EQ(NextBackWallPos(136, 134, 136, &counter, &skipped), 135);
    EXPECT_EQ(skipped, 1);
    EXPECT_EQ(counter, 2);

    // A skip at the wall's last position steps on to its first.
    counter = 1;
    EXPECT_EQ(NextBackWallPos(136, 135, 136, &counter, &skipped), 0);
    EXPECT_EQ(skipped, 1);
    EXPECT_EQ(counter, 3);

    counter = 0;
    // A wall size of 0 returns -1 and leaves counter untouched; a counter of 400, far past 136
    // draws, still gives a position inside the wall.
    EXPECT_EQ(NextBackWallPos(10, -1, 0, &counter, &skipped), -1) << "no wall";
    EXPECT_EQ(counter, 0);
    counter = 400;
    const int far = NextBackWallPos(20, -1, 136, &counter, &skipped);
    EXPECT_GE(far, 0);
    EXPECT_LT(far, 136) << "always inside the wall";
}

TEST(Arrays, TestsAndSearches) {
    int32_t arr[4] = {3, 3, 3, 3};
    FillMinusOne(arr, 0);
    EXPECT_EQ(arr[0], 3);
    FillMinusOne(arr, 3);
    EXPECT_EQ(arr[2], -1);
    EXPECT_EQ(arr[3], 3);

    const int32_t mixed[] = {5, -1, 0, 7, -1};
    // CountValid counts entries other than -1, so the 0 counts. SumInts adds every entry including
    // the -1s: 5-1+0+7-1 = 10.
    EXPECT_EQ(CountValid(mixed, 5), 3);
    EXPECT_EQ(CountValid(mixed, 0), 0);
    EXPECT_EQ(SumInts(mixed, 5), 10);
    const int32_t big[] = {INT_MAX, 1};
    EXPECT_EQ(SumInts(big, 2), INT_MIN) << "wraps like the 32-bit sum";

    const int32_t bits[] = {0x4006, 0x6, 0x4004};
    // All three values have 0x4 set; 0x4004 lacks 0x2 and 0x6 lacks 0x4000.
    EXPECT_EQ(AllHaveBit4(bits, 3), 1);
    EXPECT_EQ(AllHaveBit2(bits, 3), 0);
    EXPECT_EQ(AllHaveBit4000(bits, 3), 0);
    EXPECT_EQ(AllHaveBits(bits, 0, 0x8), 1) << "empty: all";
    EXPECT_EQ(AnyHasBits(bits, 0, 0x4), 0) << "empty: none";
    EXPECT_EQ(AnyHasBits(bits, 3, 0x4002), 1);
    EXPECT_EQ(AnyHasBits(bits, 3, 0x8), 0);

    const int32_t dup[] = {1, -1, 2, -1};
    EXPECT_EQ(AllDistinct(dup, 4), 1) << "-1 entries are not compared";
    const int32_t dup2[] = {1, 2, 1};
    EXPECT_EQ(AllDistinct(dup2, 3), 0);
    EXPECT_EQ(ContainsValue(dup, 4, 2), 1);
    EXPECT_EQ(ContainsValue(dup, 4, -1), 0);
    EXPECT_EQ(ContainsValue(dup, 4, 9), 0);

    const int32_t a[] = {1, 1, 2};
    const int32_t b[] = {2, 1, -1};
    const int32_t c[] = {2, 3, -1};
    // a's values 1 and 2 both appear in b, but c has no 1. SameSet still fails when b is cut to
    // its first 2 entries, which are 2 and 1.
    EXPECT_EQ(AllContainedIn(a, 3, b, 3), 1);
    EXPECT_EQ(AllContainedIn(a, 3, c, 3), 0);
    EXPECT_EQ(SameSet(a, 3, b, 3), 1);
    EXPECT_EQ(SameSet(a, 3, b, 2), 0);
    EXPECT_EQ(SameSet(a, 3, c, 3), 0);
}

TEST(Records, CopyMeldArrayAndLevelNames) {
    std::vector<CardRecord> src(3);
    src[1].nCard = 42;
    std::vector<CardRecord> dst(7);
    EXPECT_EQ(CopyMeldArray(dst, src), 3);
    EXPECT_EQ(dst[1].nCard, 42);
    EXPECT_EQ(CopyMeldArray(dst, dst), 3);

    LevelNameMap names;
    LevelNameRecord master;
    master.nLevel = 17;
    std::strcpy(master.szName, "高手");
    names[17] = master;
    LevelNameRecord full;
    std::memset(full.szName, 'x', sizeof(full.szName)); // no terminator
    names[300] = full;

    char out[32];
    std::memset(out, '?', sizeof(out));
    EXPECT_EQ(FindLevelName(names, 18, out), 0);
    EXPECT_EQ(out[0], '?') << "absent: out untouched";
    EXPECT_EQ(FindLevelName(names, 17, out), 1);
    EXPECT_STREQ(out, "高手");
    // Level 300's name fills its whole buffer with no terminator, and the copy into the 32-byte
    // out stops at 31 characters plus the end.
    EXPECT_EQ(FindLevelName(names, 300, out), 1);
    EXPECT_EQ(std::strlen(out), 31u) << "a name without an end is cut to fit";
}

} // namespace
