/*
 * Answers the Win32 version queries from one ReportedVersion record, which tests replace through
 * SetVersionForTests. Each query copies the record under a mutex, so it reads one consistent
 * version even while a test swaps it.
 */
#include "platform/base/Version.h"

#include <cstring>
#include <mutex>

namespace {

std::mutex& VersionLock() {
    static std::mutex lock;
    return lock;
}

platform::ReportedVersion& Reported() {
    static platform::ReportedVersion version;
    return version;
}

platform::ReportedVersion Current() {
    std::lock_guard guard(VersionLock());
    return Reported();
}

template <typename Info> BOOL FillVersion(Info* info, const platform::ReportedVersion& version) {
    // Compares the size field with the exact record type, so a record whose size field holds the
    // other structure's size is refused.
    if (!info || info->dwOSVersionInfoSize != sizeof(Info)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    info->dwMajorVersion = version.major;
    info->dwMinorVersion = version.minor;
    info->dwBuildNumber = version.build;
    info->dwPlatformId = version.platformId;
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    return TRUE;
}

} // namespace

BOOL GetVersionEx(OSVERSIONINFO* info) { return FillVersion(info, Current()); }

BOOL GetVersionEx(OSVERSIONINFOEX* info) {
    const platform::ReportedVersion version = Current();
    // Refused before the size is checked, so a correctly sized record still fails while extended
    // is false.
    if (!version.extended) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!FillVersion(info, version))
        return FALSE;
    info->wServicePackMajor = 1;
    info->wServicePackMinor = 0;
    info->wSuiteMask = 0;
    info->wProductType = version.productType;
    return TRUE;
}

DWORD GetVersion() {
    const platform::ReportedVersion version = Current();
    const DWORD windows9x = version.platformId == VER_PLATFORM_WIN32_NT ? 0 : 0x80000000u;
    // Default 6.1 build 7601: 6 | 1 << 8 | 0x1DB1 << 16 = 0x1DB10106. The build is cut to 15 bits
    // so it can never reach the high bit, which marks a non-NT platform.
    return (version.major & 0xFF) | ((version.minor & 0xFF) << 8) | ((version.build & 0x7FFF) << 16) | windows9x;
}

namespace platform {

void SetVersionForTests(const ReportedVersion* version) {
    std::lock_guard guard(VersionLock());
    // Null resets the record to its defaults.
    Reported() = version ? *version : ReportedVersion{};
}

} // namespace platform
