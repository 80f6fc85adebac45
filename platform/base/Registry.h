#pragma once
// The registry as far as the client reads it: opening a key and reading a
// text value. This system has no registry; the layer answers the values that
// describe the system it stands for (an NT workstation: the product type
// "WinNT"), and tests may set others.

#include "platform/base/Types.h"

typedef struct RegistryKey* HKEY;
typedef HKEY* PHKEY;
typedef DWORD REGSAM;

#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u)))
#define KEY_QUERY_VALUE 0x0001
#define KEY_READ 0x20019
#define REG_SZ 1
#define ERROR_MORE_DATA 234L

// A key of HKEY_LOCAL_MACHINE by its path (names match without regard to
// case); ERROR_FILE_NOT_FOUND when the layer knows no value under it.
LONG RegOpenKeyEx(HKEY root, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
// A text value with its terminator. A null data asks for the size only; a
// buffer too small answers ERROR_MORE_DATA with the size needed.
LONG RegQueryValueEx(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);
LONG RegCloseKey(HKEY key);

namespace platform {
// Sets (or, with a null value, removes) a text value under a key of
// HKEY_LOCAL_MACHINE; ResetRegistryForTests restores the layer's own values.
void SetRegistryValueForTests(const char* subKey, const char* name, const char* value);
void ResetRegistryForTests();
} // namespace platform
