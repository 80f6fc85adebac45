// COwnerDrawMenu's items: separators, texts, images from toolbars and
// bitmaps, searching and removing through a hierarchy, loading the program's
// menus, and measuring.

#include <string>

#include "tests/widgets/MenuTestSupport.h"

using menutest::Measure;
using menutest::MenuTextWidth;

namespace {

// Fixture for display tests. TearDown frees MFC's temporary wrapper maps first, so the CMenu
// objects handed out by GetSubMenu during a test are gone before the display is torn down.
class OwnerDrawMenu : public displaytest::DisplayTest {
protected:
    void TearDown() override {
        AfxDeleteTempMaps();
        displaytest::DisplayTest::TearDown();
    }
};

// Converts an active-code-page string to UTF-16 through a zero-filled 512-character buffer. The
// longest text these tests compare is 404 wide characters, which fits.
[[maybe_unused]] std::wstring Wide(const char* gbk) {
    wchar_t buffer[512] = {};
    MultiByteToWideChar(CP_ACP, 0, gbk, -1, buffer, 512);
    return buffer;
}

// A popup: "一"(1), separator, "二\tCtrl+2"(2), "三"(3).
void FillFlat(COwnerDrawMenu& menu) {
    // ASSERT_* in a void helper only returns from the helper, so the calling test goes on after a
    // failure here.
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendItem(MF_STRING, 1, "一"));
    // Command 0 makes this item a separator whatever its text, so position 1 is the separator
    // named above.
    ASSERT_TRUE(menu.AppendItem(MF_STRING, 0, "ignored"));
    ASSERT_TRUE(menu.AppendItem(MF_STRING, 2, "二\tCtrl+2"));
    ASSERT_TRUE(menu.AppendItem(MF_STRING, 3, "三"));
}

TEST(OwnerDrawMenuShell, TheLayerIsAModernNtShell) {
    // The layer reports NT 6.1: kind 3, the modern shell's look.
    EXPECT_EQ(GetWindowsKind(), 3);
    EXPECT_TRUE(IsModernShell());
}

// An item with command 0 becomes a separator however it is added, whether appended with check and
// grey flags or inserted by position as a popup. Those flags are dropped and MF_SEPARATOR is set.
TEST_F(OwnerDrawMenu, CommandZeroIsAlwaysASeparator) {
    COwnerDrawMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendItem(MF_CHECKED | MF_GRAYED, 0, "text"));
    ASSERT_TRUE(menu.InsertItem(0, MF_BYPOSITION | MF_POPUP, 0, "text"));
    ASSERT_TRUE(menu.AppendItem(MF_STRING, 5, "five"));
    for (int position : {0, 1}) {
        const MenuItemData* item = menu.GetItemData(position);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->IsSeparator());
        EXPECT_TRUE(item->text.empty() || item->text == L"text");
        EXPECT_EQ(menu.GetMenuState(static_cast<UINT>(position), MF_BYPOSITION) & (MF_CHECKED | MF_GRAYED | MF_POPUP),
                  0u);
        EXPECT_NE(menu.GetMenuState(static_cast<UINT>(position), MF_BYPOSITION) & MF_SEPARATOR, 0u);
    }
    // The stored flags keep MF_BYPOSITION for the item inserted by position and not for the
    // appended one. Both gain MF_SEPARATOR and MF_OWNERDRAW.
    EXPECT_EQ(menu.GetItemData(0)->nFlags, static_cast<UINT>(MF_BYPOSITION | MF_SEPARATOR | MF_OWNERDRAW));
    EXPECT_EQ(menu.GetItemData(1)->nFlags, static_cast<UINT>(MF_SEPARATOR | MF_OWNERDRAW));
    // Every item is owner-drawn; the command keeps its flags.
    EXPECT_EQ(menu.GetItemData(2)->nFlags, static_cast<UINT>(MF_OWNERDRAW));
    EXPECT_NE(menu.GetMenuState(2, MF_BYPOSITION) & MF_OWNERDRAW, 0u);
    // Separators are half a menu line high and take no width.
    const MEASUREITEMSTRUCT separator = Measure(menu, 0);
    EXPECT_EQ(separator.itemWidth, 0u);
    EXPECT_EQ(separator.itemHeight, static_cast<UINT>(GetSystemMetrics(SM_CYMENU) / 2));
}

TEST_F(OwnerDrawMenu, ItemsAreTheTextAndTwoImageWidthsWideAndAMenuLineHigh) {
    // Every width and height below assumes a 19-pixel menu line.
    ASSERT_EQ(GetSystemMetrics(SM_CYMENU), 19);
    COwnerDrawMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    const char* texts[] = {"ab", "x", "保 险 箱", "快速设银\tF2"};
    // All four items share command 10, so SetDefaultItem(10) below acts on them by command.
    for (const char* text : texts)
        ASSERT_TRUE(menu.AppendItem(MF_STRING, 10, text));
    for (int i = 0; i < 4; ++i) {
        const MEASUREITEMSTRUCT measured = Measure(menu, i);
        // 16 x 15 images: 2 x 16 + 1 beside the text, 15 + 4 = 19 high.
        EXPECT_EQ(measured.itemWidth, static_cast<UINT>(MenuTextWidth(texts[i]) + 33)) << texts[i];
        EXPECT_EQ(measured.itemHeight, 19u);
    }
    // "ab" is 12 pixels wide: 12 + 33 = 45.
    EXPECT_EQ(Measure(menu, 0).itemWidth, 45u);  // a 12-pixel text
    // The default item is drawn bold, but measured with the normal font.
    menu.SetDefaultItem(10);
    // Measuring with the bold font would make the default item wider than 45.
    EXPECT_EQ(Measure(menu, 0).itemWidth, 45u);
}

TEST_F(OwnerDrawMenu, TextsAreConvertedAndKeptWhole) {
    COwnerDrawMenu menu;
    FillFlat(menu);
    // Far longer than any buffer a menu text would get.
    std::string longText;
    // 400 copies of "银" plus "\tEnd" give 404 wide characters. The stored text must hold all of
    // them, and so must the width measured from it.
    for (int i = 0; i < 400; ++i)
        longText += "银";
    longText += "\tEnd";
    EXPECT_TRUE(menu.SetItemText(3, longText.c_str()));
    const MenuItemData* item = menu.GetItemData(3);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->text.size(), 404u);
    EXPECT_EQ(item->text, Wide(longText.c_str()));
    EXPECT_EQ(item->text.substr(400), L"\tEnd");
    EXPECT_EQ(Measure(menu, 3).itemWidth, static_cast<UINT>(MenuTextWidth(longText.c_str()) + 33));
    // A broken last byte is one replacement character, not a lost text.
    EXPECT_TRUE(menu.SetItemText(0, "银\xD2", MF_BYPOSITION));
    EXPECT_EQ(menu.GetItemData(0)->text, std::wstring(L"\u94F6\uFFFD"));
}

TEST_F(OwnerDrawMenu, SetItemTextByCommandAndByPosition) {
    menutest::TestResources resources;
    COwnerDrawMenu menu;
    // Menu 500 nests three levels deep. The first popup (file) holds a popup at position 1 (edit),
    // which in turn holds a popup at position 1 (more). Command 2 sits in edit at 0 and in more at
    // 1; command 3 sits in more at 0.
    ASSERT_TRUE(menu.LoadMenu(500));
    COwnerDrawMenu* file = static_cast<COwnerDrawMenu*>(menu.GetSubMenu(0));
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->IsKindOf(RUNTIME_CLASS(COwnerDrawMenu)));
    int position = -1;
    COwnerDrawMenu* more = menu.FindItemById(3, position);
    ASSERT_NE(more, nullptr);

    // By command (the default), found in the submenus from the top.
    EXPECT_TRUE(menu.SetItemText(3, "禁止张三看牌"));
    EXPECT_EQ(more->GetItemData(0)->text, Wide("禁止张三看牌"));
    // The first item of a command that two items have.
    EXPECT_TRUE(menu.SetItemText(2, "第二"));
    EXPECT_EQ(static_cast<COwnerDrawMenu*>(file->GetSubMenu(1))->GetItemData(0)->text, Wide("第二"));
    EXPECT_EQ(more->GetItemData(1)->text, Wide("二又"));
    EXPECT_FALSE(menu.SetItemText(77, "none"));

    // By position in the menu itself.
    EXPECT_TRUE(file->SetItemText(0, "壹", MF_BYPOSITION));
    EXPECT_EQ(file->GetItemData(0)->text, Wide("壹"));
    const int count = file->GetItemCount();
    // A position equal to the item count is one past the end and fails.
    EXPECT_FALSE(file->SetItemText(static_cast<UINT>(count), "past", MF_BYPOSITION));
    // A negative position names no item: nothing changes.
    for (int negative : {-1, -2, -1000}) {
        // Cast to UINT, the negative positions become huge values, past any item. They fail with a
        // text and with a null text alike.
        EXPECT_FALSE(file->SetItemText(static_cast<UINT>(negative), "neg", MF_BYPOSITION));
        EXPECT_FALSE(file->SetItemText(static_cast<UINT>(negative), nullptr, MF_BYPOSITION));
    }
    for (int i = 0; i < count; ++i)
        EXPECT_NE(file->GetItemData(i)->text, Wide("neg"));
}

TEST_F(OwnerDrawMenu, FindsCommandsDepthFirstAndPassesOverListedPlaces) {
    menutest::TestResources resources;
    COwnerDrawMenu menu;
    ASSERT_TRUE(menu.LoadMenu(500));
    auto* file = static_cast<COwnerDrawMenu*>(menu.GetSubMenu(0));
    auto* edit = static_cast<COwnerDrawMenu*>(file->GetSubMenu(1));
    auto* more = static_cast<COwnerDrawMenu*>(edit->GetSubMenu(1));
    ASSERT_TRUE(file && edit && more);

    struct Case {
        UINT id;
        COwnerDrawMenu* menu;
        int position;
    } cases[] = {{1, file, 0}, {2, edit, 0}, {3, more, 0}, {4, file, 3}, {99, nullptr, -1}};
    for (const Case& c : cases) {
        // The 42 checks that FindItemById always writes the position, with -1 when the command is
        // not found.
        int position = 42;
        EXPECT_EQ(menu.FindItemById(c.id, position), c.menu) << c.id;
        EXPECT_EQ(position, c.position) << c.id;
    }
    int position = -1;
    // FindNextItemById skips each (menu, position) pair listed in the two vectors. Skipping (edit,
    // 0) finds the other command 2 item at (more, 1).
    EXPECT_EQ(menu.FindNextItemById(2, position, {edit}, {0}), more);
    EXPECT_EQ(position, 1);
    // With both places listed no item is left, and the position is reset to -1.
    EXPECT_EQ(menu.FindNextItemById(2, position, {edit, more}, {0, 1}), nullptr);
    EXPECT_EQ(position, -1);
    // A pair matches only as a pair.
    EXPECT_EQ(menu.FindNextItemById(2, position, {more}, {0}), edit);
    EXPECT_EQ(position, 0);
}

TEST_F(OwnerDrawMenu, RemovesByCommandAndByPositionWithWholeSubmenus) {
    menutest::TestResources resources;
    COwnerDrawMenu menu;
    ASSERT_TRUE(menu.LoadMenu(500));
    auto* file = static_cast<COwnerDrawMenu*>(menu.GetSubMenu(0));
    auto* edit = static_cast<COwnerDrawMenu*>(file->GetSubMenu(1));
    const HMENU editMenu = edit->m_hMenu;
    const HMENU moreMenu = edit->GetSubMenu(1)->m_hMenu;
    // IsKnownSubmenu reports the handles of popups the menu objects have created and still track.
    EXPECT_TRUE(COwnerDrawMenu::IsKnownSubmenu(editMenu));
    EXPECT_TRUE(COwnerDrawMenu::IsKnownSubmenu(moreMenu));

    // By command from the top: the item goes from the submenu that holds it.
    EXPECT_TRUE(menu.RemoveMenu(3, MF_BYCOMMAND));
    int position = -1;
    EXPECT_EQ(menu.FindItemById(3, position), nullptr);
    // More held commands 3 and 2, so one item is left after command 3 goes.
    EXPECT_EQ(edit->GetSubMenu(1)->GetMenuItemCount(), 1u);
    EXPECT_FALSE(menu.RemoveMenu(3, MF_BYCOMMAND));

    // By position: the popup and everything under it.
    ASSERT_EQ(file->GetItemCount(), 4);
    // Removing a popup by position destroys its handle and every popup nested under it, and drops
    // them from the known submenus. The item data count and the Win32 item count both shrink by
    // one.
    EXPECT_TRUE(file->RemoveMenu(1, MF_BYPOSITION));
    EXPECT_EQ(file->GetItemCount(), 3);
    EXPECT_EQ(file->GetMenuItemCount(), 3u);
    EXPECT_FALSE(IsMenu(editMenu));
    EXPECT_FALSE(IsMenu(moreMenu));
    EXPECT_FALSE(COwnerDrawMenu::IsKnownSubmenu(editMenu));
    EXPECT_FALSE(COwnerDrawMenu::IsKnownSubmenu(moreMenu));
    EXPECT_EQ(menu.FindItemById(2, position), nullptr);
    // What was at position 2, a separator, moves up to position 1.
    EXPECT_EQ(file->GetItemData(1)->IsSeparator(), true);
    EXPECT_FALSE(file->RemoveMenu(7, MF_BYPOSITION));
    EXPECT_FALSE(file->RemoveMenu(static_cast<UINT>(-1), MF_BYPOSITION));

    // Destroying the menu lets go of every submenu it made.
    const HMENU fileMenu = file->m_hMenu;
    // DestroyMenu on the top menu also destroys and forgets the popups under it, down to the first
    // level.
    EXPECT_TRUE(menu.DestroyMenu());
    EXPECT_FALSE(IsMenu(fileMenu));
    EXPECT_FALSE(COwnerDrawMenu::IsKnownSubmenu(fileMenu));
}

TEST_F(OwnerDrawMenu, LoadsTheProgramsMenus) {
    // The chat pane's, the player list's and the skin manager's menus.
    struct Case {
        UINT id;
        std::vector<UINT> commands;
    } cases[] = {{129, {222, 223, 224, 225, 226, 227, 0, 228, 229}},
                 {130, {1900, 0, 1901, 0, 1902, 1903, 1904, 0, 1905, 1906}},
                 {131, {32800}}};
    for (const Case& c : cases) {
        COwnerDrawMenu menu;
        ASSERT_TRUE(menu.LoadMenu(c.id)) << c.id;
        // The menu bar's entry is plain text; its popup is owner-drawn.
        ASSERT_EQ(menu.GetMenuItemCount(), 1u);
        MENUITEMINFO info;
        info.fMask = MIIM_FTYPE;
        ASSERT_TRUE(menu.GetMenuItemInfo(0, &info, TRUE));
        // Only the popup's items are owner-drawn. The single menu bar entry keeps its text type.
        EXPECT_EQ(info.fType & MFT_OWNERDRAW, 0u);
        auto* popup = static_cast<COwnerDrawMenu*>(menu.GetSubMenu(0));
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(popup->IsKindOf(RUNTIME_CLASS(COwnerDrawMenu)));
        ASSERT_EQ(popup->GetItemCount(), static_cast<int>(c.commands.size()));
        for (size_t i = 0; i < c.commands.size(); ++i) {
            EXPECT_EQ(popup->GetMenuItemID(static_cast<int>(i)), c.commands[i]) << c.id << " " << i;
            EXPECT_NE(popup->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_OWNERDRAW, 0u);
            EXPECT_EQ(popup->GetItemData(static_cast<int>(i))->IsSeparator(), c.commands[i] == 0);
        }
    }
    COwnerDrawMenu players;
    ASSERT_TRUE(players.LoadMenu(130));
    int position = -1;
    COwnerDrawMenu* holder = players.FindItemById(1901, position);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetItemData(position)->text, Wide("详细信息"));
    EXPECT_TRUE(players.SetItemText(1906, "禁止张三看牌"));
    // Command 1906 is the tenth item of the same popup as 1901, so position 9 of that holder
    // changes.
    EXPECT_EQ(holder->GetItemData(9)->text, Wide("禁止张三看牌"));
}

TEST_F(OwnerDrawMenu, AMissingMenuResourceLoadsNothing) {
    COwnerDrawMenu menu;
    // A failed load leaves no handle, whether the menu is named by number or by name.
    EXPECT_FALSE(menu.LoadMenu(4321));
    EXPECT_EQ(menu.m_hMenu, nullptr);
    EXPECT_FALSE(menu.LoadMenu("NOSUCHMENU"));
    // A menu already loaded is kept when the next one is missing.
    ASSERT_TRUE(menu.LoadMenu(129));
    // A failed load does not destroy or replace a menu that is already loaded.
    EXPECT_FALSE(menu.LoadMenu(4321));
    EXPECT_NE(menu.m_hMenu, nullptr);
}

TEST_F(OwnerDrawMenu, SkinMenuIsBuiltAroundItsPlaceholder) {
    // As the skin manager builds it: skins inserted at the top, a separator
    // after them, the placeholder removed and the web page's item last.
    COwnerDrawMenu menu;
    ASSERT_TRUE(menu.LoadMenu(131));
    auto* skins = static_cast<COwnerDrawMenu*>(menu.GetSubMenu(0));
    ASSERT_NE(skins, nullptr);
    // Inserting 20002 at 0 pushes 20001 to position 1. The separator at 2 then follows both, which
    // leaves placeholder 32800 at 3 until it is removed.
    ASSERT_TRUE(skins->InsertItem(0, MF_BYPOSITION, 20001, "经典"));
    ASSERT_TRUE(skins->InsertItem(0, MF_BYPOSITION | MF_CHECKED, 20002, "水墨"));
    ASSERT_TRUE(skins->InsertItem(2, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(skins->RemoveMenu(32800, MF_BYCOMMAND));
    ASSERT_TRUE(skins->AppendItem(MF_STRING, 20000, "更多皮肤..."));
    const UINT expected[] = {20002, 20001, 0, 20000};
    ASSERT_EQ(skins->GetItemCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(skins->GetMenuItemID(i), expected[i]);
        // Every item, the separator included, carries item data.
        EXPECT_EQ(reinterpret_cast<ULONG_PTR>(skins->GetItemData(i)) != 0, true);
    }
    EXPECT_EQ(skins->GetItemData(0)->text, Wide("水墨"));
    EXPECT_EQ(skins->GetItemData(3)->text, Wide("更多皮肤..."));
    EXPECT_NE(skins->GetMenuState(20002, MF_BYCOMMAND) & MF_CHECKED, 0u);
    // Out of range positions append.
    EXPECT_TRUE(skins->InsertItem(static_cast<UINT>(-1), MF_BYPOSITION, 20003, "末"));
    EXPECT_EQ(skins->GetMenuItemID(4), 20003u);
}

TEST_F(OwnerDrawMenu, AlignsTheShortcutsInOneColumn) {
    COwnerDrawMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendItem(MF_STRING, 1, "开\tCtrl+O");
    menu.AppendItem(MF_STRING, 2, "另存为文件\tF12");
    // A null text with command 0 gives a separator, which alignment leaves alone.
    menu.AppendItem(MF_STRING, 0, nullptr);
    menu.AppendItem(MF_STRING, 3, "关闭窗口和全部");
    menu.AppendItem(MF_STRING, 4, "ab\tX");
    // AlignAccelerators pads the part before each tab with spaces. Each padded width reaches the
    // widest left part plus one space. Texts without a tab are left as they are, though they still
    // count toward that widest part.
    menu.AlignAccelerators();
    // The widest text before a tab (here one without a tab) and a space.
    const int column = MenuTextWidth("关闭窗口和全部 ");
    auto left = [&](int position) { return menu.GetItemData(position)->text.substr(0, menu.GetItemData(position)->text.find(L'\t')); };
    const int space = MenuTextWidth(" ");
    for (int position : {0, 1, 4}) {
        const std::wstring wide = left(position);
        // MenuTextWidth takes code-page text, so the padded UTF-16 part is converted back before
        // it is measured.
        const std::string padded = platform::Utf16ToGbk(std::u16string(wide.begin(), wide.end()));
        const int width = MenuTextWidth(padded.c_str());
        EXPECT_GE(width, column) << position;
        // Padding stops within one space's width of the column: at least the column, and less than
        // one more space.
        EXPECT_LT(width, column + space) << position;
    }
    EXPECT_EQ(menu.GetItemData(0)->text.substr(menu.GetItemData(0)->text.find(L'\t')), L"\tCtrl+O");
    EXPECT_EQ(menu.GetItemData(1)->text.substr(menu.GetItemData(1)->text.find(L'\t')), L"\tF12");
    EXPECT_EQ(menu.GetItemData(3)->text, Wide("关闭窗口和全部"));
    EXPECT_TRUE(menu.GetItemData(2)->IsSeparator());
}

TEST_F(OwnerDrawMenu, ToolbarImagesNeedTheMainWindow) {
    menutest::TestResources resources;
    int image = -7;
    // No main window: nothing is found and nothing breaks.
    EXPECT_FALSE(COwnerDrawMenu().GetToolbarImage(32802, menutest::kToolbar, image));
    EXPECT_EQ(image, -7);

    menutest::MainWindowThread thread;
    ASSERT_NE(AfxGetMainWnd(), nullptr);
    COwnerDrawMenu menu;
    struct Case {
        UINT command;
        UINT toolbar;
        BOOL found;
        int image;
    } cases[] = {{32801, menutest::kToolbar, TRUE, 0},        {32802, menutest::kToolbar, TRUE, 1},
                 {32803, menutest::kToolbar, TRUE, 2},        {32804, menutest::kToolbar, FALSE, -7},
                 {32801, menutest::kPlainBitmap, FALSE, -7}, {32801, 999, FALSE, -7}};
    for (const Case& c : cases) {
        image = -7;
        EXPECT_EQ(menu.GetToolbarImage(c.command, c.toolbar, image), c.found) << c.command << " " << c.toolbar;
        EXPECT_EQ(image, c.image) << c.command << " " << c.toolbar;
    }
    // The temporary toolbar is gone again.
    EXPECT_EQ(GetDlgItem(AfxGetMainWnd()->m_hWnd, 0xE800), nullptr);
}

TEST_F(OwnerDrawMenu, ItemsTakeTheirImageFromAToolbarOrABitmap) {
    menutest::TestResources resources;
    menutest::MainWindowThread thread;
    COwnerDrawMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendItem(MF_STRING, 32803, "blue", menutest::kToolbar));
    ASSERT_TRUE(menu.AppendItem(MF_STRING, 32801, "red", menutest::kToolbar));
    ASSERT_TRUE(menu.AppendItem(MF_STRING, 7, "plain", menutest::kPlainBitmap));
    ASSERT_TRUE(menu.AppendItem(MF_STRING, 8, "missing", 999));
    ASSERT_TRUE(menu.AppendItem(MF_STRING, 9, "none"));
    struct Expect {
        int index;
        int source;
        int images;
    } expected[] = {{2, 300, 3}, {0, 300, 3}, {0, 301, 1}, {-1, -1, 0}, {-1, -1, 0}};
    for (int i = 0; i < 5; ++i) {
        const MenuItemData* item = menu.GetItemData(i);
        EXPECT_EQ(item->nImageIndex, expected[i].index) << i;
        EXPECT_EQ(item->nImageSource, expected[i].source) << i;
        EXPECT_EQ(item->imageList ? item->imageList->GetImageCount() : 0, expected[i].images) << i;
    }
}

TEST_F(OwnerDrawMenu, ModifyItemChangesEveryItemOfTheCommand) {
    menutest::TestResources resources;
    COwnerDrawMenu menu;
    ASSERT_TRUE(menu.LoadMenu(500));
    CImageList portraits;
    ASSERT_TRUE(portraits.Create(16, 16, ILC_COLORDDB | ILC_MASK, 2, 1));
    gdi_test::MemoryCanvas picture(32, 16, RGB(0, 128, 0));
    CBitmap bitmap;
    bitmap.Attach(picture.Bitmap());
    // The 32x16 picture splits into two 16x16 images, 0 and 1.
    portraits.Add(&bitmap, RGB(255, 0, 255));
    // Detach keeps CBitmap from deleting the bitmap, which the canvas still owns.
    bitmap.Detach();

    // ModifyItem sets the text and image on every item of command 2, and each gets a list holding
    // just the chosen image.
    EXPECT_TRUE(menu.ModifyItem("张三[小张]", 2, &portraits, 1));
    int position = -1;
    std::vector<COwnerDrawMenu*> seen;
    std::vector<int> places;
    // Each found (holder, position) pair is added to the skip lists, so the loop visits each item
    // of the command once and ends on nullptr.
    while (COwnerDrawMenu* holder = menu.FindNextItemById(2, position, seen, places)) {
        const MenuItemData* item = holder->GetItemData(position);
        EXPECT_EQ(item->text, Wide("张三[小张]"));
        EXPECT_TRUE(item->HasImage());
        EXPECT_EQ(item->imageList->GetImageCount(), 1);
        seen.push_back(holder);
        places.push_back(position);
    }
    EXPECT_EQ(seen.size(), 2u);
    // No image list: the image goes.
    EXPECT_TRUE(menu.ModifyItem("张三", 2));
    EXPECT_FALSE(menu.FindItemById(2, position)->GetItemData(position)->HasImage());
    // An unknown command changes nothing and fails.
    EXPECT_FALSE(menu.ModifyItem("nobody", 99, &portraits, 0));

    // A plain item becomes owner-drawn and keeps its state.
    COwnerDrawMenu plain;
    ASSERT_TRUE(plain.CreatePopupMenu());
    plain.CMenu::AppendMenu(MF_STRING | MF_GRAYED, 5, "plain");
    // An item appended through CMenu::AppendMenu carries no item data until ModifyItem makes it
    // owner-drawn. Its grey state survives that change.
    EXPECT_EQ(plain.GetItemData(0), nullptr);
    EXPECT_TRUE(plain.ModifyItem("owner", 5, &portraits, 0));
    ASSERT_NE(plain.GetItemData(0), nullptr);
    EXPECT_EQ(plain.GetItemData(0)->text, L"owner");
    const UINT state = plain.GetMenuState(0, MF_BYPOSITION);
    EXPECT_NE(state & MF_OWNERDRAW, 0u);
    EXPECT_NE(state & MF_GRAYED, 0u);
}

} // namespace
