/*
 * Tests the tile coding functions: suit, value and kind index for each id range, mapping indexes
 * back to ids, classifying kinds, joker and substitute checks, counting and collecting by kind,
 * names, and replaceable hooks. Most cases sit in tables or loops, with the tile or index streamed
 * or traced so a failure names its input. The hook fixture puts the default hooks back after each
 * test, so a test that installs hooks cannot change the coding seen by later tests.
 */
#include "rules/TileCoding.h"

#include <climits>
#include <cstring>

#include <gtest/gtest.h>

#include "tests/rules/TileNotation.h"

using namespace mj;
using namespace mjtest;

namespace {

// One id with its expected suit, value and index; the last rows are ids outside 0..151, which
// expect suit -1, value 0 and index -10.
struct CodingCase {
    TileId tile;
    int suit;
    int value;
    TileIndex index;
};

TEST(TileCoding, SuitValueAndIndexOfEveryRange) {
    // Ids 0..107 cycle every 9 inside each block of 36, and honours 108..135 cycle every 7, so id
    // 9 is again 1m and id 115 is again east (index 31); id 151 is the sixteenth flower, index 41
    // + 15 = 56.
    const CodingCase cases[] = {
        {0, 0, 1, 1},     {8, 0, 9, 9},       {9, 0, 1, 1},     {35, 0, 9, 9},         {36, 1, 1, 11},
        {71, 1, 9, 19},   {72, 2, 1, 21},     {107, 2, 9, 29},  {108, 3, 1, 31},       {114, 3, 7, 37},
        {115, 3, 1, 31},  {135, 3, 7, 37},    {136, 4, 1, 41},  {151, 4, 16, 56},      {152, -1, 0, -10},
        {-1, -1, 0, -10}, {1000, -1, 0, -10}, {-7, -1, 0, -10}, {INT_MIN, -1, 0, -10},
    };
    for (const CodingCase& c : cases) {
        SCOPED_TRACE(c.tile);
        EXPECT_EQ(GetTileSuit(c.tile, 0), c.suit);
        EXPECT_EQ(GetTileValue(c.tile, 0), c.value);
        EXPECT_EQ(GetTileIndex(c.tile, 0), c.index);
    }
}

TEST(TileCoding, IndexesAndIdsOfKinds) {
    EXPECT_EQ(MakeTileIndex(3, 7), 37);
    EXPECT_EQ(MakeTileIndex(-1, 5), 0);
    EXPECT_EQ(MakeTileIndex(2, 0), 0);
    // The id returned is the first copy, so index 37 gives 108 + 6 = 114.
    EXPECT_EQ(TileIdOfIndex(37, 0), 114);
    EXPECT_EQ(TileIdOfIndex(1, 0), 0);
    EXPECT_EQ(TileIdOfIndex(41, 0), 136);
    // Indexes no tile has answer "no tile", never an id beyond the set.
    for (TileIndex index : {0, 10, 20, 30, 38, 57, 63, -10})
        EXPECT_EQ(TileIdOfIndex(index, 0), -1) << index;
    // Id 27 is 0 + 9 * 3, the fourth copy of 1m.
    EXPECT_EQ(IsSameTileIndex(0, 27, 0), 1);
    EXPECT_EQ(IsSameTileIndex(0, 1, 0), 0);
    EXPECT_EQ(IsSameTileIndex(-1, 152, 0), 0) << "two non-tiles are not the same kind";
}

TEST(TileCoding, ClassificationByIndex) {
    // A true answer is the index itself and a false one is 0; index 35 is the first dragon.
    EXPECT_EQ(IsWindIndex(31, 0), 31);
    EXPECT_EQ(IsWindIndex(35, 0), 0);
    EXPECT_EQ(IsDragonIndex(37, 0), 37);
    EXPECT_EQ(IsDragonIndex(38, 0), 0);
    EXPECT_EQ(IsHonourTile(108, 0, 0, 0), 1);
    EXPECT_EQ(IsHonourTile(135, 0, 0, 0), 1);
    EXPECT_EQ(IsHonourTile(107, 0, 0, 0), 0);
    EXPECT_EQ(IsFlowerTile(136, -1, -1, 0), 1);
    EXPECT_EQ(IsFlowerTile(135, -1, -1, 0), 0);
    EXPECT_EQ(IsFlowerTile(152, -1, -1, 0), 0);
    // The range takes in negatives, the gaps at 10, 20 and 30, and every honour and flower index,
    // none of which count as 2, 5 or 8.
    for (TileIndex index = -5; index < 64; ++index) {
        const bool is258 = index > 0 && index < 30 && (index % 10 == 2 || index % 10 == 5 || index % 10 == 8);
        EXPECT_EQ(Is258Index(index), is258 ? 1 : 0) << index;
    }
}

TEST(TileCoding, JokersAreKindsAndNeedTheFlag) {
    // Joker A is the one of characters: every copy of it is a joker.
    for (TileId tile : {0, 9, 18, 27})
        EXPECT_EQ(IsJokerTile(tile, 0, -1, kRuleJokers), 1) << tile;
    // Id 1 is 2m, a different kind from joker A.
    EXPECT_EQ(IsJokerTile(1, 0, -1, kRuleJokers), 0);
    EXPECT_EQ(IsJokerTile(0, 0, -1, 0), 0) << "without flag 0x1 no tile is a joker";
    EXPECT_EQ(IsJokerTile(5, -1, 5, kRuleJokers), 0) << "joker A absent means no jokers";
    EXPECT_EQ(IsJokerTile(5, 200, 5, kRuleJokers), 0) << "a joker A that is no tile is absent";
    // Joker B is id 36 (1s); id 45 is 36 + 9, its second copy.
    EXPECT_EQ(IsJokerTile(45, 0, 36, kRuleJokers), 1) << "second joker's kind";
    EXPECT_EQ(IsJokerTile(-1, 0, -1, kRuleJokers), 0);
    // This takes an index, not an id: index 0 is no kind, while index 1 is the kind of joker A's
    // id 0.
    EXPECT_EQ(IsJokerIndex(0, 0, -1, kRuleJokers), 0);
    EXPECT_EQ(IsJokerIndex(1, 0, -1, kRuleJokers), 1);
}

TEST(TileCoding, SubstituteIsTheWhiteDragonByDefault) {
    // The white dragon is the substitute even when the jokers flag is clear.
    EXPECT_EQ(IsJokerSubstituteTile(114, -1, -1, 0), 37);
    EXPECT_EQ(IsJokerSubstituteTile(135, 0, -1, kRuleJokers), 37);
    EXPECT_EQ(IsJokerSubstituteTile(108, 0, -1, kRuleJokers), 0);
    EXPECT_EQ(IsJokerSubstituteTile(-1, 0, -1, kRuleJokers), 0);
    EXPECT_EQ(JokerSubstituteIndex(0, -1, 0), 37);
}

TEST(TileCoding, CountingAddsAndSkipsNonTiles) {
    std::vector<TileId> hand = Tiles("123m 456s 789p 1122z");
    ASSERT_EQ(hand.size(), 13u);
    hand.resize(32, -1);
    hand[20] = 152; // not a tile: skipped like -1
    Counts counts{};
    counts[1] = 5;
    // Only the 13 real tiles are counted; the -1 padding and id 152 add nothing.
    EXPECT_EQ(CountTilesByIndex(hand.data(), 32, counts.data(), 0), 13);
    EXPECT_EQ(counts[1], 6) << "counting adds to the array";
    EXPECT_EQ(counts[31], 2);
    EXPECT_EQ(counts[0], 0);
}

TEST(TileCoding, CollectingKeepsHandOrderAndStopsAtMax) {
    const std::vector<TileId> hand = {Tile("5p", 2), -1, Tile("3m"), Tile("5p", 0), Tile("5p", 1)};
    TileId out[4] = {-9, -9, -9, -9};
    // The 5p copies sit at positions 0, 3 and 4; with a maximum of 2, only the first two in hand
    // order are written and out[2] is left as it was.
    EXPECT_EQ(CollectSameIndexTiles(hand.data(), 5, Tile("5p", 3), out, 2, 0), 2);
    EXPECT_EQ(out[0], Tile("5p", 2));
    EXPECT_EQ(out[1], Tile("5p", 0));
    EXPECT_EQ(out[2], -9);
    EXPECT_EQ(CollectTilesOfIndex(hand.data(), 5, 25, out, 4, 0), 3);
    EXPECT_EQ(CollectSameIndexTiles(hand.data(), 5, -1, out, 4, 0), 0);
    EXPECT_EQ(CollectTilesOfIndex(hand.data(), 5, -10, out, 4, 0), 0);
    int32_t slots[4] = {1, 2, 3, 4};
    ClearFourSlots(slots);
    for (int32_t s : slots)
        EXPECT_EQ(s, -1);
}

TEST(TileCoding, JokerIndexesAndCounts) {
    TileIndex a = 99, b = 99;
    // The return value is the number of jokers present.
    EXPECT_EQ(GetJokerIndexes(Tile("5p"), -1, kRuleJokers, &a, &b), 1);
    EXPECT_EQ(a, 25);
    EXPECT_EQ(b, 99) << "an absent joker leaves its output alone";
    // The flags do not enter into the indexes: with flags 0 both are still written.
    EXPECT_EQ(GetJokerIndexes(Tile("5p"), Tile("7z"), 0, &a, &b), 2);
    EXPECT_EQ(b, 37);

    const Counts counts = CountsOf("55p 777z 1m");
    int countB = 10;
    // Joker A's kind (5p) is held twice; the three white dragons are added to countB, so 10
    // becomes 13.
    EXPECT_EQ(GetJokerCounts(counts.data(), Tile("5p"), Tile("7z"), kRuleJokers, &countB), 2);
    EXPECT_EQ(countB, 13);
    countB = 0;
    EXPECT_EQ(GetJokerCounts(counts.data(), Tile("5p"), Tile("7z"), 0, &countB), 0);
    EXPECT_EQ(GetJokerCounts(counts.data(), -1, Tile("7z"), kRuleJokers, &countB), 0);
    EXPECT_EQ(countB, 0);

    EXPECT_EQ(CountFlowerTiles(CountsOf("1f 3f 5m").data(), -1, -1, 0), 2);
    EXPECT_EQ(CountFlowerTiles(CountsOf("5m").data(), -1, -1, 0), 0);
}

TEST(TileCoding, NamesByIndex) {
    EXPECT_STREQ(TileNameOfIndex(1), "一万");
    EXPECT_STREQ(TileNameOfIndex(15), "五条");
    EXPECT_STREQ(TileNameOfIndex(29), "九洞");
    EXPECT_STREQ(TileNameOfIndex(31), "东风");
    EXPECT_STREQ(TileNameOfIndex(37), "白板");
    EXPECT_STREQ(TileNameOfIndex(48), "菊");
    for (TileIndex unnamed : {0, 10, 20, 30, 38, 49, 56, 57, -1})
        EXPECT_STREQ(TileNameOfIndex(unnamed), "") << unnamed;
    EXPECT_EQ(std::strlen(TileNameOfIndex(1)), 4u) << "names are GBK bytes";
}

// Replacement hooks: dots and characters swap suits, green is the substitute.
int SwappedSuit(TileId tile, RuleFlags flags) {
    const int suit = GetTileSuit(tile, flags);
    return suit == 0 ? 2 : suit == 2 ? 0 : suit;
}
int GreenSubstitute(TileIndex, TileIndex, RuleFlags) {
    return 36;
}

class TileHooksTest : public ::testing::Test {
protected:
    // Hooks are global, so they are reset after each test.
    void TearDown() override { SetTileHooks(DefaultTileHooks()); }
};

TEST_F(TileHooksTest, EveryCallGoesThroughTheInstalledHooks) {
    TileHooks hooks;
    hooks.pfnSuit = SwappedSuit;
    hooks.pfnSubstitute = GreenSubstitute;
    SetTileHooks(hooks); // the null entries keep their defaults
    // Tile 0 (1m) now has suit 2, so its index is 21.
    EXPECT_EQ(GetTileIndex(0, 0), 21);
    // The lookup from index back to id also goes through the suit hook, so index 1 is now found at
    // 72, the first 1p.
    EXPECT_EQ(TileIdOfIndex(1, 0), 72);
    EXPECT_EQ(IsJokerSubstituteTile(Tile("6z"), -1, -1, 0), 36);
    EXPECT_EQ(IsJokerSubstituteTile(Tile("7z"), -1, -1, 0), 0);
    EXPECT_EQ(IsJokerIndex(21, 0, -1, kRuleJokers), 1) << "the joker's kind also follows the hook";
    EXPECT_EQ(IsJokerIndex(1, 0, -1, kRuleJokers), 0);
    // Id 140 keeps suit 4 under the swap, so it is still a flower.
    EXPECT_EQ(IsFlowerTile(140, -1, -1, 0), 1);
    Counts counts{};
    const TileId hand[] = {0, 9};
    CountTilesByIndex(hand, 2, counts.data(), 0);
    EXPECT_EQ(counts[21], 2);
    // An entry that was left unset keeps the library's default function.
    EXPECT_EQ(GetTileHooks().pfnValue, &GetTileValue);
}

} // namespace
