// The table's scene at 1024 x 768 in the middle of a hand (melds, discards,
// flowers, a last discard, the wall half drawn), drawn from the generated art
// of the default style on the headless engine:
// TableRelayoutAll unbinds every tile record and lays the whole table out
// again (what a style change or a restored game does); TableSceneFrame
// renders one full frame of the whole screen.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/base/Path.h"
#include "tests/table/SceneFixture.h"

namespace {

// The scene, built once for the benchmarks of the run.
class MidHandTable {
public:
    MidHandTable() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qorv-table-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        m_folder = pattern;
        platform::SetModulePathForTests(m_folder + "/qorv");
        std::string error;
        m_ready = m_scene.Start(m_folder + "/", 0, false, &error);
        if (!m_ready) {
            std::fprintf(stderr, "table_bench: %s\n", error.c_str());
            return;
        }
        m_scene.Fill(scenetest::SceneState::MidHand);
        m_scene.Layout();
    }
    ~MidHandTable() {
        m_scene.Stop();
        platform::SetModulePathForTests("");
        std::error_code ignored;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder, ignored);
    }
    bool Ready() const { return m_ready; }
    scenetest::TableScene& Scene() { return m_scene; }

private:
    std::string m_folder;
    scenetest::TableScene m_scene;
    bool m_ready = false;
};

// Made on first use and stopped before main returns: the engine's shutdown
// writes the game ini through the per-thread text converters, which are gone
// by the time the process's static objects are destroyed.
std::unique_ptr<MidHandTable> g_table;

MidHandTable& Table() {
    if (!g_table)
        g_table = std::make_unique<MidHandTable>();
    return *g_table;
}

void TableRelayoutAll(benchmark::State& state) {
    MidHandTable& table = Table();
    if (!table.Ready()) {
        state.SkipWithError("no table");
        return;
    }
    CMJGameEx& game = table.Scene().game;
    for (auto _ : state) {
        game.UnbindAllTileEntities();
        game.RelayoutAll(100);
    }
}
BENCHMARK(TableRelayoutAll)->Unit(benchmark::kMicrosecond);

void TableSceneFrame(benchmark::State& state) {
    MidHandTable& table = Table();
    if (!table.Ready()) {
        state.SkipWithError("no table");
        return;
    }
    CMJGameEx& game = table.Scene().game;
    for (auto _ : state) {
        game.InvalidateScreen();
        game.RenderFrame();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(TableSceneFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_table.reset();
    return 0;
}
