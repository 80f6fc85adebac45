#include <gtest/gtest.h>

#include <string>

#include "engine/EngineLog.h"
#include "tests/engine/TestSupport.h"

namespace {

using EngineLogTest = ProgramFolderFixture;

TEST_F(EngineLogTest, AppendsDatedLinesToTheDailyFile) {
    WriteLog("资源载入错误:%s未找到", "a.pps");
    m_clock->SetLocalTime(2026, 12, 10, 23, 59, 59);
    WriteLog("%d", 42);
    const std::string firstDay = "2026/12/10     08:05:09      资源载入错误:a.pps未找到\r\n"
                                 "2026/12/10     23:59:59      42\r\n";
    EXPECT_EQ(Log(), firstDay);

    // After midnight the next day's file begins; the earlier one is left alone.
    m_clock->SetLocalTime(2026, 12, 11, 0, 0, 1);
    WriteLog("next");
    EXPECT_EQ(ReadFile(Folder() + "Game20261211.log"), "2026/12/11     00:00:01      next\r\n");
    EXPECT_EQ(Log(), firstDay);
}

// The network library writes its own lines into the same file; the engine only
// appends whole lines after them.
TEST_F(EngineLogTest, SharesTheFileWithOtherWriters) {
    {
        std::ofstream other(Folder() + "Game20261210.log", std::ios::binary);
        other << "[net] connected\r\n";
    }
    WriteLog("engine");
    EXPECT_EQ(Log(), "[net] connected\r\n2026/12/10     08:05:09      engine\r\n");
}

TEST_F(EngineLogTest, LongMessagesAreCutOnACharacterBoundary) {
    // 1022 ASCII bytes then a two-byte character: the character would straddle
    // the 1023-byte limit and is dropped whole.
    std::string message(1022, 'x');
    message += "\xB0\xA1";
    WriteLog("%s", message.c_str());
    const std::string prefix = "2026/12/10     08:05:09      ";
    EXPECT_EQ(Log(), prefix + std::string(1022, 'x') + "\r\n");

    // One byte less and the character fits.
    message.erase(0, 1);
    WriteLog("%s", message.c_str());
    EXPECT_EQ(Log().substr(Log().size() - 4), "\xB0\xA1\r\n");
}

TEST_F(EngineLogTest, AMissingFolderIsSkipped) {
    platform::SetModulePathForTests(Folder() + "missing/qorv");
    WriteLog("nowhere");
    EXPECT_FALSE(std::filesystem::exists(Folder() + "missing"));
}

} // namespace
