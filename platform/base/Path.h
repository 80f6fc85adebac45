#pragma once
// Paths and the three folders of the system. The client builds paths as a
// Windows program does (GBK, '\' separators, any letter case); the layer maps
// them to the disk ('/' separators, each existing component matched without
// regard to case, names stored as UTF-8). Paths handed back by the layer are
// GBK with '/' separators; the client's code accepts either separator.

#include <string>
#include <string_view>

#include "platform/base/Types.h"

namespace platform {

// The disk path (UTF-8, '/') for a path of the client. Components that exist
// on disk under another letter case are replaced by the name on disk; the rest
// is kept as given.
std::string ToDiskPath(std::string_view path);
// The client's form (GBK) of a disk path.
std::string FromDiskPath(std::string_view diskPath);

// The offset of the last '\\' or '/' of a path (never the second byte of a
// two-byte character), or npos.
size_t FindLastSeparator(std::string_view path);

// The executable's own path (GBK). Tests may replace it.
std::string ModulePath();
void SetModulePathForTests(std::string_view path); // empty restores the real one
// The folder of the executable, ending with '/'.
std::string ProgramFolder();
// The stand-in for the Windows system folder: a per-user folder
// ($XDG_CONFIG_HOME/qorv/system, else ~/.config/qorv/system), created when
// first asked for; ending without a separator, as GetSystemDirectory gives it.
std::string SystemFolder();
void SetSystemFolderForTests(std::string_view path); // empty restores the default

} // namespace platform

DWORD GetModuleFileName(HMODULE module, LPSTR fileName, DWORD size);
UINT GetSystemDirectory(LPSTR buffer, UINT size);
UINT GetWindowsDirectory(LPSTR buffer, UINT size);
DWORD GetCurrentDirectory(DWORD size, LPSTR buffer);
