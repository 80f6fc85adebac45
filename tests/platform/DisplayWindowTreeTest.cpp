// The window tree on the screen: show states, placement and its messages,
// the z-order, coordinates, enabling and window text.

#include "tests/platform/DisplayTestSupport.h"

namespace {

using displaytest::MakeAt;
using usertest::PumpReady;
using usertest::Recorder;

class DisplayWindowTree : public displaytest::DisplayTest {};

// The WM_SIZE messages a window got: type, width, height.
std::vector<std::tuple<WPARAM, int, int>>& Sizes() {
    static std::vector<std::tuple<WPARAM, int, int>> sizes;
    return sizes;
}

usertest::Handler SizeRecorder() {
    return [](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_SIZE)
            Sizes().emplace_back(wParam, LOWORD(lParam), HIWORD(lParam));
        return std::nullopt;
    };
}

TEST_F(DisplayWindowTree, ShowStatesChangeVisibilitySizeAndTheSizeMessages) {
    Sizes().clear();
    HWND frame = MakeAt(SizeRecorder(), nullptr, WS_OVERLAPPEDWINDOW, 50, 40, 300, 200);
    Sizes().clear();
    EXPECT_FALSE(ShowWindow(frame, SW_SHOWMAXIMIZED)); // was hidden
    EXPECT_TRUE(IsWindowVisible(frame));
    EXPECT_TRUE(IsZoomed(frame));
    RECT rect;
    GetWindowRect(frame, &rect);
    RECT work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(rect.right - rect.left, work.right);
    EXPECT_EQ(rect.bottom - rect.top, work.bottom);
    EXPECT_EQ(GetActiveWindow(), frame);

    // Minimised: still visible, a zero client size, and SIZE_MINIMIZED.
    EXPECT_TRUE(ShowWindow(frame, SW_MINIMIZE));
    EXPECT_TRUE(IsWindowVisible(frame));
    EXPECT_TRUE(IsIconic(frame));
    GetClientRect(frame, &rect);
    EXPECT_TRUE(IsRectEmpty(&rect));
    // Restored from minimised it comes back maximised, then normal.
    ShowWindow(frame, SW_RESTORE);
    EXPECT_TRUE(IsZoomed(frame));
    ShowWindow(frame, SW_RESTORE);
    GetWindowRect(frame, &rect);
    EXPECT_EQ(rect.left, 50);
    EXPECT_EQ(rect.right, 350);
    const std::vector<std::tuple<WPARAM, int, int>> expected = {
        {SIZE_MAXIMIZED, work.right, work.bottom},
        {SIZE_MINIMIZED, 0, 0},
        {SIZE_MAXIMIZED, work.right, work.bottom},
        {SIZE_RESTORED, 300, 200},
    };
    EXPECT_EQ(Sizes(), expected);

    // WM_SHOWWINDOW only when the visibility changes; hiding twice is a no-op.
    Recorder::Get().Clear();
    Recorder::Get().SetHandler(frame, nullptr);
    EXPECT_TRUE(ShowWindow(frame, SW_HIDE));
    EXPECT_FALSE(ShowWindow(frame, SW_HIDE));
    const std::vector<UINT> messages = Recorder::Get().MessagesOf(frame);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), static_cast<UINT>(WM_SHOWWINDOW)), 1);
    EXPECT_FALSE(IsWindowVisible(frame));
    EXPECT_EQ(GetActiveWindow(), nullptr);
    // A child is visible only while its parent is.
    HWND child = MakeAt(nullptr, frame, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, 1);
    EXPECT_FALSE(IsWindowVisible(child));
    ShowWindow(frame, SW_SHOWNA);
    EXPECT_TRUE(IsWindowVisible(child));
}

TEST_F(DisplayWindowTree, PlacementSendsChangingThenChangedAndHandlersMayAdjustIt) {
    // A pane that grows by a pixel on every side, as the panes of the frame do.
    auto grow = [](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_WINDOWPOSCHANGING) {
            auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
            if (!(pos->flags & SWP_NOMOVE)) {
                pos->x -= 1;
                pos->y -= 1;
            }
            if (!(pos->flags & SWP_NOSIZE)) {
                pos->cx += 2;
                pos->cy += 2;
            }
        }
        return std::nullopt;
    };
    HWND top = MakeAt(nullptr, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    HWND pane = MakeAt(grow, top, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, 1);
    Recorder::Get().Clear();
    Recorder::Get().SetHandler(pane, grow);
    MoveWindow(pane, 10, 20, 50, 60, TRUE);
    EXPECT_EQ(Recorder::Get().MessagesOf(pane, {WM_NCCALCSIZE}),
              (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
    RECT rect;
    GetWindowRect(pane, &rect);
    EXPECT_EQ(rect.left, 9);
    EXPECT_EQ(rect.top, 19);
    EXPECT_EQ(rect.right - rect.left, 52);
    // Nothing moved, nothing sized: no WM_MOVE nor WM_SIZE.
    Recorder::Get().Clear();
    Recorder::Get().SetHandler(pane, nullptr);
    SetWindowPos(pane, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(Recorder::Get().MessagesOf(pane, {}),
              (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}));
    // A frame style changed on the fly is worked out again with SWP_FRAMECHANGED.
    SetWindowLong(pane, GWL_STYLE, GetWindowLong(pane, GWL_STYLE) | WS_BORDER);
    SetWindowPos(pane, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    GetClientRect(pane, &rect);
    EXPECT_EQ(rect.right, 50);
    // Coordinates between windows and the screen.
    POINT p{0, 0};
    ClientToScreen(pane, &p);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 20);
    ScreenToClient(pane, &p);
    EXPECT_EQ(p.x, 0);
    POINT points[2] = {{0, 0}, {5, 5}};
    MapWindowPoints(pane, top, points, 2);
    EXPECT_EQ(points[1].x, 15);
    EXPECT_EQ(points[1].y, 25);
    MapWindowPoints(top, nullptr, points, 1);
    EXPECT_EQ(points[0].x, 10);
}

TEST_F(DisplayWindowTree, ZOrderFollowsTheInsertAfterPlaces) {
    HWND a = MakeAt(nullptr, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    HWND b = MakeAt(nullptr, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    HWND owned = MakeAt(nullptr, a, WS_POPUP | WS_VISIBLE, 0, 0, 20, 20);
    auto order = [&] {
        std::vector<HWND> all;
        for (const platform::ScreenWindow& w : platform::ScreenWindows())
            if (w.hwnd == a || w.hwnd == b || w.hwnd == owned)
                all.push_back(w.hwnd);
        return all;
    };
    EXPECT_EQ(order(), (std::vector<HWND>{owned, b, a}));
    // Raising a window brings the windows it owns along, above it.
    BringWindowToTop(a);
    EXPECT_EQ(order(), (std::vector<HWND>{owned, a, b}));
    SetWindowPos(b, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(order(), (std::vector<HWND>{b, owned, a}));
    EXPECT_TRUE(GetWindowLong(b, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // A topmost window stays above the others when they are raised.
    BringWindowToTop(a);
    EXPECT_EQ(order().front(), b);
    SetWindowPos(b, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_FALSE(GetWindowLong(b, GWL_EXSTYLE) & WS_EX_TOPMOST);
    SetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(order().back(), b);
    // Children: the first created on top, reordered by GetWindow's view.
    HWND c1 = MakeAt(nullptr, a, WS_CHILD, 0, 0, 5, 5, 1);
    HWND c2 = MakeAt(nullptr, a, WS_CHILD, 0, 0, 5, 5, 2);
    HWND c3 = MakeAt(nullptr, a, WS_CHILD, 0, 0, 5, 5, 3);
    EXPECT_EQ(GetWindow(a, GW_CHILD), c1);
    SetWindowPos(c1, c3, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(a, GW_CHILD), c2);
    EXPECT_EQ(GetWindow(c2, GW_HWNDNEXT), c3);
    EXPECT_EQ(GetWindow(c3, GW_HWNDNEXT), c1);
    EXPECT_EQ(GetWindow(c1, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetAncestor(c1, GA_ROOT), a);
    EXPECT_EQ(GetAncestor(owned, GA_ROOTOWNER), a);
    EXPECT_TRUE(IsChild(a, c1));
    EXPECT_FALSE(IsChild(a, owned));
}

TEST_F(DisplayWindowTree, DeferredPlacementsApplyTogetherAndBadListsAreRefused) {
    HWND top = MakeAt(nullptr, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
    HWND left = MakeAt(nullptr, top, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, 1);
    HWND right = MakeAt(nullptr, top, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, 2);
    HDWP list = BeginDeferWindowPos(2);
    list = DeferWindowPos(list, left, nullptr, 0, 0, 95, 100, SWP_NOZORDER | SWP_NOACTIVATE);
    list = DeferWindowPos(list, right, nullptr, 100, 0, 100, 100, SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(EndDeferWindowPos(list));
    RECT rect;
    GetWindowRect(right, &rect);
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.right, 200);
    // Used up: the same handle is refused, as is a forged one.
    EXPECT_FALSE(EndDeferWindowPos(list));
    EXPECT_EQ(DeferWindowPos(reinterpret_cast<HDWP>(&rect), left, nullptr, 0, 0, 1, 1, 0), nullptr);
    // A bad window ends the list.
    list = BeginDeferWindowPos(1);
    EXPECT_EQ(DeferWindowPos(list, HwndFromId(0xFFFFFF0), nullptr, 0, 0, 1, 1, 0), nullptr);
    EXPECT_FALSE(EndDeferWindowPos(list));
}

TEST_F(DisplayWindowTree, EnablingAndTextGoThroughTheirMessages) {
    HWND top = MakeAt(nullptr, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    Recorder::Get().Clear();
    EXPECT_FALSE(EnableWindow(top, FALSE));
    EXPECT_TRUE(EnableWindow(top, FALSE)); // already disabled: no messages
    EXPECT_FALSE(IsWindowEnabled(top));
    EXPECT_TRUE(EnableWindow(top, TRUE));
    // The active window had the focus, which a disabled window cannot keep.
    EXPECT_EQ(Recorder::Get().MessagesOf(top),
              (std::vector<UINT>{WM_CANCELMODE, WM_KILLFOCUS, WM_ENABLE, WM_ENABLE}));

    EXPECT_TRUE(SetWindowText(top, "麻将 table"));
    EXPECT_EQ(GetWindowTextLength(top), 10);
    char buffer[32];
    EXPECT_EQ(GetWindowText(top, buffer, sizeof buffer), 10);
    EXPECT_STREQ(buffer, "麻将 table");
    // A short buffer never ends in half a character.
    EXPECT_EQ(GetWindowText(top, buffer, 4), 2);
    EXPECT_STREQ(buffer, "麻");
    EXPECT_EQ(platform::ScreenWindows().front().title, "麻将 table");
    // A window that keeps its text to itself.
    Recorder::Get().SetHandler(top, [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_GETTEXT)
            return 0;
        return std::nullopt;
    });
    buffer[0] = 'x';
    EXPECT_EQ(GetWindowText(top, buffer, sizeof buffer), 0);
    EXPECT_EQ(buffer[0], '\0');
    // The user-data slot keeps a whole pointer; a procedure does not fit 32 bits.
    int marker = 0;
    SetWindowLongPtr(top, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&marker));
    EXPECT_EQ(GetWindowLongPtr(top, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&marker));
    EXPECT_EQ(SetWindowLong(top, GWLP_WNDPROC, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
}

TEST_F(DisplayWindowTree, TheWindowManagersRequestsArePostedToTheOwningThread) {
    HWND top = MakeAt(nullptr, nullptr, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 100, 100);
    platform::RequestPlacement(top, RECT{30, 40, 230, 190});
    RECT rect;
    GetWindowRect(top, &rect);
    EXPECT_EQ(rect.left, 10); // not before the thread looks at its queue
    PumpReady();
    GetWindowRect(top, &rect);
    EXPECT_EQ(rect.left, 30);
    EXPECT_EQ(rect.bottom, 190);
    platform::RequestShowState(top, SW_SHOWMINNOACTIVE);
    PumpReady();
    EXPECT_TRUE(IsIconic(top));
    // Nothing of this reaches the window procedure as a message of its own.
    for (const usertest::Entry& entry : Recorder::Get().Entries())
        EXPECT_FALSE(entry.message >= 0x03F0 && entry.message <= 0x03F2);
}

TEST_F(DisplayWindowTree, NonClientMetricsGiveTheMenuFont) {
    NONCLIENTMETRICS metrics;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    EXPECT_STREQ(metrics.lfMenuFont.lfFaceName, "宋体");
    EXPECT_LT(metrics.lfMenuFont.lfHeight, 0);
    metrics.cbSize = 4;
    EXPECT_FALSE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, 4, &metrics, 0));
}

} // namespace
