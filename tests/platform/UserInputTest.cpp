// Input: where mouse messages go and in what coordinates, capture, mouse
// leave, double clicks, the wheel, focus and activation with their messages,
// keys and GBK characters.

#include "tests/platform/DisplayTestSupport.h"

namespace {

using displaytest::MakeAt;
using platform::headless::MouseButton;
using usertest::Entry;
using usertest::PumpReady;
using usertest::Recorder;

class UserInput : public displaytest::DisplayTest {};

// Every message a window received in the ranges of mouse, key and focus
// messages, with its parameters.
struct Seen {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Seen>& SeenMessages() {
    static std::vector<Seen> seen;
    return seen;
}

usertest::Handler Watcher() {
    return [](HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
        const bool input = (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
                           (message >= WM_KEYFIRST && message <= WM_KEYLAST) || message == WM_SETFOCUS ||
                           message == WM_KILLFOCUS || message == WM_ACTIVATE ||
                           message == WM_CAPTURECHANGED || message == WM_MOUSELEAVE;
        if (input)
            SeenMessages().push_back(Seen{hWnd, message, wParam, lParam});
        return std::nullopt;
    };
}

std::vector<UINT> MessagesTo(HWND hWnd) {
    std::vector<UINT> out;
    for (const Seen& seen : SeenMessages())
        if (seen.hwnd == hWnd)
            out.push_back(seen.message);
    return out;
}

const Seen* Last(UINT message) {
    for (auto it = SeenMessages().rbegin(); it != SeenMessages().rend(); ++it)
        if (it->message == message)
            return &*it;
    return nullptr;
}

// A shown top-level window at (100, 100), 200 x 150, with a child at
// (20, 30), 50 x 40 in it, whose class asks for double clicks.
struct Scene {
    HWND top;
    HWND child;
};

const char* DoubleClickClass() {
    static const bool registered = [] {
        WNDCLASS windowClass;
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = &Recorder::Proc;
        windowClass.lpszClassName = "UserInputDoubleClicks";
        return RegisterClass(&windowClass) != 0;
    }();
    return registered ? "UserInputDoubleClicks" : nullptr;
}

Scene MakeScene() {
    SeenMessages().clear();
    Scene scene;
    scene.top = MakeAt(Watcher(), nullptr, WS_POPUP | WS_VISIBLE, 100, 100, 200, 150);
    scene.child =
        MakeAt(Watcher(), scene.top, WS_CHILD | WS_VISIBLE, 20, 30, 50, 40, 1, 0, DoubleClickClass());
    PumpReady();
    SeenMessages().clear();
    return scene;
}

TEST_F(UserInput, MouseMessagesGoToTheDeepestWindowInItsClientCoordinates) {
    Scene scene = MakeScene();
    struct Case {
        POINT screen;
        HWND Scene::*target;
        int x;
        int y;
    } cases[] = {
        {{130, 140}, &Scene::child, 10, 10},
        {{110, 110}, &Scene::top, 10, 10},
        {{299, 249}, &Scene::top, 199, 149},
    };
    for (const Case& c : cases) {
        SeenMessages().clear();
        EXPECT_EQ(WindowFromPoint(c.screen), scene.*c.target);
        platform::headless::MoveMouse(c.screen.x, c.screen.y);
        PumpReady();
        const Seen* move = Last(WM_MOUSEMOVE);
        ASSERT_NE(move, nullptr);
        EXPECT_EQ(move->hwnd, scene.*c.target);
        EXPECT_EQ(GET_X_LPARAM(move->lParam), c.x);
        EXPECT_EQ(GET_Y_LPARAM(move->lParam), c.y);
    }
    // Nothing of ours under the pointer, nothing sent.
    SeenMessages().clear();
    EXPECT_EQ(WindowFromPoint(POINT{10, 10}), nullptr);
    platform::headless::MoveMouse(10, 10);
    PumpReady();
    EXPECT_TRUE(SeenMessages().empty());
    // A disabled child passes its clicks to its parent; hidden windows are not hit.
    EnableWindow(scene.child, FALSE);
    EXPECT_EQ(WindowFromPoint(POINT{130, 140}), scene.top);
    EnableWindow(scene.child, TRUE);
    ShowWindow(scene.child, SW_HIDE);
    EXPECT_EQ(WindowFromPoint(POINT{130, 140}), scene.top);
}

TEST_F(UserInput, ConsecutiveMovesMergeAndButtonsCarryTheirFlags) {
    Scene scene = MakeScene();
    platform::headless::MoveMouse(125, 135);
    platform::headless::MoveMouse(126, 136);
    platform::headless::MoveMouse(127, 137);
    platform::headless::KeyDown(VK_SHIFT);
    platform::headless::ButtonDown(MouseButton::Right);
    platform::headless::ButtonUp(MouseButton::Right);
    platform::headless::KeyUp(VK_SHIFT);
    PumpReady();
    std::vector<UINT> mouse;
    for (const Seen& seen : SeenMessages())
        if (seen.hwnd == scene.child && seen.message >= WM_MOUSEFIRST && seen.message <= WM_MOUSELAST)
            mouse.push_back(seen.message);
    EXPECT_EQ(mouse, (std::vector<UINT>{WM_MOUSEMOVE, WM_RBUTTONDOWN, WM_RBUTTONUP}));
    EXPECT_EQ(GET_X_LPARAM(Last(WM_MOUSEMOVE)->lParam), 7);
    EXPECT_EQ(Last(WM_RBUTTONDOWN)->wParam, static_cast<WPARAM>(MK_RBUTTON | MK_SHIFT));
    EXPECT_EQ(Last(WM_RBUTTONUP)->wParam, static_cast<WPARAM>(MK_SHIFT));
    EXPECT_EQ(GetKeyState(VK_RBUTTON) & 0x8000, 0);
}

TEST_F(UserInput, DoubleClicksNeedTheClassTheTimeAndThePlace) {
    Scene scene = MakeScene();
    struct Case {
        const char* name;
        HWND Scene::*window;
        uint64_t pause;
        int moveBy;
        UINT second;
    } cases[] = {
        {"quick, in place", &Scene::child, 400, 0, WM_LBUTTONDBLCLK},
        {"too slow", &Scene::child, 600, 0, WM_LBUTTONDOWN},
        {"too far", &Scene::child, 100, 5, WM_LBUTTONDOWN},
        {"class without CS_DBLCLKS", &Scene::top, 100, 0, WM_LBUTTONDOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int x = c.window == &Scene::child ? 130 : 250;
        const int y = c.window == &Scene::child ? 140 : 200;
        platform::headless::Click(x, y, MouseButton::Left);
        PumpReady();
        clock->Advance(c.pause);
        SeenMessages().clear();
        platform::headless::Click(x + c.moveBy, y, MouseButton::Left);
        PumpReady();
        EXPECT_NE(Last(c.second), nullptr);
        // Let the next case start afresh.
        clock->Advance(1000);
    }
    // A third quick click is a plain press again.
    platform::headless::Click(130, 140);
    platform::headless::Click(130, 140);
    PumpReady();
    SeenMessages().clear();
    platform::headless::Click(130, 140);
    PumpReady();
    EXPECT_NE(Last(WM_LBUTTONDOWN), nullptr);
    EXPECT_EQ(Last(WM_LBUTTONDBLCLK), nullptr);
    (void)scene;
}

TEST_F(UserInput, WheelCarriesScreenCoordinatesAndClimbsToTheParent) {
    Scene scene = MakeScene();
    platform::headless::MoveMouse(135, 145);
    platform::headless::Wheel(-WHEEL_DELTA);
    PumpReady();
    // The child leaves the wheel to DefWindowProc, which hands it to the parent.
    std::vector<const Seen*> wheels;
    for (const Seen& seen : SeenMessages())
        if (seen.message == WM_MOUSEWHEEL)
            wheels.push_back(&seen);
    ASSERT_EQ(wheels.size(), 2u);
    EXPECT_EQ(wheels[0]->hwnd, scene.child);
    EXPECT_EQ(wheels[1]->hwnd, scene.top);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[0]->wParam), -WHEEL_DELTA);
    EXPECT_EQ(GET_X_LPARAM(wheels[0]->lParam), 135);
    EXPECT_EQ(GET_Y_LPARAM(wheels[0]->lParam), 145);
}

TEST_F(UserInput, CaptureTakesTheMouseAndAnnouncesItsEnd) {
    Scene scene = MakeScene();
    EXPECT_EQ(SetCapture(scene.child), nullptr);
    EXPECT_EQ(GetCapture(), scene.child);
    platform::headless::MoveMouse(10, 10); // far outside
    PumpReady();
    const Seen* move = Last(WM_MOUSEMOVE);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->hwnd, scene.child);
    EXPECT_EQ(GET_X_LPARAM(move->lParam), 10 - 120);
    EXPECT_EQ(GET_Y_LPARAM(move->lParam), 10 - 130);
    // Taking it over tells the old window who has it now.
    EXPECT_EQ(SetCapture(scene.top), scene.child);
    ASSERT_NE(Last(WM_CAPTURECHANGED), nullptr);
    EXPECT_EQ(Last(WM_CAPTURECHANGED)->hwnd, scene.child);
    EXPECT_EQ(Last(WM_CAPTURECHANGED)->lParam, reinterpret_cast<LPARAM>(scene.top));
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(Last(WM_CAPTURECHANGED)->hwnd, scene.top);
    EXPECT_EQ(Last(WM_CAPTURECHANGED)->lParam, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    // Capture ends with the window.
    SetCapture(scene.child);
    DestroyWindow(scene.child);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(UserInput, MouseLeaveComesOnceWhenThePointerGoesElsewhere) {
    Scene scene = MakeScene();
    platform::headless::MoveMouse(130, 140);
    PumpReady();
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = scene.child;
    ASSERT_TRUE(TrackMouseEvent(&track));
    TRACKMOUSEEVENT query;
    query.dwFlags = TME_QUERY;
    ASSERT_TRUE(TrackMouseEvent(&query));
    EXPECT_EQ(query.hwndTrack, scene.child);
    platform::headless::MoveMouse(132, 142); // still over it
    PumpReady();
    EXPECT_EQ(Last(WM_MOUSELEAVE), nullptr);
    platform::headless::MoveMouse(250, 200); // over the parent now
    platform::headless::MoveMouse(10, 10);   // and off every window
    PumpReady();
    const std::vector<UINT> toChild = MessagesTo(scene.child);
    EXPECT_EQ(std::count(toChild.begin(), toChild.end(), static_cast<UINT>(WM_MOUSELEAVE)), 1);
    // Asking while the pointer is elsewhere answers at once.
    SeenMessages().clear();
    ASSERT_TRUE(TrackMouseEvent(&track));
    PumpReady();
    EXPECT_EQ(MessagesTo(scene.child), (std::vector<UINT>{WM_MOUSELEAVE}));
    // Hover tracking is not offered; a cancelled request sends nothing.
    track.dwFlags = TME_HOVER;
    EXPECT_FALSE(TrackMouseEvent(&track));
    platform::headless::MoveMouse(130, 140);
    track.dwFlags = TME_LEAVE;
    TrackMouseEvent(&track);
    track.dwFlags = TME_LEAVE | TME_CANCEL;
    TrackMouseEvent(&track);
    SeenMessages().clear();
    platform::headless::MoveMouse(10, 10);
    PumpReady();
    EXPECT_EQ(Last(WM_MOUSELEAVE), nullptr);
}

TEST_F(UserInput, ClicksActivateAndAskForTheCursor) {
    Scene scene = MakeScene();
    HWND other = MakeAt(Watcher(), nullptr, WS_POPUP | WS_VISIBLE, 400, 100, 100, 100);
    PumpReady();
    EXPECT_EQ(GetActiveWindow(), other); // shown last, so activated
    Recorder::Get().Clear();
    platform::headless::Click(130, 140);
    PumpReady();
    EXPECT_EQ(GetActiveWindow(), scene.top);
    EXPECT_EQ(GetForegroundWindow(), scene.top);
    // The click first activates (WM_MOUSEACTIVATE), then asks for the cursor.
    const std::vector<UINT> child = Recorder::Get().MessagesOf(scene.child, {WM_NCCREATE});
    const auto down = std::find(child.begin(), child.end(), static_cast<UINT>(WM_LBUTTONDOWN));
    ASSERT_NE(down, child.end());
    ASSERT_NE(down, child.begin());
    EXPECT_EQ(*(down - 1), static_cast<UINT>(WM_SETCURSOR));
    EXPECT_LT(std::find(child.begin(), child.end(), static_cast<UINT>(WM_MOUSEACTIVATE)), down);
    // The class cursor is set through WM_SETCURSOR; a parent may decide first.
    HCURSOR hand = LoadCursor(nullptr, IDC_HAND);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(LoadCursor(nullptr, IDC_HAND), hand);
    EXPECT_EQ(platform::StandardCursorId(hand), 32649);
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(1)), nullptr);
    Recorder::Get().SetHandler(scene.top,
                               [hand](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
                                   if (message != WM_SETCURSOR)
                                       return std::nullopt;
                                   SetCursor(hand);
                                   return TRUE;
                               });
    SetCursor(nullptr);
    platform::headless::MoveMouse(131, 141);
    PumpReady();
    EXPECT_EQ(GetCursor(), hand);
    POINT where;
    GetCursorPos(&where);
    EXPECT_EQ(where.x, 131);
    // SetCursorPos moves the pointer as the user would.
    SeenMessages().clear();
    Recorder::Get().SetHandler(scene.top, Watcher());
    SetCursorPos(250, 200);
    PumpReady();
    ASSERT_NE(Last(WM_MOUSEMOVE), nullptr);
    EXPECT_EQ(Last(WM_MOUSEMOVE)->hwnd, scene.top);
}

TEST_F(UserInput, FocusChangesSendKillThenSetWithTheOtherWindow) {
    Scene scene = MakeScene();
    HWND second = MakeAt(Watcher(), scene.top, WS_CHILD | WS_VISIBLE, 100, 30, 50, 40, 2);
    SetForegroundWindow(scene.top);
    SetFocus(scene.child);
    SeenMessages().clear();
    EXPECT_EQ(SetFocus(second), scene.child);
    ASSERT_EQ(SeenMessages().size(), 2u);
    EXPECT_EQ(SeenMessages()[0].hwnd, scene.child);
    EXPECT_EQ(SeenMessages()[0].message, static_cast<UINT>(WM_KILLFOCUS));
    EXPECT_EQ(SeenMessages()[0].wParam, reinterpret_cast<WPARAM>(second));
    EXPECT_EQ(SeenMessages()[1].hwnd, second);
    EXPECT_EQ(SeenMessages()[1].message, static_cast<UINT>(WM_SETFOCUS));
    EXPECT_EQ(SeenMessages()[1].wParam, reinterpret_cast<WPARAM>(scene.child));
    EXPECT_EQ(GetFocus(), second);
    // Disabling or hiding the focus window moves the focus away.
    EnableWindow(second, FALSE);
    EXPECT_EQ(GetFocus(), nullptr);
    EnableWindow(second, TRUE);
    SetFocus(second);
    ShowWindow(second, SW_HIDE);
    EXPECT_EQ(GetFocus(), scene.top);
    // Focus on a window of another top-level window activates that one.
    HWND other = MakeAt(Watcher(), nullptr, WS_POPUP, 400, 100, 100, 100);
    ShowWindow(other, SW_SHOWNA);
    EXPECT_EQ(GetActiveWindow(), scene.top);
    SeenMessages().clear();
    SetFocus(other);
    EXPECT_EQ(GetActiveWindow(), other);
    ASSERT_NE(Last(WM_ACTIVATE), nullptr);
    const std::vector<UINT> order = {WM_ACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS};
    std::vector<UINT> seen;
    for (const Seen& s : SeenMessages())
        seen.push_back(s.message);
    EXPECT_EQ(seen, order);
    EXPECT_EQ(SeenMessages()[0].hwnd, scene.top);
    EXPECT_EQ(LOWORD(SeenMessages()[0].wParam), WA_INACTIVE);
    EXPECT_EQ(SeenMessages()[1].hwnd, other);
    EXPECT_EQ(LOWORD(SeenMessages()[1].wParam), WA_ACTIVE);
    // The active window going activates the one below it.
    DestroyWindow(other);
    EXPECT_EQ(GetActiveWindow(), scene.top);
    // Focus cannot be given to another thread's window.
    HWND foreign = nullptr;
    std::thread([&] {
        foreign = MakeAt(nullptr, nullptr, WS_POPUP, 0, 0, 10, 10);
        EXPECT_EQ(SetFocus(scene.top), nullptr);
        DestroyWindow(foreign);
    }).join();
}

TEST_F(UserInput, KeysReachTheFocusWithRepeatCountsAndGbkCharactersComeByteByByte) {
    Scene scene = MakeScene();
    SetForegroundWindow(scene.top);
    SetFocus(scene.child);
    SeenMessages().clear();
    platform::headless::KeyDown('A');
    platform::headless::KeyDown('A', 3); // held: autorepeat
    platform::headless::KeyUp('A');
    platform::headless::PressKey(VK_RETURN);
    platform::headless::TypeText("a中");
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    std::vector<std::pair<UINT, WPARAM>> keys;
    for (const Seen& seen : SeenMessages()) {
        EXPECT_EQ(seen.hwnd, scene.child);
        keys.emplace_back(seen.message, seen.wParam);
    }
    const std::string zhong = "中";
    ASSERT_EQ(zhong.size(), 2u);
    const std::vector<std::pair<UINT, WPARAM>> expected = {
        {WM_KEYDOWN, 'A'},
        {WM_KEYDOWN, 'A'},
        {WM_KEYUP, 'A'},
        {WM_KEYDOWN, VK_RETURN},
        {WM_CHAR, '\r'},
        {WM_KEYUP, VK_RETURN},
        {WM_CHAR, 'a'},
        {WM_CHAR, static_cast<unsigned char>(zhong[0])},
        {WM_CHAR, static_cast<unsigned char>(zhong[1])},
    };
    EXPECT_EQ(keys, expected);
    ASSERT_GE(SeenMessages().size(), 3u);
    EXPECT_EQ(SeenMessages()[0].lParam & 0xFFFF, 1);
    EXPECT_EQ(SeenMessages()[0].lParam & (1 << 30), 0);
    EXPECT_EQ(SeenMessages()[1].lParam & 0xFFFF, 3);
    EXPECT_NE(SeenMessages()[1].lParam & (1 << 30), 0); // was down already
    EXPECT_EQ(static_cast<DWORD>(SeenMessages()[2].lParam) >> 30, 3u);
    // Ctrl with a letter makes a control character; keys without a foreground go nowhere.
    SeenMessages().clear();
    platform::headless::KeyDown(VK_CONTROL);
    platform::headless::PressKey('C');
    platform::headless::KeyUp(VK_CONTROL);
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    ASSERT_NE(Last(WM_CHAR), nullptr);
    EXPECT_EQ(Last(WM_CHAR)->wParam, 3u);
    platform::ForegroundLost();
    PumpReady();
    EXPECT_EQ(GetActiveWindow(), nullptr);
    SeenMessages().clear();
    platform::headless::TypeText("x");
    PumpReady();
    EXPECT_TRUE(SeenMessages().empty());
}

} // namespace
