/*
 * Tests how a hall command line is read into HallCmdLine and how a relaunch line is built from
 * one. Reading accepts the bar-separated fields with or without quotes and with or without the
 * program's path in front. It fills defaults for absent trailing fields, reads numbers in the
 * manner of atoi, and cuts long texts only between characters. A line of fewer than nine fields
 * returns its count and leaves the target untouched. Building the relaunch line must give text
 * that reads back to the same fields and rebuilds to the same line. Describe flattens every field
 * into one string, so a single comparison checks them all.
 */
#include "client/HallCmdLine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kDefaultPort = 31103;

// The fields that a line read into out, as one text for comparison.
std::string Describe(const HallCmdLine& c) {
    // The three optional trailing values show as "-" when their has-flag is clear, so an absent
    // value is never mistaken for a zero.
    return std::to_string(c.gameId) + "|" + c.serverHost + "|" + std::to_string(c.roomId) + "|" +
           std::to_string(HwndToId(c.hallWnd)) + "|" + std::to_string(c.field4) + "|" + std::to_string(c.userId) +
           "|" + std::to_string(c.tableNo) + "|" + std::to_string(c.chairNo) + "|" + std::to_string(c.lookOn) +
           "|" + std::to_string(c.autoStart) + "|" + c.title + "|" + std::to_string(c.port) + "|" +
           (c.hasOptionBits ? std::to_string(c.optionBits) : "-") + "|" +
           (c.hasRoomOptions ? std::to_string(c.roomOptions) : "-") + "|" +
           (c.hasRoomWord14 ? std::to_string(c.roomWord14) : "-");
}

struct LineCase {
    const char* what;
    std::string line;
    int count;
    const char* fields; // Describe() of the result
};

// Fields(15, 40) appends "|15|16|...|39", 25 more fields. The "full" line then holds 40 fields,
// yet the parse reports 30 and the first 15 fields come out unchanged.
std::string Fields(int from, int to) {
    std::string text;
    for (int i = from; i < to; ++i)
        text += "|" + std::to_string(i);
    return text;
}

TEST(HallCmdLine, ReadsTheFieldsOfTheLine) {
    const std::string nine = "7|game.example|3|1234|5|1001|2|1|0";
    const std::string full = nine + "|1|Room one|8000|4|64|9";
    // In "atoi rules", " 7" reads 7 and "x3" reads 0. "-4" in the window field shows through
    // HwndToId as 4294967292, which is -4 as an unsigned 32-bit value. "12ab" stops at the
    // letters, giving 12. In "port 0 is the default", a port of 0 is replaced by kDefaultPort,
    // 31103.
    const LineCase cases[] = {
        {"nine fields: defaults for the rest", "\"" + nine + "\"", 9, "7|game.example|3|1234|5|1001|2|1|0|0||31103|-|-|-"},
        {"without quotes", nine, 9, "7|game.example|3|1234|5|1001|2|1|0|0||31103|-|-|-"},
        {"all fifteen", "\"" + full + "\"", 15, "7|game.example|3|1234|5|1001|2|1|0|1|Room one|8000|4|64|9"},
        {"port 0 is the default", "\"" + nine + "|1|T|0\"", 12, "7|game.example|3|1234|5|1001|2|1|0|1|T|31103|-|-|-"},
        {"port absent", "\"" + nine + "|1|T\"", 11, "7|game.example|3|1234|5|1001|2|1|0|1|T|31103|-|-|-"},
        {"atoi rules", "\" 7|h|x3|-4|+5|12ab|-1|-1|1\"", 9, "7|h|0|4294967292|5|12|-1|-1|1|0||31103|-|-|-"},
        {"a 31st field and beyond are ignored", "\"" + full + Fields(15, 40) + "\"", 30,
         "7|game.example|3|1234|5|1001|2|1|0|1|Room one|8000|4|64|9"},
        {"the program's path in front", "/opt/qorv/qorv \"" + full + "\"", 15,
         "7|game.example|3|1234|5|1001|2|1|0|1|Room one|8000|4|64|9"},
        {"a quoted path with blanks in front", "\"C:\\Program Files\\qorv.exe\" \"" + full + "\"", 15,
         "7|game.example|3|1234|5|1001|2|1|0|1|Room one|8000|4|64|9"},
        {"an unquoted path with blanks in front", "C:\\Program Files\\qorv.exe \"" + full + "\"", 15,
         "7|game.example|3|1234|5|1001|2|1|0|1|Room one|8000|4|64|9"},
        {"a path in front of unquoted fields", "qorv.exe " + full, 15,
         "7|game.example|3|1234|5|1001|2|1|0|1|Room one|8000|4|64|9"},
        {"a title whose character holds a bar", "\"" + nine + "|1|億萬東廳|8000|4\"", 13,
         "7|game.example|3|1234|5|1001|2|1|0|1|億萬東廳|8000|4|-|-"},
        {"a quote inside the hall's title", "\"" + nine + "|1|say \"hi\"|8000\"", 12,
         "7|game.example|3|1234|5|1001|2|1|0|1|say \"hi\"|8000|-|-|-"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        HallCmdLine out;
        // The return value is the number of fields found, including any beyond 15 up to the cap of
        // 30.
        EXPECT_EQ(ParseHallCommandLine(c.line.c_str(), kDefaultPort, out), c.count);
        EXPECT_EQ(Describe(out), c.fields);
    }
}

// Refused lines still report how many fields they held. An empty line, a pair of quotes, a bare
// path and a null pointer each count as one.
TEST(HallCmdLine, FewerThanNineFieldsAreRefusedAndChangeNothing) {
    HallCmdLine before;
    before.gameId = 99;
    std::snprintf(before.serverHost, sizeof before.serverHost, "kept");
    before.port = 1;
    const struct {
        const char* line;
        int count;
    } cases[] = {
        {"\"7|h|3|1234|5|1001|2|1\"", 8}, {"7|h|3", 3}, {"", 1}, {"\"\"", 1}, {"qorv.exe", 1}, {nullptr, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line ? c.line : "(null)");
        // out starts as a copy of before, so any write, even a partial one, would show in the
        // comparison.
        HallCmdLine out = before;
        EXPECT_EQ(ParseHallCommandLine(c.line, kDefaultPort, out), c.count);
        EXPECT_EQ(Describe(out), Describe(before));
    }
}

TEST(HallCmdLine, LongTextsAreCutOnCharacterBoundaries) {
    // 30 letters and a two-byte character: the host keeps 31 bytes at most,
    // so the character goes whole.
    const std::string host = std::string(30, 'h') + "中";
    // The title keeps 127 bytes at most here: 126 letters plus a two-byte character would need
    // 128, so the character is dropped whole.
    const std::string title = std::string(126, 't') + "文";
    const std::string line = "1|" + host + "|2|3|4|5|6|7|0|1|" + title;
    HallCmdLine out;
    ASSERT_EQ(ParseHallCommandLine(line.c_str(), kDefaultPort, out), 11);
    EXPECT_EQ(std::string(out.serverHost), std::string(30, 'h'));
    EXPECT_EQ(std::string(out.title), std::string(126, 't'));

    // 29 + 2 = 31 and 125 + 2 = 127 fit exactly, so the characters stay. This shows the cut comes
    // only when a character would overflow.
    const std::string fits = "1|" + std::string(29, 'h') + "中|2|3|4|5|6|7|0|1|" + std::string(125, 't') + "文";
    ASSERT_EQ(ParseHallCommandLine(fits.c_str(), kDefaultPort, out), 11);
    EXPECT_EQ(std::string(out.serverHost), std::string(29, 'h') + "中");
    EXPECT_EQ(std::string(out.title), std::string(125, 't') + "文");
}

// The title holds a bar and quotes that the relaunch line must not pass through.
// HwndFromId(0x10042) shows up as 65602 in the built line.
HallCmdLine SampleCmdLine() {
    HallCmdLine cmd;
    cmd.gameId = 7;
    std::snprintf(cmd.serverHost, sizeof cmd.serverHost, "10.0.0.5");
    cmd.roomId = 3;
    cmd.hallWnd = HwndFromId(0x10042);
    cmd.field4 = -5;
    cmd.userId = 1001;
    cmd.tableNo = 12;
    cmd.chairNo = 3;
    cmd.lookOn = 1;
    std::snprintf(cmd.title, sizeof cmd.title, "游戏 | 房间 \"甲\"");
    cmd.port = 8000;
    return cmd;
}

// What a started program receives when its starter puts its own path in
// front of the line, as CreateProcess hands it over.
std::string ReceivedWithPath(const std::string& path, const std::string& line) {
    // The path and the line go in as a single argument after argv[0]. The result is the text that
    // ParseHallCommandLine then gets.
    const char* argv[] = {"qorv", nullptr};
    const std::string whole = path + " " + line;
    argv[1] = whole.c_str();
    return platform::CommandLineFromArgs(2, argv);
}

TEST(HallCmdLine, RelaunchLineReadsBackToTheSameFields) {
    const HallCmdLine cmd = SampleCmdLine();
    // The bar and the quotes in the title go out as blanks, so neither splits a field nor ends the
    // outer quotes. 0x4004 = 16388, 0x1000042 = 16777282 and 17 become the three optional trailing
    // fields.
    const std::string line = BuildRelaunchCommandLine(cmd, 0x4004, 0x1000042, 17);
    EXPECT_EQ(line, "\"7|10.0.0.5|3|65602|-5|1001|12|3|0|1|游戏   房间  甲 |8000|16388|16777282|17\"");

    for (const std::string& received :
         {line, ReceivedWithPath("/opt/qorv/qorv", line), ReceivedWithPath("\"/opt/my games/qorv\"", line)}) {
        SCOPED_TRACE(received);
        HallCmdLine back;
        ASSERT_EQ(ParseHallCommandLine(received.c_str(), kDefaultPort, back), 15);
        EXPECT_EQ(Describe(back), "7|10.0.0.5|3|65602|-5|1001|12|3|0|1|游戏   房间  甲 |8000|16388|16777282|17");
        // ... and that again gives the same line.
        EXPECT_EQ(BuildRelaunchCommandLine(back, back.optionBits, back.roomOptions, back.roomWord14), line);
    }
}

// A title's characters whose second byte is a bar come back whole; a lead
// byte left without its second byte (a line cut inside a character) would
// take the separator after it, so it goes out as a blank.
TEST(HallCmdLine, RelaunchLineKeepsTheTitlesCharactersAndNoHalfOfOne) {
    const struct {
        const char* title;
        const char* back;
    } cases[] = {
        {"億萬東廳", "億萬東廳"},
        {"廳\xf7", "廳 "},
        {"a\x81\"b", "a  b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.back);
        HallCmdLine cmd = SampleCmdLine();
        std::snprintf(cmd.title, sizeof cmd.title, "%s", c.title);
        // In "廳\xf7", the lone trailing lead byte becomes a blank. In "a\x81\"b", the lead byte
        // would pair with the quote, so both become blanks, giving "a  b".
        const std::string line = BuildRelaunchCommandLine(cmd, 4, 64, 9);
        HallCmdLine back;
        ASSERT_EQ(ParseHallCommandLine(line.c_str(), kDefaultPort, back), 15) << line;
        EXPECT_STREQ(back.title, c.back);
        // The port must survive, which shows the title did not swallow the separator after it.
        EXPECT_EQ(back.port, cmd.port);
    }
}

TEST(HallCmdLine, HallLineRebuildsToItself) {
    const std::string hall = "\"7|srv.example|3|65602|0|1001|12|3|0|1|Room|31103|4|64|9\"";
    HallCmdLine cmd;
    ASSERT_EQ(ParseHallCommandLine(hall.c_str(), kDefaultPort, cmd), 15);
    // The hall's own line, whose port equals the default, rebuilds byte for byte, so the port is
    // written out and not left off.
    EXPECT_EQ(BuildRelaunchCommandLine(cmd, cmd.optionBits, cmd.roomOptions, cmd.roomWord14), hall);
}

} // namespace
