// GBK to wide characters, and changing the colour scheme.

#include <gtest/gtest.h>

#include <string>

#include "platform/win.h"

namespace {

TEST(CodePageWide, MultiByteToWideCharConvertsWholeTexts) {
    // The count asked for, then the conversion, with the zero.
    const char* text = "银子：100两";
    const int needed = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    EXPECT_EQ(needed, 8);
    wchar_t wide[16] = {};
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 16), 8);
    EXPECT_EQ(std::wstring(wide), std::wstring(L"\u94F6\u5B50\uFF1A100\u4E24"));
    // A length without the zero, and 936 named itself.
    EXPECT_EQ(MultiByteToWideChar(936, 0, text, 4, wide, 16), 2);
    // Too small a buffer converts nothing.
    wchar_t small[3] = {L'x', L'x', L'x'};
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, small, 3), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(small[0], L'x');
    // Bad arguments and another code page.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, nullptr, -1, wide, 16), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -2, wide, 16), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 16), 0);
    EXPECT_EQ(MultiByteToWideChar(65001, 0, text, -1, wide, 16), 0);
    // An empty text is its zero; a broken last byte one replacement character.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "", -1, wide, 16), 1);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "a\xD2", 2, wide, 16), 2);
    EXPECT_EQ(wide[1], L'\uFFFD');
}

TEST(SystemColours, SetSysColorsChangesTheSchemeAndItsBrushes) {
    const INT indexes[] = {COLOR_MENU, COLOR_3DFACE, 999};
    const COLORREF saved[] = {GetSysColor(COLOR_MENU), GetSysColor(COLOR_3DFACE), 0};
    const COLORREF grey = RGB(212, 208, 200);
    const COLORREF colours[] = {grey, grey, RGB(1, 2, 3)};
    EXPECT_TRUE(SetSysColors(3, indexes, colours));
    EXPECT_EQ(GetSysColor(COLOR_MENU), grey);
    EXPECT_EQ(GetSysColor(COLOR_3DFACE), grey);
    LOGBRUSH brush;
    ASSERT_NE(GetObject(GetSysColorBrush(COLOR_MENU), sizeof(brush), &brush), 0);
    EXPECT_EQ(brush.lbColor, grey);
    EXPECT_FALSE(SetSysColors(1, nullptr, colours));
    EXPECT_TRUE(SetSysColors(2, indexes, saved));
    EXPECT_EQ(GetSysColor(COLOR_MENU), saved[0]);
    ASSERT_NE(GetObject(GetSysColorBrush(COLOR_MENU), sizeof(brush), &brush), 0);
    EXPECT_EQ(brush.lbColor, saved[0]);
}

} // namespace
