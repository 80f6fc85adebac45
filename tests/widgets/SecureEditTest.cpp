/*
 * Checks that CSecureEdit hands out no text through WM_GETTEXT, EM_GETLINE or GetWindowText until
 * AllowRead(TRUE), and hands out none again after AllowRead(FALSE), while the text it holds and
 * editing stay unchanged.
 */
#include "widgets/SecureEdit.h"

#include <cstring>

#include "tests/widgets/WidgetTestSupport.h"

namespace {

class SecureEdit : public widgettest::WidgetTest {};

TEST_F(SecureEdit, TextIsReadOnlyWhileTheOwnerAllowsIt) {
    CSecureEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(10, 10, 150, 30), &pane, 207));
    edit.SetWindowText("密码123");

    // Another program asks: nothing comes back and the buffer stays as it was.
    char buffer[32];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(SendMessage(edit.m_hWnd, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)), 0);
    EXPECT_EQ(std::memcmp(buffer, std::string(sizeof buffer, 'x').data(), sizeof buffer), 0);
    *reinterpret_cast<WORD*>(buffer) = sizeof buffer;
    // EM_GETLINE takes its buffer size from the buffer's first WORD, so the size is written there
    // first; byte 2 still being 'x' shows nothing was copied.
    EXPECT_EQ(SendMessage(edit.m_hWnd, EM_GETLINE, 0, reinterpret_cast<LPARAM>(buffer)), 0);
    EXPECT_EQ(buffer[2], 'x');
    EXPECT_EQ(edit.GetWindowText(buffer, sizeof buffer), 0);
    // The field still holds its text, and typing goes on.
    EXPECT_EQ(edit.GetWindowTextLength(), 7);
    // Position 7 is the end of the 7-long text, so "4" is appended, making a length of 8.
    edit.SetSel(7, 7);
    edit.ReplaceSel("4");

    edit.AllowRead(TRUE);
    EXPECT_EQ(edit.GetWindowText(buffer, sizeof buffer), 8);
    EXPECT_STREQ(buffer, "密码1234");
    *reinterpret_cast<WORD*>(buffer) = sizeof buffer;
    EXPECT_EQ(edit.GetLine(0, buffer, sizeof buffer), 8);
    edit.AllowRead(FALSE);
    EXPECT_EQ(edit.GetWindowText(buffer, sizeof buffer), 0);
}

} // namespace
