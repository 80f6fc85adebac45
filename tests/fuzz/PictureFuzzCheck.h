/*
 * Decodes fuzz bytes in one format and traps on the first broken expectation, so the fuzzer keeps
 * the input as a crash. A failed decode must leave an invalid picture with a reason. A good one
 * must pass the size limit, hold one pixel entry per pixel in each frame (one byte when indexed,
 * four otherwise), and hold a palette of 1 to 256 entries when indexed.
 */
#pragma once
// What every picture-reader fuzz target checks: a decoded picture's buffers
// match its size and every pixel can be read.

#include <cstdio>

#include "platform/imaging/Picture.h"

namespace picture_fuzz {

inline void Check(bool condition, int line = __builtin_LINE()) {
    if (!condition) {
        std::fprintf(stderr, "check failed on line %d\n", line);
        __builtin_trap();
    }
}

inline void DecodeAndTouch(const uint8_t* data, size_t size, platform::imaging::ImageFormat format) {
    platform::imaging::Picture picture;
    std::string error;
    if (!picture.Decode(data, size, format, &error)) {
        Check(!picture.IsValid() && !error.empty());
        return;
    }
    // Widened before multiplying so that large sizes, e.g. 65536 x 65536, do not wrap in 32 bits.
    const size_t count = size_t(picture.Width()) * picture.Height();
    Check(platform::imaging::PictureSizeAllowed(picture.Width(), picture.Height(), picture.FrameCount()));
    uint32_t sum = 0;
    for (int f = 0; f < picture.FrameCount(); ++f) {
        const auto& frame = picture.Frame(f);
        Check(frame.pixels.size() == count * (picture.IsIndexed() ? 1 : 4));
        Check(!picture.AlphaValid() || frame.alpha.size() == count);
        // Reading every pixel lets the sanitizer catch any read outside the frame's buffers.
        for (uint32_t y = 0; y < picture.Height(); ++y)
            for (uint32_t x = 0; x < picture.Width(); ++x)
                sum += picture.PixelBgra(f, x, y);
    }
    if (picture.IsIndexed())
        Check(picture.PaletteSize() >= 1 && picture.PaletteSize() <= 256);
    // The volatile store keeps the pixel reads from being optimised away.
    volatile uint32_t sink = sum;
    (void)sink;
}

} // namespace picture_fuzz
