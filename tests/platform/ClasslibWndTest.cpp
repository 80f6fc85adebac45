/*
 * Tests the class library's window objects: how a CWnd binds to its handle, how messages reach its
 * virtual handlers, the order of steps at the end of a window's life, run-time class information,
 * and a thread's main window and modal loop. CProbeWnd writes each handler it enters into a log
 * the test owns; it can also report its own deletion and delete itself in PostNcDestroy. The
 * fixture installs a virtual clock starting at 1000, so timers fire only when a test advances it.
 * CMainThreadProbe makes itself the current thread object, so AfxGetMainWnd and pre-translation
 * reach it.
 */
#include <string>
#include <vector>

#include "platform/classlib.h"
#include "tests/platform/UserTestSupport.h"

namespace {

class ClasslibWnd : public usertest::UserTest {
protected:
    // Timers fire only when a test advances this clock.
    platform::ScopedVirtualClock clock{1000};
};

// Records which handlers ran, and with what.
class CProbeWnd : public CWnd {
public:
    // Both are null by default, and Note and the destructor then do nothing.
    std::vector<std::string>* log = nullptr;
    bool* deleted = nullptr;
    // Set only for objects made with new, since PostNcDestroy then deletes this.
    bool selfDeleting = false;
    // Returned from OnCreate; -1 makes CreateEx fail.
    int createAnswer = 0;

    ~CProbeWnd() override {
        if (deleted)
            *deleted = true;
    }

protected:
    void Note(const std::string& line) {
        if (log)
            log->push_back(line);
    }
    int OnCreate(LPCREATESTRUCT cs) override {
        Note("create " +
             std::string(cs->lpCreateParams ? static_cast<const char*>(cs->lpCreateParams) : "-"));
        return createAnswer;
    }
    void OnSize(UINT type, int cx, int cy) override {
        Note("size " + std::to_string(type) + " " + std::to_string(cx) + "x" + std::to_string(cy));
    }
    void OnTimer(UINT_PTR id) override {
        Note("timer " + std::to_string(id));
        if (id == 9)
            DestroyWindow(); // destroyed (and perhaps deleted) in its own handler
    }
    BOOL OnCopyData(CWnd* from, COPYDATASTRUCT* data) override {
        // The test sends with wParam 0, and that arrives as a null source window, logged as "from
        // a bare window".
        Note("copydata " + std::string(static_cast<const char*>(data->lpData), data->cbData) +
             (from ? " from a window object" : " from a bare window"));
        return TRUE;
    }
    BOOL OnUserMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) override {
        if (message != WM_APP + 1 && message != WM_USER + 5)
            return FALSE;
        Note((message >= WM_APP ? "app " + std::to_string(message - WM_APP)
                                : "user " + std::to_string(message - WM_USER)) +
             " " + std::to_string(wParam));
        *result = static_cast<LRESULT>(wParam) + 1;
        return TRUE;
    }
    void OnClose() override {
        Note("close");
        // The base closes the window, which goes on to OnDestroy and PostNcDestroy.
        CWnd::OnClose();
    }
    void OnDestroy() override {
        Note("destroy");
        CWnd::OnDestroy();
    }
    void PostNcDestroy() override {
        Note("post-nc-destroy");
        if (selfDeleting)
            delete this;
    }
};

TEST_F(ClasslibWnd, MessagesReachTheirHandlersAndTheObjectLetsGoAtTheEnd) {
    std::vector<std::string> log;
    CProbeWnd wnd;
    wnd.log = &log;
    char param[] = "param";
    // param arrives in OnCreate as lpCreateParams.
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "probe", WS_POPUP, 0, 0, 320, 200, nullptr, nullptr, param));
    const HWND hWnd = wnd.m_hWnd;
    EXPECT_EQ(CWnd::FromHandle(hWnd), &wnd);
    EXPECT_EQ(static_cast<HWND>(wnd), hWnd);

    EXPECT_EQ(wnd.SendMessage(WM_USER + 5, 41), 42);
    EXPECT_EQ(wnd.SendMessage(WM_APP + 2, 41), 0); // not handled: default
    char bytes[] = "abc";
    COPYDATASTRUCT data;
    data.cbData = 3;
    data.lpData = bytes;
    EXPECT_EQ(wnd.SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), TRUE);
    // Queued, and handled in PumpReady before the timer, after all the sent messages.
    EXPECT_TRUE(wnd.PostMessage(WM_APP + 1, 7));
    EXPECT_EQ(wnd.SetTimer(3, 100, nullptr), 3u);
    // Advancing by exactly the 100 ms period makes the timer due once.
    clock->Advance(100);
    usertest::PumpReady();
    EXPECT_TRUE(wnd.KillTimer(3));
    // OnClose destroys the window; the object lives on, but its handle is cleared and no longer
    // maps to it.
    wnd.SendMessage(WM_CLOSE);

    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_EQ(CWnd::FromHandle(hWnd), nullptr);
    const std::vector<std::string> expected = {
        "create param",   "size 0 320x200", "user 5 41", "copydata abc from a bare window",
        "app 1 7",        "timer 3",        "close",     "destroy",
        "post-nc-destroy"};
    ASSERT_EQ(log.size(), expected.size());
    // Compared one by one, so that a failure names its index.
    for (size_t i = 0; i < log.size(); ++i)
        EXPECT_EQ(log[i], expected[i]) << i;
}

TEST_F(ClasslibWnd, CreateFailsCleanlyWhenOnCreateRefuses) {
    std::vector<std::string> log;
    CProbeWnd wnd;
    wnd.log = &log;
    wnd.createAnswer = -1;
    char param[] = "x";
    // OnCreate's -1 fails the creation, and the window still goes through destroy and
    // post-nc-destroy.
    EXPECT_FALSE(wnd.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, param));
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"create x", "destroy", "post-nc-destroy"}));
    // A class that does not exist: no window, PostNcDestroy still runs.
    log.clear();
    EXPECT_FALSE(wnd.CreateEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr));
    EXPECT_EQ(log, (std::vector<std::string>{"post-nc-destroy"}));
}

TEST_F(ClasslibWnd, ASelfDeletingWindowDestroyedInItsOwnTimerHandler) {
    std::vector<std::string> log;
    bool deleted = false;
    // Made with new because PostNcDestroy deletes it; the test must not touch wnd after the pump.
    auto* wnd = new CProbeWnd;
    wnd->log = &log;
    wnd->deleted = &deleted;
    wnd->selfDeleting = true;
    char param[] = "p";
    ASSERT_TRUE(wnd->CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, param));
    const HWND hWnd = wnd->m_hWnd;
    wnd->SetTimer(9, 100, nullptr);
    // The log shows this posted message handled before the timer.
    wnd->PostMessage(WM_APP + 1, 1);
    clock->Advance(100);
    usertest::PumpReady();
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(IsWindow(hWnd));
    // Posting to a destroyed handle fails.
    EXPECT_FALSE(PostMessage(hWnd, WM_APP + 1, 0, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"create p", "size 0 1x1", "app 1 1", "timer 9", "destroy",
                                             "post-nc-destroy"}));
}

TEST_F(ClasslibWnd, DefaultReachesTheWindowsOwnProcedure) {
    // An object on a window class with a procedure of its own: what the
    // object does not handle goes on to that procedure.
    std::vector<std::string> log;
    CProbeWnd wnd;
    wnd.log = &log;
    ASSERT_TRUE(wnd.CreateEx(0, usertest::ClassName(), "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr));
    const HWND hWnd = wnd.m_hWnd;
    wnd.SendMessage(WM_APP + 2);  // the object leaves it: the class procedure sees it
    wnd.SendMessage(WM_USER + 5); // the object handles it
    wnd.DestroyWindow();
    // Lists what the class procedure saw, leaving out the creation and move messages; WM_USER+5 is
    // absent because the object handled it.
    EXPECT_EQ(usertest::Recorder::Get().MessagesOf(hWnd, {WM_NCCREATE, WM_CREATE, WM_MOVE}),
              (std::vector<UINT>{WM_APP + 2, WM_DESTROY, WM_NCDESTROY}));
}

TEST_F(ClasslibWnd, ChildWindowsAndDeletingABoundObject) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr));
    auto* child = new CWnd;
    RECT rect{10, 10, 50, 30};
    // Create takes a rectangle and a parent, and its last argument becomes the control id.
    ASSERT_TRUE(child->Create(nullptr, "", 0, rect, &parent, 1007));
    EXPECT_EQ(child->GetParent(), &parent);
    EXPECT_EQ(child->GetDlgCtrlID(), 1007);
    const HWND childHandle = child->m_hWnd;
    // Deleting the object destroys its window.
    delete child;
    EXPECT_FALSE(IsWindow(childHandle));
    // Only the child is gone; the parent window survives.
    EXPECT_TRUE(IsWindow(parent.m_hWnd));
}

TEST_F(ClasslibWnd, RuntimeClassesKnowTheirBasesAndCreateByName) {
    CWnd wnd;
    EXPECT_TRUE(wnd.IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_TRUE(wnd.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(wnd.IsKindOf(RUNTIME_CLASS(CWinThread)));
    EXPECT_TRUE(RUNTIME_CLASS(CWinApp)->IsDerivedFrom(RUNTIME_CLASS(CWinThread)));
    EXPECT_STREQ(wnd.GetRuntimeClass()->m_lpszClassName, "CWnd");

    EXPECT_EQ(CRuntimeClass::FromName("CWnd"), RUNTIME_CLASS(CWnd));
    EXPECT_EQ(CRuntimeClass::FromName("NoSuchClass"), nullptr);
    // Dynamic creation by name gives a new object that the caller must delete.
    CObject* made = CRuntimeClass::CreateObject("CWnd");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRuntimeClass(), RUNTIME_CLASS(CWnd));
    delete made;
    // A class without dynamic creation cannot be made by name.
    EXPECT_EQ(CRuntimeClass::CreateObject("CWinThread"), nullptr);
}

// A thread object for the main test thread, whose main window and
// pre-translation the tests below use.
class CMainThreadProbe : public CWinThread {
public:
    CMainThreadProbe() {
        // The object lives on the stack, so it must not delete itself.
        m_bAutoDelete = FALSE;
        // Becomes the current thread object for the test thread until the destructor clears it.
        SetCurrent(this);
    }
    ~CMainThreadProbe() override { SetCurrent(nullptr); }
    std::vector<UINT> preTranslated;
    BOOL PreTranslateMessage(MSG* pMsg) override {
        preTranslated.push_back(pMsg->message);
        // Swallows WM_APP+9 and leaves every other message to the base.
        return pMsg->message == WM_APP + 9 || CWinThread::PreTranslateMessage(pMsg);
    }
};

TEST_F(ClasslibWnd, DestroyingTheThreadsMainWindowEndsItsLoop) {
    CMainThreadProbe thread;
    auto* wnd = new CWnd;
    ASSERT_TRUE(wnd->CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr));
    thread.m_pMainWnd = wnd;
    EXPECT_EQ(AfxGetMainWnd(), wnd);
    wnd->DestroyWindow();
    // Destroying a plain CWnd does not delete it, so the test does.
    delete wnd;
    EXPECT_EQ(thread.m_pMainWnd, nullptr);
    MSG msg;
    // Destroying the main window cleared m_pMainWnd and posted WM_QUIT with code 0, so GetMessage
    // returns 0.
    EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.wParam, 0u);
}

TEST_F(ClasslibWnd, ModalLoopOfAWindowGoesThroughThePreTranslation) {
    CMainThreadProbe thread;
    std::vector<std::string> log;
    CProbeWnd wnd;
    wnd.log = &log;
    char param[] = "m";
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, param));
    wnd.PostMessage(WM_APP + 9);    // swallowed by the thread's pre-translation
    wnd.PostMessage(WM_APP + 1, 5); // handled
    // The loop is ended from a timer.
    class CEnding : public CProbeWnd {
    protected:
        // Ends RunModalLoop with 3 at the first timer.
        void OnTimer(UINT_PTR) override { EndModalLoop(3); }
    } ending;
    ASSERT_TRUE(ending.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, param));
    ending.SetTimer(1, 100, nullptr);
    // The timer is already due before the loop starts.
    clock->Advance(100);
    EXPECT_EQ(ending.RunModalLoop(), 3);
    // Every message the modal loop takes passes through the thread's PreTranslateMessage, the
    // swallowed one included; the timer's message comes last.
    EXPECT_EQ(thread.preTranslated, (std::vector<UINT>{WM_APP + 9, WM_APP + 1, WM_TIMER}));
    // WM_APP+9 never reaches the window's handler.
    EXPECT_EQ(log, (std::vector<std::string>{"create m", "size 0 1x1", "app 1 5"}));
}

} // namespace
