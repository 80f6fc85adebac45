// Message maps: commands, ranges, notifications, reflected notifications and
// window messages reach the handler of the most derived map that lists them;
// commands are routed from a frame to its active view, the view's document,
// the frame and the application, in that order.

#include <string>
#include <vector>

#include "platform/classlib.h"
#include "tests/platform/UserTestSupport.h"

namespace {

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}
void Note(const std::string& call) {
    Calls().push_back(call);
}

constexpr int kItemChanged = -101;  // a WM_NOTIFY code, negative as the common controls' are
constexpr int kEditChange = 0x300;  // a WM_COMMAND notification code
UINT g_registeredMessage = 0;       // filled at run time, as RegisterWindowMessage would

class CMapBase : public CWnd {
    DECLARE_MESSAGE_MAP()

protected:
    void OnSave() { Note("base save"); }
    void OnOpen() { Note("base open"); }
    void OnTool(UINT id) { Note("base tool " + std::to_string(id)); }
    void OnItemChanged(NMHDR* header, LRESULT* result) {
        Note("base notify " + std::to_string(header->idFrom));
        *result = 7;
    }
    LRESULT OnApp(WPARAM wParam, LPARAM) {
        Note("base app");
        return static_cast<LRESULT>(wParam) + 1;
    }
};

BEGIN_MESSAGE_MAP(CMapBase, CWnd)
ON_WM_CREATE()
ON_COMMAND(10, OnSave)
ON_COMMAND(11, OnOpen)
ON_COMMAND_RANGE(20, 29, OnTool)
ON_NOTIFY(kItemChanged, 5, OnItemChanged)
ON_MESSAGE(WM_APP + 7, OnApp)
END_MESSAGE_MAP()

class CMapDerived : public CMapBase {
    DECLARE_MESSAGE_MAP()

protected:
    void OnDerivedOpen() { Note("derived open"); }
    void OnTool25() { Note("derived tool 25"); }
    void OnEditChanged() { Note("derived edit change"); }
    BOOL OnSaveEx(UINT id) {
        Note("derived save-ex " + std::to_string(id));
        return FALSE;  // not done: the base's entry must not be tried either
    }
    void OnReflectedChange() { Note("reflected change"); }
    BOOL OnReflectedNotify(NMHDR*, LRESULT* result) {
        Note("reflected notify");
        *result = 3;
        return FALSE;  // the parent may handle it too
    }
    LRESULT OnMappedTimer(WPARAM id, LPARAM) {
        Note("mapped timer " + std::to_string(id));
        return 0;
    }
    void OnTimer(UINT_PTR) override { Note("virtual timer"); }
    void OnContextMenu(CWnd* pWnd, CPoint pos) override {
        Note("context menu " + std::string(pWnd == this ? "here" : "elsewhere") + " " + std::to_string(pos.x) +
             "," + std::to_string(pos.y));
    }
    LRESULT OnRegistered(WPARAM wParam, LPARAM lParam) {
        Note("registered");
        return static_cast<LRESULT>(wParam + static_cast<WPARAM>(lParam));
    }
};

BEGIN_MESSAGE_MAP(CMapDerived, CMapBase)
ON_WM_TIMER()
ON_WM_CONTEXTMENU()
ON_COMMAND(11, OnDerivedOpen)
ON_COMMAND(25, OnTool25)
ON_COMMAND_EX(12, OnSaveEx)
ON_CONTROL(kEditChange, 6, OnEditChanged)
ON_CONTROL_REFLECT(kEditChange, OnReflectedChange)
ON_NOTIFY_REFLECT_EX(kItemChanged, OnReflectedNotify)
ON_MESSAGE(WM_TIMER, OnMappedTimer)
ON_REGISTERED_MESSAGE(g_registeredMessage, OnRegistered)
END_MESSAGE_MAP()

class ClasslibMessageMap : public usertest::UserTest {
protected:
    void SetUp() override {
        usertest::UserTest::SetUp();
        Calls().clear();
    }
    platform::ScopedVirtualClock clock{1000};
};

int Code(int notification, UINT source) {
    return static_cast<int>(MAKELONG(static_cast<WORD>(notification), static_cast<WORD>(source)));
}

TEST_F(ClasslibMessageMap, CommandsAndNotificationsFindTheMostDerivedEntry) {
    CMapDerived target;
    struct Case {
        UINT id;
        int code;
        bool handled;
        const char* call;
    };
    const Case cases[] = {
        {10, CN_COMMAND, true, "base save"},      // only the base lists it
        {11, CN_COMMAND, true, "derived open"},   // the derived entry overrides the base's
        {21, CN_COMMAND, true, "base tool 21"},   // a range passes the id
        {25, CN_COMMAND, true, "derived tool 25"},
        {29, CN_COMMAND, true, "base tool 29"},   // ranges include both ends
        {30, CN_COMMAND, false, nullptr},
        {12, CN_COMMAND, false, "derived save-ex 12"},  // an _EX handler may decline
        {6, kEditChange, true, "derived edit change"},
        {6, CN_COMMAND, false, nullptr},          // same id, other code
        {5, Code(kItemChanged, WM_COMMAND), false, nullptr},
        {0, CN_UPDATE_COMMAND_UI, false, nullptr},
    };
    for (const Case& c : cases) {
        Calls().clear();
        EXPECT_EQ(target.OnCmdMsg(c.id, c.code, nullptr, nullptr), c.handled ? TRUE : FALSE) << c.id;
        EXPECT_EQ(Calls(), c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{}) << c.id;
    }

    NMHDR header;
    header.idFrom = 5;
    header.code = static_cast<UINT>(kItemChanged);
    LRESULT result = 0;
    AFX_NOTIFY notify;
    notify.pResult = &result;
    notify.pNMHDR = &header;
    Calls().clear();
    EXPECT_TRUE(target.OnCmdMsg(5, Code(kItemChanged, WM_NOTIFY), &notify, nullptr));
    EXPECT_EQ(result, 7);
    EXPECT_EQ(Calls(), std::vector<std::string>{"base notify 5"});
    EXPECT_FALSE(target.OnCmdMsg(4, Code(kItemChanged, WM_NOTIFY), &notify, nullptr));

    // Reflected to the control itself: any id, by code.
    Calls().clear();
    EXPECT_TRUE(target.OnCmdMsg(77, Code(kEditChange, WM_REFLECT_BASE + WM_COMMAND), nullptr, nullptr));
    EXPECT_FALSE(target.OnCmdMsg(77, Code(kItemChanged, WM_REFLECT_BASE + WM_NOTIFY), &notify, nullptr));
    EXPECT_EQ(result, 3);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"reflected change", "reflected notify"}));

    // A notification handler may take the record's own type.
    Calls().clear();
    EXPECT_TRUE(target.OnCmdMsg(5, Code(kItemChanged, WM_NOTIFY), &notify, nullptr));

    // Only looking: the handler is found, not called.
    AFX_CMDHANDLERINFO info;
    Calls().clear();
    EXPECT_TRUE(target.OnCmdMsg(11, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(info.pTarget, &target);
    ASSERT_NE(info.pEntry, nullptr);
    EXPECT_EQ(info.pEntry->nID, 11u);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ClasslibMessageMap, MappedWindowMessagesComeBeforeTheVirtualHandlers) {
    CMapDerived wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "map", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    EXPECT_EQ(wnd.SendMessage(WM_APP + 7, 41), 42);  // the base's entry, inherited
    EXPECT_EQ(wnd.SendMessage(WM_APP + 8, 41), 0);   // no entry: the default handling
    wnd.SetTimer(3, 10, nullptr);
    clock->Advance(10);
    usertest::PumpReady();
    wnd.KillTimer(3);
    // Not registered yet: the entry matches nothing, not message 0.
    EXPECT_EQ(wnd.SendMessage(WM_NULL), 0);
    g_registeredMessage = 0xC123;
    EXPECT_EQ(wnd.SendMessage(0xC123, 2, 3), 5);
    g_registeredMessage = 0;
    wnd.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(wnd.m_hWnd), MAKELPARAM(-1, -1));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"base app", "mapped timer 3", "registered",
                                                 "context menu here -1,-1"}));
    wnd.DestroyWindow();
}

// A control that handles its own change notification and looks at its
// notification before letting the parent have it too.
class CReflectingChild : public CWnd {
    DECLARE_MESSAGE_MAP()

protected:
    void OnOwnChange() { Note("child change"); }
    BOOL OnOwnNotify(NMHDR*, LRESULT*) {
        Note("child notify");
        return FALSE;
    }
};

BEGIN_MESSAGE_MAP(CReflectingChild, CWnd)
ON_WM_CTLCOLOR_REFLECT()
ON_WM_GETDLGCODE()
ON_CONTROL_REFLECT(kEditChange, OnOwnChange)
ON_NOTIFY_REFLECT_EX(kItemChanged, OnOwnNotify)
END_MESSAGE_MAP()

TEST_F(ClasslibMessageMap, CommandAndNotifyMessagesReachTheControlThenTheParentsMap) {
    CMapDerived parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    CReflectingChild child;
    ASSERT_TRUE(child.Create(nullptr, "child", WS_CHILD, CRect(0, 0, 10, 10), &parent, 6));

    // A menu command: the parent's map.
    EXPECT_EQ(parent.SendMessage(WM_COMMAND, MAKEWPARAM(11, 0), 0), 0);
    // The control handles its change itself; the parent's entry for it is not reached.
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(6, kEditChange), reinterpret_cast<LPARAM>(child.m_hWnd));
    // The control looks at its notification and lets the parent answer it.
    NMHDR header;
    header.hwndFrom = child.m_hWnd;
    header.idFrom = 5;
    header.code = static_cast<UINT>(kItemChanged);
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 5, reinterpret_cast<LPARAM>(&header)), 7);
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"derived open", "child change", "child notify", "base notify 5"}));
    parent.DestroyWindow();
}

// Routing: one command id per level of the chain; each level handles the
// ids from its own number up, so the first level that lists an id shows
// who was asked first.
class CRouteDoc : public CDocument {
    DECLARE_DYNCREATE(CRouteDoc)
    DECLARE_MESSAGE_MAP()

protected:
    void OnCommandOf(UINT id) { Note("document " + std::to_string(id)); }
};
IMPLEMENT_DYNCREATE(CRouteDoc, CDocument)
BEGIN_MESSAGE_MAP(CRouteDoc, CDocument)
ON_COMMAND_RANGE(100, 101, OnCommandOf)
END_MESSAGE_MAP()

class CRouteView : public CView {
    DECLARE_DYNCREATE(CRouteView)
    DECLARE_MESSAGE_MAP()

public:
    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override {
        Note("initial update");
        CView::OnInitialUpdate();
    }

protected:
    void OnCommandOf(UINT id) { Note("view " + std::to_string(id)); }
};
IMPLEMENT_DYNCREATE(CRouteView, CView)
BEGIN_MESSAGE_MAP(CRouteView, CView)
ON_COMMAND_RANGE(100, 100, OnCommandOf)
END_MESSAGE_MAP()

class CRouteFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CRouteFrame)
    DECLARE_MESSAGE_MAP()

protected:
    void OnCommandOf(UINT id) { Note("frame " + std::to_string(id)); }
};
IMPLEMENT_DYNCREATE(CRouteFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CRouteFrame, CFrameWnd)
ON_COMMAND_RANGE(100, 102, OnCommandOf)
END_MESSAGE_MAP()

class CRouteApp : public CWinApp {
    DECLARE_MESSAGE_MAP()

protected:
    void OnCommandOf(UINT id) { Note("application " + std::to_string(id)); }
};
BEGIN_MESSAGE_MAP(CRouteApp, CWinApp)
ON_COMMAND_RANGE(100, 103, OnCommandOf)
END_MESSAGE_MAP()

TEST_F(ClasslibMessageMap, CommandsGoToTheViewItsDocumentTheFrameThenTheApplication) {
    CRouteApp app;
    app.AddDocTemplate(new CSingleDocTemplate(128, RUNTIME_CLASS(CRouteDoc), RUNTIME_CLASS(CRouteFrame),
                                              RUNTIME_CLASS(CRouteView)));
    app.OnFileNew();
    auto* frame = static_cast<CFrameWnd*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->GetActiveView(), nullptr);
    EXPECT_EQ(Calls(), std::vector<std::string>{"initial update"});

    Calls().clear();
    for (UINT id = 100; id <= 104; ++id)
        EXPECT_EQ(frame->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr), id <= 103 ? TRUE : FALSE) << id;
    EXPECT_EQ(Calls(), (std::vector<std::string>{"view 100", "document 101", "frame 102", "application 103"}));

    // A WM_COMMAND to the frame (a menu or a control bar's button) is routed the same way.
    Calls().clear();
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(101, 0), 0);
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(103, 0), 0);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"document 101", "application 103"}));

    // Without an active view the frame is asked first.
    frame->SetActiveView(nullptr);
    Calls().clear();
    EXPECT_TRUE(frame->OnCmdMsg(100, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(Calls(), std::vector<std::string>{"frame 100"});

    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

} // namespace
