// The renderer's commonest blit, a 32-bit picture with alpha drawn fully
// opaque without a back colour, runs four pixels at a time; every pixel must
// come out as the one-pixel composition gives it, whatever the alphas.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/Blitters.h"

namespace {

// The one-pixel rule: each of B, G, R is (s x a + d x (255 - a)) >> 8 over a
// target pixel with alpha, the source pixel itself over one without, and
// nothing where the source's alpha is 0; the target keeps the larger alpha.
DWORD ComposeOne(DWORD s, DWORD d) {
    DWORD sa = s >> 24, da = d >> 24;
    if (sa == 0)
        return d;
    if (da == 0)
        return s;
    DWORD out = std::max(da, sa) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        DWORD sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        out |= ((sc * sa + dc * (255 - sa)) >> 8) << shift;
    }
    return out;
}

TEST(RendererBlend, AlphaRowsMatchTheOnePixelRule) {
    const LONG width = 37, height = 5; // rows of 4-pixel groups and a tail
    std::vector<DWORD> source(width * height), target(width * height);
    unsigned seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        DWORD v = seed ^ (seed >> 15);
        switch (v % 4) { // alphas 0 and 255 are the interesting ones
        case 0:
            return v & 0x00FFFFFF;
        case 1:
            return v | 0xFF000000;
        default:
            return v;
        }
    };
    for (DWORD& p : source)
        p = next();
    for (DWORD& p : target)
        p = next();
    std::vector<DWORD> expected = target;
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 1; x < width; ++x)
            expected[y * width + x] = ComposeOne(source[y * width + x - 1], target[y * width + x]);

    BlitTarget blitTarget;
    blitTarget.pPixels = target.data();
    blitTarget.nWidth = width;
    blitTarget.nHeight = height;
    blitTarget.rcClip.right = width;
    blitTarget.rcClip.bottom = height;
    BlitSource blitSource;
    blitSource.pPixels = reinterpret_cast<const BYTE*>(source.data());
    blitSource.nStride = width;
    blitSource.nRows = height;
    blitSource.nWidth = width;
    blitSource.nHeight = height;
    BlitAlpha32(blitTarget, 1, 0, blitSource, 1.0, kNoColour); // one pixel right: the last column is cut
    EXPECT_EQ(target, expected);
}

} // namespace
