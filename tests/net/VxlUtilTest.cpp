/*
 * Table-driven gtest cases pin down the small helpers in net/VxlUtil.h: power-of-two clamping,
 * path splitting and bounded copying, hex appending, random ids, adapter address listing, OS
 * version flags, folder checks and bar-separated field splitting. Two fixtures undo platform test
 * hooks in TearDown, so an adapter list, a reported version or a registry value set by one test
 * does not leak into the next. Each case feeds fixed inputs and checks the result as well as what
 * must stay untouched, such as bytes past a count or a pointer that must be overwritten.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "net/VxlUtil.h"

namespace {

// The cases trace the clamp: negative n gives 1 as 0 does, n otherwise gives 2 to the n (10 gives
// 1024), and anything from 31 up stays at the top bit, so 32 and 1000 do not wrap to zero.
TEST(PowerOfTwo, ClampsBothEnds) {
    const struct {
        int n;
        DWORD expected;
    } cases[] = {
        {-5, 1}, {0, 1}, {1, 2}, {10, 1024}, {31, 0x80000000u}, {32, 0x80000000u}, {1000, 0x80000000u}};
    for (const auto& c : cases)
        EXPECT_EQ(PowerOfTwo(c.n), c.expected) << c.n;
}

// Each case names the wanted parts as a bit mask and expects them joined in path order; the
// extension is cut at the last dot of the file name only, so c.tar.gz gives the name c.tar and a
// dot in a folder counts for nothing.
TEST(GetPathParts, SplitsAsThePathSplitterDoes) {
    const struct {
        const char* path;
        int parts;
        const char* expected;
    } cases[] = {
        {"C:\\a\\b.txt", PATH_FNAME | PATH_EXT, "b.txt"},
        {"C:\\a\\b.txt", PATH_DRIVE | PATH_DIR, "C:\\a\\"},
        {"C:\\a\\b.txt", PATH_DRIVE, "C:"},
        {"C:\\a\\b.txt", PATH_EXT, ".txt"},
        {"C:\\a.d\\b", PATH_FNAME | PATH_EXT, "b"},          // a dot in a folder is no extension
        {"/home/x/qorv", PATH_DRIVE | PATH_DIR, "/home/x/"}, // either separator
        {"a/b\\c.tar.gz", PATH_DIR, "a/b\\"},
        {"a/b\\c.tar.gz", PATH_FNAME, "c.tar"},
        {"name", PATH_DIR | PATH_FNAME, "name"},
        {"", 15, ""},
        {"\\皮肤\\默认.ini", PATH_FNAME, "默认"},
    };
    for (const auto& c : cases) {
        // The buffer starts as junk so that a call writing nothing, as for the empty path, could
        // not pass the check against an empty string.
        char out[MAX_PATH] = "junk";
        GetPathParts(c.path, c.parts, out);
        EXPECT_STREQ(out, c.expected) << c.path << " " << c.parts;
    }
}

TEST(GetPathParts, CutsToTheOutputBuffer) {
    // The path is over 1200 bytes, well beyond MAX_PATH, so the sized form must truncate and
    // terminate; filling the buffer with x first means a missing terminator would send strlen past
    // the end.
    std::string longPath = "C:\\" + std::string(600, 'd') + "\\" + std::string(600, 'f') + ".ext";
    char out[MAX_PATH];
    std::memset(out, 'x', sizeof out);
    GetPathParts(longPath.c_str(), 15, out, sizeof out);
    EXPECT_LT(std::strlen(out), sizeof out);
    // Each part is bounded as the splitter bounds it.
    char small[8];
    // An 8-byte buffer keeps 7 characters: the drive C: and the directory's first five characters,
    // a backslash and abcd, fit and the rest is dropped.
    GetPathParts("C:\\abcdef\\x.y", PATH_DRIVE | PATH_DIR, small, sizeof small);
    EXPECT_STREQ(small, "C:\\abcd");
    // A null path yields an empty string rather than leaving the earlier contents of small in
    // place.
    GetPathParts(nullptr, 15, small, sizeof small);
    EXPECT_STREQ(small, "");
}

TEST(CopyText, AlwaysTerminatesAndKeepsCharactersWhole) {
    char out[8];
    std::memset(out, 'x', sizeof out);
    // The third argument is the destination size, not the source length: 8 bytes keep 7 characters
    // plus the terminator.
    CopyText(out, "0123456789", sizeof out);
    EXPECT_STREQ(out, "0123456");

    // "中文字" is six bytes; five bytes of room keep two whole characters.
    char cut[6];
    CopyText(cut, "中文字", sizeof cut);
    EXPECT_STREQ(cut, "中文");

    char whole[32];
    // A size of -1 copies the whole source.
    CopyText(whole, "all of it", -1);
    EXPECT_STREQ(whole, "all of it");

    // A null source, a zero size and a null destination are each no-ops, so untouched still holds
    // abc after all three calls.
    char untouched[4] = "abc";
    CopyText(untouched, nullptr, 4);
    CopyText(untouched, "zzz", 0);
    CopyText(nullptr, "zzz", 4);
    EXPECT_STREQ(untouched, "abc");
}

// Each byte becomes two lower-case hex digits appended after the text already there; a zero or
// negative count appends nothing.
TEST(AppendHexString, AppendsLowerCaseAndStaysInTheBuffer) {
    const BYTE bytes[] = {0x00, 0xAB, 0x7f, 0xFF};
    char text[16] = "id:";
    AppendHexString(bytes, 4, text, sizeof text);
    EXPECT_STREQ(text, "id:00ab7fff");
    AppendHexString(bytes, 0, text, sizeof text);
    AppendHexString(bytes, -3, text, sizeof text);
    EXPECT_STREQ(text, "id:00ab7fff");

    // Six bytes of room leave five characters, but only whole byte pairs are written, so four
    // bytes stop at 00ab instead of ending on half a byte.
    char small[6] = "";
    AppendHexString(bytes, 4, small, sizeof small);
    EXPECT_STREQ(small, "00ab");
}

// FillRandomHexId writes only into an empty buffer and returns TRUE then; a buffer that already
// holds an id is kept and the call returns FALSE.
TEST(RandomIds, FreshIdIsThirtyHexDigitsAndAnExistingOneIsKept) {
    char id[RANDOM_HEX_ID_SIZE] = "";
    ASSERT_TRUE(FillRandomHexId(id));
    ASSERT_EQ(std::strlen(id), 30u);
    for (char c : std::string(id))
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f')) << id;

    char other[RANDOM_HEX_ID_SIZE] = "";
    ASSERT_TRUE(FillRandomHexId(other));
    EXPECT_STRNE(id, other);

    char kept[RANDOM_HEX_ID_SIZE] = "0123456789abcdef";
    EXPECT_FALSE(FillRandomHexId(kept));
    EXPECT_STREQ(kept, "0123456789abcdef");
}

// Only the first 37 of the 40 zeroed bytes may change, so the last three must still be zero; a
// zero count still succeeds.
TEST(RandomIds, RandomBytesFillPartialUuids) {
    BYTE buffer[40];
    std::memset(buffer, 0, sizeof buffer);
    ASSERT_TRUE(FillRandomBytes(buffer, 37));
    int zerosAtTheEnd = 0;
    for (size_t i = 37; i < sizeof buffer; ++i)
        zerosAtTheEnd += buffer[i] == 0;
    EXPECT_EQ(zerosAtTheEnd, 3); // nothing written past the count
    EXPECT_TRUE(FillRandomBytes(buffer, 0));
}

class AdapterAddresses : public ::testing::Test {
protected:
    // Clearing the injected adapter list here means no later test sees this fixture's list.
    void TearDown() override { platform::SetAdaptersForTests(nullptr); }
};

// Only the two Ethernet adapters count; their six-byte addresses are packed back to back in list
// order, and byte 12, past the second address, stays zero.
TEST_F(AdapterAddresses, OnlyEthernetAndOnlyWholeAddresses) {
    const std::vector<platform::Adapter> adapters = {
        {MIB_IF_TYPE_LOOPBACK, {0, 0, 0, 0, 0, 0}, "lo"},
        {MIB_IF_TYPE_ETHERNET, {1, 2, 3, 4, 5, 6}, "eth0"},
        {MIB_IF_TYPE_OTHER, {9, 9, 9, 9, 9, 9}, "tun0"},
        {MIB_IF_TYPE_ETHERNET, {0xa, 0xb, 0xc, 0xd, 0xe, 0xf}, "eth1"},
    };
    platform::SetAdaptersForTests(&adapters);
    BYTE out[16] = {};
    EXPECT_EQ(GetAdapterAddresses(out, sizeof out), 2);
    const BYTE expected[12] = {1, 2, 3, 4, 5, 6, 0xa, 0xb, 0xc, 0xd, 0xe, 0xf};
    EXPECT_EQ(0, std::memcmp(out, expected, 12));
    EXPECT_EQ(out[12], 0);

    // With 10 bytes only one whole address fits, so bytes from 6 on stay zero while the returned
    // count is still 2.
    BYTE small[10] = {};
    EXPECT_EQ(GetAdapterAddresses(small, sizeof small), 2); // counts all, writes what fits whole
    EXPECT_EQ(0, std::memcmp(small, expected, 6));
    EXPECT_EQ(small[6], 0);
}

// An empty list and a list holding only loopback both give zero.
TEST_F(AdapterAddresses, NoEthernetAdapterGivesZero) {
    const std::vector<platform::Adapter> none;
    platform::SetAdaptersForTests(&none);
    BYTE out[16] = {};
    EXPECT_EQ(GetAdapterAddresses(out, sizeof out), 0);
    const std::vector<platform::Adapter> loopbackOnly = {{MIB_IF_TYPE_LOOPBACK, {0, 0, 0, 0, 0, 0}, "lo"}};
    platform::SetAdaptersForTests(&loopbackOnly);
    EXPECT_EQ(GetAdapterAddresses(out, sizeof out), 0);
}

// Under this layer the call returns 1 and reports an NT 6.1 workstation; a null flags pointer
// returns 0.
TEST(OsVersionFlags, ReportTheNtWorkstationTheLayerIs) {
    DWORD flags = 0;
    ASSERT_EQ(GetOsVersionFlags(&flags), 1);
    EXPECT_EQ(flags, OS_NT61 | OS_WORKSTATION);
    EXPECT_GE(flags, 0x10u); // the socket code's test for the NT family
    EXPECT_EQ(GetOsVersionFlags(nullptr), 0);
}

class OsVersionFallback : public ::testing::Test {
protected:
    // Both the injected version and any registry values are undone so that cases cannot affect
    // each other.
    void TearDown() override {
        platform::SetVersionForTests(nullptr);
        platform::ResetRegistryForTests();
    }
};

// Without the extended record, the ProductType registry string decides the workstation or server
// flag, compared without regard to case, and LanmanNT or a missing value adds neither; an extended
// record's product type overrides the registry, and the Windows 98 case ignores the registry.
TEST_F(OsVersionFallback, WithoutTheExtendedRecordTheRegistryTellsTheProductType) {
    const char* options = "SYSTEM\\CurrentControlSet\\Control\\ProductOptions";
    struct Case {
        const char* what;
        DWORD major, minor, platformId;
        bool extended;
        BYTE productType;
        const char* registryType; // null: the value is missing
        DWORD expected;
    };
    const Case cases[] = {
        {"NT 4 workstation", 4, 0, VER_PLATFORM_WIN32_NT, false, 0, "WinNT", OS_NT4 | OS_WINNT},
        {"NT 4 server", 4, 0, VER_PLATFORM_WIN32_NT, false, 0, "ServerNT", OS_NT4 | OS_SERVER},
        {"the type in any case", 4, 0, VER_PLATFORM_WIN32_NT, false, 0, "servernt", OS_NT4 | OS_SERVER},
        {"a domain controller's type", 4, 0, VER_PLATFORM_WIN32_NT, false, 0, "LanmanNT", OS_NT4},
        {"no type in the registry", 4, 0, VER_PLATFORM_WIN32_NT, false, 0, nullptr, OS_NT4},
        {"the extended record wins", 4, 0, VER_PLATFORM_WIN32_NT, true, VER_NT_SERVER, "WinNT", OS_NT4 | OS_SERVER},
        {"NT 5.2 sets only the product type", 5, 2, VER_PLATFORM_WIN32_NT, true, VER_NT_WORKSTATION, "WinNT",
         OS_WORKSTATION},
        {"Windows 98", 4, 10, VER_PLATFORM_WIN32_WINDOWS, false, 0, "WinNT", OS_WIN98},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::ReportedVersion version;
        version.major = c.major;
        version.minor = c.minor;
        version.platformId = c.platformId;
        version.extended = c.extended;
        version.productType = c.productType;
        platform::SetVersionForTests(&version);
        // The registry is reset on every case before the value is set, and a null registryType
        // leaves ProductType unset.
        platform::ResetRegistryForTests();
        platform::SetRegistryValueForTests(options, "ProductType", c.registryType);
        DWORD flags = 0;
        ASSERT_EQ(GetOsVersionFlags(&flags), 1);
        EXPECT_EQ(flags, c.expected);
    }
}

TEST(Folders, ModuleDirEndsWithSeparatorAndPathExistsTellsFilesFromFolders) {
    char dir[MAX_PATH] = {};
    // GetModuleDir returns 1 and fills dir ending in either separator; the temporary folder below
    // is named by process id so that concurrent runs do not share it.
    ASSERT_EQ(GetModuleDir(dir), 1);
    const size_t length = std::strlen(dir);
    ASSERT_GT(length, 0u);
    EXPECT_TRUE(dir[length - 1] == '/' || dir[length - 1] == '\\');

    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("qorv_util_" + std::to_string(::getpid()));
    fs::create_directories(root / "Folder");
    std::ofstream(root / "File.txt") << "x";
    const std::string base = root.string();
    // The second argument asks for a folder: TRUE matches only folders and FALSE only files; the
    // backslashed file.TXT spelling also matches File.txt.
    EXPECT_TRUE(PathExists((base + "/Folder").c_str(), TRUE));
    EXPECT_FALSE(PathExists((base + "/Folder").c_str(), FALSE));
    EXPECT_TRUE(PathExists((base + "\\file.TXT").c_str(), FALSE)); // the client's spelling
    EXPECT_FALSE(PathExists((base + "/File.txt").c_str(), TRUE));
    EXPECT_FALSE(PathExists((base + "/missing").c_str(), FALSE));
    EXPECT_FALSE(PathExists(nullptr, FALSE));
    fs::remove_all(root);
}

// SplitFields cuts the text in place at bars, storing a pointer to each field, and stops after
// maxFields; rest then points just past the last bar used, or is null when the end of the text was
// reached within those fields.
TEST(SplitFields, CutsAtBarsAndStopsAtTheMaximum) {
    struct Case {
        const char* text;
        int maxFields;
        std::vector<std::string> fields;
        const char* rest; // nullptr: the end was reached
    };
    // An empty text is one empty field, and a trailing bar adds a final empty field; with a limit
    // of 2, a|b| leaves an empty but non-null rest.
    const Case cases[] = {
        {"", 8, {""}, nullptr},
        {"a|b|c", 8, {"a", "b", "c"}, nullptr},
        {"a|b|", 8, {"a", "b", ""}, nullptr},
        {"a||b", 8, {"a", "", "b"}, nullptr},
        {"|", 8, {"", ""}, nullptr},
        {"a|b|c|d", 2, {"a", "b"}, "c|d"},
        {"a|b", 2, {"a", "b"}, nullptr},
        {"a|b|", 2, {"a", "b"}, ""},
        {"a|b", 1, {"a"}, "b"},
        // A bar that is the second byte of a character cuts nothing.
        {"新手|億萬富翁|大師", 8, {"新手", "億萬富翁", "大師"}, nullptr},
        {"東|東||西", 2, {"東", "東"}, "|西"},
        {"a\x81", 8, {"a\x81"}, nullptr}, // a lead byte at the end is a character of its own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        std::vector<char*> fields(c.maxFields);
        // rest starts as a pointer unrelated to the text, so a call that left it alone would fail
        // both the null check and the string check.
        char* rest = reinterpret_cast<char*>(&fields); // must be overwritten
        const int count = SplitFields(text.data(), fields.data(), c.maxFields, &rest);
        ASSERT_EQ(count, static_cast<int>(c.fields.size()));
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(fields[i], c.fields[i]);
        if (c.rest) {
            ASSERT_NE(rest, nullptr);
            EXPECT_STREQ(rest, c.rest);
        } else {
            EXPECT_EQ(rest, nullptr);
        }
    }
}

// A null text gives 0, no room gives 0 with rest set to the text itself, and a null rest pointer
// is accepted.
TEST(SplitFields, NullTextAndNoRoom) {
    char* fields[2] = {};
    char* rest = fields[0];
    EXPECT_EQ(SplitFields(nullptr, fields, 2, &rest), 0);
    char text[] = "a|b";
    EXPECT_EQ(SplitFields(text, fields, 0, &rest), 0);
    EXPECT_EQ(rest, text);
    EXPECT_EQ(SplitFields(text, fields, 2, nullptr), 2); // no rest pointer wanted
}

} // namespace
