#pragma once
// Short (8.3) path names. This system has none: the short form of a path
// that exists is the path itself, as Windows gives it on a volume without
// short names. A path with blanks keeps them; the MCI command strings accept
// such paths (platform/sound/MciCommand.h).

#include "platform/base/Types.h"

// The length copied (without the terminating zero); the size needed
// (with it) when the buffer is too small, the buffer untouched; 0 when the
// path does not exist (ERROR_FILE_NOT_FOUND). The two buffers may be one.
DWORD GetShortPathName(LPCSTR longPath, LPSTR shortPath, DWORD size);

inline DWORD GetShortPathNameA(LPCSTR longPath, LPSTR shortPath, DWORD size) {
    return GetShortPathName(longPath, shortPath, size);
}
