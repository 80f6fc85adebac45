/*
 * Reads the resource list and fills a ResourceModel with its dialogs, menus, strings and binary
 * files. ReadLines first tokenizes the whole file, keeping only lines that have tokens, each with
 * its file line number. Parse then walks these lines with one shared index, and each statement
 * method moves the index past the lines it uses; dialog and menu blocks read on to their 'end'.
 * Quoted texts are converted from UTF-8 to GBK, names are resolved with LookupSymbol, and each
 * file read is added to m_dependencies. The first error stops the walk and is kept in m_error as
 * path:line: text.
 */
#include "tools/rescomp/ResourceParser.h"

#include <iconv.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <utility>

#include "platform/res/ToolbarResource.h"
#include "tools/rescomp/Symbols.h"

namespace rescomp {

namespace {

// Menu flags, as the program's menus know them.
constexpr uint32_t kGrayed = 0x1, kDisabled = 0x2, kChecked = 0x8, kPopup = 0x10, kMenuBarBreak = 0x20,
                   kMenuBreak = 0x40, kSeparator = 0x800, kHelp = 0x4000;
// Default styles (see the head of res/resources.txt).
constexpr uint32_t kDefaultDialogStyle = 0x80000000 | 0x00800000 | 0x00080000;  // WS_POPUP|WS_BORDER|WS_SYSMENU
// Every control starts with these bits; its style terms are or-ed onto them, and NOT terms remove
// them.
constexpr uint32_t kControlStyle = 0x40000000 | 0x10000000;                     // WS_CHILD|WS_VISIBLE
// Set on a dialog at its 'end' whenever a font name was given.
constexpr uint32_t kSetFont = 0x40;                                             // DS_SETFONT

// Signed 16-bit bounds. x and y may use the whole range; sizes may use only 0..32767.
constexpr long long kCoordLow = -32768, kCoordHigh = 32767;

// Converts the whole text in one iconv call, with a fresh conversion per call. A character GBK
// lacks, or a cut-off UTF-8 sequence, makes the call fail and leaves gbk untouched. The buffer
// suffices because each UTF-8 character of one to four bytes becomes one or two GBK bytes.
bool Utf8ToGbk(const std::string& utf8, std::string& gbk) {
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    // iconv takes non-const char pointers, so it converts from a copy of the input.
    std::string in = utf8;
    std::string out(in.size() * 2 + 4, '\0');
    char* src = in.data();
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    size_t done = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    // srcLeft must also be zero: the whole input has to be consumed.
    if (done == static_cast<size_t>(-1) || srcLeft != 0)
        return false;
    out.resize(out.size() - dstLeft);
    gbk = out;
    return true;
}

// Only a bare word matches, so a quoted "end" is text, not the keyword.
bool IsWord(const Token& t, const char* word) { return t.kind == Token::Kind::Word && t.text == word; }

// True when the file starts with the given magic bytes; a file shorter than the magic never
// matches.
bool LooksLike(const std::vector<uint8_t>& bytes, std::initializer_list<uint8_t> head) {
    return bytes.size() >= head.size() && std::equal(head.begin(), head.end(), bytes.begin());
}

}  // namespace

// Example: "my icon" becomes "MY ICON". A byte of 0x81 or more is the lead byte of a two-byte
// character, so its trail byte is skipped; trail bytes may fall in 'a'..'z' and must stay as they
// are.
std::string TableKey(const std::string& gbk) {
    std::string key = gbk;
    for (size_t i = 0; i < key.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(key[i]);
        if (c >= 0x81) {
            ++i;  // a two-byte character: its trail byte may look like ASCII
        } else if (c >= 'a' && c <= 'z') {
            key[i] = static_cast<char>(c - 'a' + 'A');
        }
    }
    return key;
}

// The folder keeps its trailing '/', or is empty when the path has none, so relative file names
// can be appended directly: "res/resources.txt" gives "res/".
ResourceParser::ResourceParser(std::string sourcePath) : m_path(std::move(sourcePath)) {
    size_t slash = m_path.find_last_of('/');
    m_folder = slash == std::string::npos ? std::string() : m_path.substr(0, slash + 1);
}

// Returns false so a caller can report and stop in one statement; a later Fail overwrites the
// message.
bool ResourceParser::Fail(int line, const std::string& what) {
    m_error = m_path + ":" + std::to_string(line) + ": " + what;
    return false;
}

// The list itself is recorded as a dependency before its lines are read. Line numbers count every
// line, blank ones too, so messages match the file. Lines without tokens are dropped, which lets
// every later step read tokens[0] without checking.
bool ResourceParser::ReadLines() {
    std::ifstream in(m_path, std::ios::binary);
    if (!in) {
        m_error = m_path + ": cannot read the file";
        return false;
    }
    m_dependencies.push_back(m_path);
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        Line line;
        line.number = number;
        std::string error;
        if (!Tokenize(text, line.tokens, error))
            return Fail(number, error);
        if (!line.tokens.empty())
            m_lines.push_back(std::move(line));
    }
    return true;
}

// On success each statement method moves at forward by at least one line, so the loop ends.
bool ResourceParser::Parse(ResourceModel& model) {
    if (!ReadLines())
        return false;
    size_t at = 0;
    while (at < m_lines.size())
        if (!ParseStatement(at, model))
            return false;
    return true;
}

bool ResourceParser::ParseStatement(size_t& at, ResourceModel& model) {
    // m_lines does not change while parsing, so this reference stays valid after at moves.
    const Line& line = m_lines[at];
    const Token& first = line.tokens[0];
    // dialog and menu take the index because they read the lines that follow. The other statements
    // use only their own line, so the index moves past it first.
    if (IsWord(first, "dialog"))
        return ParseDialog(at, model);
    if (IsWord(first, "menu"))
        return ParseMenu(at, model);
    ++at;
    if (IsWord(first, "string"))
        return ParseString(line, model);
    if (IsWord(first, "bitmap") || IsWord(first, "icon") || IsWord(first, "cursor") || IsWord(first, "data"))
        return ParseBinary(line, model);
    if (IsWord(first, "toolbar"))
        return ParseToolbar(line, model);
    return Fail(line.number, "unknown statement '" + first.text + "'");
}

// The token count must match exactly, keyword included.
bool ResourceParser::Expect(const Line& line, size_t count, const char* usage) {
    if (line.tokens.size() == count)
        return true;
    return Fail(line.number, std::string("expected: ") + usage);
}

// The range is inclusive, and the error quotes the token as written.
bool ResourceParser::Number(const Line& line, size_t index, long long low, long long high, long long& value) {
    if (index >= line.tokens.size() || line.tokens[index].kind != Token::Kind::Number)
        return Fail(line.number, "a number is missing");
    value = line.tokens[index].number;
    if (value < low || value > high)
        return Fail(line.number, line.tokens[index].text + " is outside " + std::to_string(low) + ".." +
                                     std::to_string(high));
    return true;
}

// A word is taken as a symbol name, which must resolve and fall in the range; anything else must
// be a number.
bool ResourceParser::Id(const Line& line, size_t index, long long low, long long high, long long& value) {
    if (index < line.tokens.size() && line.tokens[index].kind == Token::Kind::Word) {
        int64_t symbol = 0;
        if (!LookupSymbol(line.tokens[index].text, symbol))
            return Fail(line.number, "unknown name '" + line.tokens[index].text + "'");
        value = symbol;
        if (value < low || value > high)
            return Fail(line.number, line.tokens[index].text + " cannot be used here");
        return true;
    }
    return Number(line, index, low, high, value);
}

// Needs a quoted token; its UTF-8 text is stored converted to GBK.
bool ResourceParser::Text(const Line& line, size_t index, std::string& gbk) {
    if (index >= line.tokens.size() || line.tokens[index].kind != Token::Kind::Text)
        return Fail(line.number, "a quoted text is missing");
    if (!Utf8ToGbk(line.tokens[index].text, gbk))
        return Fail(line.number, "text \"" + line.tokens[index].text + "\" has characters that GBK cannot hold");
    return true;
}

// A | B | NOT C ...: terms are numbers or names; NOT takes bits away from
// what the value already holds (its default included).
bool ResourceParser::Styles(const Line& line, size_t& index, uint32_t& value) {
    // Terms and '|' alternate. The loop stops at the first token after a term that is not '|',
    // leaving index on it for the caller. Example: on 0x50000000, "0x1 | NOT 0x10000000" gives
    // 0x40000001.
    bool expectTerm = true;
    bool any = false;
    while (index < line.tokens.size()) {
        const Token& t = line.tokens[index];
        if (!expectTerm) {
            if (t.kind != Token::Kind::Bar)
                break;
            expectTerm = true;
            ++index;
            continue;
        }
        bool negate = IsWord(t, "NOT");
        if (negate)
            ++index;
        // NOT as the last token ends the loop while a term is still expected, so the check below
        // fails it.
        if (index >= line.tokens.size())
            break;
        const Token& term = line.tokens[index];
        int64_t bits = 0;
        if (term.kind == Token::Kind::Number)
            bits = term.number;
        else if (term.kind != Token::Kind::Word || !LookupSymbol(term.text, bits))
            return Fail(line.number, "unknown style '" + term.text + "'");
        // Number and symbol values are cut to 32 bits.
        value = negate ? (value & ~static_cast<uint32_t>(bits)) : (value | static_cast<uint32_t>(bits));
        ++index;
        expectTerm = false;
        any = true;
    }
    // A trailing '|', or no terms at all, ends here while a term is still expected.
    if (expectTerm || !any)
        return Fail(line.number, "a style is missing after '|' or 'style'");
    return true;
}

bool ResourceParser::ParseDialog(size_t& at, ResourceModel& model) {
    // The head line is 'dialog <id>' with id 1..65535. An id already used fails and names the line
    // of the first definition.
    const Line& head = m_lines[at++];
    long long id = 0;
    if (!Expect(head, 2, "dialog <id>") || !Number(head, 1, 1, 65535, id))
        return false;
    for (const DialogEntry& d : model.dialogs)
        if (d.id == id)
            return Fail(head.number, "dialog " + std::to_string(id) + " is already defined on line " +
                                         std::to_string(d.line));
    DialogEntry dialog;
    dialog.line = head.number;
    dialog.id = static_cast<int>(id);
    // The dialog keeps this default style unless a style line replaces it.
    dialog.style = kDefaultDialogStyle;
    bool sized = false;
    // The lines up to 'end' belong to the dialog; running out of lines fails at the head line. A
    // size line is required, and a font name adds DS_SETFONT to the final style.
    while (at < m_lines.size()) {
        const Line& line = m_lines[at++];
        if (IsWord(line.tokens[0], "end")) {
            if (!Expect(line, 1, "end"))
                return false;
            if (!sized)
                return Fail(head.number, "dialog " + std::to_string(id) + " has no size line");
            if (!dialog.fontName.empty())
                dialog.style |= kSetFont;
            model.dialogs.push_back(std::move(dialog));
            return true;
        }
        if (!ParseDialogLine(line, dialog, sized))
            return false;
    }
    return Fail(head.number, "dialog " + std::to_string(id) + " has no 'end'");
}

// caption, font, size and style lines may repeat; the last one wins.
bool ResourceParser::ParseDialogLine(const Line& line, DialogEntry& dialog, bool& sized) {
    const Token& first = line.tokens[0];
    if (IsWord(first, "control"))
        return ParseControl(line, dialog);
    if (IsWord(first, "caption"))
        return Expect(line, 2, "caption \"<text>\"") && Text(line, 1, dialog.caption);
    if (IsWord(first, "font")) {
        long long points = 0;
        if (!Expect(line, 3, "font \"<name>\" <points>") || !Text(line, 1, dialog.fontName) ||
            !Number(line, 2, 1, 72, points))
            return false;
        dialog.fontSize = static_cast<int>(points);
        return true;
    }
    if (IsWord(first, "size")) {
        long long v[4] = {};
        if (!Expect(line, 5, "size <x> <y> <cx> <cy>"))
            return false;
        // x and y take -32768..32767; cx and cy take 0..32767.
        for (int i = 0; i < 4; ++i)
            if (!Number(line, 1 + i, i < 2 ? kCoordLow : 0, kCoordHigh, v[i]))
                return false;
        dialog.x = static_cast<int>(v[0]);
        dialog.y = static_cast<int>(v[1]);
        dialog.cx = static_cast<int>(v[2]);
        dialog.cy = static_cast<int>(v[3]);
        sized = true;
        return true;
    }
    // One style expression per line, starting from zero. It replaces the dialog's style or exStyle
    // whole, so the default dialog style is not kept once a style line is given. Any token after
    // the expression fails.
    if (IsWord(first, "style") || IsWord(first, "exstyle")) {
        uint32_t value = 0;
        size_t index = 1;
        if (!Styles(line, index, value))
            return false;
        if (index != line.tokens.size())
            return Fail(line.number, "unexpected '" + line.tokens[index].text + "'");
        (first.text == "style" ? dialog.style : dialog.exStyle) = value;
        return true;
    }
    return Fail(line.number, "unknown dialog line '" + first.text + "'");
}

// Needs class, text, id and four coordinates, in that order, then any number of 'style ...' and
// 'exstyle ...' groups. A bare-word class is kept as written; a quoted one is converted to GBK and
// may not be empty. The id may be a symbol and ranges over -1..65535.
bool ResourceParser::ParseControl(const Line& line, DialogEntry& dialog) {
    const char* usage = "control <class> \"<text>\" <id> <x> <y> <cx> <cy> [style ...] [exstyle ...]";
    if (line.tokens.size() < 8)
        return Fail(line.number, std::string("expected: ") + usage);
    ControlEntry control;
    const Token& cls = line.tokens[1];
    if (cls.kind == Token::Kind::Word) {
        control.className = cls.text;
    } else if (cls.kind != Token::Kind::Text || !Text(line, 1, control.className) || control.className.empty()) {
        return Fail(line.number, "a control class is missing");
    }
    long long id = 0;
    long long v[4] = {};
    if (!Text(line, 2, control.text) || !Id(line, 3, -1, 65535, id))
        return false;
    for (int i = 0; i < 4; ++i)
        if (!Number(line, 4 + i, i < 2 ? kCoordLow : 0, kCoordHigh, v[i]))
            return false;
    control.id = static_cast<int>(id);
    control.x = static_cast<int>(v[0]);
    control.y = static_cast<int>(v[1]);
    control.cx = static_cast<int>(v[2]);
    control.cy = static_cast<int>(v[3]);
    // style groups add to this default, and exstyle groups add to zero. Example: 'style 0x1' gives
    // 0x50000001.
    control.style = kControlStyle;
    size_t index = 8;
    while (index < line.tokens.size()) {
        const Token& key = line.tokens[index++];
        if (!IsWord(key, "style") && !IsWord(key, "exstyle"))
            return Fail(line.number, "unexpected '" + key.text + "'");
        if (!Styles(line, index, key.text == "style" ? control.style : control.exStyle))
            return false;
    }
    // Ids of zero or below may repeat within a dialog; positive ids must be unique in it.
    if (control.id > 0)
        for (const ControlEntry& other : dialog.controls)
            if (other.id == control.id)
                return Fail(line.number, "control id " + std::to_string(control.id) + " is already used in dialog " +
                                             std::to_string(dialog.id));
    dialog.controls.push_back(std::move(control));
    return true;
}

// Same head rules as a dialog; ParseMenuItems reads the items and the closing 'end'.
bool ResourceParser::ParseMenu(size_t& at, ResourceModel& model) {
    const Line& head = m_lines[at++];
    long long id = 0;
    if (!Expect(head, 2, "menu <id>") || !Number(head, 1, 1, 65535, id))
        return false;
    for (const MenuEntry& m : model.menus)
        if (m.id == id)
            return Fail(head.number, "menu " + std::to_string(id) + " is already defined on line " +
                                         std::to_string(m.line));
    MenuEntry menu;
    menu.line = head.number;
    menu.id = static_cast<int>(id);
    if (!ParseMenuItems(at, head.number, menu.items))
        return false;
    model.menus.push_back(std::move(menu));
    return true;
}

// Reads items up to the 'end' that closes this block, and recurses for each popup, which has its
// own 'end'. openedAt is the line that opened the block, named when the lines run out.
bool ResourceParser::ParseMenuItems(size_t& at, int openedAt, std::vector<MenuEntryItem>& items) {
    while (at < m_lines.size()) {
        const Line& line = m_lines[at++];
        const Token& first = line.tokens[0];
        if (IsWord(first, "end"))
            return Expect(line, 1, "end");
        MenuEntryItem item;
        size_t flagsFrom = 0;
        // A separator has no text or id and takes no flags.
        if (IsWord(first, "separator")) {
            if (!Expect(line, 1, "separator"))
                return false;
            item.flags = kSeparator;
            items.push_back(std::move(item));
            continue;
        }
        if (IsWord(first, "item")) {
            long long id = 0;
            // With too few tokens the usage is reported; otherwise Text or Number has already set
            // the message.
            if (line.tokens.size() < 3 || !Text(line, 1, item.text) || !Number(line, 2, 0, 65535, id))
                return line.tokens.size() < 3 ? Fail(line.number, "expected: item \"<text>\" <id> [flags]") : false;
            item.id = static_cast<uint32_t>(id);
            flagsFrom = 3;
        } else if (IsWord(first, "popup")) {
            if (line.tokens.size() < 2 || !Text(line, 1, item.text))
                return line.tokens.size() < 2 ? Fail(line.number, "expected: popup \"<text>\" [flags]") : false;
            item.flags = kPopup;
            flagsFrom = 2;
        } else {
            return Fail(line.number, "unknown menu line '" + first.text + "'");
        }
        // Flag words after the text and id are or-ed in. They match only in capitals, and a popup
        // keeps kPopup.
        for (size_t i = flagsFrom; i < line.tokens.size(); ++i) {
            static const std::pair<const char*, uint32_t> kFlags[] = {
                {"GRAYED", kGrayed},         {"DISABLED", kDisabled},   {"CHECKED", kChecked},
                {"MENUBARBREAK", kMenuBarBreak}, {"MENUBREAK", kMenuBreak}, {"HELP", kHelp}};
            auto found = std::find_if(std::begin(kFlags), std::end(kFlags),
                                      [&](const auto& f) { return IsWord(line.tokens[i], f.first); });
            if (found == std::end(kFlags))
                return Fail(line.number, "unknown menu flag '" + line.tokens[i].text + "'");
            item.flags |= found->second;
        }
        // The popup's children are the lines after it, up to its own 'end'.
        if (item.flags & kPopup) {
            if (!ParseMenuItems(at, line.number, item.children))
                return false;
        }
        items.push_back(std::move(item));
    }
    return Fail(openedAt, "menu block has no 'end'");
}

// Exactly 'string <id> "<text>"', with id 0..65535 and unique among strings.
bool ResourceParser::ParseString(const Line& line, ResourceModel& model) {
    long long id = 0;
    StringEntry entry;
    if (!Expect(line, 3, "string <id> \"<text>\"") || !Number(line, 1, 0, 65535, id) || !Text(line, 2, entry.text))
        return false;
    for (const StringEntry& s : model.strings)
        if (s.id == id)
            return Fail(line.number, "string " + std::to_string(id) + " is already defined on line " +
                                         std::to_string(s.line));
    entry.line = line.number;
    entry.id = static_cast<uint32_t>(id);
    model.strings.push_back(std::move(entry));
    return true;
}

// A path starting with '/' is used as is; any other is joined to the list's folder. The whole file
// is read as bytes, and it is recorded as a dependency only once it opens.
bool ResourceParser::ReadFile(const Line& line, const std::string& relative, std::vector<uint8_t>& bytes,
                              std::string& path) {
    path = relative.empty() || relative[0] == '/' ? relative : m_folder + relative;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Fail(line.number, "cannot read '" + relative + "'");
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    m_dependencies.push_back(path);
    return true;
}

// Type key: data takes a quoted type name, converted and upper-cased, that may not start with '#'
// (numeric keys use that); bitmap, icon and cursor get fixed numeric keys. Name key: a quoted
// name, handled the same way, or an id 1..65535 written as "#<id>", so 101 becomes "#101".
bool ResourceParser::ParseBinary(const Line& line, ResourceModel& model) {
    const std::string& kind = line.tokens[0].text;
    BinaryEntry entry;
    entry.line = line.number;
    size_t at = 1;
    if (kind == "data") {
        std::string type;
        if (!Expect(line, 4, "data \"<type>\" <id or \"name\"> \"<file>\"") || !Text(line, 1, type))
            return false;
        if (type.empty() || type[0] == '#')
            return Fail(line.number, "a type name may be neither empty nor start with '#'");
        entry.type = TableKey(type);
        at = 2;
    } else {
        if (!Expect(line, 3, (kind + " <id or \"name\"> \"<file>\"").c_str()))
            return false;
        entry.type = kind == "bitmap" ? "#2" : kind == "icon" ? "#14" : "#12";
    }
    // Expect has fixed the token count, so the tokens at at and at + 1 exist.
    if (line.tokens[at].kind == Token::Kind::Text) {
        std::string name;
        if (!Text(line, at, name))
            return false;
        if (name.empty() || name[0] == '#')
            return Fail(line.number, "a resource name may be neither empty nor start with '#'");
        entry.name = TableKey(name);
    } else {
        long long id = 0;
        if (!Number(line, at, 1, 65535, id))
            return false;
        entry.name = "#" + std::to_string(id);
    }
    // The same type and name twice fails before the file is read.
    for (const BinaryEntry& b : model.binaries)
        if (b.type == entry.type && b.name == entry.name)
            return Fail(line.number, "resource " + entry.name + " of this type is already defined on line " +
                                         std::to_string(b.line));
    if (line.tokens[at + 1].kind != Token::Kind::Text)
        return Fail(line.number, "a quoted file name is missing");
    // The file name is used as written, not converted to GBK.
    const std::string& file = line.tokens[at + 1].text;
    if (!ReadFile(line, file, entry.bytes, entry.path))
        return false;
    // Only the first bytes are checked: "BM" for bitmaps, 0 0 1 0 for icons, 0 0 2 0 for cursors.
    // data files are not checked.
    if (kind == "bitmap" && !LooksLike(entry.bytes, {'B', 'M'}))
        return Fail(line.number, "'" + file + "' is not a BMP file");
    if (kind == "icon" && !LooksLike(entry.bytes, {0, 0, 1, 0}))
        return Fail(line.number, "'" + file + "' is not an ICO file");
    if (kind == "cursor" && !LooksLike(entry.bytes, {0, 0, 2, 0}))
        return Fail(line.number, "'" + file + "' is not a CUR file");
    model.binaries.push_back(std::move(entry));
    return true;
}

// Used for toolbar entries, which are built before they are added: rejects a repeated type and
// name, then stamps the line.
bool ResourceParser::AddBinary(const Line& line, BinaryEntry entry, ResourceModel& model) {
    for (const BinaryEntry& b : model.binaries)
        if (b.type == entry.type && b.name == entry.name)
            return Fail(line.number, "resource " + entry.name + " of this type is already defined on line " +
                                         std::to_string(b.line));
    entry.line = line.number;
    model.binaries.push_back(std::move(entry));
    return true;
}

// toolbar <id> "<bitmap file>" <width> <height> <command id or separator>...:
// the button record (RT_TOOLBAR) and its picture (a bitmap of the same id).
bool ResourceParser::ParseToolbar(const Line& line, ResourceModel& model) {
    // Needs at least six tokens, so at least one button. Width and height are 1..256, and each
    // button is a command id 1..65535 or 'separator', stored as 0.
    const char* usage = "toolbar <id> \"<bitmap file>\" <width> <height> <command id or separator>...";
    if (line.tokens.size() < 6)
        return Fail(line.number, std::string("expected: ") + usage);
    long long id = 0, width = 0, height = 0;
    if (!Number(line, 1, 1, 65535, id))
        return false;
    if (line.tokens[2].kind != Token::Kind::Text)
        return Fail(line.number, "a quoted file name is missing");
    if (!Number(line, 3, 1, 256, width) || !Number(line, 4, 1, 256, height))
        return false;
    platform::res::ToolbarResource record;
    record.width = static_cast<uint16_t>(width);
    record.height = static_cast<uint16_t>(height);
    for (size_t i = 5; i < line.tokens.size(); ++i) {
        long long command = 0;
        if (IsWord(line.tokens[i], "separator"))
            command = 0;
        else if (!Number(line, i, 1, 65535, command))
            return false;
        record.ids.push_back(static_cast<uint16_t>(command));
    }
    // The picture and the button record share the key "#<id>", under types "#2" and "#241".
    std::string name = "#";
    name += std::to_string(id);
    BinaryEntry picture;
    picture.type = "#2";
    picture.name = name;
    const std::string& file = line.tokens[2].text;
    // The bitmap is read and checked before either entry is added.
    if (!ReadFile(line, file, picture.bytes, picture.path))
        return false;
    if (!LooksLike(picture.bytes, {'B', 'M'}))
        return Fail(line.number, "'" + file + "' is not a BMP file");
    BinaryEntry buttons;
    buttons.type = "#241";
    buttons.name = name;
    // The button record has no file of its own; its path only labels it.
    buttons.path = picture.path + " (buttons)";
    buttons.bytes = record.Encode();
    // The picture is added first; when it is a duplicate, the record is not added.
    return AddBinary(line, std::move(picture), model) && AddBinary(line, std::move(buttons), model);
}

}  // namespace rescomp
