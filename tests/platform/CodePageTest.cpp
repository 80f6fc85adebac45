/*
 * Checks that the ANSI code page is 936, with lead bytes from 0x81 to 0xFE and two-byte
 * characters, that GetCPInfo refuses code page 65001, and that GetVersion's low byte matches the
 * NT platform's major version.
 */
#include <gtest/gtest.h>

#include "platform/win.h"

TEST(CodePage, TheAnsiCodePageIsGbkWithTwoByteCharacters) {
    CPINFO info;
    ASSERT_TRUE(GetCPInfo(CP_ACP, &info));
    EXPECT_EQ(GetACP(), 936u);
    EXPECT_EQ(info.MaxCharSize, 2u);
    EXPECT_EQ(info.LeadByte[0], 0x81);
    EXPECT_EQ(info.LeadByte[1], 0xFE);
    EXPECT_EQ(info.LeadByte[2], 0);
    EXPECT_FALSE(GetCPInfo(65001, &info));
    OSVERSIONINFOA version;
    version.dwOSVersionInfoSize = sizeof version;
    ASSERT_TRUE(GetVersionExA(&version));
    EXPECT_EQ(version.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
    EXPECT_EQ(LOBYTE(LOWORD(GetVersion())), version.dwMajorVersion);
}
