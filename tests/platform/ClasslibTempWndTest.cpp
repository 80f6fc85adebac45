// Temporary window objects: FromHandle, GetDlgItem, GetParent and the
// handlers' window arguments lend an object for a live window that has none,
// until the thread is idle; a bound object always wins, and a temporary one
// never takes the window over, is never bound and never destroys the window.

#include <algorithm>
#include <thread>
#include <vector>

#include "platform/classlib.h"
#include "tests/platform/UserTestSupport.h"

namespace {

class ClasslibTempWnd : public usertest::UserTest {
protected:
    void TearDown() override {
        AfxDeleteTempMaps();
        usertest::UserTest::TearDown();
    }
};

bool WasDestroyed(HWND hWnd) {
    const std::vector<UINT> seen = usertest::Recorder::Get().MessagesOf(hWnd);
    return std::find(seen.begin(), seen.end(), static_cast<UINT>(WM_DESTROY)) != seen.end();
}

TEST_F(ClasslibTempWnd, GetDlgItemLendsAUsableObjectForAControlWithoutOne) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    const HWND control = usertest::MakeWindow(nullptr, parent.m_hWnd, WS_CHILD | WS_VISIBLE, 1102);
    const LONG_PTR procedure = GetWindowLongPtr(control, GWLP_WNDPROC);

    CWnd* item = parent.GetDlgItem(1102);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_hWnd, control);
    EXPECT_EQ(CWnd::FromHandlePermanent(control), nullptr);
    EXPECT_EQ(GetWindowLongPtr(control, GWLP_WNDPROC), procedure); // its messages stay its own
    item->EnableWindow(FALSE);
    EXPECT_FALSE(IsWindowEnabled(control));
    item->SetWindowText("off");
    char text[8] = {};
    EXPECT_EQ(GetWindowText(control, text, sizeof text), 3);
    EXPECT_STREQ(text, "off");
    // The same window gives the same object while the message is handled.
    EXPECT_EQ(parent.GetDlgItem(1102), item);
    EXPECT_EQ(CWnd::FromHandle(control), item);
    EXPECT_EQ(parent.GetDlgItem(4242), nullptr);

    // Idle time deletes the object, never the window, which gets a new one.
    AfxDeleteTempMaps();
    EXPECT_TRUE(IsWindow(control));
    EXPECT_FALSE(WasDestroyed(control));
    CWnd* again = parent.GetDlgItem(1102);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->m_hWnd, control);
    again->EnableWindow(TRUE);
    EXPECT_TRUE(IsWindowEnabled(control));
}

TEST_F(ClasslibTempWnd, ABoundObjectWinsAndATemporaryOneIsNeverBound) {
    const HWND window = usertest::MakeWindow();
    const HWND other = usertest::MakeWindow();
    CWnd* temp = CWnd::FromHandle(window);
    ASSERT_NE(temp, nullptr);
    // Even detached by its user, a temporary object cannot be bound: it is
    // deleted at idle and would leave the window a dangling object.
    EXPECT_EQ(temp->Detach(), window);
    EXPECT_FALSE(temp->Attach(other));
    EXPECT_FALSE(temp->SubclassWindow(other));
    EXPECT_EQ(CWnd::FromHandlePermanent(other), nullptr);
    EXPECT_EQ(CWnd::FromHandle(window), temp);
    EXPECT_EQ(temp->m_hWnd, window);

    {
        CWnd bound;
        ASSERT_TRUE(bound.Attach(window));
        EXPECT_EQ(CWnd::FromHandle(window), &bound);
        EXPECT_EQ(bound.Detach(), window);
    }
    CWnd* after = CWnd::FromHandle(window);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->m_hWnd, window);
    AfxDeleteTempMaps();
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(IsWindow(other));
    EXPECT_FALSE(WasDestroyed(window));
}

TEST_F(ClasslibTempWnd, NullAndDeadHandlesGiveNoObject) {
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
    CWnd unmade;
    EXPECT_EQ(unmade.GetDlgItem(1), nullptr);
    EXPECT_EQ(unmade.GetParent(), nullptr);

    const HWND window = usertest::MakeWindow();
    CWnd* temp = CWnd::FromHandle(window);
    ASSERT_NE(temp, nullptr);
    // Destroyed through its temporary object, as client code may do: the
    // handle then names no window, though the object lives until idle.
    EXPECT_TRUE(temp->DestroyWindow());
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(CWnd::FromHandle(window), nullptr);
    AfxDeleteTempMaps();
    EXPECT_EQ(CWnd::FromHandle(window), nullptr);
}

// Notes the window that had the focus before it.
class CFocusProbe : public CWnd {
public:
    HWND oldFocus = nullptr;

protected:
    void OnSetFocus(CWnd* pOldWnd) override { oldFocus = pOldWnd ? pOldWnd->m_hWnd : nullptr; }
};

TEST_F(ClasslibTempWnd, HandlersAndNavigationGetTemporaryObjects) {
    const HWND bare = usertest::MakeWindow();
    CFocusProbe probe;
    ASSERT_TRUE(probe.CreateEx(0, nullptr, "probe", WS_CHILD, 0, 0, 50, 20, bare,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(7))));
    CWnd* parent = probe.GetParent();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->m_hWnd, bare);
    probe.SendMessage(WM_SETFOCUS, reinterpret_cast<WPARAM>(bare));
    EXPECT_EQ(probe.oldFocus, bare);

    // Only bound descendants when asked for them alone.
    const HWND inner = usertest::MakeWindow(nullptr, probe.m_hWnd, WS_CHILD, 8);
    EXPECT_EQ(parent->GetDescendantWindow(7, TRUE), &probe);
    EXPECT_EQ(parent->GetDescendantWindow(8, TRUE), nullptr);
    CWnd* found = parent->GetDescendantWindow(8);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->m_hWnd, inner);
}

TEST_F(ClasslibTempWnd, EachThreadHasItsOwnTemporaryObjects) {
    const HWND window = usertest::MakeWindow();
    CWnd* mine = CWnd::FromHandle(window);
    ASSERT_NE(mine, nullptr);
    bool distinct = false;
    HWND theirHandle = nullptr;
    std::thread worker([&] {
        CWnd* theirs = CWnd::FromHandle(window);
        distinct = theirs && theirs != mine;
        theirHandle = theirs ? theirs->m_hWnd : nullptr;
        // The worker's idle time deletes its own objects only.
        AfxDeleteTempMaps();
    });
    worker.join();
    EXPECT_TRUE(distinct);
    EXPECT_EQ(theirHandle, window);
    EXPECT_EQ(mine->m_hWnd, window);
    EXPECT_EQ(CWnd::FromHandle(window), mine);
}

} // namespace
