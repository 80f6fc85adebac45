/*
 * Checks the room statistics: the fee a game adds to a room's new-fee tally, and the hour and day
 * reports written to the dated Game log as a virtual clock moves forward. The fixture switches
 * logging to Game for each test and back to VXLLog afterwards. It resets the shared tallies on
 * both sides. Report and Line rebuild the expected log text, so each test compares whole files.
 */
#include "rules/RoomStats.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "net/VxlLog.h"
#include "rules/RecordBytes.h"
#include "tests/rules/TableTestSupport.h"

using namespace mj;

namespace {

TEST(RoomStatsFees, NewFeeTotalCapsEachValueAtAThousandthOfTheSmallest) {
    struct Case {
        std::vector<int32_t> values;
        int total;
    };
    const Case cases[] = {
        {{1000, 2000, 0, 700}, 3},
        {{400, 499}, 0},
        {{0, -5}, 0},
        {{500, 500}, 2},
        {{1001, 5000}, 4},
        {{600, 1500, 3000, -20}, 1 + 1 + 1 - 20},
        {{}, 0},
        {std::vector<int32_t>(8, INT_MAX), 8 * 2147484},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NewFeeTotal(static_cast<int>(c.values.size()), c.values.data()), c.total);
    // Negative values pass into the total unchanged, as the -20 row shows. An empty list or null
    // data gives 0 whatever count is passed. The INT_MAX row expects 2147484 per value, so eight
    // of them total 17179872 without overflowing.
    EXPECT_EQ(NewFeeTotal(3, nullptr), 0);
}

// Games tallied on a virtual clock that starts at 2026-06-11 09:30, into the
// dated log of a program folder of the test's own.
class RoomStatsTest : public tabletest::TableFixture {
protected:
    // Both SetUp and TearDown reset the room tallies because they are shared state that outlives a
    // single test.
    void SetUp() override {
        TableFixture::SetUp();
        VxlLogInit("Game", VXLLOG_DEFAULT_FLAGS);
        ResetRoomStatistics();
    }
    void TearDown() override {
        ResetRoomStatistics();
        VxlLogInit("VXLLog", VXLLOG_DEFAULT_FLAGS);
        TableFixture::TearDown();
    }
    void At(int day, int hour, int minute) { m_clock->SetLocalTime(2026, 6, day, hour, minute, 0); }
    std::string Log(int day) { return m_folder.Read("Game202606" + std::to_string(day) + ".log"); }

    static std::string Line(const std::string& stamp, const std::string& text) {
        return "2026/06/" + stamp + "  " + text + "\r\n";
    }
    // Each RoomTally is given as room, games, old fee, new fee, the order the report prints them
    // in.
    static std::string Report(const std::string& stamp, int day, const std::vector<RoomTally>& rooms) {
        const std::string date = "2026:6:" + std::to_string(day);
        std::string text = Line(stamp, "time:" + date + "..log..start..");
        for (const RoomTally& room : rooms)
            text += Line(stamp, " roomid:" + std::to_string(room.nRoom) +
                                    "\r\n totalbout:" + std::to_string(room.nGames) +
                                    "\r\n totalOldFee:" + std::to_string(room.nOldFee) +
                                    "\r\n totalNewFee:" + std::to_string(room.nNewFee));
        return text + Line(stamp, "time:" + date + "..log..end..");
    }
};

TEST_F(RoomStatsTest, TheHourReportCountsTheGameThatCrossedTheHour) {
    At(11, 9, 30);
    RecordRoomGame(7, 10, 2);
    At(11, 9, 40);
    RecordRoomGame(9, 5, 1);
    EXPECT_EQ(Log(11), "") << "nothing until the hour changes";
    At(11, 10, 1);
    RecordRoomGame(7, 20, 3);
    // Room 7 is reported with 2 games, old fee 10+20=30 and new fee 2+3=5, so the game recorded at
    // 10:01 is counted in the report it triggers.
    EXPECT_EQ(Log(11), Report("11  10:01:00", 11, {{7, 2, 30, 5}, {9, 1, 5, 1}}));
    At(11, 10, 30);
    RecordRoomGame(7, 1, 1);
    EXPECT_EQ(Log(11), Report("11  10:01:00", 11, {{7, 2, 30, 5}, {9, 1, 5, 1}}))
        << "the next report is due at 11";
}

TEST_F(RoomStatsTest, AGameAfterMidnightClosesTheDay) {
    At(11, 23, 30);
    RecordRoomGame(7, 10, 2);
    EXPECT_EQ(Log(11), Report("11  23:30:00", 11, {{7, 1, 10, 2}})) << "the hour changed since the start";
    At(12, 0, 10);
    RecordRoomGame(7, 4, 1);
    const std::string stamp = "12  00:10:00";
    // The hour report shows only the 00:10 game, while the day block sums both of room 7's games
    // (10+4=14, 2+1=3) and is written to day 12's log.
    EXPECT_EQ(Log(12), Report(stamp, 12, {{7, 1, 4, 1}}) +
                           Line(stamp, "\r\n//////////////day begin//////////////\r\n") +
                           Report(stamp, 12, {{7, 2, 14, 3}}) +
                           Line(stamp, "//////////////day end//////////////\r\n"));
}

TEST_F(RoomStatsTest, TalliesCanBeSetAndGameFeesComeFromTheRecord) {
    SetRoomTally(5, 10, 100, 50, kRoomTallyDay);
    SetRoomTally(6, 4, 1, 1, kRoomTallyHour);
    SetRoomTally(8, 9, 9, 9, 3); // neither map
    std::vector<uint8_t> record(560);
    const int32_t fees[4] = {3, 4, 0, 1};
    const int32_t deposits[4] = {1000, 2000, 0, 700};
    for (int c = 0; c < 4; ++c) {
        PutInt32(record, 352 + 4 * c, fees[c]);
        PutInt32(record, 192 + 4 * c, deposits[c]);
    }
    At(12, 1, 0);
    // Room 5's hour tally gets one game with old fee 3+4+0+1=8 and new fee 3, as NewFeeTotal gives
    // for the deposits {1000,2000,0,700}. Its day tally goes from 10,100,50 to 11,108,53. Room 8
    // appears in neither report.
    RecordGameFees(record, 5, 4);
    const std::string stamp = "12  01:00:00";
    EXPECT_EQ(Log(12), Report(stamp, 12, {{5, 1, 8, 3}, {6, 4, 1, 1}}) +
                           Line(stamp, "\r\n//////////////day begin//////////////\r\n") +
                           Report(stamp, 12, {{5, 11, 108, 53}}) +
                           Line(stamp, "//////////////day end//////////////\r\n"));
    // A short record and a chair count past the table are read as far as they go.
    const std::vector<uint8_t> tiny(10);
    At(12, 2, 0);
    RecordGameFees(tiny, 5, 99);
    EXPECT_NE(Log(12).find(" roomid:5\r\n totalbout:1\r\n totalOldFee:0\r\n totalNewFee:0"),
              std::string::npos);
}

} // namespace
