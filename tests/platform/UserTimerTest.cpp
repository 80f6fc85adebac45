/*
 * Tests window and thread timers against a virtual clock that starts at 1000 ms, so each test can
 * move time by exact amounts and see which WM_TIMERs are ready. Most tests follow the same
 * pattern: set timers, call clock->Advance, then drain the queue with Ticks. They cover when
 * timers fire, catching up after a late period, resetting and killing, per-window ids, ordering
 * against posted messages, the minimum period, timer procedures, destroyed windows and waking
 * blocked waits. The last test is the only one that runs on the real clock.
 */
#include <atomic>
#include <thread>

#include "tests/platform/UserTestSupport.h"

namespace {

using usertest::MakeWindow;
using usertest::WaitFor;

// The fixture's clock member also drives GetTickCount, which is why the UI-thread test below reads
// 1100 and 1400.
class UserTimers : public usertest::UserTest {
protected:
    // The timer ids of the WM_TIMERs ready now, dispatched in order.
    std::vector<UINT_PTR> Ticks() {
        // Removes every ready message, not only timers, so nothing is left over for the next step.
        // Each message is dispatched so that timer procedures run.
        std::vector<UINT_PTR> ids;
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_TIMER)
                ids.push_back(msg.wParam);
            DispatchMessage(&msg);
        }
        return ids;
    }
    platform::ScopedVirtualClock clock{1000};
};

using Ids = std::vector<UINT_PTR>;

// Timer 1 is due at 1100, 1200 and 1300, and timer 2 at 1250. The final zero step checks that the
// drain at 1300 left nothing behind; timer 2's next tick is not until 1500.
TEST_F(UserTimers, EachTimerFiresExactlyWhenDueOnTheVirtualClock) {
    HWND hWnd = MakeWindow();
    ASSERT_EQ(SetTimer(hWnd, 1, 100, nullptr), 1u);
    ASSERT_EQ(SetTimer(hWnd, 2, 250, nullptr), 2u);
    struct Step {
        uint64_t advance;
        Ids expected;
    } steps[] = {
        {99, {}},     // 1099
        {1, {1}},     // 1100
        {99, {}},     // 1199
        {51, {1, 2}}, // 1250: timer 1 was due at 1200, before timer 2
        {50, {1}},    // 1300
        {0, {}},
    };
    for (const Step& step : steps) {
        clock->Advance(step.advance);
        EXPECT_EQ(Ticks(), step.expected) << "at " << GetTickCount();
    }
}

// Timer set at 1000 with period 100, read late at 2050: only one WM_TIMER is produced. The next
// tick stays on the original grid (2100) instead of restarting from the late read (2150).
TEST_F(UserTimers, ALateTimerFiresOnceAndKeepsItsBeat) {
    HWND hWnd = MakeWindow();
    SetTimer(hWnd, 1, 100, nullptr);
    clock->Advance(1050); // ten periods missed: one WM_TIMER
    EXPECT_EQ(Ticks(), (Ids{1}));
    clock->Advance(49); // 2099: the beat is 2100, not 2150
    EXPECT_EQ(Ticks(), Ids{});
    clock->Advance(1);
    EXPECT_EQ(Ticks(), (Ids{1}));
    // Looking without removing does not use the tick up.
    clock->Advance(100);
    MSG msg;
    // At 2200 a non-removing peek sees the WM_TIMER. Ticks still receives it exactly once.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(Ticks(), (Ids{1}));
}

// Reset at 1080 moves the next tick to 1180, so the old 1100 tick never comes. The 300 ms timer
// set at 1180 is first due at 1480. At 1780 the timer is due but killed, and the second kill fails
// because the timer is already gone.
TEST_F(UserTimers, SettingAgainReplacesAndRestartsKillingStops) {
    HWND hWnd = MakeWindow();
    SetTimer(hWnd, 1, 100, nullptr);
    clock->Advance(80);
    SetTimer(hWnd, 1, 100, nullptr); // restarts: next at 1180
    clock->Advance(20);
    EXPECT_EQ(Ticks(), Ids{});
    clock->Advance(80);
    EXPECT_EQ(Ticks(), (Ids{1}));
    SetTimer(hWnd, 1, 300, nullptr); // a new period, from now
    clock->Advance(299);
    EXPECT_EQ(Ticks(), Ids{});
    clock->Advance(1);
    EXPECT_EQ(Ticks(), (Ids{1}));

    // A due timer that is killed before its WM_TIMER is taken makes none.
    clock->Advance(300);
    EXPECT_TRUE(KillTimer(hWnd, 1));
    EXPECT_EQ(Ticks(), Ids{});
    EXPECT_FALSE(KillTimer(hWnd, 1));
    clock->Advance(1000);
    EXPECT_EQ(Ticks(), Ids{});
}

// Both windows use id 0 without clashing. Window a is due at 1100 and b at 1150, and the drain at
// 1150 returns them in that order. This loop only peeks and does not dispatch.
TEST_F(UserTimers, IdsArePerWindowAndIdZeroWorks) {
    HWND a = MakeWindow();
    HWND b = MakeWindow();
    EXPECT_EQ(SetTimer(a, 0, 100, nullptr), 1u); // nonzero answer for id 0
    SetTimer(b, 0, 150, nullptr);
    clock->Advance(150);
    std::vector<std::pair<HWND, UINT_PTR>> got;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        got.emplace_back(msg.hwnd, msg.wParam);
    EXPECT_EQ(got, (std::vector<std::pair<HWND, UINT_PTR>>{{a, 0}, {b, 0}}));
    EXPECT_TRUE(KillTimer(a, 0));
    EXPECT_TRUE(KillTimer(b, 0));
}

// The timer became due before the posts, yet both posted messages are removed ahead of it.
TEST_F(UserTimers, PostedMessagesComeBeforeTimers) {
    HWND hWnd = MakeWindow();
    SetTimer(hWnd, 1, 100, nullptr);
    clock->Advance(100);
    PostMessage(hWnd, WM_USER, 0, 0);
    PostMessage(hWnd, WM_USER + 1, 0, 0);
    std::vector<UINT> order;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        order.push_back(msg.message);
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_USER + 1, WM_TIMER}));
}

// A 1 ms period does not fire until USER_TIMER_MINIMUM has passed.
TEST_F(UserTimers, PeriodsBelowTheMinimumAreRaised) {
    HWND hWnd = MakeWindow();
    SetTimer(hWnd, 1, 1, nullptr);
    clock->Advance(USER_TIMER_MINIMUM - 1);
    EXPECT_EQ(Ticks(), Ids{});
    clock->Advance(1);
    EXPECT_EQ(Ticks(), (Ids{1}));
}

// Global because a TIMERPROC has no context argument; each test that uses it clears it first.
std::vector<std::pair<HWND, UINT_PTR>> g_procCalls;
void CALLBACK RecordTimerProc(HWND hWnd, UINT message, UINT_PTR id, DWORD) {
    EXPECT_EQ(message, static_cast<UINT>(WM_TIMER));
    g_procCalls.emplace_back(hWnd, id);
}

// With no window, SetTimer chooses the id. Id 999 is not an existing thread timer, so it also gets
// a fresh id. At 1100 both 100 ms timers fire and the 500 ms one does not.
TEST_F(UserTimers, TimerProceduresAreCalledByDispatchOnlyForLiveTimers) {
    g_procCalls.clear();
    HWND hWnd = MakeWindow();
    SetTimer(hWnd, 4, 100, &RecordTimerProc);
    const UINT_PTR threadTimer = SetTimer(nullptr, 0, 100, &RecordTimerProc);
    EXPECT_NE(threadTimer, 0u);
    // Asking for an id that is not a thread timer gives a new one.
    const UINT_PTR another = SetTimer(nullptr, 999, 500, &RecordTimerProc);
    EXPECT_NE(another, threadTimer);
    clock->Advance(100);
    EXPECT_EQ(Ticks(), (Ids{4, threadTimer}));
    EXPECT_EQ(g_procCalls, (std::vector<std::pair<HWND, UINT_PTR>>{{hWnd, 4}, {nullptr, threadTimer}}));
    // The window procedure did not see the WM_TIMER.
    EXPECT_EQ(usertest::Recorder::Get().MessagesOf(hWnd), std::vector<UINT>{});

    // A WM_TIMER posted with an address in lParam is not a call.
    g_procCalls.clear();
    // lParam holds the procedure's address, but a posted WM_TIMER is not a real timer, so
    // dispatching it calls nothing.
    PostMessage(hWnd, WM_TIMER, 77, reinterpret_cast<LPARAM>(&RecordTimerProc));
    Ticks();
    EXPECT_TRUE(g_procCalls.empty());
    KillTimer(nullptr, threadTimer);
    KillTimer(nullptr, another);
}

// The tick due at 1100 is queued before the destroy and is dropped with the window. After that,
// the dead handle takes no new timer and has none to kill.
TEST_F(UserTimers, TimersOfADestroyedWindowStop) {
    HWND hWnd = MakeWindow();
    SetTimer(hWnd, 1, 100, nullptr);
    clock->Advance(100);
    ASSERT_TRUE(DestroyWindow(hWnd));
    EXPECT_EQ(Ticks(), Ids{});
    EXPECT_EQ(SetTimer(hWnd, 1, 100, nullptr), 0u);
    EXPECT_FALSE(KillTimer(hWnd, 1));
}

TEST_F(UserTimers, AThreadBlockedInGetMessageWakesWhenTheClockIsAdvanced) {
    // Auto-reset events, so each WaitFor(ticked) consumes one signal. The second wait therefore
    // needs a second tick.
    HANDLE ready = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    HANDLE ticked = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    std::vector<DWORD> tickTimes;
    HWND hWnd = nullptr;
    std::thread ui([&] {
        hWnd = MakeWindow([&](HWND h, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message == WM_TIMER) {
                tickTimes.push_back(GetTickCount());
                SetEvent(ticked);
            }
            if (message == WM_CLOSE) {
                DestroyWindow(h);
                PostQuitMessage(0);
            }
            return std::nullopt;
        });
        SetTimer(hWnd, 1, 100, nullptr);
        // Signalled only after SetTimer, so the first Advance cannot happen before the timer
        // exists.
        SetEvent(ready);
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0) > 0)
            DispatchMessage(&msg);
    });
    ASSERT_TRUE(WaitFor(ready));
    clock->Advance(100);
    ASSERT_TRUE(WaitFor(ticked));
    // 1100 + 300 reaches 1400 with three periods passed. Only one tick results, which gives the
    // expected times 1100 and 1400.
    clock->Advance(300);
    ASSERT_TRUE(WaitFor(ticked));
    PostMessage(hWnd, WM_CLOSE, 0, 0);
    // Joining before reading tickTimes means the UI thread has finished writing it.
    ui.join();
    EXPECT_EQ(tickTimes, (std::vector<DWORD>{1100, 1400}));
    CloseHandle(ready);
    CloseHandle(ticked);
}

TEST_F(UserTimers, MsgWaitWakesForADueTimer) {
    HWND hWnd = MakeWindow();
    SetTimer(hWnd, 1, 100, nullptr);
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_TIMER), static_cast<DWORD>(WAIT_TIMEOUT));
    std::thread advancer([&] { clock->Advance(100); });
    // With zero handles, WAIT_OBJECT_0 means input arrived. The wait returns when the other thread
    // moves the clock to 1100, long before 10000 ms.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 10000, QS_TIMER), WAIT_OBJECT_0);
    advancer.join();
}

// The only test on the real clock: a blocked GetMessage wakes by itself for
// the shortest timer.
TEST(UserTimersRealClock, GetMessageWakesForTheNextTimer) {
    // Plain TEST, so there is no fixture and no virtual clock here.
    HWND hWnd = MakeWindow();
    SetTimer(hWnd, 3, USER_TIMER_MINIMUM, nullptr);
    const DWORD start = GetTickCount();
    MSG msg;
    ASSERT_GT(GetMessage(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(msg.wParam, 3u);
    // Allows one millisecond of slack below USER_TIMER_MINIMUM.
    EXPECT_GE(GetTickCount() - start, static_cast<DWORD>(USER_TIMER_MINIMUM) - 1);
    DestroyWindow(hWnd);
}

} // namespace
