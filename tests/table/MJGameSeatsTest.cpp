/*
 * Checks where and how DrawBuffPanel draws a seat's name plate. Each test makes a 200 by 50 plate
 * and stores it in the game's plate slot for a seat. It then sets that seat's entry in the seat
 * panel, calls DrawBuffPanel, and reads the plate's position, visibility and coloured pixels back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Entity.h"
#include "engine/Plane.h"
#include "platform/base/Time.h"
#include "platform/win.h"
#include "table/MJGame.h"
#include "table/MJSeatPanel.h"
#include "tests/table/TableTestApp.h"
#include "tests/table/TableTestKit.h"

namespace {

// A game object with fixed hand areas and name plates made by the test.
class CPlateGame : public CMJGameEx {
public:
    // Every seat reports the same hand area: left 100, top 200, right 300, bottom 260. Each
    // expected position below is measured from these edges or from the middle y, 230.
    void GetHandArea(int, RECT* rect) override { *rect = {100, 200, 300, 260}; }
    void SetPlate(int seat, Entity* plate) { m_pBuffPanels[seat] = plate; }
};

class MJGameSeatsTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.game = &game;
        app.panel = &panel;
        screen = tabletest::AttachTableGame(game);
        game.InitScreen(screen, 744, 710);
        game.SetFont(16, 400, "宋体");
    }
    void TearDown() override {
        tabletest::StopTableGame(game, screen);
    }
    Entity* MakePlate(int seat) {
        // The plate starts off screen at (-100, -100), so any position checked afterwards must
        // come from DrawBuffPanel moving it.
        Entity* plate = game.CreatePlane(2, -100, -100, 200, 50, 0xff00ff, nullptr);
        game.SetPlate(seat, plate);
        return plate;
    }
    // Pixels of the plate that the name's text coloured.
    static int TextPixels(Entity* plate) {
        const DWORD* pixels = Plane::GetPixels(plate);
        const int count = static_cast<int>(plate->GetWidth() * plate->GetHeight());
        // Pixel 0 is taken as the background; every pixel that differs from it counts as text, so
        // an empty plate gives 0.
        const DWORD background = pixels[0];
        int text = 0;
        for (int i = 0; i < count; ++i)
            text += pixels[i] != background;
        return text;
    }

    platform::ScopedVirtualClock clock{1000};
    CTableTestApp app;
    CPlateGame game;
    CMJSeatPanel panel;
    HDC screen = nullptr;
};

TEST_F(MJGameSeatsTest, NamePlateSitsBesideTheHand) {
    struct Case {
        BOOL small;
        int seat;
        LONG x, y;
    } cases[] = {
        {FALSE, 0, 75, 230}, {FALSE, 1, 200, 175}, {FALSE, 2, 325, 230}, {FALSE, 3, 200, 285},
        {TRUE, 0, 305, 230}, {TRUE, 1, 200, 265},  {TRUE, 2, 95, 230},   {TRUE, 3, 200, 195},
    };
    // In the normal layout the plate's left x or centre y sits 25 px outside the hand area's left
    // (seat 0), top (1), right (2) or bottom (3) edge, e.g. 100 - 25 = 75. In the small layout it
    // sits 5 px past the opposite edge, e.g. 300 + 5 = 305 for seat 0.
    for (const Case& c : cases) {
        app.SetSmallScreen(c.small);
        Entity* plate = MakePlate(c.seat);
        ASSERT_NE(plate, nullptr);
        panel.GetSeatEntry(c.seat)->name = "东家";
        game.DrawBuffPanel(c.seat);
        EXPECT_EQ(plate->GetX(), c.x) << "seat " << c.seat << " small " << c.small;
        EXPECT_EQ(plate->GetCenterY(), c.y) << "seat " << c.seat << " small " << c.small;
        EXPECT_TRUE(plate->IsVisible());
        EXPECT_GT(TextPixels(plate), 0);
    }
}

TEST_F(MJGameSeatsTest, PlateIsRedrawnFromScratch) {
    Entity* plate = MakePlate(3);
    panel.GetSeatEntry(3)->name = "自己";
    game.DrawBuffPanel(3);
    EXPECT_GT(TextPixels(plate), 0);
    // The pixels are copied because the next DrawBuffPanel writes into the same buffer; 200 * 50
    // is the plate size from MakePlate.
    const std::vector<DWORD> white(Plane::GetPixels(plate), Plane::GetPixels(plate) + 200 * 50);
    panel.GetSeatEntry(3)->ready = 1; // the same name in yellow
    game.DrawBuffPanel(3);
    const std::vector<DWORD> yellow(Plane::GetPixels(plate), Plane::GetPixels(plate) + 200 * 50);
    EXPECT_NE(white, yellow);
    panel.GetSeatEntry(3)->name.clear(); // the player left
    game.DrawBuffPanel(3);
    // Having no text pixels after the name is emptied shows the earlier text was wiped, not drawn
    // over.
    EXPECT_EQ(TextPixels(plate), 0);
}

TEST_F(MJGameSeatsTest, NothingToDrawOn) {
    panel.GetSeatEntry(1)->name = "对家";
    game.DrawBuffPanel(1); // no plate yet
    game.DrawBuffPanel(4);
    game.DrawBuffPanel(-1);
    MakePlate(1);
    app.panel = nullptr; // no seat panel
    game.DrawBuffPanel(1);
    // The test passes as long as none of these calls faults: a seat with no plate, seats 4 and -1,
    // and no seat panel.
    SUCCEED();
}

} // namespace
