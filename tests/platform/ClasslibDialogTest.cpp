#include <string>
#include <vector>

#include "platform/classlib.h"
#include "tests/platform/DialogTestSupport.h"

namespace {

using dialogtest::Item;
using platform::res::DialogTemplate;

class ClasslibDialog : public dialogtest::DialogTest {};

// A pane made from a child template, as a form view or a dialog bar is.
class CPaneWnd : public CWnd {
public:
    std::vector<UINT> seen;

protected:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        if (message == WM_NCCREATE || message == WM_INITDIALOG || message == WM_SETFONT)
            seen.push_back(message);
        return CWnd::OnWndMsg(message, wParam, lParam, pResult);
    }
};

DialogTemplate PaneTemplate() {
    DialogTemplate t;
    t.style = WS_CHILD | WS_VISIBLE | DS_CONTROL;
    t.cx = 100;
    t.cy = 40;
    t.items = {Item("DlgTestButton", 1001, WS_TABSTOP, 4, 8, 20, 10), Item("DlgTestEdit", 1002, WS_TABSTOP, 30, 8, 40, 10)};
    return t;
}

TEST_F(ClasslibDialog, ChildTemplateMakesABoundPane) {
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    CPaneWnd pane;
    const DialogTemplate t = PaneTemplate();
    ASSERT_TRUE(pane.CreateDlgIndirect(&t, &frame));
    EXPECT_EQ(CWnd::FromHandlePermanent(pane.m_hWnd), &pane);
    EXPECT_EQ(pane.GetParent(), &frame);
    EXPECT_TRUE(pane.IsWindowVisible());
    // The object saw the window's first message and its initialisation.
    ASSERT_FALSE(pane.seen.empty());
    EXPECT_EQ(pane.seen.front(), static_cast<UINT>(WM_NCCREATE));
    EXPECT_EQ(pane.seen.back(), static_cast<UINT>(WM_INITDIALOG));
    RECT r;
    ::GetWindowRect(::GetDlgItem(pane.m_hWnd, 1002), &r);
    EXPECT_EQ(r.left, 45);
    EXPECT_EQ(r.top, 12);
    pane.SetDlgItemText(1002, "abc");
    char text[8];
    EXPECT_EQ(pane.GetDlgItemText(1002, text, sizeof text), 3);
    EXPECT_STREQ(text, "abc");
    pane.DestroyWindow();
    EXPECT_EQ(pane.m_hWnd, nullptr);

    // A missing template is a failure, not a crash.
    platform::res::ResourceTable empty;
    platform::res::InstallResourceTable(&empty);
    CPaneWnd missing;
    EXPECT_FALSE(missing.CreateDlg(MAKEINTRESOURCE(141), &frame));
    EXPECT_EQ(missing.m_hWnd, nullptr);
    platform::res::InstallResourceTable(nullptr);
}

} // namespace
