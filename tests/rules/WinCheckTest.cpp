/*
 * Tests the win checks: the basic check, the per-wait checks, the full IsWinningHand classifier
 * and the special-shape checks. Hands are written in tile notation, and CountsOf turns each into a
 * count array that leaves out the winning tile. Every check takes the counts, the winning tile, a
 * joker id, rule flags, options, a result record and a win condition. It returns 8 on a win and 0
 * otherwise, and on a win it fills the result's wait bits, shape bits and melds. Most tests run
 * tables of cases; one seeded test checks that the full classifier agrees with the basic check
 * over 30000 generated hands.
 */
#include "rules/WinCheck.h"

#include <gtest/gtest.h>

#include "tests/rules/QorvHands.h"
#include "tests/rules/TileNotation.h"

using namespace mj;
using namespace mjtest;

namespace {

// In these hands 8p is always joker A (index 28) when jokers are in play; no
// hand holds a natural 8p.
const TileId kJoker = Tile("8p");

// Matches the shared signature of the wait checks, so one WaitCase table can hold any of them; the
// fourth argument is -1 in every call here.
typedef int (*CheckFn)(const int32_t*, TileId, TileId, TileId, RuleFlags, HuOptions, HandResult*, WinCond);

// Holds the parts of a MeldEntry that the tables compare. In the tables, kind 1 is a run, 2 a
// triplet and 4 a pair. A negative slot such as -28 marks the joker at index 28 filling that
// place. The defaulted == lets EXPECT_EQ compare whole melds.
struct Meld {
    int kind;
    int t1, t2, t3;
    bool operator==(const Meld&) const = default;
};

// Lets gtest print a mismatched meld as {kind: t1 t2 t3} instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Meld& m) {
    return os << "{" << m.kind << ": " << m.t1 << " " << m.t2 << " " << m.t3 << "}";
}

// The completed meld is the one recorded last, so only melds[nMeldCount - 1] is read; with no
// melds the result is a zeroed Meld.
Meld LastMeld(const HandResult& result) {
    if (result.nMeldCount < 1)
        return {};
    const MeldEntry& m = result.melds[result.nMeldCount - 1];
    return {m.nKind, m.nSlot[0], m.nSlot[1], m.nSlot[2]};
}

// One table row: the hand, the winning tile (or "-" for none), the rule flags and the expected
// return, 8 or 0.
struct BasicCase {
    const char* hand;
    const char* tile;
    RuleFlags flags;
    int answer;
};

// Rows pair winning and losing hands holding one, two or four 8p jokers under flag 0x1. The same
// one-joker hand with flags 0x0 loses, because 8p is then an ordinary tile and cannot stand in for
// 9p.
TEST(BasicWin, HandsWithZeroToFourJokers) {
    // clang-format off
    const BasicCase cases[] = {
        {"123m 456m 789s 111z 9p", "9p", 0x0, 8},    {"123m 456m 789s 111z 9p", "7p", 0x0, 0},
        {"123m 456m 789s 111z 8p", "9p", 0x1, 8},    {"123m 456m 789s 11z 5p 8p", "9p", 0x1, 0},
        {"123m 456m 789s 11z 88p", "5p", 0x1, 8},    {"123m 456m 78s 11z 88p 1p", "5p", 0x1, 0},
        {"123m 456m 789s 8888p", "5p", 0x1, 8},      {"123m 456m 1s 9s 8888p", "5p", 0x1, 0},
        {"123m 456m 789s 111z 8p", "9p", 0x0, 0},    {"1m 3m 5m 7m 9m 1s 3s 8888p 11z", "9s", 0x1, 0},
        {"123m 456m 789s 11z 888p", "-", 0x1, 8},
    };
    // clang-format on
    for (const BasicCase& c : cases) {
        SCOPED_TRACE(std::string(c.hand) + " + " + c.tile);
        // The notation gives the hand without the winning tile, which is the form every check
        // expects.
        const Counts counts = CountsOf(c.hand);
        // "-" becomes tile -1: that row's 14 tiles are all held already, so there is no separate
        // winning tile.
        const TileId tile = c.tile[0] == '-' ? -1 : Tile(c.tile, 3);
        HandResult result;
        // Every row uses cond 2, the condition that the wait tables treat as self-drawn.
        EXPECT_EQ(IsBasicWin(counts.data(), tile, kJoker, -1, c.flags, 0, &result, 2), c.answer);
    }
}

// Conditions 1, 2 and 4 behave as discard, self-drawn and robbing. 0x200 stops the win on cond 1
// but not on cond 2, and 0x400 stops it on cond 4.
TEST(BasicWin, GatesAndJokersFromOtherPlayers) {
    const Counts counts = CountsOf("123m 456m 789s 111z 8p");
    HandResult result;
    const TileId nine = Tile("9p", 3);
    EXPECT_EQ(IsBasicWin(counts.data(), nine, kJoker, -1, 0x1, 0, &result, 1), 8);
    EXPECT_EQ(IsBasicWin(counts.data(), nine, kJoker, -1, 0x201, 0, &result, 1), 0) << "no discard win";
    EXPECT_EQ(IsBasicWin(counts.data(), nine, kJoker, -1, 0x201, 0, &result, 2), 8);
    EXPECT_EQ(IsBasicWin(counts.data(), nine, kJoker, -1, 0x401, 0, &result, 4), 0) << "no robbing win";

    // The winning tile is a joker: on a discard it can only be its face value.
    const TileId joker = Tile("8p", 3);
    // The joker 8p arriving on cond 1 is not wild, so the hand loses. On cond 2 it wins, and with
    // 0x8 added it wins on cond 1 too, pairing with the held 8p at face value.
    EXPECT_EQ(IsBasicWin(counts.data(), joker, kJoker, -1, 0x1, 0, &result, 1), 0);
    EXPECT_EQ(IsBasicWin(counts.data(), joker, kJoker, -1, 0x1, 0, &result, 2), 8);
    EXPECT_EQ(IsBasicWin(counts.data(), joker, kJoker, -1, 0x9, 0, &result, 1), 8) << "8p pair at face value";
    // This hand holds no 8p, so a discarded joker at face value pairs with nothing and loses even
    // under 0x9; drawn on cond 2 it plays wild and pairs the 9p.
    const Counts single = CountsOf("123m 456m 789s 111z 9p");
    EXPECT_EQ(IsBasicWin(single.data(), joker, kJoker, -1, 0x9, 0, &result, 1), 0)
        << "face value does not win";
    EXPECT_EQ(IsBasicWin(single.data(), joker, kJoker, -1, 0x9, 0, &result, 2), 8) << "wild when self-drawn";
}

// jokerA is -1 for a natural hand. wait and meld are checked only when answer is nonzero.
struct WaitCase {
    const char* name;
    CheckFn check;
    const char* hand;
    const char* tile;
    TileId jokerA;
    RuleFlags flags;
    WinCond cond;
    int answer;
    uint32_t wait;
    Meld meld; // the completed meld, recorded last
};

// The wait bits are pair 0x10, triplet 0x20, middle 0x40, edge 0x80, two-sided 0x100 and joker
// pair 0x1. Adding 0x1000000, 0x2000000, 0x4000000 or 0x8000000 makes the joker form of the pair,
// the two-joker triplet, the middle or the edge lose on cond 1. The pair gated by 0x1000000 and
// the middle gated by 0x4000000 still win self-drawn. The 0x4000 bit makes the joker pair lose on
// cond 4. 0x20 lets winds form runs, yet 2z still closes no middle between 1z and 3z.
TEST(WaitChecks, EachKindNaturalAndWithJokers) {
    const TileId j = kJoker;
    // clang-format off
    const WaitCase cases[] = {
        {"pair", WaitPair, "234m 567s 789s 111z 4p", "4p", -1, 0x0, 2, 8, 0x10, {4, 24, 24, 0}},
        {"pair by a joker", WaitPair, "123m 456m 789s 111z 8p", "9p", j, 0x1, 1, 8, 0x10, {4, 29, -28, 0}},
        {"joker pair gated on discard", WaitPair, "123m 456m 789s 111z 8p", "9p", j, 0x1000001, 1, 0, 0, {}},
        {"joker pair gated, self-drawn", WaitPair, "123m 456m 789s 111z 8p", "9p", j, 0x1000001, 2, 8, 0x10,
         {4, 29, -28, 0}},
        {"joker pair when robbing", WaitPair, "123m 456m 789s 111z 8p", "9p", j, 0x4001, 4, 0, 0, {}},
        {"joker pair when robbing allowed", WaitPair, "123m 456m 789s 111z 8p", "9p", j, 0x1, 4, 8, 0x10,
         {4, 29, -28, 0}},
        {"triplet", WaitTriplet, "55p 123m 456m 789s 11z", "5p", -1, 0x0, 1, 8, 0x20, {2, 25, 25, 25}},
        {"triplet with a joker", WaitTriplet, "5p 8p 123m 456m 789s 11z", "5p", j, 0x1, 1, 8, 0x20,
         {2, 25, 25, -28}},
        {"two-joker triplet, discard", WaitTriplet, "88p 123m 456m 789s 11z", "5p", j, 0x2000001, 1, 0, 0,
         {}},
        {"two-joker triplet, self", WaitTriplet, "88p 123m 456m 789s 11z", "5p", j, 0x2000001, 2, 8, 0x20,
         {2, 25, -28, -28}},
        {"middle", WaitMiddle, "234m 567s 111z 46p 99p", "5p", -1, 0x0, 1, 8, 0x40, {1, 24, 25, 26}},
        {"middle with a joker below", WaitMiddle, "234m 567s 111z 6p 8p 99p", "5p", j, 0x1, 1, 8, 0x40,
         {1, -28, 25, 26}},
        {"middle joker gated", WaitMiddle, "234m 567s 111z 6p 8p 99p", "5p", j, 0x4000001, 1, 0, 0, {}},
        {"middle gated, self", WaitMiddle, "234m 567s 111z 6p 8p 99p", "5p", j, 0x4000001, 2, 8, 0x40,
         {1, -28, 25, 26}},
        {"middle is no honour", WaitMiddle, "13z 567s 789s 11m 123p", "2z", -1, 0x20, 1, 0, 0, {}},
        {"edge 3", WaitEdge, "12s 567s 789m 111z 99p", "3s", -1, 0x0, 1, 8, 0x80, {1, 11, 12, 13}},
        {"edge 7", WaitEdge, "89s 123m 456m 111z 99p", "7s", -1, 0x0, 1, 8, 0x80, {1, 17, 18, 19}},
        {"edge, joker", WaitEdge, "1s 8p 567s 789m 111z 99p", "3s", j, 0x1, 1, 8, 0x80, {1, 11, -28, 13}},
        {"edge joker gated", WaitEdge, "1s 8p 567s 789m 111z 99p", "3s", j, 0x8000001, 1, 0, 0, {}},
        {"4 on 5-6 is no edge", WaitEdge, "56s 123m 456m 111z 99p", "4s", -1, 0x0, 1, 0, 0, {}},
        {"top", WaitTwoSided, "45s 789m 111z 99p 123p", "6s", -1, 0x0, 1, 8, 0x100, {1, 14, 15, 16}},
        {"two-sided bottom", WaitTwoSided, "45s 789m 111z 99p 123p", "3s", -1, 0x0, 1, 8, 0x100,
         {1, 13, 14, 15}},
        {"two-sided with a joker", WaitTwoSided, "4s 8p 789m 111z 99p 123p", "6s", j, 0x1, 1, 8, 0x100,
         {1, 14, -28, 16}},
        {"two-sided winds", WaitTwoSided, "24z 789m 123s 99p 456p", "1z", -1, 0x20, 1, 8, 0x100,
         {1, 31, 32, 34}},
        {"winds need the flag", WaitTwoSided, "24z 789m 123s 99p 456p", "1z", -1, 0x0, 1, 0, 0, {}},
        {"two-sided wind and joker", WaitTwoSided, "2z 8p 789m 123s 99p 456p", "1z", j, 0x21, 1, 8, 0x100,
         {1, 31, 32, -28}},
        {"joker pair", WaitJokerPair, "123m 456m 789s 111z 8p", "9p", j, 0x1, 2, 8, 0x1, {4, 29, -28, 0}},
        {"joker pair not on discard", WaitJokerPair, "123m 456m 789s 111z 8p", "9p", j, 0x1, 1, 0, 0, {}},
        {"joker pair needs jokers", WaitJokerPair, "123m 456m 789s 111z 9p", "9p", -1, 0x0, 2, 0, 0, {}},
        // A self-drawn joker completes whatever meld it can.
        {"drawn joker pairs", WaitPair, "123m 456m 789s 111z 9p", "8p", j, 0x1, 2, 8, 0x10, {4, 29, -28, 0}},
        {"drawn joker, discard", WaitPair, "123m 456m 789s 111z 9p", "8p", j, 0x1, 1, 0, 0, {}},
        {"drawn joker at face value", WaitPair, "123m 456m 789s 111z 8p", "8p", j, 0x9, 1, 8, 0x10,
         {4, 28, 28, 0}},
        {"drawn joker triplet", WaitTriplet, "123m 456m 789s 11p 99p", "8p", j, 0x1, 2, 8, 0x20,
         {2, 21, 21, -28}},
        {"drawn middle", WaitMiddle, "123m 456m 111z 99p 13s", "8p", j, 0x1, 2, 8, 0x40, {1, 11, -28, 13}},
        {"drawn edge 1-2", WaitEdge, "123m 456m 111z 99p 12s", "8p", j, 0x1, 2, 8, 0x80, {1, 11, 12, -28}},
        {"drawn edge 8-9", WaitEdge, "123m 456m 111z 99p 89s", "8p", j, 0x1, 2, 8, 0x80, {1, 18, 19, -28}},
        {"drawn joker two-sided", WaitTwoSided, "123m 456m 111z 99p 45s", "8p", j, 0x1, 2, 8, 0x100,
         {1, 14, 15, -28}},
        {"drawn joker wind run", WaitTwoSided, "123m 456m 789s 99p 12z", "8p", j, 0x21, 2, 8, 0x100,
         {1, 31, 32, -28}},
        {"drawn joker edge, discard", WaitEdge, "123m 456m 111z 99p 12s", "8p", j, 0x1, 1, 0, 0, {}},
    };
    // clang-format on
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Counts counts = CountsOf(c.hand);
        HandResult result;
        // Every check in the table receives the same arguments, so one call serves all rows.
        EXPECT_EQ(c.check(counts.data(), Tile(c.tile, 3), c.jokerA, -1, c.flags, 0, &result, c.cond),
                  c.answer);
        // A failing row leaves the result unchecked; its empty meld is never compared.
        if (c.answer) {
            EXPECT_EQ(result.dwWait, c.wait);
            // For example, in "edge, joker" 1s, the joker and the winning 3s give {1, 11, -28,
            // 13}: the joker fills the 2s place, index 12.
            EXPECT_EQ(LastMeld(result), c.meld);
        }
    }
}

// With 3m as the joker, the 6m that closes 4-5 cannot be read as a 3m, so WaitEdge accepts 4-5-6
// as an edge. Adding 0x4 refuses that reading, and so does having no joker. Without jokers the
// full check reports the plain two-sided bit 0x100.
TEST(WaitChecks, ShiftedEdgesBesideAJokerKind) {
    const Counts low = CountsOf("45m 789s 111z 99p 123p");
    HandResult result;
    // Joker 3m: the 6 closing 4-5 cannot be a 3 (the threes are jokers).
    EXPECT_EQ(WaitEdge(low.data(), Tile("6m"), Tile("3m"), -1, 0x1, 0, &result, 1), 8);
    EXPECT_EQ(LastMeld(result), (Meld{1, 4, 5, 6}));
    EXPECT_EQ(WaitEdge(low.data(), Tile("6m"), Tile("3m"), -1, 0x5, 0, &result, 1), 0) << "not with 0x4";
    EXPECT_EQ(WaitEdge(low.data(), Tile("6m"), -1, -1, 0x0, 0, &result, 1), 0) << "not without jokers";
    EXPECT_EQ(IsWinningHand(low.data(), Tile("6m"), -1, -1, 0x0, 0, &result, 1, 0), 8);
    EXPECT_EQ(result.dwWait, 0x100u) << "a plain two-sided wait without jokers";

    // Mirror case: 7m is the joker, so a 4m closing 5-6 counts as an edge and gives the same meld
    // {1, 4, 5, 6}.
    const Counts high = CountsOf("56m 789s 111z 99p 123p");
    EXPECT_EQ(WaitEdge(high.data(), Tile("4m"), Tile("7m"), -1, 0x1, 0, &result, 1), 8);
    EXPECT_EQ(LastMeld(result), (Meld{1, 4, 5, 6}));
    // A first argument of 1 is expected to fail as another suit; 0 matches the suit of the 3m
    // joker.
    EXPECT_EQ(IsShiftedEdgeLow(0, 6, Tile("3m"), -1, 0x1), 1);
    EXPECT_EQ(IsShiftedEdgeLow(1, 6, Tile("3m"), -1, 0x1), 0) << "another suit";
    EXPECT_EQ(IsShiftedEdgeHigh(0, 4, -1, Tile("7m"), 0x1), 0) << "joker A absent: no jokers";
}

// Under 0x5 the white 7z plays as 3m, the joker's face, and closes the edge 1-2 with bit 0x80.
// Under 0x1 alone the white stays a white and the hand loses.
TEST(WaitChecks, SubstituteWinsAsTheJokersKind) {
    const Counts counts = CountsOf("12m 567s 789s 111z 99p");
    HandResult result;
    // White plays as 3m, the joker's face, and closes the edge 1-2.
    EXPECT_EQ(IsWinningHand(counts.data(), Tile("7z"), Tile("3m"), -1, 0x5, 0, &result, 1, 0), 8);
    EXPECT_EQ(result.dwWait, 0x80u);
    EXPECT_EQ(LastMeld(result), (Meld{1, 1, 2, 3}));
    EXPECT_EQ(IsWinningHand(counts.data(), Tile("7z"), Tile("3m"), -1, 0x1, 0, &result, 1, 0), 0);
}

// With 0x4 and 0x8 together the face-value reading keeps the jokers at their
// kind and adds the white dragons to them: a joker taken from a discard, the
// one held and a white make a triplet of the joker's kind.
TEST(WaitChecks, JokerFromADiscardAtFaceValueJoinsTheHeldJokersAndTheSubstitute) {
    const Counts counts = CountsOf("123m 456m 789s 11z 8p 7z");
    const TileId joker = Tile("8p", 3);
    HandResult result;
    // Under 0xD the discarded joker, the held 8p and the white 7z form the triplet {2, 28, 28,
    // 28}; both the basic and the full check win, with wait bit 0x20.
    EXPECT_EQ(IsBasicWin(counts.data(), joker, kJoker, -1, 0xD, 0, &result, 1), 8);
    EXPECT_EQ(IsWinningHand(counts.data(), joker, kJoker, -1, 0xD, 0, &result, 1, 0), 8);
    EXPECT_EQ(result.dwWait, 0x20u);
    EXPECT_EQ(LastMeld(result), (Meld{2, 28, 28, 28}));
    EXPECT_EQ(IsWinningHand(counts.data(), joker, kJoker, -1, 0x5, 0, &result, 1, 0), 0)
        << "without 0x8 a joker from a discard does not win";
    EXPECT_EQ(IsWinningHand(counts.data(), joker, kJoker, -1, 0x9, 0, &result, 1, 0), 0)
        << "without 0x4 the white stays a white";
}

// Extends the row with HuOptions, which enable special shapes, and with the expected shape bits.
struct FullCase {
    const char* name;
    const char* hand;
    const char* tile;
    RuleFlags flags;
    WinCond cond;
    HuOptions options;
    int answer;
    uint32_t wait;
    uint32_t shape;
};

// IsWinningHand reports the first check that succeeds. When self-drawn, the joker pair (0x1) comes
// before the plain pair. On a discard the joker pair fails and the pair wait 0x10 is reported.
// With 0x1000001 on a discard both readings lose. A hand that wins both as standard and as seven
// pairs reports the wait 0x10 with shape 0. The shapes are seven pairs 0x10, knitted 0x20 and
// seven honours 0x40, each needing its option bit.
TEST(WinningHand, FirstSuccessfulCheckIsReported) {
    // clang-format off
    const FullCase cases[] = {
        {"pair wait", "234m 567s 789s 111z 4p", "4p", 0x0, 1, 0, 8, 0x10, 0},
        {"middle wait", "234m 567s 111z 46p 99p", "5p", 0x0, 1, 0, 8, 0x40, 0},
        {"edge wait", "12s 567s 789m 111z 99p", "3s", 0x0, 1, 0, 8, 0x80, 0},
        {"two-sided wait", "45s 789m 111z 99p 123p", "3s", 0x0, 1, 0, 8, 0x100, 0},
        {"triplet wait", "55p 123m 456m 789s 11z", "5p", 0x0, 1, 0, 8, 0x20, 0},
        {"joker pair first", "123m 456m 789s 111z 8p", "9p", 0x1, 2, 0, 8, 0x1, 0},
        {"pair by joker on discard", "123m 456m 789s 111z 8p", "9p", 0x1, 1, 0, 8, 0x10, 0},
        {"joker pair self-drawn only", "123m 456m 789s 111z 8p", "9p", 0x1000001, 1, 0, 0, 0, 0},
        {"seven pairs and standard: the wait", "112233m 445566s 7p", "7p", 0x0, 1, 0x10, 8, 0x10, 0},
        {"seven pairs of the whole hand", "1133m 5577s 99p 22z 55z", "-", 0x0, 2, 0x10, 8, 0, 0x10},
        {"knitted", "147m 258s 369p 1234z", "5z", 0x0, 1, 0x20, 8, 0, 0x20},
        {"seven honours", "1234567z 1m 1p 9p 2s 4s 6s", "9s", 0x0, 1, 0x40, 8, 0, 0x40},
        {"nothing", "147m 258s 369p 1234z", "5z", 0x0, 1, 0x0, 0, 0, 0},
        {"no discard win", "234m 567s 789s 111z 4p", "4p", 0x200, 1, 0, 0, 0, 0},
    };
    // clang-format on
    for (const FullCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Counts counts = CountsOf(c.hand);
        // "-" again means the whole hand is held, as in the seven-pairs row.
        const TileId tile = c.tile[0] == '-' ? -1 : Tile(c.tile, 3);
        HandResult result;
        EXPECT_EQ(IsWinningHand(counts.data(), tile, kJoker, -1, c.flags, c.options, &result, c.cond, 0),
                  c.answer);
        if (c.answer) {
            EXPECT_EQ(result.dwWait, c.wait);
            EXPECT_EQ(result.dwShape, c.shape);
        }
    }
}

// The option 0x80 enables all honours and 0x1000000 all 2-5-8. The final argument changes the
// outcome: all honours wins with 0 or 0x1 but not 0x2, and all 2-5-8 wins with 0x2 but not 0x1.
TEST(WinningHand, ShapeChecksAndSeatOptions) {
    HandResult result;
    const Counts honours = CountsOf("111222333z 5556z");
    const TileId green = Tile("6z", 3);
    EXPECT_EQ(IsAllHonoursWin(honours.data(), green, -1, -1, 0, 0x80, &result, 1, 0), 8);
    EXPECT_EQ(result.dwShape, 0x80u);
    EXPECT_EQ(IsAllHonoursWin(honours.data(), green, -1, -1, 0, 0x80, &result, 1, 0x1), 8);
    EXPECT_EQ(IsAllHonoursWin(honours.data(), green, -1, -1, 0, 0x80, &result, 1, 0x2), 0);
    EXPECT_EQ(IsAllHonoursWin(honours.data(), green, -1, -1, 0, 0x0, &result, 1, 0), 0) << "option off";

    const Counts twoFiveEight = CountsOf("222m 555s 888p 22p 55p");
    const TileId eight = Tile("8s", 3);
    EXPECT_EQ(IsAll258Win(twoFiveEight.data(), eight, -1, -1, 0, 0x1000000, &result, 1, 0x2), 8);
    EXPECT_EQ(result.dwShape, 0x1000000u);
    EXPECT_EQ(IsAll258Win(twoFiveEight.data(), eight, -1, -1, 0, 0x1000000, &result, 1, 0x1), 0);

    const Counts pairs = CountsOf("1133m 5577s 99p 22z 5z");
    // Seven pairs records one meld per pair, seven in all.
    EXPECT_EQ(IsSevenPairsWin(pairs.data(), Tile("5z", 3), -1, -1, 0, 0x10, &result, 1), 8);
    EXPECT_EQ(result.dwShape, 0x10u);
    EXPECT_EQ(result.nMeldCount, 7);
    // The same seven-pairs hand is neither knitted nor seven honours, even with those options on.
    EXPECT_EQ(IsKnittedWin(pairs.data(), Tile("5z", 3), -1, -1, 0, 0x30, &result, 1), 0);
    EXPECT_EQ(IsSevenHonoursWin(pairs.data(), Tile("5z", 3), -1, -1, 0, 0x40, &result, 1), 0);
}

// A winning hand to be read with the jokers at their face value: a kind that
// the hand holds twice or more is the joker, the winning tile one of its
// copies, and some of the others white dragons, which play as that kind.
qorvtest::Hand FaceValueHand(qorvtest::HandMaker& maker) {
    // Draws winning hands until one holds some kind at least twice and no white yet, so every
    // white in the result is a substitute.
    for (;;) {
        qorvtest::Hand hand = maker.Make(qorvtest::Corpus::Winning, 0, false, 2);
        std::vector<TileIndex> kinds;
        // Index 37, the white, is left out of the kinds; the loop scans 1 to 36.
        for (TileIndex i = 1; i < 37; ++i) {
            if (hand.counts[i] >= 2)
                kinds.push_back(i);
        }
        if (kinds.empty() || hand.counts[37] > 0)
            continue;
        const TileIndex kind = kinds[maker.Below(static_cast<int>(kinds.size()))];
        // The joker takes the kind's first id; the offset gives another copy of the same kind as
        // the winning tile, 7 above index 30 and 9 otherwise.
        hand.joker = TileIdOfIndex(kind, 0);
        hand.tile = hand.joker + (kind > 30 ? 7 : 9);
        // whites is drawn below counts[kind] - 1. With three copies, for instance, at most one
        // becomes a white and two copies stay.
        const int whites = maker.Below(hand.counts[kind] - 1);
        // Moving copies to index 37 keeps the tile total unchanged.
        hand.counts[kind] -= whites;
        hand.counts[37] += whites;
        return hand;
    }
}

// The full check classifies exactly the hands that the basic check wins,
// when the rules gate no wait kind: over seeded hands with zero to four
// jokers, white dragons standing for the jokers' face, and the winning tile
// self-drawn or taken from another player, under every reading of the jokers
// and with or without the special shapes.
TEST(WinningHand, AgreesWithTheBasicCheckOnRandomHands) {
    // Every flag set enables jokers with 0x1 and combines 0x4, 0x8 and the wind bit 0x20. None
    // sets a gating bit, which is the condition for the two checks to agree.
    static const RuleFlags kFlags[] = {0x1, 0x5, 0x9, 0xD, 0x21, 0x29};
    // No special shapes; seven pairs; with knitted, seven honours, all honours.
    static const HuOptions kOptions[] = {0x0, 0x10, 0x30, 0x70, 0xF0};
    static const qorvtest::Corpus kCorpora[] = {qorvtest::Corpus::Winning, qorvtest::Corpus::Random,
                                                qorvtest::Corpus::Runs};
    // A fixed seed makes each run draw the same hands.
    qorvtest::HandMaker maker(1031);
    constexpr int kHands = 30000;
    int wins = 0;
    int faceValueWins = 0; // a joker taken from another player, with the substitute beside it
    for (int n = 0; n < kHands; ++n) {
        const RuleFlags flags = kFlags[maker.Below(static_cast<int>(std::size(kFlags)))];
        const HuOptions options = kOptions[maker.Below(static_cast<int>(std::size(kOptions)))];
        const WinCond cond = maker.Below(2) == 0 ? 1 : 2;
        // Odd n uses a face-value hand. Even n cycles through the three corpora, each with up to
        // four jokers from Below(5) and a random boolean.
        const qorvtest::Hand hand =
            n % 2 ? FaceValueHand(maker)
                  : maker.Make(kCorpora[n / 2 % 3], maker.Below(5), maker.Below(2) == 1, 2);
        // The checks take the hand without the winning tile.
        Counts counts = hand.counts;
        // GetTileIndex under the same flags finds the winning tile's slot, so removing it gives
        // the form the checks take.
        --counts[GetTileIndex(hand.tile, flags)];
        HandResult basicResult;
        HandResult fullResult;
        const int basic =
            IsBasicWin(counts.data(), hand.tile, hand.joker, -1, flags, options, &basicResult, cond);
        const int full =
            IsWinningHand(counts.data(), hand.tile, hand.joker, -1, flags, options, &fullResult, cond, 0);
        // ASSERT stops at the first disagreement and prints the hand number and inputs for replay.
        ASSERT_EQ(full, basic) << "hand " << n << std::hex << " flags 0x" << flags << " options 0x" << options
                               << " cond " << cond << std::dec << " joker " << hand.joker << " tile "
                               << hand.tile;
        wins += basic != 0;
        // Counts face-value wins: a discard, both 0x4 and 0x8, a white held, and the winning tile
        // of the joker's kind.
        faceValueWins += basic && cond == 1 && (flags & 0xC) == 0xC && counts[37] > 0 &&
                         GetTileIndex(hand.tile, 0) == GetTileIndex(hand.joker, 0);
    }
    // The bounds keep the corpus mixed between wins and losses, and make sure the face-value path
    // is actually won.
    EXPECT_GT(wins, kHands / 10);
    EXPECT_LT(wins, kHands * 9 / 10);
    EXPECT_GT(faceValueWins, kHands / 100);
}

// Ids 152, 1000 and -5 never win, even with options 0x17. A flower held blocks a self-drawn win. A
// joker id of 500 counts as no joker, so 4p still wins as a natural pair.
TEST(WinningHand, NonTilesAndFlowersNeverWin) {
    HandResult result;
    const Counts counts = CountsOf("234m 567s 789s 111z 4p");
    for (TileId tile : {152, 1000, -5})
        EXPECT_EQ(IsWinningHand(counts.data(), tile, -1, -1, 0, 0x17, &result, 1, 0), 0) << tile;
    const Counts flower = CountsOf("234m 567s 789s 11z 4p 1f");
    EXPECT_EQ(IsWinningHand(flower.data(), Tile("4p", 3), -1, -1, 0, 0x17, &result, 2, 0), 0);
    EXPECT_EQ(IsWinningHand(counts.data(), Tile("4p", 3), 500, -1, 0x1, 0, &result, 1, 0), 8)
        << "a joker that is no tile means no jokers";
}

} // namespace
