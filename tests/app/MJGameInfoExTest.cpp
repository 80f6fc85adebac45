/*
 * Tests CMJGameInfoEx, which copies start and result records from little-endian word payloads into
 * its state area, then reads them back as chair values, tiles, result entries and display texts;
 * the same file tests CMJSeatPanelEx's choice of voice folders. The fixture seats an app with own
 * chair 0 and gives chairs 0 to 3 user ids 100 to 103 and the four wind-seat names. Records are
 * built with Words and checked with WordAt, which works in bytes, so every word index is
 * multiplied by 4. A stored record stays until the next valid one of its kind replaces it.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/MJGameAppEx.h"
#include "app/MJGameInfoEx.h"
#include "app/MJSeatPanelEx.h"
#include "client/GamePaths.h"
#include "engine/LittleEndian.h"
#include "platform/base/Path.h"
#include "tests/platform/TempFolder.h"

namespace {

using namespace tablestate;

// A payload of little-endian words.
class Words {
public:
    // Allocates count*4 bytes and writes fill into each word, so a default payload is all zeros.
    explicit Words(size_t count, int fill = 0) : m_bytes(count * 4) {
        for (size_t i = 0; i < count; ++i)
            Set(static_cast<int>(i), fill);
    }
    // Stores value as 32 bits, low byte first, at byte 4*word.
    void Set(int word, int value) { WriteLe32(m_bytes.data() + 4 * word, static_cast<DWORD>(value)); }
    const BYTE* data() const { return m_bytes.data(); }
    int size() const { return static_cast<int>(m_bytes.size()); }

private:
    std::vector<BYTE> m_bytes;
};

// The offset is a byte offset, not a word index; callers pass 4*word.
int WordAt(const BYTE* base, size_t offset) {
    return static_cast<int>(ReadLe32(base + offset));
}

// A result record: the head, then `entries` chair entries whose word 0 is
// 500 + chair; `announced` in word 181.
Words ResultRecord(int announced, int entries) {
    // The announced count is set apart from the entries actually built, so a test can claim more
    // or fewer entries than the payload holds.
    Words record(kResultHeadWords + entries * kResultEntryWords);
    record.Set(kResultEntryCountWord, announced);
    for (int chair = 0; chair < entries; ++chair)
        record.Set(kResultHeadWords + chair * kResultEntryWords, 500 + chair);
    return record;
}

// The product's application with the own chair set.
class CSeatedAppEx : public CMJGameAppEx {
public:
    // The own chair decides the chair-to-seat order that the voice-folder tests undo.
    explicit CSeatedAppEx(int ownChair) { m_cmdLine.chairNo = ownChair; }
};

class MJGameInfoExTest : public ::testing::Test {
protected:
    // Chair 2 is named 西家, which the round summary shows when the dealer word is 2.
    void SetUp() override {
        platform::SetModulePathForTests(folder / "qorv");
        const char* names[] = {"东家", "南家", "西家", "北家"};
        for (int chair = 0; chair < 4; ++chair) {
            UserRecord* record = app.GetSeatRecord(chair);
            record->userId = 100 + chair;
            record->userName = names[chair];
        }
    }
    void TearDown() override { platform::SetModulePathForTests(""); }

    TempFolder folder;
    CSeatedAppEx app{0};
    CMJGameInfoEx info;
};

TEST_F(MJGameInfoExTest, StartRecordLandsInItsPlaces) {
    // Each word holds 7000+index, so the value found at an offset names the source word; for
    // example, offset 4868 holding 7049 shows that word 49 went there.
    Words start(kStartRecordWords);
    for (int word = 0; word < kStartRecordWords; ++word)
        start.Set(word, 7000 + word);
    // The reply parts keep what the last reply put there.
    BYTE* area = info.GetStateArea();
    // These reply-owned words are preset so the test can check that StoreStartRecord does not
    // overwrite them.
    WriteLe32(area + kSpareOffset, 42);
    WriteLe32(area + kOfflineFlagsOffset, 1);
    WriteLe32(area + kTotalScoresOffset, -30);

    ASSERT_TRUE(info.StoreStartRecord(start.data(), start.size()));
    struct Case {
        int word;
        size_t offset;
    } cases[] = {
        {0, 0}, {48, 192}, {85, 4228}, {228, 4800}, {229, 4804}, {232, 4816},
        {49, 4868}, {52, 4880}, {53, 4884}, {84, 5008}, {233, 6692},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WordAt(area, c.offset), 7000 + c.word) << "word " << c.word;
    EXPECT_EQ(WordAt(area, kSpareOffset), 42);
    EXPECT_EQ(WordAt(area, kOfflineFlagsOffset), 1);
    EXPECT_EQ(WordAt(area, kTotalScoresOffset), -30);

    // The getters read the kept words.
    EXPECT_EQ(info.GetStartRecord(), area);
    // The spare block starts at byte 196. Word 85 lands at 4228, which is the block's first flower
    // word, and word 228 lands at its flower-count word.
    EXPECT_EQ(info.GetSpareBlock(), area + 196);
    // The dealer is start word 11, giving 7011. A chair's start value is word 49+chair, so chair 3
    // gives 7052, and chairs outside 0..3 give 0.
    EXPECT_EQ(info.GetDealerChair(), 7011);
    EXPECT_EQ(info.GetChairStartValue(0), 7049);
    EXPECT_EQ(info.GetChairStartValue(3), 7052);
    EXPECT_EQ(info.GetChairStartValue(4), 0);
    EXPECT_EQ(info.GetChairStartValue(-1), 0);
    // The flowers of the start record are the restore block's flower rows.
    EXPECT_EQ(WordAt(info.GetSpareBlock(), 4 * SpareFlowerWord(0, 0)), 7085);
    EXPECT_EQ(WordAt(info.GetSpareBlock(), 4 * kSpareFlowerCountsWord), 7229);
}

TEST_F(MJGameInfoExTest, ShortStartRecordIsNotKept) {
    Words start(kStartRecordWords, 5);
    // The full-length record filled with 5 becomes the one that later rejections must leave in
    // place.
    ASSERT_TRUE(info.StoreStartRecord(start.data(), start.size()));
    Words shorter(kStartRecordWords - 1, 9);
    // A payload one word short, or a null one, is refused, and the dealer still reads 5 from the
    // record kept earlier.
    EXPECT_FALSE(info.StoreStartRecord(shorter.data(), shorter.size()));
    EXPECT_FALSE(info.StoreStartRecord(nullptr, 0));
    EXPECT_EQ(info.GetDealerChair(), 5);
}

TEST_F(MJGameInfoExTest, DealtTilesAndFinalHands) {
    // The fill is -1, so only the first 13 dealt-tile words hold tiles.
    Words start(kStartRecordWords, -1);
    for (int i = 0; i < 13; ++i)
        start.Set(kDealtTilesFirstWord + i, i + 1);
    start.Set(kDealtTilesFirstWord + 20, 99); // behind the first -1
    ASSERT_TRUE(info.StoreStartRecord(start.data(), start.size()));
    int tiles[32] = {};
    // The count stops at the first -1, but all the words are still copied: tiles[20] still holds
    // 99.
    EXPECT_EQ(info.GetDealtTiles(tiles), 13);
    EXPECT_EQ(tiles[12], 13);
    EXPECT_EQ(tiles[13], -1);
    EXPECT_EQ(tiles[20], 99);

    for (int i = 0; i < 32; ++i)
        start.Set(kDealtTilesFirstWord + i, i);
    ASSERT_TRUE(info.StoreStartRecord(start.data(), start.size()));
    // With no -1 among the 32 words the count reaches 32.
    EXPECT_EQ(info.GetDealtTiles(tiles), 32);

    Words result = ResultRecord(4, 4);
    // Each chair's final hand takes 32 words. Chair 2 starts at +64 and holds 40..44, giving count
    // 5 and a last tile of 44, while chair 0's run of -1 gives 0.
    for (int i = 0; i < 32; ++i) {
        result.Set(kResultFinalHandsWord + i, -1); // chair 0 holds nothing
        result.Set(kResultFinalHandsWord + 32 * 2 + i, i < 5 ? 40 + i : -1);
    }
    ASSERT_TRUE(info.StoreResultRecord(result.data(), result.size()));
    EXPECT_EQ(info.GetFinalHand(2, tiles), 5);
    EXPECT_EQ(tiles[4], 44);
    EXPECT_EQ(info.GetFinalHand(0, tiles), 0);
    // Chairs outside 0..3 report an empty hand.
    EXPECT_EQ(info.GetFinalHand(4, tiles), 0);
    EXPECT_EQ(info.GetFinalHand(-1, tiles), 0);
}

// The kept count is the least of the announced count, the entries present and four, and a negative
// count keeps none; for example, announced 9 with 6 present keeps 4.
TEST_F(MJGameInfoExTest, ResultEntriesOnlyAsFarAsThePayloadHolds) {
    struct Case {
        int announced;
        int present;
        int kept;
    } cases[] = {
        {4, 4, 4},
        {3, 3, 3},
        {4, 1, 1},  // announced more than sent
        {9, 6, 4},  // more than four chairs
        {-2, 2, 0}, // a negative count
        {2, 0, 0},  // the head alone
    };
    for (const Case& c : cases) {
        // A full four-entry record is stored first, so an entry left over from it would show up as
        // a non-null pointer where the case expects none.
        ASSERT_TRUE(info.StoreResultRecord(ResultRecord(4, 4).data(), ResultRecord(4, 4).size()));
        Words result = ResultRecord(c.announced, c.present);
        // Word 170 is read back whatever the entry count is.
        result.Set(170, 2);
        ASSERT_TRUE(info.StoreResultRecord(result.data(), result.size()));
        EXPECT_EQ(info.GetResultEntryCount(), c.kept) << "announced " << c.announced;
        EXPECT_EQ(info.GetResultField170(), 2);
        for (int chair = 0; chair < 4; ++chair) {
            const BYTE* entry = info.GetResultEntry(chair);
            if (chair < c.kept) {
                ASSERT_NE(entry, nullptr);
                EXPECT_EQ(WordAt(entry, 0), 500 + chair);
            } else {
                EXPECT_EQ(entry, nullptr) << "announced " << c.announced << " chair " << chair;
            }
        }
    }
    // A head one word short is refused; the count stays 0 from the last case, {2, 0, 0}.
    Words head(kResultHeadWords - 1);
    EXPECT_FALSE(info.StoreResultRecord(head.data(), head.size()));
    EXPECT_EQ(info.GetResultEntryCount(), 0); // the last good record stays
}

TEST_F(MJGameInfoExTest, StakeLabelAlignsUnderTheHandNumber) {
    struct Case {
        int hand;
        const char* label;
    } cases[] = {{1, "    基"}, {9, "    基"}, {10, "     基"}, {99, "     基"}, {100, "      基"}};
    for (const Case& c : cases) {
        Words start(kStartRecordWords);
        start.Set(8, c.hand);
        ASSERT_TRUE(info.StoreStartRecord(start.data(), start.size()));
        EXPECT_EQ(info.GetStakeLabel(), c.label) << "hand " << c.hand;
    }
    EXPECT_EQ(info.GetGangLabel(), "杠");
    EXPECT_EQ(info.GetSummaryTextA(), "");
}

TEST_F(MJGameInfoExTest, HandStartText) {
    Words start(kStartRecordWords);
    // Word 8 is the hand number and word 11 the dealer chair, which is 2 and so names 西家. Word 10
    // (20) is shown with 分, but when word 21 is 1, word 9 (50) is shown with 两 instead.
    start.Set(8, 3);
    start.Set(9, 50);
    start.Set(10, 20);
    start.Set(11, 2);
    ASSERT_TRUE(info.StoreStartRecord(start.data(), start.size()));
    EXPECT_EQ(info.GetRoundSummaryText(), "【第3局】庄：<c=255>西家 <>\r\n         基：<c=255>20<> 分\r\n");
    start.Set(21, 1);
    ASSERT_TRUE(info.StoreStartRecord(start.data(), start.size()));
    EXPECT_EQ(info.GetRoundSummaryText(), "【第3局】庄：<c=255>西家 <>\r\n         基：<c=255>50<> 两\r\n");
}

TEST_F(MJGameInfoExTest, HandResultText) {
    Words start(kStartRecordWords);
    start.Set(8, 12);
    ASSERT_TRUE(info.StoreStartRecord(start.data(), start.size()));
    struct Case {
        int outcome;
        int wins[4];
        const char* text;
    } cases[] = {
        {0x2, {0, 0, 0, 0}, "【第12局】流局。<>\r\n"},
        {0x2, {1, 0, 0, 0}, "【第12局】流局。<>\r\n"},
        {0, {1, 0, 2, 0}, "【第12局】胡：<c=255>东家,西家 <>\r\n"},
        {0, {0, 0, 0, 1}, "【第12局】胡：<c=255>北家 <>\r\n"},
        {0, {0, 0, 0, 0}, "【第12局】胡：<c=255> <>\r\n"},
    };
    for (const Case& c : cases) {
        Words result = ResultRecord(4, 4);
        result.Set(0, c.outcome);
        for (int chair = 0; chair < 4; ++chair)
            result.Set(165 + chair, c.wins[chair]);
        ASSERT_TRUE(info.StoreResultRecord(result.data(), result.size()));
        EXPECT_EQ(info.GetSummaryTextB(), c.text);
    }
}

// The exit requests of each chair live in the state area: a reply sets
// them, the exit-request dialog raises the own one.
TEST_F(MJGameInfoExTest, ExitRequestsCountPerChair) {
    BYTE* area = info.GetStateArea();
    // Word 3 of the four count words stands for a reply that already set one request;
    // AddExitRequest adds to it, giving 2.
    WriteLe32(area + kExitRequestsOffset + 4 * 3, 1);
    EXPECT_EQ(info.GetExitRequestCount(3), 1);
    info.AddExitRequest(3);
    info.AddExitRequest(0);
    EXPECT_EQ(WordAt(area, kExitRequestsOffset + 4 * 3), 2);
    EXPECT_EQ(info.GetExitRequestCount(0), 1);
    // Chairs outside 0..3 change nothing and read 0; the checks after the loop confirm that the
    // neighbouring words stay 0.
    for (int chair : {-1, 4, 100}) {
        info.AddExitRequest(chair);
        EXPECT_EQ(info.GetExitRequestCount(chair), 0);
    }
    // Nothing beside the four counts changed.
    EXPECT_EQ(WordAt(area, kExitRequestsOffset - 4), 0);
    EXPECT_EQ(WordAt(area, kHandScoresOffset), 0);
}

// Voice folders: the folder names each seat got, by seat.
class VoiceFolderTest : public MJGameInfoExTest {
protected:
    // Sets the language and each seat record's word5, reloads the panel's players, and returns
    // each seat's folder with the "<exe dir>sound\" prefix checked and removed.
    std::vector<std::string> Assign(int language, const int (&sexes)[4]) {
        app.m_nLanguage = language;
        for (int chair = 0; chair < 4; ++chair)
            app.GetSeatRecord(chair)->word5 = sexes[chair];
        panel.LoadSeatPlayers();
        std::vector<std::string> folders;
        const std::string base = GetExeDir() + "sound\\";
        for (int seat = 0; seat < 4; ++seat) {
            const std::string& folder = panel.GetSeatEntry(seat)->voiceFolder;
            EXPECT_EQ(folder.compare(0, base.size(), base), 0) << folder;
            folders.push_back(folder.substr(base.size()));
        }
        return folders;
    }
    CMJSeatPanelEx panel;
};

TEST_F(VoiceFolderTest, FourMenGetFourConsecutiveMandarinVoices) {
    const int men[4] = {0, 0, 0, 0};
    // The starting voice can differ between loads, so five loads are checked; each must give
    // voices in chair order, wrapping mod 4.
    for (int run = 0; run < 5; ++run) {
        const std::vector<std::string> folders = Assign(0, men);
        // Chair order 0..3 is seat order 3, 0, 1, 2 for the own chair 0.
        const std::string byChair[4] = {folders[3], folders[0], folders[1], folders[2]};
        // The voice number is the second character of a folder such as "02\".
        const int first = byChair[0][1] - '0';
        for (int chair = 0; chair < 4; ++chair)
            EXPECT_EQ(byChair[chair], "0" + std::to_string((first + chair) % 4) + "\\");
    }
}

TEST_F(VoiceFolderTest, FourWomenShareTheTwoDialectVoicesInPairs) {
    const int women[4] = {1, 1, 1, 1};
    std::map<std::string, int> uses;
    for (const std::string& folder : Assign(1, women))
        ++uses[folder];
    // Under language 1 the four women split evenly between folders 16 and 17.
    EXPECT_EQ(uses, (std::map<std::string, int>{{"16\\", 2}, {"17\\", 2}}));
}

// After a Language change the seats get folders of the other set.
TEST_F(VoiceFolderTest, ChosenAgainAfterALanguageChange) {
    const int men[4] = {0, 0, 0, 0};
    Assign(0, men);
    app.m_nLanguage = 1;
    // ChooseVoiceFolders picks again from the stored sexes without reloading the players, and the
    // men now get 05, 06 or 07.
    panel.ChooseVoiceFolders();
    const std::string base = GetExeDir() + "sound\\";
    for (int seat = 0; seat < 4; ++seat) {
        const std::string folder = panel.GetSeatEntry(seat)->voiceFolder.substr(base.size());
        EXPECT_TRUE(folder == "05\\" || folder == "06\\" || folder == "07\\") << folder;
    }
}

TEST_F(VoiceFolderTest, MixedTableAndUnknownSex) {
    // A word5 of 5 has no voice set, so that seat's folder is the bare separator.
    const int mixed[4] = {0, 1, 5, 0};
    const std::vector<std::string> folders = Assign(1, mixed);
    // Chair 2 (seat 1) has no voice set of its own.
    EXPECT_EQ(folders[1], "\\");
    for (int seat : {3, 2}) // chairs 0 and 3, men with the dialect set
        EXPECT_TRUE(folders[seat] == "05\\" || folders[seat] == "06\\" || folders[seat] == "07\\") << folders[seat];
    // Two men at one table get different dialect folders.
    EXPECT_NE(folders[3], folders[2]);
    EXPECT_TRUE(folders[0] == "16\\" || folders[0] == "17\\") << folders[0];
}

} // namespace
