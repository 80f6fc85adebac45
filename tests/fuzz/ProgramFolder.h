#pragma once
// The program folder of a fuzz target's run: a fresh temporary folder with a
// copy of the build's program folder (the table's art, the game ini, the
// skins the build copies there; not the programs), which the module path
// names and which goes when the run ends. Drawing the art again under the
// fuzzing instrumentation took most of a run's start-up; the build draws it
// once (the targets depend on that step). When the build's folder holds no
// art (an older build), the art is drawn here as before.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "platform/base/Path.h"
#include "tools/tableart/TableArt.h"

namespace fuzzfolder {

namespace detail {
inline std::string& Made() {
    static std::string folder;
    return folder;
}
} // namespace detail

// Makes /tmp/qorv-<name>-XXXXXX, fills it and points the module path at its
// "qorv"; answers the folder, empty on failure (the reason printed).
inline std::string MakeProgramFolder(const std::string& name) {
    namespace fs = std::filesystem;
    std::string pattern = "/tmp/qorv-" + name + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return std::string();
    const std::string folder = pattern;
    detail::Made() = folder;
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(detail::Made(), ignored);
    });
    platform::SetModulePathForTests(folder + "/qorv");
    const fs::path built = QORV_PROGRAM_DIR;
    std::error_code error;
    if (fs::exists(built / tableart::kGameIniName, error)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(built, error)) {
            const fs::perms perms = entry.status(error).permissions();
            // The programs stay where they are.
            if (entry.is_regular_file(error) && (perms & fs::perms::owner_exec) != fs::perms::none)
                continue;
            fs::copy(entry.path(), fs::path(folder) / entry.path().filename(), fs::copy_options::recursive, error);
            if (error) {
                std::fprintf(stderr, "program folder: %s: %s\n", entry.path().c_str(), error.message().c_str());
                return std::string();
            }
        }
        return folder;
    }
    std::string reason;
    if (!tableart::WriteTableArt(folder + "/", &reason)) {
        std::fprintf(stderr, "table art: %s\n", reason.c_str());
        return std::string();
    }
    return folder;
}

} // namespace fuzzfolder
