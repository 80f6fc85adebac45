// The table's geometry (centre, hand areas, wall areas, last discards), the
// wall's records and its layout, the wall counts and the wall's start state.
#include <climits>

#include "tests/table/WallsFixture.h"

namespace wallstest {
namespace {

TEST(TileFrameTest, EveryIdGivesItsFrame) {
    struct Case {
        int tile;
        int frame;
    };
    const Case cases[] = {
        {0, 0},    {8, 8},    {9, 0},     {35, 8},    {36, 9},    {71, 17},  {72, 18},  {107, 26},
        {108, 27}, {114, 33}, {115, 27},  {135, 33},  {136, 34},  {143, 41}, {144, 42}, {147, 45},
        {148, 46}, {151, 46}, {152, 0},   {200, 46},  {-1, 46},   {-200, 46}, {INT_MIN, 46},
    };
    CMJGameEx game;
    for (const Case& c : cases) {
        EXPECT_EQ(TileFrameIndex(c.tile), c.frame) << c.tile;
        EXPECT_EQ(game.GetTilePicture(c.tile), c.frame) << c.tile;
    }
}

// ---- Rectangles, by seat, on a normal and a small screen.

// Each test runs on a normal (false) and a small (true) screen.
class WallsScreenTest : public WallsTest, public ::testing::WithParamInterface<bool> {};
INSTANTIATE_TEST_SUITE_P(Screens, WallsScreenTest, ::testing::Values(false, true));

TEST_P(WallsScreenTest, CentreScoreAndDiceRectangles) {
    struct Case {
        bool small;
        const char* centre;
        const char* score;
        const char* dice;
    };
    Start(GetParam());
    for (const Case& c : {Case{false, "406,294,618,414", "491,294,618,414", "406,305,618,404"},
                          Case{true, "294,230,506,350", "379,230,506,350", "294,241,506,340"}}) {
        if (c.small != GetParam())
            continue;
        RECT r{};
        game.GetCenterRect(&r);
        EXPECT_EQ(RectText(r), c.centre);
        game.GetScoreRect(&r);
        EXPECT_EQ(RectText(r), c.score);
        game.GetDiceRect(&r);
        EXPECT_EQ(RectText(r), c.dice);
    }
}

struct SeatRects {
    bool small;
    int seat;
    const char* hand;
    const char* wall;
    const char* lastDiscard;
};

// Four chairs, 17 stacks a side; a normal screen's hands stand 34 px (the
// 30 px system bar + 4) from the edges, a small screen's 10 px.
const SeatRects kSeatRects[] = {
    {false, 0, "34,131,83,557", "384,274,406,515", "107,305,161,382"},
    {false, 1, "299,34,725,83", "329,258,618,294", "485,107,539,184"},
    {false, 2, "941,131,990,557", "618,193,640,434", "863,305,917,382"},
    {false, 3, "128,647,896,734", "406,414,695,450", "485,546,539,623"},
    {true, 0, "10,61,59,487", "272,210,294,451", "83,244,125,304"},
    {true, 1, "187,10,613,59", "217,194,506,230", "379,83,421,143"},
    {true, 2, "741,61,790,487", "506,129,528,370", "675,244,717,304"},
    {true, 3, "100,520,700,590", "294,350,583,386", "379,436,421,496"},
};

TEST_P(WallsScreenTest, HandWallAndLastDiscardRectanglesOfEachSeat) {
    const bool small = GetParam();
    Start(small);
    {
        for (const SeatRects& c : kSeatRects) {
            if (c.small != small)
                continue;
            SCOPED_TRACE(std::to_string(small) + " seat " + std::to_string(c.seat));
            RECT r{};
            game.GetHandArea(c.seat, &r);
            EXPECT_EQ(RectText(r), c.hand);
            game.GetWallArea(c.seat, &r);
            EXPECT_EQ(RectText(r), c.wall);
            game.GetLastDiscardRect(c.seat, &r);
            EXPECT_EQ(RectText(r), c.lastDiscard);
        }
    }
    // A seat outside 0-3 has no area.
    RECT r{1, 2, 3, 4};
    game.GetHandArea(4, &r);
    EXPECT_EQ(RectText(r), "0,0,0,0");
    game.GetWallArea(-1, &r);
    EXPECT_EQ(RectText(r), "0,0,0,0");
}

TEST_P(WallsScreenTest, HandSizesAndMeldInsets) {
    struct Case {
        bool small;
        int seat;
        int length, depth, insetX, insetY;
    };
    const Case cases[] = {
        {false, 0, 426, 49, 0, 0}, {false, 1, 426, 49, 0, 11}, {false, 2, 426, 49, 16, 0},
        {false, 3, 768, 87, 0, 25}, {true, 2, 426, 49, 16, 0},  {true, 3, 600, 70, 0, 17},
    };
    Start(GetParam());
    for (const Case& c : cases) {
        if (c.small != GetParam())
            continue;
        SCOPED_TRACE(c.seat);
        EXPECT_EQ(game.GetHandLength(c.seat), c.length);
        EXPECT_EQ(game.GetHandDepth(c.seat), c.depth);
        EXPECT_EQ(game.GetMeldInsetX(c.seat), c.insetX);
        EXPECT_EQ(game.GetMeldInsetY(c.seat), c.insetY);
    }
}

// ---- The wall.

TEST_P(WallsScreenTest, WallRecordsAndTheirSpritesOfEachSeat) {
    struct Case {
        bool small;
        int index; // wall record
        int seat;
        int x, y, depth;
        LONG cx, cy, w, h;
    };
    // Own chair 0: side s is seat s; the first stack and the lower tile of
    // each seat's first stack, and the last stack of the bottom wall.
    const Case cases[] = {
        {false, 0, 0, 0, 208, 1400, 396, 494, 23, 22},   {false, 1, 0, 0, 217, 1200, 396, 503, 23, 22},
        {false, 34, 1, 0, 0, 1200, 338, 272, 16, 27},    {false, 35, 1, 0, 10, 1000, 338, 282, 16, 27},
        {false, 68, 2, 0, 0, 1468, 630, 205, 23, 22},    {false, 69, 2, 0, 10, 1268, 630, 215, 23, 22},
        {false, 102, 3, 272, 0, 1600, 687, 428, 16, 27}, {false, 103, 3, 272, 10, 1400, 687, 438, 16, 27},
        {false, 134, 3, 0, 0, 1600, 415, 428, 16, 27},   {false, 33, 0, 0, 9, 1168, 396, 295, 23, 22},
        {true, 0, 0, 0, 208, 1400, 284, 430, 23, 22},    {true, 34, 1, 0, 0, 1200, 226, 208, 16, 27},
        {true, 68, 2, 0, 0, 1468, 518, 141, 23, 22},     {true, 102, 3, 272, 0, 1600, 575, 364, 16, 27},
    };
    const bool small = GetParam();
    Start(small);
    {
        game.InitWall();
        game.ShowWall(1);
        game.LayoutWall();
        for (const Case& c : cases) {
            if (c.small != small)
                continue;
            SCOPED_TRACE(std::to_string(small) + " record " + std::to_string(c.index));
            const MJTILE& r = game.m_wallTiles[c.index];
            EXPECT_EQ(r.seat, c.seat);
            EXPECT_EQ(r.x, c.x);
            EXPECT_EQ(r.y, c.y);
            EXPECT_EQ(r.depth, c.depth);
            const SpriteView v = ViewOf(r);
            EXPECT_EQ(v.x, c.cx);
            EXPECT_EQ(v.y, c.cy);
            EXPECT_EQ(v.w, c.w);
            EXPECT_EQ(v.h, c.h);
            EXPECT_EQ(v.z, c.depth);
            EXPECT_EQ(v.visible, 1);
            EXPECT_EQ(v.picture, c.seat % 2 == 0 ? 11u : 12u); // backs
            EXPECT_EQ(v.srcX, 0);
        }
        // Exactly the 136 tiles of the wall are bound, each to a wall entry.
        int bound = 0;
        for (int i = 0; i < kWallRecords; ++i) {
            const MJTILE& r = game.m_wallTiles[i];
            if (r.nObject == 0)
                continue;
            ++bound;
            const MJENTITY* e = game.GetTileEntity(r.nObject);
            EXPECT_EQ(e->kind, kTileKindWall);
            EXPECT_EQ(e->index, i);
            EXPECT_EQ(e->seat, r.seat);
        }
        EXPECT_EQ(bound, 136);
    }
}

TEST_F(WallsTest, FaceUpWallTilesShowTheirFrameAndBlankShowsFrame46) {
    Start(false);
    game.InitWall();
    struct Case {
        int index;
        int face;
        DWORD picture;
        LONG srcX;
    };
    // Frame stride 22 on the side walls, 17 on the top and bottom walls.
    const Case cases[] = {{0, 37, 13, 10 * 22}, {40, 37, 14, 10 * 17}, {70, kBlankFace, 13, 46 * 22},
                          {110, -5, 14, 46 * 17}};
    for (const Case& c : cases) {
        MJTILE& r = game.m_wallTiles[c.index];
        r.shown = 1;
        r.faceUp = 1;
        r.nFace = c.face;
    }
    game.LayoutWall();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const SpriteView v = ViewOf(game.m_wallTiles[c.index]);
        EXPECT_EQ(v.picture, c.picture);
        EXPECT_EQ(v.srcX, c.srcX);
        const MJENTITY* e = game.GetTileEntity(game.m_wallTiles[c.index].nObject);
        EXPECT_EQ(e->nFace, c.face);
        EXPECT_EQ(e->faceUp, 1);
    }
}

TEST_F(WallsTest, LayoutWallBindsOnlyShownUnboundRecordsAndSyncsChanges) {
    Start(false);
    game.InitWall();
    game.ShowWall(1);
    game.m_wallTiles[5].shown = 0;
    game.LayoutWall();
    EXPECT_EQ(game.m_wallTiles[5].nObject, 0);
    const int first = game.m_wallTiles[6].nObject;
    ASSERT_NE(first, 0);

    // A bound record is not placed again: its sprite keeps a position the
    // test moved it to.
    Entity* sprite = game.GetTileEntity(first)->entity;
    sprite->SetPosition(1, 1);
    game.LayoutWall();
    EXPECT_EQ(game.m_wallTiles[6].nObject, first);
    EXPECT_EQ(sprite->GetX(), 1);

    // A hidden record loses its entry at the next pass; a turned-up one is
    // bound again with its face.
    game.m_wallTiles[6].shown = 0;
    game.m_wallTiles[8].faceUp = 1;
    game.m_wallTiles[8].nFace = 40;
    game.LayoutWall();
    EXPECT_EQ(game.m_wallTiles[6].nObject, 0);
    EXPECT_FALSE(game.GetTileEntity(first)->kind == kTileKindWall && game.GetTileEntity(first)->index == 6);
    ASSERT_NE(game.m_wallTiles[8].nObject, 0);
    EXPECT_EQ(ViewOf(game.m_wallTiles[8]).srcX, 13 * 22);
    EXPECT_EQ(game.GetTileEntity(game.m_wallTiles[8].nObject)->nFace, 40);

    // The end of a hand hides the whole wall.
    game.ShowWall(0);
    game.LayoutWall();
    for (int i = 0; i < 136; ++i)
        EXPECT_EQ(game.m_wallTiles[i].nObject, 0) << i;
}

TEST_F(WallsTest, AnExhaustedPoolLeavesWallRecordsUnbound) {
    Start(false);
    game.InitWall();
    game.ShowWall(1);
    ExhaustPool();
    game.LayoutWall();
    for (int i = 0; i < 136; ++i)
        EXPECT_EQ(game.m_wallTiles[i].nObject, 0) << i;
    // Entry 0 is never handed out.
    EXPECT_EQ(game.m_tileEntities[0].kind, 0);
    EXPECT_NE(Log().find("实体请求错误，已无空闲实体!"), std::string::npos);
}

// ---- Wall counts.

TEST_F(WallsTest, WallStacksAndOffsetsBySeat) {
    struct Case {
        int chairs;
        int own;
        int seat;
        int stacks;
        int offset;
    };
    const Case cases[] = {
        {4, 0, 0, 17, 0},  {4, 0, 3, 17, 102}, {4, 2, 0, 17, 68}, {4, 2, 1, 17, 102}, {4, 2, 2, 17, 0},
        {4, 3, 3, 17, 68}, {4, 1, 3, 17, 0}, {4, 0, 4, 0, 0},   {4, 0, -1, 0, 0},
        // Three chairs: sides of 23, 22, 0 and 23 stacks.
        {3, 0, 0, 23, 0},  {3, 0, 1, 0, 0},    {3, 0, 2, 22, 46}, {3, 0, 3, 23, 90},
        {3, 1, 0, 22, 46}, {3, 1, 2, 23, 90},  {3, 1, 3, 23, 0},
        {3, 2, 0, 23, 90}, {3, 2, 2, 23, 0},   {3, 2, 3, 22, 46},  {3, 7, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.chairs) + " own " + std::to_string(c.own) + " seat " + std::to_string(c.seat));
        game.m_seatModel.m_nChairCount = c.chairs;
        game.m_seatModel.m_nSecondCount = c.chairs;
        app.SetOwnChair(c.own);
        EXPECT_EQ(game.GetSeatWallStacks(c.seat), c.stacks);
        EXPECT_EQ(game.GetSeatWallOffset(c.seat), c.offset);
    }
}

TEST_F(WallsTest, StacksPerSideByTileCount) {
    struct Case {
        int sides;
        int tiles;
        int counts[4];
    };
    struct Game : CWallsGame {
        int tiles = 136;
        int GetTileTotal() override { return tiles; }
    } g;
    const Case cases[] = {
        {4, 136, {17, 17, 17, 17}}, {4, 138, {18, 17, 17, 17}}, {4, 140, {18, 17, 18, 17}},
        {4, 142, {18, 18, 18, 17}}, {3, 136, {23, 22, 0, 23}},  {3, 132, {22, 22, 0, 22}},
        {3, 134, {23, 22, 0, 22}},  {4, 137, {-1, -1, -1, -1}}, {2, 136, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sides) + " " + std::to_string(c.tiles));
        g.m_seatModel.m_nSecondCount = c.sides;
        g.tiles = c.tiles;
        int counts[4] = {-1, -1, -1, -1};
        g.GetWallStacksPerSide(counts);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(counts[i], c.counts[i]) << i;
    }
}

// ---- The wall's start state.

TEST_F(WallsTest, ApplyWallStartStateHidesDrawnTilesAndTurnsUpTheShownOne) {
    struct Case {
        const char* name;
        int front;   // word 32
        int back;    // word 33
        int shown;   // word 36
        int drawn;   // word 37
        int stop;    // word 38
        std::vector<int> hidden;
        int faceUp;  // wall record turned up, -1 none
    };
    const std::vector<Case> cases = {
        // Four back draws from 100: 98, 99, 96, 97; front draws 100..103.
        {"plain", 100, 100, -1, 4, 104, {96, 97, 98, 99, 100, 101, 102, 103}, -1},
        // The face-up tile at 97 is stepped over (the fourth draw takes 98
        // again, counting two): 98, 99, 96.
        {"face up", 100, 97, 55, 4, 101, {96, 98, 99, 100}, 97},
        // A front word below zero wraps into the wall: 133, 134, 135, 0, 1.
        {"negative front", -3, 200, -1, 0, 2, {0, 1, 133, 134, 135}, -1},
        // No draw from the front when the front stops where it starts.
        {"nothing", 10, 10, -1, 0, 10, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.InitWall();
        game.ShowWall(1);
        info.SetStart(32, c.front);
        info.SetStart(33, c.back);
        info.SetStart(36, c.shown);
        info.SetStart(37, c.drawn);
        info.SetStart(38, c.stop);
        game.ApplyWallStartState();
        std::vector<int> hidden;
        for (int i = 0; i < 136; ++i) {
            if (!game.m_wallTiles[i].shown)
                hidden.push_back(i);
        }
        EXPECT_EQ(hidden, c.hidden);
        for (int i = 0; i < 136; ++i) {
            EXPECT_EQ(game.m_wallTiles[i].faceUp, i == c.faceUp ? 1 : 0) << i;
            if (i == c.faceUp) {
                EXPECT_EQ(game.m_wallTiles[i].nFace, c.shown);
            }
        }
    }
}

TEST_F(WallsTest, ApplyWallStartStateCapsOutOfRangeWords) {
    game.InitWall();
    game.ShowWall(1);
    info.SetStart(32, 0);
    info.SetStart(33, 5000); // no wall record: nothing turned up, logged
    info.SetStart(36, 12);
    info.SetStart(37, INT_MAX); // at most the whole wall is drawn
    info.SetStart(38, 0);
    game.ApplyWallStartState();
    for (int i = 0; i < 136; ++i) {
        EXPECT_EQ(game.m_wallTiles[i].shown, 0) << i;
        EXPECT_EQ(game.m_wallTiles[i].faceUp, 0) << i;
    }
    for (int i = 136; i < kWallRecords; ++i)
        EXPECT_EQ(game.m_wallTiles[i].faceUp, 0) << i;
    EXPECT_NE(Log().find("牌墙状态错误，翻开的牌位置越界:5000"), std::string::npos);

    // A negative place is refused the same way.
    info.SetStart(33, -1);
    info.SetStart(37, 0);
    game.ApplyWallStartState();
    EXPECT_NE(Log().find("牌墙状态错误，翻开的牌位置越界:-1"), std::string::npos);
}

// ---- Last discards.

TEST_P(WallsScreenTest, LastDiscardsOfEachSeatWithTheirFrames) {
    struct Case {
        bool small;
        int seat;
        int face;
        LONG cx, cy;
        DWORD picture;
        LONG srcX;
        int frameShown;
    };
    const Case cases[] = {
        {false, 0, 0, 135, 344, 17, 0, 1},          {false, 1, 40, 513, 146, 17, 13 * 54, 1},
        {false, 2, 99, 891, 344, 18, 18 * 54, 1}, {false, 3, -1, 513, 585, 17, 46 * 54, 1},
        {true, 0, 0, 105, 275, 17, 0, 0},           {true, 3, kBlankFace, 401, 467, 17, 46 * 42, 0},
    };
    const bool small = GetParam();
    Start(small);
    {
        game.wildTile = 99;
        game.ResetLastDiscards();
        for (const Case& c : cases) {
            if (c.small != small)
                continue;
            SCOPED_TRACE(std::to_string(small) + " seat " + std::to_string(c.seat));
            MJTILE& r = game.m_lastDiscards[c.seat];
            EXPECT_EQ(r.depth, 3000);
            EXPECT_EQ(r.faceUp, 1);
            r.shown = 1;
            r.nFace = c.face;
            EXPECT_EQ(game.IsLastDiscardShown(c.seat), 1);
            game.LayoutLastDiscards(c.seat);
            const SpriteView v = ViewOf(r);
            const LONG w = small ? 42 : 54;
            EXPECT_EQ(v.x, c.cx);
            EXPECT_EQ(v.y, c.cy);
            EXPECT_EQ(v.w, w);
            EXPECT_EQ(v.h, small ? 60 : 77);
            EXPECT_EQ(v.z, 3000);
            EXPECT_EQ(v.picture, c.picture);
            EXPECT_EQ(v.srcX, c.srcX);
            const MJENTITY* e = game.GetTileEntity(r.nObject);
            EXPECT_EQ(e->kind, kTileKindLastDiscard);
            EXPECT_EQ(e->index, 0);
            EXPECT_EQ(e->seat, c.seat);
            Entity* frame = game.m_pLastDiscardFrames[c.seat];
            EXPECT_EQ(frame->IsVisible(), c.frameShown);
            if (c.frameShown) {
                EXPECT_EQ(frame->GetX(), c.cx);
                EXPECT_EQ(frame->GetCenterY(), c.cy);
            }
            // Laid out again without a change: the tile stays, the frame goes.
            const int bound = r.nObject;
            game.LayoutLastDiscards(c.seat);
            EXPECT_EQ(r.nObject, bound);
            EXPECT_EQ(frame->IsVisible(), 0);
        }
    }
}

TEST_F(WallsTest, HiddenOrUnboundableLastDiscardHidesItsFrame) {
    Start(false);
    game.ResetLastDiscards();
    MJTILE& r = game.m_lastDiscards[1];
    r.shown = 1;
    r.nFace = 5;
    game.LayoutLastDiscards(1);
    ASSERT_EQ(game.m_pLastDiscardFrames[1]->IsVisible(), 1);
    // A claim hides the discard: the sync frees its entry, the frame goes.
    const int bound = r.nObject;
    r.shown = 0;
    game.LayoutLastDiscards(1);
    EXPECT_EQ(r.nObject, 0);
    EXPECT_EQ(game.GetTileEntity(bound)->kind, 0);
    EXPECT_EQ(game.m_pLastDiscardFrames[1]->IsVisible(), 0);

    // No free entry: the discard stays unbound and shows no frame.
    r.shown = 1;
    ExhaustPool();
    game.LayoutLastDiscards(1);
    EXPECT_EQ(r.nObject, 0);
    EXPECT_EQ(game.m_pLastDiscardFrames[1]->IsVisible(), 0);
    EXPECT_EQ(game.m_tileEntities[0].kind, 0);

    // Seats outside 0-3 are ignored.
    game.LayoutLastDiscards(4);
    game.LayoutLastDiscards(-1);
    EXPECT_EQ(game.IsLastDiscardShown(7), 0);
}

TEST_F(WallsTest, RestoreLastDiscardTakesTheNewestDiscardOfThePreviousPlayer) {
    struct Case {
        const char* name;
        int toPlay;  // start word 13
        int options; // start word 14
        int seat;    // seat whose discard comes back, -1 none
        int chairs = 4;
    };
    // Own chair 0, four chairs: seat 3 is chair 0, seat 0 chair 1, seat 1
    // chair 2, seat 2 chair 3. Play passes to the chair numbered one below,
    // so the player before chair c is c + 1.
    const Case cases[] = {
        {"own turn: the left seat played", 0, 0, 0},
        {"top to play: the right seat played", 2, 0, 2},
        {"left to play: the top seat played", 1, 0, 1},
        {"option 0x100: the chair to play itself", 2, 0x100, 1},
        {"chair out of range", 9, 0, -1},
        {"negative chair", -1, 0, -1},
        // Three chairs: the left seat (chair 1) follows the right seat.
        {"three chairs: left to play", 1, 0, 2, 3},
        {"three chairs: chair 3 is not at the table", 3, 0, -1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.m_seatModel.m_nChairCount = c.chairs;
        game.ResetLastDiscards();
        game.InitDiscardRows();
        for (int seat = 0; seat < 4; ++seat) {
            game.AddDiscard(seat, 10 + seat);
            game.AddDiscard(seat, 20 + seat);
        }
        info.SetStart(13, c.toPlay);
        info.SetStart(14, c.options);
        game.RestoreLastDiscard();
        for (int seat = 0; seat < 4; ++seat) {
            const bool back = seat == c.seat;
            EXPECT_EQ(game.IsLastDiscardShown(seat), back ? 1 : 0) << seat;
            EXPECT_EQ(game.m_discardTiles[seat][1].shown, back ? 0 : 1) << seat;
            if (back) {
                EXPECT_EQ(game.m_lastDiscards[seat].nFace, 20 + seat);
            }
        }
    }
    // A seat without discards brings nothing back.
    game.m_seatModel.m_nChairCount = 4;
    game.ResetLastDiscards();
    game.InitDiscardRows();
    info.SetStart(13, 0);
    info.SetStart(14, 0);
    game.RestoreLastDiscard();
    for (int seat = 0; seat < 4; ++seat)
        EXPECT_EQ(game.IsLastDiscardShown(seat), 0);
}

} // namespace
} // namespace wallstest
