#pragma once
// The executable's resources: dialog and menu templates, bitmaps, icons,
// cursors and raw resources by type name ("sound"), found by id or name and
// type as the program finds its own resources. The program's table is
// compiled from res/; a test may install a table of its own.

#include <string>
#include <vector>

#include "platform/base/Types.h"
#include "platform/gdi/GdiTypes.h"

// Resource types (numbered types are MAKEINTRESOURCE values).
#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
// A toolbar's buttons (see ToolbarResource.h); its picture is the bitmap of the same id.
#define RT_TOOLBAR MAKEINTRESOURCE(241)

struct HRSRC__;
typedef HRSRC__* HRSRC;
typedef HANDLE HGLOBAL;

// Finds a resource of the program by name (or MAKEINTRESOURCE id) and type
// (an RT_ value or a type name such as "sound", matched case-insensitively).
// Any module handle, or null, names the program itself.
HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);
BOOL FreeResource(HGLOBAL data);

// The string of the program's string table: at most bufferMax - 1 bytes
// (never half a two-byte character) and a terminating zero; answers the
// bytes copied, 0 when there is no such string (or no room).
int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int bufferMax);
inline int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int bufferMax) {
    return LoadString(module, id, buffer, bufferMax);
}

namespace platform::res {

// One control of a dialog template; geometry in dialog units.
struct DialogItem {
    std::string className;  // "BUTTON", "EDIT", "STATIC", "COMBOBOX", "SysListView32", ... or a registered class
    std::string text;       // GBK
    int id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogTemplate {
    int id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::string caption;   // GBK
    std::string fontName;  // GBK, e.g. "宋体"; empty: the system font
    int fontSize = 0;      // points
    std::vector<DialogItem> items;
};

// A menu item: a command (id), a separator (MF_SEPARATOR) or a popup with
// children (MF_POPUP). Flags are the MF_ values (MF_GRAYED, MF_CHECKED, ...).
struct MenuItem {
    std::string text;  // GBK, '&' marks the access key
    UINT id = 0;
    UINT flags = 0;
    std::vector<MenuItem> children;
};

struct MenuTemplate {
    int id = 0;
    std::vector<MenuItem> items;
};

// A binary resource: a picture file (BMP for bitmaps, ICO/CUR for icons and
// cursors), a wave, or any bytes under a type name. Pictures are kept as whole
// files: FindResource of RT_BITMAP gives the bytes of the .bmp file with its
// file header, RT_GROUP_ICON and RT_GROUP_CURSOR those of the .ico and .cur
// file (Windows splits these into a directory and single images; nothing in
// the program reads them that way).
struct BinaryResource {
    std::string type;  // "#2" RT_BITMAP, "#14" RT_GROUP_ICON, "#12" RT_GROUP_CURSOR, "#241" RT_TOOLBAR, or a name ("SOUND")
    std::string name;  // "#<id>" for a numbered resource, else the upper-cased name
    const unsigned char* data = nullptr;
    size_t size = 0;
};

// One string of the string table (LoadString).
struct StringResource {
    UINT id = 0;
    std::string text;  // GBK
};

struct ResourceTable {
    std::vector<DialogTemplate> dialogs;
    std::vector<MenuTemplate> menus;
    std::vector<BinaryResource> binaries;
    std::vector<StringResource> strings;
};

// The table every lookup reads: the program's own unless a test installed
// another. Installing null restores the program's table. Not thread-safe
// against concurrent lookups; install before the windows are made.
void InstallResourceTable(const ResourceTable* table);
const ResourceTable& CurrentResourceTable();

// The program's compiled table (empty where the program links none).
const ResourceTable& ProgramResourceTable();

// The key a name or type has in the table: "#<id>" for MAKEINTRESOURCE
// values, the upper-cased text otherwise; "" for a null pointer.
std::string ResourceKey(LPCSTR nameOrType);

const DialogTemplate* FindDialogTemplate(LPCSTR name);
const MenuTemplate* FindMenuTemplate(LPCSTR name);
const BinaryResource* FindBinaryResource(LPCSTR name, LPCSTR type);
const StringResource* FindStringResource(UINT id);

}  // namespace platform::res
