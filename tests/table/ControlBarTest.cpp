// The control bar's layout on a normal (1024 x 768) and a small (800 x 600)
// screen: the start and look-at-cards buttons, the four picture buttons, the
// claim bar with or without its chi slot, and the system bar of a seated
// player.

#include "tests/table/CommandsFixture.h"

namespace commandstest {
namespace {

class ControlBarTest : public CommandsFixture {
protected:
    static POINT Centre(Entity* entity) {
        return entity != nullptr ? POINT{entity->GetX(), entity->GetCenterY()} : POINT{-1, -1};
    }
    static void ExpectAt(Entity* entity, int x, int y, const char* what) {
        const POINT p = Centre(entity);
        EXPECT_EQ(p.x, x) << what;
        EXPECT_EQ(p.y, y) << what;
    }
    // The own hand's top edge on the screen.
    int OwnHandTop() { return game.handAreas[kOwnSeat].top - (game.GetWorldHeight() - game.GetScreenHeight()); }
    static int EventOf(ControlRecord* control, int slot) {
        return control != nullptr && control->events != nullptr ? static_cast<int>(control->events[slot].msg) : 0;
    }
};

TEST_F(ControlBarTest, ButtonsAndBarsStandWhereTheScreenSizeSays) {
    const struct Case {
        const char* name;
        int width, height;
        bool small;
        int chi; // start word 28
        int pictureY, lookY;
    } cases[] = {
        {"normal, chi allowed", 1024, 768, false, 1, 768 - 15, 768 - 13},
        {"normal, no chi", 1024, 768, false, 0, 768 - 15, 768 - 13},
        {"small, chi allowed", 800, 600, true, 1, 600 - 85, 600 - 83},
        {"small, no chi", 800, 600, true, 0, 600 - 85, 600 - 83},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        info.SetStart(28, c.chi);
        Start(c.width, c.height, c.small);
        game.calls.clear();
        game.LayoutControlBar();

        ExpectAt(EntityOf(game.m_pStartButton), c.width / 2, 6 * c.height / 7, "start");
        ExpectAt(game.m_pStartFrameButton->GetEntity(), c.width / 2, 6 * c.height / 7, "start picture");
        ExpectAt(EntityOf(game.m_pLookAtCardsButton), 36, c.lookY, "look at cards");
        FrameButton* pictures[] = {game.m_pMusicFrameButton, game.m_pSkinFrameButton, game.m_pAutoPlayFrameButton,
                                   game.m_pScreenshotFrameButton};
        const int xs[] = {22, 65, 108, 151};
        for (int i = 0; i < 4; ++i)
            ExpectAt(pictures[i]->GetEntity(), xs[i], c.pictureY, "picture button");

        // Claim bar: pass, hu, kong, peng, and chi in slot 4 where allowed.
        BUTTONFRAME* claim = game.m_pClaimBar;
        const int slots = c.chi ? 5 : 4;
        EXPECT_EQ(claim->GetSlotCount(), slots);
        ControlRecord* order[] = {game.m_pPassButton, game.m_pHuButton, game.m_pGangButton, game.m_pPengButton};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(claim->GetButton(i), order[i]) << i;
        if (c.chi)
            EXPECT_EQ(claim->GetButton(4), game.m_pChiButton);
        else
            ExpectAt(EntityOf(game.m_pChiButton), -100, -100, "chi parked");
        EXPECT_EQ(claim->GetWidth(), slots * 40 + 10 + 12);
        const int t = OwnHandTop();
        const int rightHand = game.handAreas[2].right - game.handAreas[2].left;
        ExpectAt(claim->GetFrameEntity(), c.width - claim->GetWidth() / 2 - rightHand - 20, t - 20 - 10, "claim bar");
        // The buttons ride on the bar's tiles.
        EXPECT_EQ(Centre(EntityOf(game.m_pPassButton)).y, t - 30);

        // System bar: six slots of 30 between caps of 10 and 12, 34 high.
        BUTTONFRAME* system = game.m_pSystemBar;
        const int w = system->GetWidth();
        EXPECT_EQ(w, 6 * 30 + 10 + 12);
        if (c.small) {
            ExpectAt(system->GetFrameEntity(), 12 - w / 2, t - system->GetHeight() / 2, "system bar, small");
            EXPECT_EQ(EventOf(system->GetControlRecord(), 2), 210052);
            EXPECT_EQ(EventOf(system->GetControlRecord(), 3), 210053);
        } else {
            ExpectAt(system->GetFrameEntity(), w / 2 + 50, c.height - 19, "system bar, normal");
            EXPECT_EQ(system->GetStyle() & 3u, 3u) << "fades with the mouse";
        }
        EXPECT_EQ(game.Count("CloseSystemBar"), 1);

        game.PumpMessages();
        game.Shutdown();
        ::ReleaseDC(nullptr, screen);
        screen = nullptr;
    }
}

TEST_F(ControlBarTest, ALookerOnsSystemBarStaysWhereItIs) {
    app.SetLookOn(TRUE);
    StartNormal();
    Entity* bar = game.m_pSystemBar->GetFrameEntity();
    const POINT before = Centre(bar);
    game.LayoutControlBar();
    EXPECT_EQ(Centre(bar).x, before.x);
    EXPECT_EQ(Centre(bar).y, before.y);
    EXPECT_FALSE(game.Called("CloseSystemBar"));
    // The rest of the bar is laid out as for a seated player.
    ExpectAt(EntityOf(game.m_pLookAtCardsButton), 36, 768 - 13, "look at cards");
    game.ShowLookAtCardsButton();
    EXPECT_TRUE(EntityOf(game.m_pLookAtCardsButton)->IsVisible());
}

} // namespace
} // namespace commandstest
