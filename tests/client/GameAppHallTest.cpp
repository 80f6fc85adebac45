/*
 * Tests how CGameApp talks to the hall window: URLs signed with a signature the hall sends back,
 * web pages opened on the comm thread's worker with the finished job handed back to the main
 * window, and an announced frame that then receives server messages. FakeHall runs a window on a
 * thread of its own, so that a sign query sent from the test thread can be answered by a
 * WM_COPYDATA sent to the banner window. It also records each application message it receives. The
 * fixture starts the comm thread and sets user id 1001 before each test, and stops the thread
 * afterwards.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/GameApp.h"
#include "client/GameCommThread.h"
#include "client/HallCipher.h"
#include "net/VxlMessage.h"
#include "platform/web/Shell.h"
#include "tests/client/ClientTestSupport.h"
#include "tests/platform/UserTestSupport.h"

namespace {

class CTestGameApp : public CGameApp {
public:
    // The same short name, default port and client version 14.0 that GameAppTest's constructor
    // test checks.
    CTestGameApp() : CGameApp("Qorv", 31103, 14, 0) {}
    using CGameApp::m_cmdLine;
};

using clienttest::Eventually;

// The hall on a thread of its own (the user-interface thread blocks while it
// waits for a signature): it answers every sign query at the banner window
// with the signature of the user id it is told, and notes the announcements.
class FakeHall {
public:
    explicit FakeHall(int answerUserId, std::string signature)
        : m_answerUserId(answerUserId), m_signature(std::move(signature)) {
        // The constructor waits until Run has stored the window, and Run does that only after its
        // message queue exists, so Window() never returns null and the destructor's WM_QUIT cannot
        // be lost.
        m_thread = std::thread([this] { Run(); });
        while (!m_window.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FakeHall() {
        // WM_QUIT makes GetMessage return 0, which ends Run's loop so that the window is destroyed
        // on its own thread before join returns.
        PostThreadMessage(m_threadId.load(), WM_QUIT, 0, 0);
        m_thread.join();
    }
    HWND Window() const { return m_window.load(); }
    // Returns a copy under the lock, because the hall thread appends to the list at any time.
    std::vector<UINT> Messages() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_messages;
    }

private:
    void Run() {
        m_threadId = GetCurrentThreadId();
        HWND window = usertest::MakeWindow([this](HWND hall, UINT message, WPARAM wParam,
                                                  LPARAM lParam) -> std::optional<LRESULT> {
            // Messages below WM_APP get the default handling and are not recorded, so Messages()
            // lists only hall protocol messages such as HALL_MSG_ANNOUNCE.
            if (message < WM_APP)
                return std::nullopt;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_messages.push_back(message);
            }
            // For a sign query, wParam carries the banner window to answer and lParam the query
            // token, which the reply echoes.
            if (message == HALL_MSG_SIGN_QUERY)
                Reply(hall, reinterpret_cast<HWND>(wParam), static_cast<DWORD>(lParam));
            return 1;
        });
        MSG msg;
        PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE); // the queue exists before anyone posts
        m_window = window;
        while (GetMessage(&msg, nullptr, 0, 0) > 0)
            DispatchMessage(&msg);
        DestroyWindow(window);
    }
    // Encodes a fixed-size SignReply, enciphers it as a hall record and sends it to the banner as
    // WM_COPYDATA with HALL_CODE_SIGN_REPLY. SendMessage returns only after the banner has handled
    // it.
    void Reply(HWND hall, HWND banner, DWORD token) {
        SignReply reply;
        reply.userId = m_answerUserId;
        reply.signature = m_signature;
        reply.queryToken = token;
        BYTE plain[SignReply::kSize] = {};
        reply.Encode(plain);
        std::vector<BYTE> block = EncipherHallRecord(plain, sizeof plain);
        COPYDATASTRUCT data{HALL_CODE_SIGN_REPLY, static_cast<DWORD>(block.size()), block.data()};
        SendMessage(banner, WM_COPYDATA, reinterpret_cast<WPARAM>(hall), reinterpret_cast<LPARAM>(&data));
    }

    // The user id named in every reply. A value other than the application's user id exercises the
    // path where the signature is refused.
    int m_answerUserId;
    std::string m_signature;
    std::thread m_thread;
    std::atomic<DWORD> m_threadId{0};
    std::atomic<HWND> m_window{nullptr};
    std::mutex m_lock;
    std::vector<UINT> m_messages;
};

class GameAppHallTest : public usertest::UserTest {
protected:
    void SetUp() override {
        usertest::UserTest::SetUp();
        // The comm thread must be running, because the sign reply goes to its banner window. If it
        // fails to start, the test stops here.
        ASSERT_TRUE(app.StartCommThread());
        app.m_cmdLine.userId = 1001;
    }
    void TearDown() override {
        app.StopCommThread();
        usertest::UserTest::TearDown();
    }
    CTestGameApp app;
};

// The expected URLs show that "&" is used when a query already exists and "?" when none does. With
// FALSE the address comes back unchanged.
TEST_F(GameAppHallTest, SignedUrlsCarryTheHallsSignature) {
    FakeHall hall(1001, "c0ffee");
    app.m_cmdLine.hallWnd = hall.Window();
    EXPECT_EQ(app.GetSignedUrl("http://www.qorv.example/pay.aspx?a=1", TRUE),
              "http://www.qorv.example/pay.aspx?a=1&uid=1001&sign=c0ffee");
    EXPECT_EQ(app.GetSignedUrl("http://www.qorv.example/pay.aspx", TRUE),
              "http://www.qorv.example/pay.aspx?uid=1001&sign=c0ffee");
    EXPECT_EQ(app.GetSignedUrl("http://www.qorv.example/", FALSE), "http://www.qorv.example/");
}

TEST_F(GameAppHallTest, SignatureOfAnotherUserOrNoHallIsEmpty) {
    {
        FakeHall hall(2002, "not-yours");
        app.m_cmdLine.hallWnd = hall.Window();
        EXPECT_EQ(app.QueryHallSign(), ""); // the reply still ends the wait
    }
    // With no hall window at all, uid and an empty sign parameter are still appended.
    app.m_cmdLine.hallWnd = nullptr;
    EXPECT_EQ(app.GetSignedUrl("http://a.example/x", TRUE), "http://a.example/x?uid=1001&sign=");
}

TEST_F(GameAppHallTest, WebPageOpensOnAWorkerAndTheJobComesBack) {
    std::vector<std::string> opened;
    std::mutex openedLock;
    auto previous = platform::web::SetUrlOpener([&](const std::string& url, int) {
        std::lock_guard<std::mutex> guard(openedLock);
        opened.push_back(url);
        return true;
    });
    std::vector<std::string> jobs;
    // The frame owns each finished job: it records the job's URL and frees it with FreeWebPageJob.
    HWND frame = usertest::MakeWindow([&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_GAME_WEBPAGE_DONE)
            return std::nullopt;
        auto* job = reinterpret_cast<WebPageJob*>(wParam);
        jobs.push_back(job->url);
        FreeWebPageJob(job);
        return 0;
    });
    CWnd mainWnd;
    // Attaching the CWnd lets m_pMainWnd route the finished job to the test frame. It is detached
    // at the end so it no longer refers to the frame when it leaves scope.
    mainWnd.Attach(frame);
    app.m_pMainWnd = &mainWnd;

    // A long address with Chinese text: the banner shows its first 32
    // bytes cut on a character boundary, the job keeps all of it.
    std::string url = "http://www.qorv.example/help?t=";
    for (int i = 0; i < 10; ++i)
        url += "帮助";
    app.OpenWebPage(url.c_str(), FALSE);
    // The job comes back from a worker thread, so this polls instead of checking once.
    ASSERT_TRUE(Eventually([&] { return jobs.size() == 1; }));
    EXPECT_EQ(jobs[0], url);
    {
        std::lock_guard<std::mutex> guard(openedLock);
        EXPECT_EQ(opened, std::vector<std::string>{url});
    }
    // 31 bytes of ASCII, then a character that would end at byte 33.
    const auto bannerText = [] {
        char text[128] = {};
        GetWindowText(GetDlgItem(CGameCommThread::RunningBannerWnd(), CCommWaitDlg::kTextId), text, sizeof text);
        return std::string(text);
    };
    EXPECT_TRUE(Eventually([&] { return bannerText() == "正在打开http://www.qorv.example/help?t=..."; }))
        << bannerText();

    // No main window to take the job back: the worker frees it.
    app.m_pMainWnd = nullptr;
    app.OpenWebPage("http://www.qorv.example/", FALSE);
    // This waits, then pumps whatever has been posted. The job count staying at 1 shows that no
    // second job reached the frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    usertest::PumpReady();
    EXPECT_EQ(jobs.size(), 1u);
    mainWnd.Detach();
    platform::web::SetUrlOpener(previous);
}

TEST_F(GameAppHallTest, AnnouncedFrameReceivesTheServersMessages) {
    // This test never signs, so the signature is left empty.
    FakeHall hall(1001, "");
    app.m_cmdLine.hallWnd = hall.Window();
    std::vector<DWORD> codes;
    HWND frame = usertest::MakeWindow([&](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
        if (message != WM_VXL_MESSAGE)
            return std::nullopt;
        auto* message2 = reinterpret_cast<VxlMessage*>(lParam);
        codes.push_back(message2->Code());
        FreePostedVxlMessage(reinterpret_cast<VxlMessageContext*>(wParam), message2);
        return 0;
    });
    // Announcing the frame is expected to send exactly one HALL_MSG_ANNOUNCE to the hall.
    EXPECT_TRUE(app.AnnounceFrame(frame));
    EXPECT_EQ(hall.Messages(), std::vector<UINT>{HALL_MSG_ANNOUNCE});
    auto* context = new VxlMessageContext;
    auto* message = new VxlMessage;
    // Header word 1 is the value Code() is expected to report once the message reaches the frame.
    message->header[1] = 211000;
    // The frame takes ownership of the context and the message and frees both with
    // FreePostedVxlMessage.
    ASSERT_TRUE(CGameCommThread::PostToRunning(WM_VXL_MESSAGE, reinterpret_cast<WPARAM>(context),
                                               reinterpret_cast<LPARAM>(message)));
    EXPECT_TRUE(Eventually([&] { return codes == std::vector<DWORD>{211000}; }));
}

} // namespace
