/*
 * Answers a path's own text as its short name once stat confirms the path exists on disk, keeping
 * the Windows call's size rules.
 */
#include "platform/base/ShortPath.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "platform/base/Path.h"

DWORD GetShortPathName(LPCSTR longPath, LPSTR shortPath, DWORD size) {
    if (!longPath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    struct stat info;
    if (stat(platform::ToDiskPath(longPath).c_str(), &info) != 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    const std::string path(longPath);  // a copy: the buffers may be one
    // The size must exceed the length to hold the terminator: "a/b" with size 3 answers 4.
    if (!shortPath || size <= path.size()) return static_cast<DWORD>(path.size() + 1);
    std::memcpy(shortPath, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}
