#pragma once
// Bit transfers between device contexts: BitBlt with any raster operation,
// StretchBlt in COLORONCOLOR (nearest pixel) and HALFTONE (area average)
// modes, PatBlt, and TransparentBlt with a key colour. A monochrome source
// draws its black pixels in the destination's text colour and its white ones
// in the destination's background colour; a colour source drawn into a
// monochrome bitmap gives white where it has the source's background colour.

#include <cstdint>
#include <vector>

#include "platform/gdi/GdiTypes.h"

namespace platform::gdi {

// One destination pixel of an area-average or nearest-pixel resampling: the
// source pixels it takes and their weights (summing to 1 << kWeightBits).
struct ScaleTaps {
    static constexpr int kWeightBits = 15;
    std::vector<int> first;        // per destination pixel: its first source pixel
    std::vector<int> count;        // how many source pixels
    std::vector<uint32_t> weights; // count weights per destination pixel, in order
    std::vector<int> offset;       // index of its first weight
};
ScaleTaps AreaTaps(int sourceLength, int destLength);
ScaleTaps NearestTaps(int sourceLength, int destLength);

} // namespace platform::gdi

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                    int srcHeight, UINT keyColor);
