// The program's own resource table, compiled from res/ and linked into this
// test program: every resource the program names is there, the dialogs hold
// their controls, the menus their commands, and the pictures and sounds load.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/base/Time.h"
#include "platform/sound/AudioOutput.h"
#include "platform/sound/PlaySound.h"
#include "platform/win.h"

namespace {

using platform::res::DialogTemplate;
using platform::res::MenuItem;

// Values of the menu, dialog and edit constants, as the templates hold them
// (named here so that this test does not depend on the headers that define
// them for the menus, the dialogs and the controls).
constexpr UINT kPopup = 0x10;            // MF_POPUP
constexpr DWORD kSetFont = 0x40;         // DS_SETFONT
constexpr DWORD kMultiLine = 0x4;        // ES_MULTILINE
constexpr DWORD kWantReturn = 0x1000;    // ES_WANTRETURN
constexpr int kOk = 1, kCancel = 2;      // IDOK, IDCANCEL

LPCSTR Id(int id) { return MAKEINTRESOURCE(id); }

const platform::res::DialogItem* FindItem(const DialogTemplate& dialog, int id) {
    for (const auto& item : dialog.items)
        if (item.id == id)
            return &item;
    return nullptr;
}

const MenuItem* FindMenuItem(const std::vector<MenuItem>& items, UINT id) {
    for (const MenuItem& item : items) {
        if (!(item.flags & kPopup) && item.id == id)
            return &item;
        if (const MenuItem* inner = FindMenuItem(item.children, id))
            return inner;
    }
    return nullptr;
}

uint32_t Le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

} // namespace

TEST(ResourceTable, TheProgramsTableIsLinkedIn) {
    // The compiled table replaces the layer's empty one in a program that
    // links qorv_res, even though both are reached only through libraries.
    const platform::res::ResourceTable& table = platform::res::ProgramResourceTable();
    EXPECT_EQ(&platform::res::CurrentResourceTable(), &table);
    EXPECT_GE(table.dialogs.size(), 19u);
    EXPECT_GE(table.binaries.size(), 39u);
}

TEST(ResourceTable, EveryDialogTheProgramNamesHasItsControls) {
    struct Case {
        int id;
        std::vector<int> controls;
        int cx = 0, cy = 0;  // the size the program relies on, 0 when free
    };
    const Case cases[] = {
        {132, {135}},
        {138, {}},
        {139, {1001, 1002, 1003, 1004}, 195, 41},
        {140, {1800, 1801, 1810, 1811, 1812, 1813, 1814}},
        {141, {1046}},
        {142, {1008, 1009}, 207, 45},
        {143, {kOk, kCancel, 1010, 1011, 1012}, 179, 71},
        {144, {}},
        {145, {1088, 1067, 1032, 1104, 1105, kOk, kCancel}, 225, 153},
        {146, {1033, 1040, 1042, 1043, 1044, 1045, 1046, 1047, 1048, 1049, 1050, 1051, 1052, 1053, 1054, 1055,
               1056, 1034, 1035},
         105, 227},
        {147, {1005}},
        {148, {1015, 1016, 1017, 1018}},
        {170, {180, 203, 220, 221}},
        {171, {204, 208, 209, kOk, kCancel}},
        {172, {204, 208, 210, kOk, kCancel}},
        {173, {197, 198, 199, 200, 201, 202, 204, kOk, kCancel}},
        {174, {204, 205, 206, 207, 211, kOk, kCancel}},
        {275, {1096, 1097, 1098, 1099, 1100, 1103}, 125, 57},
        {276, {kOk, kCancel, 1101, 1102}, 220, 104},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const DialogTemplate* dialog = platform::res::FindDialogTemplate(Id(c.id));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->id, c.id);
        EXPECT_EQ(dialog->fontName, "宋体");
        EXPECT_EQ(dialog->fontSize, 9);
        EXPECT_TRUE(dialog->style & kSetFont);
        if (c.cx) {
            EXPECT_EQ(dialog->cx, c.cx);
            EXPECT_EQ(dialog->cy, c.cy);
        }
        for (int control : c.controls)
            EXPECT_NE(FindItem(*dialog, control), nullptr) << "control " << control;
        std::set<int> seen;
        for (const auto& item : dialog->items) {
            EXPECT_TRUE(item.style & WS_CHILD);
            // Inside the dialog, and no id used twice (the static labels share -1).
            EXPECT_GE(item.x, 0);
            EXPECT_GE(item.y, 0);
            EXPECT_LE(item.x + item.cx, dialog->cx) << "control " << item.id;
            // (A combo box's height is that of its dropped list.)
            if (item.className != "COMBOBOX") {
                EXPECT_LE(item.y + item.cy, dialog->cy) << "control " << item.id;
            }
            if (item.id != -1) {
                EXPECT_TRUE(seen.insert(item.id).second) << "control " << item.id;
            }
        }
    }
}

TEST(ResourceTable, PanesAreChildTemplatesAndBoxesArePopups) {
    for (int id : {132, 138, 139, 140, 141, 144, 147}) {
        const DialogTemplate* pane = platform::res::FindDialogTemplate(Id(id));
        ASSERT_NE(pane, nullptr);
        EXPECT_TRUE(pane->style & WS_CHILD) << id;
        EXPECT_FALSE(pane->style & (WS_POPUP | WS_CAPTION)) << id;
    }
    for (int id : {142, 143, 145, 146, 148, 170, 171, 172, 173, 174, 275, 276})
        EXPECT_TRUE(platform::res::FindDialogTemplate(Id(id))->style & WS_POPUP) << id;
    // The look-on request and the exit answer are tool windows with a client edge.
    for (int id : {148, 275})
        EXPECT_EQ(platform::res::FindDialogTemplate(Id(id))->exStyle & (WS_EX_TOOLWINDOW | WS_EX_CLIENTEDGE),
                  DWORD(WS_EX_TOOLWINDOW | WS_EX_CLIENTEDGE));
    // The classic table buttons never show over the engine's table by themselves.
    for (const auto& item : platform::res::FindDialogTemplate(Id(140))->items)
        EXPECT_FALSE(item.style & WS_VISIBLE) << item.id;
    // The exit reason takes several lines and the Return key.
    const auto* reason = FindItem(*platform::res::FindDialogTemplate(Id(276)), 1101);
    EXPECT_EQ(reason->className, "EDIT");
    EXPECT_EQ(reason->style & (kMultiLine | kWantReturn), DWORD(kMultiLine | kWantReturn));
}

TEST(ResourceTable, TextsAreTheProgramsOwn) {
    struct Case {
        int dialog;
        int control;  // 0: the caption
        const char* text;
    };
    const Case cases[] = {
        {143, 0, "游戏"},
        {143, kOk, "确定"},
        {143, kCancel, "取消"},
        {143, 1011, "10"},
        {148, 1017, "同意"},
        {148, 1018, "拒绝"},
        {145, 0, "设置"},
        {145, 1088, "快速抓牌（可能会泄漏牌张信息，高手之间打牌慎用）"},
        {145, 1067, "不接受看牌请求"},
        {145, 1032, "打牌时保持安静"},
        {145, 1104, "使用普通话语音"},
        {145, 1105, "使用地方话语音"},
        {146, 0, "详细信息"},
        {146, 1035, "刷新"},
        {146, 1034, "关闭"},
        {170, 0, "保险箱"},
        {171, 0, "存入保险箱"},
        {172, 0, "划拨到游戏"},
        {173, 0, "快速设银"},
        {174, 0, "保护密码计算结果"},
        {174, 205, "如何得到保护密码的计算结果"},
        {275, 1099, "同意"},
        {275, 1100, "拒绝"},
        {276, 0, "请求退出"},
        {276, kOk, "强行退出"},
        {276, kCancel, "继续游戏"},
        {276, 1102, "请求退出"},
        {140, 1801, "请求看牌"},
        {140, 1812, "豆"},
    };
    for (const Case& c : cases) {
        const DialogTemplate* dialog = platform::res::FindDialogTemplate(Id(c.dialog));
        ASSERT_NE(dialog, nullptr);
        const std::string& text = c.control ? FindItem(*dialog, c.control)->text : dialog->caption;
        EXPECT_EQ(text, c.text) << c.dialog << "/" << c.control;
    }
    // The look-on caption in two lines, and "宋体" as its GBK bytes.
    bool twoLines = false;
    for (const auto& item : platform::res::FindDialogTemplate(Id(148))->items)
        twoLines = twoLines || item.text == "请求\r\n看牌";
    EXPECT_TRUE(twoLines);
    EXPECT_EQ(platform::res::FindDialogTemplate(Id(143))->fontName, "\xCB\xCE\xCC\xE5");
}

TEST(ResourceTable, MenusHoldTheirCommands) {
    struct Case {
        int menu;
        std::vector<UINT> commands;
    };
    const Case cases[] = {
        {128, {57665}},
        {129, {222, 223, 224, 225, 226, 227, 228, 229}},
        {130, {1900, 1901, 1902, 1903, 1904, 1905, 1906}},
        {131, {32800}},
    };
    for (const Case& c : cases) {
        const platform::res::MenuTemplate* menu = platform::res::FindMenuTemplate(Id(c.menu));
        ASSERT_NE(menu, nullptr) << c.menu;
        // One popup, which the program takes with GetSubMenu(0).
        ASSERT_EQ(menu->items.size(), 1u) << c.menu;
        EXPECT_TRUE(menu->items[0].flags & kPopup);
        for (UINT command : c.commands)
            EXPECT_NE(FindMenuItem(menu->items, command), nullptr) << c.menu << "/" << command;
    }
    const auto& skins = platform::res::FindMenuTemplate(Id(131))->items[0].children;
    EXPECT_EQ(skins.size(), 1u);  // the placeholder only
    const auto& players = platform::res::FindMenuTemplate(Id(130))->items;
    EXPECT_EQ(FindMenuItem(players, 1906)->text, "允许看牌");
    EXPECT_EQ(FindMenuItem(players, 1905)->text, "呼叫玩家");
    EXPECT_EQ(FindMenuItem(platform::res::FindMenuTemplate(Id(129))->items, 229)->text, "保 险 箱");
}

TEST(ResourceTable, PicturesLoadAtTheirSizes) {
    HINSTANCE module = reinterpret_cast<HINSTANCE>(0x400000);
    for (int id : {162, 230}) {
        HBITMAP bitmap = LoadBitmap(module, Id(id));
        ASSERT_NE(bitmap, nullptr) << id;
        BITMAP info{};
        GetObject(bitmap, sizeof(info), &info);
        EXPECT_EQ(info.bmWidth, 32);
        EXPECT_EQ(info.bmHeight, 32);
        DeleteObject(bitmap);
    }
    for (int id : {128, 151, 152, 275}) {
        for (int size : {16, 32}) {
            HICON icon = static_cast<HICON>(LoadImage(module, Id(id), IMAGE_ICON, size, size, 0));
            ASSERT_NE(icon, nullptr) << id;
            ICONINFO info{};
            ASSERT_TRUE(GetIconInfo(icon, &info));
            BITMAP color{};
            GetObject(info.hbmColor, sizeof(color), &color);
            EXPECT_EQ(color.bmWidth, size) << id;
            EXPECT_TRUE(info.fIcon);
            DeleteObject(info.hbmColor);
            DeleteObject(info.hbmMask);
            DestroyIcon(icon);
        }
        EXPECT_NE(LoadIcon(module, Id(id)), nullptr) << id;
    }
    // Resources the program does not have.
    EXPECT_EQ(LoadBitmap(module, Id(163)), nullptr);
    EXPECT_EQ(LoadIcon(module, Id(153)), nullptr);
    EXPECT_EQ(LoadCursor(module, Id(151)), nullptr);  // an icon is no cursor
}

std::vector<int> SoundIds() {
    std::vector<int> ids;
    for (int id = 29000; id <= 29020; ++id)
        ids.push_back(id);
    for (int id = 29100; id <= 29108; ++id)
        ids.push_back(id);
    for (int id : {29111, 29112, 29114})
        ids.push_back(id);
    return ids;
}

TEST(ResourceTable, EverySoundIsAWaveUnderTheTypeSound) {
    for (int id : SoundIds()) {
        SCOPED_TRACE(id);
        // The program asks for type "sound"; the lookup ignores the case.
        HRSRC found = FindResource(nullptr, Id(id), "sound");
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(FindResource(nullptr, Id(id), "SOUND"), found);
        const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, found)));
        const DWORD size = SizeofResource(nullptr, found);
        ASSERT_GE(size, 44u);
        EXPECT_EQ(std::memcmp(bytes, "RIFF", 4), 0);
        EXPECT_EQ(std::memcmp(bytes + 8, "WAVEfmt ", 8), 0);
        EXPECT_EQ(Le32(bytes + 4), size - 8);
        EXPECT_EQ(Le32(bytes + 40), size - 44);  // the samples fill the rest
        // Short effects: under a second of 16-bit mono at 11025 Hz.
        EXPECT_LT(size, 22050u + 44u);
    }
    EXPECT_EQ(FindResource(nullptr, Id(29021), "sound"), nullptr);
    // And each plays as the program plays it, by id from the resources.
    platform::ScopedVirtualClock clock;
    platform::sound::ScopedSoundRecorder recorder;
    for (int id : SoundIds())
        EXPECT_TRUE(PlaySound(Id(id), nullptr, SND_RESOURCE | SND_ASYNC | SND_NODEFAULT)) << id;
    const auto loads = recorder->Events(platform::sound::SoundEvent::Type::Load);
    ASSERT_EQ(loads.size(), SoundIds().size());
    for (const auto& load : loads) {
        EXPECT_GT(load.lengthMs, 20u) << load.text;
        EXPECT_LT(load.lengthMs, 1000u) << load.text;
    }
    EXPECT_EQ(FindResource(nullptr, Id(29000), "WAVE"), nullptr);
}

TEST(ResourceTable, StringsLoadWithoutSplittingACharacter) {
    char buffer[256];
    ASSERT_GT(LoadString(nullptr, 128, buffer, sizeof buffer), 0);
    EXPECT_EQ(std::string(buffer).substr(0, 6), "岚驿坊");

    platform::res::ResourceTable table;
    table.strings.push_back({7, "岚ab"});
    platform::res::InstallResourceTable(&table);
    struct Case {
        int room;
        int copied;
        const char* text;
    };
    const Case cases[] = {{0, 0, ""}, {1, 0, ""}, {2, 0, ""}, {3, 2, "岚"}, {4, 3, "岚a"}, {5, 4, "岚ab"}, {64, 4, "岚ab"}};
    for (const Case& c : cases) {
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(LoadString(nullptr, 7, buffer, c.room), c.copied) << c.room;
        if (c.room > 0) {
            EXPECT_STREQ(buffer, c.text) << c.room;
        } else {
            EXPECT_EQ(buffer[0], 'x');  // no room: nothing written
        }
    }
    EXPECT_EQ(LoadString(nullptr, 8, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    platform::res::InstallResourceTable(nullptr);
}

TEST(ResourceTable, NamesAndTypesMatchWithoutRegardToCase) {
    EXPECT_EQ(platform::res::ResourceKey("Sound"), "SOUND");
    EXPECT_EQ(platform::res::ResourceKey(MAKEINTRESOURCE(29000)), "#29000");
    EXPECT_EQ(platform::res::ResourceKey("#12"), "#12");
    EXPECT_EQ(platform::res::ResourceKey(nullptr), "");
    // A two-byte character whose second byte looks like a letter stays as it is.
    EXPECT_EQ(platform::res::ResourceKey("\x81\x61x"), "\x81\x61X");
}
