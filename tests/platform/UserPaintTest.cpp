// Painting: update regions, when WM_PAINT comes, its order over a window
// tree, clipping by children and siblings, erasing, and a picture of a small
// tree compared with a golden PNG.

#include "platform/imaging/Picture.h"
#include "platform/user/PresentedChanges.h"
#include "tests/platform/DisplayTestSupport.h"
#include "tests/platform/ImagingTestFiles.h"

namespace {

using displaytest::MakeAt;
using displaytest::Paints;
using displaytest::ShownAt;
using displaytest::SolidPainter;
using usertest::PumpReady;
using usertest::Recorder;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

class UserPaint : public displaytest::DisplayTest {};

std::vector<HWND> PaintedWindows() {
    std::vector<HWND> windows;
    for (const auto& paint : Paints())
        windows.push_back(paint.hwnd);
    return windows;
}

// A shown top-level window (red) with two overlapping children: a green one
// below and a blue one above.
struct Tree {
    HWND top;
    HWND lower;
    HWND upper;
};

Tree MakeTree(DWORD topStyle, DWORD lowerStyle) {
    Tree tree;
    tree.top = MakeAt(SolidPainter(kRed), nullptr, WS_POPUP | topStyle, 100, 100, 100, 80);
    tree.lower =
        MakeAt(SolidPainter(kGreen), tree.top, WS_CHILD | WS_VISIBLE | lowerStyle, 10, 10, 50, 40, 1);
    tree.upper = MakeAt(SolidPainter(kBlue), tree.top, WS_CHILD | WS_VISIBLE, 30, 20, 50, 40, 2);
    // Children start at the bottom in the order of their creation; lift the second.
    SetWindowPos(tree.upper, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ShowWindow(tree.top, SW_SHOWNA);
    return tree;
}

TEST_F(UserPaint, ParentsPaintBeforeChildrenAndLowerSiblingsBeforeHigherOnes) {
    Tree tree = MakeTree(0, 0);
    EXPECT_EQ(GetWindow(tree.top, GW_CHILD), tree.upper);
    PumpReady();
    EXPECT_EQ(PaintedWindows(), (std::vector<HWND>{tree.top, tree.lower, tree.upper}));
    EXPECT_EQ(ShownAt(tree.top, 5, 5), kRed);
    EXPECT_EQ(ShownAt(tree.top, 15, 15), kGreen);
    EXPECT_EQ(ShownAt(tree.top, 40, 30), kBlue); // the overlap shows the higher sibling
    EXPECT_EQ(PumpReady(), 0);                   // all validated
}

TEST_F(UserPaint, ClipStylesDecideWhoPaintsOverWhom) {
    struct Case {
        const char* name;
        DWORD topStyle;
        DWORD lowerStyle;
        HWND Tree::*invalidated;
        std::vector<int> repainted; // indexes into top, lower, upper
        COLORREF overlap;           // at the overlap of the children
        COLORREF lowerAlone;        // inside the lower child only
    } cases[] = {
        // The parent paints over its children, so they are invalidated with it.
        {"parent without clip-children", 0, 0, &Tree::top, {0, 1, 2}, kBlue, kGreen},
        // With WS_CLIPCHILDREN the parent leaves its children alone.
        {"parent with clip-children", WS_CLIPCHILDREN, 0, &Tree::top, {0}, kBlue, kGreen},
        // A lower sibling painting alone covers the higher one...
        {"lower sibling without clip-siblings", 0, 0, &Tree::lower, {1}, kGreen, kGreen},
        // ...unless it clips its siblings.
        {"lower sibling with clip-siblings", 0, WS_CLIPSIBLINGS, &Tree::lower, {1}, kBlue, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree tree = MakeTree(c.topStyle, c.lowerStyle);
        PumpReady();
        Paints().clear();
        InvalidateRect(tree.*c.invalidated, nullptr, FALSE);
        PumpReady();
        const HWND all[] = {tree.top, tree.lower, tree.upper};
        std::vector<HWND> expected;
        for (int index : c.repainted)
            expected.push_back(all[index]);
        EXPECT_EQ(PaintedWindows(), expected);
        EXPECT_EQ(ShownAt(tree.top, 40, 30), c.overlap);
        EXPECT_EQ(ShownAt(tree.top, 15, 15), c.lowerAlone);
        DestroyWindow(tree.top);
        Paints().clear();
    }
}

TEST_F(UserPaint, InvalidatedPartsMergeIntoOnePaintOfTheirBounds) {
    HWND top = MakeAt(SolidPainter(kRed), nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    PumpReady();
    Paints().clear();
    RECT a = {10, 10, 20, 20};
    RECT b = {50, 60, 70, 65};
    InvalidateRect(top, &a, FALSE);
    InvalidateRect(top, &b, FALSE);
    RECT update;
    EXPECT_TRUE(GetUpdateRect(top, &update, FALSE));
    EXPECT_EQ(update.left, 10);
    EXPECT_EQ(update.bottom, 65);
    // Validating a part leaves the rest.
    ValidateRect(top, &a);
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetUpdateRgn(top, rgn, FALSE), SIMPLEREGION);
    RECT box;
    GetRgnBox(rgn, &box);
    EXPECT_EQ(box.left, 50);
    DeleteObject(rgn);
    InvalidateRect(top, &a, FALSE);
    PumpReady();
    ASSERT_EQ(Paints().size(), 1u);
    EXPECT_EQ(Paints()[0].rcPaint.left, 10);
    EXPECT_EQ(Paints()[0].rcPaint.top, 10);
    EXPECT_EQ(Paints()[0].rcPaint.right, 70);
    EXPECT_EQ(Paints()[0].rcPaint.bottom, 65);
    EXPECT_FALSE(GetUpdateRect(top, &update, FALSE));
}

// What a top-level window presented after the number since: its number now
// and the areas.
struct Presented {
    uint64_t version = 0;
    std::vector<RECT> areas;
    LONG Pixels() const {
        LONG sum = 0;
        for (const RECT& r : areas)
            sum += (r.right - r.left) * (r.bottom - r.top);
        return sum;
    }
};
Presented PresentedSince(HWND top, uint64_t since) {
    Presented presented;
    platform::ReadPresentedChanges(
        top, since, [&](const platform::gdi::Surface&, uint64_t version, const std::vector<RECT>& areas) {
            presented.version = version;
            presented.areas = areas;
        });
    return presented;
}

TEST_F(UserPaint, APaintPresentsOnlyItsUpdateRegionAndNothingWhenNothingIsInvalid) {
    // The painter fills everything it may with the colour of the moment.
    COLORREF colour = kRed;
    HWND top = MakeAt(
        [&colour](HWND hWnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message != WM_PAINT)
                return std::nullopt;
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hWnd, &paint);
            RECT all = {0, 0, 1000, 1000};
            HBRUSH brush = CreateSolidBrush(colour);
            FillRect(dc, &all, brush);
            DeleteObject(brush);
            EndPaint(hWnd, &paint);
            return 0;
        },
        nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 100, 80);
    PumpReady();
    const Presented first = PresentedSince(top, 0);
    ASSERT_EQ(first.areas.size(), 1u);
    EXPECT_EQ(first.Pixels(), 100 * 80);

    // Two small parts repainted: the display is handed those and no more.
    colour = kBlue;
    RECT a = {10, 10, 20, 20};
    RECT b = {50, 60, 70, 65};
    InvalidateRect(top, &a, FALSE);
    InvalidateRect(top, &b, FALSE);
    PumpReady();
    const Presented second = PresentedSince(top, first.version);
    EXPECT_EQ(second.version, first.version + 1);
    EXPECT_EQ(second.Pixels(), 10 * 10 + 20 * 5);
    EXPECT_EQ(ShownAt(top, 15, 15), kBlue);
    EXPECT_EQ(ShownAt(top, 69, 64), kBlue);
    EXPECT_EQ(ShownAt(top, 40, 40), kRed);
    EXPECT_EQ(ShownAt(top, 70, 65), kRed);

    // Nothing invalid: no paint, nothing presented; a paint of an empty
    // update region presents nothing either.
    PumpReady();
    PAINTSTRUCT paint;
    BeginPaint(top, &paint);
    EndPaint(top, &paint);
    const Presented third = PresentedSince(top, second.version);
    EXPECT_EQ(third.version, second.version);
    EXPECT_TRUE(third.areas.empty());
}

TEST_F(UserPaint, AReaderTooFarBehindOrOfAnotherSizeTakesTheWholePicture) {
    HWND top = MakeAt(SolidPainter(kGreen), nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 60, 40);
    PumpReady();
    const uint64_t start = PresentedSince(top, 0).version;
    RECT dot = {5, 5, 6, 6};
    InvalidateRect(top, &dot, FALSE);
    PumpReady();
    EXPECT_EQ(PresentedSince(top, start).Pixels(), 1);
    // Many presentations later the first ones are no longer known.
    for (int i = 0; i < 100; ++i) {
        InvalidateRect(top, &dot, FALSE);
        PumpReady();
    }
    Presented behind = PresentedSince(top, start);
    EXPECT_EQ(behind.version, start + 101);
    EXPECT_EQ(behind.Pixels(), 60 * 40);
    EXPECT_EQ(PresentedSince(top, behind.version - 2).Pixels(), 2);
    // A new size: the picture is taken whole.
    SetWindowPos(top, nullptr, 0, 0, 80, 50, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpReady();
    Presented resized = PresentedSince(top, behind.version);
    EXPECT_GT(resized.version, behind.version);
    EXPECT_GE(resized.Pixels(), 80 * 50);
}

TEST_F(UserPaint, PaintComesOnlyWhenNothingElseIsQueuedButBeforeTimers) {
    HWND top = MakeAt(SolidPainter(kRed), nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    PumpReady();
    Recorder::Get().Clear();
    SetTimer(top, 7, 10, nullptr);
    clock->Advance(20);
    InvalidateRect(top, nullptr, FALSE);
    PostMessage(top, WM_USER + 1, 0, 0);
    PostMessage(top, WM_USER + 2, 0, 0);
    PumpReady();
    KillTimer(top, 7);
    EXPECT_EQ(Recorder::Get().MessagesOf(top),
              (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_PAINT, WM_TIMER}));
    // A window whose painting does not validate keeps getting WM_PAINT, so a
    // WM_PAINT left alone stays available.
    MSG msg;
    InvalidateRect(top, nullptr, FALSE);
    EXPECT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    EXPECT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    ValidateRect(top, nullptr);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(UserPaint, EraseRequestsReachTheWindowAndTheClassBrush) {
    static const bool registered = [] {
        WNDCLASS windowClass;
        windowClass.lpfnWndProc = &Recorder::Proc;
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
        windowClass.lpszClassName = "UserPaintBrushed";
        return RegisterClass(&windowClass) != 0;
    }();
    ASSERT_TRUE(registered);
    // Paints nothing itself: what shows is what erasing left.
    auto recordOnly = [](HWND hWnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_PAINT)
            return std::nullopt;
        PAINTSTRUCT paint;
        BeginPaint(hWnd, &paint);
        Paints().push_back(displaytest::PaintRecord{hWnd, paint.rcPaint, paint.fErase});
        EndPaint(hWnd, &paint);
        return 0;
    };
    struct Case {
        const char* name;
        const char* className;
        BOOL erase;
        bool erasedMessage;
        BOOL fErase;
        COLORREF shown;
    } cases[] = {
        {"class brush erases", "UserPaintBrushed", TRUE, true, FALSE, GetSysColor(COLOR_WINDOW)},
        {"no class brush: the painter must erase", nullptr, TRUE, true, TRUE, RGB(0, 0, 0)},
        {"no erase asked", "UserPaintBrushed", FALSE, false, FALSE, RGB(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND top = MakeAt(recordOnly, nullptr, WS_POPUP, 0, 0, 40, 30, 0, 0, c.className);
        ShowWindow(top, SW_SHOWNA);
        ValidateRect(top, nullptr); // forget the first painting
        Recorder::Get().Clear();
        Recorder::Get().SetHandler(top, recordOnly);
        Paints().clear();
        InvalidateRect(top, nullptr, c.erase);
        PumpReady();
        const std::vector<UINT> messages = Recorder::Get().MessagesOf(top);
        EXPECT_EQ(std::count(messages.begin(), messages.end(), static_cast<UINT>(WM_ERASEBKGND)),
                  c.erasedMessage ? 1 : 0);
        ASSERT_EQ(Paints().size(), 1u);
        EXPECT_EQ(Paints()[0].fErase, c.fErase);
        EXPECT_EQ(ShownAt(top, 20, 15), c.shown);
        DestroyWindow(top);
    }
}

TEST_F(UserPaint, WindowsThatCannotBeSeenCollectNothingAndPaintWholeWhenShown) {
    HWND top = MakeAt(SolidPainter(kRed), nullptr, WS_POPUP, 0, 0, 60, 40);
    HWND child = MakeAt(SolidPainter(kGreen), top, WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, 1);
    InvalidateRect(child, nullptr, TRUE);
    RECT update;
    EXPECT_FALSE(GetUpdateRect(child, &update, FALSE));
    EXPECT_EQ(PumpReady(), 0);
    ShowWindow(top, SW_SHOWNA);
    PumpReady();
    EXPECT_EQ(PaintedWindows(), (std::vector<HWND>{top, child}));
    EXPECT_EQ(ShownAt(top, 10, 10), kGreen);
    // Hiding the child uncovers the parent under it.
    Paints().clear();
    ShowWindow(child, SW_HIDE);
    PumpReady();
    EXPECT_EQ(PaintedWindows(), (std::vector<HWND>{top}));
    EXPECT_EQ(ShownAt(top, 10, 10), kRed);
    // Moving it back somewhere else repaints both places.
    Paints().clear();
    SetWindowPos(child, nullptr, 30, 10, 20, 20, SWP_NOZORDER | SWP_SHOWWINDOW);
    PumpReady();
    EXPECT_EQ(ShownAt(top, 10, 10), kRed);
    EXPECT_EQ(ShownAt(top, 35, 15), kGreen);
}

TEST_F(UserPaint, ContextsOfGetDcAreClippedAndPresentedOnRelease) {
    HWND top = MakeAt(nullptr, nullptr, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 60, 40);
    HWND child = MakeAt(nullptr, top, WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 20, 20, 1);
    PumpReady();
    RECT client;
    GetClientRect(child, &client);
    EXPECT_EQ(client.right, 18); // a one-pixel border on each side
    HDC dc = GetDC(top);
    EXPECT_EQ(WindowFromDC(dc), top);
    RECT all = {0, 0, 60, 40};
    HBRUSH brush = CreateSolidBrush(kBlue);
    FillRect(dc, &all, brush);
    // Not shown until given back.
    EXPECT_NE(ShownAt(top, 5, 5), kBlue);
    ReleaseDC(top, dc);
    EXPECT_EQ(ShownAt(top, 5, 5), kBlue);
    EXPECT_NE(ShownAt(top, 20, 20), kBlue); // the child is clipped out
    // The child's own context starts inside its border.
    dc = GetDC(child);
    FillRect(dc, &all, brush);
    ReleaseDC(child, dc);
    EXPECT_EQ(ShownAt(top, 11, 11), kBlue);
    EXPECT_EQ(ShownAt(top, 10, 10), GetSysColor(COLOR_WINDOWFRAME)); // the border we drew
    DeleteObject(brush);
    // GetDC of nothing gives a context that draws nowhere.
    dc = GetDC(nullptr);
    EXPECT_NE(dc, nullptr);
    EXPECT_EQ(WindowFromDC(dc), nullptr);
    ReleaseDC(nullptr, dc);
}

// A small tree drawn only with our own rectangles, lines and frames.
LRESULT CALLBACK TreeProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT)
        return DefWindowProc(hWnd, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hWnd, &paint);
    RECT client;
    GetClientRect(hWnd, &client);
    const int id = GetDlgCtrlID(hWnd);
    const COLORREF fills[] = {RGB(224, 232, 240), RGB(255, 220, 120), RGB(120, 200, 255), RGB(160, 230, 160)};
    HBRUSH brush = CreateSolidBrush(fills[id % 4]);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(40, 40, 120));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, client.right, client.bottom);
    MoveToEx(dc, client.right - 1, 0, nullptr);
    LineTo(dc, -1, client.bottom);
    SelectObject(dc, old);
    DeleteObject(pen);
    EndPaint(hWnd, &paint);
    return 0;
}

TEST_F(UserPaint, PictureOfASmallTreeMatchesItsGoldenImage) {
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = &TreeProc;
    windowClass.lpszClassName = "UserPaintTree";
    static const bool registered = RegisterClass(&windowClass) != 0;
    ASSERT_TRUE(registered);
    HWND top = CreateWindowEx(0, "UserPaintTree", "", WS_POPUP | WS_CLIPCHILDREN, 20, 20, 96, 64, nullptr,
                              nullptr, nullptr, nullptr);
    CreateWindowEx(0, "UserPaintTree", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 6, 6, 40, 30, top,
                   reinterpret_cast<HMENU>(1), nullptr, nullptr);
    CreateWindowEx(WS_EX_CLIENTEDGE, "UserPaintTree", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 30, 20, 40,
                   30, top, reinterpret_cast<HMENU>(2), nullptr, nullptr);
    CreateWindowEx(0, "UserPaintTree", "", WS_CHILD | WS_VISIBLE | WS_DLGFRAME, 70, 30, 22, 30, top,
                   reinterpret_cast<HMENU>(3), nullptr, nullptr);
    ShowWindow(top, SW_SHOWNA);
    UpdateWindow(top);

    const platform::gdi::Surface actual = platform::CaptureWindow(top);
    ASSERT_EQ(actual.Width(), 96);
    const std::string golden = std::string(QORV_TEST_DATA_DIR) + "/golden/display_tree.png";
    imaging_test::Bytes bytes = imaging_test::ReadFileBytes(golden);
    platform::imaging::Picture expected;
    const bool loaded = expected.Decode(bytes.data(), bytes.size(), platform::imaging::ImageFormat::Png);
    int differences = 0;
    if (loaded && expected.Width() == 96u && expected.Height() == 64u) {
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 96; ++x)
                differences += (expected.PixelBgra(0, static_cast<uint32_t>(x), static_cast<uint32_t>(y)) &
                                0xFFFFFF) != (actual.At(x, y) & 0xFFFFFF);
    }
    if (!loaded || differences > 0) {
        const std::string path = "display_tree.actual.png";
        platform::headless::SaveWindowPng(top, path);
        ADD_FAILURE() << (loaded ? std::to_string(differences) + " pixels differ" : "no golden picture")
                      << "; the actual picture is " << path;
    }
    // The whole screen shows the window at its place over the desktop.
    EXPECT_EQ(displaytest::ScreenAt(10, 10), GetSysColor(COLOR_DESKTOP));
    EXPECT_EQ(displaytest::ScreenAt(20 + 50, 20 + 2), ShownAt(top, 50, 2));
}

TEST_F(UserPaint, TheScreensContextCopiesWhatTheDisplayShows) {
    HWND top = MakeAt(SolidPainter(RGB(200, 40, 20)), nullptr, WS_POPUP, 20, 10, 30, 20);
    ShowWindow(top, SW_SHOWNA);
    UpdateWindow(top);

    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 60, 40);
    HGDIOBJ old = SelectObject(memory, bitmap);
    ASSERT_TRUE(BitBlt(memory, 0, 0, 60, 40, screen, 10, 5, SRCCOPY));
    // The window at (20, 10) lands at (10, 5); the desktop around it.
    EXPECT_EQ(GetPixel(memory, 15, 10), RGB(200, 40, 20));
    EXPECT_EQ(GetPixel(memory, 2, 2), GetSysColor(COLOR_DESKTOP));
    // Drawing into the screen's context still changes nothing shown.
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    RECT all = {0, 0, 200, 200};
    FillRect(screen, &all, brush);
    DeleteObject(brush);
    EXPECT_EQ(displaytest::ScreenAt(25, 15), RGB(200, 40, 20));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

} // namespace
