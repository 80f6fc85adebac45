/*
 * Tests the button control by sending it mouse and button messages directly and reading back its
 * state, style and notifications. controltest::Parent makes the buttons as its children and,
 * through Commands, returns the notification codes that each control id has sent. It also calls a
 * test's handler for owner drawing. ClickAt presses and releases at one point inside the button.
 */
#include "platform/win.h"
#include "tests/platform/ControlsTestSupport.h"

namespace {

using controltest::At;
using controltest::Parent;

class ControlsButton : public usertest::UserTest {};

// Press and release at the same point (2,2) inside the button count as one click.
void ClickAt(HWND hWnd) {
    SendMessage(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, At(2, 2));
    SendMessage(hWnd, WM_LBUTTONUP, 0, At(2, 2));
}

TEST_F(ControlsButton, AutomaticKindsChangeTheirStateAndTellTheParent) {
    Parent parent;
    const HWND check = parent.Make(WC_BUTTON, BS_AUTOCHECKBOX, 1, "check");
    const HWND plain = parent.Make(WC_BUTTON, BS_CHECKBOX, 2, "plain");
    ClickAt(check);
    // An automatic check box flips its own state on each click.
    EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), BST_CHECKED);
    ClickAt(check);
    EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    ClickAt(plain); // the parent decides for a plain check box
    EXPECT_EQ(SendMessage(plain, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    SendMessage(plain, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessage(plain, BM_GETCHECK, 0, 0), BST_CHECKED);
    // Both check boxes report every click, automatic or not.
    EXPECT_EQ(parent.Commands(1), std::vector<int>({BN_CLICKED, BN_CLICKED}));
    EXPECT_EQ(parent.Commands(2), std::vector<int>({BN_CLICKED}));

    // Released outside: no click.
    SendMessage(check, WM_LBUTTONDOWN, MK_LBUTTON, At(2, 2));
    // Moving outside with the button held, then releasing there, sends no BN_CLICKED.
    SendMessage(check, WM_MOUSEMOVE, MK_LBUTTON, At(500, 2));
    SendMessage(check, WM_LBUTTONUP, 0, At(500, 2));
    EXPECT_EQ(parent.Commands(1).size(), 2u);
}

TEST_F(ControlsButton, AutomaticRadioButtonsClearTheirGroup) {
    Parent parent;
    // WS_GROUP starts a group, so a, b and c form one group and "other" begins the next.
    const HWND a = parent.Make(WC_BUTTON, BS_AUTORADIOBUTTON | WS_GROUP, 1, "a");
    const HWND b = parent.Make(WC_BUTTON, BS_AUTORADIOBUTTON, 2, "b");
    const HWND c = parent.Make(WC_BUTTON, BS_AUTORADIOBUTTON, 3, "c");
    const HWND other = parent.Make(WC_BUTTON, BS_AUTORADIOBUTTON | WS_GROUP, 4, "next group");
    SendMessage(other, BM_SETCHECK, BST_CHECKED, 0);
    ClickAt(a);
    // Clicking c clears a, while "other", in its own group, stays checked.
    ClickAt(c);
    EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessage(other, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(ControlsButton, DialogCodesByKindAndStyleChanges) {
    Parent parent;
    const struct {
        DWORD style;
        LRESULT code;
    } cases[] = {
        {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {BS_AUTOCHECKBOX, DLGC_BUTTON},
        {BS_RADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {BS_GROUPBOX, DLGC_STATIC},
        {BS_OWNERDRAW, DLGC_BUTTON},
    };
    for (const auto& entry : cases) {
        // Each button is made and destroyed in turn, all with the id 7.
        const HWND button = parent.Make(WC_BUTTON, entry.style, 7);
        EXPECT_EQ(SendMessage(button, WM_GETDLGCODE, 0, 0), entry.code) << entry.style;
        DestroyWindow(button);
    }
    const HWND button = parent.Make(WC_BUTTON, BS_DEFPUSHBUTTON, 8);
    // BM_SETSTYLE replaces only the type bits of the style; lParam TRUE asks for a redraw.
    SendMessage(button, BM_SETSTYLE, BS_OWNERDRAW, TRUE);
    EXPECT_EQ(GetWindowLongPtr(button, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
    EXPECT_TRUE(GetWindowLongPtr(button, GWL_STYLE) & WS_VISIBLE); // the high word stays
}

TEST_F(ControlsButton, OwnerDrawnButtonAsksItsParentWithItsState) {
    Parent parent;
    std::vector<UINT> states;
    parent.onDrawItem = [&](const DRAWITEMSTRUCT* item) {
        EXPECT_EQ(item->CtlType, static_cast<UINT>(ODT_BUTTON));
        EXPECT_EQ(item->CtlID, 5u);
        // The test expects the item rectangle to span the button's width of 150.
        EXPECT_EQ(item->rcItem.right, 150);
        states.push_back(item->itemState);
    };
    const HWND button = parent.Make(WC_BUTTON, BS_OWNERDRAW, 5, "draw me");
    // First paint: the button is neither selected nor focused.
    UpdateWindow(parent.hwnd);
    SendMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, At(3, 3));
    // After the press, the repaint reports the button selected and focused.
    UpdateWindow(button);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0] & (ODS_SELECTED | ODS_FOCUS), 0u);
    EXPECT_EQ(states[1] & (ODS_SELECTED | ODS_FOCUS), static_cast<UINT>(ODS_SELECTED | ODS_FOCUS));
    // A double click on an owner-drawn button is reported as such.
    SendMessage(button, WM_LBUTTONUP, 0, At(3, 3));
    // On an owner-drawn button the double click is reported as BN_DOUBLECLICKED, after the
    // BN_CLICKED from the release.
    SendMessage(button, WM_LBUTTONDBLCLK, MK_LBUTTON, At(3, 3));
    EXPECT_EQ(parent.Commands(5), std::vector<int>({BN_CLICKED, BN_DOUBLECLICKED}));
}

} // namespace
