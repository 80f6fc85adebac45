/*
 * Tests window classes and windows. Class tests cover registration, case-insensitive lookup and
 * unregistering. Window tests cover creation messages and refusal, parents and owners, destruction
 * order, handle reuse, destroying from inside a handler, thread ownership, window longs with
 * subclassing, and WM_CLOSE. Windows are made with MakeWindow, which takes an optional handler
 * that answers a message by returning a value or leaves it alone by returning std::nullopt. The
 * Recorder keeps the messages each window received, so tests compare message sequences after the
 * fact.
 */
#include <thread>

#include "tests/platform/UserTestSupport.h"

namespace {

using usertest::MakeWindow;
using usertest::Recorder;

class UserWindow : public usertest::UserTest {};

TEST_F(UserWindow, ClassesRegisterOnceAndUnregisterOnlyWithoutWindows) {
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = &DefWindowProc;
    windowClass.lpszClassName = "UserWindowClassTest";
    const ATOM atom = RegisterClass(&windowClass);
    // A nonzero atom means success; it is used below to look the class up without its name.
    ASSERT_NE(atom, 0);
    // Names compare without regard to case.
    windowClass.lpszClassName = "userwindowclasstest";
    // Differs only in case, so it counts as the same class.
    EXPECT_EQ(RegisterClass(&windowClass), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));

    // A class is found by its name or by its atom.
    HWND byAtom =
        CreateWindowEx(0, MAKEINTATOM(atom), "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(byAtom, nullptr);
    // Fails while a window of the class still exists, even though the name is given in a third
    // spelling.
    EXPECT_FALSE(UnregisterClass("USERWINDOWCLASSTEST", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
    ASSERT_TRUE(DestroyWindow(byAtom));
    EXPECT_TRUE(UnregisterClass("USERWINDOWCLASSTEST", nullptr));
    // The class is already gone, so a second unregister fails and creating by name finds no class.
    EXPECT_FALSE(UnregisterClass("UserWindowClassTest", nullptr));
    EXPECT_EQ(CreateWindowEx(0, "UserWindowClassTest", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                             nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
}

TEST_F(UserWindow, CreationSendsItsMessagesInOrderWithTheCreateParameters) {
    CREATESTRUCT seen;
    HWND hWnd = MakeWindow([&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_CREATE)
            seen = *reinterpret_cast<CREATESTRUCT*>(lParam);
        return std::nullopt;
    });
    ASSERT_NE(hWnd, nullptr);
    EXPECT_EQ(Recorder::Get().MessagesOf(hWnd, {}),
              (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
    // 100 by 50 and WS_POPUP are the sizes and style that MakeWindow uses when given no others.
    EXPECT_EQ(seen.cx, 100);
    EXPECT_EQ(seen.cy, 50);
    EXPECT_EQ(seen.style, static_cast<LONG>(WS_POPUP));
    EXPECT_STREQ(seen.lpszClass, usertest::ClassName());
    // Handles are 32-bit ids, not addresses.
    EXPECT_EQ(HwndFromId(HwndToId(hWnd)), hWnd);
    EXPECT_LE(reinterpret_cast<uintptr_t>(hWnd), 0xFFFFFFFFu);
}

TEST_F(UserWindow, CreationFailsWhenCreateRefuses) {
    struct Case {
        UINT refusingMessage;
        LRESULT refusal;
    } cases[] = {{WM_NCCREATE, FALSE}, {WM_CREATE, -1}};
    for (const Case& c : cases) {
        HWND created = nullptr;
        HWND hWnd = MakeWindow([&](HWND h, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            // Recorded on every message, so the handle is known even though creation returns
            // nullptr.
            created = h;
            if (message == c.refusingMessage)
                return c.refusal;
            return std::nullopt;
        });
        EXPECT_EQ(hWnd, nullptr);
        ASSERT_NE(created, nullptr);
        EXPECT_FALSE(IsWindow(created));
        // The refused window was still taken down properly.
        std::vector<UINT> messages = Recorder::Get().MessagesOf(created, {});
        EXPECT_EQ(messages.back(), static_cast<UINT>(WM_NCDESTROY)) << c.refusingMessage;
    }
}

TEST_F(UserWindow, ChildrenHaveParentAndIdPopupsHaveOwner) {
    // MakeWindow arguments here are handler, parent or owner, style, and control id.
    HWND top = MakeWindow(nullptr, nullptr, WS_OVERLAPPED);
    HWND popup = MakeWindow(nullptr, top, WS_POPUP);
    HWND child = MakeWindow(nullptr, top, WS_CHILD, 1005);
    ASSERT_TRUE(top && popup && child);
    EXPECT_EQ(GetParent(child), top);
    EXPECT_EQ(GetDlgCtrlID(child), 1005);
    // For a pop-up, GetParent returns the owner, and the pop-up has no control id.
    EXPECT_EQ(GetParent(popup), top);
    EXPECT_EQ(GetDlgCtrlID(popup), 0);
    EXPECT_EQ(GetParent(top), nullptr);
    // A child needs a parent.
    EXPECT_EQ(MakeWindow(nullptr, nullptr, WS_CHILD), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TLW_WITH_WSCHILD));
}

// WS_POPUP with WS_CHILD makes a pop-up, owned by the window given: a
// top-level window at screen coordinates, not clipped by its owner.
TEST_F(UserWindow, APopupWithTheChildBitTooIsAnOwnedTopLevelWindow) {
    HWND top = MakeWindow(nullptr, nullptr, WS_OVERLAPPED);
    SetWindowPos(top, nullptr, 100, 50, 200, 100, SWP_NOZORDER);
    HWND popup = MakeWindow(nullptr, top, WS_POPUP | WS_CHILD | WS_BORDER);
    ASSERT_TRUE(top && popup);
    EXPECT_EQ(GetAncestor(popup, GA_PARENT), nullptr);
    EXPECT_EQ(GetWindow(popup, GW_OWNER), top);
    EXPECT_EQ(GetParent(popup), top);
    EXPECT_FALSE(IsChild(top, popup));
    SetWindowPos(popup, nullptr, 10, 20, 30, 40, SWP_NOZORDER);
    RECT rect{};
    GetWindowRect(popup, &rect);
    // Reads 10,20 rather than 110,70, so the position is not offset by the owner at 100,50.
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 20);
}

TEST_F(UserWindow, DestroyTakesOwnedWindowsThenChildrenBeforeTheParentEnds) {
    HWND top = MakeWindow(nullptr, nullptr, WS_OVERLAPPED);
    HWND child = MakeWindow(nullptr, top, WS_CHILD, 1);
    HWND grandChild = MakeWindow(nullptr, child, WS_CHILD, 2);
    HWND owned = MakeWindow(nullptr, top, WS_POPUP);
    ASSERT_TRUE(top && child && grandChild && owned);
    // Cleared so the order below holds only destruction messages.
    Recorder::Get().Clear();
    // While its WM_DESTROY runs, a window and its children still exist.
    bool childAliveInParentDestroy = false;
    Recorder::Get().SetHandler(top, [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_DESTROY)
            childAliveInParentDestroy = IsWindow(child) && IsWindow(top);
        return std::nullopt;
    });
    ASSERT_TRUE(DestroyWindow(top));
    EXPECT_TRUE(childAliveInParentDestroy);

    std::vector<std::pair<HWND, UINT>> order;
    for (const usertest::Entry& e : Recorder::Get().Entries())
        order.emplace_back(e.hwnd, e.message);
    // Owned windows are destroyed completely first. Then WM_DESTROY goes top-down through top,
    // child and grandChild, and WM_NCDESTROY comes back bottom-up.
    const std::vector<std::pair<HWND, UINT>> expected = {
        {owned, WM_DESTROY},      {owned, WM_NCDESTROY},      {top, WM_DESTROY},     {child, WM_DESTROY},
        {grandChild, WM_DESTROY}, {grandChild, WM_NCDESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY},
    };
    EXPECT_EQ(order, expected);
    for (HWND h : {top, child, grandChild, owned})
        EXPECT_FALSE(IsWindow(h));
    // A second destroy of the dead handle fails with ERROR_INVALID_WINDOW_HANDLE.
    EXPECT_FALSE(DestroyWindow(top));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(UserWindow, HandlesAreNeverIssuedTwice) {
    HWND first = MakeWindow();
    ASSERT_TRUE(DestroyWindow(first));
    HWND second = MakeWindow();
    EXPECT_NE(first, second);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(PostMessage(first, WM_USER, 0, 0));
}

TEST_F(UserWindow, WindowDestroyedInsideItsOwnHandler) {
    int destroyCount = 0;
    HWND hWnd = MakeWindow([&](HWND h, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER) {
            DestroyWindow(h);
            // Once DestroyWindow returns the handle is dead.
            EXPECT_FALSE(IsWindow(h));
            EXPECT_FALSE(PostMessage(h, WM_USER + 2, 0, 0));
            return 1;
        }
        if (message == WM_DESTROY) {
            ++destroyCount;
            // Asking again from WM_DESTROY does not destroy it twice.
            EXPECT_TRUE(DestroyWindow(h));
        }
        return std::nullopt;
    });
    ASSERT_TRUE(PostMessage(hWnd, WM_USER, 0, 0));
    ASSERT_TRUE(PostMessage(hWnd, WM_USER + 1, 0, 0)); // dropped with the window
    ASSERT_TRUE(SetTimer(hWnd, 7, 10, nullptr));
    // Only WM_USER is dispatched. The later post and timer 7 go with the window, so the recorded
    // messages end at WM_NCDESTROY.
    EXPECT_EQ(usertest::PumpReady(), 1);
    EXPECT_EQ(destroyCount, 1);
    EXPECT_FALSE(IsWindow(hWnd));
    std::vector<UINT> messages = Recorder::Get().MessagesOf(hWnd);
    EXPECT_EQ(messages, (std::vector<UINT>{WM_USER, WM_DESTROY, WM_NCDESTROY}));
}

TEST_F(UserWindow, OnlyTheOwningThreadDestroysAWindow) {
    HWND hWnd = MakeWindow();
    BOOL destroyed = TRUE;
    DWORD error = 0;
    std::thread([&] {
        destroyed = DestroyWindow(hWnd);
        error = GetLastError();
    }).join();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(IsWindow(hWnd));
    // Nor can another thread be the parent of a child.
    HWND child = reinterpret_cast<HWND>(1);
    std::thread([&] { child = MakeWindow(nullptr, hWnd, WS_CHILD, 3); }).join();
    EXPECT_EQ(child, nullptr);
}

TEST_F(UserWindow, WindowLongsAndSubclassing) {
    HWND hWnd = MakeWindow(nullptr, nullptr, WS_POPUP);
    // Static because the subclass must be a captureless lambda to convert to WNDPROC.
    static WNDPROC original = nullptr;
    static int subclassCalls = 0;
    subclassCalls = 0;
    auto subclass = [](HWND h, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        ++subclassCalls;
        if (message == WM_USER)
            return 42;
        return CallWindowProc(original, h, message, wParam, lParam);
    };
    original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(static_cast<WNDPROC>(subclass))));
    // SetWindowLongPtr returns the previous procedure, which is the Recorder's.
    EXPECT_EQ(original, &Recorder::Proc);
    EXPECT_EQ(SendMessage(hWnd, WM_USER, 0, 0), 42);
    // WM_USER is answered with 42 by the subclass alone. WM_USER+1 is passed on to the Recorder,
    // so only that one is recorded.
    EXPECT_EQ(SendMessage(hWnd, WM_USER + 1, 0, 0), 0);
    EXPECT_EQ(subclassCalls, 2);
    EXPECT_EQ(Recorder::Get().MessagesOf(hWnd), (std::vector<UINT>{WM_USER + 1}));

    // User data starts at 0, so the first set returns 0.
    EXPECT_EQ(SetWindowLongPtr(hWnd, GWLP_USERDATA, 1234), 0);
    EXPECT_EQ(GetWindowLongPtr(hWnd, GWLP_USERDATA), 1234);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtr(hWnd, GWL_STYLE)), static_cast<DWORD>(WS_POPUP));
    // A null handle reads as 0 and sets ERROR_INVALID_WINDOW_HANDLE.
    EXPECT_EQ(GetWindowLongPtr(nullptr, GWLP_USERDATA), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(UserWindow, CloseDestroysByDefault) {
    HWND hWnd = MakeWindow();
    // No handler answers WM_CLOSE, so the default handling destroys the window.
    EXPECT_EQ(SendMessage(hWnd, WM_CLOSE, 0, 0), 0);
    EXPECT_FALSE(IsWindow(hWnd));
}

} // namespace
