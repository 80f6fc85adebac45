// The game's hand values and settlement: the hu kinds and fans that winning
// hands score, what each chair pays, the contract rule and the level of the
// next hand.

#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <vector>

#include "rules/ClaimChecks.h"
#include "tests/rules/QorvHands.h"
#include "tests/rules/TableTestSupport.h"
#include "tests/rules/TileNotation.h"

using namespace mj;
using mjtest::CountsOf;
using mjtest::Index;
using mjtest::Tile;
using qorvtest::Rig;

namespace {

// The chair under test in every case. The hand cases make it the banker only when banker is set,
// and otherwise leave chair 0 as banker.
constexpr int kChair = 1;

// A table installs the game's tile hooks and they outlive it, so each test puts the default hooks
// back to keep later tests independent.
class QorvScoring : public ::testing::Test {
protected:
    void TearDown() override { SetTileHooks(DefaultTileHooks()); }
};

// A winning hand: the chair's tiles (the drawn tile among them for a
// self-drawn win), the tile, how it came and the table around it. Tiles
// written "9p" are the jokers.
struct HandCase {
    const char* name;
    const char* hand;
    const char* tile;
    // How the tile came: self-drawn unless a case names a discard or a robbed kong.
    int how = kHowSelfDrawn;
    // True makes the chair under test the banker; false leaves chair 0 as banker, which the
    // heavenly cases depend on.
    bool banker = false;
    // Draws the chair has already made; one draw is what turns a plain self-draw into the earthly
    // case.
    int draws = 0;
    // Joker discards the chair made in a row. Three of them turn the joker-pair doubling (kind 2,
    // one doubling) into kind 3 with four doublings: 1 doubled four times is 16.
    int jokerRun = 0;
    // Kong count for the chair; any nonzero count also records one concealed kong for it.
    int kongs = 0;
    // Table status word; the robbing cases use it to say which kind of kong is pending, added or
    // on a discard.
    uint32_t status = 0;
    // Expected return of EvaluateBestWin; zero means the hand must not win at all.
    int value = 0;
    // Expected kind counts. A positive entry adds to the value and a negative one doubles it that
    // many times, in kind order: {1,1},{13,-3} gives 1 doubled three times, 8.
    std::map<int, int> fans = {};
};

// Each case runs on a fresh level-2 table with 9p turned. Winning cases must also show exactly the
// listed kinds, sum back to the value and pass CheckWin.
TEST_F(QorvScoring, HandsScoreTheirHuKinds) {
    const HandCase cases[] = {
        {.name = "plain, self-drawn",
         .hand = "123m 456m 789m 111s 55p",
         .tile = "5p",
         .value = 1,
         .fans = {{1, 1}}},
        {.name = "plain, on a discard",
         .hand = "123m 456m 789m 111s 5p",
         .tile = "5p",
         .how = kHowDiscard,
         .value = 1,
         .fans = {{0, 1}}},
        {.name = "a joker completes the pair",
         .hand = "123m 456m 789m 111s 5p 9p",
         .tile = "5p",
         .value = 2,
         .fans = {{1, 1}, {2, -1}}},
        {.name = "the same after three joker discards",
         .hand = "123m 456m 789m 111s 5p 9p",
         .tile = "5p",
         .jokerRun = 3,
         .value = 16,
         .fans = {{1, 1}, {3, -4}}},
        {.name = "a joker pair is not won on a discard",
         .hand = "123m 456m 789m 111s 9p",
         .tile = "5p",
         .how = kHowDiscard,
         .value = 0},
        {.name = "seven pairs",
         .hand = "11m 22m 33m 55p 66p 77s 99s",
         .tile = "9s",
         .value = 4,
         .fans = {{1, 1}, {10, -2}}},
        {.name = "seven pairs with a natural four",
         .hand = "11m 22m 33m 55p 66p 7777s",
         .tile = "1m",
         .value = 8,
         .fans = {{1, 1}, {13, -3}}},
        {.name = "seven pairs with a joker",
         .hand = "11m 22m 33m 55p 66p 77s 9s 9p",
         .tile = "1m",
         .value = 2,
         .fans = {{1, 1}, {6, -1}}},
        {.name = "seven pairs with a joker and a natural four",
         .hand = "11m 22m 33m 55p 6666p 7s 9p",
         .tile = "1m",
         .value = 4,
         .fans = {{1, 1}, {7, -2}}},
        {.name = "heavenly",
         .hand = "123m 456m 789m 111s 55p",
         .tile = "5p",
         .banker = true,
         .value = 8,
         .fans = {{1, 1}, {8, -3}}},
        {.name = "heavenly takes the joker pair's doubling back",
         .hand = "123m 456m 789m 111s 5p 9p",
         .tile = "5p",
         .banker = true,
         .value = 8,
         .fans = {{1, 1}, {8, -3}}},
        {.name = "earthly",
         .hand = "123m 456m 789m 111s 55p",
         .tile = "5p",
         .draws = 1,
         .value = 4,
         .fans = {{1, 1}, {9, -2}}},
        {.name = "after two kongs",
         .hand = "123m 456m 111s 55p",
         .tile = "5p",
         .kongs = 2,
         .value = 4,
         .fans = {{1, 1}, {4, -2}}},
        {.name = "robbing an added kong",
         .hand = "123m 456m 789m 111s 5p",
         .tile = "5p",
         .how = kHowRobbing,
         .status = kStatusAddedKongPending,
         .value = 1,
         .fans = {{0, 1}}},
        {.name = "robbing for a pair that a joker completes",
         .hand = "123m 456m 789m 111s 9p",
         .tile = "5p",
         .how = kHowRobbing,
         .status = kStatusAddedKongPending,
         .value = 0},
        {.name = "robbing a kong on a discard scores nothing",
         .hand = "123m 456m 789m 111s 5p",
         .tile = "5p",
         .how = kHowRobbing,
         .status = kStatusDiscardKongPending,
         .value = 0},
    };
    for (const HandCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rig<> table;
        table.SetCounts(kChair, CountsOf(c.hand));
        // The turned tile makes 9p the joker, matching the notation the cases use.
        table.m_nTurnedCard = Tile("9p");
        table.m_nBanker = c.banker ? kChair : 0;
        // Level 2, because at level 1 a standard reading refuses discard wins and the discard
        // cases would score nothing.
        table.m_nLevel = 2;
        table.m_nDraws[kChair] = c.draws;
        table.m_nJokerDiscardRun[kChair] = c.jokerRun;
        table.m_nKongCount[kChair] = c.kongs;
        if (c.kongs > 0)
            table.m_aConcealedKong[kChair].push_back(MeldRecord{{0, 9, 18, 27}, kChair});
        table.m_dwStatus = c.status;
        HandResult result;
        const int value = table.EvaluateBestWin(kChair, Tile(c.tile), &result, c.how);
        EXPECT_EQ(value, c.value);
        // A refused hand leaves no result worth checking.
        if (value == 0)
            continue;
        // Every kind missing from the map must be zero, so a stray extra fan fails the case.
        for (int k = 0; k < kHuKinds; ++k) {
            const auto found = c.fans.find(k);
            EXPECT_EQ(result.nKindCounts[k], found == c.fans.end() ? 0 : found->second) << "kind " << k;
        }
        EXPECT_EQ(table.SumFan(result, kHuKinds), value) << "one matching pair: the fans tell the value";
        // A hand the search scores must also be claimable as hu with the same tile and the same
        // way it came.
        EXPECT_EQ(table.CheckWin(kChair, Tile(c.tile), &result, c.how), kClaimHu);
    }
}

TEST_F(QorvScoring, AJokerNeededAtItsOwnFaceIsReadSo) {
    // The only joker (a 5 of characters) is read at its own face, before any
    // reading that makes it wild: the run is recorded with natural slots.
    Rig<> table;
    // Turning 5m makes the 5 of characters the joker. This hand holds exactly one, inside the
    // 345678m run.
    table.SetCounts(kChair, CountsOf("345678m 111s 222s 99p"));
    table.m_nTurnedCard = Tile("5m");
    HandResult result;
    // Value 1: the joker is used as a plain 5, so no joker pair doubles the self-drawn fan.
    ASSERT_EQ(table.EvaluateBestWin(kChair, Tile("9p"), &result, kHowSelfDrawn), 1);
    ASSERT_GE(result.nMeldCount, 1);
    const MeldEntry& first = result.melds[0];
    EXPECT_EQ(first.nKind, kMeldRun);
    // Natural slots hold the tile indices themselves. A joker-filled slot shows as a negative code
    // instead, as the -9 slots in the HaoCount checks do.
    EXPECT_EQ(first.nSlot[0], 3);
    EXPECT_EQ(first.nSlot[1], 4);
    EXPECT_EQ(first.nSlot[2], 5);
}

// A scoring that prefers runs, to see which reading the threshold lets stand.
class RunsScoreMore : public Rig<> {
public:
    // Adds one point per run meld on top of the game's own score, so a reading with more runs
    // outranks an otherwise equal one.
    int ScoreHand(int chair, TileId tile, HandResult* result, int how) override {
        int value = CQorvTable::ScoreHand(chair, tile, result, how);
        for (int m = 0; m < result->nMeldCount; ++m)
            value += result->melds[m].nKind == kMeldRun;
        return value;
    }
};

TEST_F(QorvScoring, TheThresholdStopsAtTheFirstGoodReading) {
    // Three triplets or three runs: the triplets come first; the runs score
    // more, so they win unless the triplets already reach the threshold.
    for (int threshold : {100, 1}) {
        SCOPED_TRACE(threshold);
        RunsScoreMore table;
        table.m_nSearchThreshold = threshold;
        table.SetCounts(kChair, CountsOf("111222333m 456p 99s"));
        HandResult result;
        const int value = table.EvaluateBestWin(kChair, Tile("9s"), &result, kHowSelfDrawn);
        EXPECT_EQ(value, threshold == 100 ? 5 : 2);
        EXPECT_EQ(result.melds[0].nKind, threshold == 100 ? kMeldRun : kMeldTriplet);
    }
}

TEST_F(QorvScoring, SevenPairsWinOnADiscardAtTheFirstLevel) {
    // At level 1 the standard reading refuses a discard win, the seven-pairs
    // one does not; it is scored with this hand's jokers (none), whatever the
    // chair held at an earlier check.
    Rig<> table;
    table.m_nTurnedCard = Tile("9p");
    table.m_nLevel = 1;
    table.SetCounts(kChair, CountsOf("123m 456m 789m 111s 9p"));
    HandResult earlier;
    // A joker pair on a self-draw scores 2 and records one held joker for the chair.
    EXPECT_EQ(table.EvaluateBestWin(kChair, Tile("5p"), &earlier, kHowSelfDrawn), 2);
    EXPECT_EQ(table.m_nJokersHeld[kChair], 1);

    table.SetCounts(kChair, CountsOf("123m 456m 789m 111s 5p"));
    HandResult standard;
    // Level 1 refuses the standard discard win outright.
    EXPECT_EQ(table.EvaluateBestWin(kChair, Tile("5p"), &standard, kHowDiscard), 0);
    table.SetCounts(kChair, CountsOf("11m 22m 33m 55p 66p 77s 9s"));
    HandResult pairs;
    // The same level lets the seven-pairs reading win on a discard: kind 10 with two doublings
    // takes 1 to 4.
    EXPECT_EQ(table.EvaluateBestWin(kChair, Tile("9s"), &pairs, kHowDiscard), 4);
    EXPECT_EQ(pairs.nKindCounts[10], -2) << "seven pairs without jokers";
    // This evaluation rewrites the held-joker count; nothing carries over from the earlier check.
    EXPECT_EQ(table.m_nJokersHeld[kChair], 0);
}

TEST_F(QorvScoring, SeveralJokerPairsDoubleTheValueButNotTheFans) {
    // Won on a drawn joker, seven pairs with two pairs of jokers: each joker
    // pair doubles the value ScoreHand gives (which ranks the readings), but
    // the fans hold one joker-pair entry, and the hand is paid by its fans.
    Rig<> table;
    table.m_nTurnedCard = Tile("9p");
    table.SetCounts(kChair, CountsOf("11m 22m 33m 55p 66p 9999p"));
    HandResult result;
    // 8 is the fans' 4 doubled once more for the second joker pair.
    EXPECT_EQ(table.EvaluateBestWin(kChair, Tile("9p"), &result, kHowSelfDrawn), 8);
    EXPECT_TRUE(result.dwShape & kShapeSevenPairs);
    EXPECT_EQ(result.nKindCounts[2], -1);
    EXPECT_EQ(result.nKindCounts[6], -1);
    // The fans alone: kind 1 gives 1, kind 2 doubles it to 2 and kind 6 doubles it to 4.
    EXPECT_EQ(table.SumFan(result, kHuKinds), 4);
}

TEST_F(QorvScoring, KindsAndCountsOfTheHand) {
    Rig<> table;
    HandResult pairs;
    for (int i = 1; i <= 5; ++i)
        AddResultMeldSlots(&pairs, kMeldPair, i, i, 0, 0);
    AddResultMeldSlots(&pairs, kMeldFour, 7, 7, 7, 7);
    EXPECT_EQ(table.HaoCount(pairs), 1) << "seven pairs' worth: the natural fours";
    AddResultMeldSlots(&pairs, kMeldFour, 8, 8, 8, -9);
    EXPECT_EQ(table.HaoCount(pairs), 1) << "a four completed by a joker is no natural four";
    HandResult few;
    AddResultMeldSlots(&few, kMeldFour, 7, 7, 7, 7);
    EXPECT_EQ(table.HaoCount(few), 2) << "fewer than six pairs' worth: one more";

    // A self-drawn win with no exposed melds carries bit 0x10000000; a discard win does not.
    EXPECT_EQ(table.KindConcealed(kChair, -1, nullptr, kHowSelfDrawn), 0x10000000u);
    EXPECT_EQ(table.KindConcealed(kChair, -1, nullptr, kHowDiscard), 0u);
    // Only the sizes of the kong lists matter to these checks, so default records are enough here.
    table.m_aConcealedKong[kChair].resize(2);
    EXPECT_EQ(table.KindConcealed(kChair, -1, nullptr, kHowSelfDrawn), 0x10000000u)
        << "a concealed kong keeps it";
    table.m_aExposedKong[kChair].resize(1);
    EXPECT_EQ(table.KindConcealed(kChair, -1, nullptr, kHowSelfDrawn), 0u);
    table.m_aAddedKong[kChair].resize(1);
    // Two concealed, one exposed and one added kong give 6 kong points.
    EXPECT_EQ(table.KongPoints(kChair), 6);
    EXPECT_EQ(table.KindAfterKong(kChair, -1, nullptr, 0), 0u) << "no kong since the last discard";
    table.m_nKongCount[kChair] = 1;
    // Once the chair has made a kong, the after-kong bit 0x100000 is set.
    EXPECT_EQ(table.KindAfterKong(kChair, -1, nullptr, 0), 0x100000u);

    // Late in the hand the opponent and negation values double.
    EXPECT_EQ(table.IsOpponent(1, 1, 5), -8);
    EXPECT_EQ(table.IsOpponent(1, 2, 5), 0);
    EXPECT_EQ(table.Negate(5), -8);
    // With 83 tiles taken from the front the results below change: each doubles except the second
    // IsOpponent call, which moves from 0 to 2.
    table.m_nFrontTaken = 83;
    EXPECT_EQ(table.IsOpponent(1, 1, 5), -16);
    EXPECT_EQ(table.IsOpponent(1, 2, 5), 2);
    EXPECT_EQ(table.Negate(5), -16);
}

TEST_F(QorvScoring, TheBestWinOverEveryTileAndTheSelfCheck) {
    Rig<> table;
    table.m_nTurnedCard = Tile("9p");
    table.m_nLevel = 2;
    // Waiting on the 5 and the 8 of dots; both score alike, so the first stays.
    table.SetCounts(kChair, CountsOf("123m 456m 789m 11s 67p"));
    // Identity deck order, so tiles are tried by ascending id and the 5 of dots is met before the
    // 8.
    std::vector<int32_t> order(136);
    std::iota(order.begin(), order.end(), 0);
    table.BuildDeck(order);
    HandResult best;
    // Value 1. The low three shape bits record a discard as the way the best tile came.
    EXPECT_EQ(table.BestWinOverAllTiles(kChair, &best), 1);
    EXPECT_EQ(best.dwShape & 0x7, static_cast<uint32_t>(kHowDiscard));
    ASSERT_GE(best.nMeldCount, 1);
    bool fiveOfDots = false;
    for (int m = 0; m < best.nMeldCount; ++m)
        fiveOfDots = fiveOfDots || (best.melds[m].nKind == kMeldRun && best.melds[m].nSlot[0] == Index("5p"));
    EXPECT_TRUE(fiveOfDots) << "the 5 comes before the 8";

    // A check for a hu alone is never a win of the game's search.
    table.SetCounts(kChair, CountsOf("123m 456m 789m 11s 567p"));
    EXPECT_EQ(table.EvaluateSelfWin(kChair, 2, Tile("7p")), 0);
    // The check records no win value and no loser.
    EXPECT_EQ(table.WinValue(kChair), 0);
    EXPECT_EQ(table.Loser(), -1);
}

TEST_F(QorvScoring, PlacedMeldsCountAndListAsTriplets) {
    Rig<> table;
    std::vector<int32_t> order(136);
    std::iota(order.begin(), order.end(), 0);
    table.BuildDeck(order);
    // Only a run is concealed; the chair's other tiles sit in placed melds.
    table.SetCounts(kChair, CountsOf("123m"));
    // A peng of souths, a peng of 5 of dots turned into an added kong, and a
    // concealed kong of reds.
    const MeldRecord souths{{Tile("2z", 0), Tile("2z", 1), Tile("2z", 2), -1}, 0};
    const MeldRecord fives{{Tile("5p", 0), Tile("5p", 1), Tile("5p", 2), -1}, 3};
    table.m_aPeng[kChair] = {souths, fives};
    table.SetCardState(souths.nTiles[0], kTilePengHand);
    table.SetCardState(souths.nTiles[1], kTilePengHand);
    // Peng tiles count whether they came from the hand or from the claimed discard.
    table.SetCardState(souths.nTiles[2], kTilePengClaimed);
    // The 5p peng's tiles are marked as kong tiles because the peng became the added kong below;
    // the -1 fourth slot is skipped.
    for (TileId tile : fives.nTiles)
        if (tile >= 0)
            table.SetCardState(tile, kTileKongHand);
    table.m_aAddedKong[kChair] = {
        MeldRecord{{Tile("5p", 0), Tile("5p", 1), Tile("5p", 2), Tile("5p", 3)}, kChair}};
    table.m_aConcealedKong[kChair] = {
        MeldRecord{{Tile("5z", 0), Tile("5z", 1), Tile("5z", 2), Tile("5z", 3)}, kChair}};

    int32_t counts[kTileCountsSize];
    // Mode 1 counts the concealed hand and only the pengs still marked as pengs.
    ASSERT_EQ(table.CountHandWithMelds(kChair, counts, 1), 1);
    EXPECT_EQ(counts[Index("1m")], 1);
    EXPECT_EQ(counts[Index("2z")], 3);
    EXPECT_EQ(counts[Index("5p")], 0) << "a peng that became a kong carries the kong codes";
    // Mode 3 also counts kongs, concealed and added, four tiles each.
    ASSERT_EQ(table.CountHandWithMelds(kChair, counts, 3), 1);
    EXPECT_EQ(counts[Index("5p")], 4);
    EXPECT_EQ(counts[Index("5z")], 4);

    HandResult result;
    // Each placed meld is listed as a triplet of its index, whatever its size.
    EXPECT_EQ(table.AddPlacedMelds(kChair, &result, 3), 3);
    const TileIndex listed[] = {Index("5z"), Index("5p"), Index("2z")}; // kongs first
    for (int m = 0; m < 3; ++m) {
        EXPECT_EQ(result.melds[m].nKind, kMeldTriplet);
        EXPECT_EQ(result.melds[m].nSlot[0], listed[m]);
        EXPECT_EQ(result.melds[m].nSlot[2], listed[m]);
    }

    struct Equal {
        int kindA, a1, a2, a3, kindB, b1, b2, b3, equal;
    };
    // The cases show a run equal in any order, a -9 joker slot matching a natural one, a kind
    // mismatch never equal, and a four equal when its first slot matches even with zero later
    // slots.
    const Equal melds[] = {
        {kMeldRun, 3, 1, 2, kMeldRun, 1, 2, 3, 1},           {kMeldRun, 1, 2, 3, kMeldRun, 1, 2, 4, 0},
        {kMeldTriplet, 5, 5, 5, kMeldTriplet, 5, -9, -9, 1}, {kMeldPair, 5, 5, 0, kMeldTriplet, 5, 5, 5, 0},
        {kMeldFour, 7, 0, 0, kMeldFour, 7, 7, 7, 1},
    };
    for (const Equal& e : melds)
        EXPECT_EQ(table.MeldsEqual(e.kindA, e.a1, e.a2, e.a3, e.kindB, e.b1, e.b2, e.b3), e.equal);
    int32_t values[] = {5, -1, 3, 3, 0};
    // SortInts sorts ascending in place and keeps duplicates.
    table.SortInts(values, 5);
    EXPECT_EQ(std::vector<int32_t>(values, values + 5), (std::vector<int32_t>{-1, 0, 3, 3, 5}));
}

TEST_F(QorvScoring, ADepositLossIsBoundAndPaysItsFee) {
    Rig<> table;
    tabletest::SeatPlayers(table);
    table.m_nDepositStake = 5;
    table.m_start.nLossFeePercent = 10;
    int fee = -1;
    // The loss is the stake times the units lost, 5 × 30 = 150. The fee is 10 percent of that, 15.
    EXPECT_EQ(table.DepositLoss(1, 30, &fee), 150);
    EXPECT_EQ(fee, 15) << "a percent of the loss";
    // A cap bounds the loss, and the fee is then taken from the capped amount.
    table.m_start.nLossCap = 100;
    EXPECT_EQ(table.DepositLoss(1, 30, &fee), 100);
    EXPECT_EQ(fee, 10);
    // Cap 0 means no cap. 5 × 300 = 1500 is then held to the seated deposit.
    table.m_start.nLossCap = 0;
    EXPECT_EQ(table.DepositLoss(1, 300, &fee), 1000) << "no more than the deposit";
    // Chair 7 is not a seat: nothing is lost and the fee is set to 0.
    EXPECT_EQ(table.DepositLoss(7, 30, &fee), 0);
    EXPECT_EQ(fee, 0);
}

// The end of a hand: who won how, and what each chair pays.
struct SettleCase {
    const char* name;
    // End word of the hand. When left 0, the winner's shape must say how the hand was won.
    uint32_t endWord = 0;
    int winner = -1;
    // Chair that discarded the winning tile, or -1.
    int loser = -1;
    int banker = 0;
    // Level of the hand; going from level 1 to level 2 doubles what is paid.
    int level = 1;
    int fan1 = 0; // the winner's self-drawn fan (its value: 1)
    uint32_t shape = 0;
    // Whether every chair followed the banker. In a drawn hand this makes the banker pay one to
    // each other chair.
    bool followed = false;
    int fedWinner = -1; // a chair that fed the winner three melds
    int fedByWinner = -1;
    // Expected score change per chair; every list sums to zero.
    std::vector<int32_t> deltas;
    // Level expected for the next hand: 2 after a banker win or a drawn hand, 1 otherwise.
    int nextLevel = 0;
    std::vector<int> contract = {}; // flags set: winner-major index 4 x row + column
};

TEST_F(QorvScoring, SettlementPaysByTheFans) {
    // At level 1 a banker's self-draw costs each other chair 4, 12 in all, and at level 2 it costs
    // 8 each. A non-banker's self-draw costs the banker 4 and the others 1 each. The contract rule
    // moves the whole bill onto one chair: 6 for the feeder, or 12 when the winner did the
    // feeding.
    const SettleCase cases[] = {
        {.name = "the banker draws its own win at level 1",
         .endWord = kResultSelfDrawn,
         .winner = 0,
         .fan1 = 1,
         .deltas = {12, -4, -4, -4},
         .nextLevel = 2},
        {.name = "the banker draws its own win at level 2",
         .endWord = kResultSelfDrawn,
         .winner = 0,
         .level = 2,
         .fan1 = 1,
         .deltas = {24, -8, -8, -8},
         .nextLevel = 2},
        {.name = "another chair draws its own win",
         .endWord = kResultSelfDrawn,
         .winner = 1,
         .fan1 = 1,
         .deltas = {-4, 6, -1, -1},
         .nextLevel = 1},
        {.name = "a win on a discard at level 2",
         .endWord = kResultOnDiscard,
         .winner = 2,
         .loser = 3,
         .level = 2,
         .fan1 = 1,
         .deltas = {0, 0, 8, -8},
         .nextLevel = 1},
        {.name = "a drawn hand", .endWord = kEndDrawn, .deltas = {0, 0, 0, 0}, .nextLevel = 2},
        {.name = "a drawn hand after everyone followed the banker",
         .endWord = kEndDrawn,
         .followed = true,
         .deltas = {-3, 1, 1, 1},
         .nextLevel = 2},
        {.name = "the chair that fed the winner three melds pays for all",
         .endWord = kResultSelfDrawn,
         .winner = 1,
         .fan1 = 1,
         .fedWinner = 2,
         .deltas = {0, 6, -6, 0},
         .nextLevel = 1,
         .contract = {4 * 1 + 2}},
        {.name = "the chair the winner fed three melds pays twice",
         .endWord = kResultSelfDrawn,
         .winner = 1,
         .fan1 = 1,
         .fedByWinner = 3,
         .deltas = {0, 12, 0, -12},
         .nextLevel = 1,
         .contract = {4 * 3 + 1}},
        {.name = "no discarder: the winner's hand says self-drawn",
         .winner = 1,
         .fan1 = 1,
         .shape = kHowSelfDrawn,
         .deltas = {-4, 6, -1, -1},
         .nextLevel = 1},
        {.name = "no discarder and no self-draw: nothing is paid",
         .winner = 1,
         .fan1 = 1,
         .shape = kHowDiscard,
         .deltas = {0, 0, 0, 0},
         .nextLevel = 1},
    };
    for (const SettleCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rig<> table;
        table.m_dwEndWord = c.endWord;
        // At most one winner per case; -1 leaves the winner count at zero.
        table.m_nWinnerCount = c.winner >= 0 ? 1 : 0;
        table.m_nFirstWinner = c.winner;
        table.m_nLoser = c.loser;
        table.m_nBanker = c.banker;
        table.m_nLevel = c.level;
        table.m_bFollowedBanker = c.followed;
        if (c.winner >= 0) {
            // Kind 1 with fan 1 is the winner's only fan.
            table.m_Results[c.winner].nKindCounts[1] = c.fan1;
            table.m_Results[c.winner].dwShape = c.shape;
            if (c.fedWinner >= 0)
                table.m_nMeldFed[c.winner][c.fedWinner] = 3;
            if (c.fedByWinner >= 0)
                table.m_nMeldFed[c.fedByWinner][c.winner] = 3;
        }
        std::vector<uint8_t> record(table.GameOverSize());
        int32_t deltas[4] = {};
        // SettleScores returns 0 in every case and writes the contract flags into the record.
        EXPECT_EQ(table.SettleScores(record, 0, deltas), 0);
        EXPECT_EQ(std::vector<int32_t>(deltas, deltas + 4), c.deltas);
        EXPECT_EQ(table.Level(), c.nextLevel);
        // All 16 contract flags are checked, so a flag set for the wrong pair fails.
        for (int k = 0; k < 16; ++k) {
            const bool set = std::find(c.contract.begin(), c.contract.end(), k) != c.contract.end();
            EXPECT_EQ(GetInt32(record, QorvGameOver::kContractOffset + 4 * k), set ? 1 : 0) << "flag " << k;
        }
    }
}

TEST_F(QorvScoring, ScoresThatDoNotAddUpAreDropped) {
    Rig<> table;
    table.m_dwEndWord = kEndDrawn;
    // These deltas sum to 5 instead of zero, and the settlement sets all of them back to zero.
    int32_t deltas[4] = {5, 0, 0, 0};
    std::vector<uint8_t> record(table.GameOverSize());
    table.SettleScores(record, 0, deltas);
    for (int32_t delta : deltas)
        EXPECT_EQ(delta, 0);
}

TEST_F(QorvScoring, TheNextBankerAndTheBankersSide) {
    Rig<> table;
    std::vector<uint8_t> record(table.GameOverSize());
    table.m_nBanker = 2;
    table.m_dwEndWord = kEndDrawn;
    EXPECT_EQ(table.GetNextDealer(record), 2) << "a drawn hand keeps the banker";
    EXPECT_EQ(table.IsBankerSide(record, 0), 1);
    table.m_dwEndWord = kResultOnDiscard;
    EXPECT_EQ(table.GetNextDealer(record), 2) << "no winning chair: the banker stays";
    EXPECT_EQ(table.IsBankerSide(record, 0), 0);
    table.m_nWinnerCount = 1;
    table.m_nFirstWinner = 3;
    // A winner holding a win value takes the deal.
    table.m_nWinValue[3] = 2;
    EXPECT_EQ(table.GetNextDealer(record), 3) << "the winner deals next";
    EXPECT_EQ(table.IsBankerSide(record, 0), 0);
    // IsBankerSide for chair 0 turns to 1 once the banker chair holds a win value too.
    table.m_nWinValue[2] = 1;
    EXPECT_EQ(table.IsBankerSide(record, 0), 1);

    // A self-drawn check alone (how 8) marks the end word as such.
    table.m_Results[3].dwShape = kHowHuOnly;
    table.SetResultFlags();
    // Both bits of 0xA000000 must be set, not just one of them.
    EXPECT_EQ(table.EndWord() & 0xA000000u, 0xA000000u);
}

} // namespace
