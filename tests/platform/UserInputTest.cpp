// Input: where mouse messages go and in what coordinates, capture, mouse
// leave, double clicks, the wheel, focus and activation with their messages,
// keys and GBK characters; input queued before a window changed goes where
// the change sends it.

#include <functional>
#include <thread>

#include "platform/user/CloseBox.h"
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

// A press is a double click or not before a message filter looks at it, as
// GetMessage and PeekMessage hand it out: a filter for presses leaves the
// second press of a double click in the queue, one for double clicks takes it.
TEST_F(UserInput, FiltersSeeThePressAsTheDoubleClickItBecomes) {
    Scene scene = MakeScene();
    struct Case {
        const char* name;
        uint64_t pause;
        UINT filter;
        UINT taken; // 0: the filter takes nothing
        UINT left;  // what an unfiltered look then takes first
    } cases[] = {
        {"quick, a filter for presses", 100, WM_LBUTTONDOWN, 0, WM_LBUTTONDBLCLK},
        {"quick, a filter for double clicks", 100, WM_LBUTTONDBLCLK, WM_LBUTTONDBLCLK, WM_LBUTTONUP},
        {"slow, a filter for presses", 600, WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONUP},
        {"slow, a filter for double clicks", 600, WM_LBUTTONDBLCLK, 0, WM_LBUTTONDOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock->Advance(1000);
        platform::headless::Click(130, 140);
        PumpReady();
        clock->Advance(c.pause);
        platform::headless::Click(130, 140);
        MSG msg;
        // A look that leaves the message in the queue sees what it is too.
        ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, PM_NOREMOVE));
        EXPECT_EQ(msg.message, c.pause < 500 ? static_cast<UINT>(WM_LBUTTONDBLCLK) : WM_LBUTTONDOWN);
        const BOOL took = PeekMessage(&msg, nullptr, c.filter, c.filter, PM_REMOVE);
        EXPECT_EQ(took != FALSE, c.taken != 0);
        if (took) {
            EXPECT_EQ(msg.message, c.taken);
            EXPECT_EQ(msg.hwnd, scene.child);
        }
        ASSERT_TRUE(GetMessage(&msg, nullptr, WM_LBUTTONDOWN, WM_MBUTTONDBLCLK));
        EXPECT_EQ(msg.message, c.left);
        PumpReady();
    }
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

// ---- Input that waits in the queue while the windows change.

// The watcher's notes, then what the test asks of the message.
usertest::Handler WatchThen(std::function<void(HWND, UINT)> act) {
    usertest::Handler watch = Watcher();
    return [watch, act](HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
        std::optional<LRESULT> result = watch(hWnd, message, wParam, lParam);
        act(hWnd, message);
        return result;
    };
}

// The mouse button messages seen, by window.
std::vector<std::pair<HWND, UINT>> ButtonMessages() {
    std::vector<std::pair<HWND, UINT>> out;
    for (const Seen& seen : SeenMessages())
        if (seen.message >= WM_LBUTTONDOWN && seen.message <= WM_MBUTTONDBLCLK)
            out.emplace_back(seen.hwnd, seen.message);
    return out;
}

// A double click whose first click opens a modal loop, as a button opens a
// dialog: the second click, queued before the loop began, is taken inside
// the loop and finds its window's top level disabled, so it reaches nothing.
TEST_F(UserInput, ASecondClickQueuedBeforeAModalLoopDoesNotReachTheDisabledWindowUnderIt) {
    Scene scene = MakeScene();
    int loops = 0;
    Recorder::Get().SetHandler(scene.child, WatchThen([&](HWND, UINT message) {
        if (message != WM_LBUTTONUP)
            return;
        ++loops;
        HWND dialog = MakeAt(
            [](HWND hWnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
                if (message == WM_APP)
                    platform::EndModalLoop(hWnd, 1);
                return std::nullopt;
            },
            scene.top, WS_POPUP | WS_VISIBLE, 400, 300, 100, 80);
        EnableWindow(scene.top, FALSE);
        // Ends the loop once what is queued now has been handled.
        PostMessage(dialog, WM_APP, 0, 0);
        platform::RunModalLoop(dialog);
        EnableWindow(scene.top, TRUE);
        DestroyWindow(dialog);
    }));
    platform::headless::Click(130, 140);
    platform::headless::Click(130, 140);
    PumpReady();
    EXPECT_EQ(loops, 1);
    EXPECT_EQ(ButtonMessages(), (std::vector<std::pair<HWND, UINT>>{{scene.child, WM_LBUTTONDOWN},
                                                                    {scene.child, WM_LBUTTONUP}}));
    // Once the loop is over the window takes clicks again.
    clock->Advance(1000);
    SeenMessages().clear();
    platform::headless::Click(130, 140);
    PumpReady();
    EXPECT_EQ(loops, 2);
}

// What the first click of a quick double click changes decides where the
// second one goes: the window under the pointer when the click is taken
// from the queue (a disabled child passes it to its parent, a disabled top
// level takes nothing), or the capture wherever the pointer is; a double
// click only on the window that had the first click.
TEST_F(UserInput, AQueuedClickGoesWhereTheWindowsSendItWhenItIsTaken) {
    enum class Change { None, WindowOver, ChildDisabled, TopDisabled, Captured };
    struct Case {
        const char* name;
        Change change;
        // The second click's messages: 0 the child, 1 the top level, 2 the other window.
        std::vector<std::pair<int, UINT>> second;
    } cases[] = {
        {"nothing changed", Change::None, {{0, WM_LBUTTONDBLCLK}, {0, WM_LBUTTONUP}}},
        {"a window shown over the point", Change::WindowOver, {{2, WM_LBUTTONDOWN}, {2, WM_LBUTTONUP}}},
        {"the child disabled", Change::ChildDisabled, {{1, WM_LBUTTONDOWN}, {1, WM_LBUTTONUP}}},
        {"the top level disabled", Change::TopDisabled, {}},
        {"another window captured the mouse", Change::Captured, {{2, WM_LBUTTONDOWN}, {2, WM_LBUTTONUP}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::DestroyThreadWindows();
        platform::input::Reset();
        clock->Advance(1000);
        Scene scene = MakeScene();
        HWND other = MakeAt(Watcher(), nullptr, WS_POPUP, 120, 130, 40, 40);
        bool changed = false;
        Recorder::Get().SetHandler(scene.child, WatchThen([&](HWND, UINT message) {
            if (message != WM_LBUTTONUP || changed)
                return;
            changed = true;
            switch (c.change) {
            case Change::None:
                break;
            case Change::WindowOver:
                ShowWindow(other, SW_SHOWNA);
                break;
            case Change::ChildDisabled:
                EnableWindow(scene.child, FALSE);
                break;
            case Change::TopDisabled:
                EnableWindow(scene.top, FALSE);
                break;
            case Change::Captured:
                SetCapture(other);
                break;
            }
        }));
        platform::headless::Click(130, 140);
        platform::headless::Click(130, 140);
        PumpReady();
        ReleaseCapture();
        const HWND windows[] = {scene.child, scene.top, other};
        std::vector<std::pair<HWND, UINT>> expected{{scene.child, WM_LBUTTONDOWN}, {scene.child, WM_LBUTTONUP}};
        for (const auto& [window, message] : c.second)
            expected.emplace_back(windows[window], message);
        EXPECT_EQ(ButtonMessages(), expected);
        if (c.change == Change::Captured) {
            // In the capture window's client coordinates.
            ASSERT_NE(Last(WM_LBUTTONUP), nullptr);
            EXPECT_EQ(GET_X_LPARAM(Last(WM_LBUTTONUP)->lParam), 10);
            EXPECT_EQ(GET_Y_LPARAM(Last(WM_LBUTTONUP)->lParam), 10);
        }
    }
}

// Keys wait in the queue the same way: a key queued before a modal loop
// took the focus goes to the focus inside the loop, not to the window that
// had the focus when the key was pressed.
TEST_F(UserInput, AQueuedKeyGoesToTheFocusWhenItIsTaken) {
    Scene scene = MakeScene();
    SetForegroundWindow(scene.top);
    SetFocus(scene.child);
    HWND dialog = nullptr;
    HWND field = nullptr;
    Recorder::Get().SetHandler(scene.child, WatchThen([&](HWND, UINT message) {
        if (message != WM_KEYUP || dialog)
            return;
        dialog = MakeAt(Watcher(), scene.top, WS_POPUP | WS_VISIBLE, 400, 300, 100, 80);
        field = MakeAt(Watcher(), dialog, WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, 1);
        EnableWindow(scene.top, FALSE);
        SetFocus(field);
    }));
    platform::headless::PressKey(VK_SPACE);
    platform::headless::PressKey(VK_SPACE);
    PumpReady();
    std::vector<std::pair<HWND, UINT>> keys;
    for (const Seen& seen : SeenMessages())
        if (seen.message == WM_KEYDOWN || seen.message == WM_KEYUP)
            keys.emplace_back(seen.hwnd, seen.message);
    EXPECT_EQ(keys, (std::vector<std::pair<HWND, UINT>>{
                        {scene.child, WM_KEYDOWN}, {scene.child, WM_KEYUP}, {field, WM_KEYDOWN}, {field, WM_KEYUP}}));
}

// Another thread's window at (110, 120), 60 x 60, hidden until the test
// brings it up under the pointer, that notes the left button's presses and
// releases it receives. The thread reads its queue once allowed to, until
// asked to stop.
class ForeignWindowThread {
public:
    ForeignWindowThread() {
        m_thread = std::thread([this] {
            m_window = MakeAt(
                [this](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
                    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP)
                        m_got.emplace_back(message, lParam);
                    if (message == WM_LBUTTONUP)
                        SetEvent(m_released);
                    if (message == WM_APP)
                        PostQuitMessage(0);
                    return std::nullopt;
                },
                nullptr, WS_POPUP, 110, 120, 60, 60);
            SetEvent(m_made);
            if (!usertest::WaitFor(m_show))
                return;
            SetWindowPos(m_window, HWND_TOP, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
            SetEvent(m_shown);
            if (!usertest::WaitFor(m_mayRead))
                return;
            MSG msg;
            while (GetMessage(&msg, nullptr, 0, 0) > 0)
                DispatchMessage(&msg);
            DestroyWindow(m_window);
        });
    }
    ForeignWindowThread(const ForeignWindowThread&) = delete;
    ForeignWindowThread& operator=(const ForeignWindowThread&) = delete;
    // A test that stopped early still lets the thread end.
    ~ForeignWindowThread() {
        if (m_thread.joinable()) {
            SetEvent(m_show);
            SetEvent(m_mayRead);
            Stop();
        }
        for (HANDLE event : {m_made, m_show, m_shown, m_mayRead, m_released})
            CloseHandle(event);
    }

    // The window is made (hidden).
    bool WaitMade() { return usertest::WaitFor(m_made); }
    // Brings the window up under the pointer; true once it is up.
    bool Show() {
        SetEvent(m_show);
        return usertest::WaitFor(m_shown);
    }
    // The thread may read its queue once the window is up.
    void LetRead() { SetEvent(m_mayRead); }
    // Waits for the window to receive a release.
    DWORD WaitReleased() { return WaitForSingleObject(m_released, 2000); }
    // Ends the thread's loop and the thread.
    void Stop() {
        if (WaitMade())
            PostMessage(m_window, WM_APP, 0, 0);
        m_thread.join();
    }
    // The presses and releases the window received, with their positions.
    const std::vector<std::pair<UINT, LPARAM>>& Got() const { return m_got; }

private:
    HANDLE m_made = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE m_show = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE m_shown = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE m_mayRead = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE m_released = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HWND m_window = nullptr;
    std::vector<std::pair<UINT, LPARAM>> m_got;
    std::thread m_thread;
};

// The press and the release reached the other thread's window, in this
// order, at (20, 20) in it, and no window of this thread.
void ExpectTheClickWentThere(const ForeignWindowThread& foreign) {
    EXPECT_TRUE(ButtonMessages().empty());
    const std::vector<std::pair<UINT, LPARAM>> expected{{WM_LBUTTONDOWN, MAKELPARAM(20, 20)},
                                                        {WM_LBUTTONUP, MAKELPARAM(20, 20)}};
    EXPECT_EQ(foreign.Got(), expected);
}

// A click queued for one thread's window goes to another thread when that
// thread's window has come up under the pointer before the click is taken.
TEST_F(UserInput, AQueuedClickMovesToTheThreadWhoseWindowIsUnderThePointer) {
    Scene scene = MakeScene();
    ForeignWindowThread foreign;
    ASSERT_TRUE(foreign.WaitMade());
    platform::headless::Click(130, 140); // over the child: queued for this thread
    foreign.LetRead();                   // as soon as its window is up
    ASSERT_TRUE(foreign.Show());
    PumpReady();
    EXPECT_EQ(foreign.WaitReleased(), WAIT_OBJECT_0);
    foreign.Stop();
    ExpectTheClickWentThere(foreign);
    (void)scene;
}

// The user's input reaches a thread in the order it was made: a press queued
// here before another thread's window came up under the pointer, and moved
// there when it is taken, comes before the release that went to that thread
// directly, whichever thread looks at its queue first.
TEST_F(UserInput, InputMovedToAnotherThreadKeepsTheOrderItWasMadeIn) {
    for (const bool hereLooksFirst : {true, false}) {
        SCOPED_TRACE(hereLooksFirst ? "this thread looks first" : "the other thread looks first");
        platform::DestroyThreadWindows();
        platform::input::Reset();
        clock->Advance(1000);
        Scene scene = MakeScene();
        ForeignWindowThread foreign;
        ASSERT_TRUE(foreign.WaitMade());
        platform::headless::MoveMouse(130, 140);
        PumpReady();
        platform::headless::ButtonDown(); // over the child: queued for this thread
        ASSERT_TRUE(foreign.Show());
        platform::headless::ButtonUp(); // over the other thread's window: queued there
        if (hereLooksFirst)
            PumpReady();
        foreign.LetRead();
        EXPECT_EQ(foreign.WaitReleased(), WAIT_OBJECT_0);
        PumpReady();
        foreign.Stop();
        ExpectTheClickWentThere(foreign);
        (void)scene;
    }
}

// The close box of a window that a modal loop has disabled does nothing, as
// a click on any other part of it; the window decides when the request is
// taken from the queue.
TEST_F(UserInput, TheCloseBoxClosesOnlyAWindowThatTakesInput) {
    struct Case {
        const char* name;
        bool enabledWhenClicked;
        bool enabledWhenTaken;
        int closes;
    } cases[] = {
        {"enabled", true, true, 1},
        {"disabled by a modal loop", false, false, 0},
        {"disabled before the request is taken", true, false, 0},
        {"enabled again before the request is taken", false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene = MakeScene();
        int closes = 0;
        Recorder::Get().SetHandler(scene.top, [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message != WM_CLOSE)
                return std::nullopt;
            ++closes;
            return 0;
        });
        EnableWindow(scene.top, c.enabledWhenClicked);
        platform::input::RequestClose(scene.top);
        EnableWindow(scene.top, c.enabledWhenTaken);
        PumpReady();
        EXPECT_EQ(closes, c.closes);
        DestroyWindow(scene.top);
    }
}

} // namespace
