// The drawing layer's heavy paths against memcpy of the same bytes: BitBlt
// and a HALFTONE StretchBlt of a full 1024 x 768 surface (the engine's back
// buffer and its stretch to the window), and TextOut of 1,000 GBK characters.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win.h"

namespace {

// A memory context with a 32-bit bitmap of the given size.
struct Surface {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    Surface(int width, int height) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateBitmap(width, height, 1, 32, nullptr);
        old = SelectObject(dc, bitmap);
        // Something other than a flat colour to copy and average.
        auto pixels = platform::gdi::FindBitmap(bitmap);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels->Pixels().At(x, y) = static_cast<uint32_t>(x * 2654435761u ^ y * 40503u);
    }
    ~Surface() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

void Memcpy(benchmark::State& state, size_t bytes) {
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_Memcpy_1024x768(benchmark::State& state) {
    Memcpy(state, 1024 * 768 * 4);
}
BENCHMARK(BM_Memcpy_1024x768);

void BM_BitBlt_1024x768(benchmark::State& state) {
    Surface from(1024, 768), to(1024, 768);
    for (auto _ : state)
        BitBlt(to.dc, 0, 0, 1024, 768, from.dc, 0, 0, SRCCOPY);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 1024 * 768 * 4));
}
BENCHMARK(BM_BitBlt_1024x768);

void BM_StretchBltHalftone_1024x768_to_1280x960(benchmark::State& state) {
    Surface from(1024, 768), to(1280, 960);
    SetStretchBltMode(to.dc, HALFTONE);
    for (auto _ : state)
        StretchBlt(to.dc, 0, 0, 1280, 960, from.dc, 0, 0, 1024, 768, SRCCOPY);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 1280 * 960 * 4));
}
BENCHMARK(BM_StretchBltHalftone_1024x768_to_1280x960);

void BM_StretchBltHalftone_1024x768_to_800x600(benchmark::State& state) {
    Surface from(1024, 768), to(800, 600);
    SetStretchBltMode(to.dc, HALFTONE);
    for (auto _ : state)
        StretchBlt(to.dc, 0, 0, 800, 600, from.dc, 0, 0, 1024, 768, SRCCOPY);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 1024 * 768 * 4));
}
BENCHMARK(BM_StretchBltHalftone_1024x768_to_800x600);

// 1,000 GBK characters (mixed ideographs and ASCII, as chat lines are) in a
// 12-pixel song face, drawn in one call on a surface wide enough for them.
std::string ThousandCharacters() {
    const std::string words = "麻将东南西北中发白万条筒 Mahjong ";
    std::string text;
    size_t characters = 0;
    while (characters < 1000) {
        for (size_t i = 0; i < words.size() && characters < 1000;) {
            size_t n = platform::GbkCharLength(std::string_view(words).substr(i));
            text.append(words, i, n);
            i += n;
            ++characters;
        }
    }
    return text;
}

constexpr int kTextWidth = 12 * 1000, kTextHeight = 12;

void BM_Memcpy_TextArea(benchmark::State& state) {
    Memcpy(state, size_t(kTextWidth) * kTextHeight * 4);
}
BENCHMARK(BM_Memcpy_TextArea);

void BM_TextOut_1000Gbk(benchmark::State& state) {
    Surface target(kTextWidth, kTextHeight);
    HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    HGDIOBJ old = SelectObject(target.dc, font);
    SetBkMode(target.dc, TRANSPARENT);
    const std::string text = ThousandCharacters();
    TextOut(target.dc, 0, 0, text.data(), static_cast<int>(text.size())); // glyphs cached
    for (auto _ : state)
        TextOut(target.dc, 0, 0, text.data(), static_cast<int>(text.size()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 1000));
    SelectObject(target.dc, old);
    DeleteObject(font);
}
BENCHMARK(BM_TextOut_1000Gbk);

} // namespace
