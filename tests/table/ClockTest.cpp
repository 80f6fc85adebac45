// The turn clock: the hand's paths, the tile controls' click events by
// operation mode and clock, the clock's picture, and the countdown on the
// table view's clock timer with its sounds, its stuck report and its guards.

#include <algorithm>
#include <climits>
#include <vector>

#include "tests/table/ClockFixture.h"

namespace clocktest {
namespace {

class ClockTest : public ClockFixture {
protected:
    // An own hand tile at place 0 bound to an entry with a tile control.
    ControlRecord* BindOwnDrawnTile() {
        OwnHand(8, {});
        const int n = game.BindTileEntity(kTileKindHand, kOwnSeat, 0);
        if (n == 0)
            return nullptr;
        game.BindOwnTileControl(n);
        return game.GetTileControl(game.GetTileEntity(n)->control);
    }
    static int ClickEvent(ControlRecord* control) {
        return control->events ? static_cast<int>(control->events[CE_CLICK].msg) : 0;
    }
    static int SrcX(Entity* sprite) {
        SpriteRecord* record = Sprite::GetRecord(sprite);
        return record ? record->nSrcX : -1;
    }
    void StartClockAt(int position, int seconds) {
        view->StartClockTimer();
        game.SetClockPosition(position);
        game.m_bClockShown = 1;
        game.m_bClockTicks = 1;
        game.SetSecondsLeft(seconds);
    }
    void Tick() { game.OnTimer(view->GetClockTimerId()); }
};

TEST_F(ClockTest, HandStepsThroughItsPathEveryHundredMilliseconds) {
    const struct Case {
        int from, to;
        std::vector<int> frames;
    } cases[] = {
        {6, 0, {7, 0}},       {0, 6, {7, 6}},       {2, 6, {1, 0, 7, 6}},
        {0, 4, {7, 6, 5, 4}}, {4, 6, {5, 6}},       {2, 0, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        game.SetClockPosition(c.from);
        game.m_bHandMoved = 0;
        RunEngine(20); // the engine's time is current, as between frames
        game.KW_MoveClockHand(c.from, c.to);
        EXPECT_EQ(game.KW_GetPointTo(), c.to);
        EXPECT_EQ(game.m_bHandMoved, 1);
        EXPECT_EQ(game.m_nClockFrame, c.from) << "nothing moves at once";
        // One position per step of at least 100 ms (steps start on frames).
        std::vector<int> frames;
        int elapsed = 0, reached = -1;
        for (; elapsed < 1000; elapsed += 10) {
            RunEngine(10);
            if (frames.empty() ? game.m_nClockFrame != c.from : game.m_nClockFrame != frames.back())
                frames.push_back(game.m_nClockFrame);
            if (reached < 0 && frames.size() == c.frames.size())
                reached = elapsed + 10;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_GE(reached, 100 * static_cast<int>(c.frames.size()));
        EXPECT_EQ(game.m_nClockFrame, c.to) << "the move has ended";
    }
}

TEST_F(ClockTest, MovesInQuickSuccessionPlayOneAfterTheOther) {
    game.SetClockPosition(2);
    RunEngine(20);
    game.KW_MoveClockHand(2, 4);
    game.KW_MoveClockHand(4, 6);
    EXPECT_EQ(game.KW_GetPointTo(), 6);
    std::vector<int> frames;
    for (int elapsed = 0; elapsed < 1500; elapsed += 10) {
        RunEngine(10);
        if (frames.empty() ? game.m_nClockFrame != 2 : game.m_nClockFrame != frames.back())
            frames.push_back(game.m_nClockFrame);
    }
    EXPECT_EQ(frames, (std::vector<int>{3, 4, 5, 6}));
}

// However many moves are queued before the first step runs, each plays its
// whole path in turn and the picture ends where the hand points.
TEST_F(ClockTest, ManyQueuedMovesEndAtTheLastTarget) {
    const struct Case {
        std::vector<int> targets; // from 2
        std::vector<int> frames;
    } cases[] = {
        {{4, 6, 0, 2, 4}, {3, 4, 5, 6, 7, 0, 1, 2, 3, 4}},
        {{4, 6, 0, 2, 4, 0}, {3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 3, 2, 1, 0}},
        {{6, 0, 2, 6, 4, 2, 0}, {1, 0, 7, 6, 7, 0, 1, 2, 1, 0, 7, 6, 5, 4, 3, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targets.size());
        game.SetClockPosition(2);
        RunEngine(20);
        int from = 2;
        for (int to : c.targets) {
            game.KW_MoveClockHand(from, to);
            from = to;
        }
        EXPECT_EQ(game.KW_GetPointTo(), c.targets.back());
        std::vector<int> frames;
        for (int elapsed = 0; elapsed < 5000; elapsed += 10) {
            RunEngine(10);
            if (frames.empty() ? game.m_nClockFrame != 2 : game.m_nClockFrame != frames.back())
                frames.push_back(game.m_nClockFrame);
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(game.m_nClockFrame, game.KW_GetPointTo());
    }
}

TEST_F(ClockTest, ClickOfOwnTilesFollowsTheModeAndTheClock) {
    ControlRecord* control = BindOwnDrawnTile();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(ClickEvent(control), 0) << "the clock points elsewhere";

    // The clock reaching the own seat rebinds, even without a visible move.
    game.SetClockPosition(6);
    game.KW_MoveClockHand(6, 6);
    EXPECT_EQ(ClickEvent(control), static_cast<int>(kEvTileDiscardClick));
    EXPECT_EQ(game.m_nClockFrame, 6);

    const struct Case {
        int mode;
        DWORD click;
    } cases[] = {{1, kEvTilePengClick}, {2, kEvTileKongClick}, {3, kEvTileChiClick}, {0, kEvTileDiscardClick}};
    for (const Case& c : cases) {
        game.SetOperationMode(c.mode);
        EXPECT_EQ(ClickEvent(control), static_cast<int>(c.click)) << "mode " << c.mode;
    }

    // Setting the same mode again does not rebind.
    game.SetControlEvent(control, CE_CLICK, 123);
    game.SetOperationMode(0);
    EXPECT_EQ(ClickEvent(control), 123);

    // The clock leaving the own seat takes the click away.
    game.KW_MoveClockHand(6, 0);
    EXPECT_EQ(ClickEvent(control), 0);
}

TEST_F(ClockTest, ClockShowsItsFrameAndSecondsBesideTheCentre) {
    RECT rect{};
    game.GetClockRect(&rect);
    EXPECT_EQ(rect.left, 276);
    EXPECT_EQ(rect.right, 341);
    EXPECT_EQ(rect.top, 322);
    EXPECT_EQ(rect.bottom, 387);

    game.m_bClockShown = 1;
    const struct Case {
        int seconds, tens, ones;
    } cases[] = {{37, 3, 7}, {5, 0, 5}, {0, 0, 0}, {150, 9, 9}, {-4, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        game.SetClockPosition(2);
        game.SetSecondsLeft(c.seconds);
        game.DrawClock();
        EXPECT_EQ(SrcX(game.m_pClockDigits[0]), 8 * c.tens);
        EXPECT_EQ(SrcX(game.m_pClockDigits[1]), 8 * c.ones);
        EXPECT_EQ(SrcX(game.m_pClockHand), 112);
        EXPECT_TRUE(Visible(game.m_pClockFace));
        EXPECT_EQ(game.m_pClockFace->GetX(), 276 + 32 + 1);
        EXPECT_EQ(game.m_pClockFace->GetCenterY(), 322 + 32 + 1);
    }
    game.m_bClockShown = 0;
    game.DrawClock();
    EXPECT_FALSE(Visible(game.m_pClockFace));
}

TEST_F(ClockTest, StartTurnClockPointsAtTheStartingChairOnlyBeforeAnyMove) {
    info.startChair = 3; // relative seat 0
    info.option100 = FALSE;
    game.StartTurnClock();
    EXPECT_TRUE(view->IsClockRunning());
    EXPECT_EQ(game.m_bClockShown, 1);
    EXPECT_EQ(game.m_bClockTicks, 1);
    EXPECT_EQ(game.KW_GetPointTo(), 0);
    EXPECT_EQ(game.GetSecondsLeft(), info.claimSeconds);

    info.startChair = kOwnChair;
    info.option100 = TRUE;
    game.StartTurnClock();
    EXPECT_EQ(game.KW_GetPointTo(), 6);
    EXPECT_EQ(game.m_nClockFrame, 6);
    EXPECT_EQ(game.GetSecondsLeft(), info.discardSeconds);

    // Once the hand has moved, the clock keeps its hand and seconds.
    game.KW_MoveClockHand(6, 2);
    game.SetSecondsLeft(4);
    game.StartTurnClock();
    EXPECT_EQ(game.KW_GetPointTo(), 2);
    EXPECT_EQ(game.GetSecondsLeft(), 4);
}

TEST_F(ClockTest, StartTurnClockKeepsTheHandForAStartChairNotAtTheTable) {
    for (const int chair : {-1, 4, 1000, static_cast<int>(0x87878787)}) {
        SCOPED_TRACE(chair);
        game.SetClockPosition(2);
        game.m_bHandMoved = 0;
        info.startChair = chair;
        info.option100 = FALSE;
        game.StartTurnClock();
        EXPECT_TRUE(view->IsClockRunning());
        EXPECT_EQ(game.m_bClockShown, 1);
        EXPECT_EQ(game.KW_GetPointTo(), 2);
        EXPECT_EQ(game.m_nClockFrame, 2);
        EXPECT_EQ(game.GetSecondsLeft(), info.claimSeconds);
    }
}

TEST_F(ClockTest, LastSixSecondsTickAndTheZeroTickActs) {
    StartClockAt(6, 7);
    OwnHand(8, {12, 16});
    Advance(1000);
    EXPECT_EQ(game.GetSecondsLeft(), 6);
    EXPECT_TRUE(app.sounds.empty());
    for (int expected = 5; expected >= 1; --expected) {
        Advance(1000);
        ASSERT_EQ(game.GetSecondsLeft(), expected);
        ASSERT_FALSE(app.sounds.empty());
        EXPECT_EQ(app.sounds.back(), (std::pair<UINT, DWORD>{29000u + expected, SND_ASYNC}));
    }
    EXPECT_FALSE(game.Called("DiscardTile 0"));
    Advance(1000);
    EXPECT_EQ(game.GetSecondsLeft(), 0);
    EXPECT_EQ(app.sounds.back(), (std::pair<UINT, DWORD>{29000u, SND_ASYNC}));
    EXPECT_TRUE(game.Called("DiscardTile 0")) << "the time-out acts in the tick that reaches 0";
    EXPECT_EQ(app.sounds.size(), 6u);
}

TEST_F(ClockTest, ClaimWindowCountsDownSilently) {
    StartClockAt(2, 3);
    game.m_bClockTicks = 0;
    Advance(3000);
    EXPECT_EQ(game.GetSecondsLeft(), 0);
    EXPECT_TRUE(app.sounds.empty());
}

TEST_F(ClockTest, ClockStuckAtZeroIsReportedChairByChairFromTheDealer) {
    const struct Case {
        int dealer;
        std::vector<int> reportsAt; // stuck seconds after which the own chair reported
    } cases[] = {{2, {30, 70}}, {1, {40, 80}}, {3, {60}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dealer);
        info.dealer = c.dealer;
        session.sent.clear();
        game.m_nStuckSeconds = 0;
        StartClockAt(2, 0);
        std::vector<int> reports;
        for (int t = 1; t <= 89; ++t) {
            const int before = session.Count(GR_TIMEOUT_REPORT);
            Tick();
            if (session.Count(GR_TIMEOUT_REPORT) != before)
                reports.push_back(t);
        }
        EXPECT_EQ(reports, c.reportsAt);
    }
}

// The dealer is a word of the start record: one naming no chair starts the
// round of reports at chair 0 (the own chair 2 reports third).
TEST_F(ClockTest, ADealerNamingNoChairStartsTheReportsAtChairZero) {
    for (const int dealer : {-1, 4, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(dealer);
        info.dealer = dealer;
        session.sent.clear();
        game.m_nStuckSeconds = 0;
        StartClockAt(2, 0);
        std::vector<int> reports;
        for (int t = 1; t <= 89; ++t) {
            const int before = session.Count(GR_TIMEOUT_REPORT);
            Tick();
            if (session.Count(GR_TIMEOUT_REPORT) != before)
                reports.push_back(t);
        }
        EXPECT_EQ(reports, std::vector<int>{50});
    }
}

TEST_F(ClockTest, CountdownRunsOnlyOnTheViewsClockTimer) {
    StartClockAt(2, 5);
    game.OnTimer(view->GetClockTimerId() + 1);
    game.OnTimer(1234);
    EXPECT_EQ(game.GetSecondsLeft(), 5) << "other ids are not the clock";

    app.SetOffline(TRUE);
    Tick();
    EXPECT_EQ(game.GetSecondsLeft(), 5) << "offline, the clock stands";
    app.SetOffline(FALSE);

    const UINT_PTR id = view->GetClockTimerId();
    view->StopClockTimer();
    game.OnTimer(id);
    EXPECT_EQ(game.GetSecondsLeft(), 5) << "a stopped clock does not count";
}

TEST_F(ClockTest, AutoPlayTakesARobotStepEveryTickEvenAtNegativeSeconds) {
    StartClockAt(2, -1);
    game.m_nTimeoutCount = 3;
    Tick();
    EXPECT_EQ(game.GetSecondsLeft(), -1);
    EXPECT_EQ(game.m_nStuckSeconds, 0);
    EXPECT_TRUE(game.Called("RobotStep"));
    game.calls.clear();
    game.m_nTimeoutCount = 2;
    Tick();
    EXPECT_FALSE(game.Called("RobotStep"));
}

TEST_F(ClockTest, LookAtCardsAndChatBubbleTimersAreOneShot) {
    view->SetTimer(kTimerLookAtCards, 15000, nullptr);
    Advance(15000);
    Advance(15000);
    EXPECT_EQ(std::count(view->ticks.begin(), view->ticks.end(), kTimerLookAtCards), 1);

    for (int bubble = 0; bubble < 4; ++bubble) {
        game.m_pChatBubblePlanes[bubble] = game.CreatePlane(3, 100, 100, 187, 144, 0, "bubble");
        game.m_pChatTextPlanes[bubble] = game.CreatePlane(3, 100, 100, 150, 100, 0, "text");
        game.ShowObject(game.m_pChatBubblePlanes[bubble], 1);
        game.ShowObject(game.m_pChatTextPlanes[bubble], 1);
    }
    view->SetTimer(kTimerChatBubbleFirst + 2, 10000, nullptr);
    Advance(10000);
    for (int bubble = 0; bubble < 4; ++bubble) {
        EXPECT_EQ(Visible(game.m_pChatBubblePlanes[bubble]), bubble != 2) << bubble;
        EXPECT_EQ(Visible(game.m_pChatTextPlanes[bubble]), bubble != 2) << bubble;
    }
    Advance(10000);
    EXPECT_EQ(std::count(view->ticks.begin(), view->ticks.end(), kTimerChatBubbleFirst + 2), 1);
}

TEST_F(ClockTest, ResetTurnStateClearsTheBlock) {
    StartClockAt(6, 9);
    game.m_nOperationMode = 3;
    game.m_bDiscardPending = 1;
    EXPECT_EQ(game.ResetTurnState(), 4);
    EXPECT_EQ(game.m_bClockShown, 0);
    EXPECT_EQ(game.m_bClockTicks, 0);
    EXPECT_EQ(game.GetSecondsLeft(), 0);
    EXPECT_EQ(game.KW_GetPointTo(), 0);
    EXPECT_EQ(game.m_nClockFrame, 0);
    EXPECT_EQ(game.GetOperationMode(), 0);
    EXPECT_EQ(game.IsDiscardPending(), 0);
}

} // namespace
} // namespace clocktest
