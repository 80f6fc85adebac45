// An apply-heavy frame: 200 tiles each moved by its own behaviour, the
// behaviour walk of one frame timed (the clock is virtual, so the moves
// never end during the run).

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/Entity.h"
#include "engine/GameBase.h"
#include "engine/ObjectManager.h"
#include "platform/base/Time.h"
#include "platform/win.h"

namespace {

constexpr int kTiles = 200;

void BM_ApplyFrame200Moves(benchmark::State& state) {
    platform::ScopedVirtualClock clock{1000};
    GameBase engine;
    engine.PreInit();
    engine.ResetSettings();
    engine.OnAttach();
    engine.Init();
    HDC dc = ::CreateCompatibleDC(nullptr);
    engine.InitScreen(dc, 800, 600);
    for (int i = 0; i < kTiles; ++i) {
        Entity* tile = engine.CreateSprite(1, (i % 20) * 40, (i / 20) * 50, 0, 0, 0, 36, 48, "tile", 0xff00ff);
        // Far targets and a slow diagonal: every run takes the general path.
        engine.ApplyMove(tile, 0, 1000000 + i, 700000, 1, 0, 0, nullptr, 0);
    }
    ObjectManager& core = engine.GetObjectManager();
    for (auto _ : state) {
        clock->Advance(30);
        benchmark::DoNotOptimize(core.UpdateApplies());
    }
    state.counters["applies"] = static_cast<double>(core.GetLiveApplyCount());
    engine.Shutdown();
    ::DeleteDC(dc);
}
BENCHMARK(BM_ApplyFrame200Moves);

} // namespace
