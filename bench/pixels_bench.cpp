// Throughput of the pixel library's main blitters on a 1024 x 768 target, in
// megapixels of target per second, next to a plain memcpy of the same bytes
// (the bandwidth limit).

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/DrawState.h"
#include "engine/ImageInfo.h"
#include "engine/PixelBuffer.h"
#include "engine/PixelLib.h"

namespace {

constexpr LONG kWidth = 1024;
constexpr LONG kHeight = 768;
// 786,432 pixels; as 4-byte DWORDs that is 3,145,728 bytes per full-target pass, the amount
// BM_Memcpy copies.
constexpr size_t kPixels = static_cast<size_t>(kWidth) * kHeight;

void CountPixels(benchmark::State& state) {
    // kIsIterationInvariantRate multiplies 0.786432 by the iteration count and divides by elapsed
    // time, giving megapixels of target per second; every benchmark counts the full target, even
    // when its source is smaller.
    state.counters["MPix/s"] =
        benchmark::Counter(static_cast<double>(kPixels) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// A picture with a pattern of colours; with alpha, a ramp of alpha values that
// includes fully transparent and fully opaque pixels.
struct Picture {
    std::vector<DWORD> pixels;
    std::vector<BYTE> indices;
    std::vector<BYTE> palette;
    ImageInfo info;
    Picture(LONG width, LONG height, DWORD flags) {
        bool palettized = (flags & IMG_PALETTE) != 0;
        for (LONG y = 0; y < height; ++y) {
            for (LONG x = 0; x < width; ++x) {
                // IMG_ALPHA takes precedence over IMG_TRANSPARENT: (x + y) % 256 runs through 0 to
                // 255, while key colour alone gives an 8 x 8 checkerboard of alpha 0 and 255, e.g.
                // x = 8, y = 0 gives 1, odd, so 255.
                DWORD alpha = (flags & IMG_ALPHA)         ? static_cast<DWORD>((x + y) % 256)
                              : (flags & IMG_TRANSPARENT) ? ((x / 8 + y / 8) % 2 ? 255u : 0u)
                                                          : 255u;
                pixels.push_back((alpha << 24) | (static_cast<DWORD>((x * 7) ^ (y * 13)) & 0xFFFFFF));
                // x XOR y truncated to a byte reaches all 256 palette indices over a 1024-wide
                // picture.
                indices.push_back(static_cast<BYTE>(x ^ y));
            }
        }
        // Palette bytes are i * 5 taken modulo 256.
        palette.resize(kPaletteBytes);
        for (int i = 0; i < kPaletteBytes; ++i)
            palette[i] = static_cast<BYTE>(i * 5);
        // Width and height are narrowed to WORD, so they must stay below 65,536.
        info.wWidth = static_cast<WORD>(width);
        info.wHeight = static_cast<WORD>(height);
        info.wFrames = 1;
        info.dwFlags = flags;
        if (palettized) {
            // info holds raw pointers into this object's own vectors, so a Picture must stay where
            // it was built; RunBlit keeps it as a local.
            info.pPixels = indices.data();
            info.dwSize = static_cast<DWORD>(indices.size());
            info.pPalette = palette.data();
            info.dwKeyValue = 0;
        } else {
            info.pPixels = reinterpret_cast<BYTE*>(pixels.data());
            info.dwSize = static_cast<DWORD>(pixels.size() * 4);
        }
    }
};

struct Screen {
    // Default member initialisers run before the constructor body, so pixels already holds its
    // 786,432 opaque entries when the buffer is pointed at it.
    std::vector<DWORD> pixels = std::vector<DWORD>(kPixels, 0xFF203040);
    PixelBuffer buffer;
    Screen() {
        buffer.pPixels = pixels.data();
        buffer.nWidth = kWidth;
        buffer.nHeight = kHeight;
    }
};

void RunBlit(benchmark::State& state, LONG sourceWidth, LONG sourceHeight, DWORD imageFlags, double angle,
             DWORD drawFlags, double opacity) {
    Picture picture(sourceWidth, sourceHeight, imageFlags);
    Screen screen;
    DrawState draw;
    // The draw point is the target's centre, 512 by 384.
    draw.nScreenX = draw.nX = kWidth / 2;
    draw.nScreenY = draw.nY = kHeight / 2;
    draw.nWidth = kWidth;
    draw.nHeight = kHeight;
    draw.dAngle = angle;
    draw.dwFlags = drawFlags;
    for (auto _ : state) {
        // The whole source rectangle is drawn each call; ClobberMemory keeps the writes to the
        // target from being treated as dead.
        BlitImage(&screen.buffer, &draw, &picture.info, 0, 0, sourceWidth, sourceHeight, opacity, 0xff00ff);
        benchmark::ClobberMemory();
    }
    CountPixels(state);
}

void BM_Memcpy(benchmark::State& state) {
    std::vector<DWORD> from(kPixels, 0x11223344);
    std::vector<DWORD> to(kPixels);
    for (auto _ : state) {
        memcpy(to.data(), from.data(), kPixels * sizeof(DWORD));
        benchmark::ClobberMemory();
    }
    CountPixels(state);
}
BENCHMARK(BM_Memcpy);

void BM_OpaqueCopy(benchmark::State& state) {
    RunBlit(state, kWidth, kHeight, 0, 0.0, 0, 1.0);
}
BENCHMARK(BM_OpaqueCopy);

void BM_KeyColour(benchmark::State& state) {
    RunBlit(state, kWidth, kHeight, IMG_TRANSPARENT, 0.0, 0, 1.0);
}
BENCHMARK(BM_KeyColour);

void BM_KeyColourHalfOpacity(benchmark::State& state) {
    // Only the opacity differs from BM_KeyColour.
    RunBlit(state, kWidth, kHeight, IMG_TRANSPARENT, 0.0, 0, 0.5);
}
BENCHMARK(BM_KeyColourHalfOpacity);

void BM_Alpha(benchmark::State& state) {
    RunBlit(state, kWidth, kHeight, IMG_TRANSPARENT | IMG_ALPHA, 0.0, 0, 1.0);
}
BENCHMARK(BM_Alpha);

void BM_Palette(benchmark::State& state) {
    RunBlit(state, kWidth, kHeight, IMG_PALETTE, 0.0, 0, 1.0);
}
BENCHMARK(BM_Palette);

// A 512 x 384 picture doubled to the whole target (the copy is made per call).
void BM_ScaledKeyColour(benchmark::State& state) {
    // Half of each side, so the target counts four times as many pixels as the source has.
    RunBlit(state, kWidth / 2, kHeight / 2, IMG_TRANSPARENT, 0.0, 0, 1.0);
}
BENCHMARK(BM_ScaledKeyColour);

// The whole picture turned by 30 degrees: its square (side 1280) covers and is
// clipped to the whole target.
void BM_RotatedAlpha(benchmark::State& state) {
    // 1280 is the picture's diagonal, the square root of 1024² + 768².
    RunBlit(state, kWidth, kHeight, IMG_TRANSPARENT | IMG_ALPHA, 30.0, 0, 1.0);
}
BENCHMARK(BM_RotatedAlpha);

void BM_RotatedKeyColour(benchmark::State& state) {
    RunBlit(state, kWidth, kHeight, IMG_TRANSPARENT, 30.0, 0, 1.0);
}
BENCHMARK(BM_RotatedKeyColour);

void BM_RotatedSmooth(benchmark::State& state) {
    // BM_RotatedAlpha with DRAW_SMOOTH set.
    RunBlit(state, kWidth, kHeight, IMG_TRANSPARENT | IMG_ALPHA, 30.0, DRAW_SMOOTH, 1.0);
}
BENCHMARK(BM_RotatedSmooth);

} // namespace
