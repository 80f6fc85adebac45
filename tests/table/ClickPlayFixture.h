#pragma once
// The in-process table played as a person plays it: the game object is the
// engine of a real host view on the headless display, with the table's own
// art, started as the frame starts it; the own moves are clicks of the
// display's input at the screen points of the tiles and buttons the table
// shows. The window messages are pumped and the engine's frames and the
// view's timers run on the virtual clock between the clicks, so the turn
// clock counts down and the client draws when the claim window runs out, as
// it does at a real table.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ControlRecord.h"
#include "engine/Entity.h"
#include "engine/FrameButton.h"
#include "engine/ZqGameTableView.h"
#include "platform/display/Headless.h"
#include "tests/client/PaneTestSupport.h"
#include "tests/platform/UserTestSupport.h"
#include "tests/table/TablePlayFixture.h"
#include "tests/table/TableWindowKit.h"
#include "tools/player/ScreenPoint.h"
#include "tools/tableart/TableArt.h"

namespace tableplay {

// The engine's host view with the tests' pane template; at the end of a
// hand its clock stops, as the product's table view does.
class PlayTableView : public CZqGameTableView {
public:
    PlayTableView() : CZqGameTableView(panetest::kPaneTemplate) {}
    void ResetTable() override { StopClockTimer(); }
};

class ClickPlayFixture : public TablePlayFixture {
protected:
    static constexpr int kWidth = 744;
    static constexpr int kHeight = 710;
    // The longest a test waits for the table to do something on its own
    // (the claim window's countdown and more).
    static constexpr uint64_t kPatienceMs = 40000;
    static constexpr uint64_t kWaitStepMs = CZqGameTableView::kTickPeriodMs;

    void OpenTable() override {
        std::string error;
        ASSERT_TRUE(tableart::WriteTableArt(Folder(), &error)) << error;
        tabletest::PrepareTableWindows(templates);
        view = tabletest::OpenTablePane<PlayTableView>(main, app.m_pMainWnd, CRect(0, 0, kWidth + 40, kHeight + 40),
                                                       CRect(1, 1, kWidth - 1, kHeight - 1));
        ASSERT_NE(view, nullptr);
        // The engine's table: the playing flag is the game's.
        app.SetViewMode(2);
        // Started as the frame starts its panes once the client entered the
        // table: the engine attached, the screen built from the view's
        // window, the scene set up and the game started.
        ASSERT_EQ(view->AttachEngine(&game), 1);
        view->OnInitialUpdate();
        view->SendMessage(WM_APP + 1457, 0, 0);
        ASSERT_TRUE(game.IsScreenReady());
        // No button held and no last click left by an earlier test.
        platform::input::Reset();
    }
    void CloseTable() override {
        // Destroying the view shuts the engine down.
        tabletest::CloseTableWindows(main, app.m_pMainWnd);
        view = nullptr;
    }

    // A table played with the mouse: a short claim window, which the client
    // lets run out to draw.
    static mjserver::TableOptions ClickTableOptions(uint32_t seed) {
        mjserver::TableOptions options;
        options.seed = seed;
        options.room = kRoom;
        options.table = kTable;
        options.claimSeconds = 3;
        return options;
    }

    // ---- Time.
    // The server's timers (its claim window and turn clock, the moves it
    // plays for a player who lets them run out) run on the virtual clock.
    void AddServerOutput(mjserver::TableOutput& output) override {
        serverTimers.clear();
        output.after = [this](DWORD ms, std::function<void()> task) {
            serverTimers.push_back({::GetTickCount64() + ms, std::move(task)});
        };
    }
    void RunServerTimers() {
        const ULONGLONG now = ::GetTickCount64();
        for (size_t i = 0; i < serverTimers.size();) {
            if (serverTimers[i].due > now) {
                ++i;
                continue;
            }
            // The task may arm further timers.
            std::function<void()> task = std::move(serverTimers[i].task);
            serverTimers.erase(serverTimers.begin() + static_cast<std::ptrdiff_t>(i));
            task();
        }
    }

    // The virtual clock runs on by a step at a time (one engine frame
    // unless given), the thread's messages (frames, the turn clock, the tick)
    // are handled after each, and the server's timers and notifications run.
    void Run(uint64_t ms, uint64_t step = 0) {
        if (step == 0)
            step = static_cast<uint64_t>(std::max(game.GetFrameInterval(), 1));
        for (uint64_t t = 0; t < ms; t += step) {
            m_clock->Advance(step);
            usertest::PumpReady();
            RunServerTimers();
            Deliver();
        }
    }
    // Waits until the condition holds, in steps of the view's 100-ms tick
    // with one frame each (the waits last the turn clock's seconds); FALSE
    // when it did not within the time.
    bool RunUntil(const std::function<bool()>& done, uint64_t ms = kPatienceMs) {
        for (uint64_t t = 0; !done(); t += kWaitStepMs) {
            if (t >= ms)
                return false;
            Run(kWaitStepMs, kWaitStepMs);
        }
        return true;
    }

    // ---- What a person clicks.
    // Clicks the middle of what the entity shows, then lets the input reach
    // the engine and a few frames run; FALSE when there is nothing to click.
    bool ClickEntity(const Entity* entity) {
        POINT p{};
        if (!EntityScreenPoint(view->m_hWnd, entity, &p))
            return false;
        platform::headless::Click(p.x, p.y);
        Run(kSettleMs);
        return true;
    }
    bool ClickButton(ControlRecord* button) { return Clickable(button) && ClickEntity(game.GetEntity(button->entityId)); }
    bool ClickButton(FrameButton* button) {
        return button != nullptr && button->IsVisible() && ClickEntity(game.GetEntity(button->GetSpriteId()));
    }
    // The own hand record's tile.
    bool ClickOwnTile(int index) {
        const MJTILE* record = game.GetTileRecord(kTileKindHand, kOwnSeat, index);
        if (record == nullptr || !record->shown || !record->inHand || record->nObject == 0)
            return false;
        const MJENTITY* entry = game.GetTileEntity(record->nObject);
        return entry != nullptr && ClickEntity(entry->entity);
    }
    bool Clickable(ControlRecord* button) { return button != nullptr && button->IsClickable(); }
    bool StartShown() {
        return (game.m_pStartFrameButton != nullptr && game.m_pStartFrameButton->IsVisible()) ||
               (game.m_pStartButton != nullptr && Clickable(game.m_pStartButton));
    }
    // "开始": the picture button, else the engine's button.
    bool ClickStart() {
        if (game.m_pStartFrameButton != nullptr && game.m_pStartFrameButton->IsVisible())
            return ClickButton(game.m_pStartFrameButton);
        return ClickButton(game.m_pStartButton);
    }

    // Frames after a click: the control's event, the request and the
    // server's answer, the short engine waits of a kong or a flower.
    static constexpr uint64_t kSettleMs = 400;

    struct ServerTimer {
        ULONGLONG due = 0;
        std::function<void()> task;
    };
    std::vector<ServerTimer> serverTimers;
    platform::res::ResourceTable templates = panetest::PaneTemplates();
    tabletest::TableMainWindow main;
    PlayTableView* view = nullptr;
};

} // namespace tableplay
