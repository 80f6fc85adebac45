#pragma once
// A fixture for engine tests: a GameBase (or a subclass) on the headless
// display under a virtual clock, started either through the real host view
// (a CZqGameTableView pane on a main window, attached and started as the
// frame does it) or directly (Init, then InitScreen on the screen's DC), and
// able to run frames.
//
//   class MyTest : public EngineFixture {};
//   TEST_F(MyTest, X) {
//       StartInView();            // or StartDirect(800, 600)
//       RunFrames(3);             // three frame intervals on the clock
//       engine->GetObjectManager()...
//   }

#include <gtest/gtest.h>

#include <memory>

#include "engine/EngineClock.h"
#include "engine/GameBase.h"
#include "engine/ZqGameTableView.h"
#include "platform/classlib.h"
#include "tests/client/PaneTestSupport.h"

namespace enginetest {

// The host view with the test's pane template.
class TestTableView : public CZqGameTableView {
public:
    TestTableView() : CZqGameTableView(panetest::kPaneTemplate) {}
};

class EngineFixture : public panetest::PaneTest {
protected:
    void TearDown() override {
        StopEngine();
        panetest::PaneTest::TearDown();
    }

    // The engine the fixture starts; a test may set its own before starting.
    virtual std::unique_ptr<GameBase> MakeEngine() { return std::make_unique<GameBase>(); }

    // Attaches the engine to a host view of width x height on the main
    // window, runs its initial update and starts it as the frame does
    // (WM_APP+1457). Answers the view (deleted with its window).
    TestTableView* StartInView(int width = 400, int height = 300, int startMode = 0) {
        if (!engine)
            engine = MakeEngine();
        main.SetWindowPos(nullptr, 0, 0, width + 40, height + 40, SWP_NOZORDER | SWP_NOACTIVATE);
        // A pane grows by one pixel on every side.
        view = panetest::MakePane<TestTableView>(&main, CRect(1, 1, width - 1, height - 1));
        if (view == nullptr)
            return nullptr;
        view->SetStartMode(startMode);
        view->AttachEngine(engine.get());
        view->OnInitialUpdate();
        view->SendMessage(WM_APP + 1457, 0, 0);
        return view;
    }

    // Starts the engine without a view: Init, then InitScreen on the screen's DC.
    void StartDirect(int width = 400, int height = 300) {
        if (!engine)
            engine = MakeEngine();
        engine->PreInit();
        engine->ResetSettings();
        engine->OnAttach();
        engine->Init();
        screenDC = ::GetDC(nullptr);
        engine->InitScreen(screenDC, width, height);
    }

    // Advances the virtual clock by one frame interval and runs one frame
    // step, n times (through the view's timers when there is a view).
    void RunFrames(int n) {
        for (int i = 0; i < n; ++i) {
            clock->Advance(static_cast<uint64_t>(engine->GetFrameInterval()));
            if (view != nullptr)
                usertest::PumpReady();
            else
                engine->StepFrame(nullptr, 0);
        }
    }

    // Destroys the view (which shuts the engine down), or shuts a directly
    // started engine down; then deletes the engine.
    void StopEngine() {
        if (view != nullptr) {
            view->DestroyWindow();
            view = nullptr;
        } else if (engine && engine->IsScreenReady()) {
            engine->Shutdown();
        }
        engine.reset();
        if (screenDC != nullptr)
            ::ReleaseDC(nullptr, screenDC);
        screenDC = nullptr;
    }

    platform::ScopedVirtualClock clock{1000};
    std::unique_ptr<GameBase> engine;
    TestTableView* view = nullptr;
    HDC screenDC = nullptr;
};

} // namespace enginetest
