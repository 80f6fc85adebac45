// Waits for input count only what the thread's last look at its queue has not
// seen, so that loops which leave messages in the queue do not spin.

#include <chrono>

#include "tests/platform/UserTestSupport.h"

namespace {

using usertest::MakeWindow;

class UserWait : public usertest::UserTest {
protected:
    platform::ScopedVirtualClock clock{1000};
};

TEST_F(UserWait, InputSeenByALookDoesNotWakeAgain) {
    HWND hWnd = MakeWindow();
    MSG msg;
    struct Case {
        const char* what;
        void (*leave)(HWND hWnd, platform::VirtualClock& clock);
        // The look: a peek that leaves the input in the queue.
        UINT filterMin;
        UINT filterMax;
        UINT remove;
    } cases[] = {
        {"posted, peeked without removing", [](HWND h, platform::VirtualClock&) { PostMessage(h, WM_USER, 0, 0); },
         0, 0, PM_NOREMOVE},
        {"posted, outside the peek's filter", [](HWND h, platform::VirtualClock&) { PostMessage(h, WM_USER, 0, 0); },
         WM_TIMER, WM_TIMER, PM_REMOVE},
        {"quit, outside the peek's filter", [](HWND, platform::VirtualClock&) { PostQuitMessage(3); }, WM_USER,
         WM_USER, PM_REMOVE},
        {"due timer, outside the peek's filter",
         [](HWND h, platform::VirtualClock& c) {
             SetTimer(h, 1, 100, nullptr);
             c.Advance(100);
         },
         WM_USER, WM_USER, PM_REMOVE},
        {"window to paint, outside the peek's filter",
         [](HWND h, platform::VirtualClock&) {
             ShowWindow(h, SW_SHOWNA);
             InvalidateRect(h, nullptr, TRUE);
         },
         WM_USER, WM_USER, PM_REMOVE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.leave(hWnd, *clock);
        EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT), WAIT_OBJECT_0) << "new input";
        PeekMessage(&msg, nullptr, c.filterMin, c.filterMax, c.remove);
        EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT))
            << "seen input";
        // What comes next wakes the wait, and the input left behind is still there.
        PostMessage(hWnd, WM_USER + 1, 0, 0);
        EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT), WAIT_OBJECT_0);
        EXPECT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
        KillTimer(hWnd, 1);
        ValidateRect(hWnd, nullptr);
        ShowWindow(hWnd, SW_HIDE);
        usertest::DrainQueue();
    }
}

TEST_F(UserWait, ACharacterTranslatedFromATakenKeyIsNew) {
    HWND hWnd = MakeWindow();
    PostMessage(hWnd, WM_KEYDOWN, VK_RETURN, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    ASSERT_TRUE(TranslateMessage(&msg));
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT), WAIT_OBJECT_0);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_CHAR));
}

TEST_F(UserWait, ALoopPeekingNarrowerThanItWaitsDoesNotSpin) {
    HWND hWnd = MakeWindow();
    PostMessage(hWnd, WM_USER, 0, 0); // never taken by the loop below
    SetTimer(hWnd, 1, 100, nullptr);
    int timers = 0;
    int rounds = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < end) {
        if (++rounds == 2)
            clock->Advance(100);
        MSG msg;
        while (PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE))
            ++timers;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    // A spinning loop would go round many thousand times; this one waits its
    // 50 ms each round.
    EXPECT_LT(rounds, 20);
    EXPECT_GE(timers, 1);
}

} // namespace
