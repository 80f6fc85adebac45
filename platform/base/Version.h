#pragma once
// The operating-system version the layer reports. The client branches on it in
// a few places (socket connect time, scrolling, menu shell); the layer offers
// everything that the NT family offers, so it reports itself as NT 6.1, a
// workstation.

#include "platform/base/Types.h"

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2
#define VER_NT_WORKSTATION 1
#define VER_NT_DOMAIN_CONTROLLER 2
#define VER_NT_SERVER 3

struct OSVERSIONINFO {
    DWORD dwOSVersionInfoSize = 0;
    DWORD dwMajorVersion = 0;
    DWORD dwMinorVersion = 0;
    DWORD dwBuildNumber = 0;
    DWORD dwPlatformId = 0;
    CHAR szCSDVersion[128] = {};
};

struct OSVERSIONINFOEX {
    DWORD dwOSVersionInfoSize = 0;
    DWORD dwMajorVersion = 0;
    DWORD dwMinorVersion = 0;
    DWORD dwBuildNumber = 0;
    DWORD dwPlatformId = 0;
    CHAR szCSDVersion[128] = {};
    WORD wServicePackMajor = 0;
    WORD wServicePackMinor = 0;
    WORD wSuiteMask = 0;
    BYTE wProductType = 0;
    BYTE wReserved = 0;
};

// The size field must be set to the structure's size, as on Windows.
BOOL GetVersionEx(OSVERSIONINFO* info);
BOOL GetVersionEx(OSVERSIONINFOEX* info);
typedef OSVERSIONINFO OSVERSIONINFOA;
typedef OSVERSIONINFOEX OSVERSIONINFOEXA;
inline BOOL GetVersionExA(OSVERSIONINFO* info) {
    return GetVersionEx(info);
}
inline BOOL GetVersionExA(OSVERSIONINFOEX* info) {
    return GetVersionEx(info);
}
// Major version in the low byte, minor in the next; high bit clear for NT.
DWORD GetVersion();

namespace platform {
// The system a test makes the layer report. Without the extended record the
// layer refuses OSVERSIONINFOEX, as NT 4 before its sixth service pack does.
struct ReportedVersion {
    DWORD major = 6;
    DWORD minor = 1;
    DWORD build = 7601;
    DWORD platformId = VER_PLATFORM_WIN32_NT;
    bool extended = true;
    BYTE productType = VER_NT_WORKSTATION;
};
// Null restores NT 6.1, a workstation.
void SetVersionForTests(const ReportedVersion* version);
} // namespace platform
