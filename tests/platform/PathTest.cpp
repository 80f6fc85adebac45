/*
 * Checks the path layer that maps client paths, written with backslashes and in any letter case,
 * onto the names found on disk, and the helpers that find separators in GBK text without splitting
 * a two-byte character. The Folders fixture resets both folder test hooks after each of its tests,
 * so an override set in one test never reaches a later one. The Windows-style folder calls are
 * checked for the length they answer and for what they write, or leave alone, when the buffer is
 * too small.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "platform/win.h"
#include "tests/platform/TempFolder.h"

namespace {

using platform::ToDiskPath;

// Only Data/Skin/Blue.ini exists, so the expectations show the rule: components found on disk take
// the disk's case, separators become '/', and components not on disk (New/Red.ini) keep the
// client's spelling.
TEST(Path, ComponentsMatchTheDiskWithoutRegardToCase) {
    TempFolder temp;
    temp.Write("Data/Skin/Blue.ini", "x");
    const std::string root = temp.Path();
    struct Case {
        std::string client;
        std::string disk;
    };
    // The '.' and '..' case shows that components are matched one at a time and never collapsed,
    // so "skin", "." and ".." each stay in place while their case is fixed.
    const Case cases[] = {
        {root + "\\DATA\\skin\\BLUE.INI", root + "/Data/Skin/Blue.ini"},
        {root + "/data/SKIN/", root + "/Data/Skin/"},                // trailing separator kept
        {root + "\\data\\\\skin", root + "/Data/Skin"},              // doubled separator
        {root + "\\data\\New\\Red.ini", root + "/Data/New/Red.ini"}, // missing part kept as given
        {root + "\\data\\.\\skin\\..\\Skin\\blue.ini", root + "/Data/./Skin/../Skin/Blue.ini"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.client);
        EXPECT_EQ(ToDiskPath(c.client), c.disk);
    }
}

TEST(Path, GbkNamesLiveOnDiskAsUtf8) {
    TempFolder temp;
    // 癨 is B0 5C in GBK: its second byte must not split the path.
    temp.Write(Utf8(u8"游戏/癨/Set.ini"), "x");
    EXPECT_EQ(ToDiskPath(temp.Path() + "\\游戏\\癨\\set.INI"), temp.Path() + Utf8(u8"/游戏/癨/Set.ini"));
    EXPECT_EQ(platform::FromDiskPath(Utf8(u8"/a/游戏")), "/a/游戏");
    // In "a\\\xB0\x5C" the only real separator is at index 1; a plain byte scan would answer 3,
    // the trail byte of the two-byte character.
    EXPECT_EQ(platform::FindLastSeparator("a\\\xB0\x5C"), 1u);
    // Both kinds of separator count, so the backslash at index 3 beats the '/' at index 1.
    EXPECT_EQ(platform::FindLastSeparator("a/b\\c"), 3u);
    EXPECT_EQ(platform::FindLastSeparator("abc"), std::string_view::npos);
}

// Restores the test hooks of the folders whatever a test does.
class Folders : public testing::Test {
protected:
    // TearDown runs even after a failed assertion, so an override is dropped however a test ends.
    void TearDown() override {
        platform::SetModulePathForTests("");
        platform::SetSystemFolderForTests("");
    }
};

TEST_F(Folders, ModuleFileAndProgramFolder) {
    const std::string real = platform::ModulePath();
    EXPECT_EQ(real, std::filesystem::read_symlink("/proc/self/exe").string());
    // ProgramFolder keeps the trailing '/', hence rfind + 1.
    EXPECT_EQ(platform::ProgramFolder(), real.substr(0, real.rfind('/') + 1));

    platform::SetModulePathForTests("/opt/游戏/qorv");
    EXPECT_EQ(platform::ProgramFolder(), "/opt/游戏/");
    // The 5C byte after B0 belongs to the character, so the folder ends at the backslash after
    // "Game".
    platform::SetModulePathForTests("C:\\Game\\\xB0\x5C"
                                    "qorv.exe"); // 癨 before the name
    EXPECT_EQ(platform::ProgramFolder(), "C:\\Game\\");
}

TEST_F(Folders, GetModuleFileNameCutsWithTheSizeReturned) {
    platform::SetModulePathForTests("/opt/中文/qorv");
    char buffer[32];
    // 14 = "/opt/" (5) + two two-byte characters (4) + "/qorv" (5); the terminator is not counted.
    EXPECT_EQ(GetModuleFileName(nullptr, buffer, sizeof buffer), 14u);
    EXPECT_STREQ(buffer, "/opt/中文/qorv");

    // Too small: cut, terminated, never inside a character; the answer is the
    // size and the error ERROR_INSUFFICIENT_BUFFER.
    std::memset(buffer, 'x', sizeof buffer);
    SetLastError(0);
    EXPECT_EQ(GetModuleFileName(nullptr, buffer, 8), 8u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_STREQ(buffer, "/opt/中");
    std::memset(buffer, 'x', sizeof buffer);
    // Size 7 leaves 6 bytes of text; "/opt/" plus the two-byte 中 needs 7, so the whole character
    // is dropped, and buffer[7], beyond the size, stays 'x'.
    EXPECT_EQ(GetModuleFileName(nullptr, buffer, 7), 7u);
    EXPECT_STREQ(buffer, "/opt/");
    EXPECT_EQ(buffer[7], 'x');
    // Size 0 writes nothing: buffer[0] keeps the '/' from the call before.
    EXPECT_EQ(GetModuleFileName(nullptr, buffer, 0), 0u);
    EXPECT_EQ(buffer[0], '/');
}

TEST_F(Folders, SystemFolderIsCreatedAndAnsweredLikeWindows) {
    TempFolder temp;
    // The override ends with a separator, yet SystemFolder answers it without one and creates the
    // folder on disk.
    platform::SetSystemFolderForTests(temp / "sys\\");
    EXPECT_EQ(platform::SystemFolder(), temp / "sys");
    EXPECT_TRUE(temp.Exists("sys"));

    const std::string expected = temp / "sys";
    char buffer[MAX_PATH];
    EXPECT_EQ(GetSystemDirectory(buffer, sizeof buffer), expected.size());
    EXPECT_EQ(buffer, expected);
    EXPECT_EQ(GetWindowsDirectory(buffer, sizeof buffer), expected.size());
    EXPECT_EQ(buffer, expected);
    // Too small: the size needed with the terminator, the buffer untouched.
    std::strcpy(buffer, "keep");
    // A buffer exactly one byte short answers the length plus the terminator and writes nothing.
    EXPECT_EQ(GetSystemDirectory(buffer, static_cast<UINT>(expected.size())), expected.size() + 1);
    EXPECT_STREQ(buffer, "keep");
}

TEST_F(Folders, DefaultSystemFolderIsPerUser) {
    TempFolder temp;
    // The value is copied into previous because the pointer from getenv may no longer be valid
    // after setenv.
    const char* saved = getenv("XDG_CONFIG_HOME");
    std::string previous = saved != nullptr ? saved : "";
    setenv("XDG_CONFIG_HOME", temp.Path().c_str(), 1);
    EXPECT_EQ(platform::SystemFolder(), temp / "qorv/system");
    EXPECT_TRUE(temp.Exists("qorv/system"));
    if (saved != nullptr)
        setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

TEST(Path, CurrentDirectoryAnswersTheSizeNeeded) {
    const std::string cwd = std::filesystem::current_path().string();
    char buffer[4096];
    EXPECT_EQ(GetCurrentDirectory(sizeof buffer, buffer), cwd.size());
    EXPECT_EQ(buffer, cwd);
    // A null buffer of size 0 asks only for the size needed, terminator included.
    EXPECT_EQ(GetCurrentDirectory(0, nullptr), cwd.size() + 1);
    EXPECT_EQ(GetCurrentDirectory(static_cast<DWORD>(cwd.size()), buffer), cwd.size() + 1);
}

} // namespace
