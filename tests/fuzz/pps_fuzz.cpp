// Fuzz target of the ".pps" picture reader and the ".quad" palette reader. The
// input is read as both; a picture that is accepted is then drawn in several
// ways, so that the blitters read every buffer the reader made.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/DrawState.h"
#include "engine/ImageInfo.h"
#include "engine/PaletteRecord.h"
#include "engine/PixelBuffer.h"
#include "engine/PixelLib.h"
#include "engine/PpsReader.h"
#include "platform/base/Path.h"

namespace {

constexpr LONG kTargetWidth = 64;
constexpr LONG kTargetHeight = 48;

void Draw(const ImageInfo& info, std::vector<DWORD>* pixels) {
    PixelBuffer target;
    target.pPixels = pixels->data();
    target.nWidth = kTargetWidth;
    target.nHeight = kTargetHeight;
    struct Way {
        LONG width, height;
        double angle;
        DWORD flags;
        double opacity;
        DWORD backColour;
    } ways[] = {
        {info.wWidth, info.wHeight, 0.0, 0, 1.0, 0xff00ff},
        {20, 10, 0.0, DRAW_OVEROPAQUE, 0.5, 0x400000FF},
        {info.wWidth, info.wHeight, 33.0, 0, 0.7, 0xff00ff},
        {17, 9, -75.0, DRAW_SMOOTH, 1.0, 0xff00ff},
        {9, 17, 120.0, DRAW_INVERT | DRAW_CLIP, 1.0, 0xff00ff},
    };
    for (const Way& way : ways) {
        DrawState state;
        state.nScreenX = state.nX = kTargetWidth / 2;
        state.nScreenY = state.nY = kTargetHeight / 2;
        state.nWidth = std::min<LONG>(way.width, 2 * kTargetWidth);
        state.nHeight = std::min<LONG>(way.height, 2 * kTargetHeight);
        state.dAngle = way.angle;
        state.dwFlags = way.flags;
        state.rcClip = {4, 4, 40, 30};
        BlitImage(&target, &state, &info, 0, FrameSourceY(info, 1), info.wWidth, info.wHeight, way.opacity,
                  way.backColour);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Log lines go to a folder that does not exist, so nothing is written.
    static const bool quiet = [] {
        platform::SetModulePathForTests("/nonexistent-qorv-fuzz/qorv");
        return true;
    }();
    (void)quiet;

    PaletteRecord palette;
    palette.Load(data, size);
    palette.NearestIndexOfColour(0x00123456);

    ImageInfo info;
    if (ParsePpsHeader(data, size, &info) == 0)
        return 0;
    if (info.dwFlags & IMG_NAMEDPALETTE) {
        // What the resource manager does once the shared palette is found.
        delete[] info.pPalette;
        info.pPalette = palette.GetColours();
        info.bOwnsPalette = false;
    }
    std::vector<DWORD> pixels(static_cast<size_t>(kTargetWidth) * kTargetHeight, 0x80402010);
    Draw(info, &pixels);
    FreeImageInfo(&info);
    return 0;
}
