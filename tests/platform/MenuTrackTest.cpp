// Popup menus tracked by keyboard and mouse: the command returned or posted,
// the owner's notifications, submenus, closing by a click elsewhere, owner
// drawing, and the loop going on dispatching while the owner may go.

#include <functional>
#include <optional>
#include <vector>

#include "tests/platform/DisplayTestSupport.h"

namespace {

using platform::headless::MouseButton;

// Private message that runs the next step of a script inside the menu's loop.
constexpr UINT kStep = WM_APP + 77;

// Fixture with a visible 400 by 300 owner window at the screen origin. Scripted steps run from the
// owner's queue while TrackPopupMenu holds control, and the owner records every message it sees
// and the id of every WM_COMMAND.
class MenuTrack : public displaytest::DisplayTest {
protected:
    void SetUp() override {
        displaytest::DisplayTest::SetUp();
        m_owner = displaytest::MakeAt(
            [this](HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
                return OnOwner(hWnd, message, wParam, lParam);
            },
            nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 400, 300);
        // The owner is made foreground and the queue pumped, so each test starts with the owner
        // active and no input pending.
        SetForegroundWindow(m_owner);
        usertest::PumpReady();
    }
    // Destroys only the menus listed in m_menus; submenus go with their parents.
    void TearDown() override {
        for (HMENU menu : m_menus)
            DestroyMenu(menu);
        displaytest::DisplayTest::TearDown();
    }

    // A popup menu of text items (command ids from 1 up), destroyed after the test.
    HMENU Menu(std::vector<std::pair<UINT, const char*>> items, HMENU into = nullptr) {
        // Ids follow the item count, separators included: in Alpha, separator, Bravo, Charlie the
        // ids are 1, 2, 3 and 4, which is why Bravo returns 3.
        HMENU menu = into ? into : CreatePopupMenu();
        for (const auto& [flags, text] : items)
            AppendMenu(menu, flags, static_cast<UINT_PTR>(GetMenuItemCount(menu) + 1), text);
        // Only menus made here are listed for destruction; a passed-in menu stays the caller's.
        if (!into)
            m_menus.push_back(menu);
        return menu;
    }

    // Steps run one after the other while the menu is up, each once the
    // input of the one before it has been handled.
    void Script(std::vector<std::function<void()>> steps) {
        // The steps run only when something dispatches kStep, normally the loop inside
        // TrackPopupMenu.
        m_steps = std::move(steps);
        PostMessage(m_owner, kStep, 0, 0);
    }

    std::optional<LRESULT> OnOwner(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
        m_seen.push_back(message);
        // Every kStep is also recorded in m_seen before it is handled.
        if (message == kStep) {
            if (!m_steps.empty()) {
                // The step is moved out of the list before it runs, so a step that calls Script or
                // starts a nested menu does not pop itself twice.
                std::function<void()> step = m_steps.front();
                m_steps.erase(m_steps.begin());
                step();
                // The next kStep is posted only after this step's input has been queued, and not
                // at all if the step destroyed the owner.
                if (!m_steps.empty() && IsWindow(m_owner))
                    PostMessage(m_owner, kStep, 0, 0);
            }
            return 0;
        }
        // LOWORD of wParam is the chosen menu item's id.
        if (message == WM_COMMAND)
            m_commands.push_back(LOWORD(wParam));
        // Whatever the test sets in m_handler gets the message after the fixture's own
        // bookkeeping.
        if (m_handler)
            return m_handler(hWnd, message, wParam, lParam);
        return std::nullopt;
    }

    // The menu's popups on the screen, the deepest first.
    static std::vector<HWND> Popups() {
        // A popup is any shown window that is topmost and has WS_EX_TOOLWINDOW.
        std::vector<HWND> popups;
        for (const platform::ScreenWindow& window : platform::ScreenWindows())
            if (window.shown && window.topmost && (window.exStyle & WS_EX_TOOLWINDOW))
                popups.push_back(window.hwnd);
        return popups;
    }

    // The screen point in the middle of a text item of a popup whose items
    // are all text items.
    static POINT ItemCenter(HWND popup, int index) {
        // Assumes a 3-pixel frame and equal item heights. For a popup 46 high over two items,
        // height is (46 - 6) / 2 = 20, so index 1 maps to frame.top + 3 + 20 + 10.
        RECT frame;
        GetWindowRect(popup, &frame);
        const int border = 3;
        // The item count comes from s_shownMenu, so a test must set it to the menu shown in that
        // popup first.
        const int count = GetMenuItemCount(s_shownMenu);
        const int height = (frame.bottom - frame.top - 2 * border) / count;
        return POINT{(frame.left + frame.right) / 2, frame.top + border + height * index + height / 2};
    }

    std::vector<UINT> Notifications() const {
        std::vector<UINT> out;
        for (UINT message : m_seen)
            if (message == WM_ENTERMENULOOP || message == WM_EXITMENULOOP || message == WM_INITMENUPOPUP ||
                message == WM_INITMENU || message == WM_MENUSELECT)
                out.push_back(message);
        return out;
    }

    static void Key(UINT key) { platform::headless::PressKey(key); }
    static void ClickAt(POINT point, MouseButton button = MouseButton::Left) {
        platform::headless::Click(point.x, point.y, button);
    }

    HWND m_owner = nullptr;
    std::vector<HMENU> m_menus;
    std::vector<std::function<void()>> m_steps;
    std::vector<UINT> m_seen;
    std::vector<UINT> m_commands;
    usertest::Handler m_handler;
    // Static because the static ItemCenter reads it.
    static HMENU s_shownMenu;
};

HMENU MenuTrack::s_shownMenu = nullptr;

TEST_F(MenuTrack, KeyboardChoosesAndReturnsTheCommand) {
    HMENU menu = Menu({{MF_STRING, "Alpha"}, {MF_SEPARATOR, nullptr}, {MF_STRING, "Bravo"}, {MF_GRAYED, "Charlie"}});
    // Down twice skips the separator; Enter on a grey item chooses nothing.
    Script({[] { Key(VK_DOWN); }, [] { Key(VK_DOWN); }, [] { Key(VK_DOWN); }, [] { Key(VK_RETURN); },
            [] { Key(VK_UP); }, [] { Key(VK_RETURN); }});
    // Down lands on Alpha, the second Down skips the separator to Bravo and the third reaches the
    // grayed Charlie. Enter there does nothing, Up returns to Bravo, and Enter then returns its
    // id, 3.
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 40, 0, m_owner, nullptr), 3);
    EXPECT_TRUE(Popups().empty());
    // When tracking ends the popups are gone and the mouse capture has been released.
    EXPECT_EQ(GetCapture(), nullptr);
    usertest::PumpReady();
    // With TPM_RETURNCMD the choice is only returned; no WM_COMMAND is posted, even after pumping.
    EXPECT_TRUE(m_commands.empty());
    const std::vector<UINT> seen = Notifications();
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen[0], static_cast<UINT>(WM_ENTERMENULOOP));
    EXPECT_EQ(seen[1], static_cast<UINT>(WM_INITMENU));
    EXPECT_EQ(seen[2], static_cast<UINT>(WM_INITMENUPOPUP));
    EXPECT_EQ(seen.back(), static_cast<UINT>(WM_EXITMENULOOP));
    EXPECT_EQ(std::count(seen.begin(), seen.end(), static_cast<UINT>(WM_MENUSELECT)), 5);
}

TEST_F(MenuTrack, WithoutReturnCmdTheChoiceIsPostedAsCommand) {
    // The access keys are A, B and v, so typing B matches only the second item, id 2.
    HMENU menu = Menu({{MF_STRING, "&Alpha"}, {MF_STRING, "&Bravo"}, {MF_STRING, "Bra&vo too"}});
    // An access key shared by no other item chooses at once.
    Script({[] { platform::headless::TypeText("B"); }});
    // Without TPM_RETURNCMD the call returns TRUE and not the id.
    EXPECT_EQ(TrackPopupMenu(menu, 0, 50, 40, 0, m_owner, nullptr), TRUE);
    EXPECT_TRUE(m_commands.empty()); // posted, not sent
    usertest::PumpReady();
    EXPECT_EQ(m_commands, std::vector<UINT>{2});

    // Escape: nothing chosen, nothing posted; TRUE all the same.
    Script({[] { Key(VK_ESCAPE); }});
    EXPECT_EQ(TrackPopupMenu(menu, 0, 50, 40, 0, m_owner, nullptr), TRUE);
    usertest::PumpReady();
    EXPECT_EQ(m_commands, std::vector<UINT>{2});
}

TEST_F(MenuTrack, NoNotifyTellsTheOwnerNothing) {
    HMENU menu = Menu({{MF_STRING, "Alpha"}, {MF_STRING, "Bravo"}});
    Script({[] { Key(VK_DOWN); }, [] { Key(VK_RETURN); }});
    // The first Down selects Alpha, so Enter returns 1.
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, 50, 40, 0, m_owner, nullptr), 1);
    EXPECT_TRUE(Notifications().empty());

    // The command itself still reaches an owner that did not ask for it back.
    Script({[] { Key(VK_DOWN); }, [] { Key(VK_RETURN); }});
    EXPECT_EQ(TrackPopupMenu(menu, TPM_NONOTIFY, 50, 40, 0, m_owner, nullptr), TRUE);
    usertest::PumpReady();
    EXPECT_EQ(m_commands, std::vector<UINT>{1});
    EXPECT_TRUE(Notifications().empty());
}

TEST_F(MenuTrack, MouseChoosesAndAClickElsewhereCloses) {
    HMENU menu = Menu({{MF_STRING, "Alpha"}, {MF_STRING, "Bravo"}, {MF_GRAYED, "Charlie"}});
    // ItemCenter counts this menu's three items.
    s_shownMenu = menu;
    // A click on a grey item leaves the menu up; a click on Bravo chooses it.
    Script({[] { ClickAt(ItemCenter(Popups().front(), 2)); }, [] { ClickAt(ItemCenter(Popups().front(), 1)); }});
    // The click on the grayed item at index 2 leaves the menu up; the click on index 1 returns
    // Bravo's id, 2.
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 40, 0, m_owner, nullptr), 2);

    // A click outside the menu closes it; the click is used up.
    m_seen.clear();
    // (300, 250) is inside the owner but outside the popup opened at (50, 40).
    Script({[] { ClickAt(POINT{300, 250}); }});
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 40, 0, m_owner, nullptr), 0);
    usertest::PumpReady();
    // No WM_LBUTTONDOWN reaches the owner, since the click that closed the menu went no further.
    EXPECT_EQ(std::count(m_seen.begin(), m_seen.end(), static_cast<UINT>(WM_LBUTTONDOWN)), 0);

    // The right button chooses only with TPM_RIGHTBUTTON.
    Script({[] { ClickAt(ItemCenter(Popups().front(), 0), MouseButton::Right); }, [] { Key(VK_ESCAPE); }});
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 40, 0, m_owner, nullptr), 0);
    Script({[] { ClickAt(ItemCenter(Popups().front(), 0), MouseButton::Right); }});
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, 50, 40, 0, m_owner, nullptr), 1);
}

TEST_F(MenuTrack, SubmenusCascadeByKeyboardAndMouse) {
    // The submenu is not in m_menus; it is destroyed with its parent in TearDown.
    HMENU sub = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, 301, "one");
    AppendMenu(sub, MF_STRING, 302, "two");
    HMENU menu = Menu({{MF_STRING, "Alpha"}});
    // Alpha has id 1, and More opens sub.
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "More");
    s_shownMenu = menu;

    // Popup counts taken at three points in the script.
    std::vector<size_t> depths;
    // Right opens the submenu on its first item; Left closes it again;
    // Escape in a submenu closes only the submenu.
    Script({[] { Key(VK_DOWN); }, [] { Key(VK_DOWN); }, [] { Key(VK_RIGHT); },
            [&] { depths.push_back(Popups().size()); }, [] { Key(VK_LEFT); },
            [&] { depths.push_back(Popups().size()); }, [] { Key(VK_RETURN); }, [] { Key(VK_ESCAPE); },
            [&] { depths.push_back(Popups().size()); }, [] { Key(VK_RIGHT); }, [] { Key(VK_DOWN); },
            [] { Key(VK_RETURN); }});
    // After Escape the submenu is closed; Right opens it on one, Down moves to two, and Enter
    // returns 302.
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 40, 0, m_owner, nullptr), 302);
    // Counts while the submenu is open, after Left closes it, and after Escape closes the submenu
    // that Enter reopened.
    EXPECT_EQ(depths, (std::vector<size_t>{2, 1, 1}));

    // Hovering the popup item opens the submenu to the right; a click there chooses.
    RECT first{};
    RECT second{};
    // Index 1 is More; the mouse only hovers, no click.
    Script({[] { platform::headless::MoveMouse(ItemCenter(Popups().front(), 1).x, ItemCenter(Popups().front(), 1).y); },
            [&] {
                ASSERT_EQ(Popups().size(), 2u);
                // The deepest popup comes first, so back() is the top menu and front() the
                // submenu.
                GetWindowRect(Popups().back(), &first);
                GetWindowRect(Popups().front(), &second);
                // Switched so ItemCenter counts the submenu's two items.
                s_shownMenu = sub;
                ClickAt(ItemCenter(Popups().front(), 0));
            }});
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 40, 0, m_owner, nullptr), 301);
    // The submenu's left edge lies between the parent's left and right edges, so it opens toward
    // the right.
    EXPECT_GT(second.left, first.left);
    EXPECT_LT(second.left, first.right);
}

TEST_F(MenuTrack, AlignmentAndStayingOnTheScreen) {
    HMENU menu = Menu({{MF_STRING, "Alpha"}, {MF_STRING, "Bravo"}});
    RECT shown{};
    // Reads the popup's rectangle while it is up, then closes the menu with Escape.
    auto measure = [&] {
        GetWindowRect(Popups().front(), &shown);
        Key(VK_ESCAPE);
    };
    Script({measure});
    // Right and bottom alignment put the popup's bottom-right corner on the given point.
    TrackPopupMenu(menu, TPM_RIGHTALIGN | TPM_BOTTOMALIGN, 300, 200, 0, m_owner, nullptr);
    EXPECT_EQ(shown.right, 300);
    EXPECT_EQ(shown.bottom, 200);
    Script({measure});
    // With no alignment flags the point is the popup's top-left corner.
    TrackPopupMenu(menu, 0, 300, 200, 0, m_owner, nullptr);
    EXPECT_EQ(shown.left, 300);
    EXPECT_EQ(shown.top, 200);
    // At the screen's bottom-right corner the menu opens up and to the left.
    Script({measure});
    TrackPopupMenu(menu, 0, 1020, 760, 0, m_owner, nullptr);
    EXPECT_EQ(shown.right, 1020);
    EXPECT_EQ(shown.bottom, 760);
    // Right-aligned at the left edge it flips to the right of the point.
    Script({measure});
    // Aligned right at x = 4 the popup would cross the left edge, so its left edge is put at 4.
    TrackPopupMenu(menu, TPM_RIGHTALIGN, 4, 10, 0, m_owner, nullptr);
    EXPECT_EQ(shown.left, 4);
}

TEST_F(MenuTrack, SelectionIsDrawnInTheHighlightColour) {
    HMENU menu = Menu({{MF_STRING, "Alpha"}, {MF_STRING, "Bravo"}});
    s_shownMenu = menu;
    COLORREF before = CLR_INVALID;
    COLORREF after = CLR_INVALID;
    COLORREF other = CLR_INVALID;
    Script({[&] {
                const HWND popup = Popups().front();
                RECT frame;
                GetWindowRect(popup, &frame);
                // Coordinates are taken from the popup's outer top-left corner, hence the
                // subtraction of frame.top; x = 5 sits just inside the left edge.
                before = displaytest::ShownAt(popup, 5, ItemCenter(popup, 1).y - frame.top);
                Key(VK_DOWN);
                // The first Down selects Alpha and the second Bravo, the item sampled above.
                Key(VK_DOWN);
            },
            [&] {
                const HWND popup = Popups().front();
                RECT frame;
                GetWindowRect(popup, &frame);
                after = displaytest::ShownAt(popup, 5, ItemCenter(popup, 1).y - frame.top);
                // Alpha, no longer selected, is back to the menu colour.
                other = displaytest::ShownAt(popup, 5, ItemCenter(popup, 0).y - frame.top);
                Key(VK_ESCAPE);
            }});
    TrackPopupMenu(menu, TPM_RETURNCMD, 50, 40, 0, m_owner, nullptr);
    EXPECT_EQ(before, GetSysColor(COLOR_MENU));
    EXPECT_EQ(after, GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(other, GetSysColor(COLOR_MENU));
}

// The owner's record of an owner-drawn item.
struct Swatch {
    // Fill colour for the item when it is not selected.
    COLORREF color;
};

TEST_F(MenuTrack, OwnerDrawnItemsAreMeasuredAndDrawnByTheOwner) {
    Swatch red{RGB(200, 0, 0)};
    Swatch blue{RGB(0, 0, 200)};
    HMENU menu = CreatePopupMenu();
    m_menus.push_back(menu);
    // The address of the Swatch becomes the item data that the owner gets back in WM_DRAWITEM.
    AppendMenu(menu, MF_OWNERDRAW, 11, reinterpret_cast<LPCSTR>(&red));
    AppendMenu(menu, MF_OWNERDRAW | MF_GRAYED, 12, reinterpret_cast<LPCSTR>(&blue));

    std::vector<MEASUREITEMSTRUCT> measured;
    std::vector<HMENU> measuringMenus;
    std::vector<DRAWITEMSTRUCT> drawn;
    HWND popup = nullptr;
    // Answers each WM_MEASUREITEM with 60 by 20 and records the struct along with the menu being
    // measured; WM_DRAWITEM fills the item rectangle green when selected, otherwise with its
    // swatch colour.
    m_handler = [&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_MEASUREITEM) {
            auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            measured.push_back(*measure);
            measuringMenus.push_back(platform::MeasuringMenu());
            measure->itemWidth = 60;
            measure->itemHeight = 20;
            return TRUE;
        }
        if (message == WM_DRAWITEM) {
            auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            drawn.push_back(*draw);
            // Records which window the drawing DC belongs to.
            popup = WindowFromDC(draw->hDC);
            const auto* swatch = reinterpret_cast<const Swatch*>(draw->itemData);
            FillSolidRect(draw->hDC, &draw->rcItem,
                          (draw->itemState & ODS_SELECTED) ? RGB(0, 200, 0) : swatch->color);
            return TRUE;
        }
        return std::nullopt;
    };
    COLORREF first = CLR_INVALID;
    COLORREF second = CLR_INVALID;
    COLORREF selected = CLR_INVALID;
    RECT frame{};
    Script({[&] {
                GetWindowRect(Popups().front(), &frame);
                // y = 3 + 10 is the middle of the first 20-high item below the 3-pixel frame, and
                // 3 + 20 + 10 the middle of the second.
                first = displaytest::ShownAt(Popups().front(), 30, 3 + 10);
                second = displaytest::ShownAt(Popups().front(), 30, 3 + 20 + 10);
                // Down selects the first item, which is then redrawn with ODA_SELECT and in green.
                Key(VK_DOWN);
            },
            [&] {
                selected = displaytest::ShownAt(Popups().front(), 30, 3 + 10);
                Key(VK_ESCAPE);
            }});
    // TPM_NONOTIFY still lets the measure and draw messages through; Escape makes the result 0.
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, 50, 40, 0, m_owner, nullptr), 0);

    ASSERT_EQ(measured.size(), 2u);
    EXPECT_EQ(measured[0].CtlType, static_cast<UINT>(ODT_MENU));
    EXPECT_EQ(measured[0].itemID, 11u);
    EXPECT_EQ(measured[0].itemData, reinterpret_cast<ULONG_PTR>(&red));
    EXPECT_EQ(measured[1].itemData, reinterpret_cast<ULONG_PTR>(&blue));
    EXPECT_EQ(measuringMenus, (std::vector<HMENU>{menu, menu}));
    // MeasuringMenu is null again once measuring is over.
    EXPECT_EQ(platform::MeasuringMenu(), nullptr);
    // The popup is the measured size, a check mark's room (its width less
    // one) and its frame; the items get the room too.
    const int room = GetSystemMetrics(SM_CXMENUCHECK) - 1;
    EXPECT_EQ(frame.right - frame.left, 60 + room + 6);
    // Two 20-high items plus 3 pixels of frame at the top and at the bottom: 40 + 6.
    EXPECT_EQ(frame.bottom - frame.top, 40 + 6);

    ASSERT_GE(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].CtlType, static_cast<UINT>(ODT_MENU));
    EXPECT_EQ(drawn[0].hwndItem, reinterpret_cast<HWND>(menu));
    EXPECT_EQ(drawn[0].itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
    // Item 0's rectangle starts below the 3-pixel frame and is 20 high.
    EXPECT_EQ(drawn[0].rcItem.top, 3);
    EXPECT_EQ(drawn[0].rcItem.bottom, 23);
    // Each item's width is the measured 60 plus the check-mark room.
    EXPECT_EQ(drawn[0].rcItem.right - drawn[0].rcItem.left, 60 + room);
    // The grayed item is drawn with ODS_GRAYED.
    EXPECT_EQ(drawn[1].itemState & ODS_GRAYED, static_cast<UINT>(ODS_GRAYED));
    const DRAWITEMSTRUCT& last = drawn.back();
    EXPECT_EQ(last.itemAction, static_cast<UINT>(ODA_SELECT));
    EXPECT_NE(popup, nullptr);

    EXPECT_EQ(first, RGB(200, 0, 0));
    EXPECT_EQ(second, RGB(0, 0, 200));
    EXPECT_EQ(selected, RGB(0, 200, 0));
}

TEST_F(MenuTrack, TheLoopKeepsDispatchingTimersAndPostedMessages) {
    HMENU menu = Menu({{MF_STRING, "Alpha"}});
    int ticks = 0;
    int posted = 0;
    m_handler = [&](HWND hWnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_TIMER) {
            if (++ticks < 3) {
                // Ticks 1 and 2 move the fake clock another 50 ms, so the next tick becomes due;
                // tick 3 stops the timer and sends Escape.
                clock->Advance(50);
            } else {
                KillTimer(hWnd, 1);
                Key(VK_ESCAPE);
            }
        }
        if (message == WM_APP + 5)
            ++posted;
        return std::nullopt;
    };
    SetTimer(m_owner, 1, 50, nullptr);
    // Posted before tracking starts; the menu loop must dispatch it, and it counts once.
    PostMessage(m_owner, WM_APP + 5, 0, 0);
    // The single step moves the clock 50 ms, making the first tick due.
    Script({[&] { clock->Advance(50); }});
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 40, 0, m_owner, nullptr), 0);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(posted, 1);
}

TEST_F(MenuTrack, OwnerDestroyedWhileTheMenuIsUp) {
    HMENU menu = Menu({{MF_STRING, "Alpha"}});
    // Destroying the owner ends tracking; the step's check stops any further kStep from being
    // posted.
    Script({[&] { DestroyWindow(m_owner); }});
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 40, 0, m_owner, nullptr), 0);
    EXPECT_TRUE(Popups().empty());
    EXPECT_EQ(GetCapture(), nullptr);
    // The menu outlives its owner and is still destroyed in TearDown.
    EXPECT_TRUE(IsMenu(menu));

    // EndMenu from a handler closes the menu too.
    HWND owner = usertest::MakeWindow();
    Script({});
    PostMessage(owner, WM_NULL, 0, 0);
    // A second window whose handler calls EndMenu when WM_APP + 9 is dispatched.
    HWND helper = usertest::MakeWindow([](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_APP + 9)
            EndMenu();
        return std::nullopt;
    });
    // Posted before tracking, so it is dispatched inside the menu loop, which EndMenu then ends
    // with 0.
    PostMessage(helper, WM_APP + 9, 0, 0);
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 40, 0, owner, nullptr), 0);
    // With no menu up, EndMenu returns FALSE.
    EXPECT_FALSE(EndMenu());
}

TEST_F(MenuTrack, RefusedCalls) {
    HMENU menu = Menu({{MF_STRING, "Alpha"}});
    HMENU empty = Menu({});
    // A made-up handle fails with ERROR_INVALID_MENU_HANDLE.
    EXPECT_FALSE(TrackPopupMenu(reinterpret_cast<HMENU>(0x1234), TPM_RETURNCMD, 0, 0, 0, m_owner, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
    // A null owner and a menu with no items are both refused.
    EXPECT_FALSE(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, nullptr, nullptr));
    EXPECT_FALSE(TrackPopupMenu(empty, TPM_RETURNCMD, 0, 0, 0, m_owner, nullptr));
    // A second menu cannot open while one is up on the thread.
    BOOL nested = TRUE;
    DWORD error = 0;
    Script({[&] {
        nested = TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, m_owner, nullptr);
        error = GetLastError();
        Key(VK_ESCAPE);
    }});
    // The inner call fails with ERROR_POPUP_ALREADY_ACTIVE, Escape closes the outer menu, and it
    // returns 0.
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 40, 0, m_owner, nullptr), 0);
    EXPECT_FALSE(nested);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_POPUP_ALREADY_ACTIVE));
}

} // namespace
