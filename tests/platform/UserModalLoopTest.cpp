/*
 * Tests the platform's modal loop, where RunModalLoop pumps the calling thread's messages for one
 * window until EndModalLoop hands it a result. The tests cover the value it returns when the
 * window is destroyed, when WM_QUIT arrives, when loops nest and when a pre-translate callback is
 * given. Handlers advance a virtual clock by hand, so timers become due only when a handler moves
 * it. Each test starts from a thread with no windows, timers or messages.
 */
#include <thread>

#include "tests/platform/UserTestSupport.h"

namespace {

using usertest::MakeWindow;

class UserModalLoop : public usertest::UserTest {
protected:
    // Shared by every test, starting at 1000; the tests make timers due by calling Advance on it.
    platform::ScopedVirtualClock clock{1000};
};

TEST_F(UserModalLoop, DeliversPostedSentAndTimerMessagesUntilEnded) {
    int ticks = 0;
    LRESULT sentAnswer = 0;
    HWND other = nullptr;
    HWND modal = MakeWindow([&](HWND h, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        switch (message) {
        case WM_USER: // posted: time passes
            // Advancing by the timer's period of 100 makes the timer set below due once this
            // posted message has been handled.
            clock->Advance(100);
            return 0;
        case WM_USER + 1: // sent from another thread
            return 5;
        case WM_TIMER:
            // The first two ticks each advance 100 to make the next tick due, and the third ends
            // the loop with 7, so ticks ends at 3.
            if (++ticks < 3)
                clock->Advance(100);
            else
                platform::EndModalLoop(h, 7);
            return 0;
        }
        return std::nullopt;
    });
    other = MakeWindow();
    SetTimer(modal, 1, 100, nullptr);
    PostMessage(modal, WM_USER, 0, 0);
    // The sender blocks inside SendMessage until the loop on this thread dispatches WM_USER + 1,
    // and the answer 5 is stored in sentAnswer.
    std::thread sender([&] { sentAnswer = SendMessage(modal, WM_USER + 1, 0, 0); });
    // The loop starts with the sent message waiting (not yet handled).
    ASSERT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 10000, QS_SENDMESSAGE), WAIT_OBJECT_0);
    PostMessage(other, WM_USER + 2, 0, 0); // other windows of the thread go on too
    EXPECT_EQ(platform::RunModalLoop(modal), 7);
    sender.join();
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(sentAnswer, 5);
    // MessagesOf leaves out creation, size and move messages, so other's list holds only the
    // posted one.
    EXPECT_EQ(usertest::Recorder::Get().MessagesOf(other), (std::vector<UINT>{WM_USER + 2}));
    // Ending the loop leaves its window alive.
    EXPECT_TRUE(IsWindow(modal));
}

TEST_F(UserModalLoop, EndsWhenItsWindowIsDestroyed) {
    struct Case {
        const char* how;
        UINT message;
    } cases[] = {{"by a posted message", WM_USER}, {"by a timer", WM_TIMER}};
    for (const Case& c : cases) {
        HWND modal = MakeWindow([&](HWND h, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message == c.message)
                DestroyWindow(h);
            return std::nullopt;
        });
        if (c.message == WM_TIMER) {
            SetTimer(modal, 1, 100, nullptr);
            // Moving the clock by the period makes the timer due before the loop starts.
            clock->Advance(100);
        } else {
            PostMessage(modal, c.message, 0, 0);
        }
        EXPECT_EQ(platform::RunModalLoop(modal), -1) << c.how;
        EXPECT_FALSE(IsWindow(modal));
    }
}

TEST_F(UserModalLoop, QuitEndsTheLoopAndIsPostedAgain) {
    HWND modal = MakeWindow();
    // The quit is queued before the loop runs; the loop returns -1 and puts WM_QUIT back with the
    // same code 4.
    PostQuitMessage(4);
    EXPECT_EQ(platform::RunModalLoop(modal), -1);
    MSG msg;
    EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.wParam, 4u);
}

TEST_F(UserModalLoop, NestedLoopsEndInnermostFirst) {
    HWND outer = nullptr;
    HWND inner = nullptr;
    std::vector<std::string> events;
    outer = MakeWindow([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER) {
            events.push_back("inner starts");
            events.push_back("inner ended with " + std::to_string(platform::RunModalLoop(inner)));
        }
        return std::nullopt;
    });
    inner = MakeWindow([&](HWND h, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER) {
            // The outer loop is asked to end first; it still waits for the inner one.
            EXPECT_TRUE(platform::EndModalLoop(outer, 1));
            EXPECT_TRUE(platform::EndModalLoop(h, 2));
            // A second end of the same loop is refused, so the first value, 2, stands.
            EXPECT_FALSE(platform::EndModalLoop(h, 3));
        }
        return std::nullopt;
    });
    PostMessage(outer, WM_USER, 0, 0);
    PostMessage(inner, WM_USER, 0, 0);
    events.push_back("outer ended with " + std::to_string(platform::RunModalLoop(outer)));
    EXPECT_EQ(events, (std::vector<std::string>{"inner starts", "inner ended with 2", "outer ended with 1"}));
    EXPECT_FALSE(platform::EndModalLoop(outer, 0));
}

TEST_F(UserModalLoop, PreTranslateSeesPostedMessagesFirst) {
    HWND modal = MakeWindow();
    PostMessage(modal, WM_USER, 0, 0);
    PostMessage(modal, WM_USER + 1, 0, 0);
    PostMessage(modal, WM_USER + 2, 0, 0);
    std::vector<UINT> seen;
    const INT_PTR result = platform::RunModalLoop(modal, [&](MSG* msg) -> BOOL {
        seen.push_back(msg->message);
        if (msg->message == WM_USER + 2)
            platform::EndModalLoop(modal, 0);
        // Returning true swallows WM_USER + 1, which is why the recorder sees only WM_USER and
        // WM_USER + 2.
        return msg->message == WM_USER + 1; // swallowed
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(seen, (std::vector<UINT>{WM_USER, WM_USER + 1, WM_USER + 2}));
    EXPECT_EQ(usertest::Recorder::Get().MessagesOf(modal), (std::vector<UINT>{WM_USER, WM_USER + 2}));
}

} // namespace
