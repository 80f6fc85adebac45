/*
 * Drives a report-mode list view and its header through messages sent to their windows. It checks
 * cell texts, rectangles, hit tests, selection state and the WM_NOTIFY codes the parent recorded.
 * PlayerList builds the shared fixture: two columns and three rows, after which it clears
 * parent.heard. AddColumn, AddRow and Text wrap the messages that insert a column, insert a row
 * with its score subitem and read one cell back. Tests steer the parent's answers by setting
 * parent.onNotify, which the parent calls after recording each WM_NOTIFY, and they read codes back
 * by control id through Notifications.
 */
#include <string>

#include "platform/win.h"
#include "tests/platform/ControlsTestSupport.h"

namespace {

using controltest::At;
using controltest::Parent;

// Adds nothing to usertest::UserTest beyond naming the suite.
class ControlsListView : public usertest::UserTest {};

// The helper returns void because ASSERT_EQ may only be used in a void function. The assertion
// fails the test if the list places the column at any index other than the one asked for.
void AddColumn(HWND list, int index, const char* title, int width, int format = LVCFMT_LEFT) {
    LVCOLUMN column;
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = format;
    column.cx = width;
    column.pszText = const_cast<char*>(title);
    column.iSubItem = index;
    ASSERT_EQ(
        SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column)),
        index);
}

// The subitem text goes to the index LVM_INSERTITEM returned, the row's actual position. That
// position is also what the helper returns.
int AddRow(HWND list, int index, const char* name, LPARAM data, const char* score) {
    LVITEM item;
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = index;
    item.pszText = const_cast<char*>(name);
    item.lParam = data;
    const int at = static_cast<int>(SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)));
    LVITEM sub;
    sub.iSubItem = 1;
    sub.pszText = const_cast<char*>(score);
    SendMessage(list, LVM_SETITEMTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&sub));
    return at;
}

// The buffer is zeroed first, so a cell with no text reads back as an empty string.
std::string Text(HWND list, int row, int column) {
    char buffer[64] = {};
    LVITEM item;
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = sizeof buffer;
    SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return buffer;
}

// A report list as the player pane has it: name and score columns, three
// rows with user ids as item data.
struct PlayerList {
    Parent parent;
    HWND list = nullptr;
    PlayerList() {
        list =
            parent.Make(WC_LISTVIEW, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL, 1, "", {0, 0, 300, 200});
        // A mask of 0 lets lParam set the whole extended style at once: full-row selection and
        // grid lines.
        SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        AddColumn(list, 0, "用户名", 140);
        // The score column starts at x 140, after the 140-pixel name column, and ends at 220.
        AddColumn(list, 1, "积分", 80, LVCFMT_RIGHT);
        // Item data runs 1001, 1002, 1003 with the row index, which the custom-draw test relies
        // on.
        AddRow(list, 0, "东", 1001, "10");
        AddRow(list, 1, "南", 1002, "-5");
        AddRow(list, 2, "西", 1003, "0");
        // Drops the notifications sent while the list was built, so each test starts with an empty
        // log.
        parent.heard.clear();
    }
    // LVM_GETSUBITEMRECT takes the subitem in top and the part in left, then overwrites the
    // rectangle with the result in the list's client coordinates.
    RECT Cell(int row, int column, int part = LVIR_BOUNDS) const {
        RECT rect;
        rect.top = column;
        rect.left = part;
        EXPECT_TRUE(
            SendMessage(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect)));
        return rect;
    }
};

TEST_F(ControlsListView, ColumnsRowsAndLookups) {
    PlayerList players;
    const HWND list = players.list;
    EXPECT_EQ(SendMessage(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0), LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    EXPECT_EQ(Text(list, 1, 0), "南");
    EXPECT_EQ(Text(list, 1, 1), "-5");
    LVFINDINFO find;
    find.flags = LVFI_PARAM;
    find.lParam = 1003;
    // LVFI_PARAM searches by item data, and a start of -1 means from the first row. 1003 is row 2;
    // 4242 is no row, so the result is -1.
    EXPECT_EQ(SendMessage(list, LVM_FINDITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 2);
    find.lParam = 4242;
    EXPECT_EQ(SendMessage(list, LVM_FINDITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), -1);

    // A column inserted in the middle moves the texts right of it along.
    AddColumn(list, 1, "级别", 60);
    // The new column has no text in any row, and the score moved from subitem 1 to subitem 2.
    EXPECT_EQ(Text(list, 0, 1), "");
    EXPECT_EQ(Text(list, 0, 2), "10");
    const HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
    // The header has id 0, which is why header notifications are read with Notifications(0).
    EXPECT_EQ(GetDlgCtrlID(header), 0);
    EXPECT_EQ(SendMessage(header, HDM_GETITEMCOUNT, 0, 0), 3);
    char title[32] = {};
    HDITEM item;
    item.mask = HDI_TEXT | HDI_FORMAT | HDI_WIDTH;
    item.pszText = title;
    item.cchTextMax = sizeof title;
    // After the insert, header item 2 is the score column; it keeps its right alignment and its
    // 80-pixel width.
    SendMessage(header, HDM_GETITEM, 2, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(title, "积分");
    EXPECT_EQ(item.fmt & HDF_JUSTIFYMASK, HDF_RIGHT);
    EXPECT_EQ(item.cxy, 80);
    // Deleting column 0 as many times as there are columns leaves none.
    while (SendMessage(header, HDM_GETITEMCOUNT, 0, 0) > 0)
        EXPECT_TRUE(SendMessage(list, LVM_DELETECOLUMN, 0, 0));
    // With no columns left, the delete fails.
    EXPECT_FALSE(SendMessage(list, LVM_DELETECOLUMN, 0, 0));

    // Deleting every row tells the parent.
    SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
    EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 0);
    // The first WM_NOTIFY from the list since the constructor cleared the log is
    // LVN_DELETEALLITEMS.
    EXPECT_EQ(players.parent.Notifications(1).front(), static_cast<int>(LVN_DELETEALLITEMS));
}

TEST_F(ControlsListView, HitTestsAndRectangles) {
    PlayerList players;
    const HWND list = players.list;
    // Subitem 0's bounds span the whole row, 0 to 220; subitem 1 spans only its own column, 140 to
    // 220.
    const RECT row1 = players.Cell(1, 0);
    const RECT score1 = players.Cell(1, 1);
    EXPECT_EQ(row1.left, 0);
    EXPECT_EQ(row1.right, 220);
    EXPECT_EQ(score1.left, 140);
    EXPECT_EQ(score1.right, 220);
    EXPECT_EQ(score1.top, row1.top);
    EXPECT_GT(row1.top, 0); // below the header
    RECT label;
    // Passing LVIR_LABEL in left asks for the label part, which ends at the name column's edge,
    // 140.
    label.left = LVIR_LABEL;
    SendMessage(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&label));
    EXPECT_EQ(label.right, 140);

    // Each case gives a point, whether to use the subitem hit test, and the expected item, subitem
    // and flags.
    const struct {
        POINT point;
        bool subItems;
        int item;
        int subItem;
        UINT flags;
    } cases[] = {
        {{10, row1.top + 2}, false, 1, 0, LVHT_ONITEMLABEL},
        {{150, row1.top + 2}, true, 1, 1, LVHT_ONITEMLABEL},
        {{150, row1.top + 2}, false, 1, 0, LVHT_ONITEMLABEL}, // full-row selection
        {{250, row1.top + 2}, true, -1, 0, LVHT_NOWHERE},     // right of the columns
        {{10, 190}, false, -1, 0, LVHT_NOWHERE},              // below the rows
        {{10, 2}, false, -1, 0, LVHT_ABOVE},                  // on the header
    };
    // With full-row selection, x 150 in the score column hits row 1 even with LVM_HITTEST, as
    // subitem 0. LVM_SUBITEMHITTEST gives subitem 1 for the same point. x 250 is past the
    // 220-pixel column end, y 190 is below the three rows and y 2 is on the header.
    for (const auto& entry : cases) {
        LVHITTESTINFO info;
        info.pt = entry.point;
        const LRESULT hit = SendMessage(list, entry.subItems ? LVM_SUBITEMHITTEST : LVM_HITTEST, 0,
                                        reinterpret_cast<LPARAM>(&info));
        // Streaming the point into each failure message names the case that failed.
        EXPECT_EQ(hit, entry.item) << entry.point.x << "," << entry.point.y;
        EXPECT_EQ(info.iSubItem, entry.subItem) << entry.point.x;
        EXPECT_EQ(info.flags, entry.flags) << entry.point.x << "," << entry.point.y;
    }
    // Without full-row selection a subitem is not the item.
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, 0);
    LVHITTESTINFO info;
    info.pt = {150, row1.top + 2};
    // Clearing the style (mask set, value 0) makes the same point miss, because only the name
    // column then counts as the item.
    EXPECT_EQ(SendMessage(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), -1);
}

TEST_F(ControlsListView, ClicksSelectAndReportTheRow) {
    PlayerList players;
    const HWND list = players.list;
    // x 150 lies in row 2's score cell, right of the name column; full-row selection makes the
    // click select row 2.
    const RECT row2 = players.Cell(2, 1);
    SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, At(150, row2.top + 2));
    SendMessage(list, WM_LBUTTONUP, 0, At(150, row2.top + 2));
    EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
    EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 2);
    EXPECT_EQ(SendMessage(list, LVM_GETITEMSTATE, 2, LVIS_SELECTED | LVIS_FOCUSED),
              LVIS_SELECTED | LVIS_FOCUSED);
    const std::vector<int> heard = players.parent.Notifications(1);
    ASSERT_FALSE(heard.empty());
    // The click is reported last, after two LVN_ITEMCHANGED notifications.
    EXPECT_EQ(heard.back(), static_cast<int>(NM_CLICK));
    EXPECT_EQ(std::count(heard.begin(), heard.end(), static_cast<int>(LVN_ITEMCHANGED)), 2);

    // The single selection moves; the key moves it on.
    const RECT row0 = players.Cell(0, 0);
    SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, At(5, row0.top + 2));
    SendMessage(list, WM_LBUTTONUP, 0, At(5, row0.top + 2));
    // With LVS_SINGLESEL, selecting row 0 deselects row 2, so exactly one row stays selected.
    EXPECT_EQ(SendMessage(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
    SendMessage(list, WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);

    // Double and right clicks; a right click that nobody takes asks for the
    // context menu.
    std::vector<int> items;
    bool contextMenu = false;
    // The handler records iItem for clicks, double clicks and right clicks. It answers 0, so the
    // right click is left unhandled.
    players.parent.onNotify = [&](const NMHDR* header) -> LRESULT {
        if (header->code == NM_DBLCLK || header->code == NM_RCLICK || header->code == NM_CLICK)
            items.push_back(reinterpret_cast<const NMITEMACTIVATE*>(header)->iItem);
        return 0;
    };
    // The expected items are row 0 for the double click, row 2 for the right click and -1 for the
    // click below the rows.
    SendMessage(list, WM_LBUTTONDBLCLK, MK_LBUTTON, At(5, row0.top + 2));
    SendMessage(list, WM_RBUTTONDOWN, MK_RBUTTON, At(5, row2.top + 2));
    SendMessage(list, WM_RBUTTONUP, 0, At(5, row2.top + 2));
    SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 190)); // no row
    SendMessage(list, WM_LBUTTONUP, 0, At(5, 190));
    EXPECT_EQ(items, std::vector<int>({0, 2, -1}));
    // A click on empty space clears the single selection.
    EXPECT_EQ(SendMessage(list, LVM_GETSELECTEDCOUNT, 0, 0), 0);
    // WM_CONTEXTMENU among the parent's recorded messages shows that the unhandled right click
    // asked for a menu.
    const std::vector<UINT> parentMessages = usertest::Recorder::Get().MessagesOf(players.parent.hwnd);
    contextMenu = std::find(parentMessages.begin(), parentMessages.end(),
                            static_cast<UINT>(WM_CONTEXTMENU)) != parentMessages.end();
    EXPECT_TRUE(contextMenu);
}

TEST_F(ControlsListView, CustomDrawPerItemAndSubitem) {
    PlayerList players;
    const HWND list = players.list;
    std::vector<std::string> stages;
    // The prepaint stage asks for item stages. Rows 0 and 2 then ask for subitem stages, while row
    // 1 answers CDRF_SKIPDEFAULT, so it gets none.
    players.parent.onNotify = [&](const NMHDR* header) -> LRESULT {
        if (header->code != NM_CUSTOMDRAW)
            return 0;
        auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(const_cast<NMHDR*>(header));
        const DWORD stage = draw->nmcd.dwDrawStage;
        if (stage == CDDS_PREPAINT) {
            stages.push_back("pre");
            return CDRF_NOTIFYITEMDRAW;
        }
        if (stage == CDDS_ITEMPREPAINT) {
            stages.push_back("item " + std::to_string(draw->nmcd.dwItemSpec));
            // Item data is 1001 plus the row index, as PlayerList inserted it.
            EXPECT_EQ(draw->nmcd.lItemlParam, static_cast<LPARAM>(1001 + draw->nmcd.dwItemSpec));
            return draw->nmcd.dwItemSpec == 1 ? CDRF_SKIPDEFAULT : CDRF_NOTIFYSUBITEMDRAW;
        }
        if (stage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
            stages.push_back("sub " + std::to_string(draw->nmcd.dwItemSpec) + "." +
                             std::to_string(draw->iSubItem));
            // Red goes behind the score column and blue behind the name; CDRF_NEWFONT tells the
            // list to use the changed colour.
            draw->clrTextBk = draw->iSubItem == 1 ? RGB(255, 0, 0) : RGB(0, 0, 255);
            return CDRF_NEWFONT;
        }
        return 0;
    };
    // Invalidating and then updating paints the list at once, so all stages are recorded before
    // the check.
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
    const std::vector<std::string> expected = {"pre",    "item 0", "sub 0.0", "sub 0.1",
                                               "item 1", "item 2", "sub 2.0", "sub 2.1"};
    EXPECT_EQ(stages, expected);
    // The colours the parent chose are what the cells show.
    const RECT score0 = players.Cell(0, 1);
    const RECT name0 = players.Cell(0, 0);
    HDC dc = GetDC(list);
    // Pixels 3 in from each cell's top-left corner read back the background colours chosen above.
    EXPECT_EQ(GetPixel(dc, score0.left + 3, score0.top + 3), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, name0.left + 3, name0.top + 3), RGB(0, 0, 255));
    ReleaseDC(list, dc);
}

TEST_F(ControlsListView, HeaderClicksAndTheTrackingVeto) {
    PlayerList players;
    const HWND list = players.list;
    const HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
    bool refuse = true;
    players.parent.onNotify = [&](const NMHDR* note) -> LRESULT {
        // Answering TRUE to HDN_BEGINTRACKA refuses the drag; the header sends the A forms of its
        // codes.
        if (note->code == HDN_BEGINTRACKA && refuse)
            return TRUE;
        if (note->code == LVN_COLUMNCLICK) {
            // x 160 lies in the score column, subitem 1.
            EXPECT_EQ(reinterpret_cast<const NMLISTVIEW*>(note)->iSubItem, 1);
        }
        return 0;
    };
    SendMessage(header, WM_LBUTTONDOWN, MK_LBUTTON, At(160, 5));
    SendMessage(header, WM_LBUTTONUP, 0, At(160, 5));
    const std::vector<int> heard = players.parent.Notifications(0);
    // The header reports the click under its own id 0, and the list reports it as LVN_COLUMNCLICK
    // under id 1.
    EXPECT_EQ(heard, std::vector<int>({static_cast<int>(HDN_ITEMCLICKA)}));
    EXPECT_EQ(players.parent.Notifications(1), std::vector<int>({static_cast<int>(LVN_COLUMNCLICK)}));

    // Dragging the first divider: refused, then allowed.
    const auto drag = [&] {
        // x 140 is the divider on the name column's right edge; moving it to 100 narrows that
        // column to 100.
        SendMessage(header, WM_LBUTTONDOWN, MK_LBUTTON, At(140, 5));
        SendMessage(header, WM_MOUSEMOVE, MK_LBUTTON, At(100, 5));
        SendMessage(header, WM_LBUTTONUP, 0, At(100, 5));
        return SendMessage(list, LVM_GETCOLUMNWIDTH, 0, 0);
    };
    // While refused, the width stays 140; once allowed, the same drag makes it 100.
    EXPECT_EQ(drag(), 140);
    refuse = false;
    EXPECT_EQ(drag(), 100);
    // The log holds every header notification from both drags; the allowed one must have added
    // HDN_ENDTRACKA and HDN_ITEMCHANGEDA.
    const std::vector<int> tracked = players.parent.Notifications(0);
    EXPECT_NE(std::find(tracked.begin(), tracked.end(), static_cast<int>(HDN_ENDTRACKA)), tracked.end());
    EXPECT_NE(std::find(tracked.begin(), tracked.end(), static_cast<int>(HDN_ITEMCHANGEDA)), tracked.end());
}

} // namespace
