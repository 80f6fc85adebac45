// Auto-play: switching it on and off (sign, animation, chat lines, the click
// on the table, the button), taking over after three forced discards in a
// row, the robot on the turn clock's ticks, and a new hand on auto-play.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/GameApp.h"
#include "engine/FrameButton.h"
#include "engine/InputController.h"
#include "tests/table/ClockFixture.h"
#include "tests/table/RobotFixture.h"
#include "tests/client/ChatPaneText.h"

namespace autoplaytest {
namespace {

using clocktest::kOwnChair;

// The clock tests' table with the real auto-play and robot.
class AutoPlayGame : public clocktest::ClockGame {
public:
    // The override forwards to CMJGameEx, so this table runs the real auto-play switch.
    void ToggleAutoPlay() override { CMJGameEx::ToggleAutoPlay(); }
    void RobotStep() override {
        // The step is noted before the real one runs, so a test sees every step even when the
        // robot does nothing.
        Note("RobotStep");
        CMJGameEx::RobotStep();
    }

    using CMJGame::m_dwAutoPlayApply;
    using CMJGame::m_pAutoPlayPlane;
    using CMJGame::m_pAutoPlaySign;
    using CMJGame::m_nRobotPace;
    using CMJGame::m_nRobotTick;
};

// The clock fixture's table view, session and claim buttons, with the
// auto-play sign, picture and button and a chat pane that keeps its lines.
class AutoPlayTest : public ProgramFolderFixture {
protected:
    // The table windows and view come first, then the app's game, info and session pointers. The
    // engine is started before the turn state is reset and before the claim buttons and auto-play
    // sprites are created on it. The chat seam hands out the pane that records its lines in
    // chatLines.
    void SetUp() override {
        ProgramFolderFixture::SetUp();
        tabletest::PrepareTableWindows(templates);
        view = tabletest::OpenTableWindows<clocktest::ClockTableView>(main, app.m_pMainWnd, &game);
        ASSERT_NE(view, nullptr);
        app.game = &game;
        app.info = &info;
        app.session = &session;
        chat = chattest::MakeChatLinesWindow(&chatLines);
        CGameApp::PaneSeams().chatPane = [this] { return chat; };

        screen = tabletest::StartTableGame(game, 744, 710);
        game.ResetTurnState();
        // A pace of 2 makes the robot act on every second tick; TheRobotPlaysOnEverySecondTick
        // expects discards on ticks 2 and 4.
        game.m_nRobotPace = 2;
        robottest::MakeClaimButtons(game);
        MakeAutoPlaySprites();
    }
    void TearDown() override {
        // The seam is cleared before the chat window is destroyed, so it no longer hands out a
        // closed window. The view's game pointer is cleared before the game stops.
        CGameApp::PaneSeams().chatPane = nullptr;
        ::DestroyWindow(chat);
        view->game = nullptr;
        tabletest::StopTableGame(game, screen);
        tabletest::CloseTableWindows(main, app.m_pMainWnd);
        ProgramFolderFixture::TearDown();
    }

    // The sign, the picture with its colour animation (paused, as before
    // auto-play was first switched on) and the picture button.
    void MakeAutoPlaySprites() {
        // The sign is hidden at first. The plane gets an apply with a 100 interval and a callback
        // that returns 0. That apply is merged into the live list and paused with value 1, which
        // is the state before auto-play is first switched on.
        game.m_pAutoPlaySign = game.CreateSprite(2, 372, 555, 0, 0, 0, 90, 30, "", 0xff00ff);
        game.m_pAutoPlayPlane = game.CreatePlaneNoName(2, 372, 355, 64, 32, 0xff00ff);
        ApplyDesc desc;
        desc.interval = 100;
        game.m_dwAutoPlayApply = game.AddApply(
            game.m_pAutoPlayPlane->GetId(), desc, [](Entity*, ApplyDesc*, ObjectManager*, DWORD) { return 0; }, 0, 0,
            0, 2);
        game.GetObjectManager().MergePending();
        game.GetObjectManager().PauseApply(game.m_dwAutoPlayApply, 1);
        // The button's click message starts as kEvAutoPlayButton. The tests check that it becomes
        // 0 while auto-play is on and comes back when auto-play is switched off.
        game.m_pAutoPlayFrameButton = game.CreateFrameButton("托管按钮", kEvAutoPlayButton, "", 0);
    }

    // Every one of the kHandRecords places is cleared first. The listed tiles go to places 1
    // onward, and the drawn tile goes to place 0.
    void OwnHand(int drawn, std::initializer_list<int> tiles) {
        MJTILE* hand = game.m_handTiles[kOwnSeat];
        for (int i = 0; i < kHandRecords; ++i)
            hand[i] = MJTILE{};
        int i = 0;
        for (int tile : tiles) {
            MJTILE& record = hand[++i];
            record.nFace = tile;
            record.shown = 1;
            record.inHand = 1;
        }
        hand[0].nFace = drawn;
        hand[0].shown = 1;
        hand[0].inHand = 1;
    }
    // The countdown of the own turn has run out with a drawn tile.
    void ForcedDiscard() {
        // Clock position 6 with no seconds left is the own turn timing out. With a drawn 8 and
        // tiles 12 and 16, OnTimeoutAction has a discard to force.
        OwnHand(8, {12, 16});
        game.SetClockPosition(6);
        game.SetSecondsLeft(0);
        game.OnTimeoutAction();
    }
    void Post(DWORD msg) {
        // Posting only queues the message; PumpMessages delivers it, so its effect can be checked
        // on the next line.
        game.GetObjectManager().PostEngineMessage(msg, nullptr);
        game.PumpMessages();
    }
    // A tick is delivered by calling OnTimer with the view's clock timer id.
    void Tick() { game.OnTimer(view->GetClockTimerId()); }
    bool SignShown() const { return game.m_pAutoPlaySign->IsVisible() != 0; }
    // Pending applies are counted with the live ones, so an apply added and not yet merged still
    // counts.
    size_t Applies() {
        return game.GetObjectManager().GetLiveApplyCount() + game.GetObjectManager().GetPendingApplyCount();
    }
    Apply* Animation() { return game.GetObjectManager().FindLiveApply(game.m_dwAutoPlayApply); }
    int MouseSlot(int slot) {
        // Returns the message bound to the table control's event slot, or 0 when the record has no
        // events array.
        ControlRecord* record = game.GetInputController()->GetControlRecord();
        return record->events ? static_cast<int>(record->events[slot].msg) : 0;
    }

    platform::res::ResourceTable templates = panetest::PaneTemplates();
    clocktest::ClockAppFixtureApp app;
    clocktest::ClockMainWindow main;
    clocktest::ClockTableView* view = nullptr;
    clocktest::ClockInfo info;
    clocktest::RecordingSession session{&app};
    AutoPlayGame game;
    HDC screen = nullptr;
    HWND chat = nullptr;
    std::vector<std::string> chatLines;
};

TEST_F(AutoPlayTest, SwitchingOnArmsTheTableClickAndSwitchingOffUndoesIt) {
    // Switching on shows the sign and runs the plane's animation. It adds a loop on the sign and
    // sets the timeout count to 3. It routes left and right clicks on the table to the auto-play
    // events, empties the button's message and writes one chat line.
    ASSERT_FALSE(game.IsAutoPlayOn());
    game.ToggleAutoPlay();
    EXPECT_TRUE(SignShown());
    EXPECT_TRUE(game.IsAutoPlayOn());
    ASSERT_NE(Animation(), nullptr);
    EXPECT_EQ(Animation()->paused, 0u) << "the picture's animation runs";
    EXPECT_TRUE(game.GetObjectManager().HasApplyOnEntity(game.m_pAutoPlaySign->GetId())) << "the sign loops";
    EXPECT_EQ(game.m_nTimeoutCount, 3);
    EXPECT_EQ(MouseSlot(CE_CLICK), static_cast<int>(kEvAutoPlayClick));
    EXPECT_EQ(MouseSlot(CE_RBUTTONDOWN), static_cast<int>(kEvAutoPlayRightClick));
    EXPECT_EQ(game.m_pAutoPlayFrameButton->GetClickMessage().msg, 0u) << "the button sends nothing";
    EXPECT_EQ(chatLines,
              (std::vector<std::string>{"<c=255>【系统】<c=4953725>游戏已进入系统托管状态，点击鼠标左键解除!\r\n"}));

    // The apply count is taken after one on-and-off. Switching on again must reuse the sign's
    // loop, not add a second one.
    const size_t applies = Applies();
    game.ToggleAutoPlay();
    EXPECT_FALSE(SignShown());
    EXPECT_FALSE(game.IsAutoPlayOn());
    ASSERT_NE(Animation(), nullptr);
    EXPECT_EQ(Animation()->paused, 1u);
    EXPECT_EQ(Animation()->pauseValue, 1u);
    EXPECT_EQ(game.m_nTimeoutCount, 0);
    EXPECT_EQ(MouseSlot(CE_CLICK), 0);
    EXPECT_EQ(MouseSlot(CE_RBUTTONDOWN), 0);
    EXPECT_EQ(game.m_pAutoPlayFrameButton->GetClickMessage().msg, kEvAutoPlayButton);
    ASSERT_EQ(chatLines.size(), 2u);
    EXPECT_EQ(chatLines[1], "<c=255>【系统】<c=4953725>系统托管终止!\r\n");

    game.ToggleAutoPlay();
    EXPECT_EQ(Applies(), applies) << "one loop of the sign, however often it is switched on";
}

TEST_F(AutoPlayTest, TheButtonSwitchesOnAndAClickOnTheTableOff) {
    Post(kEvAutoPlayButton);
    ASSERT_TRUE(game.IsAutoPlayOn());

    // The button, pressed again, sends nothing now.
    EngineMessage click{CE_CLICK, nullptr, 0};
    // While auto-play is on the button's message is 0, so pressing it directly changes nothing.
    game.m_pAutoPlayFrameButton->OnMessage(&click);
    game.PumpMessages();
    EXPECT_TRUE(game.IsAutoPlayOn());

    // A click anywhere on the table, through the engine's input.
    InputController* input = game.GetInputController();
    // A move, press and release at one point make a click through the engine's input. That click
    // reaches the kEvAutoPlayClick slot, which switches auto-play off and clears the count.
    input->OnMouseMove(400, 300);
    input->OnLButtonDown(400, 300, 0);
    input->OnLButtonUp(400, 300, 0);
    game.PumpMessages();
    EXPECT_FALSE(game.IsAutoPlayOn());
    EXPECT_EQ(game.m_nTimeoutCount, 0);

    Post(kEvAutoPlayButton);
    ASSERT_TRUE(game.IsAutoPlayOn());
    // A right click also switches off. Four chat lines means two switches on and two off, each
    // writing one line.
    Post(kEvAutoPlayRightClick);
    EXPECT_FALSE(game.IsAutoPlayOn());
    EXPECT_EQ(chatLines.size(), 4u);
}

TEST_F(AutoPlayTest, ALookerOnHasNoAutoPlayAndNoRobot) {
    // For a looker-on the switch does nothing: no sign, no count and no chat line.
    app.SetLookOn(TRUE);
    game.ToggleAutoPlay();
    EXPECT_FALSE(SignShown());
    EXPECT_EQ(game.m_nTimeoutCount, 0);
    EXPECT_TRUE(chatLines.empty());

    // Even with the count forced to 3 and pass offered and shown, four robot steps send nothing
    // for a looker-on.
    game.m_nTimeoutCount = 3;
    game.m_ClaimOffers[CMJGame::kClaimPass].offered = 1;
    game.ShowClaimButton(CMJGame::kClaimPass, 1);
    for (int i = 0; i < 4; ++i)
        game.RobotStep();
    EXPECT_TRUE(session.sent.empty()) << "no pass sent";
}

TEST_F(AutoPlayTest, TheThirdForcedDiscardInARowHandsOverToTheRobot) {
    view->StartClockTimer();
    game.m_bClockShown = 1;
    // Auto-play must still be off before each of the three forced discards, and it is on only
    // after the third.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FALSE(game.IsAutoPlayOn()) << i;
        ForcedDiscard();
    }
    EXPECT_TRUE(game.IsAutoPlayOn());
    EXPECT_EQ(game.m_nTimeoutCount, 3);
    game.ToggleAutoPlay();

    // A click on an own tile or a table button in between starts again.
    const struct Case {
        const char* name;
        std::function<void()> action;
    } cases[] = {
        {"a tile click",
         [this] {
             MJENTITY entry;
             entry.index = 1;
             game.OnDiscardClick(&game.m_handTiles[kOwnSeat][1], &entry);
         }},
        {"a table button", [this] { Post(kEvSortButton); }},
    };
    // Each action restarts the run. The two discards before it no longer count, so after it the
    // second forced discard leaves auto-play off and the third switches it on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForcedDiscard();
        ForcedDiscard();
        c.action();
        ForcedDiscard();
        ForcedDiscard();
        EXPECT_FALSE(game.IsAutoPlayOn());
        ForcedDiscard();
        EXPECT_TRUE(game.IsAutoPlayOn());
        game.ToggleAutoPlay();
    }
}

TEST_F(AutoPlayTest, TheRobotPlaysOnEverySecondTickAndThroughTheNextHand) {
    view->StartClockTimer();
    game.m_bClockShown = 1;
    game.ToggleAutoPlay();
    OwnHand(8, {12, 16});
    game.SetClockPosition(6);
    game.SetSecondsLeft(10);
    std::vector<int> discards;
    // The calls are cleared before each tick, so a tick is noted only if it made a discard itself.
    // With a robot pace of 2, the discards fall on ticks 2 and 4.
    for (int tick = 1; tick <= 4; ++tick) {
        game.calls.clear();
        Tick();
        if (game.Count("DiscardTile 0") + game.Count("DiscardTile 1") + game.Count("DiscardTile 2") > 0)
            discards.push_back(tick);
    }
    EXPECT_EQ(discards, (std::vector<int>{2, 4}));

    // The start of the next hand keeps auto-play on; its first tick acts.
    game.OnStartButton();
    EXPECT_EQ(game.m_nTimeoutCount, 3);
    game.calls.clear();
    Tick();
    EXPECT_TRUE(game.Called("RobotStep"));
    EXPECT_TRUE(game.Called("DiscardTile 0") || game.Called("DiscardTile 1") || game.Called("DiscardTile 2"));

    // Without auto-play the start clears the count as before.
    game.ToggleAutoPlay();
    game.m_nTimeoutCount = 2;
    game.OnStartButton();
    EXPECT_EQ(game.m_nTimeoutCount, 0);
}

} // namespace
} // namespace autoplaytest
