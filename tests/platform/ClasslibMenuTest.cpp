// CMenu: objects bound to menus, temporary objects, loading, tracking, and
// owner-drawn items reaching the menu object through its owner window.

#include <optional>
#include <vector>

#include "platform/classlib.h"
#include "tests/platform/DisplayTestSupport.h"

namespace {

// An owner-drawn menu that records what it was asked and paints each item
// in the colour its item data points to.
class SwatchMenu : public CMenu {
public:
    // Item ids in the order this object was asked to measure them; the owner-drawn test expects
    // each object to see only the items of its own menu, once each.
    std::vector<UINT> measured;
    std::vector<UINT> drawn;
    // Every item gets the same fixed size, 50 by 16; the id is noted first so the test can tell
    // which menu object the owner window forwarded WM_MEASUREITEM to.
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override {
        measured.push_back(lpMeasureItemStruct->itemID);
        lpMeasureItemStruct->itemWidth = 50;
        lpMeasureItemStruct->itemHeight = 16;
    }
    // The item data is the pointer given to AppendMenu in place of text, so the COLORREF it points
    // to must outlive the tracking; a null or stale pointer would be read here.
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override {
        drawn.push_back(lpDrawItemStruct->itemID);
        FillSolidRect(lpDrawItemStruct->hDC, &lpDrawItemStruct->rcItem,
                      *reinterpret_cast<const COLORREF*>(lpDrawItemStruct->itemData));
    }
};

class ClasslibMenu : public displaytest::DisplayTest {};

// The submenu handle is made raw and owned by no object; once appended with MF_POPUP it belongs to
// the menu and is destroyed along with it.
TEST_F(ClasslibMenu, BoundAndTemporaryObjects) {
    HMENU sub = CreatePopupMenu();
    {
        CMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        EXPECT_FALSE(menu.CreatePopupMenu()); // already has a menu
        EXPECT_EQ(CMenu::FromHandle(menu.m_hMenu), &menu);
        EXPECT_EQ(CMenu::FromHandlePermanent(menu.m_hMenu), &menu);
        menu.AppendMenu(MF_STRING, 7, "seven");
        menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "sub");
        EXPECT_EQ(menu.GetMenuItemCount(), 2u);
        EXPECT_EQ(menu.GetMenuItemID(0), 7u);
        // CheckMenuItem returns the earlier state: item 7 starts unchecked, so MF_UNCHECKED comes
        // back and the state read next is MF_CHECKED.
        EXPECT_EQ(menu.CheckMenuItem(7, MF_CHECKED), static_cast<UINT>(MF_UNCHECKED));
        EXPECT_EQ(menu.GetMenuState(7, MF_BYCOMMAND), static_cast<UINT>(MF_CHECKED));

        // The submenu has no object of its own: a temporary one stands in,
        // the same until the thread is idle, and never destroys the menu.
        CMenu* temp = menu.GetSubMenu(1);
        ASSERT_NE(temp, nullptr);
        EXPECT_EQ(temp->m_hMenu, sub);
        EXPECT_EQ(menu.GetSubMenu(1), temp);
        EXPECT_EQ(CMenu::FromHandlePermanent(sub), nullptr);
        // Item 0 is a plain string item with no popup, so there is no submenu to lend an object
        // for.
        EXPECT_EQ(menu.GetSubMenu(0), nullptr);
        AfxDeleteTempMaps();
        EXPECT_TRUE(IsMenu(sub));

        // Detach leaves the object without a menu, so the handle has no bound object; Attach binds
        // it again, which is why the menu and its submenu are gone once the block ends.
        HMENU detached = menu.Detach();
        EXPECT_EQ(CMenu::FromHandlePermanent(detached), nullptr);
        EXPECT_TRUE(menu.Attach(detached));
    }
    // The object destroyed its menu, and the submenu with it.
    EXPECT_FALSE(IsMenu(sub));
    AfxDeleteTempMaps();
}

// The in-memory table holds one menu, id 129: a single popup whose two items have ids 222 and 228.
TEST_F(ClasslibMenu, LoadAndTrack) {
    platform::res::ResourceTable table;
    platform::res::MenuTemplate menuTemplate;
    menuTemplate.id = 129;
    platform::res::MenuItem popup;
    popup.flags = MF_POPUP;
    popup.text = "保险箱";
    popup.children = {platform::res::MenuItem{"100 两", 222, 0, {}}, platform::res::MenuItem{"快速设银", 228, 0, {}}};
    menuTemplate.items = {popup};
    table.menus = {menuTemplate};
    // The table stays installed until it is reset to null below, so LoadMenu resolves ids from it
    // only in between.
    platform::res::InstallResourceTable(&table);

    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                               nullptr));
    owner.SetForegroundWindow();
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(129));
    CMenu* items = menu.GetSubMenu(0);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->GetMenuItemCount(), 2u);
    // Keys are queued before tracking starts; the test expects VK_UP with nothing selected to land
    // on the last item, 228, and TPM_RETURNCMD makes VK_RETURN's choice the return value.
    platform::headless::PressKey(VK_UP);
    platform::headless::PressKey(VK_RETURN);
    EXPECT_EQ(items->TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), 228);
    // Id 130 is not in the table, so loading fails.
    EXPECT_FALSE(CMenu().LoadMenu(130));
    platform::res::InstallResourceTable(nullptr);
    owner.DestroyWindow();
    AfxDeleteTempMaps();
}

// Item 11 lives in top and item 21 in sub; the owner window's WM_MEASUREITEM and WM_DRAWITEM must
// be forwarded to whichever of the two objects holds the item.
TEST_F(ClasslibMenu, OwnerDrawnItemsReachTheMenuObjectThatHoldsThem) {
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                               nullptr));
    owner.SetForegroundWindow();
    const COLORREF red = RGB(220, 0, 0);
    const COLORREF green = RGB(0, 220, 0);
    SwatchMenu top;
    SwatchMenu sub;
    top.CreatePopupMenu();
    sub.CreatePopupMenu();
    // For MF_OWNERDRAW the pointer passed as text becomes the item data that DrawItem reads as a
    // colour.
    sub.AppendMenu(MF_OWNERDRAW, 21, reinterpret_cast<LPCSTR>(&green));
    top.AppendMenu(MF_OWNERDRAW, 11, reinterpret_cast<LPCSTR>(&red));
    top.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.m_hMenu), "more");

    // CLR_INVALID cannot equal red, so the last check fails if no topmost shown popup was found.
    COLORREF shown = CLR_INVALID;
    // The posted WM_APP + 1 is dispatched only while TrackPopupMenu's loop runs, so the popup
    // already exists when the pixel is sampled and the keys are pressed.
    HWND helper = usertest::MakeWindow([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_APP + 1) {
            // The top popup's first item, in the owner's colour.
            for (const platform::ScreenWindow& window : platform::ScreenWindows())
                if (window.topmost && window.shown) {
                    // Point 10,10 lies in the first item, which top's DrawItem filled with red.
                    shown = displaytest::ShownAt(window.hwnd, 10, 10);
                    break;
                }
            // First VK_DOWN selects item 11, second selects "more", VK_RIGHT opens sub on item 21
            // and VK_RETURN chooses it.
            platform::headless::PressKey(VK_DOWN);
            platform::headless::PressKey(VK_DOWN);
            platform::headless::PressKey(VK_RIGHT);
            platform::headless::PressKey(VK_RETURN);
        }
        return std::nullopt;
    });
    PostMessage(helper, WM_APP + 1, 0, 0);
    EXPECT_EQ(top.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &owner), 21);
    EXPECT_EQ(top.measured, std::vector<UINT>{11});
    EXPECT_EQ(sub.measured, std::vector<UINT>{21});
    // Items can be redrawn as the selection moves, so only the first drawn id is checked.
    ASSERT_FALSE(top.drawn.empty());
    EXPECT_EQ(top.drawn.front(), 11u);
    ASSERT_FALSE(sub.drawn.empty());
    EXPECT_EQ(sub.drawn.front(), 21u);
    EXPECT_EQ(shown, red);
    owner.DestroyWindow();
}

TEST_F(ClasslibMenu, WindowMenus) {
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                               nullptr));
    CMenu* system = frame.GetSystemMenu(FALSE);
    ASSERT_NE(system, nullptr);
    EXPECT_NE(system->GetMenuState(SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(-1));
    system->EnableMenuItem(SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    frame.SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    EXPECT_TRUE(IsWindow(frame.m_hWnd));

    EXPECT_EQ(frame.GetMenu(), nullptr);
    CMenu bar;
    bar.CreateMenu();
    EXPECT_TRUE(frame.SetMenu(&bar));
    EXPECT_EQ(frame.GetMenu(), &bar);
    EXPECT_TRUE(frame.SetMenu(nullptr));
    EXPECT_EQ(frame.GetMenu(), nullptr);
    frame.DestroyWindow();
    AfxDeleteTempMaps();
}

} // namespace
