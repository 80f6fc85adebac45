/*
 * Tests the class library's thread and application objects: user-interface threads started by
 * run-time class through AfxBeginThread, and applications run by AfxWinMain on the test thread.
 * Every object writes what it does into the shared g_journal, and each test compares the journal's
 * lines with the order it expects. The journal takes its mutex because worker threads add lines
 * while the test thread reads them. Before each test the fixture clears the journal and makes the
 * manual-reset event g_threadGone. The thread object's destructor sets that event, so a test can
 * wait for an auto-deleted thread without holding its pointer.
 */
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/classlib.h"
#include "tests/platform/UserTestSupport.h"

namespace {

// What the threads and applications below did, in order; shared by threads.
struct Journal {
    // Guards lines: Add runs on worker threads while the test thread reads through Lines.
    std::mutex lock;
    std::vector<std::string> lines;
    void Add(const std::string& line) {
        std::lock_guard<std::mutex> guard(lock);
        lines.push_back(line);
    }
    // Returns a copy taken under the lock, so the caller compares a snapshot rather than the
    // shared vector.
    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> guard(lock);
        return lines;
    }
};
Journal g_journal;
// Made in SetUp and closed in TearDown; ~CTestUIThread sets it, which lets a test wait for a
// thread whose object has already deleted itself.
HANDLE g_threadGone = nullptr;

// The main window of the UI thread below: a hidden window that answers one
// window message.
class CRelayWnd : public CWnd {
protected:
    // Answers only WM_APP+3, which CTestUIThread posts when it gets WM_APP+2; any other message
    // returns FALSE and is left to the class library.
    BOOL OnUserMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) override {
        if (message != WM_APP + 3)
            return FALSE;
        g_journal.Add("window message " + std::to_string(wParam));
        *result = 0;
        DestroyWindow(); // the thread's main window: its loop ends
        return TRUE;
    }
    // The object is made with new in InitInstance and frees itself once its window is gone.
    void PostNcDestroy() override { delete this; }
};

// A user-interface thread made by run-time class: thread messages WM_APP+1
// (note the value) and WM_APP+2 (end: through a message to the main window,
// which destroys itself).
class CTestUIThread : public CWinThread {
    DECLARE_DYNCREATE(CTestUIThread)
public:
    // Runs after ExitInstance, as the journal order shows, either when an auto-deleting thread
    // ends or when a test deletes a kept object; setting g_threadGone last means the journal is
    // complete once the event is seen.
    ~CTestUIThread() override {
        g_journal.Add("deleted");
        SetEvent(g_threadGone);
    }
    BOOL InitInstance() override {
        // AfxGetThread equals this only when InitInstance runs on the new thread, which both
        // thread tests expect.
        g_journal.Add(AfxGetThread() == this ? "init on its own thread" : "init elsewhere");
        auto* wnd = new CRelayWnd;
        if (!wnd->CreateEx(0, nullptr, "", 0, 0, 0, 0, 0, nullptr, nullptr))
            return FALSE;
        // Once set, the destruction of this window ends the thread's message loop.
        m_pMainWnd = wnd;
        return TRUE;
    }
    // Thread messages have no window, so they come here; returning TRUE marks them handled.
    // WM_APP+2 is relayed to the main window with the same wParam, so 99 becomes "window message
    // 99".
    BOOL DispatchThreadMessageEx(MSG* pMsg) override {
        if (pMsg->message == WM_APP + 1) {
            g_journal.Add("thread message " + std::to_string(pMsg->wParam));
            return TRUE;
        }
        if (pMsg->message == WM_APP + 2) {
            m_pMainWnd->PostMessage(WM_APP + 3, pMsg->wParam);
            return TRUE;
        }
        return FALSE;
    }
    int ExitInstance() override {
        // Logs the base class's own exit code, 0 in both thread tests, but returns 12, which the
        // creator reads as the thread's exit code.
        g_journal.Add("exit " + std::to_string(CWinThread::ExitInstance()));
        return 12;
    }
};
IMPLEMENT_DYNCREATE(CTestUIThread, CWinThread)

class CRefusingThread : public CWinThread {
    DECLARE_DYNCREATE(CRefusingThread)
public:
    // Returning FALSE makes the thread skip its loop and go straight to ExitInstance.
    BOOL InitInstance() override {
        g_journal.Add("refuse");
        return FALSE;
    }
    int ExitInstance() override {
        g_journal.Add("exit after refusal");
        // Becomes the thread's exit code, which the third thread test checks.
        return 4;
    }
};
IMPLEMENT_DYNCREATE(CRefusingThread, CWinThread)

class ClasslibThreads : public usertest::UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        // No thread is running yet, so the lines are cleared without the lock.
        g_journal.lines.clear();
        // Manual-reset and unsignalled: once set, it stays set until TearDown closes it.
        g_threadGone = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    }
    void TearDown() override {
        CloseHandle(g_threadGone);
        UserTest::TearDown();
    }
};

TEST_F(ClasslibThreads, AUserInterfaceThreadReceivesPostedMessagesAndQuits) {
    // Started at once and auto-deleting by default, so the object may be gone by the time the wait
    // returns.
    CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(CTestUIThread));
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(thread->IsKindOf(RUNTIME_CLASS(CTestUIThread)));
    // The thread can be posted to at once, before it has run at all; the
    // object deletes itself when the thread ends, so keep only its id.
    const DWORD id = thread->m_nThreadID;
    // Posted before InitInstance has run; the journal still shows init first, so these wait in the
    // queue until the loop reads them.
    EXPECT_TRUE(PostThreadMessage(id, WM_APP + 1, 1, 0));
    EXPECT_TRUE(PostThreadMessage(id, WM_APP + 1, 2, 0));
    // Ends the thread: it is relayed as WM_APP+3 to the main window, which destroys itself.
    EXPECT_TRUE(PostThreadMessage(id, WM_APP + 2, 99, 0));
    // Waits on the event rather than on m_hThread, because the object that holds the handle
    // deletes itself.
    ASSERT_TRUE(usertest::WaitFor(g_threadGone));
    // The main window's end posts the WM_QUIT that stops the loop.
    EXPECT_EQ(g_journal.Lines(),
              (std::vector<std::string>{"init on its own thread", "thread message 1", "thread message 2",
                                        "window message 99", "exit 0", "deleted"}));
}

TEST_F(ClasslibThreads, AThreadKeptByItsCreatorGivesItsExitCode) {
    // Suspended, so that m_bAutoDelete can be cleared before the thread can finish and delete the
    // object.
    CWinThread* thread =
        AfxBeginThread(RUNTIME_CLASS(CTestUIThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    // Kept by its creator: the object and its thread handle outlive the thread, so the test reads
    // the exit code and deletes the object itself.
    thread->m_bAutoDelete = FALSE;
    EXPECT_TRUE(thread->PostThreadMessage(WM_APP + 1, 5, 0));
    EXPECT_TRUE(thread->PostThreadMessage(WM_APP + 2, 6, 0));
    // ResumeThread returns the previous suspend count, which is 1 after CREATE_SUSPENDED.
    EXPECT_EQ(thread->ResumeThread(), 1u);
    ASSERT_TRUE(usertest::WaitFor(thread->m_hThread));
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread->m_hThread, &code));
    // 12 is what CTestUIThread::ExitInstance returns, while the journal shows the base's 0.
    EXPECT_EQ(code, 12u);
    // The main window destroyed itself and left the pointer cleared.
    EXPECT_EQ(thread->m_pMainWnd, nullptr);
    // Runs ~CTestUIThread, which adds "deleted" as the last line.
    delete thread;
    EXPECT_EQ(g_journal.Lines(), (std::vector<std::string>{"init on its own thread", "thread message 5",
                                                           "window message 6", "exit 0", "deleted"}));
}

TEST_F(ClasslibThreads, AThreadWhoseInitInstanceFailsRunsNoLoop) {
    CWinThread* thread =
        AfxBeginThread(RUNTIME_CLASS(CRefusingThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    thread->m_bAutoDelete = FALSE;
    thread->PostThreadMessage(WM_APP + 1, 1, 0); // never looked at
    thread->ResumeThread();
    ASSERT_TRUE(usertest::WaitFor(thread->m_hThread));
    DWORD code = 0;
    GetExitCodeThread(thread->m_hThread, &code);
    // Even after a failed InitInstance, ExitInstance runs, and its 4 becomes the exit code.
    EXPECT_EQ(code, 4u);
    delete thread;
    EXPECT_EQ(g_journal.Lines(), (std::vector<std::string>{"refuse", "exit after refusal"}));
    // Only classes derived from CWinThread start threads.
    EXPECT_EQ(AfxBeginThread(RUNTIME_CLASS(CWnd)), nullptr);
    // A null run-time class is refused in the same way.
    EXPECT_EQ(AfxBeginThread(nullptr), nullptr);
}

// Applications run by AfxWinMain on the test thread.
class CTestApp : public CWinApp {
public:
    // Returned from InitInstance; FALSE skips the loop.
    BOOL initAnswer = TRUE;
    // When false, m_pMainWnd stays null and AfxWinMain returns without running the loop.
    bool makeWindow = true;
    BOOL InitInstance() override {
        // Logs "as the app" only when both AfxGetApp and AfxGetThread point to this object, then
        // the command line, or nothing when it is null.
        g_journal.Add(std::string("init ") +
                      (AfxGetApp() == this && AfxGetThread() == this ? "as the app" : "?") + " " +
                      (m_lpCmdLine ? m_lpCmdLine : ""));
        if (makeWindow) {
            auto* wnd = new CMainWindow;
            wnd->CreateEx(0, nullptr, "", WS_OVERLAPPED, 0, 0, 800, 600, nullptr, nullptr);
            m_pMainWnd = wnd;
            // Queued before the loop starts, so it is the first message the loop handles unless
            // init fails.
            wnd->PostMessage(WM_APP + 5);
        }
        return initAnswer;
    }
    int ExitInstance() override {
        // Calls the base twice, once for the log and once for the return; both give the quit code,
        // 5 in the first application test and 0 otherwise.
        g_journal.Add("exit " + std::to_string(CWinApp::ExitInstance()) +
                      (m_pMainWnd ? " with a main window" : " without a main window"));
        return CWinApp::ExitInstance();
    }

private:
    class CMainWindow : public CWnd {
    protected:
        BOOL OnUserMessage(UINT message, WPARAM, LPARAM, LRESULT*) override {
            if (message != WM_APP + 5)
                return FALSE;
            g_journal.Add("running");
            ::PostQuitMessage(5);
            return TRUE;
        }
        void PostNcDestroy() override {
            // Logged only in the failed-init test; in the first application test the window
            // outlives the journal check.
            g_journal.Add("main window gone");
            delete this;
        }
    };
};

TEST_F(ClasslibThreads, TheApplicationRunsInitThenTheLoopThenExitWithTheQuitCode) {
    CTestApp app;
    // The test expects InitInstance to see the command line unchanged in m_lpCmdLine, quotes
    // included.
    char cmdLine[] = "\"1|host|2\"";
    EXPECT_EQ(AfxWinMain(nullptr, nullptr, cmdLine, 1), 5);
    EXPECT_EQ(g_journal.Lines(), (std::vector<std::string>{"init as the app \"1|host|2\"", "running",
                                                           "exit 5 with a main window"}));
    // PostQuitMessage ended the loop without destroying the main window, so the test destroys it
    // here and PostNcDestroy deletes the object.
    DestroyWindow(app.m_pMainWnd->m_hWnd);
}

TEST_F(ClasslibThreads, AnApplicationWhoseInitFailsRunsNoLoop) {
    CTestApp app;
    app.initAnswer = FALSE;
    // A failed init makes AfxWinMain return 0.
    EXPECT_EQ(AfxWinMain(nullptr, nullptr, nullptr, 1), 0);
    // The main window is destroyed, ExitInstance still runs, the posted
    // message is never handled.
    EXPECT_EQ(g_journal.Lines(), (std::vector<std::string>{"init as the app ", "main window gone",
                                                           "exit 0 without a main window"}));
}

TEST_F(ClasslibThreads, AnApplicationWithoutAMainWindowEndsAtOnce) {
    CTestApp app;
    app.makeWindow = false;
    EXPECT_EQ(AfxWinMain(nullptr, nullptr, nullptr, 1), 0);
    EXPECT_EQ(g_journal.Lines(),
              (std::vector<std::string>{"init as the app ", "exit 0 without a main window"}));
    // The application stays registered as long as the object lives.
    EXPECT_EQ(AfxGetApp(), &app);
}

// Idle work runs whenever the queue has emptied, with a count that starts
// again after each message, until it answers that it has nothing more to do.
class CIdleApp : public CWinApp {
public:
    BOOL InitInstance() override {
        m_pMainWnd = new CWnd;
        m_pMainWnd->CreateEx(0, nullptr, "", WS_OVERLAPPED, 0, 0, 1, 1, nullptr, nullptr);
        // Posted to the application's own thread, so the loop has a message to dispatch before its
        // first idle call.
        PostThreadMessage(WM_APP + 1, 0, 0);
        return TRUE;
    }
    // lCount 0 returns TRUE so idle runs again with 1; at 1 it returns FALSE. The first time at 1
    // it posts a message, which restarts the count at 0; the second time it posts quit. That gives
    // message, idle 0, idle 1 twice.
    BOOL OnIdle(LONG lCount) override {
        g_journal.Add("idle " + std::to_string(lCount));
        if (lCount < 1)
            return TRUE;
        if (++rounds == 1)
            PostThreadMessage(WM_APP + 1, 0, 0); // a message: the count starts again
        else
            ::PostQuitMessage(0);
        return FALSE;
    }
    BOOL DispatchThreadMessageEx(MSG* pMsg) override {
        g_journal.Add("message");
        // Only WM_APP+1 is marked handled.
        return pMsg->message == WM_APP + 1;
    }
    int ExitInstance() override {
        // Keeps the pointer because DestroyWindow clears m_pMainWnd.
        CWnd* wnd = m_pMainWnd;
        wnd->DestroyWindow(); // clears m_pMainWnd
        // A plain CWnd is not deleted by its own destruction, so the application deletes it.
        delete wnd;
        return CWinApp::ExitInstance();
    }
    // Counts the idle calls that reached lCount 1.
    int rounds = 0;
};

TEST_F(ClasslibThreads, IdleWorkRunsWhenTheQueueHasEmptied) {
    CIdleApp app;
    EXPECT_EQ(AfxWinMain(nullptr, nullptr, nullptr, 1), 0);
    EXPECT_EQ(g_journal.Lines(),
              (std::vector<std::string>{"message", "idle 0", "idle 1", "message", "idle 0", "idle 1"}));
}

// A plain TEST without the fixture: no application object exists, and AfxWinMain returns -1.
TEST(ClasslibApp, NoApplicationNoRun) {
    EXPECT_EQ(AfxGetApp(), nullptr);
    EXPECT_EQ(AfxWinMain(nullptr, nullptr, nullptr, 0), -1);
}

} // namespace
