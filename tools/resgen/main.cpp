// qorv_resgen <folder>: writes the executable's generated pictures and sounds
// and the shipped skins under <folder> (the repository's res/), creating the
// sub-folders.

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/resgen/Catalogue.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: qorv_resgen <res folder>\n");
        // The exit code is 2 for wrong usage and 1 for a write failure.
        return 2;
    }
    const std::filesystem::path root = argv[1];
    // Files are written in this order. If two entries share a path, the later one overwrites the
    // earlier.
    std::vector<resgen::GeneratedFile> files = resgen::MakePictures();
    for (resgen::GeneratedFile& sound : resgen::MakeSounds())
        files.push_back(std::move(sound));
    for (resgen::GeneratedFile& skin : resgen::MakeSkins())
        files.push_back(std::move(skin));
    for (resgen::GeneratedFile& face : resgen::MakeFaces())
        files.push_back(std::move(face));
    for (resgen::GeneratedFile& picture : resgen::MakeWebPictures())
        files.push_back(std::move(picture));
    for (const resgen::GeneratedFile& file : files) {
        const std::filesystem::path path = root / file.path;
        std::error_code error;
        // The error is ignored here. A folder that cannot be created makes the open below fail,
        // and the check after the write reports it.
        std::filesystem::create_directories(path.parent_path(), error);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
        // Writing stops at the first failure. Files already written stay on disk.
        if (!out) {
            std::fprintf(stderr, "%s: cannot write\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}
