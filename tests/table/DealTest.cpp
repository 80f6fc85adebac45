// The deal after the dice: the seats dealt one after another in deal order
// on the engine's clock, the flower seats after them, and the dealer's first
// turn with its 20-second clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/EngineMessage.h"
#include "tests/table/RoundStartFixture.h"

namespace roundtest {
namespace {

constexpr UINT kSoundDeal = 29103;

class DealTest : public RoundStartFixture {
protected:
    void SetUp() override {
        RoundStartFixture::SetUp();
        game.InitHands();
        game.InitFlowerRows();
    }
    // A flower in the first place of a seat's flower row.
    void GiveFlower(int seat) {
        MJTILE& record = game.m_flowerTiles[seat][0];
        record.nFace = 136 + seat;
        record.shown = 1;
    }
    // The dealer (seat 0) threw its fourteenth tile as the discard
    // notification throws it, and a claim took the tile from the table.
    void ThrowDealersFourteenth() {
        game.m_handTiles[0][0].shown = 0;
        game.m_handTiles[0][0].inHand = 0;
        game.m_lastDiscards[0].shown = 0;
    }
    int Sounds(UINT id) const {
        return static_cast<int>(std::count_if(app.sounds.begin(), app.sounds.end(),
                                              [id](const auto& s) { return s.first == id; }));
    }
    // The seats of an event's arrivals, in order, and their times after a start.
    std::vector<int> Seats(DWORD msg) const {
        std::vector<int> seats;
        for (const auto& a : game.ArrivalsOf(msg))
            seats.push_back(a.seat);
        return seats;
    }
    std::vector<int> TimesAfter(DWORD msg, DWORD start) const {
        std::vector<int> times;
        for (const auto& a : game.ArrivalsOf(msg))
            times.push_back(static_cast<int>(a.at - start));
        return times;
    }
};

// Times are compared within a few engine frames: a wait counts from its
// first run and its event is delivered with the next frame.
void ExpectTimes(const std::vector<int>& actual, const std::vector<int>& expected, const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 40) << what << " #" << i;
}

struct DealCase {
    const char* name;
    int chairs;
    int dealerChair;
    std::vector<int> flowerSeats;
    std::vector<int> dealOrder;   // relative seats, 500 ms apart
    std::vector<int> flowerOrder; // relative seats, 300 ms apart from 210004
    int finishedAfterDone;        // 210006 after 210004 (ms)
    int dealer;                   // the seat dealt place 0 too, -1 none
};

TEST_F(DealTest, SeatsFollowOneAnotherInDealOrderThenTheFlowersAndTheFirstTurn) {
    // Own chair 2. Four chairs: seat 0 chair 3, 1 chair 0, 2 chair 1. Three
    // chairs: seat 0 chair 0, seat 2 chair 1, no seat 1.
    const std::vector<DealCase> cases = {
        {"own deal, four chairs, no flowers", 4, kOwnChair, {}, {3, 2, 1, 0}, {}, 300, 3},
        {"three chairs: seat 2 is followed by 0", 3, 1, {}, {2, 0, 3}, {}, 300, 2},
        {"flowers at two seats", 4, 0, {0, 2}, {1, 0, 3, 2}, {0, 2}, 900, 1},
        {"flowers at every seat, three chairs", 3, kOwnChair, {0, 2, 3}, {3, 2, 0}, {3, 2, 0}, 1200, 3},
        {"a dealer chair not at the table deals from the own seat", 4, 9, {}, {3, 2, 1, 0}, {}, 300, -1},
    };
    for (const DealCase& c : cases) {
        SCOPED_TRACE(c.name);
        game.m_seatModel.m_nChairCount = c.chairs;
        info.SetStart(kWordDealer, c.dealerChair);
        game.InitHands();
        game.InitFlowerRows();
        for (int seat : c.flowerSeats)
            GiveFlower(seat);
        game.arrivals.clear();
        game.calls.clear();
        app.sounds.clear();

        game.OnDiceRolled();
        // The records are dealt at once: 14 for the dealer, 13 for the others.
        for (int seat = 0; seat < kSeats; ++seat) {
            const bool dealt = std::find(c.dealOrder.begin(), c.dealOrder.end(), seat) != c.dealOrder.end();
            int shown = 0;
            for (int place = 0; place <= 13; ++place)
                shown += game.m_handTiles[seat][place].shown && game.m_handTiles[seat][place].inHand;
            EXPECT_EQ(shown, !dealt ? 0 : seat == c.dealer ? 14 : 13) << "seat " << seat;
        }
        EXPECT_TRUE(game.Called("LayoutWall"));
        EXPECT_FALSE(game.Called("LayoutHand " + std::to_string(c.dealOrder[0]))) << "laid out only by its step";

        RunEngine(static_cast<DWORD>(c.chairs) * 500 + 1500);

        EXPECT_EQ(Seats(kEvDealSeat), c.dealOrder);
        ASSERT_FALSE(game.ArrivalsOf(kEvDealSeat).empty());
        const DWORD start = game.ArrivalsOf(kEvDealSeat).front().at;
        std::vector<int> dealTimes;
        for (size_t k = 0; k < c.dealOrder.size(); ++k)
            dealTimes.push_back(static_cast<int>(k) * 500);
        ExpectTimes(TimesAfter(kEvDealSeat, start), dealTimes, "210003");
        ExpectTimes(TimesAfter(kEvDealDone, start), {c.chairs * 500}, "210004");

        ASSERT_EQ(game.ArrivalsOf(kEvDealDone).size(), 1u);
        const DWORD done = game.ArrivalsOf(kEvDealDone).front().at;
        EXPECT_EQ(Seats(kEvFlowerReveal), c.flowerOrder);
        std::vector<int> flowerTimes;
        for (size_t j = 0; j < c.flowerOrder.size(); ++j)
            flowerTimes.push_back(static_cast<int>(j) * 300);
        ExpectTimes(TimesAfter(kEvFlowerReveal, done), flowerTimes, "210005");
        ExpectTimes(TimesAfter(kEvDealFinished, done), {c.finishedAfterDone}, "210006");

        for (int seat : c.dealOrder)
            EXPECT_EQ(game.Count("LayoutHand " + std::to_string(seat)), 1) << seat;
        for (int seat : c.flowerOrder)
            EXPECT_EQ(game.Count("LayoutFlowerRows " + std::to_string(seat)), 1) << seat;
        // A deal sound per seat and per flower seat.
        EXPECT_EQ(Sounds(kSoundDeal), static_cast<int>(c.dealOrder.size() + c.flowerOrder.size()));
    }
}

// A claim answered while the dice still roll (the first discard of a quick
// server) lays its meld and takes its tiles out of the hand before the deal
// stands the hands: the deal stands only the places the hand still holds,
// so the meld stays laid and no tile it took stands again, and the dealer's
// thrown fourteenth tile does not stand either.
TEST_F(DealTest, AMeldLaidBeforeTheDealStaysAndItsTilesStayOut) {
    game.m_seatModel.m_nChairCount = 4;
    info.SetStart(kWordDealer, 3); // seat 0 deals: the own seat is dealt places 1-13
    game.InitHands();
    const std::vector<int> dealt = {0, 9, 18, 8, 17, 26, 35, 1, 10, 3, 5, 6, 113};
    for (int place = 1; place <= 13; ++place) {
        MJTILE& record = game.m_handTiles[3][place];
        record.nFace = dealt[static_cast<size_t>(place - 1)];
        record.shown = 1;
    }
    // The exposed kong of the fourth 1m (27) thrown by seat 0, its
    // replacement 114 in the drawn tile's place.
    std::vector<int> claim(16, 0);
    claim[4] = 3;
    claim[5] = 27;
    claim[6] = 0;
    claim[7] = 9;
    claim[8] = 18;
    claim[10] = 114;
    game.AddExposedKong(3, claim.data());
    // The dealer threw its fourteenth tile, the fourth 1m, and the kong
    // took it from the table.
    ThrowDealersFourteenth();

    game.OnDiceRolled();
    std::vector<int> standing;
    std::vector<int> melded;
    for (int place = 0; place < kHandRecords; ++place) {
        const MJTILE& record = game.m_handTiles[3][place];
        if (record.shown)
            (record.inHand ? standing : melded).push_back(record.nFace);
    }
    std::sort(standing.begin(), standing.end());
    std::sort(melded.begin(), melded.end());
    EXPECT_EQ(standing, (std::vector<int>{1, 3, 5, 6, 8, 10, 17, 26, 35, 113, 114}));
    EXPECT_EQ(melded, (std::vector<int>{0, 9, 18, 27}));
    EXPECT_EQ(game.m_handTiles[0][0].shown, 0) << "the dealer's thrown fourteenth tile";
    for (int place = 1; place <= 13; ++place)
        EXPECT_EQ(game.m_handTiles[0][place].shown, 1) << "the dealer's place " << place;
}

// The same for a seat whose faces are hidden: its claim during the dice takes
// three backs out of the places the deal will stand (they are held but none
// stands yet) and stands the tile to throw, so the deal stands ten backs and
// that tile beside the meld, not all thirteen.
TEST_F(DealTest, AHiddenHandsMeldLaidBeforeTheDealTakesItsBacksOut) {
    struct Case {
        const char* name;
        void (CMJGame::*lay)(int, const int*);
        size_t melded;
    };
    const Case cases[] = {{"peng", &CMJGame::AddPengMeld, 3}, {"exposed kong", &CMJGame::AddExposedKong, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.m_seatModel.m_nChairCount = 4;
        info.SetStart(kWordDealer, 3); // seat 0 deals
        game.InitHands();
        std::vector<int> claim(16, 0);
        claim[4] = 3; // thrown by the dealer
        claim[5] = 27;
        claim[6] = 0;
        claim[7] = 9;
        claim[8] = 18;
        claim[10] = 114;
        (game.*c.lay)(1, claim.data());
        ThrowDealersFourteenth();

        game.OnDiceRolled();
        std::vector<int> standing;
        size_t melded = 0;
        for (int place = 0; place < kHandRecords; ++place) {
            const MJTILE& record = game.m_handTiles[1][place];
            if (record.shown && record.inHand)
                standing.push_back(place);
            else if (record.shown)
                ++melded;
        }
        EXPECT_EQ(standing, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        EXPECT_EQ(melded, c.melded);
    }
}

TEST_F(DealTest, TheDealersFirstTurnAlwaysGetsTwentySeconds) {
    info.SetStart(kWordDiscardSeconds, 15);
    game.OnDealFinished();
    EXPECT_EQ(game.GetSecondsLeft(), 20);
    EXPECT_EQ(game.calls, (std::vector<std::string>{"SortOwnHand", "BeginPlay", "ShowScores", "ShowJokerIndicator",
                                                    "RelayoutAll 100"}));
    // The offline mode's random discards stay hidden in a real game.
    for (int seat = 0; seat < kSeats; ++seat)
        EXPECT_EQ(game.m_discardTiles[seat][0].shown, 0);
}

TEST_F(DealTest, TheOfflineModeFillsTenDiscardsOfEverySeat) {
    app.SetOffline(TRUE);
    game.InitDiscardRows();
    game.OnDealFinished();
    for (int seat = 0; seat < kSeats; ++seat) {
        for (int place = 0; place < 10; ++place) {
            const MJTILE& record = game.m_discardTiles[seat][place];
            EXPECT_EQ(record.shown, 1);
            EXPECT_EQ(record.faceUp, 1);
            EXPECT_GE(record.nFace, 0);
            EXPECT_LT(record.nFace, 136);
        }
        EXPECT_EQ(game.m_discardTiles[seat][10].shown, 0);
    }
}

TEST_F(DealTest, DealEventsForASeatOffTheTableAreSkipped) {
    for (int seat : {-1, 4, 1000}) {
        for (DWORD msg : {kEvDealSeat, kEvFlowerReveal}) {
            auto* block = static_cast<int*>(AllocParamBlock(sizeof(int)));
            block[0] = seat;
            game.GetObjectManager().PostEngineMessage(msg, block);
            game.PumpMessages();
        }
    }
    EXPECT_TRUE(game.calls.empty());
    EXPECT_TRUE(app.sounds.empty());
    EXPECT_NE(Log().find("发牌事件的座位错误:1000"), std::string::npos);
    EXPECT_NE(Log().find("亮花事件的座位错误:-1"), std::string::npos);
}

} // namespace
} // namespace roundtest
