// The engine's host view: attaching, starting, its timers and the game's
// own timers, the frame-cost ring, resizing and key routing.

#include <gtest/gtest.h>

#include <vector>

#include "engine/Renderer.h"
#include "engine/ZqGameTableView.h"
#include "platform/user/PresentedChanges.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/InputControllerTestSupport.h"

namespace {

using enginetest::EngineFixture;

// Records the hooks the host view calls.
class RecordingEngine : public GameBase {
public:
    int PreInit() override {
        calls.push_back('P');
        return preInitResult;
    }
    void OnAttach() override { calls.push_back('A'); }
    void OnScreenReady() override { calls.push_back('R'); }
    void OnStart() override { calls.push_back('S'); }
    void OnStarted() override { calls.push_back('s'); }
    void OnTimer(UINT_PTR id) override { timers.push_back(id); }
    void OnLayout() override { calls.push_back('Y'); }
    void OnMouseEnter() override { calls.push_back('E'); }
    void OnMouseLeave() override { calls.push_back('L'); }
    void OnTick(UINT_PTR) override { calls.push_back('T'); }
    void OnKeyDown(UINT key, UINT, UINT) override { keys.push_back(key); }
    void OnFrame() override { ++frames; }
    void OnShutdown() override { calls.push_back('D'); }
    int OnUserMessage(EngineMessage message) override {
        messages.push_back({message.msg, ::GetTickCount()});
        return 1;
    }
    struct Arrival {
        DWORD msg;
        DWORD time;
        bool operator==(const Arrival&) const = default;
    };
    std::vector<Arrival> messages;
    std::vector<UINT_PTR> timers;
    std::vector<char> calls;
    std::vector<UINT> keys;
    int frames = 0;
    int preInitResult = 1;
};

class ZqGameTableViewTest : public EngineFixture {
protected:
    std::unique_ptr<GameBase> MakeEngine() override { return std::make_unique<RecordingEngine>(); }
    RecordingEngine& Engine() { return static_cast<RecordingEngine&>(*engine); }
    std::string Calls() { return std::string(Engine().calls.begin(), Engine().calls.end()); }
    // A behaviour that runs in every frame for as long as a test lasts: the
    // engine has work, so its frames keep the interval.
    void KeepBusy() { engine->ApplyWait(kLongWait, 0, nullptr, 0, 0); }
    static constexpr DWORD kLongWait = 1000000;
    // Runs the thread's message loop step for every message that is ready,
    // pre-translation included, as the application's loop does.
    void RunMessageLoop() {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!app.PreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
        }
    }
};

TEST_F(ZqGameTableViewTest, StartsInModeZeroWithTheScreenBuiltAndBothTimersRunning) {
    ASSERT_NE(StartInView(200, 100), nullptr);
    EXPECT_EQ(Calls(), "PARSs"); // attach, screen at start, start; no layout in mode 0
    EXPECT_TRUE(view->IsStarted());
    EXPECT_TRUE(engine->IsScreenReady());
    EXPECT_EQ(engine->GetDeviceWidth(), 200);
    EXPECT_EQ(engine->GetDeviceHeight(), 100);
    EXPECT_EQ(engine->GetFrameInterval(), 30);
    EXPECT_EQ(view->GetFrameTimerId(), 0u);
    EXPECT_GE(view->GetTickTimerId(), 19840323u);
    // The view never restarts an engine.
    view->SendMessage(WM_APP + 1457, 0, 0);
    EXPECT_EQ(Calls(), "PARSs");
}

TEST_F(ZqGameTableViewTest, ModeOneBuildsTheScreenAtInitialUpdateAndLaysOutAtStart) {
    ASSERT_NE(StartInView(200, 100, 1), nullptr);
    EXPECT_EQ(Calls(), "PARSsY");
    // The mode is fixed once the timers run.
    view->SetStartMode(0);
    EXPECT_EQ(view->GetStartMode(), 1);
}

TEST_F(ZqGameTableViewTest, AttachingStopsWhenPreInitRefuses) {
    engine = MakeEngine();
    Engine().preInitResult = 0;
    view = panetest::MakePane<enginetest::TestTableView>(&main, CRect(1, 1, 99, 49));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->AttachEngine(engine.get()), 0);
    EXPECT_EQ(Calls(), "P");
    EXPECT_EQ(engine->GetFrameInterval(), 0); // Init did not run
}

TEST_F(ZqGameTableViewTest, FramesRunOncePerIntervalOnTheFrameTimer) {
    ASSERT_NE(StartInView(200, 100), nullptr);
    KeepBusy();
    int before = Engine().frames;
    clock->Advance(29);
    usertest::PumpReady();
    clock->Advance(1);
    usertest::PumpReady();
    EXPECT_EQ(Engine().frames, before + 1);
    RunFrames(3);
    EXPECT_EQ(Engine().frames, before + 4);
}

TEST_F(ZqGameTableViewTest, TheFrameTimerWakesTheThreadOnlyWhenAFrameIsDue) {
    ASSERT_NE(StartInView(200, 100), nullptr);
    KeepBusy();
    usertest::PumpReady(); // what the start left for the window
    int before = Engine().frames;
    for (int wait = 0; wait < 2; ++wait) {
        clock->Advance(10);
        EXPECT_EQ(usertest::PumpReady(), 0); // not even a WM_TIMER
    }
    clock->Advance(10);
    usertest::PumpReady();
    EXPECT_EQ(Engine().frames, before + 1);
    for (int wait = 0; wait < 2; ++wait) {
        clock->Advance(10);
        EXPECT_EQ(usertest::PumpReady(), 0);
    }
    clock->Advance(10);
    usertest::PumpReady();
    EXPECT_EQ(Engine().frames, before + 2);
}

TEST_F(ZqGameTableViewTest, AFrameThatRanLateHasItsNextTickOneIntervalAfterIt) {
    ASSERT_NE(StartInView(200, 100), nullptr);
    KeepBusy();
    usertest::PumpReady(); // what the start left for the window
    int before = Engine().frames;
    clock->Advance(35); // the thread was busy: the frame runs 5 ms late
    usertest::PumpReady();
    EXPECT_EQ(Engine().frames, before + 1);
    clock->Advance(29); // no tick before the next frame is due
    EXPECT_EQ(usertest::PumpReady(), 0);
    clock->Advance(1);
    usertest::PumpReady();
    EXPECT_EQ(Engine().frames, before + 2);
    clock->Advance(29);
    EXPECT_EQ(usertest::PumpReady(), 0);
    clock->Advance(1);
    usertest::PumpReady();
    EXPECT_EQ(Engine().frames, before + 3);
}

TEST_F(ZqGameTableViewTest, AtRestNoFrameRunsUntilWorkComesAndThenOnTheFramesBeat) {
    struct Case {
        const char* work;
        void (*give)(GameBase* engine, CWnd* view);
    };
    const Case cases[] = {
        {"an engine message", [](GameBase* e, CWnd*) { e->GetObjectManager().PostEngineMessage(7, nullptr); }},
        {"a new behaviour", [](GameBase* e, CWnd*) { e->ApplyWait(100, 0, nullptr, 0, 0); }},
        {"a dirty area", [](GameBase* e, CWnd*) { e->GetScreen()->InvalidateRect(0, 0, 10, 10); }},
        {"input", [](GameBase*, CWnd* v) { v->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5)); }},
    };
    ASSERT_NE(StartInView(200, 100), nullptr);
    RunFrames(2); // the first pictures
    for (const Case& c : cases) {
        SCOPED_TRACE(c.work);
        // Nothing to do: no frame runs, however long.
        const int rested = Engine().frames;
        RunFrames(40);
        EXPECT_EQ(Engine().frames, rested);
        // Work comes between two beats of the frames: the frame comes on
        // the next beat, as it would have had the frames run all along.
        clock->Advance(15);
        usertest::PumpReady();
        c.give(engine.get(), view);
        clock->Advance(14);
        usertest::PumpReady();
        EXPECT_EQ(Engine().frames, rested);
        clock->Advance(1);
        usertest::PumpReady();
        EXPECT_EQ(Engine().frames, rested + 1);
        // Done with it, the frames rest again.
        RunFrames(10);
        const int settled = Engine().frames;
        RunFrames(10);
        EXPECT_EQ(Engine().frames, settled);
    }
}

TEST_F(ZqGameTableViewTest, AtRestABehaviourDueLaterRunsInTheFrameItWouldHaveRunIn) {
    ASSERT_NE(StartInView(200, 100), nullptr);
    RunFrames(2);
    const DWORD start = ::GetTickCount();
    const int before = Engine().frames;
    // Its message is sent in the first frame 200 ms on and arrives at the
    // next frame's pump; in between the engine rests.
    engine->ApplyTimer(200, 9, nullptr, 0, 0);
    RunFrames(10);
    EXPECT_EQ(Engine().messages, (std::vector<RecordingEngine::Arrival>{{9, start + 240}}));
    // Frames: the one that took the behaviour in, the one it ran in, the one
    // that delivered its message.
    EXPECT_EQ(Engine().frames, before + 3);

    // Started long into a rest and between two beats, a behaviour counts
    // from the last beat, as it would with the frames running all along,
    // not from the last frame that ran.
    RunFrames(20);
    const DWORD beat = ::GetTickCount();
    clock->Advance(15);
    usertest::PumpReady();
    engine->ApplyTimer(100, 10, nullptr, 0, 0);
    clock->Advance(15); // back on the beat
    usertest::PumpReady();
    RunFrames(10);
    ASSERT_EQ(Engine().messages.size(), 2u);
    EXPECT_EQ(Engine().messages[1], (RecordingEngine::Arrival{10, beat + 150}));
}

TEST_F(ZqGameTableViewTest, GameTimersReachTheEngineWithTheirIds) {
    ASSERT_NE(StartInView(200, 100), nullptr);
    view->SetTimer(10000, 50, nullptr);
    view->SetTimer(7, 50, nullptr);
    clock->Advance(50);
    usertest::PumpReady();
    EXPECT_EQ(Engine().timers, (std::vector<UINT_PTR>{10000, 7}));
}

TEST_F(ZqGameTableViewTest, TheTickReportsEnterOnceTicksInsideAndLeaveOnce) {
    ASSERT_NE(StartInView(200, 100), nullptr);
    CRect window;
    view->GetWindowRect(&window);
    Engine().calls.clear();
    ::SetCursorPos(window.left + 5, window.top + 5);
    clock->Advance(100);
    usertest::PumpReady();
    EXPECT_EQ(Calls(), "ET");
    // The pointer rests over the view with nothing to time (no hover, no
    // recent click, no key held): the tick rests too.
    for (int i = 0; i < 5; ++i) {
        clock->Advance(100);
        usertest::PumpReady();
    }
    EXPECT_EQ(Calls(), "ET");
    ::SetCursorPos(window.right + 50, window.bottom + 50);
    for (int i = 0; i < 3; ++i) {
        clock->Advance(100);
        usertest::PumpReady();
    }
    EXPECT_EQ(Calls(), "ETL");
    ::SetCursorPos(window.left + 1, window.top + 1);
    clock->Advance(100);
    usertest::PumpReady();
    EXPECT_EQ(Calls(), "ETLET");
}

TEST_F(ZqGameTableViewTest, TheFrameCostIsTheMeanOfTheLastHundredWithZerosAtFirst) {
    ASSERT_NE(StartInView(200, 100), nullptr);
    EXPECT_EQ(view->AddFrameCost(150), 1);
    EXPECT_EQ(engine->GetFrameCost(), 1);
    for (int i = 1; i < 99; ++i)
        view->AddFrameCost(0);
    EXPECT_EQ(view->AddFrameCost(50), 2); // 200 / 100
    // The 101st cost replaces the first.
    EXPECT_EQ(view->AddFrameCost(0), 0);
    EXPECT_EQ(view->AddFrameCost(-250), -2); // truncated toward zero
}

TEST_F(ZqGameTableViewTest, ResizeBeforeStartRebuildsTheBuffersWithoutLayout) {
    engine = MakeEngine();
    view = panetest::MakePane<enginetest::TestTableView>(&main, CRect(1, 1, 199, 99));
    ASSERT_NE(view, nullptr);
    view->SetStartMode(1);
    view->AttachEngine(engine.get());
    view->OnInitialUpdate();
    ASSERT_TRUE(engine->IsScreenReady());
    Engine().calls.clear();
    view->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 150));
    EXPECT_EQ(engine->GetDeviceWidth(), 300);
    EXPECT_EQ(engine->GetLogicalWidth(), 300);
    EXPECT_EQ(engine->GetLogicalHeight(), 150);
    EXPECT_EQ(Calls(), "");
    view->SendMessage(WM_APP + 1457, 0, 0);
    Engine().calls.clear();
    view->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(320, 160));
    EXPECT_EQ(Calls(), "Y");
}

TEST_F(ZqGameTableViewTest, EachKeyReachesTheEngineOnce) {
    ASSERT_NE(StartInView(200, 100), nullptr);
    // A key for the view itself, and one for a window inside it.
    HWND child = ::CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, view->m_hWnd, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    ::PostMessage(view->m_hWnd, WM_KEYDOWN, 'A', 1);
    ::PostMessage(child, WM_KEYDOWN, 'B', 1);
    RunMessageLoop();
    EXPECT_EQ(Engine().keys, (std::vector<UINT>{'A', 'B'}));
}

TEST_F(ZqGameTableViewTest, FramesPresentOnlyWhatChangedAndNothingWhenNothingDid) {
    ASSERT_NE(StartInView(200, 100), nullptr);
    // The first pictures: the first rendered frame of new buffers is whole.
    engine->InvalidateScreen();
    RunFrames(3);
    auto presented = [&](uint64_t since, std::vector<RECT>* areas) {
        uint64_t version = 0;
        platform::ReadPresentedChanges(
            main.m_hWnd, since, [&](const platform::gdi::Surface&, uint64_t now, const std::vector<RECT>& changed) {
                version = now;
                *areas = changed;
            });
        return version;
    };
    std::vector<RECT> areas;
    const uint64_t settled = presented(0, &areas);
    ASSERT_NE(settled, 0u);

    // Frames in which nothing was dirty leave the window as it is.
    RunFrames(5);
    EXPECT_EQ(presented(settled, &areas), settled);
    EXPECT_TRUE(areas.empty());

    // A small change is painted and presented alone, at the view's place.
    engine->GetScreen()->InvalidateRect(10, 20, 30, 40);
    RunFrames(1);
    EXPECT_GT(presented(settled, &areas), settled);
    POINT origin{0, 0};
    view->ClientToScreen(&origin);
    CRect window;
    main.GetWindowRect(&window);
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].left, origin.x - window.left + 10);
    EXPECT_EQ(areas[0].top, origin.y - window.top + 20);
    EXPECT_EQ(areas[0].right - areas[0].left, 20);
    EXPECT_EQ(areas[0].bottom - areas[0].top, 20);
}

TEST_F(ZqGameTableViewTest, DestroyingTheViewShutsTheEngineDownAndStopsItsTimers) {
    ASSERT_NE(StartInView(200, 100), nullptr);
    view->SetTimer(7, 50, nullptr);
    Engine().calls.clear();
    view->DestroyWindow();
    view = nullptr;
    EXPECT_EQ(Calls(), "D");
    EXPECT_EQ(engine->GetBackDC(), nullptr);
    int frames = Engine().frames;
    clock->Advance(200);
    usertest::PumpReady();
    EXPECT_EQ(Engine().frames, frames);
}

} // namespace

namespace {

class ZqGameTableViewTickTest : public inputtest::InputFixture {};

TEST_F(ZqGameTableViewTickTest, AHoverStartingUnderARestingPointerStartsTheTickAgain) {
    ASSERT_NE(StartInView(200, 100), nullptr);
    input = engine->GetInputController();
    ASSERT_NE(input, nullptr);
    POINT at{50, 50};
    view->ClientToScreen(&at);
    ::SetCursorPos(at.x, at.y);
    usertest::PumpReady();
    for (int i = 0; i < 3; ++i) {
        clock->Advance(100);
        usertest::PumpReady();
    }
    ASSERT_FALSE(input->NeedsTicks()) << "the pointer rests on nothing: the tick rests";
    // An entity comes under the resting pointer (shown by the game, as the
    // screen re-evaluates the hover): its hover is timed and reported.
    Entity* target = MakeTarget(50, 50, 20, 20);
    inputtest::RecordingControl* recorder = MakeRecorder(target, {CE_HOVER});
    Render();
    input->Refresh();
    EXPECT_EQ(input->GetHoveredEntityId(), target->GetId());
    for (int i = 0; i < 16; ++i) {
        clock->Advance(100);
        usertest::PumpReady();
    }
    EXPECT_EQ(recorder->Count(CE_HOVER), 1u);
}

} // namespace
