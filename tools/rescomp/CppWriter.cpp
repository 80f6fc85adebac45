#include "tools/rescomp/CppWriter.h"

#include <cstdio>
#include <string>

namespace rescomp {

namespace {

// A narrow literal of exactly these bytes: printable ASCII as it is (but the
// quote, the backslash and '?', which could start a trigraph), everything else
// as a three-digit octal escape, which cannot run on into a following digit.
std::string Literal(const std::string& bytes) {
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
            out += static_cast<char>(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", c);
            out += escape;
        }
    }
    return out + "\"";
}

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08Xu", value);
    return text;
}

void WriteBytes(const std::vector<uint8_t>& bytes, size_t index, std::ostream& out) {
    out << "const unsigned char kData" << index << "[] = {";
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i % 24 == 0)
            out << "\n   ";
        out << ' ' << static_cast<unsigned>(bytes[i]) << ',';
    }
    out << "\n};\n\n";
}

void WriteMenuItems(const std::vector<MenuEntryItem>& items, const std::string& into, int depth,
                    std::ostream& out) {
    const std::string indent(4 * (depth + 2), ' ');
    for (const MenuEntryItem& item : items) {
        const std::string name = "item" + std::to_string(depth);
        out << indent << "{\n";
        out << indent << "    MenuItem " << name << ";\n";
        out << indent << "    " << name << ".text = " << Literal(item.text) << ";\n";
        out << indent << "    " << name << ".id = " << item.id << ";\n";
        out << indent << "    " << name << ".flags = " << Hex(item.flags) << ";\n";
        WriteMenuItems(item.children, name + ".children", depth + 1, out);
        out << indent << "    " << into << ".push_back(std::move(" << name << "));\n";
        out << indent << "}\n";
    }
}

void WriteDialog(const DialogEntry& d, std::ostream& out) {
    out << "    {\n";
    out << "        DialogTemplate d;  // line " << d.line << "\n";
    out << "        d.id = " << d.id << ";\n";
    out << "        d.style = " << Hex(d.style) << ";\n";
    out << "        d.exStyle = " << Hex(d.exStyle) << ";\n";
    out << "        d.x = " << d.x << ";\n        d.y = " << d.y << ";\n";
    out << "        d.cx = " << d.cx << ";\n        d.cy = " << d.cy << ";\n";
    out << "        d.caption = " << Literal(d.caption) << ";\n";
    out << "        d.fontName = " << Literal(d.fontName) << ";\n";
    out << "        d.fontSize = " << d.fontSize << ";\n";
    for (const ControlEntry& c : d.controls) {
        out << "        {\n";
        out << "            DialogItem i;\n";
        out << "            i.className = " << Literal(c.className) << ";\n";
        out << "            i.text = " << Literal(c.text) << ";\n";
        out << "            i.id = " << c.id << ";\n";
        out << "            i.style = " << Hex(c.style) << ";\n";
        out << "            i.exStyle = " << Hex(c.exStyle) << ";\n";
        out << "            i.x = " << c.x << ";\n            i.y = " << c.y << ";\n";
        out << "            i.cx = " << c.cx << ";\n            i.cy = " << c.cy << ";\n";
        out << "            d.items.push_back(std::move(i));\n";
        out << "        }\n";
    }
    out << "        table.dialogs.push_back(std::move(d));\n";
    out << "    }\n";
}

}  // namespace

void WriteTableSource(const ResourceModel& model, std::ostream& out) {
    out << "// Made by tools/rescomp from res/resources.txt: do not edit.\n\n";
    out << "#include <utility>\n\n";
    out << "#include \"platform/res/Resources.h\"\n\n";
    out << "namespace platform::res {\n\nnamespace {\n\n";
    for (size_t i = 0; i < model.binaries.size(); ++i)
        WriteBytes(model.binaries[i].bytes, i, out);
    out << "ResourceTable BuildTable() {\n";
    out << "    ResourceTable table;\n";
    for (const DialogEntry& d : model.dialogs)
        WriteDialog(d, out);
    for (const MenuEntry& m : model.menus) {
        out << "    {\n";
        out << "        MenuTemplate m;  // line " << m.line << "\n";
        out << "        m.id = " << m.id << ";\n";
        WriteMenuItems(m.items, "m.items", 0, out);
        out << "        table.menus.push_back(std::move(m));\n";
        out << "    }\n";
    }
    for (const StringEntry& s : model.strings) {
        out << "    {\n";
        out << "        StringResource s;  // line " << s.line << "\n";
        out << "        s.id = " << s.id << ";\n";
        out << "        s.text = " << Literal(s.text) << ";\n";
        out << "        table.strings.push_back(std::move(s));\n";
        out << "    }\n";
    }
    for (size_t i = 0; i < model.binaries.size(); ++i) {
        const BinaryEntry& b = model.binaries[i];
        out << "    {\n";
        out << "        BinaryResource b;  // line " << b.line << ": " << b.path << "\n";
        out << "        b.type = " << Literal(b.type) << ";\n";
        out << "        b.name = " << Literal(b.name) << ";\n";
        out << "        b.data = kData" << i << ";\n";
        out << "        b.size = sizeof kData" << i << ";\n";
        out << "        table.binaries.push_back(std::move(b));\n";
        out << "    }\n";
    }
    out << "    return table;\n";
    out << "}\n\n";
    out << "}  // namespace\n\n";
    out << "// The strong definition that replaces the layer's empty one.\n";
    out << "const ResourceTable& ProgramResourceTable() {\n";
    out << "    static const ResourceTable table = BuildTable();\n";
    out << "    return table;\n";
    out << "}\n\n";
    out << "}  // namespace platform::res\n";
}

}  // namespace rescomp
