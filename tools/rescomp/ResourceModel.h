#pragma once
// What the resource list says, as the compiler holds it before it writes the
// table: the same shapes as the program's resource table, with texts already
// in GBK and the line each entry came from.

#include <cstdint>
#include <string>
#include <vector>

namespace rescomp {

struct ControlEntry {
    std::string className;
    std::string text;  // GBK
    int id = 0;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogEntry {
    int line = 0;
    int id = 0;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::string caption;   // GBK
    std::string fontName;  // GBK
    int fontSize = 0;
    std::vector<ControlEntry> controls;
};

struct MenuEntryItem {
    std::string text;  // GBK
    uint32_t id = 0;
    uint32_t flags = 0;
    std::vector<MenuEntryItem> children;
};

struct MenuEntry {
    int line = 0;
    int id = 0;
    std::vector<MenuEntryItem> items;
};

struct StringEntry {
    int line = 0;
    uint32_t id = 0;
    std::string text;  // GBK
};

struct BinaryEntry {
    int line = 0;
    std::string type;  // table key: "#2", "#14", "#12" or the upper-cased type name
    std::string name;  // table key: "#<id>" or the upper-cased name
    std::string path;  // the file, as found from the list's folder
    std::vector<uint8_t> bytes;
};

struct ResourceModel {
    std::vector<DialogEntry> dialogs;
    std::vector<MenuEntry> menus;
    std::vector<StringEntry> strings;
    std::vector<BinaryEntry> binaries;
};

// The key a name has in the table: ASCII letters upper-cased, the bytes of a
// two-byte GBK character left alone (the program's lookup does the same).
std::string TableKey(const std::string& gbk);

}  // namespace rescomp
