// The report list: columns from a column text, lookups by title and by item
// data, selection and extended styles, fixed columns that refuse to be
// resized, and the sort header's titles and arrow.

#include <string>
#include <vector>

#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/ReportListCtrl.h"

namespace {

class ReportList : public displaytest::DisplayTest {
protected:
    void SetUp() override {
        displaytest::DisplayTest::SetUp();
        ASSERT_TRUE(parent.CreateEx(0, widgettest::WhiteClass(), "pane", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300,
                                    nullptr, nullptr));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &parent, 1));
    }

    struct Column {
        std::string title;
        int width;
        int format;
        bool operator==(const Column&) const = default;
    };
    std::vector<Column> Columns() {
        std::vector<Column> columns;
        const int count = list.GetHeaderCtrl()->GetItemCount();
        for (int i = 0; i < count; ++i) {
            char title[64] = {};
            LVCOLUMN column;
            column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
            column.pszText = title;
            column.cchTextMax = sizeof title;
            EXPECT_TRUE(list.GetColumn(i, &column));
            columns.push_back({title, column.cx, column.fmt});
        }
        return columns;
    }
    // Drags the divider at x of the header to x + dx.
    void DragDivider(int x, int dx) {
        CHeaderCtrl* header = list.GetHeaderCtrl();
        header->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 5));
        header->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + dx, 5));
        header->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x + dx, 5));
    }

    CWnd parent;
    CReportListCtrl list;
};

TEST_F(ReportList, ColumnSpecsMakeTheirColumns) {
    struct Case {
        const char* spec;
        std::vector<Column> columns;
    };
    const Case cases[] = {
        {"用户名|140|0|银子|80|0|级别|60|0|积分|60|0|旁观对象|100|0|",
         {{"用户名", 140, 0}, {"银子", 80, 0}, {"级别", 60, 0}, {"积分", 60, 0}, {"旁观对象", 100, 0}}},
        // The last field needs no "|".
        {"用户名|100|0|总输赢|75|2", {{"用户名", 100, 0}, {"总输赢", 75, 2}}},
        // 3n + 2 fields: the unfinished column is left out.
        {"名|50|1|分|60", {{"名", 50, 1}}},
        {"名|50|1|分|", {{"名", 50, 1}}},
        // An empty alignment field is left alignment.
        {"名|50|", {{"名", 50, 0}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec);
        list.SetColumnSpec(c.spec);
        EXPECT_STREQ(list.GetColumnSpec(), c.spec);
        // Applying twice leaves exactly the columns of the column spec.
        for (int pass = 0; pass < 2; ++pass) {
            list.ApplyColumnSpec();
            EXPECT_EQ(Columns(), c.columns);
        }
    }
}

TEST_F(ReportList, ColumnsAreFoundByTitleInTheColumnSpecIgnoringCase) {
    // "\x81\x41" and "\x81\x61" are two characters whose second bytes are
    // ASCII letters of different case: they are not the same title.
    list.SetColumnSpec("Name|100|0|SCORE|60|2|用户名|80|0|\x81\x41|20|0|Extra|40");
    // Before the columns exist.
    EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 0);
    EXPECT_EQ(list.FindColumn("name"), 0);
    EXPECT_EQ(list.FindColumn("Score"), 1);
    EXPECT_EQ(list.FindColumn("用户名"), 2);
    EXPECT_EQ(list.FindColumn("\x81\x41"), 3);
    EXPECT_EQ(list.FindColumn("\x81\x61"), -1);
    EXPECT_EQ(list.FindColumn("Extra"), -1); // not a whole column
    EXPECT_EQ(list.FindColumn("Nam"), -1);
    EXPECT_EQ(list.FindColumn(""), -1);
    EXPECT_EQ(list.FindColumn(nullptr), -1);
    list.ApplyColumnSpec();
    EXPECT_EQ(list.FindColumn("NAME"), 0);
}

TEST_F(ReportList, RowsAreFoundByTheirItemData) {
    EXPECT_EQ(list.FindItemByData(7), -1); // empty
    list.SetColumnSpec("用户名|100|0|");
    list.ApplyColumnSpec();
    const DWORD_PTR data[] = {5, 7, 7, 0};
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(list.InsertItem(i, "玩家"), i);
        list.SetItemData(i, data[i]);
    }
    EXPECT_EQ(list.FindItemByData(5), 0);
    EXPECT_EQ(list.FindItemByData(7), 1);
    EXPECT_EQ(list.FindItemByData(0), 3);
    EXPECT_EQ(list.FindItemByData(9), -1);
}

TEST_F(ReportList, ClearingTheSelectionKeepsTheFocusAndCountsTheRows) {
    EXPECT_EQ(list.ClearSelection(), 0);
    list.SetColumnSpec("用户名|100|0|");
    list.ApplyColumnSpec();
    for (int i = 0; i < 3; ++i)
        list.InsertItem(i, "玩家");
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ASSERT_EQ(list.GetSelectedCount(), 2u);
    EXPECT_EQ(list.ClearSelection(), 3);
    EXPECT_EQ(list.GetSelectedCount(), 0u);
    EXPECT_EQ(list.GetItemState(2, LVIS_FOCUSED), static_cast<UINT>(LVIS_FOCUSED));
}

TEST_F(ReportList, ExtendedStylesAreAddedToThoseSet) {
    list.SetExtendedStyle(LVS_EX_GRIDLINES);
    list.AddExtendedStyle(LVS_EX_FULLROWSELECT);
    EXPECT_EQ(list.GetExtendedStyle(), static_cast<DWORD>(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT));
    list.AddExtendedStyle(LVS_EX_FULLROWSELECT);
    EXPECT_EQ(list.GetExtendedStyle(), static_cast<DWORD>(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT));
}

TEST_F(ReportList, TheHeaderIsTheListsSortHeader) {
    EXPECT_EQ(list.GetHeaderCtrl(), &list.GetSortHeader());
    EXPECT_EQ(list.GetSortHeader().GetDlgCtrlID(), 0);
    EXPECT_EQ(list.GetSortHeader().GetSortColumn(), -1);
    // A list that cannot be made leaves its object without a window.
    CReportListCtrl orphan;
    EXPECT_FALSE(orphan.Create(WS_CHILD | LVS_REPORT, CRect(0, 0, 10, 10), nullptr, 2));
    EXPECT_EQ(orphan.m_hWnd, nullptr);
}

// The parent's view of the header's drag notifications.
class CTrackWatcher : public CWnd {
public:
    std::vector<int> beginTracks;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        const auto* note = reinterpret_cast<const NMHEADER*>(lParam);
        if (note->hdr.code == HDN_BEGINTRACKA || note->hdr.code == HDN_BEGINTRACKW)
            beginTracks.push_back(note->iItem);
        return CWnd::OnNotify(wParam, lParam, pResult);
    }
};

TEST_F(ReportList, AFixedColumnRefusesToBeResized) {
    CTrackWatcher watcher;
    ASSERT_TRUE(watcher.CreateEx(0, widgettest::WhiteClass(), "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr));
    CReportListCtrl fixed;
    ASSERT_TRUE(fixed.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &watcher, 1));
    fixed.SetColumnSpec("用户名|100|0|银子|80|0|");
    fixed.ApplyColumnSpec();
    EXPECT_FALSE(fixed.IsColumnFixed(0));
    EXPECT_TRUE(fixed.SetColumnFixed(0, TRUE));
    EXPECT_TRUE(fixed.IsColumnFixed(0));

    CHeaderCtrl* header = fixed.GetHeaderCtrl();
    const auto drag = [&](int x, int dx) {
        header->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 5));
        header->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + dx, 5));
        header->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x + dx, 5));
    };
    drag(100, 30);
    EXPECT_EQ(fixed.GetColumnWidth(0), 100);
    // The refusal is the list's: the parent never hears of it.
    EXPECT_TRUE(watcher.beginTracks.empty());
    drag(180, 20);
    EXPECT_EQ(fixed.GetColumnWidth(1), 100);
    EXPECT_EQ(watcher.beginTracks, std::vector<int>({1}));

    // The wide-character notification is refused alike.
    NMHEADER note;
    note.hdr.hwndFrom = header->m_hWnd;
    note.hdr.idFrom = 0;
    note.hdr.code = HDN_BEGINTRACKW;
    note.iItem = 0;
    EXPECT_EQ(fixed.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note)), 1);

    // Made resizable again.
    EXPECT_TRUE(fixed.SetColumnFixed(0, FALSE));
    drag(100, 30);
    EXPECT_EQ(fixed.GetColumnWidth(0), 130);
}

TEST_F(ReportList, ColumnsBeyondTheFixedFlagsAreNeverFixed) {
    // A column spec may describe up to 341 columns, more than the 256
    // flags kept: columns beyond them are resizable and reading their flag
    // stays inside the flags.
    std::string spec;
    for (int i = 0; i < 341; ++i)
        spec += "c|20|0|";
    list.SetColumnSpec(spec.c_str());
    list.ApplyColumnSpec();
    ASSERT_EQ(list.GetHeaderCtrl()->GetItemCount(), 341);
    for (int i = 0; i < CReportListCtrl::kMaxFixedColumns; ++i)
        list.SetColumnFixed(i, TRUE);
    for (int column : {-1, 256, 300, 340, 100000}) {
        SCOPED_TRACE(column);
        EXPECT_FALSE(list.SetColumnFixed(column, TRUE));
        EXPECT_FALSE(list.IsColumnFixed(column));
    }
    EXPECT_TRUE(list.IsColumnFixed(255));
    // Column 300's divider is at 301 * 20.
    DragDivider(301 * 20, 15);
    EXPECT_EQ(list.GetColumnWidth(300), 35);
    DragDivider(256 * 20, 15);
    EXPECT_EQ(list.GetColumnWidth(255), 20);
}

// ---- the sort header -------------------------------------------------------

// A header item drawn by the sort header into a memory picture of the item's
// size, with the header's font.
platform::gdi::Surface DrawnItem(CSortHeaderCtrl& header, int index, int width, int height, UINT state = 0) {
    gdi_test::MemoryCanvas canvas(width, height);
    HFONT font = reinterpret_cast<HFONT>(header.SendMessage(WM_GETFONT));
    gdi_test::Selected selected(canvas.Dc(), font ? font : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(canvas.Dc(), TRANSPARENT);
    SetTextColor(canvas.Dc(), GetSysColor(COLOR_BTNTEXT));
    DRAWITEMSTRUCT item;
    item.CtlType = ODT_HEADER;
    item.itemID = static_cast<UINT>(index);
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = state;
    item.hwndItem = header.m_hWnd;
    item.hDC = canvas.Dc();
    item.rcItem = {0, 0, width, height};
    header.DrawItem(&item);
    return platform::gdi::FindBitmap(canvas.Bitmap())->Pixels();
}

TEST_F(ReportList, TheSortColumnShowsAnArrowUpOrDown) {
    list.SetColumnSpec("|64|0||64|0|");
    list.ApplyColumnSpec();
    CSortHeaderCtrl& header = list.GetSortHeader();
    // Items of 64 x 32: the arrow's size follows the font (twice a space
    // wide), so the item is high enough for a whole triangle.
    constexpr int w = 64, h = 32;
    header.SetSortColumn(0, TRUE);
    const platform::gdi::Surface up = DrawnItem(header, 0, w, h);
    header.SetSortColumn(0, FALSE);
    const platform::gdi::Surface down = DrawnItem(header, 0, w, h);
    // Both arrows side by side, the ascending one on the left.
    platform::gdi::Surface both(2 * w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            both.At(x, y) = up.At(x, y);
            both.At(w + x, y) = down.At(x, y);
        }
    widgettest::ExpectGolden(both, "sort_arrows");

    // The corners of the triangles, with o twice a space's width: lit on
    // the left of the one pointing up, on the right of the one pointing down.
    gdi_test::MemoryCanvas probe(4, 4);
    gdi_test::Selected font(probe.Dc(), GetStockObject(DEFAULT_GUI_FONT));
    SIZE space;
    GetTextExtentPoint32(probe.Dc(), " ", 1, &space);
    const int o = 2 * space.cx;
    const COLORREF light = GetSysColor(COLOR_3DHILIGHT);
    const COLORREF shadow = GetSysColor(COLOR_3DSHADOW);
    using widgettest::ColorAt;
    EXPECT_EQ(ColorAt(up, w - 2 * o, o - 1), light);             // the tip
    EXPECT_EQ(ColorAt(up, w - 3 * o / 2 - 1, h - o), light);     // the base's right end
    EXPECT_EQ(ColorAt(up, w - 5 * o / 2 - 1, h - o - 1), shadow); // the left side's foot
    EXPECT_EQ(ColorAt(down, w - 3 * o / 2, o - 1), light);       // the top's right end
    EXPECT_EQ(ColorAt(down, w - 2 * o - 1, h - o), shadow);      // the tip
    EXPECT_EQ(ColorAt(down, w - 5 * o / 2 - 1, o - 1), shadow);  // the top's left end
    // Another column has no arrow (and no title): only the face colour.
    const platform::gdi::Surface plain = DrawnItem(header, 1, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(ColorAt(plain, x, y), GetSysColor(COLOR_BTNFACE)) << x << "," << y;
}

TEST_F(ReportList, TheHeaderDrawsTheSortColumnThroughTheSortHeader) {
    list.SetColumnSpec("|60|0||60|0|");
    list.ApplyColumnSpec();
    CSortHeaderCtrl& header = list.GetSortHeader();
    header.SetSortColumn(1, FALSE);
    HDITEM item;
    item.mask = HDI_FORMAT;
    header.GetItem(1, &item);
    EXPECT_TRUE(item.fmt & HDF_OWNERDRAW);
    usertest::PumpReady();
    CRect rect;
    header.GetItemRect(1, &rect);
    const platform::gdi::Surface shown = platform::CaptureWindow(header.m_hWnd);
    const platform::gdi::Surface drawn = DrawnItem(header, 1, rect.Width(), rect.Height());
    int differences = 0;
    for (int y = 0; y < rect.Height(); ++y)
        for (int x = 0; x < rect.Width(); ++x)
            differences += widgettest::ColorAt(shown, rect.left + x, y) != widgettest::ColorAt(drawn, x, y);
    EXPECT_EQ(differences, 0);
    // Another sort column: the first goes back to the header's own drawing.
    header.SetSortColumn(0, TRUE);
    header.GetItem(1, &item);
    EXPECT_FALSE(item.fmt & HDF_OWNERDRAW);
    header.GetItem(0, &item);
    EXPECT_TRUE(item.fmt & HDF_OWNERDRAW);
    header.SetSortColumn(-1, TRUE);
    header.GetItem(0, &item);
    EXPECT_FALSE(item.fmt & HDF_OWNERDRAW);
    EXPECT_EQ(header.GetSortColumn(), -1);
}

TEST_F(ReportList, ANarrowTitleEndsWithAnEllipsis) {
    list.SetColumnSpec("用户名用户名|40|0|");
    list.ApplyColumnSpec();
    CSortHeaderCtrl& header = list.GetSortHeader();
    // The title's room: the item less twice the margin (twice a space).
    gdi_test::MemoryCanvas probe(10, 10);
    gdi_test::Selected font(probe.Dc(), GetStockObject(DEFAULT_GUI_FONT));
    SIZE space, one, dots;
    GetTextExtentPoint32(probe.Dc(), " ", 1, &space);
    GetTextExtentPoint32(probe.Dc(), "用", 2, &one);
    GetTextExtentPoint32(probe.Dc(), "...", 3, &dots);
    const int margin = 2 * space.cx;
    // Room for one character and the dots, not for two.
    const int width = 2 * margin + one.cx + dots.cx + one.cx / 2;
    const platform::gdi::Surface drawn = DrawnItem(header, 0, width, 20);

    gdi_test::MemoryCanvas expected(width, 20);
    {
        gdi_test::Selected selected(expected.Dc(), GetStockObject(DEFAULT_GUI_FONT));
        RECT all = {0, 0, width, 20};
        FillRect(expected.Dc(), &all, GetSysColorBrush(COLOR_BTNFACE));
        SetBkMode(expected.Dc(), TRANSPARENT);
        SetTextColor(expected.Dc(), GetSysColor(COLOR_BTNTEXT));
        RECT text = {margin, 0, width - margin, 20};
        DrawText(expected.Dc(), "用...", -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    int differences = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < width; ++x)
            differences += widgettest::ColorAt(drawn, x, y) != expected.At(x, y);
    EXPECT_EQ(differences, 0);
    // Some text was drawn at all.
    EXPECT_GT(expected.CountNot(GetSysColor(COLOR_BTNFACE)), 0);
}

} // namespace
