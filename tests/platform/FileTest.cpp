/*
 * Tests the program's Win32-style file calls against a real temporary folder: FindFirstFile
 * patterns and their order, attributes, creating, deleting, copying, moving, opening, replacing by
 * rename, CreateFileBeside and IsSameFile. Names written in any case must reach the entry as it is
 * stored on disk, whichever separator the path uses. gtest builds a fresh fixture, with its own
 * TempFolder, for each test, and SetUp writes the same files each time, so a test may change or
 * delete them freely. FindAll walks a search to its end and checks that it ended cleanly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/win.h"
#include "tests/platform/TempFolder.h"

namespace {

// Every name a search finds, in order; empty when FindFirstFile fails.
std::vector<std::string> FindAll(const std::string& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATA data;
    // On failure no handle exists, so nothing is closed, and the caller sees the failure only as
    // an empty result.
    HANDLE find = FindFirstFile(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    // A do/while, because FindFirstFile has already filled data with the first match.
    do
        names.push_back(data.cFileName);
    while (FindNextFile(find, &data));
    // If FindNextFile stops for any reason other than the list running out, the test fails here.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(find));
    return names;
}

class Files : public testing::Test {
protected:
    void SetUp() override {
        m_temp.Write("a.txt", "12345");
        m_temp.Write("B.TXT", "");
        m_temp.Write("ab.txt", "");
        m_temp.Write("readme", "");
        m_temp.Write("notes.txt.bak", "");
        m_temp.Write(Utf8(u8"中.txt"), "");
        m_temp.Write(Utf8(u8"丄.dat"), ""); // GBK 81 41: a second byte that looks like 'A'
        m_temp.Write("Sub/inner.txt", "");
    }
    // Joins with a backslash, so every call must accept the Windows separator; the name after it
    // is passed exactly as written, in whatever case the test chooses.
    std::string In(std::string_view name) const { return m_temp.Path() + "\\" + std::string(name); }

    TempFolder m_temp;
};

TEST_F(Files, FindMatchesPatternsWithoutRegardToCase) {
    using Names = std::vector<std::string>;
    struct Case {
        std::string pattern;
        Names names;
    };
    // Each list is in the order the search must give: "." and ".." first, then sorted without
    // regard to case (ab.txt before B.TXT), with the two-byte names last. The byte-escaped
    // patterns check that a two-byte character is compared whole, so its second byte is not
    // case-folded like a letter.
    const Case cases[] = {
        {"*", {".", "..", "a.txt", "ab.txt", "B.TXT", "notes.txt.bak", "readme", "Sub", "丄.dat", "中.txt"}},
        {"*.*",
         {".", "..", "a.txt", "ab.txt", "B.TXT", "notes.txt.bak", "readme", "Sub", "丄.dat", "中.txt"}},
        {"*.TXT", {"a.txt", "ab.txt", "B.TXT", "中.txt"}},
        {"?.txt", {"a.txt", "B.TXT", "中.txt"}}, // '?' is one character, also a two-byte one
        {"a*", {"a.txt", "ab.txt"}},
        {"*.BAK", {"notes.txt.bak"}},
        {"README", {"readme"}}, // no wildcard: the entry itself, never "." or ".."
        {"sub", {"Sub"}},
        {"\x81\x61.dat", {}}, // 乤 (81 61) is not 丄 (81 41)
        {"\x81\x41.DAT", {"丄.dat"}},
        {"x*", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(FindAll(In(c.pattern)), c.names);
    }
    // A forward slash and a folder named in another case both lead into Sub.
    EXPECT_EQ(FindAll(m_temp.Path() + "/SUB/*.txt"), Names{"inner.txt"});
}

TEST_F(Files, FindReportsAttributesSizesAndErrors) {
    // readme is made read-only first, so that the later search for it can show the attribute.
    ASSERT_TRUE(SetFileAttributes(In("readme").c_str(), FILE_ATTRIBUTE_READONLY));
    WIN32_FIND_DATA data;
    // Without regard to case, "s*" matches only Sub, so exactly one entry comes back.
    HANDLE find = FindFirstFile(In("s*").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "Sub");
    EXPECT_EQ(data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY),
              FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(FindNextFile(find, &data));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(find));
    // A closed handle is refused, not followed.
    EXPECT_FALSE(FindNextFile(find, &data));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(FindClose(find));

    // A pattern without a wildcard finds a.txt, to which SetUp wrote five bytes; a non-zero high
    // word of the write time shows that a real time was filled in.
    find = FindFirstFile(In("A.TXT").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY), 0u);
    EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
    FindClose(find);

    find = FindFirstFile(In("readme").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY),
              FILE_ATTRIBUTE_READONLY);
    FindClose(find);

    struct Failure {
        std::string pattern;
        DWORD error;
    };
    // The error tells a missing entry apart from a missing folder on the way to it.
    const Failure failures[] = {
        {In("nothing*"), ERROR_FILE_NOT_FOUND},
        {In("missing\\*"), ERROR_PATH_NOT_FOUND},
        {In("sub\\"), ERROR_FILE_NOT_FOUND}, // a folder named with a trailing separator
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.pattern);
        EXPECT_EQ(FindFirstFile(f.pattern.c_str(), &data), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), f.error);
    }
}

TEST_F(Files, AttributesOfFilesAndFolders) {
    EXPECT_EQ(GetFileAttributes(In("SUB").c_str()) & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
    DWORD file = GetFileAttributes(In("A.Txt").c_str());
    ASSERT_NE(file, INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(file & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY), 0u);

    // FILE_ATTRIBUTE_NORMAL clears read-only again, so both directions of the attribute are
    // checked.
    ASSERT_TRUE(SetFileAttributes(In("a.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributes(In("a.txt").c_str()) & FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(SetFileAttributes(In("a.txt").c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributes(In("a.txt").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);

    // A missing file and a missing folder in the path give different errors, as for FindFirstFile.
    EXPECT_EQ(GetFileAttributes(In("none.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetFileAttributes(In("none\\x.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(Files, CreateDirectoryAndDeleteFile) {
    EXPECT_TRUE(CreateDirectory(In("游戏").c_str(), nullptr));
    EXPECT_TRUE(m_temp.Exists(Utf8(u8"游戏")));
    EXPECT_FALSE(CreateDirectory(In("游戏").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(CreateDirectory(In("SUB").c_str(), nullptr)); // exists under another case
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(CreateDirectory(In("x\\y").c_str(), nullptr)); // no parents are made
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

    // AB.TXT deletes ab.txt, because the name is looked up without regard to case; the second
    // delete then finds nothing.
    EXPECT_TRUE(DeleteFile(In("AB.TXT").c_str()));
    EXPECT_FALSE(m_temp.Exists("ab.txt"));
    EXPECT_FALSE(DeleteFile(In("ab.txt").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // A folder is never deleted as a file, and it stays in place.
    EXPECT_FALSE(DeleteFile(In("sub").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(m_temp.Exists("Sub"));
    // Windows keeps a read-only file until the attribute is cleared.
    SetFileAttributes(In("readme").c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(DeleteFile(In("readme").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    SetFileAttributes(In("readme").c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(DeleteFile(In("readme").c_str()));

    // RemoveDirectory refuses Sub while inner.txt is inside it; INNER.txt, written in another
    // case, still names that file.
    EXPECT_FALSE(RemoveDirectory(In("sub").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    EXPECT_TRUE(DeleteFile(In("sub\\INNER.txt").c_str()));
    EXPECT_TRUE(RemoveDirectory(In("sub").c_str()));
    EXPECT_FALSE(m_temp.Exists("Sub"));
}

TEST_F(Files, CopyMoveAndOpen) {
    // b.txt names B.TXT, so the fail-if-exists copy is refused; without that flag the copy
    // overwrites the file under its stored name.
    EXPECT_FALSE(CopyFile(In("A.TXT").c_str(), In("b.txt").c_str(), TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    EXPECT_TRUE(CopyFile(In("A.TXT").c_str(), In("b.txt").c_str(), FALSE));
    EXPECT_EQ(m_temp.Read("B.TXT"), "12345"); // the existing name on disk was used
    EXPECT_FALSE(CopyFile(In("a.txt").c_str(), In("A.txt").c_str(), FALSE)); // onto itself
    EXPECT_EQ(m_temp.Read("a.txt"), "12345");

    // MoveFile never replaces a file, and it reports ERROR_ALREADY_EXISTS where CopyFile reported
    // ERROR_FILE_EXISTS.
    EXPECT_FALSE(MoveFile(In("a.txt").c_str(), In("b.txt").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // A move may rename the file and put it in another folder in the same call.
    EXPECT_TRUE(MoveFile(In("a.txt").c_str(), In("sub\\moved.txt").c_str()));
    EXPECT_EQ(m_temp.Read("Sub/moved.txt"), "12345");

    FILE* file = platform::OpenFile(In("SUB\\MOVED.TXT").c_str(), "rt");
    ASSERT_NE(file, nullptr);
    // The buffer is zeroed and read one byte short of its size, so the text stays terminated.
    char text[8] = {};
    EXPECT_EQ(fread(text, 1, sizeof text - 1, file), 5u);
    fclose(file);
    EXPECT_STREQ(text, "12345");
    EXPECT_EQ(platform::OpenFile(In("none.txt").c_str(), "r"), nullptr);
}

// A file is replaced in one rename; a file made beside another is new, unique
// and in the same folder; one file is one file whatever the path says.
TEST_F(Files, ReplaceCreateBesideAndSameFile) {
    // Flag value 2 is refused with ERROR_INVALID_PARAMETER; without MOVEFILE_REPLACE_EXISTING an
    // existing target is kept, and a.txt stays for the moves below.
    EXPECT_FALSE(MoveFileEx(In("a.txt").c_str(), In("b.txt").c_str(), 2));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(MoveFileEx(In("a.txt").c_str(), In("b.txt").c_str(), 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(MoveFileEx(In("a.txt").c_str(), In("sub").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << "a folder";
    ASSERT_TRUE(SetFileAttributes(In("readme").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(MoveFileEx(In("a.txt").c_str(), In("readme").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << "a read-only file";
    // Source and target are both written in another case; the target keeps its stored name B.TXT,
    // and a.txt no longer exists.
    EXPECT_TRUE(MoveFileEx(In("A.TXT").c_str(), In("b.txt").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(m_temp.Read("B.TXT"), "12345");
    EXPECT_FALSE(m_temp.Exists("a.txt"));

    std::string first, second;
    // The same file, named in two cases, still gets two distinct new files, and the first is still
    // open when the second is made.
    FILE* one = platform::CreateFileBeside(In("SUB\\inner.txt").c_str(), first);
    FILE* two = platform::CreateFileBeside(In("sub\\inner.txt").c_str(), second);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(fwrite("new", 1, 3, one), 3u);
    fclose(one);
    fclose(two);
    // rfind at position 0 is a starts-with test: the new name begins with the target's full name
    // in its stored case, with forward slashes.
    EXPECT_EQ(first.rfind(m_temp.Path() + "/Sub/inner.txt", 0), 0u) << first;
    EXPECT_EQ(m_temp.Read("Sub/inner.txt"), "") << "the file itself is not touched";
    // Renaming the new file over the target puts its contents in place in one step.
    EXPECT_TRUE(MoveFileEx(first.c_str(), In("sub\\inner.txt").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(m_temp.Read("Sub/inner.txt"), "new");
    EXPECT_EQ(platform::CreateFileBeside(In("none\\x.txt").c_str(), first), nullptr) << "no such folder";

    // A hard link, a symlink, a ".." detour and a change of case must all name the same file; a
    // missing path is not the same file even as itself.
    std::filesystem::create_hard_link(m_temp / "B.TXT", m_temp / "hard.txt");
    std::filesystem::create_symlink(m_temp / "B.TXT", m_temp / "soft.txt");
    EXPECT_TRUE(platform::IsSameFile(In("b.txt").c_str(), (m_temp / "B.TXT").c_str()));
    EXPECT_TRUE(platform::IsSameFile(In("b.txt").c_str(), In("sub\\..\\hard.txt").c_str()));
    EXPECT_TRUE(platform::IsSameFile(In("soft.txt").c_str(), In("hard.txt").c_str()));
    EXPECT_FALSE(platform::IsSameFile(In("b.txt").c_str(), In("ab.txt").c_str()));
    EXPECT_FALSE(platform::IsSameFile(In("none.txt").c_str(), In("none.txt").c_str()));
}

} // namespace
