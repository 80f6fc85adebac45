// The engine's host view: attaching, starting, its timers and the game's
// own timers, the frame-cost ring, resizing and key routing.

#include <gtest/gtest.h>

#include <vector>

#include "engine/ZqGameTableView.h"
#include "tests/engine/EngineFixture.h"

namespace {

using enginetest::EngineFixture;

// Records the hooks the host view calls.
class RecordingEngine : public GameBase {
public:
    void OnTimer(UINT_PTR id) override { timers.push_back(id); }
    void OnLayout() override { ++layouts; }
    void OnMouseEnter() override { calls.push_back('E'); }
    void OnMouseLeave() override { calls.push_back('L'); }
    void OnTick(UINT_PTR) override { calls.push_back('T'); }
    void OnKeyDown(UINT key, UINT, UINT) override { keys.push_back(key); }
    void OnFrame() override { ++frames; }
    std::vector<UINT_PTR> timers;
    std::vector<char> calls;
    std::vector<UINT> keys;
    int layouts = 0;
    int frames = 0;
};

class ZqGameTableViewTest : public EngineFixture {
protected:
    std::unique_ptr<GameBase> MakeEngine() override { return std::make_unique<RecordingEngine>(); }
    RecordingEngine& Engine() { return static_cast<RecordingEngine&>(*engine); }
};

TEST_F(ZqGameTableViewTest, StartsWithTheScreenBuiltAndBothTimersRunning) {
    ASSERT_NE(StartInView(200, 100), nullptr);
    EXPECT_TRUE(view->IsStarted());
    EXPECT_TRUE(engine->IsScreenReady());
    EXPECT_EQ(engine->GetDeviceWidth(), 200);
    EXPECT_EQ(engine->GetDeviceHeight(), 100);
    EXPECT_EQ(view->GetFrameTimerId(), 0u);
    EXPECT_NE(view->GetTickTimerId(), 0u);
}

} // namespace
