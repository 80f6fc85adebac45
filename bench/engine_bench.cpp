// A frame of the engine's renderer on a synthetic table scene at 1024 x 768:
// a background picture, 150 tiles of 40 x 60 (the walls and hands, with
// soft corners), 10 planes of text-like pixels and a few pieces on the top
// layer, in four layers. EngineFrame/full renders and presents the whole
// view, EngineFrame/dirty_one_tile moves one tile by a pixel per frame,
// EngineFrame/idle renders a frame in which nothing changed, and
// EngineFrame/memcpy copies the back buffer once, the ceiling.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Renderer.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/StockObjects.h"
#include "tests/engine/RenderScene.h"

namespace {

using render_test::RenderScene;
using render_test::SceneItem;

constexpr LONG kWidth = 1024;
constexpr LONG kHeight = 768;

// The scene, built once for all the benchmarks of the run.
class TableScene {
public:
    TableScene() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qorv-engine-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            m_folder = pattern + "/";
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
        m_old = SelectObject(m_dc, m_bitmap);
        m_renderer.SetupScreen(m_dc, kWidth, kHeight);
        m_scene = std::make_unique<RenderScene>(m_folder);

        DWORD felt = m_scene->AddPicture("bench_felt", kWidth, kHeight, false, [](LONG x, LONG y) {
            return 0xFF000000u | (((x * 7 + y * 3) & 31) << 8) | 0x104010u;
        });
        m_renderer.SetBackgroundImage(felt, 0, 0, kWidth, kHeight, 0);
        // Ten tile faces side by side, with rounded transparent corners.
        DWORD tiles = m_scene->AddPicture("bench_tiles", 400, 60, true, [](LONG x, LONG y) {
            LONG fx = x % 40;
            bool corner = (fx < 3 || fx > 36) && (y < 3 || y > 56);
            DWORD face = (x / 40 * 0x101010u + (fx * y & 0x3F)) & 0xFFFFFF;
            return corner ? 0u : (y < 4 ? 0x80000000u | face : 0xFF000000u | (0xE0E0D0u ^ face));
        });
        // Walls: four rows of 34 tiles in the world layers; the hand: 14.
        for (int i = 0; i < 136; ++i) {
            LONG x = 160 + (i % 34) * 20, y = 120 + (i / 34) * 130;
            m_scene->AddSprite(m_renderer, 1 + i % 2, tiles, (i % 10) * 40, 0, 40, 60, x, y, i);
        }
        for (int i = 0; i < 14; ++i) {
            SceneItem& tile =
                m_scene->AddSprite(m_renderer, 3, tiles, (i % 10) * 40, 0, 40, 60, 200 + i * 42, 700, 0);
            if (i == 6)
                m_moving = &tile;
        }
        // Name plates and scores: text-like strokes on a translucent plate.
        for (int i = 0; i < 10; ++i)
            m_scene->AddPlane(m_renderer, 3 + i % 2, 120, 24, 80 + (i % 5) * 200, 40 + (i / 5) * 640, 10,
                              [](LONG x, LONG y) {
                                  bool stroke = (x % 9 < 2 || y % 7 == 3) && y > 3 && y < 20 && x % 40 < 30;
                                  return stroke ? 0xFFFFFFFFu : 0x80000000u;
                              });
        m_renderer.InvalidateAll();
        m_renderer.Render(0, m_dc);
    }
    ~TableScene() {
        m_renderer.Release();
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    Renderer& Screen() { return m_renderer; }
    HDC Dc() const { return m_dc; }
    // Moves the hand's middle tile one pixel to and fro.
    void NudgeTile() {
        m_step = -m_step;
        m_moving->state.nX += m_step;
        RenderScene::Refresh(m_renderer, *m_moving);
    }

private:
    std::string m_folder;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    Renderer m_renderer;
    std::unique_ptr<RenderScene> m_scene;
    SceneItem* m_moving = nullptr;
    LONG m_step = 1;
};

TableScene& Scene() {
    static TableScene scene;
    return scene;
}

void Full(benchmark::State& state) {
    TableScene& scene = Scene();
    scene.Screen().SetFullScreenUpdate(1);
    DWORD time = 0;
    for (auto _ : state) {
        scene.NudgeTile();
        benchmark::DoNotOptimize(scene.Screen().Render(time += 30, scene.Dc()));
    }
    scene.Screen().SetFullScreenUpdate(0);
}

void DirtyOneTile(benchmark::State& state) {
    TableScene& scene = Scene();
    DWORD time = 0;
    for (auto _ : state) {
        scene.NudgeTile();
        benchmark::DoNotOptimize(scene.Screen().Render(time += 30, scene.Dc()));
    }
}

void Idle(benchmark::State& state) {
    TableScene& scene = Scene();
    DWORD time = 0;
    scene.Screen().Render(time, scene.Dc());
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.Screen().Render(time += 30, scene.Dc()));
}

void Memcpy(benchmark::State& state) {
    const PixelBuffer& back = Scene().Screen().GetBackBuffer();
    size_t bytes = static_cast<size_t>(back.nWidth) * back.nHeight * 4;
    std::vector<uint8_t> to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), back.pPixels, bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

BENCHMARK(Full)->Name("EngineFrame/full");
BENCHMARK(DirtyOneTile)->Name("EngineFrame/dirty_one_tile");
BENCHMARK(Idle)->Name("EngineFrame/idle");
BENCHMARK(Memcpy)->Name("EngineFrame/memcpy");

} // namespace
