#pragma once
// Private-profile (ini) files with Windows' behaviour: a missing file, section
// or key gives the caller's default; section and key names match without
// regard to case; values are GBK bytes, trimmed; results are cut to the buffer
// with a terminator; writing keeps every other line of the file.

#include "platform/base/Types.h"

DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR out, DWORD size,
                              LPCSTR fileName);
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
// A null value deletes the key; a null key deletes the whole section.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
// "key=value\0key=value\0\0"
DWORD GetPrivateProfileSection(LPCSTR section, LPSTR out, DWORD size, LPCSTR fileName);
// "name\0name\0\0"
DWORD GetPrivateProfileSectionNames(LPSTR out, DWORD size, LPCSTR fileName);
