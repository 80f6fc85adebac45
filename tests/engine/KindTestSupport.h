#pragma once
// Helpers for the entity kind tests: an entity of a kind that releases its
// kind data at the end of the test, and small pictures built in memory.

#include <cstring>
#include <memory>
#include <vector>

#include "engine/Entity.h"
#include "engine/ImageInfo.h"

namespace kind_test {

// A kind entity, released (kind data freed) when it goes.
template <class Kind> struct Scoped {
    Kind entity;
    Scoped() { entity.Init("", 0, 0, 0, 0, 0.0, 1, 1, 1.0); }
    ~Scoped() { entity.Release(); }
    Entity* get() { return &entity; }
};

// A 32-bit picture of width x (height x frames) pixels 0xAARRGGBB, frames
// stacked; durations when given.
struct Picture {
    ImageInfo info;
    std::vector<DWORD> pixels;
    std::vector<DWORD> durations;

    Picture(int width, int height, int frames, std::vector<DWORD> pixelValues = {},
            std::vector<DWORD> frameMs = {})
        : pixels(std::move(pixelValues)), durations(std::move(frameMs)) {
        pixels.resize(static_cast<size_t>(width) * height * frames, 0xFF000000);
        info.wWidth = static_cast<WORD>(width);
        info.wHeight = static_cast<WORD>(height);
        info.wFrames = static_cast<WORD>(frames);
        info.pPixels = reinterpret_cast<BYTE*>(pixels.data());
        info.dwSize = static_cast<DWORD>(pixels.size() * 4);
        info.pDurations = durations.empty() ? nullptr : durations.data();
        if (!durations.empty())
            info.dwFlags |= IMG_DURATIONS;
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
};

} // namespace kind_test
