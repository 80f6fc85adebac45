/*
 * Exercises the Win32-style threading layer from platform/win.h against the results Win32 gives:
 * threads made by CreateThread and _beginthreadex, auto- and manual-reset events, single and
 * multiple waits, bad handles, critical sections and interlocked operations. Handles go into a
 * HandleCloser, so they are closed when the test's scope ends, even when an ASSERT returns early.
 * Tests that start std::thread workers join them all before checking what the workers counted or
 * saw.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/win.h"

namespace {

// Closes every handle it was given, in the order added, when it goes out of scope; Add hands the
// handle back so it can wrap the creating call inline.
struct HandleCloser {
    std::vector<HANDLE> handles;
    HANDLE Add(HANDLE h) {
        handles.push_back(h);
        return h;
    }
    ~HandleCloser() {
        for (HANDLE h : handles)
            CloseHandle(h);
    }
};

// The thread's exit code is the pointer value it was given, so passing 77 makes GetExitCodeThread
// answer 77.
DWORD ReturnParameter(LPVOID parameter) {
    return static_cast<DWORD>(reinterpret_cast<uintptr_t>(parameter));
}

TEST(Threads, ExitCodeIdAndJoinByWait) {
    HandleCloser closer;
    DWORD id = 0;
    HANDLE thread = closer.Add(
        CreateThread(nullptr, 0, ReturnParameter, reinterpret_cast<LPVOID>(uintptr_t{77}), 0, &id));
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());
    EXPECT_EQ(GetThreadId(thread), id);
    // A thread's handle becomes signalled when the thread ends, so an INFINITE wait is a join.
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 77u);
    // A finished thread stays signalled.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
}

TEST(Threads, SuspendedThreadRunsOnlyAfterResume) {
    HandleCloser closer;
    // Static because the lambda must have no captures to convert to the function pointer
    // _beginthreadex takes; reset on each run since a static keeps its value when the test
    // repeats.
    static std::atomic<int> ran{0};
    ran = 0;
    auto body = [](void*) -> unsigned {
        ran = 1;
        return 5;
    };
    unsigned id = 0;
    HANDLE thread = closer.Add(
        reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, body, nullptr, CREATE_SUSPENDED, &id)));
    ASSERT_NE(thread, nullptr);
    // While suspended the body cannot run: a 20 ms wait times out and the exit code is still
    // STILL_ACTIVE.
    EXPECT_EQ(WaitForSingleObject(thread, 20), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(ran.load(), 0);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
    // ResumeThread answers the suspend count before the call, which is 1 for a thread created
    // suspended.
    EXPECT_EQ(ResumeThread(thread), 1u);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(ran.load(), 1);
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 5u);
}

TEST(Threads, IdsAreDistinctPerThread) {
    const DWORD mine = GetCurrentThreadId();
    EXPECT_EQ(GetCurrentThreadId(), mine);
    DWORD other = 0;
    // Threads started by std::thread get ids from GetCurrentThreadId as well, distinct from the
    // caller's.
    std::thread([&] { other = GetCurrentThreadId(); }).join();
    EXPECT_NE(other, 0u);
    EXPECT_NE(other, mine);
}

TEST(Events, AutoResetWakesOneWaiterPerSet) {
    HandleCloser closer;
    // Auto-reset (FALSE), initially unset (FALSE).
    HANDLE event = closer.Add(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    SetEvent(event);
    // Setting twice before a wait is still one wake-up.
    SetEvent(event);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    // The first wait consumed the set, so a second zero wait times out.
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));

    // A set made while nobody waits is kept until a waiter takes it.
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            // Each waiter gives up after 5 s, so a lost set makes the count fall short instead of
            // hanging the join.
            if (WaitForSingleObject(event, 5000) == WAIT_OBJECT_0)
                ++woken;
        });
    // If the main thread's own zero-timeout poll takes the set before any waiter does, it sets
    // again and yields; the inner loop ends only when the poll finds the event unset, meaning a
    // waiter consumed it, so each of the three rounds wakes one waiter.
    for (int i = 0; i < 3; ++i) {
        SetEvent(event);
        // Each set is taken by exactly one waiter before the next.
        while (WaitForSingleObject(event, 0) == WAIT_OBJECT_0)
            SetEvent(event), std::this_thread::yield();
    }
    for (auto& t : waiters)
        t.join();
    EXPECT_EQ(woken.load(), 3);
}

TEST(Events, ManualResetStaysSetForEveryWaiter) {
    HandleCloser closer;
    // Manual-reset (TRUE) and initially set (TRUE): waits do not clear it, only ResetEvent does.
    HANDLE event = closer.Add(CreateEvent(nullptr, TRUE, TRUE, nullptr));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    ResetEvent(event);
    EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));

    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back([&] {
            if (WaitForSingleObject(event, 5000) == WAIT_OBJECT_0)
                ++woken;
        });
    // One set on a manual-reset event releases all four waiters at once.
    SetEvent(event);
    for (auto& t : waiters)
        t.join();
    EXPECT_EQ(woken.load(), 4);
}

TEST(Events, WaitTimesOutWithoutASet) {
    HandleCloser closer;
    HANDLE event = closer.Add(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    EXPECT_EQ(WaitForSingleObject(event, 5), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST(Waits, AnyAnswersTheLowestSignalledIndex) {
    HandleCloser closer;
    HANDLE events[4];
    for (auto& e : events)
        e = closer.Add(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    // Both index 3 and index 1 are set; an any-wait answers the lowest, WAIT_OBJECT_0 + 1.
    SetEvent(events[3]);
    SetEvent(events[1]);
    EXPECT_EQ(WaitForMultipleObjects(4, events, FALSE, 0), WAIT_OBJECT_0 + 1);
    // Only the object that satisfied the wait was reset.
    EXPECT_EQ(WaitForMultipleObjects(4, events, FALSE, 0), WAIT_OBJECT_0 + 3);
    // Both auto-reset events have now been taken, so nothing is left.
    EXPECT_EQ(WaitForMultipleObjects(4, events, FALSE, 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST(Waits, AnyWakesOnASetFromAnotherThread) {
    HandleCloser closer;
    HANDLE events[2] = {closer.Add(CreateEvent(nullptr, FALSE, FALSE, nullptr)),
                        closer.Add(CreateEvent(nullptr, FALSE, FALSE, nullptr))};
    // The setter may run before or after the wait starts; either way the wait answers index 1.
    std::thread setter([&] { SetEvent(events[1]); });
    EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 5000), WAIT_OBJECT_0 + 1);
    setter.join();
}

TEST(Waits, AllNeedsEveryObjectAndTakesThemTogether) {
    HandleCloser closer;
    HANDLE events[2] = {closer.Add(CreateEvent(nullptr, FALSE, FALSE, nullptr)),
                        closer.Add(CreateEvent(nullptr, FALSE, FALSE, nullptr))};
    SetEvent(events[0]);
    // Wait-all times out while events[1] is still unset.
    EXPECT_EQ(WaitForMultipleObjects(2, events, TRUE, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    // A failed wait-all takes nothing.
    EXPECT_EQ(WaitForSingleObject(events[0], 0), WAIT_OBJECT_0);
    SetEvent(events[0]);
    SetEvent(events[1]);
    // With both set the wait-all succeeds and resets both, so an any-wait right after times out.
    EXPECT_EQ(WaitForMultipleObjects(2, events, TRUE, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST(Waits, BadHandlesFail) {
    // Closing succeeds once; the closed handle, a null handle and a zero count all fail.
    HANDLE event = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    ASSERT_TRUE(CloseHandle(event));
    EXPECT_FALSE(CloseHandle(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
    EXPECT_FALSE(SetEvent(event));
    EXPECT_EQ(WaitForMultipleObjects(0, nullptr, FALSE, 0), WAIT_FAILED);
}

TEST(Waits, ClosingTheHandleOfAWaitedObjectIsSafe) {
    // Closed by the test itself rather than a HandleCloser, while the waiter may still be using
    // the handle.
    HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    // Whether the wait starts before or after the close, it must answer
    // (time-out or failure) without touching a freed object.
    std::thread waiter([&] {
        const DWORD result = WaitForSingleObject(event, 30);
        EXPECT_TRUE(result == WAIT_TIMEOUT || result == WAIT_FAILED) << result;
    });
    CloseHandle(event);
    waiter.join();
}

TEST(CriticalSections, AreReentrantAndExclusive) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    // The owner enters twice, so it must leave twice before another thread can get in.
    EnterCriticalSection(&section); // the owner enters again
    std::atomic<BOOL> otherGot{TRUE};
    std::thread([&] { otherGot = TryEnterCriticalSection(&section); }).join();
    EXPECT_FALSE(otherGot.load());
    LeaveCriticalSection(&section);
    std::thread([&] { otherGot = TryEnterCriticalSection(&section); }).join();
    EXPECT_FALSE(otherGot.load()); // still held once
    LeaveCriticalSection(&section);

    // A plain LONG with no atomics: only the section's exclusion makes the total come out at
    // exactly 4 × 10000 = 40000.
    LONG counter = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                EnterCriticalSection(&section);
                counter = counter + 1;
                LeaveCriticalSection(&section);
            }
        });
    for (auto& w : workers)
        w.join();
    EXPECT_EQ(counter, 40000);
    // Deleted only after every worker has joined.
    DeleteCriticalSection(&section);
}

TEST(Interlocked, OperationsAnswerAsWin32Does) {
    // Increment and Decrement answer the new value; Exchange, CompareExchange and ExchangeAdd
    // answer the old one. CompareExchange takes (target, new value, comparand).
    LONG volatile value = 5;
    EXPECT_EQ(InterlockedIncrement(&value), 6);
    EXPECT_EQ(InterlockedDecrement(&value), 5);
    EXPECT_EQ(InterlockedExchange(&value, 9), 5); // the old value
    EXPECT_EQ(value, 9);
    EXPECT_EQ(InterlockedCompareExchange(&value, 1, 8), 9); // no match: unchanged
    EXPECT_EQ(value, 9);
    EXPECT_EQ(InterlockedCompareExchange(&value, 1, 9), 9);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(InterlockedExchangeAdd(&value, 10), 1);
    EXPECT_EQ(value, 11);

    // Four threads of 10000 increments each must total 40000 with no lost update.
    LONG volatile shared = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < 10000; ++i)
                InterlockedIncrement(&shared);
        });
    for (auto& w : workers)
        w.join();
    EXPECT_EQ(shared, 40000);
}

} // namespace
