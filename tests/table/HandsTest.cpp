// The hand records and their layout: the picture of every kind of hand
// record, the placing and binding of the layout, the record operations of
// the handlers, the own hand's fill, the kong choice and dragging.
#include "tests/table/HandsFixture.h"

#include "table/MJHandPicture.h"

namespace handstest {
namespace {

// ---- The picture table.

enum Pic { Large, Middle0, Middle1, Middle2, Middle3, Side0, Side1, Side2, Back0, Back1 };

// Middle0 to Middle3 and Side0 to Side2 index their arrays by their offset from the first member.
// Every value past Back0 falls to back[1].
DWORD PictureId(const MJTablePictures& p, Pic pic) {
    switch (pic) {
    case Large: return p.large;
    case Middle0:
    case Middle1:
    case Middle2:
    case Middle3: return p.middle[pic - Middle0];
    case Side0:
    case Side1:
    case Side2: return p.side[pic - Side0];
    case Back0: return p.back[0];
    default: return p.back[1];
    }
}

struct PictureCase {
    int seat, kind, d, p;
    Pic pic;
    // When false, the expected source x is 0.
    bool framed; // source x = frame x the frame's width
    int w, h;    // normal screen (the own large tile: the geometry's own size)
    // A turned tile: its angle (counter-clockwise), its offset right of and
    // below the record's place and the size of its frame before the turn.
    double angle = 0.0;
    int dx = 0, dy = 0;
    // A zero here means the frame has the same size as w and h.
    int frameW = 0, frameH = 0;
};

// Frame 5 (a face of six characters) throughout; -1 for p or d: any.
const PictureCase kPictureCases[] = {
    // Held tiles.
    {3, 2, 1, -1, Large, true, 0, 0},
    {3, 2, 0, -1, Large, true, 0, 0},
    {0, 2, 2, -1, Side0, false, 19, 49},
    {0, 2, 1, -1, Middle0, true, 33, 32},
    {1, 2, 2, -1, Side1, false, 26, 37},
    {1, 2, 1, -1, Middle1, true, 26, 36},
    {2, 2, 2, -1, Side2, false, 19, 49},
    {2, 2, 1, -1, Middle2, true, 33, 32},
    // Meld tiles, the rows the meld layout gives.
    {3, 3, 0, -1, Back1, false, 26, 36},
    // A sideways tile of the own and the top seat: the seat's upright tile
    // turned toward the discarder, inside its 33 along the row, 26 across,
    // resting on the side nearest its player.
    {3, 3, 1, 0, Middle3, true, 29, 26, 90.0, 2, 6, 26, 36},
    {3, 3, 1, 1, Middle3, true, 26, 36},
    {3, 3, 1, 2, Middle3, true, 29, 26, -90.0, 2, 6, 26, 36},
    {0, 3, 0, 2, Back0, false, 33, 32},
    {0, 3, 1, 2, Middle0, true, 33, 32},
    {0, 3, 1, 1, Middle3, true, 26, 36},
    {0, 3, 1, 3, Middle1, true, 26, 36},
    {1, 3, 0, 3, Back1, false, 26, 36},
    {1, 3, 1, 2, Middle1, true, 29, 26, 90.0, 2, 0, 26, 36},
    {1, 3, 1, 0, Middle1, true, 29, 26, -90.0, 2, 0, 26, 36},
    {1, 3, 1, 3, Middle1, true, 26, 36},
    {2, 3, 0, 0, Back0, false, 33, 32},
    {2, 3, 1, 0, Middle2, true, 33, 32},
    {2, 3, 1, 1, Middle3, true, 26, 36},
    {2, 3, 1, 3, Middle1, true, 26, 36},
    // Completed by the same rule: the seat's own pose and other backs.
    {3, 3, 1, 3, Middle1, true, 26, 36},
    {0, 3, 1, 0, Middle2, true, 33, 32},
    {1, 3, 1, 1, Middle3, true, 26, 36},
    {2, 3, 1, 2, Middle0, true, 33, 32},
    {0, 3, 0, 0, Back0, false, 33, 32},
    {1, 3, 0, 1, Back1, false, 26, 36},
    {2, 3, 0, 3, Back0, false, 33, 32},
    {3, 3, 0, 2, Back1, false, 26, 36},
};

// Each table row runs twice, once with the default geometry and once with a 42 by 60 own tile.
// Only the Large rows depend on that size. A row with p = -1 is tried for p = 0 to 3.
TEST(HandPictureTest, EveryRecordKindGetsItsPictureSourceAndSize) {
    MJTablePictures pictures;
    pictures.large = 10;
    for (int k = 0; k < 4; ++k)
        pictures.middle[k] = 20 + k;
    for (int k = 0; k < 3; ++k)
        pictures.side[k] = 30 + k;
    pictures.back[0] = 40;
    pictures.back[1] = 41;
    for (bool small : {false, true}) {
        MJTileGeometry g;
        if (small) {
            g.ownWidth = 42;
            g.ownHeight = 60;
        }
        for (const PictureCase& c : kPictureCases) {
            for (int p : c.p < 0 ? std::vector<int>{0, 1, 2, 3} : std::vector<int>{c.p}) {
                SCOPED_TRACE("seat " + std::to_string(c.seat) + " kind " + std::to_string(c.kind) + " d " +
                             std::to_string(c.d) + " p " + std::to_string(p) + (small ? " small" : " normal"));
                MJHandPicture out;
                // Frame 5 is passed for every case. A framed middle tile 33 wide therefore expects
                // a source x of 165.
                ASSERT_TRUE(ChooseHandPicture(pictures, g, c.seat, c.kind, c.d, p, 5, &out));
                const int w = c.pic == Large ? g.ownWidth : c.w;
                const int h = c.pic == Large ? g.ownHeight : c.h;
                EXPECT_EQ(out.image, PictureId(pictures, c.pic));
                EXPECT_EQ(out.width, w);
                EXPECT_EQ(out.height, h);
                const int frameW = c.frameW != 0 ? c.frameW : w;
                EXPECT_EQ(out.srcX, c.framed ? 5 * frameW : 0);
                EXPECT_EQ(out.srcWidth, frameW);
                EXPECT_EQ(out.srcHeight, c.frameH != 0 ? c.frameH : h);
                EXPECT_EQ(out.angle, c.angle);
                EXPECT_EQ(out.dx, c.dx);
                EXPECT_EQ(out.dy, c.dy);
            }
        }
    }
}

// For seats 0 to 2, a held record with the third argument 0 or 3 gets no picture, and
// ChooseHandPicture returns false.
TEST(HandPictureTest, AHeldTileOfAnotherSeatLyingFaceDownHasNoPicture) {
    MJTablePictures pictures;
    MJTileGeometry g;
    MJHandPicture out;
    for (int seat = 0; seat < 3; ++seat) {
        EXPECT_FALSE(ChooseHandPicture(pictures, g, seat, kTileKindHand, 0, 0, 0, &out));
        EXPECT_FALSE(ChooseHandPicture(pictures, g, seat, kTileKindHand, 3, 0, 0, &out));
    }
}

// ---- Layout.

TEST_F(HandsTest, LayoutBindsAndPlacesTheOwnHandWithControls) {
    // Tile sizes here are 54 by 77. Place 1 is expected at centre x 100 + 12 * 54 + 27 = 775 and
    // centre y 600 + 10 + 38 = 648, and z falls by one per place from 2800.
    Hold({0, 9, 40});
    Own(2).locked = 1;
    game.LayoutHand(kOwnSeat);
    for (int place = 1; place <= 3; ++place) {
        const MJTILE& r = Own(place);
        SCOPED_TRACE(place);
        const MJENTITY* e = EntryOf(r);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->kind, kTileKindHand);
        EXPECT_EQ(e->index, place);
        EXPECT_EQ(e->nFace, r.nFace);
        EXPECT_EQ(e->seat, kOwnSeat);
        EXPECT_NE(e->control, 0);
        const SpriteRecord* s = SpriteOf(r);
        EXPECT_EQ(s->dwResId, 100u);
        EXPECT_EQ(s->nSrcX, TileFrameIndex(r.nFace) * 54);
        EXPECT_EQ(s->nWidth, 54);
        EXPECT_EQ(s->nHeight, 77);
        // Centred inside the own area {100, 600, ...}: x = (13 - i) w, y = 10.
        EXPECT_EQ(e->entity->GetX(), 100 + (13 - place) * 54 + 27);
        EXPECT_EQ(e->entity->GetCenterY(), 600 + 10 + 38);
        EXPECT_TRUE(e->entity->IsVisible());
        EXPECT_EQ(e->entity->GetZ(), 2800 - place);
    }
    // The locked tile is dimmed.
    EXPECT_EQ(SpriteOf(Own(2))->dwBackColor, 0u);
    // A locked tile has back colour 0 and alpha 0.6. An unlocked one keeps back colour 0xff00ff.
    EXPECT_DOUBLE_EQ(EntryOf(Own(2))->entity->GetAlpha(), 0.6);
    EXPECT_EQ(SpriteOf(Own(1))->dwBackColor, 0xff00ffu);
    // Unshown places stay unbound.
    EXPECT_EQ(Own(0).nObject, 0);
    EXPECT_EQ(Own(4).nObject, 0);
}

TEST_F(HandsTest, LayoutOnASmallScreenTakesTheSmallOwnTile) {
    game.m_geometry.ownWidth = 42;
    game.m_geometry.ownHeight = 60;
    // InitHands runs again so the places are recomputed with the 42-wide tile before the layout.
    game.InitHands();
    Hold({3, 4});
    Own(0).nFace = 5;
    Own(0).shown = 1;
    game.LayoutHand(kOwnSeat);
    const SpriteRecord* s = SpriteOf(Own(2));
    EXPECT_EQ(s->nWidth, 42);
    EXPECT_EQ(s->nHeight, 60);
    EXPECT_EQ(s->nSrcX, TileFrameIndex(4) * 42);
    // Place 2 is expected at 100 + 11 * 42 + 21 = 583. Place 0 is expected at 100 + 13 * 42 + 12 +
    // 21 = 679, one tile and a gap of 12 past place 1.
    EXPECT_EQ(EntryOf(Own(2))->entity->GetX(), 100 + 11 * 42 + 21);
    EXPECT_EQ(EntryOf(Own(0))->entity->GetX(), 100 + 13 * 42 + 12 + 21);
    EXPECT_EQ(EntryOf(Own(0))->entity->GetCenterY(), 600 + 10 + 30);
    EXPECT_EQ(game.GetRaisedTileY(), 600 + 30);
    EXPECT_EQ(game.GetRestingTileY(), 600 + 40);
}

TEST_F(HandsTest, LayoutGivesWildTilesTheirPicturesAndLeavesBacksAlone) {
    // With jokerA 0 the game treats face 9 as wild, as the assertion below checks.
    info.jokerA = 0; // the first character is wild
    Hold({9, 10});
    MJTILE& meld = Own(17);
    meld = MJTILE{};
    meld.seat = kOwnSeat;
    meld.shown = 1;
    meld.faceUp = 1;
    meld.pose = 1;
    meld.nFace = 18;
    MJTILE& back = Own(16);
    back.seat = kOwnSeat;
    back.shown = 1;
    back.faceUp = 0;
    back.inHand = 0;
    back.nFace = 27;
    game.LayoutHand(kOwnSeat);
    ASSERT_TRUE(game.IsJoker(9));
    // A wild held tile takes the single wild large picture at source x 0. A meld record with pose
    // 1 takes jokerMiddle[3]. The face-down record takes back[1] whatever its face.
    EXPECT_EQ(SpriteOf(Own(1))->dwResId, game.m_pictures.jokerLarge);
    EXPECT_EQ(SpriteOf(Own(1))->nSrcX, 0);
    EXPECT_EQ(SpriteOf(Own(2))->dwResId, game.m_pictures.large);
    EXPECT_EQ(SpriteOf(meld)->dwResId, game.m_pictures.jokerMiddle[3]);
    EXPECT_EQ(EntryOf(meld)->kind, kTileKindHandMeld);
    EXPECT_EQ(SpriteOf(back)->dwResId, game.m_pictures.back[1]);
}

TEST_F(HandsTest, LayoutOfAHandWithABadDisplayStateStopsAndLogsTheSeatText) {
    struct Case {
        int seat;
        const char* text;
    } cases[] = {{0, "错误的游戏数据，0号位手上的麻将nFace不能为0"},
                 {1, "错误的游戏数据，1号位手上的麻将nFace不能为0"},
                 {2, "错误的游戏数据，0号位手上的麻将nFace不能为0"}};
    // InitHands is not called between cases; each case fills a different seat. Layout stops at the
    // first held place with faceUp 0. Place 1 is bound, places 2 and 3 stay unbound, and the
    // case's text must appear in the log.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seat);
        Hold({1, 2, 3}, c.seat);
        Place(c.seat, 2).faceUp = 0;
        game.LayoutHand(c.seat);
        EXPECT_NE(Place(c.seat, 1).nObject, 0);
        EXPECT_EQ(Place(c.seat, 2).nObject, 0);
        EXPECT_EQ(Place(c.seat, 3).nObject, 0);
        EXPECT_NE(Log().find(c.text), std::string::npos);
    }
    // Another seat's standing tile: the side picture at its place.
    const SpriteRecord* side = SpriteOf(Place(0, 1));
    EXPECT_EQ(side->dwResId, game.m_pictures.side[0]);
    EXPECT_EQ(side->nWidth, 19);
    EXPECT_EQ(side->nHeight, 49);
    // Expected centre y: area top 100, plus the place's y 365 - 26 = 339 from InitHands, plus 24
    // (half of 49) gives 463.
    EXPECT_EQ(EntryOf(Place(0, 1))->entity->GetCenterY(), 100 + 365 - 26 + 24);
}

TEST_F(HandsTest, AnExhaustedPoolLeavesTheRecordUnbound) {
    // Every entry drawing a shown wall record.
    for (MJTILE& wall : game.m_wallTiles)
        wall.shown = 1;
    for (int n = 1; n < kTileEntityCount; ++n) {
        MJENTITY& entry = game.m_tileEntities[n];
        entry.kind = kTileKindWall;
        entry.index = (n - 1) % kWallRecords;
        entry.seat = 0;
        entry.nFace = 0;
        game.m_wallTiles[entry.index].nObject = n;
    }
    Hold({1, 2});
    game.LayoutHand(kOwnSeat);
    EXPECT_EQ(Own(1).nObject, 0);
    EXPECT_EQ(Own(2).nObject, 0);
    EXPECT_NE(Log().find("left unbound"), std::string::npos);
    EXPECT_EQ(game.m_tileEntities[0].kind, 0);
}

// ---- Record operations.

TEST_F(HandsTest, InitHandsPlacesEverySeat) {
    // With 54-wide tiles, place p sits at x (13 - p) * 54. Place 13 is at 0, place 1 at 648, and
    // place 0 at 648 + 54 + 12 = 714.
    EXPECT_EQ(Place(0, 1).y, 365 - 26);
    EXPECT_EQ(Place(0, 0).y, 377);
    EXPECT_EQ(Place(1, 13).x, 10 + 26 * 13);
    EXPECT_EQ(Place(2, 0).x, 30);
    EXPECT_EQ(Place(2, 3).y, 12 + 78);
    EXPECT_EQ(Own(0).x, 13 * 54 + 12);
    EXPECT_EQ(Own(13).x, 0);
    EXPECT_EQ(Own(5).faceUp, 1);
    EXPECT_EQ(Place(1, 5).faceUp, 2);
    EXPECT_EQ(Place(1, 17).depth, 2417);
    EXPECT_EQ(Place(0, 17).depth, 2383);
    EXPECT_EQ(Own(13).nFace, kBlankFace);
    EXPECT_EQ(Own(13).inHand, 1);
    EXPECT_EQ(Own(14).inHand, 0);
    EXPECT_EQ(Own(14).nFace, 0);
    EXPECT_EQ(Own(14).seat, kOwnSeat);
    // After InitHands, places 1 to 13 hold only the blank face, which does not count as holding
    // tiles. One real face does.
    EXPECT_FALSE(game.HasHandTiles(kOwnSeat));
    Own(1).nFace = 7;
    EXPECT_TRUE(game.HasHandTiles(kOwnSeat));
}

TEST_F(HandsTest, SetHandFacesFillsFromTheDrawnPlaceAndNeverPassesTheLastHandPlace) {
    int list[kHandRecords];
    std::fill(list, list + kHandRecords, 5);
    list[2] = -1;
    // List entries past the one that fills place 13 are ignored. Place 14 keeps face 0 and its
    // seat.
    game.SetHandFaces(kOwnSeat, list);
    // No drawn tile: from place 1; the -1 clears place 3 and the next face
    // goes there; the fill stops at place 13.
    EXPECT_EQ(Own(0).shown, 0);
    for (int place = 1; place <= 13; ++place) {
        EXPECT_EQ(Own(place).nFace, 5) << place;
        EXPECT_EQ(Own(place).shown, 1) << place;
    }
    EXPECT_EQ(Own(14).shown, 0);
    EXPECT_EQ(Own(14).nFace, 0);
    EXPECT_EQ(Own(14).seat, kOwnSeat);

    game.InitHands();
    // With seat 1's place 0 already shown, the fill starts at place 0, so 40 and 41 land in places
    // 0 and 1.
    Place(1, 0).shown = 1;
    int two[kHandRecords];
    std::fill(two, two + kHandRecords, -1);
    two[0] = 40;
    two[1] = 41;
    game.SetHandFaces(1, two);
    EXPECT_EQ(Faces(1, 0, 1), (std::vector<int>{40, 41}));
    EXPECT_EQ(Place(1, 2).shown, 0); // cleared by the first -1
}

// Later faces move down one place and the last held place is hidden, while its face stays. With
// {1, 2, 3, 2, 4}, removing 2 takes place 4, so 4 moves into place 4 and place 5 is hidden but
// still reads 4.
TEST_F(HandsTest, RemoveHandTileClosesTheGap) {
    struct Case {
        const char* name;
        std::vector<int> hand; // places 1..
        int drawn;             // face of place 0, -1 none
        int face;
        std::vector<int> after; // places 1..size
        int drawnShown;
    } cases[] = {
        {"middle", {1, 2, 3, 4}, -1, 2, {1, 3, 4, 4}, 0},
        {"two copies: the higher place goes", {1, 2, 3, 2, 4}, -1, 2, {1, 2, 3, 4, 4}, 0},
        {"the drawn tile", {1, 2, 3}, 9, 9, {1, 2, 3}, 0},
        {"not held", {1, 2, 3}, -1, 8, {1, 2, 3}, 0},
        {"last held place", {1, 2, 3}, 9, 3, {1, 2, 3}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.InitHands();
        // Clears the held flag on places 0 to 13, so only the places Hold sets count as held.
        for (int p = 0; p <= 13; ++p)
            Own(p).inHand = 0;
        Hold(c.hand);
        if (c.drawn >= 0) {
            Own(0).nFace = c.drawn;
            Own(0).shown = 1;
            Own(0).inHand = 1;
        }
        const int held = static_cast<int>(c.hand.size());
        game.RemoveHandTile(kOwnSeat, c.face);
        EXPECT_EQ(Faces(kOwnSeat, 1, held), c.after);
        EXPECT_EQ(Own(0).shown, c.drawnShown);
        const bool removedFromHand = c.face != c.drawn &&
                                     std::find(c.hand.begin(), c.hand.end(), c.face) != c.hand.end();
        EXPECT_EQ(Own(held).shown, removedFromHand ? 0 : 1);
    }
}

// All 13 places are held. Removing face 1 shifts places 2 to 13 down one and hides place 13. Place
// 14 is not followed, even with its held flag set.
TEST_F(HandsTest, AFullHandLosesItsLastPlaceOnly) {
    Hold({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    Own(14).inHand = 1; // a stray flag beyond the hand places is not followed
    Own(14).nFace = 99;
    game.RemoveHandTile(kOwnSeat, 1);
    EXPECT_EQ(Faces(kOwnSeat, 1, 12), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(Own(13).shown, 0);
    EXPECT_EQ(Own(14).nFace, 99);
}

TEST_F(HandsTest, FindAndLastIndexTellMeldTilesFromHeldOnes) {
    Hold({1, 2});
    Own(17).shown = 1;
    Own(17).nFace = 2;
    // Returns meld place 17, not held place 2, which holds the same face. GetLastHandIndex counts
    // held places only, giving 2.
    EXPECT_EQ(game.FindHandTile(kOwnSeat, 2), 17);
    EXPECT_EQ(game.GetLastHandIndex(kOwnSeat), 2);
    EXPECT_EQ(game.FindHandTile(kOwnSeat, 50), -1);
    int faces[kHandRecords];
    // Returns the held count, and the slots after the last held face read -1.
    EXPECT_EQ(game.GetHandFaces(kOwnSeat, faces), 2);
    EXPECT_EQ(faces[1], 2);
    EXPECT_EQ(faces[2], -1);
}

TEST_F(HandsTest, FillOwnHandTakesTheDealtTilesCappedAtTheHandPlaces) {
    struct Case {
        const char* name;
        BOOL lookOn;
        int startValue;
        int dealt;
        int drawn; // place 0 shown before the fill (option 100 with the own chair)
        int filled;
    } cases[] = {
        {"thirteen", FALSE, 13, 13, 0, 13},
        {"start value above the dealt list", FALSE, 16, 13, 0, 13},
        {"start value and list beyond the hand", FALSE, 30, 30, 0, 13},
        {"from the drawn place", FALSE, 14, 14, 1, 14},
        {"negative start value", FALSE, -3, 13, 0, 0},
        {"looking on", TRUE, 13, 0, 0, 13},
        {"looking on, start value beyond the hand", TRUE, 40, 0, 0, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.InitHands();
        for (int p = 0; p <= 13; ++p)
            Own(p).shown = 0;
        app.SetLookOn(c.lookOn);
        info.startValue = c.startValue;
        info.dealt.clear();
        for (int k = 0; k < c.dealt; ++k)
            info.dealt.push_back(40 + k);
        info.dealtReads = 0;
        // The drawn flag doubles as option 100, which makes the chair to play, here the own chair,
        // show its place 0.
        info.option100 = c.drawn;
        info.chairToPlay = 0; // the own chair
        game.FillOwnHand();
        const int first = c.drawn ? 0 : 1;
        int shown = 0;
        for (int p = 0; p < kHandRecords; ++p)
            shown += Own(p).shown;
        EXPECT_EQ(shown, c.filled);
        if (c.filled > 0) {
            EXPECT_EQ(Own(first).nFace, c.lookOn ? kBlankFace : 40);
            EXPECT_EQ(Own(first + c.filled - 1).inHand, 1);
        }
        EXPECT_EQ(Own(14).shown, 0);
        if (c.lookOn) {
            EXPECT_EQ(info.dealtReads, 0);
        }
    }
}

// With chair 2 to play, seat 1's place 0 is shown and held, and the own seat's place 0, shown
// beforehand, is hidden. A chair of 9 shows no seat's place 0.
TEST_F(HandsTest, FillOwnHandShowsTheDrawnPlaceOfTheChairToPlay) {
    info.option100 = TRUE;
    info.chairToPlay = 2; // opposite: seat 1
    info.dealt = {1, 2, 3};
    info.startValue = 3;
    Place(0, 0).shown = 1;
    game.FillOwnHand();
    EXPECT_EQ(Place(1, 0).shown, 1);
    EXPECT_EQ(Place(1, 0).inHand, 1);
    EXPECT_EQ(Place(0, 0).shown, 0);
    EXPECT_EQ(Faces(kOwnSeat, 1, 3), (std::vector<int>{1, 2, 3}));

    info.chairToPlay = 9; // out of range: no seat gets a drawn tile
    game.FillOwnHand();
    for (int seat = 0; seat < kSeats; ++seat)
        EXPECT_EQ(Place(seat, 0).shown, 0);
}

TEST_F(HandsTest, BlankingDimmingAndMarks) {
    // Only face 3 is listed, so place 1 (face 1) is locked and place 3 stays lit.
    Hold({1, 136, 3});
    Own(0).nFace = 5;
    game.m_nAllowedFaces = 1;
    game.m_allowedFaces[0] = 3;
    game.DimAllButListed();
    EXPECT_EQ(Own(1).locked, 1);
    EXPECT_EQ(Own(3).locked, 0);
    EXPECT_TRUE(game.HasDimmedOwnTile());
    game.m_nAllowedFaces = 500; // a count beyond the list reads only the list
    game.DimAllButListed();

    Own(3).raised = 1;
    // DimAllButFlowers returns 1 here. It locks face 1 but not face 136 at place 2, clears the
    // raised mark on place 3 and hides the claim buttons. After ResetHandMarks and changing place
    // 2 to face 2, it returns 0.
    EXPECT_EQ(game.DimAllButFlowers(), 1);
    EXPECT_EQ(Own(1).locked, 1);
    EXPECT_EQ(Own(2).locked, 0);
    EXPECT_EQ(Own(3).raised, 0);
    EXPECT_TRUE(game.Called("ShowClaimButtons 0"));

    game.ResetHandMarks();
    EXPECT_FALSE(game.HasDimmedOwnTile());
    Own(2).nFace = 2;
    EXPECT_EQ(game.DimAllButFlowers(), 0);

    // BlankHandFaces covers place 0 as well, so places 0 to 4 all read kBlankFace.
    game.BlankHandFaces(kOwnSeat);
    EXPECT_EQ(Faces(kOwnSeat, 0, 4), (std::vector<int>{kBlankFace, kBlankFace, kBlankFace, kBlankFace, kBlankFace}));
}

// ---- The kong choice.

TEST_F(HandsTest, PrepareKongChoiceByCandidateCount) {
    struct Case {
        const char* name;
        std::vector<int> hand;
        // Placed in places 17, 16 and 15 with meldState 1.
        std::vector<int> peng; // an exposed peng in places 17..15
        std::string call;
        int unlocked;
    } cases[] = {
        {"four in the hand", {0, 9, 18, 27, 40, 50}, {}, "DeclareConcealedKong 0", 6},
        {"one completing a peng", {1, 40, 50}, {10, 19, 28}, "DeclareAddedKong 1", 3},
        {"two pengs to complete", {1, 2, 40}, {10, 19, 28}, "SetOperationMode 2", 0},
        {"none", {1, 2, 40}, {}, "SetOperationMode 2", 0},
        {"four wild tiles", {0, 9, 18, 27, 40}, {}, "SetOperationMode 2", 0},
        {"blank faces are not counted", {200, 200, 200, 200}, {}, "SetOperationMode 2", 0},
    };
    // The claim bar must exist before ShowClaimButton and the face checks below.
    game.CreateToolbars();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.InitHands();
        game.calls.clear();
        // Button 2 is shown with its normal face first. Choosing mode then changes it to face 200,
        // and a direct declaration leaves face 40.
        game.ShowClaimButton(2, TRUE); // the normal face
        info.jokerA = std::string(c.name) == "four wild tiles" ? 0 : -1;
        Hold(c.hand);
        for (size_t k = 0; k < c.peng.size(); ++k) {
            MJTILE& r = Own(17 - static_cast<int>(k));
            r.nFace = c.peng[k];
            r.shown = 1;
            r.meldState = 1;
        }
        // This case adds a second peng (faces 11, 20, 29) at places 13, 12 and 11 as non-held meld
        // records. It then holds {1, 2, 40} again so places 1 to 3 stay the held ones. Both
        // candidates 1 and 2 stay unlocked.
        if (std::string(c.name) == "two pengs to complete") {
            for (int k = 0; k < 3; ++k) {
                MJTILE& r = Own(13 - k);
                r.nFace = 11 + 9 * k;
                r.shown = 1;
                r.inHand = 0;
                r.meldState = 1;
            }
            Hold({1, 2, 40});
        }
        game.PrepareKongChoice();
        EXPECT_TRUE(game.Called(c.call));
        int unlocked = 0;
        for (int p = 1; p <= static_cast<int>(c.hand.size()); ++p)
            unlocked += Own(p).locked ? 0 : 1;
        if (c.call == "SetOperationMode 2") {
            EXPECT_EQ(game.GetClaimButtonFace(game.GetClaimButton(2)), 200);
            EXPECT_EQ(game.Count("Declare"), 0);
            // Candidates stay lit, everything else locked.
            EXPECT_EQ(unlocked, std::string(c.name) == "two pengs to complete" ? 2 : 0);
        } else {
            EXPECT_EQ(unlocked, c.unlocked);
            EXPECT_EQ(game.Count("SetOperationMode"), 0);
            EXPECT_EQ(game.GetClaimButtonFace(game.GetClaimButton(2)), 40);
        }
    }
    // Delivers the claim bar's pending hover events, so they are freed before teardown.
    game.PumpMessages(); // the claim bar's hover events are delivered and freed
}

// ---- Dragging.

TEST_F(HandsTest, DraggingMovesTheTileAndShiftsTheOthers) {
    // The expected faces are listed for places 1 to 5. A target of -1 drops onto the last held
    // place, and target 0 without a drawn tile becomes place 1.
    struct Case {
        const char* name;
        int from, target;
        std::vector<int> after; // places 1..5
        bool moved;
    } cases[] = {
        {"to a higher place", 2, 4, {1, 3, 4, 2, 5}, true},
        {"to a lower place", 5, 1, {5, 1, 2, 3, 4}, true},
        {"onto itself", 3, 3, {1, 2, 3, 4, 5}, false},
        {"outside the hand: the last place", 1, -1, {2, 3, 4, 5, 1}, true},
        {"onto place 0 without a drawn tile: place 1", 4, 0, {4, 1, 2, 3, 5}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.InitHands();
        game.calls.clear();
        Hold({1, 2, 3, 4, 5});
        for (int p = 1; p <= 5; ++p)
            Own(p).drag = 10 * p;
        // The drag state is copied from the source place, so the face check inside MoveDraggedTile
        // passes.
        game.m_drag.index = c.from;
        game.m_drag.nFace = Own(c.from).nFace;
        game.m_drag.drag = Own(c.from).drag;
        game.m_drag.active = 1;
        game.MoveDraggedTile(c.target);
        EXPECT_EQ(Faces(kOwnSeat, 1, 5), c.after);
        // The move sound with flags 17 is noted only when a tile actually moves. A drop onto
        // itself plays nothing.
        EXPECT_EQ(game.Called("PlaySoundRes 29100 17"), c.moved);
        if (c.moved) {
            EXPECT_EQ(game.m_drag.index, -1);
            EXPECT_EQ(game.m_drag.active, 0);
            EXPECT_NE(Own(1).nObject, 0); // laid out again
            // The drag words travel with their faces.
            for (int p = 1; p <= 5; ++p)
                EXPECT_EQ(Own(p).drag, 10 * Own(p).nFace) << p;
        }
    }
}

// Three refusals in turn: the source is locked, the source now holds another face, and the index
// is no place at all. The faces do not change, and no neighbour call is noted.
TEST_F(HandsTest, ALockedOrChangedTileIsNotDragged) {
    Hold({1, 2, 3});
    Own(2).locked = 1;
    game.m_drag.index = 2;
    game.m_drag.nFace = 2;
    game.m_drag.active = 1;
    game.MoveDraggedTile(3);
    EXPECT_EQ(Faces(kOwnSeat, 1, 3), (std::vector<int>{1, 2, 3}));
    Own(2).locked = 0;
    game.m_drag.nFace = 7; // the place holds another face by now
    game.MoveDraggedTile(3);
    EXPECT_EQ(Faces(kOwnSeat, 1, 3), (std::vector<int>{1, 2, 3}));
    game.m_drag.index = 40; // never a place
    game.MoveDraggedTile(3);
    EXPECT_TRUE(game.calls.empty());
}

TEST_F(HandsTest, DropFindsTheColumnUnderThePoint) {
    Hold({1, 2, 3, 4});
    game.LayoutHand(kOwnSeat);
    // Place 2 stands at x = 11 w inside the area (left 100).
    EXPECT_EQ(game.HitTestOwnColumn(11 * 54, 0), 2);
    EXPECT_EQ(game.HitTestOwnColumn(11 * 54 + 53, 99), 2);
    EXPECT_EQ(game.HitTestOwnColumn(11 * 54, 100), -1);
    EXPECT_EQ(game.HitTestOwnColumn(0, 10), -1); // place 13 is not held

    game.m_drag.index = 1;
    game.m_drag.nFace = 1;
    game.m_drag.grabOffset = 20;
    game.m_drag.active = 1;
    // World x 100 + 10 w + 21 + 20 -> column of place 3.
    game.DropDraggedTile(0, 100 + 10 * 54 + 41, 650);
    EXPECT_EQ(Faces(kOwnSeat, 1, 4), (std::vector<int>{2, 3, 1, 4}));
    EXPECT_EQ(game.m_drag.active, 0);
    EXPECT_EQ(game.m_drag.finished, 1);
}

} // namespace
} // namespace handstest
