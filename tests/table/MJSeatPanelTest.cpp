/*
 * Tests for the seat panel, which places each chair on a seat relative to the own chair, marks
 * ready and dealer seats, and redraws them. CRecordingSeatPanel logs every DrawSeat call before
 * passing it on, so tests can check which seats were redrawn and in what order. CDealerInfo
 * supplies a zeroed start record whose word 11 holds the dealer chair. Before each test the
 * fixture connects the panel and info to the test app, sets own chair 1 and seats four players.
 * The last two tests feed seat-list payloads through the game object instead of calling the panel
 * directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/LittleEndian.h"
#include "table/MJGame.h"
#include "table/MJGameInfo.h"
#include "table/MJSeatPanel.h"
#include "tests/table/TableTestApp.h"

namespace {

// Records the seats it is asked to draw.
class CRecordingSeatPanel : public CMJSeatPanel {
public:
    // The seat is logged before the base call, so seats the base refuses to draw (out of range, no
    // game or no view) still show up in the log.
    void DrawSeat(int seat) override {
        drawn.push_back(seat);
        CMJSeatPanel::DrawSeat(seat);
    }
    std::vector<int> drawn;
};

// A start record whose dealer word the test sets.
class CDealerInfo : public CMJGameInfo {
public:
    BYTE* GetStartRecord() override { return start; }
    // Word 11 starts at byte 44, and WriteLe32 stores the chair little-endian there.
    void SetDealer(int chair) { WriteLe32(start + 4 * 11, static_cast<DWORD>(chair)); }
    // Zero-filled, so the dealer is chair 0 until SetDealer writes another chair.
    BYTE start[49 * 4] = {};
};

class MJSeatPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.panel = &panel;
        app.info = &info;
        // Seat placement depends on the own chair, so it is set before the players are seated and
        // loaded.
        app.SetOwnChair(1);
        app.Seat(0, 100, "东家", 1);
        app.Seat(1, 101, "自己", 0);
        app.Seat(2, 102, "西家", 1);
        app.Seat(3, 103, "北家", 0);
    }
    CTableTestApp app;
    CRecordingSeatPanel panel;
    CDealerInfo info;
};

TEST_F(MJSeatPanelTest, LoadSeatPlayersPutsEachChairOnItsSeat) {
    // With own chair 1 the seat is (chair - 1 + 3) % 4: chair 1 on seat 3, chair 2 on seat 0, and
    // chair 0 on seat 2.
    panel.LoadSeatPlayers();
    struct Case {
        int seat, chair, userId, sex;
        const char* name;
    } cases[] = {
        {3, 1, 101, 0, "自己"},
        {0, 2, 102, 1, "西家"},
        {1, 3, 103, 0, "北家"},
        {2, 0, 100, 1, "东家"},
    };
    for (const Case& c : cases) {
        const MJSeatEntry* entry = panel.GetSeatEntry(c.seat);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->chair, c.chair) << "seat " << c.seat;
        EXPECT_EQ(entry->userId, c.userId) << "seat " << c.seat;
        EXPECT_EQ(entry->sex, c.sex) << "seat " << c.seat;
        EXPECT_EQ(entry->name, c.name) << "seat " << c.seat;
        EXPECT_EQ(entry->voiceFolder, ""); // chosen by the product
    }
    EXPECT_EQ(panel.GetSeatEntry(4), nullptr);
    EXPECT_EQ(panel.GetSeatEntry(-1), nullptr);
}

TEST_F(MJSeatPanelTest, ThreeChairsNeverFillOrDrawSeatOne) {
    // With three chairs and own chair 0, chair 1 goes to seat 0 and chair 2 to seat 2, and seat 1
    // stays empty.
    panel.m_nChairCount = 3;
    app.SetOwnChair(0);
    panel.LoadSeatPlayers();
    EXPECT_EQ(panel.GetSeatEntry(1)->userId, 0);
    EXPECT_EQ(panel.GetSeatEntry(1)->name, "");
    EXPECT_EQ(panel.GetSeatEntry(0)->chair, 1);
    EXPECT_EQ(panel.GetSeatEntry(2)->chair, 2);

    info.SetDealer(0);
    panel.OnRoundStart();
    EXPECT_EQ(panel.drawn, (std::vector<int>{0, 2, 3}));
}

TEST_F(MJSeatPanelTest, RoundStartMarksEveryoneReadyAndOneDealer) {
    panel.LoadSeatPlayers();
    // A dealer mark left from the last hand on seat 3 must be cleared by OnRoundStart, or the
    // count below would be two.
    panel.SetDealer(3, 1); // last hand's dealer
    info.SetDealer(2);
    panel.OnRoundStart();
    int dealers = 0;
    for (int seat = 0; seat < 4; ++seat) {
        EXPECT_EQ(panel.GetSeatEntry(seat)->ready, 1) << "seat " << seat;
        dealers += panel.GetSeatEntry(seat)->dealer;
    }
    EXPECT_EQ(dealers, 1);
    EXPECT_EQ(panel.GetSeatEntry(0)->dealer, 1); // chair 2 sits on seat 0
    EXPECT_EQ(panel.drawn, (std::vector<int>{0, 1, 2, 3}));

    panel.drawn.clear();
    panel.RedrawAfterRestore();
    EXPECT_EQ(panel.drawn.size(), 4u);
}

TEST_F(MJSeatPanelTest, ChairsWithoutASeatAreIgnored) {
    panel.m_nChairCount = 3;
    app.SetOwnChair(0);
    // Chair 3 has no seat here, and 7 and -1 are outside every chair range, so none of these three
    // calls marks or draws a seat.
    panel.SetChairReady(3); // no seat with 3 chairs and own chair 0
    panel.SetChairReady(7);
    panel.SetDealer(-1, 1);
    for (int seat = 0; seat < 4; ++seat) {
        EXPECT_EQ(panel.GetSeatEntry(seat)->ready, 0);
        EXPECT_EQ(panel.GetSeatEntry(seat)->dealer, 0);
    }
    EXPECT_TRUE(panel.drawn.empty());

    panel.SetChairReady(2);
    EXPECT_EQ(panel.GetSeatEntry(2)->ready, 1);
    EXPECT_EQ(panel.drawn, (std::vector<int>{2}));
}

TEST_F(MJSeatPanelTest, DrawingWithoutAGameOrAViewDoesNothing) {
    panel.LoadSeatPlayers();
    // Mode 2 without a game object and mode 1 without a table view both reach the base DrawSeat
    // and draw nothing, while the override still logs them.
    panel.m_nViewMode = 2;
    panel.DrawSeat(3); // no game object
    panel.m_nViewMode = 1;
    panel.DrawSeat(3); // no table view
    panel.DrawSeat(9);
    panel.DrawAllSeatNames(nullptr);
    EXPECT_EQ(panel.drawn, (std::vector<int>{3, 3, 9}));
}

// The seat list (211700): state words 5 + chair.
std::vector<BYTE> SeatList(const std::vector<int>& states, size_t bytes = 68) {
    std::vector<BYTE> payload(bytes);
    // The bound keeps each four-byte word inside the payload: with 24 bytes only chair 0's word at
    // bytes 20-23 fits.
    for (size_t chair = 0; chair < states.size() && 20 + 4 * chair + 4 <= bytes; ++chair)
        WriteLe32(payload.data() + 20 + 4 * chair, static_cast<DWORD>(states[chair]));
    return payload;
}

TEST_F(MJSeatPanelTest, SeatListRefreshesNamesAndReadyMarks) {
    CMJGameEx game;
    app.game = &game;
    panel.LoadSeatPlayers();
    panel.GetSeatEntry(2)->voiceFolder = "sound\\00\\";
    app.Seat(2, 102, "");     // seated without a name
    app.Seat(3, 0, "走了");   // no user
    panel.drawn.clear();

    // Chairs 0, 2 and 3 have state 0x2 and chair 1 has 0x1. Only chair 0, which is named and has
    // state 0x2, ends up ready (seat 2). Chair 2 has no name and chair 3 has no user, so both
    // seats end up empty.
    const std::vector<BYTE> payload = SeatList({0x2, 0x1, 0x2, 0x2});
    game.RefreshSeatPlayers(payload.data(), static_cast<int>(payload.size()));

    struct Case {
        int seat;
        const char* name;
        int ready;
    } cases[] = {{2, "东家", 1}, {3, "自己", 0}, {0, "", 0}, {1, "", 0}};
    for (const Case& c : cases) {
        const MJSeatEntry* entry = panel.GetSeatEntry(c.seat);
        EXPECT_EQ(entry->name, c.name) << "seat " << c.seat;
        EXPECT_EQ(entry->ready, c.ready) << "seat " << c.seat;
        // Until the players are loaded again the voices have no folder.
        EXPECT_EQ(entry->userId, 0);
        EXPECT_EQ(entry->voiceFolder, "");
    }
    // Every seat drawn empty first, then each named seat (a ready one twice).
    EXPECT_EQ(panel.drawn, (std::vector<int>{2, 3, 0, 1, 2, 2, 3}));
}

TEST_F(MJSeatPanelTest, SeatListShorterThanItsStateWords) {
    CMJGameEx game;
    app.game = &game;
    // Only chair 0's state word is there.
    const std::vector<BYTE> shortList = SeatList({0x2, 0x2, 0x2, 0x2}, 24);
    game.RefreshSeatPlayers(shortList.data(), static_cast<int>(shortList.size()));
    // Only chair 0's word is read, so seat 2 is ready; own chair 1 has no word, so seat 3 keeps
    // its name but is not ready.
    EXPECT_EQ(panel.GetSeatEntry(2)->ready, 1);
    EXPECT_EQ(panel.GetSeatEntry(3)->ready, 0);
    EXPECT_EQ(panel.GetSeatEntry(3)->name, "自己");
    // A null payload of length zero clears the ready marks but keeps the names.
    game.RefreshSeatPlayers(nullptr, 0);
    EXPECT_EQ(panel.GetSeatEntry(2)->ready, 0);
    EXPECT_EQ(panel.GetSeatEntry(2)->name, "东家");

    // Without a seat panel nothing happens.
    app.panel = nullptr;
    // With no panel attached the call must return without touching it.
    game.RefreshSeatPlayers(shortList.data(), static_cast<int>(shortList.size()));
}

} // namespace
