// Frames, views and splitters: a document template makes its document, frame
// and views from the command line's shell command; a static splitter lays out
// its rows and columns by their ideal and minimum sizes and follows the frame
// when it is resized; dragging a bar resizes the pane before it.

#include <string>
#include <vector>

#include "platform/classlib.h"
#include "tests/platform/DialogTestSupport.h"

// Rectangles in failure messages.
static void PrintTo(const CRect& rect, std::ostream* os) {
    *os << "(" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << ")";
}

namespace {

using platform::headless::MouseButton;

// A pane that draws nothing and counts its initial updates.
class CPaneView : public CView {
    DECLARE_DYNCREATE(CPaneView)

public:
    void OnDraw(CDC*) override {}
    // The base call runs after the count, and the tests expect exactly 1 on every pane, so each
    // pane gets its initial update once whether it hangs off the frame or off a nested splitter.
    void OnInitialUpdate() override {
        ++initialUpdates;
        CView::OnInitialUpdate();
    }
    int initialUpdates = 0;
};
IMPLEMENT_DYNCREATE(CPaneView, CView)

class CPaneDoc : public CDocument {
    DECLARE_DYNCREATE(CPaneDoc)

public:
    // The destructor only bumps a static counter, which the fixtures reset in SetUp; a count of 1
    // after closing or failing shows the one document was deleted once.
    ~CPaneDoc() override { ++deleted; }
    static int deleted;
};
IMPLEMENT_DYNCREATE(CPaneDoc, CDocument)
int CPaneDoc::deleted = 0;

// The narrow metrics of the client's own splitters: 5-pixel bars and gaps,
// a 1-pixel border that the panes' edges cover, no shared border.
class CNarrowSplitter : public CSplitterWnd {
public:
    // With these numbers a pane that follows one of size s starts at 1 + s + 5 - 1, since the
    // 1-pixel border and the covering edge cancel; the tests' coordinates all come from that sum.
    CNarrowSplitter() {
        m_cxSplitter = m_cySplitter = 5;
        m_cxSplitterGap = m_cySplitterGap = 5;
        m_cxBorder = m_cyBorder = 1;
        m_cxBorderShare = m_cyBorderShare = 0;
    }
};

// The frame of the tests: a table pane on the left (300 wide) and a column
// of two panes on the right (the upper one 100 high), as the client's frame
// splits itself.
class CSplitFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CSplitFrame)

public:
    CNarrowSplitter outer;
    CNarrowSplitter right;

protected:
    // The && chain stops at the first failure and returns FALSE. The inner splitter must be
    // created as a child of outer with the ID of cell (0, 1), so that outer treats it as that
    // cell's pane, before its own two views are made.
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override {
        return outer.CreateStatic(this, 1, 2) &&
               outer.CreateView(0, 0, RUNTIME_CLASS(CPaneView), CSize(300, 0), pContext) &&
               right.CreateStatic(&outer, 2, 1, WS_CHILD | WS_VISIBLE, outer.IdFromRowCol(0, 1)) &&
               right.CreateView(0, 0, RUNTIME_CLASS(CPaneView), CSize(0, 100), pContext) &&
               right.CreateView(1, 0, RUNTIME_CLASS(CPaneView), CSize(0, 0), pContext);
    }
};
IMPLEMENT_DYNCREATE(CSplitFrame, CFrameWnd)

CRect ScreenRect(CWnd* wnd) {
    CRect rect;
    wnd->GetWindowRect(&rect);
    return rect;
}

class ClasslibFrame : public displaytest::DisplayTest {
protected:
    // The deletion counter is static, so it is reset here to keep counts from one test out of the
    // next.
    void SetUp() override {
        displaytest::DisplayTest::SetUp();
        CPaneDoc::deleted = 0;
    }
};

TEST_F(ClasslibFrame, ATemplateMakesTheDocumentFrameAndSplitPanesAndTheLayoutFollowsTheFrame) {
    CWinApp app;
    app.AddDocTemplate(new CSingleDocTemplate(128, RUNTIME_CLASS(CPaneDoc), RUNTIME_CLASS(CSplitFrame),
                                              RUNTIME_CLASS(CPaneView)));
    // The quotes keep the bars inside one argument; the parser strips them and takes the text as a
    // file name, which makes the command FileOpen.
    char commandLine[] = "\"1|host|2|3\"";
    app.m_lpCmdLine = commandLine;
    CCommandLineInfo info;
    app.ParseCommandLine(info);
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileOpen);
    EXPECT_EQ(info.m_strFileName, "1|host|2|3");
    // Switched to FileNew so the template makes a fresh document instead of trying to open that
    // name.
    info.m_nShellCommand = CCommandLineInfo::FileNew;
    // Maximized is expected to make the frame zoomed with the whole work area as its window
    // rectangle.
    app.m_nCmdShow = SW_SHOWMAXIMIZED;
    ASSERT_TRUE(app.ProcessShellCommand(info));

    auto* frame = static_cast<CSplitFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsZoomed());
    RECT workArea;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &workArea, 0);
    EXPECT_EQ(ScreenRect(frame), CRect(workArea));

    // The first pane is the active view; every view shows the one document.
    CWnd* table = frame->outer.GetPane(0, 0);
    CWnd* upper = frame->right.GetPane(0, 0);
    CWnd* lower = frame->right.GetPane(1, 0);
    ASSERT_TRUE(table && upper && lower);
    // The first view made, the table at (0, 0), becomes the active view.
    EXPECT_EQ(frame->GetActiveView(), table);
    EXPECT_EQ(frame->outer.GetPane(0, 1), &frame->right);
    auto* document = static_cast<CPaneDoc*>(frame->GetActiveDocument());
    ASSERT_NE(document, nullptr);
    // Three views are registered with the document: the table and the two panes of the inner
    // splitter.
    EXPECT_EQ(document->GetViews().size(), 3u);
    for (CWnd* pane : {table, upper, lower}) {
        EXPECT_EQ(static_cast<CPaneView*>(pane)->GetDocument(), document);
        EXPECT_EQ(static_cast<CPaneView*>(pane)->initialUpdates, 1);
        EXPECT_TRUE(pane->GetExStyle() & WS_EX_CLIENTEDGE);
    }

    // Panes sit inside a 1-pixel border that their edges cover, 5 pixels apart.
    const auto expectLayout = [&](int width, int height) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const CRect client = ScreenRect(frame);
        const int x = client.left;
        const int y = client.top;
        // Inside: (1, 1) to (width - 1, height - 1); the table column 300, the gap 5.
        EXPECT_EQ(ScreenRect(table), CRect(x, y, x + 302, y + height));
        // Inside begins at 1, then the 300-wide table and the 5-pixel gap, less 1 for the covering
        // edge: x + 305.
        const int rightLeft = x + 1 + 300 + 5 - 1;
        EXPECT_EQ(ScreenRect(&frame->right), CRect(rightLeft, y, x + width, y + height));
        // The right column's own inside starts 1 pixel further in.
        const int innerTop = y + 1;
        // The upper pane covers the inner border above it, so it starts at y. It ends at innerTop
        // + 100 + 1, the 100 ideal height plus its covered edge.
        EXPECT_EQ(ScreenRect(upper), CRect(rightLeft, innerTop - 1, x + width, innerTop + 101));
        // The lower pane starts at y + 1 + 100 + 5 - 1 = y + 105 and takes the rest of the height.
        EXPECT_EQ(ScreenRect(lower), CRect(rightLeft, innerTop + 100 + 5 - 1, x + width, y + height));
        int cur = 0;
        int min = -1;
        frame->outer.GetColumnInfo(1, cur, min);
        // The last column takes what is left. For 700 wide: 700 - 2 - 300 - 5 = 393.
        EXPECT_EQ(cur, width - 2 - 300 - 5);
        EXPECT_EQ(min, 0);
    };
    expectLayout(workArea.right - workArea.left, workArea.bottom - workArea.top);
    // The frame is restored first, so the move applies to a normal window; the layout must then
    // follow the new 700 x 500 size.
    frame->ShowWindow(SW_RESTORE);
    frame->MoveWindow(50, 40, 700, 500);
    expectLayout(700, 500);

    // Closing the main frame clears m_pMainWnd, deletes the document and posts WM_QUIT, which the
    // peek below removes.
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(CPaneDoc::deleted, 1);
    MSG quit;
    EXPECT_TRUE(PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// Columns of a 1 x 2 splitter 400 pixels wide: the inside is 398.
TEST_F(ClasslibFrame, ColumnsTakeTheirIdealSizesAndTheLastTheRest) {
    // A row gives the first column's ideal and minimum width, the second column's minimum, and the
    // widths expected after layout.
    struct Case {
        const char* what;
        int ideal0, min0, min1;
        int expect0, expect1;
    };
    const Case cases[] = {
        {"ideal size, the rest after the gap", 100, 0, 0, 100, 293},
        {"too little room for the second: the first takes it", 350, 0, 50, 395, 0},
        {"wider than the room", 500, 0, 0, 395, 0},
        {"ideal below the minimum hides the first", 30, 50, 0, 0, 393},
        {"room left no more than the gap", 395, 0, 0, 395, 0},
        {"negative ideal", -20, 0, 0, 0, 393},
    };
    // Each case builds its own parent and splitter, so no layout state carries from one case to
    // the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CWnd parent;
        // The parent sits at the screen origin, so the panes' screen rectangles read as splitter
        // coordinates.
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr));
        auto* splitter = new CNarrowSplitter;
        ASSERT_TRUE(splitter->CreateStatic(&parent, 1, 2));
        ASSERT_TRUE(splitter->CreateView(0, 0, RUNTIME_CLASS(CPaneView), CSize(c.ideal0, 0), nullptr));
        ASSERT_TRUE(splitter->CreateView(0, 1, RUNTIME_CLASS(CPaneView), CSize(0, 0), nullptr));
        // Ideal and minimum are set explicitly after the views exist; the CSize passed to
        // CreateView only gives the ideal.
        splitter->SetColumnInfo(0, c.ideal0, c.min0);
        splitter->SetColumnInfo(1, 0, c.min1);
        // The splitter is moved to 400 x 300, for an inside of 398, and then laid out again
        // explicitly before the sizes are read.
        splitter->MoveWindow(0, 0, 400, 300);
        splitter->RecalcLayout();
        int cur0 = -1, cur1 = -1, min = 0;
        splitter->GetColumnInfo(0, cur0, min);
        splitter->GetColumnInfo(1, cur1, min);
        EXPECT_EQ(cur0, c.expect0);
        EXPECT_EQ(cur1, c.expect1);
        // The second pane starts after the first and its gap.
        CRect second;
        splitter->GetPane(0, 1)->GetWindowRect(&second);
        // For example, ideal 100 puts the second pane at 1 + 100 + 5 - 1 = 105; a hidden first
        // column puts it at 5.
        EXPECT_EQ(second.left, 1 + c.expect0 + 5 - 1);
        // The windows are destroyed before the splitter object that was created with new is
        // deleted.
        parent.DestroyWindow();
        delete splitter;
    }
}

TEST_F(ClasslibFrame, DraggingABarResizesThePaneBeforeItAndEscapeOrLosingTheMouseCancels) {
    auto* frame = new CSplitFrame;
    // The popup is at (100, 100) and 600 x 400, so its panes' screen positions follow the splitter
    // arithmetic from there.
    ASSERT_TRUE(frame->Create(nullptr, "drag", WS_POPUP | WS_VISIBLE, CRect(100, 100, 700, 500)));
    CWnd* table = frame->outer.GetPane(0, 0);
    CWnd* upper = frame->right.GetPane(0, 0);
    ASSERT_TRUE(table && upper);
    // Pending messages are processed, so the frame is laid out and shown before the mouse moves
    // over it.
    usertest::PumpReady();

    // The outer bar lies right of the table column: x = 100 + 1 + 300 .. + 5.
    const int barX = 100 + 1 + 300 + 2;
    const int barY = 300;
    platform::headless::MoveMouse(barX, barY);
    usertest::PumpReady();
    // Over a column bar the cursor is the east-west sizing cursor.
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_SIZEWE));
    platform::headless::ButtonDown();
    usertest::PumpReady();
    // Pressing on the bar hands the mouse capture to the outer splitter for the drag.
    EXPECT_EQ(CWnd::GetCapture(), &frame->outer);
    // The intermediate move, with a vertical shift, must not count. Only the x of the release
    // matters: 300 - 80 = 220.
    platform::headless::MoveMouse(barX - 120, barY + 40);
    usertest::PumpReady();
    platform::headless::MoveMouse(barX - 80, barY);
    usertest::PumpReady();
    platform::headless::ButtonUp();
    usertest::PumpReady();
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    int cur = 0, min = 0;
    frame->outer.GetColumnInfo(0, cur, min);
    EXPECT_EQ(cur, 220);
    // The table is 220 plus the 2 border pixels it covers.
    EXPECT_EQ(ScreenRect(table).Width(), 222);
    EXPECT_EQ(ScreenRect(&frame->right).left, 100 + 1 + 220 + 5 - 1);

    // A row bar of the inner splitter: the upper pane grows by the drag.
    const int rowBarY = 100 + 1 + 1 + 100 + 2;
    // This x lies inside the right column, 50 pixels past its left edge.
    const int rowBarX = 100 + 1 + 220 + 5 + 50;
    platform::headless::MoveMouse(rowBarX, rowBarY);
    usertest::PumpReady();
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_SIZENS));
    platform::headless::ButtonDown();
    usertest::PumpReady();
    platform::headless::MoveMouse(rowBarX, rowBarY + 30);
    usertest::PumpReady();
    platform::headless::ButtonUp();
    usertest::PumpReady();
    frame->right.GetRowInfo(0, cur, min);
    // The upper row grows by the 30-pixel drag: 100 + 30.
    EXPECT_EQ(cur, 130);
    EXPECT_EQ(ScreenRect(upper).Height(), 132);

    // Escape and a lost capture leave the sizes alone; a drag past the left
    // edge hides the column.
    platform::headless::MoveMouse(100 + 1 + 220 + 2, barY);
    usertest::PumpReady();
    platform::headless::ButtonDown();
    usertest::PumpReady();
    platform::headless::MoveMouse(500, barY);
    usertest::PumpReady();
    // Escape during the drag cancels it, so the following release leaves column 0 at 220.
    frame->outer.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    platform::headless::ButtonUp();
    usertest::PumpReady();
    frame->outer.GetColumnInfo(0, cur, min);
    EXPECT_EQ(cur, 220);
    platform::headless::ButtonDown();
    usertest::PumpReady();
    platform::headless::MoveMouse(300, barY);
    usertest::PumpReady();
    // Capture is taken away before the release, and column 0 must still be 220 afterwards.
    ReleaseCapture();
    platform::headless::ButtonUp();
    usertest::PumpReady();
    frame->outer.GetColumnInfo(0, cur, min);
    EXPECT_EQ(cur, 220);
    platform::headless::MoveMouse(100 + 1 + 220 + 2, barY);
    usertest::PumpReady();
    platform::headless::ButtonDown();
    usertest::PumpReady();
    // Dragging to x = 0, left of the frame's inside, leaves no room for the table, so its column
    // is hidden with width 0.
    platform::headless::MoveMouse(0, barY);
    usertest::PumpReady();
    platform::headless::ButtonUp();
    usertest::PumpReady();
    frame->outer.GetColumnInfo(0, cur, min);
    EXPECT_EQ(cur, 0);

    frame->DestroyWindow();  // deletes itself
}

// The client's frame in small: a dialog bar docked at the top and, below it,
// a column of two form views; the bar's button is a frame command, the
// forms' buttons their own.
constexpr int kBarTemplate = 141;
constexpr int kFormTemplate = 300;
constexpr int kBarButton = 1046;
constexpr int kFormButton = 1001;

// A function-local static, so the command log is shared by the panes and the frame across the
// test; the bar fixture clears it in SetUp.
std::vector<std::string>& Commands() {
    static std::vector<std::string> commands;
    return commands;
}

class CFormPane : public CFormView {
    DECLARE_DYNCREATE(CFormPane)
    DECLARE_MESSAGE_MAP()

public:
    CFormPane() : CFormView(kFormTemplate) {}
    void OnInitialUpdate() override {
        ++initialUpdates;
        CFormView::OnInitialUpdate();
    }
    int initialUpdates = 0;

protected:
    // The pane's name comes from its ID relative to the first pane ID. The test expects 0 for row
    // 0 and 16 for row 1.
    void OnPressed() { Commands().push_back("form " + std::to_string(GetDlgCtrlID() - AFX_IDW_PANE_FIRST)); }
};
IMPLEMENT_DYNCREATE(CFormPane, CFormView)
BEGIN_MESSAGE_MAP(CFormPane, CFormView)
ON_BN_CLICKED(kFormButton, OnPressed)
END_MESSAGE_MAP()

class CBarFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CBarFrame)
    DECLARE_MESSAGE_MAP()

public:
    CDialogBar bar;
    CNarrowSplitter column;

protected:
    // The base frame is created first; if the bar cannot load its template, -1 fails the whole
    // frame creation.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override {
        if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
            return -1;
        return bar.Create(this, kBarTemplate, CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_FLYBY | CBRS_TOOLTIPS,
                          kBarTemplate)
                   ? 0
                   : -1;
    }
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override {
        // A column of two form views, the upper one 100 high, filling the area below the bar.
        return column.CreateStatic(this, 2, 1) &&
               column.CreateView(0, 0, RUNTIME_CLASS(CFormPane), CSize(0, 100), pContext) &&
               column.CreateView(1, 0, RUNTIME_CLASS(CFormPane), CSize(0, 0), pContext);
    }
    // The bar's button sends its command to the frame, which logs it here.
    void OnBarButton() { Commands().push_back("frame bar button"); }
};
IMPLEMENT_DYNCREATE(CBarFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CBarFrame, CFrameWnd)
ON_COMMAND(kBarButton, OnBarButton)
END_MESSAGE_MAP()

platform::res::ResourceTable BarAndFormTemplates() {
    platform::res::ResourceTable table;
    platform::res::DialogTemplate bar;
    bar.id = kBarTemplate;
    bar.style = WS_CHILD;
    bar.cx = 200;
    bar.cy = 20;  // 30 pixels in the dialog font
    bar.items.push_back(dialogtest::Item("DlgTestButton", kBarButton, WS_CHILD | WS_TABSTOP, 4, 4, 20, 10));
    table.dialogs.push_back(bar);
    platform::res::DialogTemplate form;
    form.id = kFormTemplate;
    form.style = WS_CHILD;
    form.cx = 100;
    form.cy = 60;  // 150 x 90 pixels
    // 40 x 12 dialog units; the tests click its centre.
    form.items.push_back(dialogtest::Item("BUTTON", kFormButton, WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON, 4, 4, 40, 12));
    table.dialogs.push_back(form);
    return table;
}

// A button bound to an object that looks at its own clicks and lets the
// owner have them too.
class CCountingButton : public CWnd {
    DECLARE_MESSAGE_MAP()

public:
    int clicks = 0;

protected:
    // Code 0 is the click notification. Returning FALSE passes the click on to the owner after it
    // has been counted.
    BOOL OnClicked() {
        ++clicks;
        return FALSE;
    }
};
BEGIN_MESSAGE_MAP(CCountingButton, CWnd)
ON_CONTROL_REFLECT_EX(0, OnClicked)
END_MESSAGE_MAP()

void ClickCentre(HWND hWnd) {
    RECT rect;
    GetWindowRect(hWnd, &rect);
    platform::headless::Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    usertest::PumpReady();
}

class ClasslibFrameBar : public dialogtest::DialogTest {
protected:
    // The resource table member is built before SetUp runs, so it can be installed here; TearDown
    // removes it again.
    void SetUp() override {
        dialogtest::DialogTest::SetUp();
        Commands().clear();
        CPaneDoc::deleted = 0;
        platform::res::InstallResourceTable(&table);
    }
    void TearDown() override {
        platform::res::InstallResourceTable(nullptr);
        dialogtest::DialogTest::TearDown();
    }
    platform::res::ResourceTable table = BarAndFormTemplates();
};

TEST_F(ClasslibFrameBar, AFrameWithADialogBarAndASplitterOfFormViewsFollowsItsSize) {
    CWinApp app;
    app.AddDocTemplate(new CSingleDocTemplate(128, RUNTIME_CLASS(CPaneDoc), RUNTIME_CLASS(CBarFrame),
                                              RUNTIME_CLASS(CFormPane)));
    // The command-line info is not parsed, so its default shell command makes a new document.
    app.m_nCmdShow = SW_SHOWMAXIMIZED;
    CCommandLineInfo info;
    ASSERT_TRUE(app.ProcessShellCommand(info));
    auto* frame = static_cast<CBarFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    auto* upper = static_cast<CFormPane*>(frame->column.GetPane(0, 0));
    auto* lower = static_cast<CFormPane*>(frame->column.GetPane(1, 0));
    ASSERT_TRUE(upper && lower);
    EXPECT_EQ(frame->GetActiveView(), upper);
    EXPECT_EQ(frame->bar.GetDlgCtrlID(), kBarTemplate);
    for (CFormPane* pane : {upper, lower}) {
        EXPECT_EQ(pane->initialUpdates, 1);
        EXPECT_EQ(pane->GetDocument(), frame->GetActiveDocument());
        EXPECT_TRUE(pane->IsWindowVisible());
        EXPECT_TRUE(pane->GetExStyle() & WS_EX_CLIENTEDGE);
        // The scroll size comes from the form template's 100 x 60 dialog units, which are 150 x 90
        // pixels.
        EXPECT_EQ(pane->GetTotalSize(), CSize(150, 90));
    }

    const auto expectLayout = [&](int width, int height) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const CRect frameRect = ScreenRect(frame);
        const int x = frameRect.left;
        const int y = frameRect.top;
        // The bar: the template's 30 pixels and its 2-pixel bottom border.
        EXPECT_EQ(ScreenRect(&frame->bar), CRect(x, y, x + width, y + 32));
        EXPECT_EQ(ScreenRect(&frame->column), CRect(x, y + 32, x + width, y + height));
        // The upper pane's bottom is at 32 + 1 + 100 + 1: border, ideal height, covered edge.
        EXPECT_EQ(ScreenRect(upper), CRect(x, y + 32, x + width, y + 32 + 1 + 100 + 1));
        // The lower pane starts at the gap's end, 32 + 1 + 100 + 5 - 1, and fills the frame to its
        // bottom.
        EXPECT_EQ(ScreenRect(lower), CRect(x, y + 32 + 1 + 100 + 5 - 1, x + width, y + height));
    };
    RECT workArea;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &workArea, 0);
    expectLayout(workArea.right - workArea.left, workArea.bottom - workArea.top);
    frame->ShowWindow(SW_RESTORE);
    frame->MoveWindow(30, 20, 640, 480);
    expectLayout(640, 480);

    // The bar's button reaches the frame's map (its own object sees the click
    // once); each form's button its own form.
    CCountingButton barButton;
    // The object is bound to the control the bar already holds, so the reflected click reaches it
    // before the frame.
    ASSERT_TRUE(barButton.SubclassDlgItem(kBarButton, &frame->bar));
    ClickCentre(barButton.m_hWnd);
    EXPECT_EQ(barButton.clicks, 1);
    ClickCentre(::GetDlgItem(lower->m_hWnd, kFormButton));
    ClickCentre(::GetDlgItem(upper->m_hWnd, kFormButton));
    // Frame, lower and upper, in the order the three buttons were clicked.
    EXPECT_EQ(Commands(), (std::vector<std::string>{"frame bar button", "form 16", "form 0"}));
    // Clicking a pane made it the active view.
    EXPECT_EQ(frame->GetActiveView(), upper);
    ClickCentre(lower->m_hWnd);
    EXPECT_EQ(frame->GetActiveView(), lower);

    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(CPaneDoc::deleted, 1);
}

TEST_F(ClasslibFrameBar, AMissingTemplateFailsTheFrameAndLeavesNoDocument) {
    // An empty table replaces the fixture's, so the bar's template cannot be found and the frame's
    // OnCreate fails.
    platform::res::ResourceTable empty;
    platform::res::InstallResourceTable(&empty);
    CWinApp app;
    app.AddDocTemplate(new CSingleDocTemplate(128, RUNTIME_CLASS(CPaneDoc), RUNTIME_CLASS(CBarFrame),
                                              RUNTIME_CLASS(CFormPane)));
    CCommandLineInfo info;
    EXPECT_FALSE(app.ProcessShellCommand(info));
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    // The document was made before the frame failed, and the failure deleted it once.
    EXPECT_EQ(CPaneDoc::deleted, 1);
    // No top-level window is left over from the failed frame.
    EXPECT_EQ(GetTopWindow(nullptr), nullptr);
}

TEST_F(ClasslibFrame, TheWaitCursorShowsUntilTheLastOneGoes) {
    const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    const HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
    SetCursor(arrow);
    {
        CWaitCursor outer;
        EXPECT_EQ(GetCursor(), wait);
        {
            // The second wait cursor nests inside the first one.
            CWaitCursor inner;
            SetCursor(arrow);  // a box changed it
            // Restore puts the wait cursor back after something else has set the arrow.
            inner.Restore();
            EXPECT_EQ(GetCursor(), wait);
        }
        // The outer wait cursor is still alive, so the cursor stays the wait cursor.
        EXPECT_EQ(GetCursor(), wait);
    }
    // Only when the last wait cursor goes does the arrow come back.
    EXPECT_EQ(GetCursor(), arrow);
}

} // namespace
