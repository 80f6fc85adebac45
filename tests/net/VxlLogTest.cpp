/*
 * Tests the daily log file. Each test puts the module path in a fresh temporary folder and sets a
 * virtual clock, so the file name (name plus yyyymmdd plus .log) and every stamp are known in
 * advance. The tests cover the stamp format, the change of file at midnight, how the flags choose
 * line ends and whether the file is written, the cutting of overlong entries, entries kept whole
 * under concurrent writers, and a lost entry when the folder is missing.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/VxlLog.h"

namespace {

namespace fs = std::filesystem;

// Puts the program (and so the log) in a fresh folder on a virtual clock.
class VxlLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name in the folder name keep concurrent runs and separate
        // tests from sharing a file.
        m_folder =
            fs::temp_directory_path() / ("qorv_log_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        // The log file lands beside this module path, which puts it in m_folder, as the first test
        // checks.
        platform::SetModulePathForTests((m_folder / "qorv").string());
        m_clock->SetLocalTime(2026, 12, 10, 8, 5, 3);
        VxlLogInit("Game", VXLLOG_DEFAULT_FLAGS);
    }
    void TearDown() override {
        VxlLogInit(nullptr, VXLLOG_DEFAULT_FLAGS);
        VxlLogTerm();
        platform::SetModulePathForTests("");
        fs::remove_all(m_folder);
    }
    // The file is read in binary so that the CRLF line ends arrive unchanged; a file that does not
    // exist reads as an empty string.
    std::string Read(const std::string& name) {
        std::ifstream in(m_folder / name, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }

    platform::ScopedVirtualClock m_clock;
    fs::path m_folder;
};

TEST_F(VxlLogTest, EntriesAreStampedAndAppendedToTheDailyFile) {
    EXPECT_EQ(VxlLogFilePath(), (m_folder / "Game20261210.log").string());
    VxlLogPrintf("packet length error! len = %ld", 70000L);
    // Sleep advances the virtual clock, which is why the second stamp reads 08:05:05.
    Sleep(2000);
    VxlLogWrite("错误");
    EXPECT_EQ(Read("Game20261210.log"), "2026/12/10  08:05:03  packet length error! len = 70000\r\n"
                                        "2026/12/10  08:05:05  错误\r\n");
}

TEST_F(VxlLogTest, MidnightStartsANewFile) {
    // The clock is set 900 ms before the end of the year, so Sleep(200) rolls over the day, the
    // month and the year, and the second entry opens a new file.
    m_clock->SetLocalTime(2026, 12, 31, 23, 59, 59, 900);
    VxlLogWrite("before");
    Sleep(200);
    VxlLogWrite("after");
    EXPECT_EQ(Read("Game20261231.log"), "2026/12/31  23:59:59  before\r\n");
    EXPECT_EQ(Read("Game20270101.log"), "2027/01/01  00:00:00  after\r\n");
}

TEST_F(VxlLogTest, FlagsChooseLineEndsAndWhetherTheFileIsWritten) {
    // VXLLOG_FILE on its own writes to the file without line ends, so the entries run together.
    VxlLogInit(nullptr, VXLLOG_FILE); // no line ends
    VxlLogWrite("a");
    VxlLogWrite("b");
    EXPECT_EQ(Read("Game20261210.log"), "2026/12/10  08:05:03  a2026/12/10  08:05:03  b");

    // The name changes to Other, but VXLLOG_CRLF without the file bit creates no file.
    VxlLogInit("Other", VXLLOG_CRLF); // line ends, but no file
    VxlLogWrite("c");
    EXPECT_FALSE(fs::exists(m_folder / "Other20261210.log"));

    // The application's flag word sets both bits among others.
    VxlLogInit(nullptr, 0xA001D);
    VxlLogWrite("d");
    EXPECT_EQ(Read("Other20261210.log"), "2026/12/10  08:05:03  d\r\n");

    // Zero flags and a null name keep what was set.
    VxlLogInit(nullptr, 0);
    VxlLogWrite("e");
    EXPECT_EQ(Read("Other20261210.log"), "2026/12/10  08:05:03  d\r\n2026/12/10  08:05:03  e\r\n");
}

TEST_F(VxlLogTest, OverlongEntriesAreCutOnACharacterBoundary) {
    // 5000 characters of two bytes each: far past both buffers.
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "字";
    VxlLogPrintf("%s", text.c_str());
    VxlLogWrite(text.c_str());
    // The leading 'a' moves every two-byte pair to an odd offset, so a cut made at a fixed length
    // would split a character.
    VxlLogWrite((std::string(1, 'a') + text).c_str()); // odd offset of the pairs

    const std::string content = Read("Game20261210.log");
    std::vector<std::string> lines;
    // The content is split at each CRLF, and the assertion fails if an entry lacks its line end.
    for (size_t start = 0; start < content.size();) {
        const size_t end = content.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(content.substr(start, end - start));
        start = end + 2;
    }
    ASSERT_EQ(lines.size(), 3u);
    const size_t stamp = std::string("2026/12/10  08:05:03  ").size();
    for (const auto& line : lines) {
        // With its CRLF each line is VXLLOG_BUFFER_SIZE - 2 or VXLLOG_BUFFER_SIZE - 1 bytes long,
        // so the cut stops within one byte of the limit.
        EXPECT_LE(line.size() + 2, VXLLOG_BUFFER_SIZE - 1);
        EXPECT_GT(line.size() + 2, VXLLOG_BUFFER_SIZE - 3); // cut as late as possible
        const std::string body = line.substr(stamp);
        const size_t pairsFrom = body[0] == 'a' ? 1 : 0;
        EXPECT_EQ((body.size() - pairsFrom) % 2, 0u) << "a character was split";
    }
}

// Four threads each write 100 entries, alternating Printf and Write, for 400 lines in all.
TEST_F(VxlLogTest, ConcurrentWritersKeepEntriesWhole) {
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([t] {
            for (int i = 0; i < 100; ++i) {
                if (i % 2)
                    VxlLogPrintf("writer %d line %03d %s", t, i, "payload-payload-payload");
                else
                    VxlLogWrite(("writer " + std::to_string(t) + " direct").c_str());
            }
        });
    for (auto& w : writers)
        w.join();
    std::istringstream content(Read("Game20261210.log"));
    std::string line;
    int count = 0;
    // getline splits at the \n and leaves the \r in place; a line whose bytes were mixed with
    // another entry would lack the stamp prefix or its own ending.
    while (std::getline(content, line)) {
        ++count;
        ASSERT_EQ(line.back(), '\r');
        ASSERT_EQ(line.rfind("2026/12/10  08:05:03  writer ", 0), 0u) << line;
        EXPECT_TRUE(line.find("payload-payload-payload\r") != std::string::npos ||
                    line.find(" direct\r") != std::string::npos)
            << line;
    }
    EXPECT_EQ(count, 400);
}

TEST_F(VxlLogTest, AnUnwritableFolderLosesTheEntryQuietly) {
    // The log now points into a subfolder that does not exist; the write must neither create it
    // nor fail.
    platform::SetModulePathForTests((m_folder / "missing" / "qorv").string());
    VxlLogWrite("lost");
    EXPECT_FALSE(fs::exists(m_folder / "missing"));
}

} // namespace
