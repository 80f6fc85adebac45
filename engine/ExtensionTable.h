#pragma once
// The engine's table of picture file extensions, by which a picture held in
// memory names its format.

#include "platform/base/Types.h"

constexpr int kExtensionRows = 12;
constexpr int kExtensionRowBytes = 6;

extern const char kExtensionTable[kExtensionRows][kExtensionRowBytes];

// The extension of the table whose RSHash equals hash, rows in table order;
// "" when none does.
const char* GetExtensionByHash(DWORD hash);
