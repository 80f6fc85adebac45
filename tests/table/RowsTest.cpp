// The discard rows and the flower rows: their places, areas, filling,
// layout and their restore from the restore block.
#include "tests/table/WallsFixture.h"

namespace wallstest {
namespace {

// The bool parameter is the small-screen flag: each TEST_P passes it to Start and skips the cases
// whose small field differs, so one case list serves both screens.
class RowsScreenTest : public WallsTest, public ::testing::WithParamInterface<bool> {};
// With false and true, every TEST_P below runs once on the normal screen and once on the small
// one.
INSTANTIATE_TEST_SUITE_P(Screens, RowsScreenTest, ::testing::Values(false, true));

// Places 0-9 and 10-19 form two rows of ten with depths near 100, 20-28 a row of nine near 200 and
// 29-35 a row of seven at 300, 36 places in all. On seats 1 and 2 the depth falls along a row (100
// at place 0, 91 at place 9), while on seats 0 and 3 it rises (100 to 109).
TEST_F(WallsTest, DiscardPlacesOfEachSeat) {
    struct Case {
        int seat;
        int place;
        int x, y, depth;
    };
    // The first and last place of each row, and one inside.
    const Case cases[] = {
        {0, 0, 33, 0, 100},    {0, 9, 33, 189, 109},   {0, 10, 0, 0, 110},     {0, 19, 0, 189, 119},
        {0, 20, 16, 6, 200},   {0, 28, 16, 174, 208},  {0, 29, 16, 17, 300},   {0, 35, 16, 143, 300},
        {1, 0, 234, 25, 100},  {1, 9, 0, 25, 91},      {1, 10, 234, 0, 90},    {1, 19, 0, 0, 81},
        {1, 20, 221, 8, 200},  {1, 28, 13, 8, 200},    {1, 29, 208, 0, 300},   {1, 35, 52, 0, 300},
        {2, 0, 0, 189, 100},   {2, 9, 0, 0, 91},       {2, 10, 33, 189, 90},   {2, 19, 33, 0, 81},
        {2, 20, 16, 172, 200}, {2, 28, 16, 4, 192},    {2, 29, 16, 151, 300},  {2, 35, 16, 25, 300},
        {3, 0, 0, 0, 100},     {3, 9, 234, 0, 109},    {3, 10, 0, 25, 110},    {3, 19, 234, 25, 119},
        {3, 20, 13, 8, 200},   {3, 28, 221, 8, 200},   {3, 29, 26, 0, 300},    {3, 35, 182, 0, 300},
    };
    // Only the places are set here, so every record is expected face up and not yet shown.
    game.InitDiscardRows();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.seat) + " place " + std::to_string(c.place));
        const MJTILE& r = game.m_discardTiles[c.seat][c.place];
        EXPECT_EQ(r.x, c.x);
        EXPECT_EQ(r.y, c.y);
        EXPECT_EQ(r.depth, c.depth);
        EXPECT_EQ(r.seat, c.seat);
        EXPECT_EQ(r.faceUp, 1);
        EXPECT_EQ(r.shown, 0);
    }
}

// Each seat has eight flower places with depths counted from 1000. The depth rises along the row
// for seats 0 and 3 (to 1007) and falls for seats 1 and 2 (to 993).
TEST_F(WallsTest, FlowerPlacesOfEachSeat) {
    struct Case {
        int seat;
        int place;
        int x, y, depth;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 1000}, {0, 7, 0, 147, 1007}, {1, 0, 182, 0, 1000}, {1, 7, 0, 0, 993},
        {2, 0, 0, 147, 1000}, {2, 7, 0, 0, 993},  {3, 0, 0, 0, 1000},   {3, 7, 182, 0, 1007},
    };
    game.InitFlowerRows();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.seat) + " place " + std::to_string(c.place));
        const MJTILE& r = game.m_flowerTiles[c.seat][c.place];
        EXPECT_EQ(r.x, c.x);
        EXPECT_EQ(r.y, c.y);
        EXPECT_EQ(r.depth, c.depth);
        EXPECT_EQ(r.seat, c.seat);
        // A fresh flower record is face down, unlike a fresh discard record.
        EXPECT_EQ(r.faceUp, 0);
    }
    // Places beyond the eight stay empty.
    EXPECT_EQ(game.m_flowerTiles[2][8].depth, 0);
}

TEST_P(RowsScreenTest, DiscardAndFlowerAreasOfEachSeat) {
    struct Case {
        bool small;
        int seat;
        const char* discards;
        const char* flowers;
    };
    // On a small screen each flower row lines up with the next seat's
    // discard area (the own seat's with the left seat's left edge).
    const Case cases[] = {
        {false, 0, "308,304,374,525", "83,131,116,310"}, {false, 1, "348,187,608,248", "517,83,725,119"},
        {false, 2, "650,183,716,404", "908,378,941,557"}, {false, 3, "416,460,676,521", "128,611,336,647"},
        {true, 0, "204,232,270,453", "59,131,92,310"},    {true, 1, "244,131,504,192", "388,59,596,95"},
        {true, 2, "530,127,596,348", "708,270,741,449"},  {true, 3, "296,388,556,449", "204,484,412,520"},
    };
    Start(GetParam());
    for (const Case& c : cases) {
        // Cases for the other screen size are skipped.
        if (c.small != GetParam())
            continue;
        SCOPED_TRACE(c.seat);
        RECT r{};
        game.GetDiscardArea(c.seat, &r);
        // Reading RectText as left,top,right,bottom, seats 0 and 2 get a 66-by-221 discard area
        // and seats 1 and 3 a 260-by-61 one on both screens; the sprite test below adds these
        // lefts and tops to the place offsets.
        EXPECT_EQ(RectText(r), c.discards);
        game.GetFlowerArea(c.seat, &r);
        EXPECT_EQ(RectText(r), c.flowers);
    }
}

TEST_F(WallsTest, ThreeSideDiscardAreasEndAboveTheWallsEnd) {
    // Three wall sides: 23 stacks on sides 0 and 3; the side rows end 10 px
    // inside their wall's end and the own rows stand under the wall's middle.
    game.m_seatModel.m_nChairCount = 3;
    game.m_seatModel.m_nSecondCount = 3;
    Start(false);
    RECT wall{};
    RECT r{};
    game.GetWallArea(0, &wall);
    game.GetDiscardArea(0, &r);
    // The side row's bottom edge sits 10 px above its wall area's bottom.
    EXPECT_EQ(r.bottom, wall.bottom - 10);
    // 221 and 260 are the same height and width as the four-seat discard areas.
    EXPECT_EQ(r.bottom - r.top, 221);
    game.GetWallArea(3, &wall);
    game.GetDiscardArea(3, &r);
    // 130 is half the row's 260 px width, so this centres the row on the wall's middle.
    EXPECT_EQ(r.left, wall.left + (wall.right - wall.left) / 2 - 130);
    EXPECT_EQ(r.right - r.left, 260);
    // Small screen, three sides: the left flower row starts 21 below its hand.
    app.SetSmallScreen(TRUE);
    // The screen size is switched after Start, so this expectation relies on GetHandArea and
    // GetFlowerArea reading the size when they are called.
    RECT hand{};
    game.GetHandArea(0, &hand);
    game.GetFlowerArea(0, &r);
    EXPECT_EQ(r.top, hand.top + 21);
}

TEST_F(WallsTest, DiscardsFillTheRowsInOrder) {
    game.InitDiscardRows();
    // After the reset no seat has a last discard, which is reported as -1.
    game.ResetLastDiscards();
    EXPECT_EQ(game.GetLastDiscardIndex(1), -1);
    // Discard n carries face n. Faces 0-35 fill places 0-35 in order, and face 36 finds no place
    // and is dropped.
    for (int n = 0; n < 37; ++n)
        game.AddDiscard(1, n);
    // The eleventh discard starts row 2, the twenty-first lies on top; the
    // thirty-seventh finds no place.
    EXPECT_EQ(game.m_discardTiles[1][10].nFace, 10);
    EXPECT_EQ(game.m_discardTiles[1][20].nFace, 20);
    // Place 20 starts the third row, whose depth of 200 puts it above the first two rows
    // (100-119).
    EXPECT_EQ(game.m_discardTiles[1][20].depth, 200);
    EXPECT_EQ(game.m_discardTiles[1][35].nFace, 35);
    EXPECT_EQ(game.GetLastDiscardIndex(1), 35);
    for (const MJTILE& r : game.m_discardTiles[1])
        EXPECT_NE(r.nFace, 36);
    // An empty seat and a seat out of range both report -1.
    EXPECT_EQ(game.GetLastDiscardIndex(0), -1);
    EXPECT_EQ(game.GetLastDiscardIndex(9), -1);

    // A taken place freed by a restore is filled first; the face-up word
    // comes from the seat's last discard.
    game.m_discardTiles[1][3].shown = 0;
    // Only place 3 is free now. AddDiscard takes faceUp from this last-discard record, so clearing
    // it here makes the new record face down.
    game.m_lastDiscards[1].faceUp = 0;
    game.AddDiscard(1, 77);
    EXPECT_EQ(game.m_discardTiles[1][3].nFace, 77);
    EXPECT_EQ(game.m_discardTiles[1][3].faceUp, 0);
    // No expectation follows either call, so these lines only require that seats -1 and 4 return
    // without effect on the checked rows.
    game.AddDiscard(-1, 5); // no seat: nothing
    game.AddDiscard(4, 5);

    // Hiding every row also leaves seat 1 without a last discard.
    game.SetDiscardRowsShown(0);
    EXPECT_EQ(game.GetLastDiscardIndex(1), -1);
}

TEST_F(WallsTest, FlowersFillEightPlaces) {
    game.InitFlowerRows();
    // Faces 136-145 go to seat 2. The first eight fill places 0-7 (place 7 gets 136 + 7 = 143),
    // and the last two are dropped.
    for (int n = 0; n < 10; ++n)
        game.AddFlower(2, 136 + n);
    EXPECT_EQ(game.CountFlowers(2), 8);
    EXPECT_EQ(game.m_flowerTiles[2][7].nFace, 143);
    EXPECT_EQ(game.m_flowerTiles[2][8].shown, 0);
    EXPECT_EQ(game.CountFlowers(0), 0);
    // Out-of-range seat 5 counts no flowers.
    EXPECT_EQ(game.CountFlowers(5), 0);
    game.AddFlower(5, 136); // no seat: nothing
}

// The expected centre is the area's corner plus the place offset plus w/2+1: for example 308 + 33
// + 17 for a 33-wide tile (26 gives 14, 32 gives 17, 36 gives 19). srcX is the frame number times
// the tile width. Face-down records use frame 0 of the back picture.
TEST_P(RowsScreenTest, DiscardRowSpritesOfEachSeat) {
    struct Case {
        bool small;
        int seat;
        int place;
        int face;
        int faceUp;
        LONG cx, cy, w, h;
        DWORD picture;
        LONG srcX;
    };
    // Face pictures 20-23, wild faces 30-33, backs 15 (seats 0, 2) and 16;
    // tile 99 is wild, frame 18.
    const Case cases[] = {
        {false, 0, 0, 5, 1, 308 + 33 + 17, 304 + 0 + 17, 33, 32, 20, 5 * 33},
        {false, 1, 10, 99, 1, 348 + 234 + 14, 187 + 0 + 19, 26, 36, 31, 18 * 26},
        {false, 2, 20, 200, 1, 650 + 16 + 17, 183 + 172 + 17, 33, 32, 22, 46 * 33},
        {false, 3, 35, 7, 0, 416 + 182 + 14, 460 + 0 + 19, 26, 36, 16, 0},
        {false, 0, 29, 3, 0, 308 + 16 + 17, 304 + 17 + 17, 33, 32, 15, 0},
        {true, 0, 0, 5, 1, 204 + 33 + 17, 232 + 17, 33, 32, 20, 5 * 33},
        {true, 3, 20, 99, 1, 296 + 13 + 14, 388 + 8 + 19, 26, 36, 33, 18 * 26},
    };
    Start(GetParam());
    game.wildTile = 99;
    game.InitDiscardRows();
    for (const Case& c : cases) {
        if (c.small != GetParam())
            continue;
        MJTILE& r = game.m_discardTiles[c.seat][c.place];
        // The records are filled by hand, not through AddDiscard, so any place can hold any face
        // and faceUp value.
        r.shown = 1;
        r.nFace = c.face;
        r.faceUp = c.faceUp;
    }
    // Layout runs for all four seats before any check.
    for (int seat = 0; seat < 4; ++seat)
        game.LayoutDiscardRows(seat);
    for (const Case& c : cases) {
        if (c.small != GetParam())
            continue;
        SCOPED_TRACE(std::to_string(c.seat) + " place " + std::to_string(c.place));
        const MJTILE& r = game.m_discardTiles[c.seat][c.place];
        const SpriteView v = ViewOf(r);
        EXPECT_EQ(v.x, c.cx);
        EXPECT_EQ(v.y, c.cy);
        EXPECT_EQ(v.w, c.w);
        EXPECT_EQ(v.h, c.h);
        EXPECT_EQ(v.z, r.depth);
        EXPECT_EQ(v.picture, c.picture);
        EXPECT_EQ(v.srcX, c.srcX);
        EXPECT_EQ(v.visible, 1);
        // nObject is the layout's handle. The entity it names repeats the record's kind, place,
        // seat, face and faceUp.
        const MJENTITY* e = game.GetTileEntity(r.nObject);
        EXPECT_EQ(e->kind, kTileKindDiscard);
        EXPECT_EQ(e->index, c.place);
        EXPECT_EQ(e->seat, c.seat);
        EXPECT_EQ(e->nFace, c.face);
        EXPECT_EQ(e->faceUp, c.faceUp);
    }
}

TEST_P(RowsScreenTest, FlowerRowSpritesShowThePlainFace) {
    struct Case {
        bool small;
        int seat;
        int place;
        int face;
        LONG cx, cy, w, h;
        LONG srcX;
    };
    // Tile 99 is wild: a flower row still shows the plain face picture.
    const Case cases[] = {
        {false, 0, 0, 136, 83 + 17, 131 + 17, 33, 32, 34 * 33},
        {false, 1, 0, 99, 517 + 182 + 14, 83 + 19, 26, 36, 18 * 26},
        {false, 2, 7, 147, 908 + 17, 378 + 17, 33, 32, 45 * 33},
        {false, 3, 1, 140, 128 + 26 + 14, 611 + 19, 26, 36, 38 * 26},
        {true, 3, 0, 136, 204 + 14, 484 + 19, 26, 36, 34 * 26},
    };
    Start(GetParam());
    game.wildTile = 99;
    game.InitFlowerRows();
    for (const Case& c : cases) {
        if (c.small != GetParam())
            continue;
        MJTILE& r = game.m_flowerTiles[c.seat][c.place];
        r.shown = 1;
        r.nFace = c.face;
    }
    for (int seat = 0; seat < 4; ++seat)
        game.LayoutFlowerRows(seat);
    for (const Case& c : cases) {
        if (c.small != GetParam())
            continue;
        SCOPED_TRACE(std::to_string(c.seat) + " place " + std::to_string(c.place));
        const MJTILE& r = game.m_flowerTiles[c.seat][c.place];
        const SpriteView v = ViewOf(r);
        EXPECT_EQ(v.x, c.cx);
        EXPECT_EQ(v.y, c.cy);
        EXPECT_EQ(v.w, c.w);
        EXPECT_EQ(v.h, c.h);
        // Flower records keep the faceUp 0 set by InitFlowerRows, yet the expected picture is the
        // seat's face strip 20+seat, not a back. The wild tile 99 on seat 1 uses picture 21 and
        // not a wild picture.
        EXPECT_EQ(v.picture, static_cast<DWORD>(20 + c.seat));
        EXPECT_EQ(v.srcX, c.srcX);
        EXPECT_EQ(game.GetTileEntity(r.nObject)->kind, kTileKindFlower);
    }
}

TEST_F(WallsTest, RowLayoutsBindOnlyShownUnboundRecordsAndSkipWhenThePoolIsOut) {
    Start(false);
    game.InitDiscardRows();
    game.InitFlowerRows();
    game.AddDiscard(3, 4);
    game.AddDiscard(3, 5);
    game.AddFlower(3, 136);
    game.LayoutDiscardRows(3);
    game.LayoutFlowerRows(3);
    // Only the two shown discard records and the one flower get an entity; unused place 2 stays 0.
    EXPECT_NE(game.m_discardTiles[3][0].nObject, 0);
    EXPECT_NE(game.m_discardTiles[3][1].nObject, 0);
    EXPECT_EQ(game.m_discardTiles[3][2].nObject, 0);
    EXPECT_NE(game.m_flowerTiles[3][0].nObject, 0);

    // A bound record is left where it is; a changed one is bound again.
    Entity* first = game.GetTileEntity(game.m_discardTiles[3][0].nObject)->entity;
    // Moving a bound entity and laying out again shows that bound records are not repositioned: x
    // stays 2.
    first->SetPosition(2, 2);
    // Setting locked on place 1 makes the layout bind it again, and the new entity carries locked
    // = 1.
    game.m_discardTiles[3][1].locked = 1;
    game.LayoutDiscardRows(3);
    EXPECT_EQ(first->GetX(), 2);
    const MJENTITY* dimmed = game.GetTileEntity(game.m_discardTiles[3][1].nObject);
    ASSERT_NE(dimmed, nullptr);
    EXPECT_EQ(dimmed->locked, 1);

    // The pool is out: new records stay unbound, the rest keep theirs.
    ExhaustPool();
    // Once ExhaustPool has run, the new discard and flower get no entity, while the older bindings
    // remain.
    game.AddDiscard(3, 6);
    game.AddFlower(3, 137);
    game.LayoutDiscardRows(3);
    game.LayoutFlowerRows(3);
    EXPECT_EQ(game.m_discardTiles[3][2].nObject, 0);
    EXPECT_EQ(game.m_flowerTiles[3][1].nObject, 0);
    EXPECT_NE(game.m_discardTiles[3][0].nObject, 0);
    EXPECT_EQ(game.m_tileEntities[0].kind, 0);
}

TEST_F(WallsTest, RowsRestoredFromTheRestoreBlock) {
    // Own chair 1: chair 0 is seat 2, chair 1 seat 3, chair 2 seat 0, chair 3 seat 1.
    app.SetOwnChair(1);
    const int discards[4] = {3, 50, -4, 2}; // counts by chair; 50 reads as 36, -4 as 0
    const int flowers[4] = {2, 0, 12, 1};   // 12 reads as 8
    for (int chair = 0; chair < 4; ++chair) {
        // Discard counts lie at 1004-1007 and flower counts at 1152-1155. Each chair's 36 discard
        // faces start at 860 + 36*chair and its 36 flower faces at 1008 + 36*chair, so the blocks
        // lie end to end.
        info.SetSpare(1004 + chair, discards[chair]);
        info.SetSpare(1152 + chair, flowers[chair]);
        for (int j = 0; j < 36; ++j) {
            // Discard face 100*chair + place lets each check name its chair and place. Seat 3
            // (chair 1) ends with face 135, showing its count of 50 was cut to 36 places.
            info.SetSpare(860 + 36 * chair + j, 100 * chair + j);
            info.SetSpare(1008 + 36 * chair + j, 136 + (j % 8));
        }
    }
    info.SetSpare(860 + 36 * 3 + 1, -1); // chair 3's list ends after one tile
    game.InitDiscardRows();
    game.InitFlowerRows();
    game.RestoreDiscardRows();
    game.RestoreFlowerRows();
    // Chair 0 (seat 2) with count 3 fills places 0-2, the last holding face 2.
    EXPECT_EQ(game.GetLastDiscardIndex(2), 2);
    EXPECT_EQ(game.m_discardTiles[2][2].nFace, 2);
    EXPECT_EQ(game.GetLastDiscardIndex(3), 35);
    EXPECT_EQ(game.m_discardTiles[3][35].nFace, 135);
    EXPECT_EQ(game.GetLastDiscardIndex(0), -1);
    // Chair 3 (seat 1) asked for 2 tiles, but its list stops at -1 after one, face 300.
    EXPECT_EQ(game.GetLastDiscardIndex(1), 0);
    EXPECT_EQ(game.m_discardTiles[1][0].nFace, 300);
    EXPECT_EQ(game.CountFlowers(2), 2);
    EXPECT_EQ(game.CountFlowers(3), 0);
    // Chair 2 (seat 0) asked for 12 flowers; only eight places exist, and place 8 stays hidden.
    EXPECT_EQ(game.CountFlowers(0), 8);
    EXPECT_EQ(game.m_flowerTiles[0][8].shown, 0);
    EXPECT_EQ(game.CountFlowers(1), 1);

    // Three chairs: only chairs 0-2 are read; nothing without a block.
    game.m_seatModel.m_nChairCount = 3;
    game.InitDiscardRows();
    game.RestoreDiscardRows();
    // Seat 1 is chair 3, which a three-chair game does not read.
    EXPECT_EQ(game.GetLastDiscardIndex(1), -1);
    // Without a restore block, RestoreDiscardRows leaves the fresh rows, so seat 2 has no
    // discards.
    app.info = nullptr;
    game.InitDiscardRows();
    game.RestoreDiscardRows();
    EXPECT_EQ(game.GetLastDiscardIndex(2), -1);
}

} // namespace
} // namespace wallstest
