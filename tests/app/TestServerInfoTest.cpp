// The records the test server's table sends a player, read back through the
// product's game information as the client reads them: the start record,
// the state area of a re-sync at every own turn, and the result record.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/MJGameInfoEx.h"
#include "rules/QorvTable.h"
#include "table/TableState.h"
#include "tools/testserver/GameCodes.h"
#include "tools/testserver/MJServerTable.h"
#include "tools/testserver/Payload.h"

using mjserver::CMJServerTable;

namespace {

// Views the string's bytes as the BYTE pointer the store calls take; the pointer is only good
// while the string lives and is unchanged.
const BYTE* Bytes(const std::string& data) {
    return reinterpret_cast<const BYTE*>(data.data());
}

// Reads 32-bit word `word` of the spare block as little-endian, lowest byte first: word 2 is bytes
// 8 to 11, and bytes FF FF FF FF give -1. The top byte is widened to unsigned before its shift
// into bit 31.
int32_t SpareWord(CMJGameInfoEx& info, int word) {
    const BYTE* spare = info.GetSpareBlock();
    return static_cast<int32_t>(spare[4 * word] | spare[4 * word + 1] << 8 | spare[4 * word + 2] << 16 |
                                static_cast<uint32_t>(spare[4 * word + 3]) << 24);
}

// Copies the n dealt tiles and sorts them, so the client's dealt tiles compare with the table's
// hand as a list without regard to dealing order.
std::vector<int32_t> Sorted(const int* tiles, int n) {
    std::vector<int32_t> list(tiles, tiles + n);
    std::sort(list.begin(), list.end());
    return list;
}

class TestServerInfo : public ::testing::Test {
protected:
    // Puts the default tile hooks back after each test, whatever the test or the table left
    // installed.
    void TearDown() override { mj::SetTileHooks(mj::DefaultTileHooks()); }

    // The state area of a re-sync now, as the client keeps it, against the table.
    void CheckResync(const CMJServerTable& table, CMJGameInfoEx& info) {
        // Chair 0's state area must be exactly the client's size before it is copied over the
        // client's area, or the copy would not match its layout.
        const std::string area = table.StateArea(0);
        ASSERT_EQ(area.size(), tablestate::kStateAreaSize);
        std::copy(area.begin(), area.end(), info.GetStateArea());
        EXPECT_TRUE(info.IsHandInProgress());
        EXPECT_EQ(info.GetStartField13(), table.TurnChair());
        EXPECT_EQ(info.GetDealerChair(), table.Rules()->Banker());
        int tiles[32];
        const int n = info.GetDealtTiles(tiles);
        EXPECT_EQ(Sorted(tiles, n), table.HandTiles(0)) << "the own hand";
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE(c);
            const std::vector<mj::TileId>& discards = table.Rules()->Discards(c);
            // Per chair, the discard count word must match the rules' discards. Up to 36 discards
            // are then compared one by one.
            ASSERT_EQ(SpareWord(info, tablestate::kSpareDiscardCountsWord + c),
                      static_cast<int>(discards.size()));
            for (size_t j = 0; j < discards.size() && j < 36; ++j)
                EXPECT_EQ(SpareWord(info, tablestate::SpareDiscardWord(c, static_cast<int>(j))), discards[j]);
            // With fewer than 36 discards, the word just after the last one holds -1 as the list's
            // end.
            if (discards.size() < 36) {
                EXPECT_EQ(SpareWord(info, tablestate::SpareDiscardWord(c, static_cast<int>(discards.size()))),
                          -1);
            }
            EXPECT_EQ(SpareWord(info, tablestate::SpareMeldListWord(c, tablestate::kMeldListPeng)),
                      static_cast<int>(table.Rules()->Pengs(c).size()));
        }
        // Counts the re-syncs checked, so the test's last line shows the Act branch ran at least
        // once.
        ++resyncs;
    }

    int resyncs = 0;
};

TEST_F(TestServerInfo, TheRecordsOfWholeHandsReadBackThroughTheGameInformation) {
    // Four seeds give four different deals and plays, each a whole hand.
    for (uint32_t seed : {11u, 12u, 13u, 14u}) {
        SCOPED_TRACE(seed);
        std::vector<std::pair<DWORD, std::string>> received;
        mjserver::TableOptions options;
        options.seed = seed;
        mjserver::TableOutput output;
        // Keeps only chair 0's notifications, in the order sent, as the client at that chair would
        // get them.
        output.notify = [&received](int chair, DWORD code, const std::string& data) {
            if (chair == 0)
                received.emplace_back(code, data);
        };
        CMJServerTable table(options, output);
        table.SetPlayer(0, 3001, false);
        ASSERT_TRUE(table.StartHand());
        CMJGameInfoEx info;

        ASSERT_FALSE(received.empty());
        // The first record chair 0 gets must be the round start, read as the client stores it.
        ASSERT_EQ(received.front().first, gamecode::kNotifyRoundStart);
        const std::string& start = received.front().second;
        ASSERT_TRUE(info.StoreStartRecord(Bytes(start), static_cast<int>(start.size())));
        EXPECT_EQ(info.GetDealerChair(), table.Rules()->Banker());
        EXPECT_EQ(info.GetJokerTileA(), table.Rules()->TurnedCard());
        EXPECT_EQ(info.GetStartField8(), 1) << "the first hand";
        int tiles[32];
        const int n = info.GetDealtTiles(tiles);
        EXPECT_EQ(info.GetChairStartValue(0), n);
        EXPECT_EQ(Sorted(tiles, n), table.HandTiles(0));

        // The player draws, throws out what it drew and passes every claim.
        int32_t drawn = -1;
        // The 1000-step cap keeps a hand that never ends from looping forever. The ASSERT after
        // the loop then fails.
        for (int step = 0; step < 1000 && table.Playing(); ++step) {
            const auto phase = table.GetPhase();
            if (phase == CMJServerTable::Phase::Claims || phase == CMJServerTable::Phase::Robbing) {
                table.Pass(0);
            } else if (phase == CMJServerTable::Phase::Draw) {
                // Word 1 of the draw reply is taken as the drawn tile. at() throws if the reply is
                // shorter, and drawn stays -1 until the first draw.
                drawn = table.Draw(0).words.at(1);
            } else if (phase == CMJServerTable::Phase::Act) {
                CheckResync(table, info);
                std::vector<int32_t> hand = table.HandTiles(0);
                // Tries the drawn tile first, then the rest of the hand. Negative tiles (no draw
                // yet) are skipped, and the loop stops at the first discard the table answers with
                // kReplyDone.
                hand.insert(hand.begin(), drawn);
                for (int32_t tile : hand)
                    if (tile >= 0 && table.Discard(0, tile).code == gamecode::kReplyDone)
                        break;
            }
        }
        ASSERT_FALSE(table.Playing());

        // The last record chair 0 gets must be the result, stored through the client's result
        // reader.
        ASSERT_EQ(received.back().first, gamecode::kNotifyRoundResult);
        const std::string& result = received.back().second;
        ASSERT_TRUE(info.StoreResultRecord(Bytes(result), static_cast<int>(result.size())));
        EXPECT_EQ(info.GetResultEntryCount(), 4);
        // These fields are checked against raw words read straight from the record at fixed byte
        // offsets by payload::Word.
        EXPECT_EQ(info.GetResultField170(), payload::Word(result, 680));
        EXPECT_EQ(info.HasResultFlag2() != 0, (payload::Word(result, 0) & 0x2) != 0);
        for (int c = 0; c < 4; ++c) {
            const int count = info.GetFinalHand(c, tiles);
            EXPECT_EQ(count, payload::Word(result, 832 + 4 * static_cast<size_t>(c))) << "chair " << c;
        }
    }
    EXPECT_GT(resyncs, 0);
}

} // namespace
