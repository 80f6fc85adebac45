/*
 * Tests of the classlib control wrappers run on a headless user layer with a virtual clock,
 * covering a report list that subclasses its own header, an owner-drawn button, a tooltip, and the
 * edit and combo wrappers. Each helper class overrides one virtual hook and records or alters what
 * reaches it, so the tests check that the wrappers route drawing, reflected commands and
 * notifications to those hooks. Every test first creates a visible popup parent and makes its
 * controls children of it.
 */
#include <string>
#include <vector>

#include "platform/classlib.h"
#include "tests/platform/UserTestSupport.h"

namespace {

class ClasslibControls : public usertest::UserTest {
protected:
    // The clock starts at 1000 and is advanced explicitly, so timed behaviour such as a tooltip's
    // delay is deterministic.
    platform::ScopedVirtualClock clock{1000};
};

// A header that draws its own items, as a sort header does.
class CDrawingHeader : public CHeaderCtrl {
public:
    std::vector<UINT> drawn;

protected:
    // Called for owner-drawn items; each call records the index of the item drawn.
    void DrawItem(LPDRAWITEMSTRUCT item) override {
        EXPECT_EQ(item->CtlType, static_cast<UINT>(ODT_HEADER));
        drawn.push_back(item->itemID);
    }
};

// A report list that takes over its header (child id 0) and keeps the first
// column from being resized.
class CFixedFirstColumnList : public CListCtrl {
public:
    CDrawingHeader header;

protected:
    // Header child id 0 is subclassed before the list's own subclassing, so GetHeaderCtrl
    // afterwards returns this header object.
    void PreSubclassWindow() override {
        EXPECT_TRUE(header.SubclassDlgItem(0, this));
        CListCtrl::PreSubclassWindow();
    }
    // A begin-track note for item 0, in either the ANSI or wide form, is answered with TRUE in
    // pResult, which cancels the drag of the first column; every other note goes to the base
    // class.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        const auto* note = reinterpret_cast<const NMHEADER*>(lParam);
        if ((note->hdr.code == HDN_BEGINTRACKA || note->hdr.code == HDN_BEGINTRACKW) && note->iItem == 0) {
            *pResult = TRUE;
            return TRUE;
        }
        return CListCtrl::OnNotify(wParam, lParam, pResult);
    }
};

// An owner-drawn button that counts its drawings and clicks.
class CCountingButton : public CButton {
public:
    int drawn = 0;
    int clicked = 0;

protected:
    void DrawItem(LPDRAWITEMSTRUCT) override { ++drawn; }
    // Only BN_CLICKED is counted and claimed; other codes are reported as unhandled.
    BOOL OnReflectedCommand(UINT nCode) override {
        if (nCode != BN_CLICKED)
            return FALSE;
        ++clicked;
        return TRUE;
    }
    // A null brush makes the button's background transparent, which the button test reads back
    // through ControlBrush.
    HBRUSH CtlColor(CDC*, UINT) override { return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)); }
};

TEST_F(ClasslibControls, ReportListWithItsOwnHeader) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "pane", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    CFixedFirstColumnList list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &parent, 1));
    EXPECT_EQ(list.GetHeaderCtrl(), &list.header);
    // With widths 140 and 80 the first divider sits at x 140 and the second at 220, the positions
    // the drags below start from.
    EXPECT_EQ(list.InsertColumn(0, "用户名", LVCFMT_LEFT, 140, 0), 0);
    EXPECT_EQ(list.InsertColumn(1, "银子", LVCFMT_LEFT, 80, 1), 1);
    EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 2);
    EXPECT_EQ(list.InsertItem(0, "东"), 0);
    EXPECT_TRUE(list.SetItemText(0, 1, "100"));
    EXPECT_TRUE(list.SetItemData(0, 77));
    char text[16];
    EXPECT_EQ(list.GetItemText(0, 1, text, sizeof text), 3);
    EXPECT_STREQ(text, "100");
    LVFINDINFO find;
    // LVFI_PARAM matches by item data, here the 77 set above.
    find.flags = LVFI_PARAM;
    find.lParam = 77;
    EXPECT_EQ(list.FindItem(&find), 0);

    // Owner-drawn titles are drawn by the header's own class.
    HDITEM item;
    // Only the format is in the mask, so only column 1 becomes owner drawn and the next paint
    // draws just item 1.
    item.mask = HDI_FORMAT;
    item.fmt = HDF_OWNERDRAW;
    list.header.SetItem(1, &item);
    list.header.UpdateWindow();
    EXPECT_EQ(list.header.drawn, std::vector<UINT>({1}));

    // The list refuses to resize its first column, not the second.
    const auto drag = [&](int from, int to) {
        list.header.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from, 5));
        list.header.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to, 5));
        list.header.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to, 5));
    };
    // Dragging the first divider left from 140 is refused, so that width stays 140; dragging the
    // second from 220 to 250 widens it from 80 to 110.
    drag(140, 100);
    EXPECT_EQ(list.GetColumnWidth(0), 140);
    drag(220, 250);
    EXPECT_EQ(list.GetColumnWidth(1), 110);

    // The header gives its window back when the list goes.
    list.DestroyWindow();
    EXPECT_EQ(list.header.m_hWnd, nullptr);
}

TEST_F(ClasslibControls, OwnerDrawnButtonDrawsClicksAndPaintsTransparent) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "pane", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    CCountingButton button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 50, 20), &parent, 2));
    // Forcing the first paint draws the owner-drawn button exactly once.
    button.UpdateWindow();
    EXPECT_EQ(button.drawn, 1);
    // The click comes back to the button as a reflected BN_CLICKED and is counted once.
    button.SendMessage(BM_CLICK);
    EXPECT_EQ(button.clicked, 1);
    HDC dc = GetDC(button.m_hWnd);
    EXPECT_EQ(platform::ControlBrush(button.m_hWnd, dc, WM_CTLCOLORBTN), GetStockObject(NULL_BRUSH));
    ReleaseDC(button.m_hWnd, dc);
    EXPECT_EQ(button.GetButtonStyle() & BS_TYPEMASK, static_cast<UINT>(BS_OWNERDRAW));
}

// The tip shows only after a relayed mouse move and 500 ms on the clock; PumpReady runs what has
// come due, and Activate(FALSE) hides the tip at once.
TEST_F(ClasslibControls, ToolTipOfAButtonRelaysItsMouse) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "pane", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    CButton button;
    ASSERT_TRUE(button.Create("ok", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &parent, 3));
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&button));
    tip.SetMaxTipWidth(400);
    CRect rect;
    button.GetClientRect(&rect);
    ASSERT_TRUE(tip.AddTool(&button, "提示", &rect, 1));
    EXPECT_EQ(tip.GetToolCount(), 1);
    MSG msg;
    msg.hwnd = button.m_hWnd;
    msg.message = WM_MOUSEMOVE;
    msg.lParam = MAKELPARAM(5, 5);
    tip.RelayEvent(&msg);
    clock->Advance(500);
    usertest::PumpReady();
    EXPECT_TRUE(tip.IsWindowVisible());
    tip.Activate(FALSE);
    EXPECT_FALSE(tip.IsWindowVisible());
}

TEST_F(ClasslibControls, EditAndComboWrappers) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "pane", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 100, 20), &parent, 4));
    // The limit counts bytes, so 4 keeps two of the three two-byte characters, and selecting
    // everything ends at 4.
    edit.LimitText(4);
    edit.ReplaceSel("麻将牌");
    char text[16] = {};
    edit.GetWindowText(text, sizeof text);
    EXPECT_STREQ(text, "麻将");
    int start = -1, end = -1;
    edit.SetSel(0, -1);
    edit.GetSel(start, end);
    EXPECT_EQ(end, 4);

    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(0, 30, 150, 230), &parent, 5));
    // The combo holds a pointer as item data, here to itself; FindStringExact from -1 searches the
    // whole list.
    EXPECT_TRUE(combo.LimitText(10));
    EXPECT_EQ(combo.AddString("一条"), 0);
    combo.SetItemDataPtr(0, &combo);
    EXPECT_EQ(combo.GetItemDataPtr(0), &combo);
    EXPECT_EQ(combo.SetCurSel(0), 0);
    combo.GetWindowText(text, sizeof text);
    EXPECT_STREQ(text, "一条");
    EXPECT_EQ(combo.FindStringExact(-1, "一条"), 0);
}

} // namespace
