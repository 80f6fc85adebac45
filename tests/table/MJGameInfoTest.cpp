/*
 * Tests how CMJGameInfo reads the start record (49 little-endian 32-bit words) and the result
 * record (441 words), and what it answers when the base class keeps no record. CRecordInfo
 * overrides the record getters to serve buffers the test fills word by word. The getters are
 * checked word by word and bit by bit. Pane sizes are derived from the headless screen size and
 * the application's small-screen flag. TearDown resets the screen to 1024×768 so a changed size
 * does not leak into other tests.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/LittleEndian.h"
#include "platform/display/Headless.h"
#include "table/MJGameInfo.h"
#include "tests/table/TableTestApp.h"

namespace {

// Game information over records the test builds word by word.
class CRecordInfo : public CMJGameInfo {
public:
    // Both buffers start zero-filled and are sized to cover every word read, up to start word 40
    // and result word 170.
    CRecordInfo() : start(49 * 4), result(441 * 4) {}
    BYTE* GetStartRecord() override { return start.data(); }
    BYTE* GetResultRecord() override { return result.data(); }
    // Writes at byte offset 4 * word. A negative value is cast to DWORD, so -1 is stored as all
    // bits set and the signed getters read it back as -1.
    void SetStart(int word, int value) { WriteLe32(start.data() + 4 * word, static_cast<DWORD>(value)); }
    void SetResult(int word, int value) { WriteLe32(result.data() + 4 * word, static_cast<DWORD>(value)); }
    std::vector<BYTE> start;
    std::vector<BYTE> result;
};

class MJGameInfoTest : public ::testing::Test {
protected:
    // The headless screen size outlives the test, and the pane-size test changes it.
    void TearDown() override { platform::headless::SetScreenSize(1024, 768); }
    // The small-screen flag that the pane sizes depend on is set through this application.
    CTableTestApp app;
};

TEST_F(MJGameInfoTest, ThisLevelKeepsNoRecord) {
    CMJGameInfo info;
    // The base class refuses to store a payload of any size and returns nullptr for each record.
    BYTE payload[2000] = {};
    EXPECT_FALSE(info.StoreStartRecord(payload, sizeof payload));
    EXPECT_FALSE(info.StoreResultRecord(payload, sizeof payload));
    EXPECT_EQ(info.GetStartRecord(), nullptr);
    EXPECT_EQ(info.GetSpareBlock(), nullptr);
    EXPECT_EQ(info.GetResultRecord(), nullptr);
    // Without a record the getters answer "nothing" rather than reading.
    EXPECT_FALSE(info.IsChiAllowed());
    EXPECT_FALSE(info.HasStartField36());
    EXPECT_EQ(info.GetStartField36(), -1);
    EXPECT_EQ(info.GetJokerTileA(), -1);
    EXPECT_EQ(info.GetJokerTileB(), -1);
    EXPECT_EQ(info.GetResultField170(), -1);
    EXPECT_EQ(info.GetDealerChair(), 0);
    info.SetStartOptions(1);
    EXPECT_EQ(info.GetStartOptions(), 0);
    int tiles[32] = {};
    EXPECT_EQ(info.GetDealtTiles(tiles), 0);
    EXPECT_EQ(info.GetFinalHand(0, tiles), 0);
    EXPECT_EQ(info.GetChairStartValue(0), 0);
    // Filled with 9 first to show that GetDice writes 0 rather than leaving the array untouched.
    int dice[4] = {9, 9, 9, 9};
    info.GetDice(dice);
    EXPECT_EQ(dice[0], 0);
    EXPECT_EQ(info.GetGangLabel(), "杠");
    EXPECT_EQ(info.GetStakeLabel(), "");
    EXPECT_EQ(info.GetSummaryTextA(), "");
    EXPECT_EQ(info.GetSummaryTextB(), "");
}

TEST_F(MJGameInfoTest, StartRecordWordsByName) {
    CRecordInfo info;
    // Each word gets a value of its own: 1000 + word.
    for (int word = 0; word < 49; ++word)
        info.SetStart(word, 1000 + word);
    struct Case {
        int word;
        int (CMJGameInfo::*get)();
    } cases[] = {
        {8, &CMJGameInfo::GetStartField8},       {9, &CMJGameInfo::GetStartField9},
        {10, &CMJGameInfo::GetStartField10},     {11, &CMJGameInfo::GetDealerChair},
        {12, &CMJGameInfo::GetStartField12},     {13, &CMJGameInfo::GetStartField13},
        {14, &CMJGameInfo::GetStartOptions},     {15, &CMJGameInfo::GetStartField15},
        {18, &CMJGameInfo::GetDiscardSeconds},   {19, &CMJGameInfo::GetStartField19},
        {21, &CMJGameInfo::GetStartField21},     {22, &CMJGameInfo::GetStartField22},
        {27, &CMJGameInfo::GetStartField27},     {29, &CMJGameInfo::GetStartField29},
        {30, &CMJGameInfo::GetStartField30},     {31, &CMJGameInfo::GetStartField31},
        {32, &CMJGameInfo::GetStartField32},     {33, &CMJGameInfo::GetStartField33},
        {34, &CMJGameInfo::GetJokerTileA},       {35, &CMJGameInfo::GetJokerTileB},
        {36, &CMJGameInfo::GetStartField36},     {37, &CMJGameInfo::GetStartField37},
        {38, &CMJGameInfo::GetStartField38},     {39, &CMJGameInfo::GetClaimSeconds},
        {40, &CMJGameInfo::GetStartField40},
    };
    for (const Case& c : cases)
        EXPECT_EQ((info.*c.get)(), 1000 + c.word) << "word " << c.word;
    // The dice are four consecutive words from word 23, so dice[0] is 1023 and dice[3] is 1026.
    int dice[4] = {};
    info.GetDice(dice);
    EXPECT_EQ(dice[0], 1023);
    EXPECT_EQ(dice[3], 1026);
}

TEST_F(MJGameInfoTest, StartRecordFlags) {
    CRecordInfo info;
    // -1 in word 36 reads as absent; word 28 is still zero, so chi is not allowed either.
    info.SetStart(36, -1);
    EXPECT_FALSE(info.HasStartField36());
    EXPECT_FALSE(info.IsChiAllowed());
    // 0 counts as present, so the check is against -1 rather than against zero.
    info.SetStart(36, 0); // tile 0 is a real tile
    info.SetStart(28, 1);
    EXPECT_TRUE(info.HasStartField36());
    EXPECT_TRUE(info.IsChiAllowed());

    // 0x101 sets both the 0x1 bit (hand in progress) and the 0x100 option; SetStartOptions(0)
    // writes word 14 back into the record, which clears both.
    info.SetStart(14, 0x101);
    EXPECT_TRUE(info.IsHandInProgress());
    EXPECT_TRUE(info.HasStartOption100());
    info.SetStartOptions(0);
    EXPECT_EQ(ReadLe32(info.start.data() + 4 * 14), 0u);
    EXPECT_FALSE(info.IsHandInProgress());
    EXPECT_FALSE(info.HasStartOption100());
}

TEST_F(MJGameInfoTest, ResultHeadFlags) {
    CRecordInfo info;
    // Each case writes result word 0 and checks all four flags, so a flag that leaks into
    // another's bit fails; 0x4000000 | 0x2 shows that two flags read together.
    struct Case {
        int bits;
        bool drawn, bit2000000, bit1000000, bit4000000;
    } cases[] = {
        {0x2, true, false, false, false},
        {0x2000000, false, true, false, false},
        {0x1000000, false, false, true, false},
        {0x4000000 | 0x2, true, false, false, true},
        {0, false, false, false, false},
    };
    for (const Case& c : cases) {
        info.SetResult(0, c.bits);
        // Compared through != 0 because a getter may return the masked bit rather than 1.
        EXPECT_EQ(info.HasResultFlag2() != 0, c.drawn) << std::hex << c.bits;
        EXPECT_EQ(info.HasResultFlag2000000() != 0, c.bit2000000) << std::hex << c.bits;
        EXPECT_EQ(info.HasResultFlag1000000() != 0, c.bit1000000) << std::hex << c.bits;
        EXPECT_EQ(info.HasResultFlag4000000() != 0, c.bit4000000) << std::hex << c.bits;
    }
    info.SetResult(170, 2);
    EXPECT_EQ(info.GetResultField170(), 2);
}

TEST_F(MJGameInfoTest, PaneSizesFollowTheScreen) {
    CMJGameInfo info;
    // At 1024×768 the sixth-screen height is 768 / 6 = 128, the player pane is 4 * 32 + 72 = 200
    // and the advert pane is 4 * 24 + 68 = 164.
    platform::headless::SetScreenSize(1024, 768);
    EXPECT_EQ(info.GetTablePaneWidth(), 796);
    EXPECT_EQ(info.GetSixthScreenHeight(), 128);
    EXPECT_EQ(info.GetOperatePaneHeight(), 36);
    EXPECT_EQ(info.GetPlayerPaneHeight(), 4 * 32 + 72);
    EXPECT_EQ(info.GetAdvertPaneHeight(), 4 * 24 + 68);
    EXPECT_EQ(info.GetFixedWidth(), 250);
    EXPECT_EQ(info.GetLayoutMargin(), 24);
    info.m_nModeWord = 2;
    EXPECT_EQ(info.GetOperatePaneHeight(), 36); // the mode word counts only on a small screen

    // On a small screen the table pane narrows by 10 to 786 and the operate pane doubles to 72;
    // with 3 chairs the player pane is 3 * 16 + 56 = 104 and the advert pane is 3 * 16 + 68 = 116.
    app.SetSmallScreen(TRUE);
    EXPECT_EQ(info.GetTablePaneWidth(), 786);
    EXPECT_EQ(info.GetOperatePaneHeight(), 72);
    info.m_nChairCount = 3;
    EXPECT_EQ(info.GetPlayerPaneHeight(), 3 * 16 + 56);
    EXPECT_EQ(info.GetAdvertPaneHeight(), 3 * 16 + 68);
}

} // namespace
