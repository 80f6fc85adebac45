/*
 * Tests the claim checks (peng, gang, chi, flower replacement, four of a kind) and the finders
 * that copy out the hand tiles a claim would use. Hands are written in TileNotation's short form
 * and turned into counts or tile ids by CountsOf, Tiles and Tile. The checks answer 1 for peng, 2
 * for gang, 4 for chi, 0x10 for flower replacement and 0 for none, and the finders return the same
 * codes. Joker A and the rule flags drive most cases, and their effect is read from the case
 * names. The finders write pairs or sets into the caller's list in hand order and end it with -1
 * within its capacity.
 */
#include "rules/ClaimChecks.h"

#include <gtest/gtest.h>

#include "tests/rules/TileNotation.h"

using namespace mj;
using namespace mjtest;

namespace {

// One row: the hand and offered tile in notation, joker A (-1 for none), the flags, and the
// expected answer of each check.
struct ClaimCase {
    const char* name;
    const char* hand;
    const char* offered;
    TileId jokerA;
    RuleFlags flags;
    int peng;
    int gang;
    int chi;
};

TEST(ClaimChecks, PengGangAndChiOnCounts) {
    const TileId oneM = Tile("1m");
    // Going by the case names, 0x20 allows honour chi, 0x100 forbids chi, 0x4 brings in the
    // substitute and 0x8 counts natural jokers at face value, and the last two are invalid unless
    // joker flags are set as well; three of a kind answers both peng and gang.
    const ClaimCase cases[] = {
        {"two easts: peng, no honour chi", "11z", "1z", -1, 0, 1, 0, 0},
        {"three easts: gang", "111z", "1z", -1, 0, 1, 2, 0},
        {"wind chi with south and north", "24z", "1z", -1, 0x20, 0, 0, 4},
        {"two souths make no wind chi", "22z", "1z", -1, 0x20, 0, 0, 0},
        {"dragon chi", "67z", "5z", -1, 0x20, 0, 0, 4},
        {"3s on 1-2", "12s", "3s", -1, 0, 0, 0, 4},
        {"3s on 4-5", "45s", "3s", -1, 0, 0, 0, 4},
        {"3s between 2 and 4", "24s", "3s", -1, 0, 0, 0, 4},
        {"3s with 1 and 4", "14s", "3s", -1, 0, 0, 0, 0},
        {"9p on 7-8", "78p", "9p", -1, 0, 0, 0, 4},
        {"9p with 8 and east", "8p1z", "9p", -1, 0, 0, 0, 0},
        {"1p needs 2 and 3", "23p", "1p", -1, 0, 0, 0, 4},
        {"runs do not wrap into the next suit", "89m", "1s", -1, 0, 0, 0, 0},
        {"chi forbidden", "12s", "3s", -1, 0x100, 0, 0, 0},
        {"substitute without jokers is invalid", "12s", "3s", -1, 0x4, 0, 0, 0},
        {"natural jokers without jokers is invalid", "12s", "3s", -1, 0x8, 0, 0, 0},
        {"offered joker cannot be claimed", "111m23m", "1m", oneM, 0x1, 0, 0, 0},
        {"offered joker at face value", "11m", "1m", oneM, 0x9, 1, 0, 0},
        {"three jokers gang at face value", "111m", "1m", oneM, 0x9, 1, 2, 0},
        {"a held joker does not fill the run", "13m", "2m", oneM, 0x1, 0, 0, 0},
        {"the run beside the joker", "134m", "2m", oneM, 0x1, 0, 0, 4},
        {"substitute plays the joker's face", "23m", "7z", oneM, 0x5, 0, 0, 4},
        {"held substitute fills the joker's place", "7z3m", "2m", oneM, 0x5, 0, 0, 4},
        {"held jokers at face value with 0x8", "13m", "2m", oneM, 0x9, 0, 0, 4},
        {"held jokers at face value beside the substitute", "13m", "2m", oneM, 0xD, 0, 0, 4},
        {"offered joker at face value beside the substitute", "23m", "1m", oneM, 0xD, 0, 0, 4},
    };
    for (const ClaimCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Counts counts = CountsOf(c.hand);
        const TileId tile = Tile(c.offered, 3);
        EXPECT_EQ(CanPeng(counts.data(), tile, c.jokerA, -1, c.flags), c.peng);
        EXPECT_EQ(CanGang(counts.data(), tile, c.jokerA, -1, c.flags), c.gang);
        EXPECT_EQ(CanChi(counts.data(), tile, c.jokerA, -1, c.flags), c.chi);
    }
}

TEST(ClaimChecks, HonourRunsWithSubstituteNeverChi) {
    const Counts counts = CountsOf("123456789m 123456789s 1234567z");
    // Covers every id below 152, the first id the next test treats as no tile.
    for (TileId tile = 0; tile < 152; ++tile)
        EXPECT_EQ(CanChi(counts.data(), tile, -1, -1, 0x24), 0) << tile;
}

TEST(ClaimChecks, NonTilesAreNeverClaimed) {
    const Counts counts = CountsOf("1111m 2222m 3333m");
    for (TileId tile : {-1, 152, 500, -100}) {
        EXPECT_EQ(CanPeng(counts.data(), tile, -1, -1, 0), 0) << tile;
        EXPECT_EQ(CanGang(counts.data(), tile, -1, -1, 0), 0) << tile;
        EXPECT_EQ(CanChi(counts.data(), tile, -1, -1, 0), 0) << tile;
        EXPECT_EQ(CanReplaceFlower(counts.data(), tile, -1, -1, 0), 0) << tile;
    }
}

TEST(ClaimChecks, ReplaceFlower) {
    const Counts counts = CountsOf("3f 5m");
    // Only a flower held in the hand answers 0x10: 4f is not held and 5m is no flower.
    EXPECT_EQ(CanReplaceFlower(counts.data(), Tile("3f"), -1, -1, 0), 0x10);
    EXPECT_EQ(CanReplaceFlower(counts.data(), Tile("4f"), -1, -1, 0), 0);
    EXPECT_EQ(CanReplaceFlower(counts.data(), Tile("5m"), -1, -1, 0), 0);
}

TEST(ClaimChecks, FourOfAKindTakesTheLowestAndSkipsWildJokers) {
    const Counts counts = CountsOf("5555z 2222s 1111m");
    TileIndex index = -1;
    // Kinds are indexed from 1m at 1 and 2s at 12; with three kongs the lowest index, 1m, is
    // reported.
    EXPECT_EQ(FindFourOfAKind(counts.data(), -1, -1, -1, 0, &index), 2);
    EXPECT_EQ(index, 1);
    // With 1m as wild joker under 0x1 its four are skipped and 2s is next; under 0x9 they count
    // again. With no kong the index is set to 0.
    EXPECT_EQ(FindFourOfAKind(counts.data(), -1, Tile("1m"), -1, 0x1, &index), 2);
    EXPECT_EQ(index, 12) << "four wild jokers are no kong";
    EXPECT_EQ(FindFourOfAKind(counts.data(), -1, Tile("1m"), -1, 0x9, &index), 2);
    EXPECT_EQ(index, 1) << "with 0x8 jokers count at face value";
    EXPECT_EQ(FindFourOfAKind(CountsOf("111m").data(), -1, -1, -1, 0, &index), 0);
    EXPECT_EQ(index, 0);
}

TEST(ClaimChecks, PrepareClaimCountsMovesJokersAndSubstitute) {
    struct Case {
        const char* name;
        RuleFlags flags;
        int keep;
        int removedA, removedB;
        int32_t atA, atB, atWhite, atTile;
    };
    // Hand: two 5p (joker A), one 9s (joker B), one white, plus the offered 3m.
    const Case cases[] = {
        {"no jokers in play", 0x0, 0, 0, 0, 2, 1, 1, 1},
        {"wild jokers taken out", 0x1, 0, 2, 1, 0, 0, 1, 1},
        {"natural jokers without keep are taken out", 0x9, 0, 2, 1, 0, 0, 1, 1},
        {"natural jokers kept", 0x9, 1, 0, 0, 2, 1, 1, 1},
        {"substitute moves to joker A", 0x5, 0, 2, 1, 1, 0, 0, 1},
        {"substitute joins the natural jokers", 0xD, 1, 0, 0, 3, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Indexes checked below: 25 is 5p (joker A), 19 is 9s (joker B), 37 is the white and 3 the
        // offered 3m. The return is the number of joker A tiles taken out and removedB the number
        // of joker B tiles; e.g. with 0x5 both jokers leave and the white moves onto joker A's
        // count, 0 + 1 = 1.
        Counts counts = CountsOf("55p 9s 7z");
        TileIndex tileIndex = -1;
        int removedB = -1;
        EXPECT_EQ(PrepareClaimCounts(counts.data(), Tile("3m"), Tile("5p"), Tile("9s"), &tileIndex, c.flags,
                                     c.keep, &removedB),
                  c.removedA);
        EXPECT_EQ(removedB, c.removedB);
        EXPECT_EQ(tileIndex, 3);
        EXPECT_EQ(counts[25], c.atA);
        EXPECT_EQ(counts[19], c.atB);
        EXPECT_EQ(counts[37], c.atWhite);
        EXPECT_EQ(counts[3], c.atTile);
    }
    Counts counts = CountsOf("5m");
    TileIndex tileIndex = -1;
    int removedB = 0;
    // With no offered tile the index is 0 and the counts are left as they were.
    PrepareClaimCounts(counts.data(), -1, -1, -1, &tileIndex, 0, 0, &removedB);
    EXPECT_EQ(tileIndex, 0) << "no tile is added";
    EXPECT_EQ(counts, CountsOf("5m"));
}

TEST(ClaimFinders, PengAndGangCopyTheFirstTilesInHandOrder) {
    std::vector<TileId> hand = Tiles("5p 3m");
    for (TileId t : Tiles("55p", 1))
        hand.push_back(t);
    hand.resize(32, -1);
    TileId out[32];
    // Peng copies the first two 5p in hand order and fills the rest of the 32-word list with -1;
    // gang adds the third.
    EXPECT_EQ(FindPengTiles(hand.data(), 32, Tile("5p", 3), -1, -1, 0, out, 32), 1);
    EXPECT_EQ(out[0], Tile("5p", 0));
    EXPECT_EQ(out[1], Tile("5p", 1));
    for (int i = 2; i < 32; ++i)
        EXPECT_EQ(out[i], -1) << i;
    EXPECT_EQ(FindGangTiles(hand.data(), 32, Tile("5p", 3), -1, -1, 0, out, 32), 2);
    EXPECT_EQ(out[2], Tile("5p", 2));
    EXPECT_EQ(out[3], -1);
    EXPECT_EQ(FindPengTiles(hand.data(), 32, Tile("4p"), -1, -1, 0, out, 32), 0);
    EXPECT_EQ(out[0], -1);
}

TEST(ClaimFinders, ChiPairsInHandOrder) {
    const std::vector<TileId> hand = {Tile("2s", 0), Tile("4s"), Tile("1s"), Tile("2s", 1), Tile("5s"), -1};
    TileId out[32];
    // Pairs are listed by the hand position of their first tile, then of the second, each pair
    // once: 2s(0) with 4s and 1s, 4s with 2s(1) and 5s, 1s with 2s(1); five pairs, ten ids, then
    // -1.
    EXPECT_EQ(FindChiTiles(hand.data(), 6, Tile("3s"), -1, -1, 0, out, 32), 4);
    const TileId expected[] = {Tile("2s", 0), Tile("4s"), Tile("2s", 0), Tile("1s"), Tile("4s"),
                               Tile("2s", 1), Tile("4s"), Tile("5s"),    Tile("1s"), Tile("2s", 1)};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(out[i], expected[i]) << i;
    EXPECT_EQ(out[10], -1);
}

TEST(ClaimFinders, ChiListStopsAtTheCallersCapacity) {
    // Four each of 1s, 2s and 4s and two 5s make 40 pairs with a 3s: more than
    // a 32-word list holds.
    const std::vector<TileId> hand = Tiles("11112222444455s");
    TileId out[40];
    std::fill(std::begin(out), std::end(out), 777);
    // With capacity 32 only 15 whole pairs fit in 30 words; both words left become -1, nothing
    // past 32 is touched, and the answer is still chi.
    EXPECT_EQ(FindChiTiles(hand.data(), 14, Tile("3s"), -1, -1, 0, out, 32), 4);
    for (int i = 0; i < 30; ++i)
        EXPECT_NE(out[i], -1) << i;
    EXPECT_EQ(out[30], -1);
    EXPECT_EQ(out[31], -1) << "the list always ends with -1";
    for (int i = 32; i < 40; ++i)
        EXPECT_EQ(out[i], 777) << "nothing written past the capacity";

    // A capacity too small for one pair still leaves the end mark.
    TileId tiny[2] = {777, 777};
    EXPECT_EQ(FindChiTiles(hand.data(), 14, Tile("3s"), -1, -1, 0, tiny, 2), 4);
    EXPECT_EQ(tiny[0], -1);
    EXPECT_EQ(tiny[1], -1);
    TileId pengOut[2] = {777, 777};
    // The last word of a two-word list is -1 here too.
    EXPECT_EQ(FindPengTiles(hand.data(), 14, Tile("1s"), -1, -1, 0, pengOut, 2), 1);
    EXPECT_EQ(pengOut[1], -1);
}

TEST(ClaimFinders, ChiListIgnoresWhatCannotChi) {
    const std::vector<TileId> hand = Tiles("12s");
    TileId out[4];
    EXPECT_EQ(FindChiTiles(hand.data(), 2, Tile("3s"), -1, -1, 0x100, out, 4), 0);
    EXPECT_EQ(out[0], -1) << "no pairs when chi is forbidden";
    const std::vector<TileId> withJoker = Tiles("1m 3m 4m");
    // The wild joker 1m pairs with nothing, so only 3m with 4m is listed.
    EXPECT_EQ(FindChiTiles(withJoker.data(), 3, Tile("2m"), Tile("1m"), -1, 0x1, out, 4), 4);
    EXPECT_EQ(out[0], Tile("3m"));
    EXPECT_EQ(out[1], Tile("4m")) << "the joker pairs with nothing";
    EXPECT_EQ(out[2], -1);
}

TEST(ClaimFinders, ConcealedGangReportsTheLowestIndex) {
    std::vector<TileId> hand = Tiles("5555z 2222s");
    hand.resize(32, -1);
    TileId out[32];
    // With two kongs the lowest index, 2s at 12, is copied; with 2s as wild joker its four are
    // skipped and 5z is copied.
    EXPECT_EQ(FindAnyConcealedGang(hand.data(), 32, -1, -1, 0, out, 32), 2);
    const std::vector<TileId> twos = Tiles("2222s");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(out[i], twos[i]);
    EXPECT_EQ(out[4], -1);
    EXPECT_EQ(FindAnyConcealedGang(hand.data(), 32, Tile("2s"), -1, 0x1, out, 32), 2);
    EXPECT_EQ(out[0], Tile("5z")) << "four wild jokers are skipped";
    std::vector<TileId> three = Tiles("555z");
    // Three 5z are no gang, even when 5z is the tile asked about.
    EXPECT_EQ(FindConcealedGangTiles(three.data(), 3, Tile("5z"), -1, -1, 0, out, 32), 0);
    EXPECT_EQ(out[0], -1);
}

} // namespace
