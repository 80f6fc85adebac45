#include "platform/base/Version.h"

#include <cstring>

namespace {

template <typename Info> BOOL FillVersion(Info* info) {
    if (!info || info->dwOSVersionInfoSize != sizeof(Info)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    info->dwMajorVersion = 6;
    info->dwMinorVersion = 1;
    info->dwBuildNumber = 7601;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    return TRUE;
}

} // namespace

BOOL GetVersionEx(OSVERSIONINFO* info) { return FillVersion(info); }

BOOL GetVersionEx(OSVERSIONINFOEX* info) {
    if (!FillVersion(info))
        return FALSE;
    info->wServicePackMajor = 1;
    info->wServicePackMinor = 0;
    info->wSuiteMask = 0;
    info->wProductType = VER_NT_WORKSTATION;
    return TRUE;
}

DWORD GetVersion() { return 6u | (1u << 8) | (7601u << 16); }
