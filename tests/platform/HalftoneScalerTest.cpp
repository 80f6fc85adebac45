// The fast HALFTONE stretch against the exact area average it replaces:
// every channel of every pixel within one step, for enlarging, reducing
// (also by more than sixteen source pixels per target pixel), odd sizes,
// a single source row, and through StretchBlt with an offset source area.

#include "platform/gdi/HalftoneScaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/gdi/Blit.h"
#include "tests/platform/GdiTestSupport.h"

namespace {

using platform::gdi::AreaTaps;
using platform::gdi::ScaleTaps;
using platform::gdi::Surface;

// The exact scaler kept as the reference: a vertical pass with 15-bit
// weights into sums with 8 fraction bits, then the horizontal pass.
std::vector<uint32_t> ReferenceHalftone(const Surface& surface, int sx, int sy, int sw, int sh, int dw,
                                        int dh) {
    ScaleTaps cols = AreaTaps(sw, dw), rows = AreaTaps(sh, dh);
    std::vector<uint32_t> out(static_cast<size_t>(dw) * dh);
    std::vector<uint32_t> acc(static_cast<size_t>(sw) * 4);
    for (int r = 0; r < dh; ++r) {
        std::fill(acc.begin(), acc.end(), 0);
        for (int t = 0; t < rows.count[r]; ++t) {
            uint32_t w = rows.weights[rows.offset[r] + t];
            const uint32_t* row = surface.Row(std::clamp(sy + rows.first[r] + t, 0, surface.Height() - 1));
            for (int x = 0; x < sw; ++x) {
                uint32_t p = row[std::clamp(sx + x, 0, surface.Width() - 1)];
                for (int c = 0; c < 4; ++c)
                    acc[4 * x + c] += ((p >> (8 * c)) & 0xff) * w;
            }
        }
        for (uint32_t& a : acc)
            a = (a + (1u << (ScaleTaps::kWeightBits - 9))) >> (ScaleTaps::kWeightBits - 8);
        for (int c = 0; c < dw; ++c) {
            uint32_t pixel = 0;
            for (int ch = 0; ch < 4; ++ch) {
                uint32_t sum = 0;
                for (int t = 0; t < cols.count[c]; ++t)
                    sum += acc[4 * (cols.first[c] + t) + ch] * cols.weights[cols.offset[c] + t];
                constexpr int kShift = ScaleTaps::kWeightBits + 8;
                pixel |= ((sum + (1u << (kShift - 1))) >> kShift) << (8 * ch);
            }
            out[static_cast<size_t>(r) * dw + c] = pixel;
        }
    }
    return out;
}

// A picture with hard edges and every byte value, so that rounding shows.
Surface Noise(int width, int height, unsigned seed) {
    Surface surface(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            surface.At(x, y) = (x / 3 + y / 2) % 5 == 0 ? 0xFFFFFFFFu : seed ^ (seed >> 16);
        }
    return surface;
}

int WorstChannelDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int ch = 0; ch < 4; ++ch)
            worst = std::max(worst, std::abs(static_cast<int>((a[i] >> (8 * ch)) & 0xff) -
                                             static_cast<int>((b[i] >> (8 * ch)) & 0xff)));
    return worst;
}

TEST(HalftoneScaler, EveryChannelWithinOneStepOfTheExactAverage) {
    struct Case {
        int sw, sh, dw, dh;
    };
    const Case cases[] = {
        {1024, 768, 1280, 960}, // the engine's frame stretched to a larger window
        {1024, 768, 800, 600},  // and to a smaller one
        {37, 23, 50, 31},       {64, 48, 30, 20}, {2, 1, 5, 3},
        {5, 3, 2, 1},           {400, 9, 7, 2}, // more than sixteen source pixels per target pixel
        {3, 400, 2, 11},        {17, 17, 17, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh);
        Surface source = Noise(c.sw, c.sh, static_cast<unsigned>(c.sw * 31 + c.dh));
        ASSERT_TRUE(platform::gdi::HalftoneScaler::Accepts(source, 0, c.sw, c.sh, c.dw, c.dh));
        platform::gdi::HalftoneScaler scaler(source, 0, 0, c.sw, c.sh, c.dw, c.dh);
        std::vector<uint32_t> fast(static_cast<size_t>(c.dw) * c.dh);
        for (int r = 0; r < c.dh; ++r)
            scaler.Row(r, fast.data() + static_cast<size_t>(r) * c.dw);
        EXPECT_LE(WorstChannelDifference(fast, ReferenceHalftone(source, 0, 0, c.sw, c.sh, c.dw, c.dh)), 1);
    }
}

TEST(HalftoneScaler, StretchBltOfAnOffsetAreaMatchesTheReference) {
    gdi_test::MemoryCanvas from(90, 70);
    auto bitmap = platform::gdi::FindBitmap(from.Bitmap());
    bitmap->Pixels() = Noise(90, 70, 7);
    gdi_test::MemoryCanvas to(61, 83);
    SetStretchBltMode(to.Dc(), HALFTONE);
    ASSERT_TRUE(StretchBlt(to.Dc(), 0, 0, 61, 83, from.Dc(), 10, 5, 47, 60, SRCCOPY));
    const Surface& result = platform::gdi::FindBitmap(to.Bitmap())->Pixels();
    std::vector<uint32_t> drawn(result.Memory(), result.Memory() + 61 * 83);
    EXPECT_LE(WorstChannelDifference(drawn, ReferenceHalftone(bitmap->Pixels(), 10, 5, 47, 60, 61, 83)), 1);
}

TEST(HalftoneScaler, AreasOutsideTheSourceColumnsTakeTheExactPath) {
    Surface source(10, 10);
    EXPECT_FALSE(platform::gdi::HalftoneScaler::Accepts(source, -1, 5, 5, 8, 8));
    EXPECT_FALSE(platform::gdi::HalftoneScaler::Accepts(source, 6, 5, 5, 8, 8));
    EXPECT_FALSE(platform::gdi::HalftoneScaler::Accepts(source, 0, 1, 5, 8, 8));
    EXPECT_TRUE(platform::gdi::HalftoneScaler::Accepts(source, 5, 5, 5, 8, 8));
}

} // namespace
