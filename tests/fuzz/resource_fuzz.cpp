// Fuzz target of resource loading by extension: the first byte picks a file
// name (a picture of each format, a palette, a raw file), the rest is the
// file. It is registered with the resource manager and loaded as the engine
// loads it; a picture that is accepted must hold the pixels its record
// promises. Fatal resource errors are caught by the manager's seam.

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/ImageInfo.h"
#include "engine/ResourceManager.h"
#include "platform/base/Path.h"

namespace {

struct Kind {
    const char* file;
    const char* type;
};
const Kind kKinds[] = {
    {"p.pps", ".imge"},  {"p.bmp", ".imge"},  {"p.gif", ".imge"},  {"p.jpg", ".imge"},   {"p.png", ".imge"},
    {"p.ico", ".imge"},  {"p.tif", ".imge"},  {"p.tga", ".imge"},  {"p.wbmp", ".imge"},  {"p.pcx", ".imge"},
    {"p.quad", ".quad"}, {"p.txt", ".text"},  {"p.wav", ".sound"}, {"p", ".unkown"},
};

void NoBox(const char*) {}
void NoExit(int) {}

// Decoded formats hold exactly width x height x frames pixels; a ".pps"
// file states its own frame sizes, and drawing reads no further than dwSize.
void CheckPicture(const ImageInfo& info, bool pps) {
    size_t pixelBytes = (info.dwFlags & IMG_PALETTE) ? ((info.dwFlags & IMG_ALPHA) ? 2 : 1) : 4;
    size_t need = static_cast<size_t>(info.wWidth) * info.wHeight * info.wFrames * pixelBytes;
    if (info.pPixels == nullptr || info.dwSize == 0 || info.wFrames == 0 || (!pps && info.dwSize != need))
        abort();
    volatile BYTE sink = info.pPixels[info.dwSize - 1];
    if ((info.dwFlags & IMG_PALETTE) != 0) {
        if (info.pPalette == nullptr)
            abort();
        sink = info.pPalette[kPaletteBytes - 1];
    }
    if (info.pDurations != nullptr)
        sink = static_cast<BYTE>(info.pDurations[info.wFrames - 1]);
    (void)sink;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        std::string path = "/tmp/qorv-resource-fuzz-" + std::to_string(getpid()) + "/";
        mkdir(path.c_str(), 0700);
        // Log lines go to a folder that does not exist, so nothing is written.
        platform::SetModulePathForTests("/nonexistent-qorv-fuzz/qorv");
        ResourceManager::SetFatalSeam({&NoBox, &NoExit});
        return path;
    }();
    if (size == 0)
        return 0;
    const Kind& kind = kKinds[data[0] % (sizeof kKinds / sizeof kKinds[0])];
    std::string path = folder + kind.file;
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    fwrite(data + 1, 1, size - 1, file);
    fclose(file);

    ResourceManager* manager = ResourceManager::GetInstance();
    manager->SetBaseDir(folder.c_str());
    DWORD id = manager->Register(kind.file, nullptr, kind.type, 0, 1);
    if (id != 0) {
        void* loaded = manager->GetData(id);
        if (loaded != nullptr && std::string(kind.type) == ".imge")
            CheckPicture(*static_cast<ImageInfo*>(loaded), std::string(kind.file) == "p.pps");
    }
    manager->ReleaseUser();
    return 0;
}
