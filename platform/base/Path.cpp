#include "platform/base/Path.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/base/Gbk.h"

namespace platform {
namespace {

bool EqualsNoCaseUtf8(std::string_view a, std::string_view b) {
    // Bytes of multi-byte UTF-8 sequences are all 0x80 or above, so folding
    // ASCII byte by byte never touches them.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return fold(x) == fold(y);
           });
}

// The name in folder that equals name without regard to case; the smallest one
// when several do, so that the choice does not depend on the directory order.
bool FindNameNoCase(const std::string& folder, const std::string& name, std::string& found) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return false;
    bool any = false;
    while (dirent* entry = readdir(dir)) {
        std::string_view candidate = entry->d_name;
        if (EqualsNoCaseUtf8(candidate, name) && (!any || candidate < found)) {
            found = candidate;
            any = true;
        }
    }
    closedir(dir);
    return any;
}

std::mutex& StateLock() {
    static std::mutex lock;
    return lock;
}

std::string& ModulePathOverride() {
    static std::string path;
    return path;
}

std::string& SystemFolderOverride() {
    static std::string path;
    return path;
}

std::string RealModuleDiskPath() {
    char buffer[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return {};
    return std::string(buffer, static_cast<size_t>(length));
}

std::string HomeFolder() {
    if (const char* home = getenv("HOME"); home != nullptr && home[0] == '/')
        return home;
    std::vector<char> buffer(16384);
    passwd entry;
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr &&
        result->pw_dir != nullptr)
        return result->pw_dir;
    return "/tmp";
}

std::string DefaultSystemDiskFolder() {
    const char* config = getenv("XDG_CONFIG_HOME");
    std::string base =
        config != nullptr && config[0] == '/' ? std::string(config) : HomeFolder() + "/.config";
    return base + "/qorv/system";
}

// mkdir -p of a disk path.
void MakeFolders(const std::string& diskPath) {
    for (size_t pos = diskPath.find('/', 1);; pos = diskPath.find('/', pos + 1)) {
        std::string prefix = diskPath.substr(0, pos);
        if (!prefix.empty())
            mkdir(prefix.c_str(), 0777);
        if (pos == std::string::npos)
            break;
    }
}

std::string WithoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    return path;
}

// Copies text the way GetSystemDirectory and GetCurrentDirectory do: the
// length without the terminator when it fits, else the size needed with the
// terminator and the buffer left alone.
DWORD CopyOrNeeded(LPSTR buffer, DWORD size, const std::string& text) {
    if (buffer == nullptr || text.size() + 1 > size)
        return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

} // namespace

std::string ToDiskPath(std::string_view path) {
    // Convert first: the second byte of a GBK character may be '\\' (0x5C),
    // UTF-8 never has one inside a character.
    std::string utf8 = GbkToUtf8(path);
    std::replace(utf8.begin(), utf8.end(), '\\', '/');

    std::string resolved = !utf8.empty() && utf8[0] == '/' ? "/" : "";
    bool parentExists = true;
    size_t start = 0;
    while (start < utf8.size()) {
        size_t end = utf8.find('/', start);
        if (end == std::string::npos)
            end = utf8.size();
        std::string component = utf8.substr(start, end - start);
        start = end + 1;
        if (component.empty())
            continue;
        if (component != "." && component != ".." && parentExists) {
            struct stat info;
            if (lstat((resolved + component).c_str(), &info) != 0) {
                std::string onDisk;
                if (FindNameNoCase(resolved, component, onDisk))
                    component = onDisk;
                else
                    parentExists = false; // nothing below a missing folder can exist
            }
        }
        resolved += component;
        if (end < utf8.size())
            resolved += '/';
    }
    return resolved;
}

std::string FromDiskPath(std::string_view diskPath) {
    return Utf8ToGbk(diskPath);
}

std::string ModulePath() {
    {
        std::lock_guard lock(StateLock());
        if (!ModulePathOverride().empty())
            return ModulePathOverride();
    }
    return FromDiskPath(RealModuleDiskPath());
}

void SetModulePathForTests(std::string_view path) {
    std::lock_guard lock(StateLock());
    ModulePathOverride() = path;
}

size_t FindLastSeparator(std::string_view path) {
    size_t last = std::string_view::npos;
    for (size_t pos = 0; pos < path.size(); pos += GbkCharLength(path.substr(pos))) {
        if (path[pos] == '/' || path[pos] == '\\')
            last = pos;
    }
    return last;
}

std::string ProgramFolder() {
    std::string path = ModulePath();
    size_t separator = FindLastSeparator(path);
    return separator == std::string::npos ? std::string("./") : path.substr(0, separator + 1);
}

std::string SystemFolder() {
    std::string folder;
    {
        std::lock_guard lock(StateLock());
        folder = SystemFolderOverride();
    }
    std::string diskFolder = folder.empty() ? DefaultSystemDiskFolder() : ToDiskPath(folder);
    MakeFolders(diskFolder);
    return WithoutTrailingSeparators(folder.empty() ? FromDiskPath(diskFolder) : folder);
}

void SetSystemFolderForTests(std::string_view path) {
    std::lock_guard lock(StateLock());
    SystemFolderOverride() = path;
}

} // namespace platform

DWORD GetModuleFileName(HMODULE, LPSTR fileName, DWORD size) {
    // Every module of the process is the program itself: there are no DLLs.
    if (fileName == nullptr || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::string path = platform::ModulePath();
    size_t copied = platform::GbkCopyTerminated(fileName, size, path);
    if (copied < path.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    return static_cast<DWORD>(copied);
}

UINT GetSystemDirectory(LPSTR buffer, UINT size) {
    return platform::CopyOrNeeded(buffer, size, platform::SystemFolder());
}

// The Windows folder and the system folder are one folder here.
UINT GetWindowsDirectory(LPSTR buffer, UINT size) {
    return GetSystemDirectory(buffer, size);
}

DWORD GetCurrentDirectory(DWORD size, LPSTR buffer) {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    return platform::CopyOrNeeded(buffer, size, platform::FromDiskPath(cwd));
}
