/*
 * Tests the INI layer behind the GetPrivateProfile* and WritePrivateProfileString calls, using a
 * settings file with comments, GBK text, quotes and lines without '='. Before each test the
 * Profile fixture writes kGameIni to game.ini in a fresh TempFolder, and its helpers read or write
 * that file unless a test names another one. Tables of cases cover defaults, case-insensitive
 * names, trimming, cuts to small buffers, double-terminated lists, writes that keep every other
 * line, refused writes, files with broken lines and concurrent writers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/win.h"
#include "tests/platform/TempFolder.h"

namespace {

// A settings file as the client keeps them: comments, blank lines, a GBK
// value, quotes, keys with an empty value and without '='.
const std::string kGameIni = "; top comment\r\n"
                             "[Game]\r\n"
                             "Name = 麻将 \r\n"
                             "quoted=\"  spaced  \"\r\n"
                             "single='kept'\r\n"
                             "half=\"open\r\n"
                             "empty=\r\n"
                             "novalue\r\n"
                             "Count=42\r\n"
                             "\r\n"
                             "; about audio\r\n"
                             "[Audio]\r\n"
                             "Volume=80\r\n";

class Profile : public testing::Test {
protected:
    void SetUp() override { m_temp.Write("game.ini", kGameIni); }
    void TearDown() override { platform::SetSystemFolderForTests(""); }

    // The answer and the whole buffer of one GetPrivateProfileString call.
    struct Answer {
        DWORD length;
        std::string buffer;
    };
    // The buffer starts as size 'x' bytes, so a test can see exactly which bytes the call wrote,
    // including any zeros past the terminator; an empty file argument means game.ini.
    Answer Get(const char* section, const char* key, const char* fallback = "dflt", DWORD size = 64,
               const std::string& file = {}) const {
        std::string buffer(size, 'x');
        DWORD length = GetPrivateProfileString(section, key, fallback, buffer.data(), size,
                                               (file.empty() ? m_ini : file).c_str());
        return {length, buffer};
    }
    std::string Value(const char* section, const char* key, const char* fallback = "dflt") const {
        // Only the text up to the first NUL is kept.
        return Get(section, key, fallback).buffer.c_str();
    }
    BOOL Write(const char* section, const char* key, const char* value) const {
        return WritePrivateProfileString(section, key, value, m_ini.c_str());
    }
    std::string Text() const { return m_temp.Read("game.ini"); }

    TempFolder m_temp;
    // Members are initialised in declaration order, so m_ini must stay after m_temp, whose folder
    // it uses.
    const std::string m_ini = m_temp / "game.ini";
};

TEST_F(Profile, MissingFileSectionOrKeyGivesTheDefault) {
    const std::string missing = m_temp / "none.ini";
    struct Case {
        const char* section;
        const char* key;
        const char* fallback;
        std::string file;
        std::string expected;
    };
    const Case cases[] = {
        {"Game", "Name", "dflt", missing, "dflt"},
        {"Nothing", "Name", "dflt", m_ini, "dflt"},
        {"Game", "Nothing", "dflt", m_ini, "dflt"},
        {"Game", "novalue", "dflt", m_ini, "dflt"}, // a line without '=' is no value
        {"Game", "Nothing", nullptr, m_ini, ""},
        {"Game", "Nothing", "dflt  ", m_ini, "dflt"}, // trailing blanks of the default go
        {"Game", "empty", "dflt", m_ini, ""},         // an empty value is a value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        // The answer is the number of bytes before the terminator, e.g. 0 for the empty value and
        // 4 for "dflt".
        Answer answer = Get(c.section, c.key, c.fallback, 64, c.file);
        EXPECT_EQ(answer.buffer.c_str(), c.expected);
        EXPECT_EQ(answer.length, c.expected.size());
    }
}

TEST_F(Profile, NamesMatchWithoutCaseAndValuesAreTrimmed) {
    EXPECT_EQ(Value("GAME", "name"), "麻将");
    EXPECT_EQ(Value(" game ", " NAME "), "麻将");
    // Only a matching pair of double quotes is removed: single quotes stay, and so does a lone
    // opening quote.
    EXPECT_EQ(Value("Game", "quoted"), "  spaced  "); // double quotes removed, inside kept
    EXPECT_EQ(Value("Game", "single"), "'kept'");
    EXPECT_EQ(Value("Game", "half"), "\"open");
    EXPECT_EQ(Value("audio", "VOLUME"), "80");

    // ']' (5D) and 'A' (41) can be second bytes of GBK characters: 癩 is B0 5D,
    // 丄 is 81 41 and differs from 乤 (81 61).
    m_temp.Write("gbk.ini", "[癩]\nkey=1\n[x]\n丄=up\n乤=down\n");
    const std::string gbk = m_temp / "gbk.ini";
    // Finding these values shows that names are compared one character at a time: the 5D byte does
    // not end the [..] header early, and the 41 trail byte is not lowered to 61, which would make
    // 丄 and 乤 the same key.
    EXPECT_EQ(Get("癩", "KEY", "", 64, gbk).buffer.c_str(), std::string("1"));
    EXPECT_EQ(Get("X", "丄", "", 64, gbk).buffer.c_str(), std::string("up"));
    EXPECT_EQ(Get("X", "乤", "", 64, gbk).buffer.c_str(), std::string("down"));
}

TEST_F(Profile, ValuesAreCutToTheBufferWithATerminator) {
    m_temp.Write("cut.ini", "[s]\nascii=abcdef\ngbk=麻将\n");
    const std::string file = m_temp / "cut.ini";
    struct Case {
        const char* key;
        const char* fallback;
        DWORD size;
        DWORD length;
        std::string buffer;
    };
    // On a cut the answer is always size-1, even when a whole two-byte character does not fit:
    // with size 4, only the first two-byte character fits, bytes 2 and 3 are zero, and the answer
    // is still 3.
    const Case cases[] = {
        {"ascii", "", 7, 6, std::string("abcdef\0", 7)},
        {"ascii", "", 4, 3, std::string("abc\0", 4)},      // cut: size-1
        {"gbk", "", 4, 3, std::string("\xC2\xE9\0\0", 4)}, // never half of 将
        {"gbk", "", 2, 1, std::string("\0\0", 2)},
        {"ascii", "", 1, 0, std::string("\0", 1)},
        {"missing", "hello", 3, 2, std::string("he\0", 3)}, // the default is cut the same way
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " size " + std::to_string(c.size));
        Answer answer = Get("s", c.key, c.fallback, c.size, file);
        EXPECT_EQ(answer.length, c.length);
        EXPECT_EQ(answer.buffer, c.buffer);
    }
    // No buffer or no room: nothing written, 0 answered.
    char untouched = 'x';
    // With size 0 or a null buffer, nothing is written and the answer is 0.
    EXPECT_EQ(GetPrivateProfileString("s", "ascii", "", &untouched, 0, file.c_str()), 0u);
    EXPECT_EQ(untouched, 'x');
    EXPECT_EQ(GetPrivateProfileString("s", "ascii", "", nullptr, 10, file.c_str()), 0u);
    EXPECT_EQ(GetPrivateProfileSection("s", nullptr, 10, file.c_str()), 0u);
    EXPECT_EQ(GetPrivateProfileSectionNames(&untouched, 0, file.c_str()), 0u);
    EXPECT_EQ(untouched, 'x');
}

TEST_F(Profile, ListsAreDoubleTerminatedAndCutLikeWindows) {
    using std::string;
    struct Case {
        const char* section;
        DWORD size;
        DWORD length;
        string buffer;
    };
    // Section names fill "Game\0Audio\0\0" (12 bytes); the answer leaves out the final NUL, giving
    // 11. At size 11 the last name is cut to "Audi" and the answer is size-2 = 9.
    const Case cases[] = {
        {nullptr, 13, 11, string("Game\0Audio\0\0x", 13)},
        {nullptr, 12, 10, string("Game\0Audio\0\0", 12)}, // just fits: size-2
        {nullptr, 11, 9, string("Game\0Audi\0\0", 11)},   // cut: size-2
        {nullptr, 8, 6, string("Game\0A\0\0", 8)},
        {nullptr, 6, 4, string("Game\0\0", 6)},
        {nullptr, 2, 0, string("\0\0", 2)},
        {nullptr, 1, 0, string("\0", 1)},
        {"Audio", 16, 7, string("Volume\0\0", 8) + string(8, 'x')}, // null key: the key names
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Answer answer = Get(c.section, nullptr, "dflt", c.size);
        EXPECT_EQ(answer.length, c.length);
        EXPECT_EQ(answer.buffer, c.buffer);
    }
    Answer keys = Get("game", nullptr, "dflt", 128);
    // Key names leave out lines without '=', which have no value to read.
    EXPECT_EQ(keys.length, 36u);
    EXPECT_EQ(keys.buffer.substr(0, 37), string("Name\0quoted\0single\0half\0empty\0Count\0", 37));

    char names[64];
    EXPECT_EQ(GetPrivateProfileSectionNames(names, sizeof names, m_ini.c_str()), 11u);
    EXPECT_EQ(string(names, 12), string("Game\0Audio\0\0", 12));
    // A missing file still gets an empty double-terminated list, answering 0.
    EXPECT_EQ(GetPrivateProfileSectionNames(names, sizeof names, (m_temp / "none.ini").c_str()), 0u);
    EXPECT_EQ(string(names, 2), string("\0\0", 2));

    // A cut inside a GBK name keeps whole characters only.
    m_temp.Write("gbk.ini", "[麻将]\n");
    // Size 5 leaves 3 bytes of text, so only the first two-byte character fits; the next byte and
    // the two terminators are zero, and the answer is still size-2 = 3.
    Answer gbk = Get(nullptr, nullptr, "", 5, m_temp / "gbk.ini");
    EXPECT_EQ(gbk.length, 3u);
    EXPECT_EQ(gbk.buffer, string("\xC2\xE9\0\0\0", 5));
}

TEST_F(Profile, SectionListsItsLinesWithoutComments) {
    m_temp.Write("s.ini", "[a]\n k = v \n;note\nbare\nq=\"x\"\n[b]\nz=1\n");
    char buffer[64];
    // A section listing trims blanks around the key and the value, drops ';' comments, keeps lines
    // without '=' and keeps quotes: 4 + 5 + 6 = 15 bytes before the final NUL.
    DWORD length = GetPrivateProfileSection("A", buffer, sizeof buffer, (m_temp / "s.ini").c_str());
    EXPECT_EQ(length, 15u);
    EXPECT_EQ(std::string(buffer, 16), std::string("k=v\0bare\0q=\"x\"\0", 16));
    // At size 8, "bare" is cut to "ba" and the answer is size-2 = 6.
    EXPECT_EQ(GetPrivateProfileSection("a", buffer, 8, (m_temp / "s.ini").c_str()), 6u);
    EXPECT_EQ(std::string(buffer, 8), std::string("k=v\0ba\0\0", 8));
    EXPECT_EQ(GetPrivateProfileSection("none", buffer, sizeof buffer, (m_temp / "s.ini").c_str()), 0u);
}

TEST_F(Profile, IntReadsALeadingDecimalNumber) {
    m_temp.Write("int.ini", "[n]\nplain=42\nneg=-5\nplus=+7\ntail=12abc\nword=abc\nempty=\nquoted=\"9\"\n"
                            "hex=0x10\nhuge=4294967297\n");
    struct Case {
        const char* key;
        UINT expected;
    };
    // Reading stops at the first non-digit after an optional sign: "0x10" gives 0, "word" gives 0
    // rather than the default, an empty value gives the default 77, quotes are removed first, and
    // 4294967297 (2^32 + 1) wraps to 1.
    const Case cases[] = {
        {"plain", 42}, {"PLAIN", 42},   {"neg", static_cast<UINT>(-5)},
        {"plus", 7},   {"tail", 12},    {"word", 0},
        {"empty", 77}, {"quoted", 9},   {"hex", 0},
        {"huge", 1},   {"missing", 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(GetPrivateProfileInt("N", c.key, 77, (m_temp / "int.ini").c_str()), c.expected);
    }
    EXPECT_EQ(GetPrivateProfileInt("n", "plain", -1, (m_temp / "none.ini").c_str()), static_cast<UINT>(-1));
}

TEST_F(Profile, WritingKeepsEveryOtherLine) {
    // Each change, applied to the file above, and the whole file it must give.
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        return text.replace(text.find(from), from.size(), to);
    };
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        std::string expected;
    };
    // A changed key keeps the file's spelling; a new key goes after the section's last key line,
    // before the blank line; a new section goes at the end. A null value deletes the key line, and
    // a null key deletes the section but keeps the blank line and the comments around it; deleting
    // what is absent leaves the file as it was and still succeeds.
    const Case cases[] = {
        {"GAME", "count", "43", replaced(kGameIni, "Count=42", "Count=43")}, // the key keeps its case
        {"Game", "Added", "1", replaced(kGameIni, "Count=42\r\n", "Count=42\r\nAdded=1\r\n")},
        {"Audio", "Mute", "0", kGameIni + "Mute=0\r\n"},
        {"New", "k", "值", kGameIni + "[New]\r\nk=值\r\n"},
        {"Game", "QUOTED", nullptr, replaced(kGameIni, "quoted=\"  spaced  \"\r\n", "")},
        // The comment that leads to [Audio] stays.
        {"game", nullptr, nullptr, "; top comment\r\n\r\n; about audio\r\n[Audio]\r\nVolume=80\r\n"},
        {"audio", nullptr, nullptr, replaced(kGameIni, "[Audio]\r\nVolume=80\r\n", "")},
        {"Game", "Nothing", nullptr, kGameIni},
        {"Nothing", nullptr, nullptr, kGameIni},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + (c.key ? c.key : "(null)"));
        // Each case starts again from kGameIni, so the expected texts stay independent.
        m_temp.Write("game.ini", kGameIni);
        EXPECT_TRUE(Write(c.section, c.key, c.value));
        EXPECT_EQ(Text(), c.expected);
    }
    // A written value reads back.
    EXPECT_TRUE(Write("Game", "Count", "-3"));
    EXPECT_EQ(GetPrivateProfileInt("game", "count", 0, m_ini.c_str()), static_cast<UINT>(-3));
}

TEST_F(Profile, WritingCreatesTheFileWithCrLfAndNormalisesLineEnds) {
    const std::string created = m_temp / "new.ini";
    // Deleting from a missing file succeeds without creating it.
    EXPECT_TRUE(WritePrivateProfileString("S", "k", nullptr, created.c_str())); // nothing to delete
    EXPECT_FALSE(m_temp.Exists("new.ini"));
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "v", created.c_str()));
    EXPECT_EQ(m_temp.Read("new.ini"), "[S]\r\nk=v\r\n");

    m_temp.Write("lf.ini", "[a]\nx=1\n[b]\ny=2");
    EXPECT_TRUE(WritePrivateProfileString("b", "z", "3", (m_temp / "lf.ini").c_str()));
    // Rewriting turns every line end into CRLF and ends the last line, which had no line break.
    EXPECT_EQ(m_temp.Read("lf.ini"), "[a]\r\nx=1\r\n[b]\r\ny=2\r\nz=3\r\n");

    // Nothing but the file itself is left in the folder.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_temp.Path()))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives no fixed order, hence the sort before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"game.ini", "lf.ini", "new.ini"}));
}

TEST_F(Profile, BadFilesReadAndSurviveAWrite) {
    const std::string longValue(100 * 1024, 'v');
    // The file mixes lines outside any section, an unclosed header, an empty key, a lone lead
    // byte, an embedded NUL, a 100 KiB value and invalid bytes, and the good keys must still read
    // back.
    const std::string bad = std::string("junk line\n[unclosed\n=orphan\n\x81\n[ok]\nkey=1\n") +
                            std::string("bin\0ary=2\n", 10) + "long=" + longValue +
                            "\n[麻将]\n名=值\n\x80\xFF=\xFE";
    m_temp.Write("bad.ini", bad);
    const std::string file = m_temp / "bad.ini";
    EXPECT_EQ(Get("ok", "key", "", 64, file).buffer.c_str(), std::string("1"));
    EXPECT_EQ(Get("麻将", "名", "", 64, file).buffer.c_str(), std::string("值"));
    std::string big(longValue.size() + 1, 'x');
    // The whole 100 KiB value comes back when the buffer holds it plus the terminator.
    EXPECT_EQ(
        GetPrivateProfileString("OK", "LONG", "", big.data(), static_cast<DWORD>(big.size()), file.c_str()),
        longValue.size());
    EXPECT_EQ(big.c_str(), longValue);

    EXPECT_TRUE(WritePrivateProfileString("ok", "key", "2", file.c_str()));
    std::string expected = bad;
    std::string crlf;
    // The loop splits the expected text on '\n' and ends every piece with "\r\n", including the
    // last one, which had no line break; after the write only key=1 may differ.
    for (size_t start = 0; start <= expected.size();) {
        size_t end = expected.find('\n', start);
        if (end == std::string::npos)
            end = expected.size();
        crlf += expected.substr(start, end - start) + "\r\n";
        start = end + 1;
    }
    crlf.replace(crlf.find("key=1"), 5, "key=2");
    EXPECT_EQ(m_temp.Read("bad.ini"), crlf);
}

TEST_F(Profile, NameWithoutFolderLivesInTheSystemFolder) {
    platform::SetSystemFolderForTests(m_temp / "sys");
    // A bare file name resolves into the system folder, and the later read finds it under another
    // case, "GVLT.INI".
    EXPECT_TRUE(WritePrivateProfileString("SYSTEM", "ExePath", "/opt/hall/hall", "gvlt.ini"));
    EXPECT_EQ(m_temp.Read("sys/gvlt.ini"), "[SYSTEM]\r\nExePath=/opt/hall/hall\r\n");
    char buffer[MAX_PATH];
    EXPECT_EQ(GetPrivateProfileString("system", "exepath", "", buffer, sizeof buffer, "GVLT.INI"), 14u);
    EXPECT_STREQ(buffer, "/opt/hall/hall");
    // 癨 ends with byte 5C: still a name without a folder.
    EXPECT_TRUE(WritePrivateProfileString("s", "k", "v", "癨.ini"));
    EXPECT_TRUE(m_temp.Exists(Utf8(u8"sys/癨.ini")));
}

TEST_F(Profile, RefusedWritesChangeNothing) {
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        std::string file;
        DWORD error;
    };
    // A line break, an '=' in a key, a ']' or a line break in a section, or a null section could
    // change the file's structure, so each is refused with ERROR_INVALID_PARAMETER; a missing
    // folder gives ERROR_PATH_NOT_FOUND, and game.ini stays byte for byte the same.
    const Case cases[] = {
        {"Game", "k", "a\r\n[Evil]", m_ini, ERROR_INVALID_PARAMETER},
        {"Game", "a=b", "v", m_ini, ERROR_INVALID_PARAMETER},
        {"Ga]me", "k", "v", m_ini, ERROR_INVALID_PARAMETER},
        {"Ga\nme", "k", "v", m_ini, ERROR_INVALID_PARAMETER},
        {nullptr, "k", "v", m_ini, ERROR_INVALID_PARAMETER},
        {"Game", "k", "v", m_temp / "no\\such\\x.ini", ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SetLastError(0);
        EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, c.file.c_str()));
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(Text(), kGameIni);
    }
    // ASSERT because, if the attribute cannot be set, the access check that follows would prove
    // nothing.
    ASSERT_TRUE(SetFileAttributes(m_ini.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(Write("Game", "Count", "1"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(Text(), kGameIni);
}

// Four threads write 20 keys each into one section; every one of the 80 keys reading back shows
// that no write overwrote another's changes, and the untouched Game section survives too.
TEST_F(Profile, ConcurrentWritersLoseNothing) {
    constexpr int kThreads = 4;
    constexpr int kKeys = 20;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            for (int k = 0; k < kKeys; ++k) {
                std::string key = "t" + std::to_string(t) + "k" + std::to_string(k);
                Write("Threads", key.c_str(), std::to_string(k).c_str());
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t) {
        for (int k = 0; k < kKeys; ++k) {
            std::string key = "t" + std::to_string(t) + "k" + std::to_string(k);
            EXPECT_EQ(GetPrivateProfileInt("threads", key.c_str(), -1, m_ini.c_str()), static_cast<UINT>(k))
                << key;
        }
    }
    EXPECT_EQ(Value("Game", "Count"), "42");
}

} // namespace
