#pragma once
// Dynamic libraries, as far as the client loads them: the only library that
// the layer stands in for is the rich-edit library "RICHED20.DLL", whose
// control is built in; loading it answers a pseudo module handle, counted per
// load. Every other name fails with ERROR_MOD_NOT_FOUND.

#include "platform/base/Types.h"

#define ERROR_MOD_NOT_FOUND 126L

HMODULE LoadLibraryA(LPCSTR fileName);
inline HMODULE LoadLibrary(LPCSTR fileName) {
    return LoadLibraryA(fileName);
}
// Drops one load of the module; FALSE (ERROR_INVALID_HANDLE) for a handle
// that is not loaded.
BOOL FreeLibrary(HMODULE module);

namespace platform {
// How many loads of the module are outstanding (0 for an unknown handle).
int ModuleLoadCount(HMODULE module);
} // namespace platform
