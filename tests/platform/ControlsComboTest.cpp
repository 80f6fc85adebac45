/*
 * Drives combo boxes and a list box through messages sent straight to their windows, then checks
 * their answers, the text they show and the WM_COMMAND codes the parent recorded. Each test builds
 * a controltest::Parent, creates one control with Make and reads codes back by control id through
 * Commands. Where a step needs only its own codes, the test clears parent.heard before it. InfoOf
 * and Add are shared wrappers: one reaches the combo's inner edit, list and button, and the other
 * passes a string as lParam.
 */
#include "platform/win.h"
#include "tests/platform/ControlsTestSupport.h"

namespace {

using controltest::At;
using controltest::Parent;
using controltest::TextOf;
using controltest::Type;

// Adds nothing to usertest::UserTest beyond naming the suite.
class ControlsCombo : public usertest::UserTest {};

// hwndItem is the inner edit for a drop-down combo and the combo itself for a drop-down list;
// hwndList is the list window and rcButton the arrow button's rectangle.
COMBOBOXINFO InfoOf(HWND combo) {
    COMBOBOXINFO info;
    EXPECT_TRUE(GetComboBoxInfo(combo, &info));
    return info;
}

// Returns the message's own result, a new index or CB_ERR. wParam 0 means CB_INSERTSTRING puts the
// text at the top, and CB_SELECTSTRING starts its search after item 0.
LRESULT Add(HWND window, UINT message, const char* text) {
    return SendMessage(window, message, 0, reinterpret_cast<LPARAM>(text));
}

// The chat input: type, send, keep the line in the drop-down, walk back
// through the history with the arrow keys.
TEST_F(ControlsCombo, ChatInputKeepsItsHistory) {
    Parent parent;
    // The 200-pixel height is room for the dropped list; the height check below shows the window
    // itself covers only the field.
    const HWND combo =
        parent.Make(WC_COMBOBOX, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL, 1, "", {0, 0, 200, 200});
    const COMBOBOXINFO info = InfoOf(combo);
    const HWND edit = info.hwndItem;
    ASSERT_NE(edit, combo);
    // The inner edit carries the fixed IDC_COMBOEDIT id, not the combo's id 1.
    EXPECT_EQ(GetDlgCtrlID(edit), IDC_COMBOEDIT);
    RECT rect;
    GetWindowRect(combo, &rect);
    EXPECT_LT(rect.bottom - rect.top, 40); // the field only: the rest is the list's
    // The limit counts bytes, not characters.
    EXPECT_TRUE(SendMessage(combo, CB_LIMITTEXT, 6, 0));

    Type(edit, "你好啊"); // 6 bytes: fits
    Type(edit, "!");      // does not
    EXPECT_EQ(TextOf(combo), "你好啊");
    const std::vector<int> typed = parent.Commands(1);
    ASSERT_FALSE(typed.empty());
    // Each double-byte character arrives as two WM_CHAR bytes but yields one update and one
    // change, and the refused '!' yields neither, so each count is 3.
    EXPECT_EQ(std::count(typed.begin(), typed.end(), CBN_EDITCHANGE), 3);
    EXPECT_EQ(std::count(typed.begin(), typed.end(), CBN_EDITUPDATE), 3);

    // Sending: empty the field, keep the line.
    parent.heard.clear();
    const std::string line = TextOf(combo);
    SetWindowText(combo, "");
    // Index 0 puts the newest line on top, so after the second insert the list is "second", then
    // "你好啊".
    EXPECT_EQ(Add(combo, CB_INSERTSTRING, line.c_str()), 0);
    Add(combo, CB_INSERTSTRING, "second");
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 2);
    EXPECT_TRUE(parent.Commands(1).empty()); // text set by the program is no edit
    // The exact search ignores case, so "SECOND" matches item 0; a start of -1 searches the whole
    // list.
    EXPECT_EQ(
        SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("SECOND")),
        0);

    // Down walks into the history from the edit field.
    SendMessage(edit, WM_KEYDOWN, VK_DOWN, 1);
    // From no selection, Down selects item 0 and copies its text into the field.
    EXPECT_EQ(TextOf(combo), "second");
    SendMessage(edit, WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_EQ(TextOf(combo), "你好啊");
    SendMessage(edit, WM_KEYDOWN, VK_DOWN, 1); // the last one: stays
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    // Only the two moves that changed the selection are reported; the third Down, at the last
    // item, sends nothing.
    EXPECT_EQ(parent.Commands(1), std::vector<int>({CBN_SELCHANGE, CBN_SELCHANGE}));

    char text[16] = {};
    // Item 0 is "second", 6 bytes, and item 1 is also 6 bytes; CB_GETLBTEXT returns that count
    // without the terminator.
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXTLEN, 0, 0), 6);
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text)), 6);
    EXPECT_STREQ(text, "你好啊");
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, 5, reinterpret_cast<LPARAM>(text)), CB_ERR);
}

TEST_F(ControlsCombo, DroppedListChoosesOrCancels) {
    Parent parent;
    const HWND combo = parent.Make(WC_COMBOBOX, CBS_DROPDOWN, 2, "", {0, 0, 200, 150});
    for (const char* item : {"一", "二", "三"})
        Add(combo, CB_ADDSTRING, item);
    // Item data on index 2 lets the check after the click prove the chosen index, not just its
    // text.
    SendMessage(combo, CB_SETITEMDATA, 2, 77);
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    EXPECT_EQ(TextOf(combo), "一");
    const COMBOBOXINFO info = InfoOf(combo);

    // A press on the button drops the list down; the item under the mouse
    // is chosen when the button comes up over it.
    SendMessage(combo, WM_LBUTTONDOWN, MK_LBUTTON, At(info.rcButton.left + 2, 5));
    // The press lands 2 pixels inside the button's left edge, which drops the list.
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_TRUE(IsWindowVisible(info.hwndList));
    const int itemHeight = static_cast<int>(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
    RECT dropped;
    SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    RECT field;
    GetWindowRect(combo, &field);
    // For example, with an item height of 16 the list ends 50 pixels below the field: 3 rows plus
    // 2.
    EXPECT_EQ(dropped.bottom - field.bottom, 3 * itemHeight + 2); // as many rows as items
    // A y of 2 * itemHeight + 1 lies just inside the third row, index 2. The move makes that row
    // current and the release chooses it.
    SendMessage(info.hwndList, WM_MOUSEMOVE, 0, At(5, 2 * itemHeight + 1));
    SendMessage(info.hwndList, WM_LBUTTONUP, 0, At(5, 2 * itemHeight + 1));
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_FALSE(IsWindowVisible(info.hwndList));
    EXPECT_EQ(TextOf(combo), "三");
    EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, SendMessage(combo, CB_GETCURSEL, 0, 0), 0), 77);
    // The press focuses the combo, the list opens, the tracked row becomes the selection, the
    // release confirms it and the list closes.
    EXPECT_EQ(parent.Commands(2),
              std::vector<int>({CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));

    // A press outside the list closes it and keeps the old choice.
    parent.heard.clear();
    // Opening by program still sends CBN_DROPDOWN, as the expected codes show.
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    SendMessage(info.hwndList, WM_MOUSEMOVE, 0, At(5, 1));
    // The move makes row 0 current, but the press at (-50, -50) lies outside the list. So the
    // selection stays at 2, and CBN_SELENDCANCEL is sent instead of CBN_SELENDOK.
    SendMessage(info.hwndList, WM_LBUTTONDOWN, MK_LBUTTON, At(-50, -50));
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(parent.Commands(2), std::vector<int>({CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
}

TEST_F(ControlsCombo, DropDownListShowsOnlyItsItems) {
    Parent parent;
    const HWND combo = parent.Make(WC_COMBOBOX, CBS_DROPDOWNLIST | CBS_SORT, 3, "", {0, 0, 120, 100});
    // A drop-down list has no inner edit, so hwndItem is the combo itself.
    EXPECT_EQ(InfoOf(combo).hwndItem, combo);
    Add(combo, CB_ADDSTRING, "beta");
    Add(combo, CB_ADDSTRING, "Alpha");
    // Sorting ignores case, giving Alpha, beta, gamma, so gamma lands at 2.
    EXPECT_EQ(Add(combo, CB_ADDSTRING, "gamma"), 2);
    // With no edit there is no text to limit, so the message fails.
    EXPECT_EQ(SendMessage(combo, CB_LIMITTEXT, 5, 0), CB_ERR);
    // Text that matches no item is refused, and the field stays empty.
    EXPECT_EQ(SendMessage(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("delta")), CB_ERR);
    EXPECT_EQ(TextOf(combo), "");
    // Setting text selects the item that matches without regard to case, and the field then shows
    // the item's own spelling.
    EXPECT_TRUE(SetWindowText(combo, "BETA"));
    EXPECT_EQ(TextOf(combo), "beta");
    EXPECT_EQ(Add(combo, CB_SELECTSTRING, "g"), 2);
    EXPECT_EQ(TextOf(combo), "gamma");
    // The result is the count left, 2; the selected item is gone, so nothing stays selected.
    EXPECT_EQ(SendMessage(combo, CB_DELETESTRING, 2, 0), 2);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 0);
}

TEST_F(ControlsCombo, ListBoxSortsFindsAndReportsClicks) {
    Parent parent;
    // LBS_NOTIFY makes the box send LBN_ codes; LBS_SORT orders the items Apple, apricot, fig,
    // pear.
    const HWND list = parent.Make(WC_LISTBOX, LBS_NOTIFY | LBS_SORT, 4, "", {0, 0, 100, 100});
    for (const char* item : {"pear", "Apple", "fig", "apricot"})
        Add(list, LB_ADDSTRING, item);
    char text[16];
    SendMessage(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Apple");
    // Prefix search starts after the given item and wraps around.
    EXPECT_EQ(SendMessage(list, LB_FINDSTRING, 1, reinterpret_cast<LPARAM>("AP")), 0);
    // A start of -1 searches from the top and the match ignores case, so "ap" finds Apple at 0.
    EXPECT_EQ(SendMessage(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("ap")), 0);
    // Starting after item 0, the next prefix match is apricot at 1.
    EXPECT_EQ(SendMessage(list, LB_FINDSTRING, 0, reinterpret_cast<LPARAM>("ap")), 1);
    // An exact match needs the whole string, so "ap" matches nothing.
    EXPECT_EQ(SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("ap")),
              LB_ERR);
    const int height = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    // The click lands just inside the third row, fig, index 2.
    SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, At(5, height * 2 + 1));
    SendMessage(list, WM_LBUTTONUP, 0, At(5, height * 2 + 1));
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, At(5, height * 10)); // below the items
    SendMessage(list, WM_LBUTTONUP, 0, At(5, height * 10));
    // The click below the items changes nothing, so only the focus and one selection change are
    // reported.
    EXPECT_EQ(parent.Commands(4), std::vector<int>({LBN_SETFOCUS, LBN_SELCHANGE}));
    // Deleting an item before the selection keeps the same item selected.
    SendMessage(list, LB_DELETESTRING, 0, 0);
    // Deleting Apple at 0 moves fig from index 2 to 1, and the selection follows it.
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessage(list, LB_GETTEXT, 9, reinterpret_cast<LPARAM>(text)), LB_ERR);
}

} // namespace
