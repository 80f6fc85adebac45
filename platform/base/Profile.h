#pragma once
// Private-profile (ini) files with Windows' behaviour: a missing file, section
// or key gives the caller's default; section and key names match without
// regard to case; values are GBK bytes, trimmed, with surrounding double
// quotes removed; results are cut to the buffer with a terminator; writing
// keeps every other line of the file and writes "\r\n" line ends. A file name
// without a folder lives in the system folder (platform::SystemFolder), as it
// lives in the Windows folder on Windows.
//
// Every call reads (and a write rewrites) the whole file under one process-wide
// lock; a write goes through a temporary file and a rename, so that the file
// is never left half written.

#include "platform/base/Types.h"

// A null section lists the section names, a null key the key names of the
// section, as GetPrivateProfileSectionNames does. A value cut to the buffer
// answers size-1, a cut list size-2.
DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR out, DWORD size,
                              LPCSTR fileName);
// The leading decimal number of the value (a negative one as UINT); the
// default for a missing key or an empty value.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
// A null value deletes the key; a null key deletes the whole section. Names
// and values that would not read back as written (with a line break, a ']' in
// a section name, a '=' in a key name) are refused with ERROR_INVALID_PARAMETER.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
// "key=value\0key=value\0\0"
DWORD GetPrivateProfileSection(LPCSTR section, LPSTR out, DWORD size, LPCSTR fileName);
// "name\0name\0\0"
DWORD GetPrivateProfileSectionNames(LPSTR out, DWORD size, LPCSTR fileName);
