// The fewest jokers a suit needs, and the quick test of whole hands.

#include "rules/JokersNeeded.h"

#include <gtest/gtest.h>

#include "tests/rules/TileNotation.h"

using namespace mj;
using mjtest::CountsOf;

namespace {

TEST(JokersNeeded, TheFewestJokersOfASuit) {
    struct Case {
        const char* suit; // values of one suit, written as characters
        int without;      // melds only
        int with;         // melds and the pair
    };
    const Case cases[] = {
        {"", 0, 2},           {"123m", 0, 2},      {"11m", 1, 0},   {"13m", 1, 3},
        {"147m", 6, 5},       {"1111m", 2, 1},     {"89m", 1, 3},   {"1112345678999m", 2, 1},
        {"123456789m", 0, 2}, {"11223344m", 1, 0}, {"5555m", 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suit);
        const auto counts = CountsOf(c.suit);
        EXPECT_EQ(SuitJokersNeeded(counts.data() + 1, 0), c.without);
        EXPECT_EQ(SuitJokersNeeded(counts.data() + 1, 1), c.with);
    }
}

TEST(JokersNeeded, HandsWithWildJokers) {
    struct Case {
        const char* hand;
        int jokers;
        int pairTaken;
        RuleFlags flags;
        bool completes;
    };
    const Case cases[] = {
        {"123m 456m 789m 111s 55p", 0, 0, 0, true},
        {"123m 456m 789m 111s 5p", 1, 0, 0, true},
        {"123m 456m 789m 111s 5p", 0, 0, 0, false},
        {"123m 456m 789m 111s", 2, 0, 0, true} /* the pair of jokers */,
        {"123m 456m 789m 111s 5p", 2, 0, 0, false} /* fifteen tiles */,
        {"147m 258s 369p 12345z", 3, 0, 0, false},
        {"123m 456m 789m 111s", 0, 1, 0, true},
        {"123z 55z 123m 456m 789m", 0, 0, 0x20, true} /* a run of winds */,
        {"123z 55z 123m 456m 789m", 0, 0, 0, false},
        {"124z 567z 11m 456m 789m", 0, 0, 0x20, true},
        {"13z 567z 11m 456m 789m", 1, 0, 0x20, true},
        {"", 2, 0, 0, true},
        {"", 3, 1, 0, true},
        {"", 1, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hand);
        EXPECT_EQ(CanCompleteWithWildJokers(CountsOf(c.hand).data(), c.jokers, c.pairTaken, c.flags),
                  c.completes);
    }
}

TEST(JokersNeeded, HandsOutsideTheTileKindsAreNotJudged) {
    auto counts = CountsOf("147m 258s 3p");
    counts[41] = 1; // a flower
    EXPECT_TRUE(CanCompleteWithWildJokers(counts.data(), 0, 0, 0));
    counts[42] = 1;
    EXPECT_FALSE(CanCompleteWithWildJokers(counts.data(), 0, 0, 0)) << "the number of tiles is judged still";
    counts[42] = 0;
    counts[41] = 0;
    counts[3] = -1;
    EXPECT_TRUE(CanCompleteWithWildJokers(counts.data(), 0, 0, 0));
    EXPECT_TRUE(CanCompleteWithWildJokers(nullptr, 0, 0, 0));
    // A kind held more than four times counts its extra tiles as jokers.
    auto many = CountsOf("1111m 23m 456s 789s");
    many[1] = 6;
    EXPECT_TRUE(CanCompleteWithWildJokers(many.data(), 0, 0, 0));
}

} // namespace
