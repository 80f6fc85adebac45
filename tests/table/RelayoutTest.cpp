// The re-layout, the table's tile coding, tile lists, the sorting of hand
// records, the revealed hands at the end of a hand and the restore of hands
// and melds.
#include "table/TableState.h"
#include "tests/table/HandsFixture.h"

namespace handstest {
namespace {

using RelayoutTest = HandsTest;

// In every row the index is ten times the suit plus the value, e.g. tile 114 gives suit 3, value
// 7, index 37; the ids 152, -1 and 200 all give suit -1, value 0 and index -10.
TEST_F(RelayoutTest, TileCoding) {
    struct Case {
        int tile, suit, value, index;
    } cases[] = {
        {0, 0, 1, 1},      {35, 0, 9, 9},     {36, 1, 1, 11},   {80, 2, 9, 29},  {107, 2, 9, 29},
        {108, 3, 1, 31},   {114, 3, 7, 37},   {135, 3, 7, 37},  {136, 4, 1, 41}, {143, 4, 8, 48},
        {144, 5, 1, 51},   {151, 5, 8, 58},   {152, -1, 0, -10}, {-1, -1, 0, -10}, {200, -1, 0, -10},
    };
    for (const Case& c : cases) {
        // The tile id is attached to any failure, so a broken row can be told apart from the
        // others.
        SCOPED_TRACE(c.tile);
        EXPECT_EQ(game.GetTileSuit(c.tile), c.suit);
        EXPECT_EQ(game.GetTileValue(c.tile), c.value);
        EXPECT_EQ(game.GetTileIndex(c.tile), c.index);
    }
    // The tile standing for the wild tile's face sorts as the wild tile
    // unless start word 31 keeps its own index.
    info.jokerA = 4;
    // The loop stops at the first tile below 152 that IsJokerSubstitute accepts, since the
    // condition also checks that none has been found yet.
    int substitute = -1;
    for (int tile = 0; tile < 152 && substitute < 0; ++tile)
        if (game.IsJokerSubstitute(tile))
            substitute = tile;
    // Stops the test here, because the index checks below would otherwise run on tile -1.
    ASSERT_GE(substitute, 0);
    EXPECT_EQ(game.GetTileIndex(substitute), 5);
    info.field31 = 1;
    // Only checks that the index moves away from 5 once start word 31 is set, not which index it
    // takes.
    EXPECT_NE(game.GetTileIndex(substitute), 5);
}

// For tile 13 the four faces are 4, 13, 22 and 31, nine apart; for 110 they are seven apart; 138
// has only itself, padded with -1; 500 gets -1 in every slot; the other faces are the four without
// the tile itself.
TEST_F(RelayoutTest, FaceTilesOfEachSuit) {
    struct Case {
        int tile;
        std::vector<int> faces;
        std::vector<int> others;
    } cases[] = {
        {13, {4, 13, 22, 31}, {4, 22, 31}},
        {110, {110, 117, 124, 131}, {117, 124, 131}},
        {138, {138, -1, -1, -1}, {-1, -1, -1}},
        {500, {-1, -1, -1, -1}, {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tile);
        // The slots are pre-filled with 7, so a slot the call leaves unwritten shows as 7 instead
        // of matching by chance.
        int faces[4] = {7, 7, 7, 7};
        game.GetFaceTiles(c.tile, faces);
        EXPECT_EQ(std::vector<int>(faces, faces + 4), c.faces);
        int others[3] = {7, 7, 7};
        game.GetOtherFaceTiles(c.tile, others);
        EXPECT_EQ(std::vector<int>(others, others + 3), c.others);
    }
}

TEST_F(RelayoutTest, TileListsAndTheOwnHandLists) {
    int list[kHandRecords];
    game.ClearTileList(list);
    // A cleared list counts as empty.
    EXPECT_EQ(game.CountTileList(list), 0);
    list[0] = 5;
    list[7] = 5;
    list[31] = 6;
    EXPECT_EQ(game.CountTileList(list), 3);
    // Both entries of 5 go, so the count drops from 3 to 1.
    game.RemoveFromTileList(list, 5);
    EXPECT_EQ(game.CountTileList(list), 1);

    Hold({4, 9, 4, 200, 152});
    game.ClearTileList(list);
    list[0] = 77;
    // Writing starts at slot 1, so the 77 in slot 0 is kept, and the returned 5 is the slot after
    // the last tile written.
    EXPECT_EQ(game.ListOwnHandTiles(list, 1, 4), 5); // one copy of 4 left out
    EXPECT_EQ(std::vector<int>(list, list + 6), (std::vector<int>{77, 9, 4, 200, 152, -1}));
    // Starting at the last slot, the return value stops at kHandRecords.
    EXPECT_EQ(game.ListOwnHandTiles(list, kHandRecords - 1, 99), kHandRecords); // never past the list

    int counts[64] = {};
    // The blank face and an id beyond the tiles are not counted.
    EXPECT_EQ(game.CountOwnHandByIndex(counts), 3);
    // Both copies of tile 4 fall on index 5, which with tile 9 gives the total of 3.
    EXPECT_EQ(counts[5], 2);
}

TEST_F(RelayoutTest, SortKeepsEveryFaceInFallingIndexWithWildTilesLast) {
    struct Case {
        const char* name;
        int field30;
        int jokerA;
        std::vector<int> faces;
        std::vector<int> sorted;
    } cases[] = {
        {"falling index, copies in order", 0, -1, {0, 40, 9, 110, 1}, {110, 40, 1, 0, 9}},
        {"wild tiles after the others", 0, 4, {4, 40, 13, 2}, {40, 2, 4, 13}},
        // With start word 30 wild tiles share the key of their face: six
        // faces of one key all stay.
        {"six faces of one key", 1, 4, {4, 13, 22, 31, 50, 4, 13}, {50, 4, 13, 22, 31, 4, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The hands are reset for each case, so the records of an earlier, longer case are
        // cleared.
        game.InitHands();
        info.field30 = c.field30;
        info.jokerA = c.jokerA;
        Hold(c.faces);
        const int n = static_cast<int>(c.faces.size());
        // Only places 1 to n of the own seat are sorted; place 0 is left alone.
        game.SortHandTiles(game.m_handTiles[kOwnSeat], 1, n);
        EXPECT_EQ(Faces(kOwnSeat, 1, n), c.sorted);
    }
    // Nothing for an empty or reversed range.
    game.SortHandTiles(game.m_handTiles[kOwnSeat], 3, 3);
    // The range 3..3 is empty and the record array is null; the test passes as long as neither
    // call touches any record.
    game.SortHandTiles(nullptr, 0, 5);
}

TEST_F(RelayoutTest, RevealHandLaysTheOwnHandFaceUp) {
    int list[kHandRecords];
    game.ClearTileList(list);
    game.RevealHand(kOwnSeat, list); // empty: nothing changes
    EXPECT_EQ(Own(1).faceUp, 1);
    EXPECT_EQ(Own(1).inHand, 1);
    // The first place still sits where the deal laid it, 12 tiles of width 54 in.
    EXPECT_EQ(Own(1).x, 12 * 54);

    for (int k = 0; k < 13; ++k)
        list[k] = k;
    game.RevealHand(kOwnSeat, list);
    const int length = game.GetHandLength(kOwnSeat);
    for (int j = 1; j <= 13; ++j) {
        SCOPED_TRACE(j);
        // Each revealed tile is 26 to the left of the one before, starting at the hand length less
        // 168.
        EXPECT_EQ(Own(j).x, length - 168 - 26 * (j - 1));
        EXPECT_EQ(Own(j).y, 41);
        EXPECT_EQ(Own(j).pose, 1);
        EXPECT_EQ(Own(j).shown, 1);
        EXPECT_EQ(Own(j).inHand, 0);
    }
    EXPECT_EQ(Own(1).nFace, 8); // index 9 first
    game.LayoutHand(kOwnSeat);
    // After layout, a face-up own tile of pose 1 is drawn with picture middle[3].
    EXPECT_EQ(SpriteOf(Own(1))->dwResId, game.m_pictures.middle[3]);
}

TEST_F(RelayoutTest, RevealStopsBelowTheLowestMeldInUse) {
    struct Case {
        int groups; // meld groups laid (17.., 13.., 9.., 5..)
        int loaded;
    } cases[] = {{0, 13}, {1, 13}, {2, 9}, {3, 5}, {4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groups);
        game.InitHands();
        for (int g = 0; g < c.groups; ++g)
            for (int p = 17 - 4 * g; p > 13 - 4 * g; --p) {
                Place(2, p).shown = 1;
                Place(2, p).inHand = 0;
                // Face ids of 1000 and up mark the meld records, so the count below skips them and
                // the check after it can see they were left untouched.
                Place(2, p).nFace = 1000 + p;
            }
        int list[kHandRecords];
        for (int k = 0; k < kHandRecords; ++k)
            list[k] = k; // 32 entries
        game.RevealHand(2, list);
        int loaded = 0;
        for (int p = 1; p <= 17; ++p)
            loaded += Place(2, p).nFace < 1000 && Place(2, p).shown ? 1 : 0;
        EXPECT_EQ(loaded, c.loaded);
        for (int g = 0; g < c.groups; ++g)
            EXPECT_EQ(Place(2, 17 - 4 * g).nFace, 1017 - 4 * g);
    }
}

TEST_F(RelayoutTest, RevealWithTheDrawnTileSetsOneApart) {
    int list[kHandRecords];
    game.ClearTileList(list);
    list[0] = 0;
    list[1] = 110;
    list[2] = 40;
    game.RevealHandWithDrawnTile(0, list);
    // Sorted 110, 40, 0: the first is set apart in place 0.
    EXPECT_EQ(Place(0, 0).nFace, 110);
    EXPECT_EQ(Place(0, 0).shown, 1);
    EXPECT_EQ(Place(0, 0).pose, 2);
    // The set-apart tile gets pose 2 and sits 32 below the hand length; the first sorted tile
    // after it sits 72 below.
    EXPECT_EQ(Place(0, 0).y, game.GetHandLength(0) - 32);
    EXPECT_EQ(Faces(0, 1, 2), (std::vector<int>{40, 0}));
    EXPECT_EQ(Place(0, 1).y, game.GetHandLength(0) - 30 - 42);
    EXPECT_EQ(Place(0, 2).faceUp, 1);

    game.SetSeparateTile(kOwnSeat, 7);
    // The own seat puts the separate tile at the hand length less 130 with pose 1, while seat 2
    // puts it at x = 5 with pose 0.
    EXPECT_EQ(Own(0).x, game.GetHandLength(kOwnSeat) - 130);
    EXPECT_EQ(Own(0).pose, 1);
    game.SetSeparateTile(2, 7);
    EXPECT_EQ(Place(2, 0).x, 5);
    EXPECT_EQ(Place(2, 0).pose, 0);
}

TEST_F(RelayoutTest, RestoreAddsTheMeldListsWithCountsCapped) {
    using namespace tablestate;
    info.SetSpareWord(kSpareWords - 1, 0);
    // Chair 1 (seat 0): one peng; chair 2 (seat 1): a count of 50 in the chi list.
    info.SetSpareWord(SpareMeldListWord(1, kMeldListPeng), 1);
    for (int k = 0; k < kMeldEntryWords; ++k)
        info.SetSpareWord(SpareMeldEntryWord(1, kMeldListPeng, 0) + k, 10 + k);
    info.SetSpareWord(SpareMeldListWord(2, kMeldListChi), 50);
    // The negative count adds no added-kong meld, so the five Add calls are the one peng and the
    // four chi.
    info.SetSpareWord(SpareMeldListWord(3, kMeldListAddedKong), -4);
    // With look-on, every seat's places 1 to 13 are held, and the own face at place 5 is replaced
    // by the blank face.
    app.SetLookOn(TRUE);
    Own(5).nFace = 33;
    game.RestoreHandsAndMelds();
    EXPECT_TRUE(game.Called("AddPengMeld 10,11,12,13,14,15,16 0"));
    EXPECT_EQ(game.Count("AddChiMeld"), 4); // six entries, but four groups at most
    EXPECT_EQ(game.Count("Add"), 5);
    for (int seat = 0; seat < kSeats; ++seat)
        for (int p = 1; p <= 13; ++p)
            ASSERT_TRUE(Place(seat, p).shown && Place(seat, p).inHand);
    EXPECT_EQ(Own(5).nFace, kBlankFace);

    // Three chairs: chair 3's lists are not read.
    game.calls.clear();
    game.m_seatModel.m_nChairCount = 3;
    info.SetSpareWord(SpareMeldListWord(3, kMeldListPeng), 1);
    game.RestoreHandsAndMelds();
    // Chair 3's peng count of 1 is not read, so only chair 1's peng is added.
    EXPECT_EQ(game.Count("AddPengMeld"), 1);
}

TEST_F(RelayoutTest, RelayoutOfOneKindOrOfEverything) {
    game.m_wallTiles[0].shown = 1;
    game.m_wallTiles[0].seat = 0;
    game.BindTileEntity(kTileKindWall, 0, 0);
    game.RelayoutAll(kTileKindWall);
    // Kind kWallTile relays only the wall, in the wall layout of seat 0.
    EXPECT_EQ(game.calls, (std::vector<std::string>{"LayoutWall 0"}));

    game.calls.clear();
    game.RelayoutAll(100);
    // Kind 100 relays every part, the wall first and the buff panel of seat 2 last.
    EXPECT_EQ(game.calls.front(), "LayoutWall 0");
    for (int seat = 0; seat < kSeats; ++seat) {
        for (const char* name : {"LayoutDiscardRows ", "LayoutFlowerRows ", "LayoutLastDiscards ", "DrawBuffPanel "})
            EXPECT_TRUE(game.Called(name + std::to_string(seat))) << name << seat;
    }
    EXPECT_TRUE(game.Called("DrawClock 0"));
    EXPECT_EQ(game.calls.back(), "DrawBuffPanel 2");
}

TEST_F(RelayoutTest, RelayoutAfterAStyleChangeRebindsWithTheNewPictures) {
    Hold({1, 2});
    Hold({3, 4}, 1);
    Place(1, 1).faceUp = 1;
    game.RelayoutAll(100);
    EXPECT_EQ(SpriteOf(Own(1))->dwResId, 100u);
    // The hidden tile of seat 1 uses side[1], and its face-up tile uses middle[1].
    EXPECT_EQ(SpriteOf(Place(1, 2))->dwResId, game.m_pictures.side[1]);
    EXPECT_EQ(SpriteOf(Place(1, 1))->dwResId, game.m_pictures.middle[1]);

    // A new style: new picture ids, every entity unbound, everything laid again.
    SetPictures(300);
    // Each entity is unbound first, so the relayout binds it again and takes the ids of the new
    // style, 300, 306 and 302.
    game.UnbindAllTileEntities();
    game.RelayoutAll(100);
    EXPECT_EQ(SpriteOf(Own(1))->dwResId, 300u);
    EXPECT_EQ(SpriteOf(Own(2))->dwResId, 300u);
    EXPECT_EQ(SpriteOf(Place(1, 2))->dwResId, 306u);
    EXPECT_EQ(SpriteOf(Place(1, 1))->dwResId, 302u);
    EXPECT_TRUE(EntryOf(Own(1))->entity->IsVisible());
}

} // namespace
} // namespace handstest
