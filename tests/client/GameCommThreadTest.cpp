#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "client/GameApp.h"
#include "client/GameCommThread.h"
#include "net/VxlMessage.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/platform/UserTestSupport.h"

namespace {

using clienttest::Eventually;

// A received message as the network library posts it.
void PostServerMessage(DWORD code, int dataLength) {
    auto* context = new VxlMessageContext;
    context->connectionId = 7;
    auto* message = new VxlMessage;
    message->header[1] = code;
    message->length = dataLength;
    message->data = dataLength ? new BYTE[dataLength]() : nullptr;
    ASSERT_TRUE(CGameCommThread::PostToRunning(WM_VXL_MESSAGE, reinterpret_cast<WPARAM>(context),
                                               reinterpret_cast<LPARAM>(message)));
}

std::string BannerText(HWND banner) {
    char text[128] = {};
    GetWindowText(GetDlgItem(banner, CCommWaitDlg::kTextId), text, sizeof text);
    return text;
}

class GameCommThreadTest : public usertest::UserTest {
protected:
    void SetUp() override {
        usertest::UserTest::SetUp();
        ASSERT_TRUE(CGameCommThread::BeginRunning());
        banner = CGameCommThread::RunningBannerWnd();
        ASSERT_NE(banner, nullptr);
    }
    void TearDown() override {
        CGameCommThread::EndRunning(CGameApp::kCommStopWaitMs);
        usertest::UserTest::TearDown();
    }
    HWND banner = nullptr;
};

TEST_F(GameCommThreadTest, StartsOnceWithHiddenBanner) {
    CGameCommThread* running = CGameCommThread::Running();
    ASSERT_NE(running, nullptr);
    EXPECT_NE(running->m_nThreadID, GetCurrentThreadId());
    EXPECT_TRUE(CGameCommThread::BeginRunning()); // a second start keeps the same thread
    EXPECT_EQ(CGameCommThread::Running(), running);
    EXPECT_TRUE(IsWindow(banner));
    EXPECT_FALSE(IsWindowVisible(banner));
}

TEST_F(GameCommThreadTest, BannerShowsTextUntilHidden) {
    CGameApp::ShowWaitBanner("正在连接游戏服务器......", TRUE);
    ASSERT_TRUE(Eventually([&] { return IsWindowVisible(banner) != FALSE; }));
    EXPECT_EQ(BannerText(banner), "正在连接游戏服务器......");
    CGameApp::ShowWaitBanner(nullptr, FALSE);
    EXPECT_TRUE(Eventually([&] { return IsWindowVisible(banner) == FALSE; }));
}

TEST_F(GameCommThreadTest, BannerForSecondsHidesItself) {
    platform::ScopedVirtualClock clock;
    CGameApp::ShowWaitBannerFor("正在打开...", 2);
    ASSERT_TRUE(Eventually([&] { return IsWindowVisible(banner) != FALSE; }));
    clock->Advance(1500);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(IsWindowVisible(banner));
    clock->Advance(600);
    EXPECT_TRUE(Eventually([&] { return IsWindowVisible(banner) == FALSE; }));

    // Zero seconds: stays up however long, even after an earlier timed banner.
    CGameApp::ShowWaitBannerFor("一", 1);
    CGameApp::ShowWaitBannerFor("二", 0);
    ASSERT_TRUE(Eventually([&] { return BannerText(banner) == "二"; }));
    clock->Advance(5000);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(IsWindowVisible(banner));
}

TEST_F(GameCommThreadTest, RelaysToTheTargetOnlyWhileItLives) {
    std::vector<DWORD> received;
    HWND target = usertest::MakeWindow([&](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
        if (message != WM_VXL_MESSAGE)
            return std::nullopt;
        auto* context = reinterpret_cast<VxlMessageContext*>(wParam);
        auto* vxl = reinterpret_cast<VxlMessage*>(lParam);
        received.push_back(vxl->Code());
        FreePostedVxlMessage(context, vxl); // the frame owns what arrives
        return 0;
    });
    // Before the target is known the message is freed (the leak checker
    // of the sanitizer build would see it otherwise).
    PostServerMessage(201001, 16);
    ASSERT_TRUE(CGameCommThread::PostToRunning(WM_COMM_SET_TARGET, reinterpret_cast<WPARAM>(target), 0));
    PostServerMessage(211000, 0);
    PostServerMessage(211028, 100);
    ASSERT_TRUE(Eventually([&] { return received.size() == 2; }));
    EXPECT_EQ(received, (std::vector<DWORD>{211000, 211028}));

    // The target went: freed on the thread, nothing arrives.
    DestroyWindow(target);
    PostServerMessage(211011, 40);
    CGameApp::ShowWaitBanner("标记", TRUE); // handled after the relay
    ASSERT_TRUE(Eventually([&] { return BannerText(banner) == "标记"; }));
    usertest::PumpReady();
    EXPECT_EQ(received.size(), 2u);
}

TEST_F(GameCommThreadTest, StopTwiceAndQueuedMessagesAreFreed) {
    PostServerMessage(211000, 8);
    CGameApp::ShowWaitBannerFor("还在队列里", 3);
    CGameCommThread::EndRunning(CGameApp::kCommStopWaitMs);
    EXPECT_EQ(CGameCommThread::Running(), nullptr);
    EXPECT_EQ(CGameCommThread::RunningBannerWnd(), nullptr);
    EXPECT_FALSE(IsWindow(banner));
    CGameCommThread::EndRunning(CGameApp::kCommStopWaitMs); // finds no thread
    // Without a thread a banner is not posted, and its copy does not leak.
    CGameApp::ShowWaitBanner("没有线程", TRUE);
    CGameApp::ShowWaitBannerFor("没有线程", 3);
    EXPECT_FALSE(CGameCommThread::PostToRunning(WM_COMM_BANNER, 0, 0));
    // And it starts again.
    ASSERT_TRUE(CGameCommThread::BeginRunning());
    EXPECT_NE(CGameCommThread::RunningBannerWnd(), nullptr);
}

// A connection that goes on posting server messages while the thread ends
// (the window closes during a flood): every pair is either taken by the
// thread or refused and freed by its poster; none stays in the queue of the
// thread that has gone (the sanitizer build's leak checker counts them).
TEST_F(GameCommThreadTest, MessagesPostedWhileTheThreadEndsAreNeverLost) {
    // The moment between the thread's last look and its end is short: many
    // ends make it likely that a post meets it.
    for (int round = 0; round < 100; ++round) {
        ASSERT_TRUE(CGameCommThread::BeginRunning());
        const DWORD threadId = CGameCommThread::RunningThreadId();
        std::atomic<bool> stop{false};
        std::atomic<bool> gone{false};
        std::thread poster([&] {
            // At a pace the thread keeps up with, as a connection's worker
            // decoding what it receives: its queue never fills.
            for (int posts = 1; !stop; ++posts) {
                if (posts % 8 == 0)
                    Sleep(1);
                auto* context = new VxlMessageContext;
                auto* message = new VxlMessage;
                message->length = 64;
                message->data = new BYTE[64]();
                if (!PostThreadMessage(threadId, WM_VXL_MESSAGE, reinterpret_cast<WPARAM>(context),
                                       reinterpret_cast<LPARAM>(message))) {
                    gone = GetLastError() == ERROR_INVALID_THREAD_ID;
                    FreePostedVxlMessage(context, message);
                }
            }
        });
        Sleep(20);
        CGameCommThread::EndRunning(CGameApp::kCommStopWaitMs);
        // The poster learns that the thread is gone.
        EXPECT_TRUE(Eventually([&] { return gone.load(); }));
        stop = true;
        poster.join();
    }
}

// A thread that is busy when it is told to end: it ends only once the test
// lets it.
HANDLE g_letEnd = nullptr;
std::atomic<bool> g_slowGone{false};

class CSlowCommThread : public CGameCommThread {
    DECLARE_DYNCREATE(CSlowCommThread)
public:
    ~CSlowCommThread() override { g_slowGone = true; }

protected:
    void OnEnd() override {
        WaitForSingleObject(g_letEnd, 20000);
        CGameCommThread::OnEnd();
    }
};
IMPLEMENT_DYNCREATE(CSlowCommThread, CGameCommThread)

TEST(GameCommThreadStop, AThreadThatDoesNotEndInTimeIsLeftToEndByItself) {
    g_letEnd = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    g_slowGone = false;
    ASSERT_TRUE(CGameCommThread::BeginRunning(RUNTIME_CLASS(CSlowCommThread)));
    PostServerMessage(211000, 4); // still queued behind the end: freed when the thread goes
    const auto started = std::chrono::steady_clock::now();
    CGameCommThread::EndRunning(CGameApp::kCommStopWaitMs);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(900));
    EXPECT_EQ(CGameCommThread::Running(), nullptr); // detached, not killed
    EXPECT_FALSE(g_slowGone);
    SetEvent(g_letEnd);
    EXPECT_TRUE(Eventually([] { return g_slowGone.load(); }));
    // A new thread may start meanwhile.
    ASSERT_TRUE(CGameCommThread::BeginRunning());
    CGameCommThread::EndRunning(CGameApp::kCommStopWaitMs);
    CloseHandle(g_letEnd);
}

TEST(GameCommThreadStop, OnlyThreadClassesOfTheCommunicationThreadStart) {
    EXPECT_FALSE(CGameCommThread::BeginRunning(RUNTIME_CLASS(CWinThread)));
    EXPECT_FALSE(CGameCommThread::BeginRunning(nullptr));
    EXPECT_EQ(CGameCommThread::Running(), nullptr);
}

} // namespace
