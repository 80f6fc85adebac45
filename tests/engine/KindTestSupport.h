#pragma once
// Helpers for the entity kind tests: an entity of a kind that releases its
// kind data at the end of the test, and small pictures built in memory.

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Entity.h"
#include "engine/ImageInfo.h"
#include "engine/ResourceManager.h"
#include "tools/ppswriter/PpsWriter.h"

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

// A picture registered with the resource manager under name, as sprites find
// theirs: width x (height x frames) pixels of one value, frames stacked,
// durations when given. It is written as a ".pps" file into a folder of its
// own; the record and the folder go with it.
struct RegisteredPicture {
    DWORD id = 0;
    std::filesystem::path folder;

    RegisteredPicture(const std::string& name, int width, int height, int frames, std::vector<DWORD> frameMs = {},
                      DWORD pixel = 0xFF000000) {
        PpsPicture picture;
        picture.wWidth = static_cast<WORD>(width);
        picture.wHeight = static_cast<WORD>(height);
        if (!frameMs.empty())
            picture.dwFlags |= IMG_DURATIONS;
        for (int i = 0; i < frames; ++i) {
            PpsFrameData frame;
            frame.dwDuration = i < static_cast<int>(frameMs.size()) ? frameMs[i] : 0;
            for (int p = 0; p < width * height; ++p)
                for (int b = 0; b < 4; ++b)
                    frame.pixels.push_back(static_cast<BYTE>(pixel >> (8 * b)));
            picture.frames.push_back(frame);
        }
        std::vector<BYTE> bytes = WritePps(picture);
        std::string pattern = (std::filesystem::temp_directory_path() / "qorv-picture-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        folder = pattern;
        std::filesystem::path file = folder / (name + ".pps");
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        id = ResourceManager::GetInstance()->Register(file.string().c_str(), name.c_str(), ".imge", 1, 0);
    }
    ~RegisteredPicture() {
        if (id != 0)
            ResourceManager::GetInstance()->RemoveRecord(id);
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }
    RegisteredPicture(const RegisteredPicture&) = delete;
    RegisteredPicture& operator=(const RegisteredPicture&) = delete;

    // The picture as the manager holds it.
    ImageInfo* Info() const { return ResourceManager::GetInstance()->GetImageInfo(id); }
};

} // namespace kind_test
