/*
 * Checks that FindWindow searches only top-level windows, that a null class or title matches any
 * window, and that a destroyed window is no longer found.
 */
#include <gtest/gtest.h>

#include "platform/win.h"
#include "tests/platform/UserTestSupport.h"

namespace {

using FindWindowTest = usertest::UserTest;

TEST_F(FindWindowTest, FindsATopLevelWindowByClassAndTitle) {
    HWND first = usertest::MakeWindow();
    HWND second = usertest::MakeWindow();
    SetWindowText(first, "牌桌");
    SetWindowText(second, "大厅");
    HWND child = usertest::MakeWindow(nullptr, first, WS_CHILD, 5);
    SetWindowText(child, "子窗口");

    EXPECT_EQ(FindWindow("usertestwindow", "大厅"), second); // the class without regard to case
    EXPECT_EQ(FindWindow(nullptr, "牌桌"), first);
    HWND any = FindWindow(usertest::ClassName(), nullptr);
    // Both top-level windows carry the test class, so the search may return either one and the
    // test assumes no order.
    EXPECT_TRUE(any == first || any == second);
    EXPECT_EQ(FindWindow(nullptr, "子窗口"), nullptr); // children are not top-level windows
    EXPECT_EQ(FindWindow("Shell_TrayWnd", nullptr), nullptr);

    DestroyWindow(second);
    EXPECT_EQ(FindWindow(nullptr, "大厅"), nullptr);
}

} // namespace
