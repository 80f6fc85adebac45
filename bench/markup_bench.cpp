// Markup text drawing with the real font: characters per second for a
// 40-character GBK label (each character rendered into the glyph cell and
// blended), and the same label only measured.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/MarkupFont.h"

namespace {

// 40 double-byte characters.
const char kLabel[] = "麻将大厅欢迎您请选择房间开始游戏祝您好运连连今天手气一定不错和牌自摸杠上开花清一";
constexpr int kCharacters = 40;
constexpr int kWidth = 820;
constexpr int kHeight = 24;

void SetUpFont(CMarkupFont& font) {
    TextStyle style;
    strcpy(style.faceName, "宋体");
    style.size = 20;
    style.weight = 400;
    style.color = 0x000000;
    font.SetStyle(style);
}

void BM_MarkupLabel40(benchmark::State& state) {
    static_assert(sizeof kLabel - 1 == 2 * kCharacters);
    CMarkupFont font;
    SetUpFont(font);
    std::vector<DWORD> pixels(static_cast<size_t>(kWidth * kHeight));
    for (auto _ : state) {
        font.DrawMarkupText(pixels.data(), kWidth, kHeight, 0, 0, kLabel);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["chars/s"] = benchmark::Counter(kCharacters, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MarkupLabel40);

void BM_MarkupMeasure40(benchmark::State& state) {
    CMarkupFont font;
    SetUpFont(font);
    for (auto _ : state) {
        int width = 0, height = 0;
        font.MeasureMarkupText(0, 0, kLabel, &width, &height);
        benchmark::DoNotOptimize(width);
    }
    state.counters["chars/s"] = benchmark::Counter(kCharacters, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MarkupMeasure40);

} // namespace
