// The table pane of this client: the engine's host with the turn clock's
// window timer, the seat names as players come and go, the game object's
// re-layout, the action buttons' colours, and which mouse input reaches the
// engine.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MJGameTableView2.h"
#include "table/MJSeatPanel.h"
#include "tests/app/ShellFixture.h"
#include "widgets/HoverButton.h"

namespace {

using shelltest::MessageTap;
using shelltest::ShellTest;

// The game object with its control bar's layout noted.
class CLayoutGame : public CMJGameEx {
public:
    void LayoutControlBar() override { ++layouts; }
    int layouts = 0;
};

class TableView2Test : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        frame = MakeFrame();
        ASSERT_NE(frame, nullptr);
        table = dynamic_cast<CMJGameTableView2*>(frame->GetTablePaneWnd());
        ASSERT_NE(table, nullptr);
    }
    int ClockTicks() { return MessageTap::Get().Count(table->m_hWnd, WM_TIMER, TABLE_CLOCK_TIMER_ID); }

    CMainFrame* frame = nullptr;
    CMJGameTableView2* table = nullptr;
};

TEST_F(TableView2Test, TheClockRunsOnceWithItsIdAndARestartGivesAFullSecond) {
    platform::ScopedVirtualClock clock;
    MessageTap::Get().Watch(table->m_hWnd);
    table->RestartClockTimer(); // nothing runs: nothing starts
    EXPECT_FALSE(table->IsClockRunning());

    table->StartClockTimer();
    table->StartClockTimer();
    EXPECT_EQ(table->GetClockTimerId(), TABLE_CLOCK_TIMER_ID);
    clock->Advance(1000);
    usertest::PumpReady();
    EXPECT_EQ(ClockTicks(), 1); // one timer, not two

    clock->Advance(600);
    table->RestartClockTimer();
    EXPECT_EQ(table->GetClockTimerId(), TABLE_CLOCK_TIMER_ID);
    clock->Advance(600);
    usertest::PumpReady();
    EXPECT_EQ(ClockTicks(), 1);
    clock->Advance(400);
    usertest::PumpReady();
    EXPECT_EQ(ClockTicks(), 2);

    // The table's reset stops it; a restart then does nothing.
    table->ResetTable();
    EXPECT_FALSE(table->IsClockRunning());
    table->RestartClockTimer();
    clock->Advance(3000);
    usertest::PumpReady();
    EXPECT_EQ(ClockTicks(), 2);
}

TEST_F(TableView2Test, SeatNamesFollowPlayersComingAndGoing) {
    CMJSeatPanel* panel = app.GetSeatPanel();
    UserRecord player;
    player.userId = 42;
    player.userName = "北风";
    player.chair = 1;
    MJSeatEntry* seat = panel->GetSeatEntry(panel->GetRelativeSeat(1));
    ASSERT_NE(seat, nullptr);

    table->OnPlayerSatDown(player);
    EXPECT_EQ(seat->name, "北风");
    table->OnPlayerLeftTable(player);
    EXPECT_EQ(seat->name, "");
    player.userName = "南风";
    table->OnPlayerSatDown(player);
    EXPECT_EQ(seat->name, "南风");

    // A chair without a seat changes nothing.
    for (int chair : {-1, 4, 8, 1 << 30}) {
        player.chair = chair;
        table->OnPlayerLeftTable(player);
    }
    EXPECT_EQ(seat->name, "南风");

    // A random table: the seats are read again from the seat records.
    UserRecord* record = app.GetSeatRecord(2);
    record->userId = 77;
    record->userName = "东风";
    record->chair = 2;
    table->OnRandomTable();
    MJSeatEntry* third = panel->GetSeatEntry(panel->GetRelativeSeat(2));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->userId, 77);
}

TEST_F(TableView2Test, RelayoutSeatsLaysOutTheControlBarAgain) {
    CLayoutGame game;
    app.game = &game;
    table->RelayoutSeats();
    EXPECT_EQ(game.layouts, 1);
    EXPECT_EQ(table->GetGame(), &game);
    EXPECT_EQ(table->GetSeatPanel(), app.GetSeatPanel());
    app.game = nullptr;
}

TEST_F(TableView2Test, AnEnabledActionButtonTakesTheActionColour) {
    CHoverButton button;
    ASSERT_TRUE(button.Create("碰", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 60, 40), table, 1813));
    COLORREF defaults[CHoverButton::kColorCount] = {};
    for (int slot = 0; slot < CHoverButton::kColorCount; ++slot)
        button.GetColor(slot, &defaults[slot]);

    table->SetActionButtonState(&button, TRUE);
    EXPECT_TRUE(button.IsWindowEnabled());
    for (int slot = 0; slot < CHoverButton::kColorCount; ++slot) {
        COLORREF colour = 0;
        button.GetColor(slot, &colour);
        const bool action = slot == CHoverButton::kColorBkOut || slot == CHoverButton::kColorBkIn ||
                            slot == CHoverButton::kColorBkFocus;
        EXPECT_EQ(colour, action ? COLORREF{0xD6} : defaults[slot]) << slot;
    }

    table->SetActionButtonState(&button, FALSE);
    EXPECT_FALSE(button.IsWindowEnabled());
    for (int slot = 0; slot < CHoverButton::kColorCount; ++slot) {
        COLORREF colour = 0;
        button.GetColor(slot, &colour);
        EXPECT_EQ(colour, defaults[slot]) << slot;
    }
    table->SetActionButtonState(nullptr, TRUE); // no button: nothing
}

// The engine hears presses; the wheel and the middle button do not reach
// it, and a double click is a press, so a quick second click is not lost.
class CInputEngine : public GameBase {
public:
    void OnLButtonDown(UINT, int x, int y) override { seen.push_back("down " + Point(x, y)); }
    void OnLButtonUp(UINT, int x, int y) override { seen.push_back("up " + Point(x, y)); }
    void OnMouseWheel(UINT, int, int, int) override { seen.push_back("wheel"); }
    void OnMButtonDown(UINT, int, int) override { seen.push_back("middle down"); }
    void OnMButtonUp(UINT, int, int) override { seen.push_back("middle up"); }
    static std::string Point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    std::vector<std::string> seen;
};

TEST_F(TableView2Test, ADoubleClickIsAPressAndTheWheelAndMiddleButtonDoNothing) {
    platform::ScopedVirtualClock clock;
    CInputEngine engine;
    auto* view = new CMJGameTableView2;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), frame, 4242, nullptr));
    ASSERT_EQ(view->GetStartMode(), 1);
    ASSERT_EQ(view->AttachEngine(&engine), 1);
    view->OnInitialUpdate();
    view->SendMessage(WM_GAME_ENTERED, 0, 0);
    ASSERT_TRUE(view->IsStarted());

    const LPARAM at = MAKELPARAM(40, 30);
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    view->SendMessage(WM_LBUTTONUP, 0, at);
    view->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    view->SendMessage(WM_LBUTTONUP, 0, at);
    view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), at);
    view->SendMessage(WM_MBUTTONDOWN, MK_MBUTTON, at);
    view->SendMessage(WM_MBUTTONUP, 0, at);
    EXPECT_EQ(engine.seen, (std::vector<std::string>{"down 40,30", "up 40,30", "down 40,30", "up 40,30"}));
    view->DestroyWindow();
}

} // namespace
