#include <atomic>
#include <memory>
#include <thread>

#include "tests/platform/UserTestSupport.h"

namespace {

using usertest::MakeWindow;
using usertest::Recorder;
using usertest::WaitFor;

class UserMessages : public usertest::UserTest {};

// An event that closes itself.
struct Event {
    HANDLE handle = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    ~Event() { CloseHandle(handle); }
    operator HANDLE() const { return handle; }
};

TEST_F(UserMessages, PostedMessagesArriveInOrderBeforeQuit) {
    HWND a = MakeWindow();
    HWND b = MakeWindow();
    PostQuitMessage(3);
    ASSERT_TRUE(PostMessage(a, WM_USER + 1, 10, 0));
    ASSERT_TRUE(PostThreadMessage(GetCurrentThreadId(), WM_APP + 1, 11, 0));
    ASSERT_TRUE(PostMessage(b, WM_USER + 2, 12, 0));
    ASSERT_TRUE(PostMessage(a, WM_USER + 3, 13, 0));

    MSG msg;
    std::vector<std::pair<HWND, WPARAM>> got;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
        got.emplace_back(msg.hwnd, msg.wParam);
        DispatchMessage(&msg);
    }
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
    const std::vector<std::pair<HWND, WPARAM>> expected = {{a, 10}, {nullptr, 11}, {b, 12}, {a, 13}};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(Recorder::Get().MessagesOf(a), (std::vector<UINT>{WM_USER + 1, WM_USER + 3}));
}

TEST_F(UserMessages, PeekWithAndWithoutRemoveAndFilters) {
    HWND a = MakeWindow();
    HWND child = MakeWindow(nullptr, a, WS_CHILD, 1);
    HWND b = MakeWindow();
    PostMessage(b, WM_USER + 5, 0, 0);
    PostMessage(child, WM_USER + 6, 0, 0);
    PostThreadMessage(GetCurrentThreadId(), WM_USER + 7, 0, 0);

    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 5));
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)); // still there
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 5));
    // A window filter takes the window's and its children's messages.
    ASSERT_TRUE(PeekMessage(&msg, a, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, child);
    EXPECT_FALSE(PeekMessage(&msg, a, 0, 0, PM_REMOVE));
    // (HWND)-1 takes only the thread's own messages.
    ASSERT_TRUE(PeekMessage(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 7));
    // A range filter.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_USER + 6, WM_USER + 9, PM_REMOVE));
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_USER, WM_USER + 5, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, b);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    // A filter window that does not exist is an error.
    EXPECT_EQ(GetMessage(&msg, HwndFromId(0x7FFFFFF0), 0, 0), -1);
}

TEST_F(UserMessages, PostingToAGoneWindowFailsAndThePosterKeepsTheRecord) {
    HWND hWnd = MakeWindow();
    ASSERT_TRUE(DestroyWindow(hWnd));
    auto* record = new std::string("payload");
    if (!PostMessage(hWnd, WM_APP + 1, 0, reinterpret_cast<LPARAM>(record))) {
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
        delete record; // the poster frees what it could not hand over
    }
    EXPECT_FALSE(PostMessage(nullptr, WM_COPYDATA, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MESSAGE_SYNC_ONLY));
}

TEST_F(UserMessages, AFullQueueRefusesFurtherPosts) {
    HWND hWnd = MakeWindow();
    int accepted = 0;
    while (PostMessage(hWnd, WM_USER, 0, 0) && accepted < 20000)
        ++accepted;
    EXPECT_EQ(accepted, 10000);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_QUOTA));
}

TEST_F(UserMessages, PostThreadMessageFailsUntilTheThreadHasAQueue) {
    Event go;
    Event looking;
    std::atomic<DWORD> threadId{0};
    std::atomic<WPARAM> received{0};
    std::thread worker([&] {
        threadId = GetCurrentThreadId();
        WaitFor(go);
        MSG msg;
        PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE); // makes the queue
        SetEvent(looking);
        if (GetMessage(&msg, nullptr, 0, 0) > 0)
            received = msg.wParam;
    });
    while (!threadId)
        std::this_thread::yield();
    EXPECT_FALSE(PostThreadMessage(threadId, WM_APP + 9, 1, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
    SetEvent(go);
    ASSERT_TRUE(WaitFor(looking));
    EXPECT_TRUE(PostThreadMessage(threadId, WM_APP + 9, 2, 0));
    worker.join();
    EXPECT_EQ(received.load(), 2u);
    // The queue goes with its thread.
    EXPECT_FALSE(PostThreadMessage(threadId, WM_APP + 9, 3, 0));
}

// A thread that is ending refuses further posts before its last look at the
// queue: what was queued before is still taken, what comes after is refused
// (its poster keeps it), to the thread as to its windows.
TEST_F(UserMessages, AThreadThatRefusesPostsKeepsWhatWasQueued) {
    Event queued;
    Event refused;
    Event tried;
    std::atomic<DWORD> threadId{0};
    std::atomic<HWND> window{nullptr};
    std::vector<WPARAM> taken;
    std::thread worker([&] {
        window = MakeWindow();
        threadId = GetCurrentThreadId();
        WaitFor(queued);
        platform::RefusePostedMessages();
        SetEvent(refused);
        WaitFor(tried);
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            taken.push_back(msg.wParam);
        DestroyWindow(window);
    });
    while (!threadId)
        std::this_thread::yield();
    ASSERT_TRUE(PostThreadMessage(threadId, WM_APP + 9, 1, 0));
    ASSERT_TRUE(PostMessage(window, WM_APP + 9, 2, 0));
    SetEvent(queued);
    ASSERT_TRUE(WaitFor(refused));
    EXPECT_FALSE(PostThreadMessage(threadId, WM_APP + 9, 3, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
    EXPECT_FALSE(PostMessage(window, WM_APP + 9, 4, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
    SetEvent(tried);
    worker.join();
    EXPECT_EQ(taken, (std::vector<WPARAM>{1, 2}));
}

TEST_F(UserMessages, SendOnTheSameThreadCallsTheProcedureDirectly) {
    HWND hWnd = MakeWindow([](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER)
            return static_cast<LRESULT>(wParam * 2);
        return std::nullopt;
    });
    PostMessage(hWnd, WM_USER + 1, 0, 0);
    EXPECT_EQ(SendMessage(hWnd, WM_USER, 21, 0), 42);
    // Sent before the posted message was looked at, handled first.
    EXPECT_EQ(Recorder::Get().MessagesOf(hWnd), (std::vector<UINT>{WM_USER}));
    DWORD_PTR result = 0;
    EXPECT_TRUE(SendMessageTimeout(hWnd, WM_USER, 5, 0, SMTO_NORMAL, 0, &result));
    EXPECT_EQ(result, 10u);
    EXPECT_EQ(SendMessage(HwndFromId(0x7FFFFFF0), WM_USER, 1, 0), 0);
}

// Two threads, each with a window, send to each other at the same time many
// times, and one message's handler sends back to the waiting sender: both
// keep handling what is sent to them while they wait, so neither blocks.
TEST_F(UserMessages, CrossThreadSendsInBothDirectionsDoNotDeadlock) {
    constexpr int kRounds = 200;
    struct Side {
        HWND window = nullptr;
        Event ready;
        Event done;
        std::atomic<int> wrong{0};
        std::atomic<int> nested{0};
    } sides[2];

    auto run = [&](int self) {
        Side& me = sides[self];
        Side& other = sides[1 - self];
        me.window = MakeWindow([&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
            if (message == WM_USER)
                return static_cast<LRESULT>(wParam + 1);
            if (message == WM_USER + 1) {
                // Sends back to the thread that is waiting for this answer.
                ++me.nested;
                return SendMessage(other.window, WM_USER, wParam, 0) + 1;
            }
            return std::nullopt;
        });
        SetEvent(me.ready);
        WaitFor(other.ready);
        for (int i = 0; i < kRounds; ++i) {
            const UINT message = (i % 10 == 0) ? WM_USER + 1 : WM_USER;
            const LRESULT expected = (message == WM_USER + 1) ? i + 2 : i + 1;
            if (SendMessage(other.window, message, static_cast<WPARAM>(i), 0) != expected)
                ++me.wrong;
        }
        SetEvent(me.done);
        // Keep answering until the other side has finished too.
        HANDLE otherDone = other.done;
        while (MsgWaitForMultipleObjects(1, &otherDone, FALSE, 10000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
            usertest::PumpReady();
        DestroyWindow(me.window);
    };
    std::thread first(run, 0);
    std::thread second(run, 1);
    first.join();
    second.join();
    for (Side& side : sides) {
        EXPECT_EQ(side.wrong.load(), 0);
        EXPECT_EQ(side.nested.load(), kRounds / 10);
    }
}

TEST_F(UserMessages, SendTimeoutWithdrawsTheMessageAndCopyDataIsCopied) {
    Event created;
    Event release;
    HWND target = nullptr;
    std::vector<std::string> received;
    const void* receivedAt = nullptr;
    std::thread owner([&] {
        target = MakeWindow([&](HWND h, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            if (message == WM_COPYDATA) {
                auto* data = reinterpret_cast<COPYDATASTRUCT*>(lParam);
                received.emplace_back(static_cast<const char*>(data->lpData), data->cbData);
                receivedAt = data->lpData;
                return static_cast<LRESULT>(data->dwData + 1);
            }
            if (message == WM_USER)
                DestroyWindow(h);
            if (message == WM_DESTROY)
                PostQuitMessage(0);
            return std::nullopt;
        });
        SetEvent(created);
        WaitFor(release); // busy: not looking at its queue
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0) > 0)
            DispatchMessage(&msg);
    });
    ASSERT_TRUE(WaitFor(created));

    char first[] = "first";
    COPYDATASTRUCT data;
    data.dwData = 1;
    data.cbData = 5;
    data.lpData = first;
    DWORD_PTR result = 7;
    EXPECT_EQ(
        SendMessageTimeout(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, 5, &result),
        0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
    EXPECT_EQ(result, 7u);

    SetEvent(release);
    char second[] = "second";
    data.dwData = 2;
    data.cbData = 6;
    data.lpData = second;
    EXPECT_EQ(SendMessageTimeout(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_BLOCK, 10000,
                                 &result),
              1);
    EXPECT_EQ(result, 3u);
    SendMessage(target, WM_USER, 0, 0);
    owner.join();
    // The withdrawn message was never handled; the receiver read its own copy.
    EXPECT_EQ(received, (std::vector<std::string>{"second"}));
    EXPECT_NE(receivedAt, static_cast<const void*>(second));
}

TEST_F(UserMessages, SendersAreReleasedWhenTheTargetThreadEnds) {
    Event created;
    HWND target = nullptr;
    std::thread owner([&] {
        target = MakeWindow();
        SetEvent(created);
        // Waits until a message has been sent to it, then ends without
        // handling it.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10000, QS_SENDMESSAGE);
    });
    ASSERT_TRUE(WaitFor(created));
    EXPECT_EQ(SendMessage(target, WM_USER, 0, 0), 0);
    owner.join();
    EXPECT_FALSE(IsWindow(target));
    EXPECT_EQ(Recorder::Get().MessagesOf(target), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
}

TEST_F(UserMessages, AThreadEndingWithMessagesAndTimersCleansUp) {
    HWND left = nullptr;
    DWORD threadId = 0;
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID parameter) -> DWORD {
            auto* out = static_cast<HWND*>(parameter);
            *out = MakeWindow();
            SetTimer(*out, 1, 10, nullptr);
            PostMessage(*out, WM_USER, 0, 0);
            PostMessage(nullptr, WM_USER + 1, 0, 0);
            PostQuitMessage(0);
            return 0; // ends without looking at its queue
        },
        &left, 0, &threadId);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(WaitFor(thread));
    CloseHandle(thread);
    // By the time the thread counts as ended its window is gone, destroyed on
    // its own thread, and nothing can be posted to it any more.
    ASSERT_NE(left, nullptr);
    EXPECT_FALSE(IsWindow(left));
    EXPECT_EQ(Recorder::Get().MessagesOf(left), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(PostMessage(left, WM_USER, 0, 0));
    EXPECT_FALSE(PostThreadMessage(threadId, WM_USER, 0, 0));
}

TEST_F(UserMessages, MsgWaitWakesForObjectsPostsAndSends) {
    Event event;
    HANDLE handles[1] = {event};
    // Nothing yet: times out.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, handles, FALSE, 0, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT));
    // A posted message is input; a mask without it ignores it.
    PostMessage(nullptr, WM_USER, 0, 0);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, handles, FALSE, 0, QS_SENDMESSAGE),
              static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(MsgWaitForMultipleObjects(1, handles, FALSE, 0, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
    usertest::DrainQueue();
    // An object signalled by another thread.
    std::thread setter([&] { SetEvent(event); });
    EXPECT_EQ(MsgWaitForMultipleObjects(1, handles, FALSE, 10000, QS_ALLINPUT), WAIT_OBJECT_0);
    setter.join();
    ResetEvent(event);
    // A message sent from another thread wakes the wait; the next look at the
    // queue handles it.
    HWND hWnd = MakeWindow([](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        return message == WM_USER + 3 ? std::optional<LRESULT>(99) : std::nullopt;
    });
    std::atomic<LRESULT> answer{0};
    std::thread sender([&] { answer = SendMessage(hWnd, WM_USER + 3, 0, 0); });
    EXPECT_EQ(MsgWaitForMultipleObjects(1, handles, FALSE, 10000, QS_SENDMESSAGE), WAIT_OBJECT_0 + 1);
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)); // sent messages are not returned
    sender.join();
    EXPECT_EQ(answer.load(), 99);
}

} // namespace
