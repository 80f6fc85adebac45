// Menus built and edited: positions, commands, states, strings, submenus,
// menus from resource templates, the system menu's Close.

#include <gtest/gtest.h>

#include <string>

#include "platform/display/Headless.h"
#include "platform/win.h"
#include "tests/platform/UserTestSupport.h"

namespace {

// The buffer starts zeroed, so an item that is not found gives an empty string; longer texts are
// cut to fit the 64-byte buffer.
std::string TextAt(HMENU menu, UINT item, UINT flags = MF_BYPOSITION) {
    char buffer[64] = {};
    GetMenuString(menu, item, buffer, sizeof(buffer), flags);
    return buffer;
}

// File (New, separator, Open with a submenu of Recent) and Exit.
struct SampleMenu {
    // Members are initialised in order, so both menus exist before the constructor body appends
    // items.
    HMENU top = CreatePopupMenu();
    HMENU recent = CreatePopupMenu();
    SampleMenu() {
        AppendMenu(recent, MF_STRING, 301, "one");
        AppendMenu(recent, MF_STRING, 302, "two");
        AppendMenu(top, MF_STRING, 100, "&New\tCtrl+N");
        AppendMenu(top, MF_SEPARATOR, 0, nullptr);
        // For MF_POPUP the item id argument carries the submenu handle, cast to UINT_PTR.
        AppendMenu(top, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), "Recent");
        // Grayed from the start; the state tests depend on this item being MF_GRAYED, and the
        // string test on its multibyte text.
        AppendMenu(top, MF_STRING | MF_GRAYED, 200, "退出(&X)");
    }
    // Only top is destroyed; recent goes with it as its submenu, as
    // RemoveKeepsTheSubmenuDeleteDestroysIt shows.
    ~SampleMenu() { DestroyMenu(top); }
};

// Positions in the sample menu are 0 New (100), 1 separator, 2 Recent (popup) and 3 the grayed
// item (200).
TEST(MenuTest, ItemsByPositionAndCommand) {
    SampleMenu m;
    EXPECT_EQ(GetMenuItemCount(m.top), 4);
    EXPECT_EQ(GetMenuItemID(m.top, 0), 100u);
    // A separator's id is 0; a popup item and a position past the end (9) both give -1 cast to
    // UINT.
    EXPECT_EQ(GetMenuItemID(m.top, 1), 0u);                     // separator
    EXPECT_EQ(GetMenuItemID(m.top, 2), static_cast<UINT>(-1));  // popup
    EXPECT_EQ(GetMenuItemID(m.top, 9), static_cast<UINT>(-1));
    EXPECT_EQ(GetSubMenu(m.top, 2), m.recent);
    EXPECT_EQ(GetSubMenu(m.top, 0), nullptr);
    EXPECT_EQ(TextAt(m.top, 3), "退出(&X)");
    // By command, the submenus are searched too.
    EXPECT_EQ(TextAt(m.top, 302, MF_BYCOMMAND), "two");
    // With no buffer, the return value is the text length: 3 for "two".
    EXPECT_EQ(GetMenuString(m.top, 302, nullptr, 0, MF_BYCOMMAND), 3);
    // An id that is in neither menu gives 0.
    EXPECT_EQ(GetMenuString(m.top, 999, nullptr, 0, MF_BYCOMMAND), 0);

    // Insert before a command (in the submenu that holds it) and at a position.
    EXPECT_TRUE(InsertMenu(m.top, 302, MF_BYCOMMAND | MF_STRING, 303, "one and a half"));
    // 303 went before 302 inside recent, so recent is now one, 303, two.
    EXPECT_EQ(GetMenuItemID(m.recent, 1), 303u);
    EXPECT_TRUE(InsertMenu(m.top, 0, MF_BYPOSITION | MF_STRING, 50, "first"));
    EXPECT_EQ(GetMenuItemID(m.top, 0), 50u);
    // A position of -1 appends. Top is now first, New, separator, Recent, the grayed item and
    // last, which puts 60 at index 5.
    EXPECT_TRUE(InsertMenu(m.top, static_cast<UINT>(-1), MF_BYPOSITION | MF_STRING, 60, "last"));
    EXPECT_EQ(GetMenuItemID(m.top, 5), 60u);
    // Insertion before an unknown command fails instead of appending.
    EXPECT_FALSE(InsertMenu(m.top, 999, MF_BYCOMMAND | MF_STRING, 61, "nowhere"));
    // MF_POPUP with a value that is not a menu handle is refused.
    EXPECT_FALSE(AppendMenu(m.top, MF_POPUP, 12345, "not a menu"));

    // ModifyMenu replaces the id as well as the text: 100 becomes 101. It sits at position 1
    // because "first" was inserted at 0.
    EXPECT_TRUE(ModifyMenu(m.top, 100, MF_BYCOMMAND | MF_STRING, 101, "Renamed"));
    EXPECT_EQ(TextAt(m.top, 101, MF_BYCOMMAND), "Renamed");
    EXPECT_EQ(GetMenuItemID(m.top, 1), 101u);

    // A short buffer never ends in half a Chinese character.
    char small[4] = {};
    // The 4-byte buffer leaves room for 3 bytes before the terminator, yet only 2 are copied and
    // counted, so the copy ends on a character boundary.
    EXPECT_EQ(GetMenuString(m.top, 200, small, sizeof(small), MF_BYCOMMAND), 2);
    EXPECT_EQ(std::string(small), std::string("退出(&X)").substr(0, 2));
}

TEST(MenuTest, StatesAndDefaultItem) {
    SampleMenu m;
    // The state of an item is exactly its flags; the grayed item reports MF_GRAYED and nothing
    // else.
    EXPECT_EQ(GetMenuState(m.top, 200, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
    // CheckMenuItem returns the state before the change, so checking gives MF_UNCHECKED and
    // unchecking afterwards gives MF_CHECKED.
    EXPECT_EQ(CheckMenuItem(m.top, 100, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(m.top, 100, MF_BYCOMMAND | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
    // An unknown item gives -1 and changes nothing.
    EXPECT_EQ(CheckMenuItem(m.top, 999, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(-1));
    // Position 3 is the item with id 200. EnableMenuItem also returns the earlier state, MF_GRAYED
    // here.
    EXPECT_EQ(EnableMenuItem(m.top, 3, MF_BYPOSITION | MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(m.top, 200, MF_BYCOMMAND | MF_DISABLED), MF_ENABLED);
    // MF_DISABLED alone is kept apart from MF_GRAYED.
    EXPECT_EQ(GetMenuState(m.top, 200, MF_BYCOMMAND), static_cast<UINT>(MF_DISABLED));
    // With MF_BYCOMMAND being 0, these flags look up id 999, which does not exist, so the result
    // is -1.
    EXPECT_EQ(EnableMenuItem(m.top, 999, MF_GRAYED), -1);
    // Without MF_BYPOSITION the lookup is by command, so 301 is found inside the Recent submenu.
    CheckMenuItem(m.top, 301, MF_CHECKED);
    // A popup item tells the submenu's item count in its high byte.
    EXPECT_EQ(GetMenuState(m.top, 2, MF_BYPOSITION), (2u << 8) | MF_POPUP);
    EXPECT_EQ(GetMenuState(m.top, 1, MF_BYPOSITION), static_cast<UINT>(MF_SEPARATOR));
    // The by-command search reaches into the submenu here too.
    EXPECT_EQ(GetMenuState(m.top, 301, MF_BYCOMMAND), static_cast<UINT>(MF_CHECKED));

    EXPECT_TRUE(SetMenuDefaultItem(m.top, 100, FALSE));
    // The default is reported as an id (100) when asked by command and as a position (0) when
    // asked by position.
    EXPECT_EQ(GetMenuDefaultItem(m.top, FALSE, 0), 100u);
    EXPECT_EQ(GetMenuDefaultItem(m.top, TRUE, 0), 0u);
    // Setting a new default by position (3, id 200) clears the flag on the old one, so a menu has
    // at most one default.
    EXPECT_TRUE(SetMenuDefaultItem(m.top, 3, TRUE));
    EXPECT_EQ(GetMenuState(m.top, 100, MF_BYCOMMAND) & MF_DEFAULT, 0u);
    // A disabled default counts only when asked for.
    EXPECT_EQ(GetMenuDefaultItem(m.top, FALSE, 0), static_cast<UINT>(-1));
    EXPECT_EQ(GetMenuDefaultItem(m.top, FALSE, GMDI_USEDISABLED), 200u);
    EXPECT_FALSE(SetMenuDefaultItem(m.top, 301, FALSE)); // only this menu's own items
    // -1 clears the default, so even the disabled one is no longer reported.
    EXPECT_TRUE(SetMenuDefaultItem(m.top, static_cast<UINT>(-1), FALSE));
    EXPECT_EQ(GetMenuDefaultItem(m.top, FALSE, GMDI_USEDISABLED), static_cast<UINT>(-1));

    // Over the range 301 to 302, the chosen item 302 is checked with a radio mark and 301 is
    // unchecked, even though both live in the submenu.
    EXPECT_TRUE(CheckMenuRadioItem(m.top, 301, 302, 302, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuState(m.top, 301, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_EQ(GetMenuState(m.top, 302, MF_BYCOMMAND), static_cast<UINT>(MF_CHECKED | MFT_RADIOCHECK));
}

TEST(MenuTest, RemoveKeepsTheSubmenuDeleteDestroysIt) {
    SampleMenu m;
    // Position 2 is Recent; removing it leaves the submenu handle valid.
    EXPECT_TRUE(RemoveMenu(m.top, 2, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(m.recent));
    EXPECT_EQ(GetMenuItemCount(m.top), 3);
    // Re-appended at the end of the three remaining items, so Recent is at position 3.
    EXPECT_TRUE(AppendMenu(m.top, MF_POPUP, reinterpret_cast<UINT_PTR>(m.recent), "again"));
    // DeleteMenu on a popup item destroys its submenu as well.
    EXPECT_TRUE(DeleteMenu(m.top, 3, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(m.recent));
    // The item with id 200 is gone after this, so the RemoveMenu just after finds nothing and
    // fails.
    EXPECT_TRUE(DeleteMenu(m.top, 200, MF_BYCOMMAND));
    EXPECT_FALSE(RemoveMenu(m.top, 200, MF_BYCOMMAND));
    EXPECT_FALSE(RemoveMenu(m.top, 7, MF_BYPOSITION));
    // New and the separator are all that is left.
    EXPECT_EQ(GetMenuItemCount(m.top), 2);

    // A destroyed menu takes its submenus along; its handle is refused after.
    HMENU top = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    AppendMenu(top, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "sub");
    EXPECT_TRUE(DestroyMenu(top));
    EXPECT_FALSE(IsMenu(sub));
    // A second DestroyMenu on the same handle fails.
    EXPECT_FALSE(DestroyMenu(top));
    EXPECT_EQ(GetMenuItemCount(top), -1);
    EXPECT_FALSE(AppendMenu(top, MF_STRING, 1, "x"));
    // Calls on a destroyed handle fail and set ERROR_INVALID_MENU_HANDLE.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
}

// A menu listed as its own submenu must not trap the by-command search or DestroyMenu in a loop.
TEST(MenuTest, MenuInsideItselfIsSearchedWithoutEnd) {
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 1, "one");
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), "self");
    // Id 77 is in neither item, so the search has to stop and give -1.
    EXPECT_EQ(GetMenuState(menu, 77, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_TRUE(DestroyMenu(menu));
}

TEST(MenuTest, ItemInfoBitmapAndOwnerDrawItems) {
    HMENU menu = CreatePopupMenu();
    HBITMAP bitmap = CreateBitmap(8, 8, 1, 32, nullptr);
    int record = 0;
    // For MF_OWNERDRAW, the pointer passed as item text becomes the item data.
    AppendMenu(menu, MF_OWNERDRAW, 10, reinterpret_cast<LPCSTR>(&record));
    // For MF_BITMAP, the same parameter carries the bitmap handle.
    AppendMenu(menu, MF_BITMAP, 11, reinterpret_cast<LPCSTR>(bitmap));
    AppendMenu(menu, MF_STRING, 12, "text");

    MENUITEMINFO info;
    info.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_ID | MIIM_STATE;
    // TRUE selects by position: item 0 is the owner-drawn one.
    ASSERT_TRUE(GetMenuItemInfo(menu, 0, TRUE, &info));
    EXPECT_EQ(info.fType, static_cast<UINT>(MFT_OWNERDRAW));
    EXPECT_EQ(info.dwItemData, reinterpret_cast<ULONG_PTR>(&record));
    EXPECT_EQ(info.wID, 10u);
    // An owner-drawn item has no text, so its length is 0.
    EXPECT_EQ(GetMenuString(menu, 10, nullptr, 0, MF_BYCOMMAND), 0);

    info = MENUITEMINFO();
    info.fMask = MIIM_TYPE;
    // FALSE selects by command: 11 is the bitmap item, whose handle comes back in dwTypeData.
    ASSERT_TRUE(GetMenuItemInfo(menu, 11, FALSE, &info));
    EXPECT_EQ(info.fType, static_cast<UINT>(MFT_BITMAP));
    EXPECT_EQ(reinterpret_cast<HBITMAP>(info.dwTypeData), bitmap);

    // Text through MENUITEMINFO: the length first, then a copy.
    info = MENUITEMINFO();
    info.fMask = MIIM_STRING;
    // With dwTypeData still null after the reset, the call only reports the length, 4 for "text".
    ASSERT_TRUE(GetMenuItemInfo(menu, 12, FALSE, &info));
    EXPECT_EQ(info.cch, 4u);
    char buffer[3];
    info.dwTypeData = buffer;
    // cch is the buffer size in chars, terminator included, so 3 holds "te" and a NUL.
    info.cch = sizeof(buffer);
    ASSERT_TRUE(GetMenuItemInfo(menu, 12, FALSE, &info));
    EXPECT_STREQ(buffer, "te");

    // Only the fields named in fMask are applied: the text, the state and the item data.
    MENUITEMINFO change;
    change.fMask = MIIM_STRING | MIIM_STATE | MIIM_DATA;
    change.dwTypeData = const_cast<LPSTR>("changed");
    change.fState = MFS_CHECKED;
    change.dwItemData = 42;
    ASSERT_TRUE(SetMenuItemInfo(menu, 12, FALSE, &change));
    EXPECT_EQ(TextAt(menu, 12, MF_BYCOMMAND), "changed");
    // MFS_CHECKED reads back as MF_CHECKED from GetMenuState.
    EXPECT_EQ(GetMenuState(menu, 12, MF_BYCOMMAND), static_cast<UINT>(MF_CHECKED));

    MENUITEMINFO added;
    added.fMask = MIIM_STRING | MIIM_ID;
    added.wID = 13;
    added.dwTypeData = const_cast<LPSTR>("inserted");
    // By position 0, so the new item with id 13 goes first.
    ASSERT_TRUE(InsertMenuItem(menu, 0, TRUE, &added));
    EXPECT_EQ(GetMenuItemID(menu, 0), 13u);
    MENUITEMINFO wrongSize;
    wrongSize.cbSize = 4;
    // A structure whose cbSize is too small is refused.
    EXPECT_FALSE(GetMenuItemInfo(menu, 0, TRUE, &wrongSize));

    DestroyMenu(menu);
    DeleteObject(bitmap);
}

TEST(MenuTest, LoadMenuFromTheResourceTable) {
    using platform::res::MenuItem;
    // The table is installed by pointer, so it is kept in scope until it is uninstalled at the end
    // of the test.
    platform::res::ResourceTable table;
    platform::res::MenuTemplate menu;
    menu.id = 130;
    MenuItem popup;
    popup.text = "玩家";
    popup.flags = MF_POPUP;
    // MenuItem is built from text, id, flags and children in that order; the separator has empty
    // text and id 0.
    popup.children = {MenuItem{"详细资料", 1900, 0, {}}, MenuItem{"", 0, MF_SEPARATOR, {}},
                      MenuItem{"呼叫玩家", 1905, MF_GRAYED, {}}};
    menu.items = {popup};
    table.menus = {menu};
    platform::res::InstallResourceTable(&table);

    // The menu is looked up by its numeric id, 130.
    HMENU loaded = LoadMenu(nullptr, MAKEINTRESOURCE(130));
    ASSERT_NE(loaded, nullptr);
    // The single top-level item is the popup, which opens its three children.
    EXPECT_EQ(GetMenuItemCount(loaded), 1);
    EXPECT_EQ(TextAt(loaded, 0), "玩家");
    HMENU sub = GetSubMenu(loaded, 0);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(GetMenuItemCount(sub), 3);
    EXPECT_EQ(GetMenuItemID(sub, 0), 1900u);
    EXPECT_EQ(GetMenuState(sub, 1, MF_BYPOSITION), static_cast<UINT>(MF_SEPARATOR));
    // Flags from the template carry over: the third child stays grayed.
    EXPECT_EQ(GetMenuState(sub, 1905, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(TextAt(sub, 1905, MF_BYCOMMAND), "呼叫玩家");
    // An id with no menu in the table gives nullptr.
    EXPECT_EQ(LoadMenu(nullptr, MAKEINTRESOURCE(131)), nullptr);

    // Uninstalling stops later tests from seeing this table.
    platform::res::InstallResourceTable(nullptr);
    DestroyMenu(loaded);
}

// Fixture for menu tests that need real windows and a message loop.
class MenuSystemTest : public usertest::UserTest {};

TEST_F(MenuSystemTest, DisabledCloseItemKeepsTheWindowOpen) {
    HWND window = usertest::MakeWindow(nullptr, nullptr, WS_OVERLAPPEDWINDOW);
    ASSERT_NE(window, nullptr);
    HMENU system = GetSystemMenu(window, FALSE);
    ASSERT_NE(system, nullptr);
    // A second call returns the same handle rather than a new copy.
    EXPECT_EQ(GetSystemMenu(window, FALSE), system);
    // The system menu of an overlapped window holds an SC_CLOSE item.
    EXPECT_NE(GetMenuState(system, SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(-1));

    // With Close grayed, WM_SYSCOMMAND with SC_CLOSE is ignored and the window survives.
    EnableMenuItem(system, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    SendMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(IsWindow(window));
    // Alt+F4 asks for the same command.
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    platform::headless::KeyDown(VK_MENU);
    // VK_F1 + 3 is VK_F4.
    platform::headless::PressKey(VK_F1 + 3);
    platform::headless::KeyUp(VK_MENU);
    usertest::PumpReady();
    EXPECT_TRUE(IsWindow(window));
    std::vector<UINT> received = usertest::Recorder::Get().MessagesOf(window);
    // Two WM_SYSCOMMAND messages arrive, one from the SendMessage above and one from Alt+F4, but
    // neither of them leads to WM_CLOSE.
    EXPECT_EQ(std::count(received.begin(), received.end(), static_cast<UINT>(WM_SYSCOMMAND)), 2);
    EXPECT_EQ(std::count(received.begin(), received.end(), static_cast<UINT>(WM_CLOSE)), 0);

    // Once Close is enabled again, the same keys destroy the window.
    EnableMenuItem(system, SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
    platform::headless::KeyDown(VK_MENU);
    platform::headless::PressKey(VK_F1 + 3);
    platform::headless::KeyUp(VK_MENU);
    usertest::PumpReady();
    EXPECT_FALSE(IsWindow(window));
    // The window's system menu went with it.
    EXPECT_FALSE(IsMenu(system));
}

TEST_F(MenuSystemTest, ContextMenuFromRightClickAndKeys) {
    std::vector<std::pair<HWND, LPARAM>> asked;
    // Returning 0 marks WM_CONTEXTMENU as handled; nullopt leaves every other message to default
    // processing.
    usertest::Handler parentHandler = [&](HWND hWnd, UINT message, WPARAM wParam,
                                          LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_CONTEXTMENU) {
            asked.emplace_back(reinterpret_cast<HWND>(wParam), lParam);
            (void)hWnd;
            return 0;
        }
        return std::nullopt;
    };
    // The parent's handler goes in as the creation parameter; the parent spans screen x 100 to 300
    // and y 50 to 150.
    HWND parent = CreateWindowEx(0, usertest::ClassName(), "", WS_POPUP | WS_VISIBLE, 100, 50, 200, 100, nullptr,
                                 nullptr, nullptr, &parentHandler);
    // The child sits at client (10, 20), size 50 by 40, and has no handler of its own, so its
    // messages get default processing.
    HWND child = CreateWindowEx(0, usertest::ClassName(), "", WS_CHILD | WS_VISIBLE, 10, 20, 50, 40, parent,
                                reinterpret_cast<HMENU>(3), nullptr, nullptr);
    SetForegroundWindow(parent);
    SetFocus(child);
    usertest::PumpReady();
    // The child leaves WM_CONTEXTMENU alone: it goes on to the parent, naming
    // the child and the click on the screen.
    platform::headless::Click(115, 75, platform::headless::MouseButton::Right);
    usertest::PumpReady();
    // The Applications key also asks for a context menu, but with (-1, -1) as its point since
    // there is no click position.
    platform::headless::PressKey(VK_APPS);
    usertest::PumpReady();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].first, child);
    EXPECT_EQ(GET_X_LPARAM(asked[0].second), 115);
    EXPECT_EQ(GET_Y_LPARAM(asked[0].second), 75);
    EXPECT_EQ(asked[1].first, child);
    EXPECT_EQ(GET_X_LPARAM(asked[1].second), -1);
    EXPECT_EQ(GET_Y_LPARAM(asked[1].second), -1);
    // Resets the input state left by the keys and the click.
    platform::input::Reset();
}

TEST_F(MenuSystemTest, RevertAndMenuBar) {
    HWND window = usertest::MakeWindow(nullptr, nullptr, WS_OVERLAPPEDWINDOW);
    HMENU system = GetSystemMenu(window, FALSE);
    // Passing TRUE destroys the window's copy of the system menu and returns null; the next call
    // with FALSE makes a fresh one.
    EXPECT_EQ(GetSystemMenu(window, TRUE), nullptr);
    EXPECT_FALSE(IsMenu(system));
    EXPECT_NE(GetSystemMenu(window, FALSE), nullptr);

    // CreateMenu makes a menu bar, as opposed to the popups used elsewhere.
    HMENU bar = CreateMenu();
    EXPECT_EQ(GetMenu(window), nullptr);
    EXPECT_TRUE(SetMenu(window, bar));
    EXPECT_EQ(GetMenu(window), bar);
    EXPECT_TRUE(SetMenu(window, nullptr));
    EXPECT_EQ(GetMenu(window), nullptr);
    EXPECT_TRUE(IsMenu(bar)); // taking a menu away does not destroy it
    EXPECT_TRUE(SetMenu(window, bar));
    HWND child = usertest::MakeWindow(nullptr, window, WS_CHILD, 5);
    // A child window cannot take a menu bar.
    EXPECT_FALSE(SetMenu(child, bar));
    DestroyWindow(window);
    // The bar still attached when the window is destroyed is destroyed with it.
    EXPECT_FALSE(IsMenu(bar));
}

} // namespace
