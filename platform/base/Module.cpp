#include "platform/base/Module.h"

#include <cctype>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

// The libraries the layer stands in for, with the pseudo handle each load
// answers. The handles are small odd numbers that no allocation returns.
struct KnownModule {
    const char* name;
    uintptr_t handle;
};
constexpr KnownModule kKnownModules[] = {{"RICHED20.DLL", 0x7E21}};

std::mutex g_lock;
std::map<uintptr_t, int> g_loads;

// The file-name part of a path, upper case, with ".DLL" when it has no
// extension, as the loader completes it.
std::string ModuleKey(const char* fileName) {
    std::string name(fileName);
    const size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name.find('.') == std::string::npos)
        name += ".DLL";
    return name;
}

} // namespace

HMODULE LoadLibraryA(LPCSTR fileName) {
    if (fileName && *fileName) {
        const std::string key = ModuleKey(fileName);
        for (const KnownModule& module : kKnownModules) {
            if (key == module.name) {
                std::lock_guard<std::mutex> guard(g_lock);
                ++g_loads[module.handle];
                return reinterpret_cast<HMODULE>(module.handle);
            }
        }
    }
    ::SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

BOOL FreeLibrary(HMODULE module) {
    std::lock_guard<std::mutex> guard(g_lock);
    const auto found = g_loads.find(reinterpret_cast<uintptr_t>(module));
    if (found == g_loads.end() || found->second <= 0) {
        ::SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    --found->second;
    return TRUE;
}

namespace platform {

int ModuleLoadCount(HMODULE module) {
    std::lock_guard<std::mutex> guard(g_lock);
    const auto found = g_loads.find(reinterpret_cast<uintptr_t>(module));
    return found == g_loads.end() ? 0 : found->second;
}

} // namespace platform
