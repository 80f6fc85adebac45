// The turn clock: the hand's paths, the tile controls' click events by
// operation mode and clock, the clock's picture, and the countdown on the
// table view's clock timer with its sounds, its stuck report and its guards.

#include <algorithm>
#include <climits>
#include <vector>

#include "table/MJGameNotify.h"
#include "tests/table/ClockFixture.h"

namespace clocktest {
namespace {

class ClockTest : public ClockFixture {
protected:
    // The clock stuck at 0 on the own turn for 89 ticks: the ticks at which
    // the own chair reported it.
    std::vector<int> StuckReportTicks() {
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
        return reports;
    }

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
        const std::vector<int> reports = StuckReportTicks();
        EXPECT_EQ(reports, c.reportsAt);
    }
}

// A looker-on's chair is the one it watches: the player in that chair
// reports the stuck clock, the looker-on never does.
TEST_F(ClockTest, OnlyThePlayerReportsTheStuckClockNotALookerOn) {
    info.dealer = 2;
    EXPECT_EQ(StuckReportTicks(), (std::vector<int>{30, 70})) << "the player";
    app.SetLookOn(TRUE);
    EXPECT_EQ(StuckReportTicks(), std::vector<int>{}) << "a looker-on of the same chair";
}

// The dealer is a word of the start record: one naming no chair starts the
// round of reports at chair 0 (the own chair 2 reports third).
TEST_F(ClockTest, ADealerNamingNoChairStartsTheReportsAtChairZero) {
    for (const int dealer : {-1, 4, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(dealer);
        info.dealer = dealer;
        const std::vector<int> reports = StuckReportTicks();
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

// ---- The turn at the end of the deal.

// A notification as the server sends it: the words given, the rest 0.
struct Notice {
    DWORD code = 0;
    std::vector<std::pair<int, int>> words;
    int bytes = 0;
};
Notice Discarded(int chair, int tile) { return {NOTIFY_TILE_DISCARDED, {{1, chair}, {21, tile}}, 88}; }
Notice Drawn(int chair, int wall) { return {NOTIFY_TILE_DRAWN, {{0, chair}, {1, -1}, {2, wall}}, 12}; }
Notice Penged(int chair, int discarder, int tile, int a, int b) {
    return {NOTIFY_PENG_MELD, {{3, chair}, {4, discarder}, {5, tile}, {6, a}, {7, b}, {8, -1}}, 64};
}
Notice TurnTimedOut() { return {NOTIFY_TURN_TIMEOUT, {}, 16}; }

// A quick server plays on while the dice roll and the deal is shown: the
// dealer's first discard and the next seats' moves come before the deal has
// finished. The deal's end leaves the turn where the last notification put
// it, with the seconds and the ticking it set, so that the own seat draws
// when its claim window runs out, as on any other turn; only a hand that
// nobody touched starts on the dealer's turn with its 20 seconds.
TEST_F(ClockTest, TheDealsEndKeepsTheTurnThatMovedOnWhileTheDiceRolled) {
    // The dealer is chair 1 (relative seat 2): chair 0 (seat 1) and chair
    // 3 (seat 0) play after it, then the own chair 2.
    constexpr int kDealer = 1;
    struct Case {
        const char* name;
        std::vector<Notice> duringDice;
        int pointTo;
        int seconds;
        BOOL ticks;
        int drawsAfterSeconds; // own draws once the seconds ran out
    };
    const Case cases[] = {
        {"nobody played: the dealer's first turn", {}, 4, 20, TRUE, 0},
        {"the three seats before the own seat played: the own claim window",
         {Discarded(kDealer, 40), Drawn(0, 100), Discarded(0, 41), Drawn(3, 99), Discarded(3, 42)},
         6, info.claimSeconds, FALSE, 1},
        {"the dealer's discard penged by the opposite seat: its turn",
         {Discarded(kDealer, 27), Penged(0, kDealer, 27, 0, 9)}, 2, info.discardSeconds, FALSE, 0},
        {"the turn ran out while the deal was shown: the own draw at the first tick",
         {Discarded(kDealer, 40), Drawn(0, 100), Discarded(0, 41), Drawn(3, 99), Discarded(3, 42), TurnTimedOut()},
         6, 1, FALSE, 1},
    };
    game.CreateDiceAnimations();
    session.answers[GR_DRAW] = Reply(10, {0, 52, 98, 0, 1, 2, 3, 0});
    CMJGameNotify sink;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        info.dealer = kDealer;
        info.startChair = kDealer;
        view->StopClockTimer();
        game.ResetTable();
        session.sent.clear();
        game.RollDice();
        for (const Notice& notice : c.duringDice) {
            std::vector<BYTE> data(static_cast<size_t>(notice.bytes), 0);
            for (const auto& [word, value] : notice.words)
                WriteLe32(data.data() + 4 * word, static_cast<DWORD>(value));
            EXPECT_TRUE(sink.DispatchNotification(notice.code, data.data(), notice.bytes)) << notice.code;
        }
        // The dice, the deal and the flowers run up to the deal's end,
        // which starts the clock timer.
        for (int ms = 0; ms < 6000 && !view->IsClockRunning(); ms += 10)
            RunEngine(10);
        ASSERT_TRUE(view->IsClockRunning()) << "the deal has finished";
        EXPECT_EQ(game.KW_GetPointTo(), c.pointTo);
        EXPECT_EQ(game.GetSecondsLeft(), c.seconds);
        EXPECT_EQ(game.m_bClockTicks, c.ticks);

        Advance(static_cast<uint64_t>(c.seconds) * 1000 - 500);
        EXPECT_EQ(session.Count(GR_DRAW), 0) << "before the seconds ran out";
        Advance(1000);
        EXPECT_EQ(session.Count(GR_DRAW), c.drawsAfterSeconds);
        // Whatever the time-out did, it is over before the next case.
        Advance(6000);
    }
}

// A table reset while the dice roll or the deal is shown (a restore after
// the connection came back, the table of a new hand) ends them: the hand
// before is never dealt again over the table, and the next roll deals as
// ever.
TEST_F(ClockTest, ATableResetWhileTheDiceRollOrTheDealIsShownEndsThem) {
    game.CreateDiceAnimations();
    info.dealer = 1;
    info.startChair = 1;
    info.dice = {3, 5};
    auto diceShown = [this] {
        bool shown = false;
        for (Entity* die : game.m_pDice)
            shown = shown || (die != nullptr && die->IsVisible());
        return shown;
    };
    const struct Case {
        const char* name;
        bool afterTheDice; // else while they roll
    } cases[] = {{"while the dice roll", false}, {"while the deal is shown", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->StopClockTimer();
        game.ResetTable();
        game.RollDice();
        RunEngine(200);
        ASSERT_TRUE(diceShown()) << "the dice show while they roll";
        if (c.afterTheDice) {
            for (int ms = 0; ms < 6000 && diceShown(); ms += 10)
                RunEngine(10);
            ASSERT_FALSE(diceShown()) << "the dice have rolled";
            RunEngine(10);
            ASSERT_FALSE(view->IsClockRunning()) << "the deal is still shown";
        }

        game.ResetTable();
        for (int ms = 0; ms < 6000; ms += 10)
            RunEngine(10);
        EXPECT_FALSE(view->IsClockRunning()) << "no deal ended after the reset";
        EXPECT_FALSE(diceShown());

        game.RollDice();
        for (int ms = 0; ms < 6000 && !view->IsClockRunning(); ms += 10)
            RunEngine(10);
        EXPECT_TRUE(view->IsClockRunning()) << "the next roll deals";
    }
}

} // namespace
} // namespace clocktest
