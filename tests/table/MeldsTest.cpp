// The melds: the hand upkeep of each claim and the records each meld kind
// writes, from each discarder, for each seat, on a normal and a small screen.

#include "tests/table/MeldsFixture.h"

#include <algorithm>

#include "table/MJGameEvents.h"

namespace meldtest {
namespace {

// Faces of the test melds: the claimed tile and the claimer's tiles.
constexpr int C = 0, A = 4, B = 8, D = 12;

struct Tile {
    int place, face, x, y, pose;
};

class MeldsTest : public MeldsFixture {
protected:
    // Thirteen backs standing in places 1-13 (a hand the client cannot see).
    void HiddenHand(int seat) { Stand(seat, std::vector<int>(13, kBlankFace)); }
    int ChairOf(int seat) { return game.GetChairOfRelativeSeat(seat); }
    void ExpectTile(int seat, const Tile& t, int faceUp, int meldState, const std::string& where) {
        const MJTILE& r = Hand(seat, t.place);
        SCOPED_TRACE(where + " place " + std::to_string(t.place));
        EXPECT_EQ(r.nFace, t.face);
        EXPECT_EQ(r.x, t.x);
        EXPECT_EQ(r.y, t.y);
        EXPECT_EQ(r.faceUp, faceUp);
        EXPECT_EQ(r.pose, t.pose);
        EXPECT_EQ(r.meldState, meldState);
        EXPECT_EQ(r.shown, 1);
        EXPECT_EQ(r.inHand, 0);
    }
};

// Chi and peng in the first group: the claimed tile lies sideways toward
// the discarder (first from the next seat, last from the one before) or
// stands in the middle when the discarder sits across.
struct ClaimCase {
    bool small;
    int seat;
    int from; // relative seat of the discarder
    Tile tiles[3];
};
const ClaimCase kClaimCases[] = {
    {false, 3, 0, {{17, C, 0, 29, 0}, {16, A, 33, 25, 1}, {15, B, 59, 25, 1}}},
    {false, 3, 1, {{17, A, 0, 25, 1}, {16, C, 26, 25, 1}, {15, B, 52, 25, 1}}},
    {false, 3, 2, {{17, A, 0, 25, 1}, {16, B, 26, 25, 1}, {15, C, 52, 29, 2}}},
    {false, 0, 1, {{17, C, 0, 0, 1}, {16, A, 0, 25, 2}, {15, B, 0, 46, 2}}},
    {false, 0, 2, {{17, A, 0, 0, 2}, {16, C, 0, 21, 2}, {15, B, 0, 42, 2}}},
    {false, 0, 3, {{17, A, 0, 0, 2}, {16, B, 0, 21, 2}, {15, C, 0, 42, 3}}},
    {false, 1, 2, {{17, C, 393, 11, 2}, {16, A, 367, 11, 3}, {15, B, 341, 11, 3}}},
    {false, 1, 3, {{17, A, 400, 11, 3}, {16, C, 374, 11, 3}, {15, B, 348, 11, 3}}},
    {false, 1, 0, {{17, A, 400, 11, 3}, {16, B, 374, 11, 3}, {15, C, 341, 11, 0}}},
    {false, 2, 3, {{17, C, 23, 390, 3}, {16, A, 16, 369, 0}, {15, B, 16, 348, 0}}},
    {false, 2, 0, {{17, A, 16, 394, 0}, {16, C, 16, 373, 0}, {15, B, 16, 352, 0}}},
    {false, 2, 1, {{17, A, 16, 394, 0}, {16, B, 16, 373, 0}, {15, C, 23, 348, 1}}},
    {true, 3, 0, {{17, C, 0, 21, 0}, {16, A, 33, 17, 1}, {15, B, 59, 17, 1}}},
    {true, 3, 2, {{17, A, 0, 17, 1}, {16, B, 26, 17, 1}, {15, C, 52, 21, 2}}},
    {true, 0, 3, {{17, A, 0, 0, 2}, {16, B, 0, 21, 2}, {15, C, 0, 42, 3}}},
    {true, 1, 2, {{17, C, 393, 11, 2}, {16, A, 367, 11, 3}, {15, B, 341, 11, 3}}},
    {true, 2, 1, {{17, A, 16, 394, 0}, {16, B, 16, 373, 0}, {15, C, 23, 348, 1}}},
};

TEST_F(MeldsTest, ChiAndPengLieTheClaimedTileTowardTheDiscarder) {
    for (const ClaimCase& c : kClaimCases) {
        for (int kind : {1, 3}) {
            Fresh();
            if (c.small)
                UseSmallScreen();
            HiddenHand(c.seat);
            const std::vector<int> claim = Claim(ChairOf(c.from), C, A, B);
            if (kind == 1)
                game.AddPengMeld(c.seat, claim.data());
            else
                game.AddChiMeld(c.seat, claim.data());
            const std::string where = std::string(c.small ? "small" : "normal") + " seat " +
                                      std::to_string(c.seat) + " from " + std::to_string(c.from) + " kind " +
                                      std::to_string(kind);
            for (const Tile& t : c.tiles)
                ExpectTile(c.seat, t, 1, kind, where);
            EXPECT_EQ(Hand(c.seat, 14).shown, 0) << where;
        }
    }
}

// An exposed kong in the second group: three base tiles, the claimed tile
// on the middle one, one tile edge higher.
struct KongCase {
    bool small;
    int seat;
    int from;
    Tile tiles[4]; // three base tiles, then the fourth
};
const KongCase kKongCases[] = {
    {false, 3, 0, {{13, A, 85, 29, 0}, {12, B, 118, 25, 1}, {11, D, 144, 25, 1}, {10, C, 118, 14, 1}}},
    {false, 1, 0, {{12, A, 315, 11, 3}, {11, B, 289, 11, 3}, {10, D, 256, 11, 0}, {13, C, 289, 0, 3}}},
    {false, 2, 3, {{12, A, 23, 323, 3}, {11, B, 16, 302, 0}, {10, D, 16, 281, 0}, {13, C, 16, 291, 0}}},
    {false, 0, 2, {{13, A, 0, 67, 2}, {12, B, 0, 88, 2}, {11, D, 0, 109, 2}, {10, C, 0, 77, 2}}},
    {true, 3, 2, {{13, A, 85, 17, 1}, {12, B, 111, 17, 1}, {11, D, 137, 21, 2}, {10, C, 111, 6, 1}}},
};

TEST_F(MeldsTest, ExposedKongPutsTheClaimedTileOnTheMiddleTile) {
    for (const KongCase& c : kKongCases) {
        Fresh();
        if (c.small)
            UseSmallScreen();
        HiddenHand(c.seat);
        const int across = ChairOf((c.seat + 2) % 4);
        game.AddPengMeld(c.seat, Claim(across, 100, 101, 102).data());
        game.AddExposedKong(c.seat, Claim(ChairOf(c.from), C, A, B, D, 50).data());
        const std::string where = std::string(c.small ? "small" : "normal") + " seat " + std::to_string(c.seat);
        for (const Tile& t : c.tiles)
            ExpectTile(c.seat, t, 1, 2, where);
        // The first group keeps its peng.
        EXPECT_EQ(Hand(c.seat, 16).nFace, 100) << where;
        EXPECT_EQ(Hand(c.seat, 16).meldState, 1) << where;
    }
}

// A concealed kong shows three backs; the tile on top shows its face when
// start word 29 says so, and always to the seated own player.
TEST_F(MeldsTest, ConcealedKongShowsBacksAndTheTopTileByTheRules) {
    struct Case {
        int seat;
        int field29;
        BOOL lookOn;
        int topFaceUp;
    };
    const Case cases[] = {{1, 0, FALSE, 0}, {1, 1, FALSE, 1}, {3, 0, FALSE, 1}, {3, 0, TRUE, 0}, {3, 1, TRUE, 1}};
    for (const Case& c : cases) {
        Fresh();
        info.Set(29, c.field29);
        app.SetLookOn(c.lookOn);
        HiddenHand(c.seat);
        game.AddConcealedKong(c.seat, Claim(-1, 20, 21, 22, 23, 60).data());
        const std::string where = "seat " + std::to_string(c.seat) + " word 29 " + std::to_string(c.field29) +
                                  " looking on " + std::to_string(c.lookOn);
        if (c.seat == 1) {
            ExpectTile(1, {16, 20, 400, 11, 3}, 0, 2, where);
            ExpectTile(1, {15, 21, 374, 11, 3}, 0, 2, where);
            ExpectTile(1, {14, 22, 348, 11, 3}, 0, 2, where);
            ExpectTile(1, {17, 23, 374, 0, 3}, c.topFaceUp, 2, where);
        } else {
            ExpectTile(3, {17, 20, 0, 25, 1}, 0, 2, where);
            ExpectTile(3, {16, 21, 26, 25, 1}, 0, 2, where);
            ExpectTile(3, {15, 22, 52, 25, 1}, 0, 2, where);
            ExpectTile(3, {14, 23, 26, 14, 1}, c.topFaceUp, 2, where);
        }
    }
}

// A claim whose discarder is no other seat (the claimer's own chair, or no
// chair at all) is laid as from the seat across: every face written, none
// sideways.
TEST_F(MeldsTest, DiscarderThatIsNoOtherSeatLaysTheMeldAsFromAcross) {
    for (int discarder : {ChairOf(3), -1, 7}) {
        Fresh();
        HiddenHand(3);
        game.AddPengMeld(3, Claim(discarder, C, A, B).data());
        const std::string where = "discarder " + std::to_string(discarder);
        ExpectTile(3, {17, A, 0, 25, 1}, 1, 1, where);
        ExpectTile(3, {16, C, 26, 25, 1}, 1, 1, where);
        ExpectTile(3, {15, B, 52, 25, 1}, 1, 1, where);
    }
}

// Four groups at most: the own seat's melds start at 0, 85, 170 and 255; a
// fifth takes its tiles out of the hand but writes no meld.
TEST_F(MeldsTest, FourGroupsAtMostAndTheFifthMeldIsNotWritten) {
    HiddenHand(3);
    const int across = ChairOf(1);
    for (int k = 0; k < 4; ++k)
        game.AddPengMeld(3, Claim(across, 10 * k, 10 * k + 1, 10 * k + 2).data());
    const int tops[] = {17, 13, 9, 5};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Hand(3, tops[k]).x, 85 * k);
        EXPECT_EQ(Hand(3, tops[k]).nFace, 10 * k + 1);
    }
    // Backs left: the drawn-tile place and place 1.
    EXPECT_EQ(game.GetLastHandIndex(3), 1);
    game.AddPengMeld(3, Claim(across, 90, 91, 92).data());
    EXPECT_EQ(Hand(3, 1).shown, 0);
    EXPECT_EQ(Hand(3, 0).shown, 1);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Hand(3, tops[k]).nFace, 10 * k + 1);
    for (int place = 0; place < kHandRecords; ++place)
        EXPECT_NE(Hand(3, place).nFace, 91) << place;
}

// After a chi of a hidden hand the seat shows two backs fewer, one of them
// in the drawn-tile place; the upkeep never clears a place below 1.
TEST_F(MeldsTest, HiddenHandLosesTwoBacksAndShowsOneInTheDrawnPlace) {
    struct Case {
        int backs;
        int lastAfter; // highest standing place after the chi
    };
    for (const Case& c : {Case{13, 10}, Case{2, -1}, Case{1, -1}, Case{0, -1}}) {
        Fresh();
        Hand(0, 1).nFace = kBlankFace;
        Stand(0, std::vector<int>(c.backs, kBlankFace));
        game.AddChiMeld(0, Claim(ChairOf(3), C, A, B).data());
        int standing = 0;
        for (int place = 1; place < 14; ++place)
            standing += Hand(0, place).shown;
        EXPECT_EQ(standing, c.backs > 3 ? c.backs - 3 : 0) << c.backs;
        EXPECT_EQ(Hand(0, 0).shown, 1) << c.backs;
        EXPECT_EQ(Hand(0, 0).inHand, 1) << c.backs;
        int last = -1;
        for (int place = 1; place < 14; ++place)
            if (Hand(0, place).shown)
                last = place;
        EXPECT_EQ(last, c.lastAfter) << c.backs;
        EXPECT_EQ(Hand(0, 17).meldState, 3) << c.backs;
    }
}

// The own visible hand: the claimer's tiles leave, the standing tiles move
// down and the first of them stands in the drawn-tile place.
TEST_F(MeldsTest, ChiTakesTheOwnTilesAndMovesTheFirstIntoTheDrawnPlace) {
    Stand(3, {0, 4, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52});
    Hand(3, 1).faceUp = 2;
    Hand(3, 1).pose = 1;
    game.AddChiMeld(3, Claim(ChairOf(2), 8, 0, 4).data());
    EXPECT_EQ(Hand(3, 0).nFace, 12);
    EXPECT_EQ(Hand(3, 0).shown, 1);
    EXPECT_EQ(Hand(3, 0).inHand, 1);
    EXPECT_EQ(Hand(3, 0).faceUp, 2);
    const int rest[] = {16, 20, 24, 28, 32, 36, 40, 44, 48, 52};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Hand(3, i + 1).nFace, rest[i]) << i;
    EXPECT_EQ(Hand(3, 11).shown, 0);
    EXPECT_EQ(Hand(3, 12).shown, 0);
    EXPECT_EQ(game.GetLastHandIndex(3), 10);
    ExpectTile(3, {17, 0, 0, 25, 1}, 1, 3, "own chi");
    ExpectTile(3, {16, 4, 26, 25, 1}, 1, 3, "own chi");
    ExpectTile(3, {15, 8, 52, 29, 2}, 1, 3, "own chi");
}

// A chi while the drawn-tile place is already shown leaves the rest where it
// stands.
TEST_F(MeldsTest, CompactHandAnswersOneWhenTheDrawnPlaceIsShown) {
    Stand(3, {40}, 0);
    Stand(3, {0, 4, 8});
    EXPECT_EQ(game.CompactHand(3), 1);
    EXPECT_EQ(Hand(3, 1).nFace, 0);
    EXPECT_EQ(Hand(3, 3).shown, 1);
}

// Kongs of a visible hand: the claimer's tiles leave and the replacement
// tile stands face up in the drawn-tile place.
TEST_F(MeldsTest, KongsOfAVisibleHandShowTheReplacementInTheDrawnPlace) {
    // Exposed: three of the claimed face leave the hand.
    Stand(3, {0, 9, 18, 36, 40, 44, 48, 52, 56, 60, 64, 68, 72});
    game.AddExposedKong(3, Claim(ChairOf(0), 27, 0, 9, 18, 100).data());
    EXPECT_EQ(Hand(3, 0).nFace, 100);
    EXPECT_EQ(Hand(3, 0).shown, 1);
    EXPECT_EQ(Hand(3, 0).faceUp, 1);
    EXPECT_EQ(Hand(3, 0).pose, 1);
    EXPECT_EQ(game.GetLastHandIndex(3), 10);
    EXPECT_EQ(Hand(3, 1).nFace, 36);
    ExpectTile(3, {14, 27, 33, 14, 1}, 1, 2, "exposed kong");

    // Concealed: four of a face leave; the drawn tile goes into the hand,
    // sorted as the deal sorts it (falling tile index).
    Fresh();
    Stand(3, {36, 8, 7, 6, 5, 4, 3, 2, 1, 0, 9, 18, 27});
    Stand(3, {37}, 0);
    game.AddConcealedKong(3, Claim(-1, 0, 9, 18, 27, 101).data());
    EXPECT_EQ(Hand(3, 0).nFace, 101);
    EXPECT_EQ(Hand(3, 0).shown, 1);
    const int rest[] = {37, 36, 8, 7, 6, 5, 4, 3, 2, 1};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Hand(3, i + 1).nFace, rest[i]) << i;
    EXPECT_EQ(game.GetLastHandIndex(3), 10);
}

// An added kong completes the peng of the same tile index: all four records
// become a kong and the added tile stands over the peng's middle tile.
TEST_F(MeldsTest, AddedKongCompletesThePengOfItsTileIndex) {
    for (int seat : {3, 1}) {
        Fresh();
        HiddenHand(seat);
        game.AddChiMeld(seat, Claim(ChairOf((seat + 2) % 4), 37, 36, 38).data());
        game.AddPengMeld(seat, Claim(ChairOf((seat + 2) % 4), 0, 9, 18).data());
        for (int place = 13; place > 9; --place)
            Hand(seat, place).depth = 100 + place;
        // A tile of the chi's first index finds no peng: nothing is written.
        game.AddAddedKong(seat, Claim(-1, 45, 0, 0, 0, 61).data());
        EXPECT_EQ(Hand(seat, 10).shown, 0);
        EXPECT_EQ(Hand(seat, 17).meldState, 3);
        game.AddAddedKong(seat, Claim(-1, 27, 0, 0, 0, 62).data());
        for (int place = 13; place > 9; --place)
            EXPECT_EQ(Hand(seat, place).meldState, 2) << place;
        const MJTILE& middle = Hand(seat, 12);
        ExpectTile(seat, {10, 27, middle.x, middle.y - 11, (seat + 2) % 4}, 1, 2, "added kong");
        EXPECT_EQ(Hand(seat, 10).depth, seat == 1 ? 114 : 110);
        EXPECT_EQ(Hand(seat, 17).meldState, 3);
        EXPECT_EQ(Hand(seat, 0).shown, 1);
    }
}

// ---- The drawn tile merged into the sorted hand.

// The own hand as the deal builds it: the dealt tiles in the server's order
// in places 1.., sorted by the deal's last step (210060, SortHandTiles:
// falling tile index, wild tiles apart at the end), then a drawn tile in
// place 0. Each of the four paths that merge the drawn tile into the hand
// (another tile discarded, a flower replaced, a concealed kong, an added
// kong) must leave the standing tiles in the order SortHandTiles gives.
class MergeDrawnTileTest : public MeldsTest {
protected:
    void SetUp() override {
        MeldsTest::SetUp();
        info.Set(18, 15); // discard seconds
        info.Set(39, 8);  // claim seconds
    }
    void Deal(const std::vector<int>& dealt, int drawn) {
        // Nothing of an earlier case in the rows (Fresh empties the hands).
        game.ResetLastDiscards();
        game.InitFlowerRows();
        Stand(3, dealt);
        game.RouteEngineEvent(kEvSortDone, nullptr, 0);
        Stand(3, {drawn}, 0);
    }
    // The faces of the standing places 1.. (shown and held).
    std::vector<int> Standing() {
        std::vector<int> faces;
        for (int place = 1; place <= 13 && Hand(3, place).shown && Hand(3, place).inHand; ++place)
            faces.push_back(Hand(3, place).nFace);
        return faces;
    }
    // The order SortHandTiles gives, as keys: falling tile index, a wild
    // tile (sorted apart) below every other.
    std::vector<int> Keys(const std::vector<int>& faces) {
        std::vector<int> keys;
        for (int face : faces)
            keys.push_back(face == game.wildTile ? -1 : game.GetTileIndex(face));
        return keys;
    }
    std::vector<int> SortedKeys(std::vector<int> faces) {
        std::vector<int> keys = Keys(faces);
        std::stable_sort(keys.begin(), keys.end(), [](int a, int b) { return a > b; });
        return keys;
    }
    static std::vector<int> Sorted(std::vector<int> faces) {
        std::sort(faces.begin(), faces.end());
        return faces;
    }
    void Notify(DWORD code, const std::vector<std::pair<int, int>>& set, int bytes) {
        std::vector<BYTE> data(static_cast<size_t>(bytes), 0);
        for (const auto& [word, value] : set)
            WriteLe32(data.data() + 4 * word, static_cast<DWORD>(value));
        const int length = static_cast<int>(data.size());
        switch (code) {
        case 221170: game.OnTileDiscarded(data.data(), length); break;
        case 229210: game.OnFlowerReplaced(data.data(), length); break;
        default: game.OnGangMeld(code, data.data(), length); break;
        }
    }
};

// The hand: indexes 33 32 31 29 26 25 19 16 15 3 2 1 and a drawn
// 24, through the discard of another tile: the 24 stands between 25 and 19.
TEST_F(MergeDrawnTileTest, TheDrawnTileStandsBetweenItsNeighbours) {
    // Ids of those indexes: 110 (33), 109, 108, 80 (29), 77, 76, 44 (19), 41,
    // 40, 2 (3), 1, 0; the drawn 75 (24); 49 (15) is discarded.
    Deal({0, 109, 44, 1, 80, 110, 76, 2, 41, 108, 40, 77, 49}, 75);
    ASSERT_EQ(Keys(Standing()), (std::vector<int>{33, 32, 31, 29, 26, 25, 19, 16, 15, 15, 3, 2, 1}));
    Notify(221170, {{1, 0}, {21, 49}}, 88);
    EXPECT_EQ(Standing(), (std::vector<int>{110, 109, 108, 80, 77, 76, 75, 44, 41, 40, 2, 1, 0}));
    EXPECT_EQ(Hand(3, 0).shown, 0);
    EXPECT_EQ(game.m_lastDiscards[3].nFace, 49);
}

// The deal's end sorts the dealt hand even when the sort's sweep cannot run:
// with a claim offered or a pick under way as the deal ends (a person may
// press "吃" while the deal still runs) the hand is sorted at its first
// layout once the claim is closed, before the player throws a tile.
TEST_F(MergeDrawnTileTest, TheDealtHandIsSortedHoweverTheDealEnds) {
    const std::vector<int> dealt = {0, 109, 44, 1, 80, 110, 76, 2, 41, 108, 40, 77, 49};
    const struct Case {
        const char* name;
        int mode;
        bool dimmed; // a pick dims the tiles it cannot take
    } cases[] = {
        {"the hand free", 0, false},
        {"a peng offered", 1, false},
        {"a chi pick under way", 3, true},
        {"a kong pick under way", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Stand(3, dealt);
        game.SetOperationMode(c.mode);
        if (c.dimmed)
            Hand(3, 5).locked = 1;
        game.OnDealFinished();
        EXPECT_EQ(Standing(), dealt) << "nothing moves under a claim or before the sweep ends";
        if (c.mode == 0) {
            game.RouteEngineEvent(kEvSortDone, nullptr, 0);
        } else {
            game.LayoutHand(3);
            EXPECT_EQ(Standing(), dealt) << "still under the claim";
            Hand(3, 5).locked = 0;
            game.CancelClaimOptions();
        }
        EXPECT_EQ(Keys(Standing()), SortedKeys(dealt));
    }
}

// A claim offered while the deal is still shown (a quick first discard, the
// turn clock not up yet): the dealt hand is sorted at once, so that the
// claim takes its tiles from a hand in the sort button's order. Once play
// has begun the hand stands as the player left it.
TEST_F(MergeDrawnTileTest, AClaimOfferedWhileTheDealIsShownSortsTheDealtHand) {
    // Two 5s (40, 49) for a peng of the third (58), thrown by chair 1.
    const std::vector<int> dealt = {0, 109, 44, 1, 80, 110, 76, 2, 41, 108, 40, 77, 49};
    for (const BOOL playing : {FALSE, TRUE}) {
        SCOPED_TRACE(playing ? "play begun" : "the deal shown");
        Fresh();
        game.ResetLastDiscards();
        Stand(3, dealt);
        game.m_bClockShown = playing;
        Notify(221170, {{1, 1}, {6, 1}, {21, 58}}, 88);
        if (playing)
            EXPECT_EQ(Standing(), dealt);
        else
            EXPECT_EQ(Keys(Standing()), SortedKeys(dealt));
    }
}

TEST_F(MergeDrawnTileTest, EveryPathKeepsTheHandInItsSortedOrder) {
    // Dealt tiles in the server's order (nine of them) and the drawn tile;
    // the paths add what they need: the discarded tile, a flower (137),
    // four copies of index 4 (3, 12, 21, 30) or the peng of three of them
    // with the fourth held.
    const struct DealtHand {
        const char* name;
        std::vector<int> dealt;
        int drawn;
        int wild; // -1 none
    } hands[] = {
        {"drawn in the middle", {0, 109, 44, 1, 80, 110, 76, 2, 41}, 75, -1},
        {"drawn highest", {0, 1, 2, 40, 41, 44, 76, 77, 80}, 120, -1},
        {"drawn lowest", {110, 109, 108, 80, 77, 76, 44, 41, 40}, 18, -1},
        {"drawn equal to held ones", {5, 14, 50, 60, 70, 100, 101, 110, 120}, 23, -1},
        {"a flower drawn", {5, 14, 50, 60, 70, 100, 101, 110, 120}, 139, -1},
        {"a wild tile held", {0, 109, 44, 1, 80, 60, 76, 2, 41}, 75, 60},
        {"a wild tile drawn", {0, 109, 44, 1, 80, 110, 76, 2, 41}, 60, 60},
    };
    const struct Path {
        const char* name;
        std::vector<int> added;   // dealt with the rest
        std::vector<int> removed; // leave the hand
    } paths[] = {
        {"discard", {90}, {90}},
        {"flower", {137}, {137}},
        {"concealed kong", {3, 12, 21, 30}, {3, 12, 21, 30}},
        {"added kong", {30}, {30}},
    };
    for (const DealtHand& h : hands) {
        for (const Path& p : paths) {
            SCOPED_TRACE(std::string(h.name) + ", " + p.name);
            Fresh();
            game.wildTile = h.wild;
            std::vector<int> dealt = h.dealt;
            dealt.insert(dealt.end(), p.added.begin(), p.added.end());
            Deal(dealt, h.drawn);
            if (std::string(p.name) == "added kong") {
                // The peng of 3, 12, 21 lies in group 17.
                const int peng[] = {3, 12, 21};
                for (int i = 0; i < 3; ++i)
                    Hand(3, 17 - i) = MJTILE{.nFace = peng[i], .faceUp = 1, .shown = 1, .meldState = 1, .seat = 3};
            }
            ASSERT_EQ(Keys(Standing()), SortedKeys(dealt)) << "the deal's sort";
            const int w = 60;
            game.m_wallTiles[w].shown = 1;
            if (std::string(p.name) == "discard")
                Notify(221170, {{1, 0}, {21, 90}}, 88);
            else if (std::string(p.name) == "flower")
                Notify(229210, {{3, 0}, {4, 137}, {5, 33}, {6, w}}, 28);
            else if (std::string(p.name) == "concealed kong")
                Notify(229197, {{3, 0}, {4, -1}, {5, 3}, {6, 12}, {7, 21}, {8, 30}, {10, 33}, {11, w}}, 48);
            else
                Notify(229199, {{3, 0}, {4, -1}, {5, 30}, {10, 33}, {11, w}}, 48);
            std::vector<int> expected = dealt;
            for (int tile : p.removed)
                expected.erase(std::find(expected.begin(), expected.end(), tile));
            expected.push_back(h.drawn);
            const std::vector<int> standing = Standing();
            EXPECT_EQ(Sorted(standing), Sorted(expected)) << "the tiles";
            EXPECT_EQ(Keys(standing), SortedKeys(expected)) << "the order";
            // A wild tile drawn goes to the end, tagged; no other is tagged.
            for (size_t i = 0; i < standing.size(); ++i) {
                const bool tagged = h.drawn == h.wild && i + 1 == standing.size();
                EXPECT_EQ(Hand(3, static_cast<int>(i) + 1).drag, tagged ? 1 : 0) << i;
            }
            // The drawn-tile place: empty after the discard, the replacement
            // after a flower or a kong.
            EXPECT_EQ(Hand(3, 0).shown, std::string(p.name) == "discard" ? 0 : 1);
            if (Hand(3, 0).shown) {
                EXPECT_EQ(Hand(3, 0).nFace, 33);
            }
        }
    }
}

// The merge never grows the hand past its last free place: a hand whose
// next place holds a meld keeps the drawn tile where it is.
TEST_F(MeldsTest, MergeDrawnTileNeverWritesIntoAMeld) {
    HiddenHand(3);
    game.AddPengMeld(3, Claim(ChairOf(1), 0, 1, 2).data()); // places 17-15
    Stand(3, std::vector<int>(13, 36)); // standing up to place 13
    Stand(3, {40}, 14);
    Stand(3, {44}, 0);
    game.MergeDrawnTile(3);
    EXPECT_EQ(Hand(3, 0).shown, 1);
    EXPECT_EQ(Hand(3, 0).nFace, 44);
    EXPECT_EQ(Hand(3, 15).nFace, 2);
    EXPECT_EQ(Hand(3, 15).inHand, 0);
    // Nothing for a seat outside 0-3 or without a drawn tile.
    game.MergeDrawnTile(7);
    game.AddPengMeld(-1, Claim(0, 0, 1, 2).data());
    game.AddChiMeld(4, nullptr);
}

} // namespace
} // namespace meldtest
