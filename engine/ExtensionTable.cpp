/*
 * Finds the picture extension for a name hash by hashing each table row with RSHash and returning
 * the first match.
 */
#include "engine/ExtensionTable.h"

#include "engine/NameHash.h"

const char kExtensionTable[kExtensionRows][kExtensionRowBytes] = {
    ".pps", ".bmp", ".png", ".gif", ".jpg", ".ico", ".tga", ".tif", ".mng", ".pcx", ".wbmp", ".wmf",
};

const char* GetExtensionByHash(DWORD hash) {
    for (const char* row : kExtensionTable) {
        if (RSHash(row) == hash)
            return row;
    }
    return "";
}
