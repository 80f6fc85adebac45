// The flat splitter: its narrow metrics, the look of bars and borders in
// each draw style, bars tiled from the device origin, and the layout of its
// panes.

#include <string>
#include <vector>

#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/FlatSplitterWnd.h"

// Rectangles in failure messages.
static void PrintTo(const CRect& rect, std::ostream* os) {
    *os << "(" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << ")";
}

namespace {

using widgettest::ColorAt;

// A splitter whose grip bitmap and bar colour a test may set (the client
// sets neither).
class CTestSplitter : public CFlatSplitterWnd {
public:
    void SetGrip(HBITMAP grip) { m_hGrip = grip; }
    COLORREF BarColor() const { return m_crBar; }
};

// A bitmap whose every pixel has its own colour, from a function of (x, y);
// selected into no device context, as a skin's bitmap is.
class PatternBitmap {
public:
    PatternBitmap(int width, int height, COLORREF (*colorOf)(int, int))
        : bitmap(CreateBitmap(width, height, 1, 32, nullptr)), color(colorOf) {
        const HDC dc = CreateCompatibleDC(nullptr);
        const HGDIOBJ old = SelectObject(dc, bitmap);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                SetPixel(dc, x, y, color(x, y));
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    ~PatternBitmap() { DeleteObject(bitmap); }
    PatternBitmap(const PatternBitmap&) = delete;
    PatternBitmap& operator=(const PatternBitmap&) = delete;
    HBITMAP Handle() const { return bitmap; }
    COLORREF At(int x, int y) const { return color(x, y); }

private:
    HBITMAP bitmap;
    COLORREF (*color)(int, int);
};

COLORREF VerticalColor(int x, int y) {
    return RGB(40 + x * 40, 30 + y * 30, 200);
}
COLORREF HorizontalColor(int x, int y) {
    return RGB(200, 50 + x * 20, 60 + y * 60);
}
COLORREF GripColor(int x, int y) {
    return (x + y) % 2 ? RGB(255, 0, 0) : RGB(0, 0, 0);
}

class FlatSplitter : public displaytest::DisplayTest {
protected:
    void SetUp() override {
        displaytest::DisplayTest::SetUp();
        ASSERT_TRUE(parent.CreateEx(0, widgettest::WhiteClass(), "frame", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200,
                                    nullptr, nullptr));
    }
    void TearDown() override {
        for (CWnd* pane : panes)
            pane->DestroyWindow();
        displaytest::DisplayTest::TearDown();
        for (CWnd* pane : panes)
            delete pane;
    }

    // A white pane in the splitter's cell.
    CWnd* AddPane(CSplitterWnd& splitter, int row, int col, DWORD exStyle = 0) {
        auto* pane = new CWnd;
        panes.push_back(pane);
        EXPECT_TRUE(pane->CreateEx(exStyle, widgettest::WhiteClass(), "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1),
                                   &splitter, static_cast<UINT>(splitter.IdFromRowCol(row, col))));
        return pane;
    }
    // A splitter of rows x cols white panes at a place of the parent; every
    // row and column but the last is ideal wide or high.
    void Make(CTestSplitter& splitter, int rows, int cols, CRect place, int ideal, int style) {
        ASSERT_TRUE(splitter.CreateStatic(&parent, rows, cols, WS_CHILD | WS_VISIBLE,
                                          static_cast<UINT>(AFX_IDW_PANE_FIRST + panes.size())));
        for (int row = 0; row < rows; ++row)
            for (int col = 0; col < cols; ++col)
                AddPane(splitter, row, col);
        for (int row = 0; row + 1 < rows; ++row)
            splitter.SetRowInfo(row, ideal, 0);
        for (int col = 0; col + 1 < cols; ++col)
            splitter.SetColumnInfo(col, ideal, 0);
        splitter.SetDrawStyle(style);
        splitter.SetBarBitmaps(vertical.Handle(), horizontal.Handle());
        splitter.MoveWindow(&place);
    }
    platform::gdi::Surface Shown(CWnd& wnd) {
        usertest::PumpReady();
        return platform::CaptureWindow(wnd.m_hWnd);
    }

    CWnd parent;
    std::vector<CWnd*> panes;
    PatternBitmap vertical{7, 5, VerticalColor};
    PatternBitmap horizontal{6, 3, HorizontalColor};
};

TEST_F(FlatSplitter, EachStyleDrawsItsBarsAndBorders) {
    // One column bar: the first pane is 40 wide at x = 1, so its border runs
    // at x = 0 and 41, the bar from 41 to 46, and the second pane's border at
    // 45; the bar's own pixels show at 42 to 44.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF shadow = GetSysColor(COLOR_3DSHADOW);
    const COLORREF light = GetSysColor(COLOR_3DHILIGHT);
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    struct Case {
        int style;
        COLORREF topLeft, bottomRight, bar;
    };
    const Case cases[] = {
        {0, shadow, light, face},
        {1, grey, light, shadow},
        {2, face, face, CLR_INVALID}, // no border; the bar tiled
        {3, face, face, CLR_INVALID},
        {4, shadow, shadow, shadow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        CTestSplitter splitter;
        Make(splitter, 1, 2, CRect(0, 0, 100, 60), 40, c.style);
        EXPECT_EQ(splitter.BarColor(), shadow);
        const platform::gdi::Surface shown = Shown(splitter);
        ASSERT_EQ(shown.Width(), 100);
        EXPECT_EQ(ColorAt(shown, 0, 30), c.topLeft);
        EXPECT_EQ(ColorAt(shown, 20, 0), c.topLeft);
        EXPECT_EQ(ColorAt(shown, 99, 30), c.bottomRight);
        EXPECT_EQ(ColorAt(shown, 20, 59), c.bottomRight);
        for (int x = 42; x <= 44; ++x)
            EXPECT_EQ(ColorAt(shown, x, 30), c.bar == CLR_INVALID ? vertical.At(x % 7, 30 % 5) : c.bar) << x;
        // The panes themselves are left alone.
        EXPECT_EQ(ColorAt(shown, 20, 30), RGB(255, 255, 255));
        splitter.DestroyWindow();
    }
}

TEST_F(FlatSplitter, BarsSideBySideContinueOnePattern) {
    // Three columns: bars at x = 51 to 56 and 106 to 111, across the whole
    // height; a row bar uses the horizontal bitmap.
    CTestSplitter columns;
    Make(columns, 1, 3, CRect(0, 0, 200, 40), 50, CFlatSplitterWnd::styleTiled);
    const platform::gdi::Surface shown = Shown(columns);
    for (int x : {51, 52, 53, 54, 55, 106, 107, 108, 109, 110})
        for (int y = 0; y < 40; ++y)
            ASSERT_EQ(ColorAt(shown, x, y), vertical.At(x % 7, y % 5)) << x << "," << y;

    CTestSplitter rows;
    Make(rows, 2, 1, CRect(0, 50, 60, 110), 20, CFlatSplitterWnd::styleTiled);
    const platform::gdi::Surface bar = Shown(rows);
    // The row bar is at y = 21 to 26 of the splitter, whose origin is its
    // own client area.
    for (int y = 21; y < 26; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(ColorAt(bar, x, y), horizontal.At(x % 6, y % 3)) << x << "," << y;
}

TEST_F(FlatSplitter, TheGripIsDrawnOnlyWhenThereIsOne) {
    CTestSplitter tiled, withoutGrip;
    Make(tiled, 1, 2, CRect(0, 0, 100, 40), 40, CFlatSplitterWnd::styleTiled);
    Make(withoutGrip, 1, 2, CRect(0, 50, 100, 90), 40, CFlatSplitterWnd::styleTiledGrip);
    const platform::gdi::Surface plain = Shown(tiled);
    const platform::gdi::Surface same = Shown(withoutGrip);
    ASSERT_EQ(plain.Width(), same.Width());
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(ColorAt(same, x, y), ColorAt(plain, x, y)) << x << "," << y;

    // A grip bitmap goes at its own size to the bar's top-left corner.
    PatternBitmap grip(3, 4, GripColor);
    withoutGrip.SetGrip(grip.Handle());
    withoutGrip.Invalidate();
    const platform::gdi::Surface gripped = Shown(withoutGrip);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(ColorAt(gripped, 41 + x, y), GripColor(x, y)) << x << "," << y;
    EXPECT_EQ(ColorAt(gripped, 44, 3), vertical.At(44 % 7, 3));
    EXPECT_EQ(ColorAt(gripped, 42, 4), vertical.At(42 % 7, 4));
    withoutGrip.DestroyWindow();
}

TEST_F(FlatSplitter, StylesMatchTheirPicture) {
    // Five splitters of 2 x 2 panes, styles 0 to 4 from left to right, with
    // the grip in style 3.
    PatternBitmap grip(3, 3, GripColor);
    CTestSplitter splitters[5];
    for (int style = 0; style < 5; ++style) {
        Make(splitters[style], 2, 2, CRect(style * 52, 0, style * 52 + 48, 40), 15, style);
        if (style == 3)
            splitters[style].SetGrip(grip.Handle());
    }
    parent.MoveWindow(0, 0, 5 * 52, 44);
    widgettest::ExpectGolden(Shown(parent), "splitter_styles");
    for (CTestSplitter& splitter : splitters)
        splitter.DestroyWindow();
}

TEST_F(FlatSplitter, WithoutADeviceContextThePartsAreInvalidated) {
    CTestSplitter splitter;
    Make(splitter, 1, 2, CRect(0, 0, 100, 40), 40, CFlatSplitterWnd::styleTiled);
    usertest::PumpReady();
    RECT update;
    ASSERT_FALSE(GetUpdateRect(splitter.m_hWnd, &update, FALSE));
    splitter.OnDrawSplitter(nullptr, CSplitterWnd::splitBar, CRect(41, 0, 46, 40));
    ASSERT_TRUE(GetUpdateRect(splitter.m_hWnd, &update, FALSE));
    EXPECT_EQ(CRect(update), CRect(41, 0, 46, 40));
    splitter.DestroyWindow();
}

TEST_F(FlatSplitter, ASecondPaneWithoutRoomGivesItToTheFirst) {
    // 202 wide: 200 inside the 1-pixel border, gaps of 5; the second column
    // needs at least 60.
    struct Case {
        const char* what;
        int ideal0;
        int expect0, expect1;
    };
    const Case cases[] = {
        {"room enough", 100, 100, 95},
        {"too little room: the first takes it and 2 more", 150, 197, 0},
        {"the room left no more than the gap", 198, 197, 0},
        {"wider than the room", 250, 197, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTestSplitter splitter;
        Make(splitter, 1, 2, CRect(0, 0, 202, 50), c.ideal0, CFlatSplitterWnd::styleTiled);
        splitter.SetColumnInfo(1, 0, 60);
        splitter.RecalcLayout();
        int cur0 = -1, cur1 = -1, min = 0;
        splitter.GetColumnInfo(0, cur0, min);
        splitter.GetColumnInfo(1, cur1, min);
        EXPECT_EQ(cur0, c.expect0);
        EXPECT_EQ(cur1, c.expect1);
        CRect first;
        splitter.GetPane(0, 0)->GetWindowRect(&first);
        EXPECT_EQ(first, CRect(1, 1, 1 + c.expect0, 49));
        CRect second;
        splitter.GetPane(0, 1)->GetWindowRect(&second);
        EXPECT_EQ(second.Width(), c.expect1);
        splitter.DestroyWindow();
    }
}

TEST_F(FlatSplitter, SunkenPanesAndInnerSplittersCoverTheBorder) {
    // Three columns of 50: a plain pane, a pane with a sunken edge, and a
    // splitter; the last two grow by one pixel on every side.
    CTestSplitter outer;
    ASSERT_TRUE(outer.CreateStatic(&parent, 1, 3));
    AddPane(outer, 0, 0);
    AddPane(outer, 0, 1, WS_EX_CLIENTEDGE);
    CTestSplitter inner;
    ASSERT_TRUE(inner.CreateStatic(&outer, 2, 1, WS_CHILD | WS_VISIBLE, static_cast<UINT>(outer.IdFromRowCol(0, 2))));
    AddPane(inner, 0, 0);
    AddPane(inner, 1, 0);
    outer.SetColumnInfo(0, 50, 0);
    outer.SetColumnInfo(1, 50, 0);
    outer.MoveWindow(0, 0, 162, 42);
    const auto placed = [](CWnd* wnd) {
        CRect rect;
        wnd->GetWindowRect(&rect);
        return rect;
    };
    EXPECT_EQ(placed(outer.GetPane(0, 0)), CRect(1, 1, 51, 41));
    EXPECT_EQ(placed(outer.GetPane(0, 1)), CRect(55, 0, 107, 42));
    EXPECT_EQ(placed(&inner), CRect(110, 0, 162, 42));
    // Laid out again, nothing moves.
    outer.RecalcLayout();
    EXPECT_EQ(placed(outer.GetPane(0, 1)), CRect(55, 0, 107, 42));
    EXPECT_EQ(placed(&inner), CRect(110, 0, 162, 42));
    inner.DestroyWindow();
    outer.DestroyWindow();
}

} // namespace
