// The game's wall: where the dice break it, the joker indicator, the shuffle,
// the re-deal of isolated tiles, and the draws from the front and the back
// end with their dead walls.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <vector>

#include "rules/ClaimChecks.h"
#include "tests/rules/QorvHands.h"
#include "tests/rules/TableTestSupport.h"

using namespace mj;
using mjtest::Index;
using mjtest::Tile;
using qorvtest::Rig;

namespace {

// Fixture for the wall tests; it inherits the temporary folder `m_folder` from `TableFixture`, and
// `WriteRedealPasses` writes its settings file into that folder.
class QorvWall : public tabletest::TableFixture {
protected:
    // Restores the default tile hooks before the base teardown runs, so hooks changed by one case
    // do not carry into the next.
    void TearDown() override {
        SetTileHooks(DefaultTileHooks());
        TableFixture::TearDown();
    }

    // A table with the 136 tiles in order, nobody holding any.
    static std::unique_ptr<Rig<>> OrderedWall(const MJTableArgs& args = CQorvTable::ClientArgs()) {
        // The deck is built from the values 0..135 in order, so each deck position holds the tile
        // of the same value. The tests below rely on this when they read `m_deck[p].nCard == p` or
        // use a position as a tile.
        auto table = std::make_unique<Rig<>>(args);
        std::vector<int32_t> order(136);
        std::iota(order.begin(), order.end(), 0);
        table->BuildDeck(order);
        return table;
    }

    // Stores the redeal pass count under the room's number as the key. The redeal test then
    // expects `RedealIsolatedTiles` for that room to run exactly that many passes.
    void WriteRedealPasses(int room, int passes) {
        WritePrivateProfileString("reRandomCardCount", std::to_string(room).c_str(),
                                  std::to_string(passes).c_str(), (m_folder / "QorvSvr.ini").c_str());
    }
};

// The cases trace banker 1. The head falls 32 positions back per extra pip, wrapping at 136: 2
// pips gives 106, 3 gives 74, and 6 gives 10 - 32 + 136 = 114. The indicator is four tiles per pip
// back from the head, for example 1+2 gives 74 - 12 = 62, and 2+3 gives 10 - 20 + 136 = 126.
TEST_F(QorvWall, TheDiceBreakTheWallAndPlaceTheIndicator) {
    struct Case {
        int die1, die2;
        int head;      // banker 1: the seat's side, two stacks a pip in
        int indicator; // four tiles a pip back from the head
        int level;     // a pair or eight and more: level 2
    };
    const Case cases[] = {
        {1, 1, 106, 98, 2}, {1, 2, 74, 62, 1},  {1, 3, 42, 26, 1}, {2, 3, 10, 126, 1},
        {2, 4, 114, 90, 1}, {3, 4, 82, 54, 1},  {2, 2, 42, 26, 2}, {3, 5, 50, 18, 2},
        {4, 5, 18, 118, 2}, {4, 6, 122, 82, 2}, {5, 6, 90, 46, 2}, {6, 6, 58, 10, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.die1 << "+" << c.die2);
        auto table = OrderedWall();
        table->m_nBanker = 1;
        table->m_nDice[0] = c.die1;
        table->m_nDice[1] = c.die2;
        // Level starts at 1 so that only the dice can raise it. The pairs 1+1 and 2+2 and the sums
        // 3+5 and upward give 2; all the other cases stay at 1.
        table->m_nLevel = 1;
        // The head is stored before the indicator is asked for, because each expected indicator
        // position counts back from this head.
        table->m_nWallStart = table->WallBreakPosition();
        EXPECT_EQ(table->m_nWallStart, c.head);
        EXPECT_EQ(table->Level(), c.level);
        EXPECT_EQ(table->JokerIndicatorPosition(), c.indicator);
        table->m_nIndicatorPos = c.indicator;
        // In the ordered wall a position's tile value equals the position. So a joker equal to the
        // indicator's position means the joker is the indicator tile itself.
        EXPECT_EQ(table->JokerFromIndicator(), c.indicator) << "the indicator tile is the joker";
    }
}

// There are three configurations: flag 0x2 with the indicator at position 35, the joker rule
// cleared so that both calls return -1, and chair option 0x8 on chair 2, which fixes the joker
// regardless of the indicator position.
TEST_F(QorvWall, TheJokerComesFromTheIndicatorOrIsFixed) {
    {
        MJTableArgs args = CQorvTable::ClientArgs();
        args.dwRuleFlags |= 0x2;
        auto table = OrderedWall(args);
        table->m_nIndicatorPos = 35;
        EXPECT_EQ(table->JokerFromIndicator(), 0)
            << "with flag 2 the face after the indicator: nine, then one";
    }
    {
        MJTableArgs args = CQorvTable::ClientArgs();
        args.dwRuleFlags &= ~kRuleJokers;
        auto table = OrderedWall(args);
        table->m_nIndicatorPos = 35;
        EXPECT_EQ(table->JokerIndicatorPosition(), -1);
        EXPECT_EQ(table->JokerFromIndicator(), -1);
    }
    auto table = OrderedWall();
    table->SetChairOptions(2, 0x8, 0);
    table->m_nIndicatorPos = 35;
    EXPECT_EQ(table->JokerIndicatorPosition(), -1) << "the fixed joker has no indicator";
    EXPECT_EQ(table->JokerFromIndicator(), 135) << "the last white dragon";
}

// `ShuffleTiles` is called with 136 tiles plus 16 more, which gives 152 distinct values 0..151,
// each appearing once. When the even values are excluded, only the 68 odd values of the 136
// remain. A count of zero still succeeds, with an empty order.
TEST_F(QorvWall, TheShuffleGivesEveryTileOnce) {
    // Any order of the values, without those a game excludes.
    class EvenExcluded : public CQorvTable {
    public:
        // The override is the game's exclusion hook; every even value counts as excluded.
        int IsExcludedTile(int value, int) override { return value % 2 == 0; }
    };
    CQorvTable table;
    std::vector<int32_t> order;
    EXPECT_EQ(table.ShuffleTiles(order, 136, 7, 16), 1);
    EXPECT_EQ(std::set<int32_t>(order.begin(), order.end()).size(), 152u);
    EXPECT_EQ(order.size(), 152u);
    EXPECT_EQ(*std::max_element(order.begin(), order.end()), 151);
    EvenExcluded odd;
    EXPECT_EQ(odd.ShuffleTiles(order, 136, 7, 0), 1);
    EXPECT_EQ(order.size(), 68u);
    EXPECT_TRUE(std::all_of(order.begin(), order.end(), [](int32_t v) { return v % 2 == 1; }));
    EXPECT_EQ(table.ShuffleTiles(order, 0, 7, 0), 1);
    EXPECT_TRUE(order.empty());
}

// The 144-value deck passes because only the 136 ordinary faces are counted. The third build
// repeats one value and drops another, which breaks the four-of-each rule.
TEST_F(QorvWall, ACompleteWallHoldsFourOfEachFace) {
    auto table = OrderedWall();
    EXPECT_EQ(table->WallIsComplete(), 1);
    std::vector<int32_t> flowers(144);
    std::iota(flowers.begin(), flowers.end(), 0);
    table->BuildDeck(flowers);
    EXPECT_EQ(table->WallIsComplete(), 1) << "flowers are not examined";
    std::vector<int32_t> doubled(136);
    std::iota(doubled.begin(), doubled.end(), 0);
    doubled[5] = 4; // a third 5 of characters' copy instead of a 6
    table->BuildDeck(doubled);
    EXPECT_EQ(table->WallIsComplete(), 0);
}

// The cases show that only a pair or a suited tile exactly one step away saves a tile: 3-5-7 and
// 1-3 still leave it isolated. Honours are never isolated, and neither is the turned tile (5 of
// dots here), even among neighbours 2 and 8.
TEST_F(QorvWall, AnIsolatedTileIsASuitedSingleWithoutNeighbours) {
    struct Case {
        const char* hand;
        const char* tile;
        bool isolated;
    };
    const Case cases[] = {
        {"5m 8m 11p", "5m", true}, {"5m 5m 9p", "5m", false},
        {"4m 5m", "5m", false},    {"5m 6m", "5m", false},
        {"3m 5m 7m", "5m", true},  {"1m 3m", "1m", true},
        {"8m 9m", "9m", false},    {"7m 9m", "9m", true},
        {"1z 5z", "1z", false},    {"2p 5p 8p", "5p", false} /* the joker */,
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hand << " / " << c.tile);
        auto table = OrderedWall();
        table->m_nTurnedCard = Tile("5p");
        const auto counts = mjtest::CountsOf(c.hand);
        table->SetCounts(2, counts);
        // The record is a copy taken from the ordered deck, so the owner can be changed freely.
        // Owner 2 matches the counts loaded for chair 2.
        CardRecord entry = table->m_deck[Tile(c.tile)];
        entry.nOwner = 2;
        EXPECT_EQ(table->IsIsolatedTile(entry, 10, table->m_nCounts, table->m_nTurnedCard, -1, 0xB0005) != 0,
                  c.isolated);
        entry.nOwner = -1;
        EXPECT_EQ(table->IsIsolatedTile(entry, 10, table->m_nCounts, table->m_nTurnedCard, -1, 0xB0005), 0)
            << "a tile nobody holds";
    }
}

// With positions 40 and 41 forming the indicator's stack, position 77 is the only wall tile that
// may be chosen. Running 20 seeds shows that the pick never depends on the random state.
TEST_F(QorvWall, ASwapNeverTakesTheIndicatorsStack) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        platform::SeedRand(seed);
        auto table = OrderedWall();
        // Every tile held but the indicator's stack (40 and 41) and one more (77).
        for (CardRecord& entry : table->m_deck) {
            // `nCard % 4` spreads the owners over the chairs; position 3 goes to chair 3, as the
            // swapped entry below needs.
            entry.nOwner = entry.nCard % 4;
            entry.nState = kCardInHand;
        }
        for (int free : {40, 41, 77}) {
            table->m_deck[free].nOwner = -1;
            table->m_deck[free].nState = kCardInWall;
        }
        table->m_nIndicatorPos = 40;
        CardRecord& entry = table->m_deck[3]; // 4 of characters, chair 3's
        table->m_nCounts[3][Index("4m")] = 1;
        // The swap exchanges tile values between the hand record and the wall record. The hand's
        // counts move from the old kind to the new one.
        ASSERT_EQ(table->SwapWithWall(entry, table->m_deck, table->m_nCounts, 10), 1);
        EXPECT_EQ(entry.nCard, 77);
        EXPECT_EQ(table->m_deck[77].nCard, 3);
        EXPECT_EQ(entry.nOwner, 3) << "owners and states stay";
        EXPECT_EQ(table->m_deck[77].nOwner, -1);
        EXPECT_EQ(table->m_nCounts[3][Index("4m")], 0);
        EXPECT_EQ(table->m_nCounts[3][GetTileIndex(77, 0)], 1);
        // Once 77 is owned, only the indicator's stack is still in the wall, so the swap fails and
        // leaves the entry unchanged.
        table->m_deck[77].nOwner = 0;
        EXPECT_EQ(table->SwapWithWall(entry, table->m_deck, table->m_nCounts, 10), 0)
            << "only the indicator's left";
        EXPECT_EQ(entry.nCard, 77);
    }
}

TEST_F(QorvWall, TheRedealReplacesOneIsolatedTilePerChairAndPass) {
    // Chair 0 holds two isolated tiles (1m, 5s); the others hold pairs. The
    // wall offers only easts, which are never isolated.
    auto build = [&](int room) {
        MJTableArgs args = CQorvTable::ClientArgs();
        args.nTableId = room;
        auto table = std::make_unique<Rig<>>(args);
        // Positions 0-3 are chair 0's 1m, 5s, 9p, 9p; positions 4-7 are the pairs of chairs 1 and
        // 2; positions 8-11 are the four easts still in the wall.
        std::vector<int32_t> order = {Tile("1m"), Tile("5s"),    Tile("9p"), Tile("9p", 1),
                                      Tile("2z"), Tile("2z", 1), Tile("3z"), Tile("3z", 1)};
        for (int copy = 0; copy < 4; ++copy)
            order.push_back(Tile("1z", copy));
        table->BuildDeck(order);
        const int owners[] = {0, 0, 0, 0, 1, 1, 2, 2};
        for (int p = 0; p < 8; ++p) {
            table->m_deck[p].nOwner = owners[p];
            table->m_deck[p].nState = kCardInHand;
            ++table->m_nCounts[owners[p]][GetTileIndex(order[p], 0)];
        }
        return table;
    };
    // Counts chair 0's isolated tiles, since positions 0-3 are all chair 0's. The 9 of dots passed
    // in as the turned tile also keeps its pair out of the count.
    auto isolated = [](Rig<>& table) {
        int n = 0;
        for (int p = 0; p < 4; ++p)
            n += table.IsIsolatedTile(table.m_deck[p], 10, table.m_nCounts, Tile("9p"), -1, 0xB0005);
        return n;
    };
    struct Case {
        int passes; // -1: no setting, one pass
        int replaced;
    };
    // A replaced tile goes back into the wall, where a later pass may find
    // it again: exact counts for up to two passes.
    for (const Case c : {Case{-1, 1}, Case{0, 0}, Case{1, 1}, Case{2, 2}}) {
        SCOPED_TRACE(c.passes);
        // Each case uses its own room (69 to 72), so a setting written for one case is never read
        // by another. Room 69 gets no setting and shows the default of one pass.
        const int room = 70 + c.passes;
        if (c.passes >= 0)
            WriteRedealPasses(room, c.passes);
        auto table = build(room);
        EXPECT_EQ(
            table->RedealIsolatedTiles(table->m_nCounts, table->m_deck, 10, Tile("9p"), -1, 0xB0005, room),
            c.replaced);
        // A replaced tile trades values with an east from the wall. So position 0 loses the 1m on
        // the first pass, and position 1 loses the 5s only on the second.
        EXPECT_EQ(table->m_deck[0].nCard == Tile("1m"), c.replaced == 0)
            << "the first in wall order goes first";
        EXPECT_EQ(table->m_deck[1].nCard == Tile("5s"), c.replaced < 2);
        // A replacement changes which tiles chair 0 holds, never how many.
        EXPECT_EQ(table->CountChairCards(0), 4);
        EXPECT_EQ(table->m_nCounts[1][32], 2) << "the other chairs keep their pairs";
    }
    // More passes run until none finds an isolated tile.
    WriteRedealPasses(80, 50);
    // Fifty allowed passes stop early once no isolated tile is left. Every seed needs at least the
    // two replacements and fewer than all 50 passes.
    for (unsigned seed = 1; seed <= 30; ++seed) {
        platform::SeedRand(seed);
        auto table = build(80);
        const int replaced =
            table->RedealIsolatedTiles(table->m_nCounts, table->m_deck, 10, Tile("9p"), -1, 0xB0005, 80);
        EXPECT_GE(replaced, 2);
        EXPECT_LT(replaced, 50);
        EXPECT_EQ(isolated(*table), 0);
    }
}

// A wall broken at 0 with the front drawn to its start position.
std::unique_ptr<Rig<>> BrokenWall(int indicator) {
    MJTableArgs args = CQorvTable::ClientArgs();
    auto table = std::make_unique<Rig<>>(args);
    std::vector<int32_t> order(136);
    std::iota(order.begin(), order.end(), 0);
    table->BuildDeck(order);
    table->m_nWallStart = 0;
    table->m_nIndicatorPos = indicator;
    // The front has already been taken up to 53 and drawing resumes there, just as after a deal.
    table->m_nFrontTaken = 53;
    table->m_nDrawPos = 53;
    return table;
}

TEST_F(QorvWall, FrontDrawsJumpTheIndicatorAndStopAtTheDeadWall) {
    struct Case {
        int indicator;
        int draws;         // until the dead wall
        int lastPosition;  // of the last tile drawn
        int takenAtTheEnd; // 114 with the indicator ahead, 116 once passed
    };
    // With the indicator at 128, the draws run 53..113, which is 61 tiles, and stop at 114 taken.
    // With it at 88, they run 53..115 minus 88 and 89, again 61 tiles. The skipped stack counts as
    // taken, so 116 are taken at the end.
    for (const Case c : {Case{128, 61, 113, 114}, Case{88, 61, 115, 116}}) {
        SCOPED_TRACE(c.indicator);
        auto table = BrokenWall(c.indicator);
        std::vector<int> positions;
        for (int pos; (pos = table->DrawFront(1)) >= 0;)
            positions.push_back(pos);
        EXPECT_EQ(static_cast<int>(positions.size()), c.draws);
        EXPECT_EQ(positions.front(), 53);
        EXPECT_EQ(positions.back(), c.lastPosition);
        EXPECT_EQ(table->m_nFrontTaken, c.takenAtTheEnd);
        EXPECT_EQ(std::count(positions.begin(), positions.end(), c.indicator), 0);
        EXPECT_EQ(std::count(positions.begin(), positions.end(), c.indicator + 1), 0)
            << "nor its stack partner";
        EXPECT_EQ(table->m_deck[c.indicator].nState, kCardInWall) << "the indicator stays shown";
        EXPECT_EQ(table->m_nLastDrawn[1], c.lastPosition);
        EXPECT_EQ(table->CountChairCards(1), c.draws);
    }
}

// Each back draw takes one tile but counts a whole stack of two: 135, 133 and 131 bring the count
// to 6. The fourth draw skips the stack at 128-129 and still adds 2 for it, so it takes 127 with
// 10 counted.
TEST_F(QorvWall, BackDrawsTakeOneTileOfEachStack) {
    // The indicator is eight tiles back from the head (at 128): the fourth
    // back draw steps over its stack and counts it as taken.
    auto table = BrokenWall(128);
    // Locks are set on the kinds of 131 and 133, both of which the draws below reach.
    table->m_nLockedIndex[2][0] = GetTileIndex(131, 0);
    table->m_nLockedIndex[2][1] = GetTileIndex(133, 0);
    const int expected[] = {135, 133, 131, 127, 125};
    const int backTaken[] = {2, 4, 6, 10, 12};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(table->DrawBack(2), expected[k]);
        EXPECT_EQ(table->m_nBackTaken, backTaken[k]);
        EXPECT_EQ(table->m_nLastDrawn[2], expected[k]);
        EXPECT_EQ(table->m_deck[expected[k]].nOwner, 2);
    }
    EXPECT_EQ(table->m_bIndicatorPassed, 1);
    EXPECT_EQ(table->m_nLockedIndex[2][0], 0) << "a back draw of a locked kind lifts that lock";
    EXPECT_EQ(table->m_nLockedIndex[2][1], 0);
    EXPECT_EQ(table->CountChairCards(2), 5);

    // A position whose tile has left the wall hands out nothing.
    table->m_deck[123].nState = kCardInHand;
    table->m_deck[123].nOwner = 0;
    EXPECT_EQ(table->DrawBack(2), -1);
    EXPECT_EQ(table->CountChairCards(2), 5);
    EXPECT_EQ(table->m_deck[123].nOwner, 0);
}

// Worked cases: head 10 with 0 taken gives 9, and with 2 taken gives 7. Head 0 wraps to 135. Head
// 20 with 2 taken would land on 17 in the indicator's stack 16-17, so it moves to 15 and the count
// goes from 2 to 6, with passed set.
TEST_F(QorvWall, TheBackWalkStepsOverTheIndicator) {
    struct Case {
        int head, indicator, taken;
        int position, takenAfter, passed;
    };
    const Case cases[] = {
        {10, -1, 0, 9, 2, 0},  {10, -1, 2, 7, 4, 0},  {0, -1, 0, 135, 2, 0}, {1, -1, 0, 0, 2, 0},
        {20, 16, 2, 15, 6, 1}, {20, 16, 0, 19, 2, 0}, {10, -1, 1, 10, 3, 0},
    };
    CQorvTable table;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.head << "/" << c.indicator << "/" << c.taken);
        int taken = c.taken;
        int passed = 0;
        EXPECT_EQ(table.NextBackPosition(c.head, c.indicator, 136, &taken, &passed), c.position);
        EXPECT_EQ(taken, c.takenAfter);
        EXPECT_EQ(passed, c.passed);
    }
    int taken = 0;
    // A wall size of zero yields -1, and the passed flag may be null.
    EXPECT_EQ(table.NextBackPosition(5, -1, 0, &taken, nullptr), -1);
}

// `PrepareStart` replaces flowers from the back. First it draws 135, which is the second flower,
// and then 133. That makes two back draws, so `m_nBackTaken` is 4, while the front position stays
// where it was.
TEST_F(QorvWall, FlowersDealtAreReplacedFromTheBack) {
    // Chair 2 is dealt a flower; the back end holds another flower, then a
    // red dragon: both flowers are laid out and the dragon stays.
    auto table = BrokenWall(-1);
    std::vector<int32_t> order(136);
    std::iota(order.begin(), order.end(), 0);
    order[7] = 136;   // the first flower, dealt to chair 2
    order[135] = 137; // the second, first from the back; 133 (a red dragon) next
    table->BuildDeck(order);
    table->m_deck[7].nOwner = 2;
    table->m_deck[7].nState = kCardInHand;
    table->m_nCounts[2][GetTileIndex(136, 0)] = 1;
    ASSERT_EQ(table->PrepareStart(), 1);
    EXPECT_EQ(table->m_aFlowers[2], (std::vector<TileId>{136, 137}));
    EXPECT_EQ(table->m_nCounts[2][Index("5z")], 1);
    EXPECT_EQ(table->CountChairCards(2), 1);
    EXPECT_EQ(table->m_nBackTaken, 4);
    EXPECT_EQ(table->m_nFrontTaken, 53) << "the mahjong table's start position";
    EXPECT_EQ(table->m_nDrawPos, 53);
}

} // namespace
