/*
 * Tests CCardTable: the deal order, what start data each viewer sees, the test deal and replay
 * settings in the test ini, bidding, round counts read from a record, card points and kinds,
 * moving cards between hands, and passing the turn with its time-out. FixedDeal replaces the
 * shuffle with card order and fixes the chair that gets the first card, so every card's place
 * after StartGame can be worked out by hand. The fixture's Dealt seats players and starts a
 * 48-card game. Total and Log read what the table wrote to the ini key Card/Total and to the log
 * file. Tests compare the log's size before and after a call to tell whether the table logged a
 * refusal.
 */
#include "rules/CardTable.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "net/VxlLog.h"
#include "tests/rules/TableTestSupport.h"

using namespace mj;
using tabletest::Field;
using tabletest::OpenParams;
using tabletest::SeatPlayers;

namespace {

// Returns 0..n-1, the unshuffled order; used both as a deck and as the order a refused test deal
// leaves in place.
std::vector<int32_t> Identity(int n) {
    std::vector<int32_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    return order;
}

// A card table whose deck is in card order and whose deal starts at a chosen
// chair. The base coding makes card n kind n + 1, so a deck of 48 cards keeps
// every kind inside the 64 counters of a chair.
class FixedDeal : public CCardTable {
public:
    using CCardTable::CCardTable;
    // Chair given the first card; the deal-order test relies on 2.
    int nReceiver = 2;
    int PickFirstReceiver() override { return nReceiver; }
    // Card order instead of a shuffle, so card n sits at deck position n.
    void Shuffle() override { BuildDeck(Identity(m_nCardCount)); }
};

class CardTableTest : public tabletest::TableFixture {
protected:
    // Starts a 48-card game with extraCards held back; e.g. 4 extras leave 44 cards, 11 per chair.
    // The EXPECT means a failed start is reported but the table is still returned.
    std::unique_ptr<FixedDeal> Dealt(int extraCards = 0) {
        CardTableArgs args;
        args.nCardCount = 48;
        args.nExtraCount = extraCards;
        auto table = std::make_unique<FixedDeal>(args);
        SeatPlayers(*table);
        int chair = -1;
        EXPECT_EQ(table->StartGame(&chair, OpenParams()), 1);
        return table;
    }
    // The Card/Total text in the test ini, or empty when the key is absent; the 4096-byte buffer
    // bounds what is read.
    std::string Total() {
        char text[4096] = {};
        GetPrivateProfileString("Card", "Total", "", text, sizeof text, TestIni().c_str());
        return text;
    }
    // Log is read through the fixture folder, so the log path is made relative by cutting off the
    // folder path and its separator.
    std::string Log() { return m_folder.Read(VxlLogFilePath().substr(m_folder.Path().size() + 1)); }
};

TEST_F(CardTableTest, CardsGoRoundTheTableOneAtATime) {
    auto table = Dealt();
    // First receiver 2: positions 0, 4, 8 ... to chair 2, 1, 5 ... to chair 1.
    std::vector<int32_t> cards(64);
    // 48 cards over 4 chairs is 12 each; chair 2 gets positions 0, 4, ..., 44, and the slot after
    // them holds -1.
    EXPECT_EQ(table->GetChairCards(2, cards.data(), 64), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(cards[i], 4 * i) << i;
    EXPECT_EQ(cards[12], -1);
    // The deal runs 2, 1, 0, 3, so each chair's first card is its place in that order: chair 1
    // gets 1, chair 0 gets 2, chair 3 gets 3.
    EXPECT_EQ(table->FirstCardOf(1), 1);
    EXPECT_EQ(table->FirstCardOf(3), 3);
    EXPECT_EQ(table->FirstCardOf(0), 2);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(table->CountChairCards(c), 12);
    EXPECT_EQ(table->OwnerOf(5), 1);
    EXPECT_EQ(table->StateOf(5), kCardInHand);
    // Card 500 is not in the deck, so it has neither an owner nor a state.
    EXPECT_EQ(table->OwnerOf(500), -1);
    EXPECT_EQ(table->StateOf(500), kNoCardState);
    EXPECT_EQ(table->IndicatorPos(), 24);
    EXPECT_EQ(table->TurnedCard(), 24);
    // Card n is kind n + 1, so chair 2, holding card 0, counts one of kind 1.
    EXPECT_EQ(table->CountOf(2, 1), 1) << "card 0 is kind 1";
}

TEST_F(CardTableTest, TheBankerAloneSeesTheExtraCards) {
    // With 4 extras, 44 cards are dealt (11 per chair) and cards 44..47 are the extras.
    auto table = Dealt(4);
    const int banker = table->Banker();
    EXPECT_EQ(table->CardsPerChair(), 11);
    std::vector<uint8_t> start(table->StartDataSize());
    ASSERT_EQ(table->FillStartData(start, banker, 0), 1);
    // The banker's view lists the extras 44..47 from offset 568, followed by 0.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Field(start, 568 + 4 * i), 44 + i);
    EXPECT_EQ(Field(start, 568 + 16), 0);
    EXPECT_EQ(Field(start, 456), 4);
    EXPECT_EQ(Field(start, 696 + 256 * banker), table->FirstCardOf(banker));
    const int other = table->PrevChair(banker);
    // PrevChair gives a chair other than the banker; its view shows -1 for the extras and the
    // banker's hand, but its own first card.
    ASSERT_EQ(table->FillStartData(start, other, 0), 1);
    EXPECT_EQ(Field(start, 568), -1);
    EXPECT_EQ(Field(start, 696 + 256 * banker), -1);
    EXPECT_EQ(Field(start, 696 + 256 * other), table->FirstCardOf(other));
    // A third argument of 1 makes a looker-on view, which shows no hand at all, not even the
    // chair's own.
    ASSERT_EQ(table->FillStartData(start, other, 1), 1);
    EXPECT_EQ(Field(start, 696 + 256 * other), -1) << "a looker-on sees no hand";
    EXPECT_EQ(Field(start, 444), 48);
    EXPECT_EQ(Field(start, 448), 4);
    EXPECT_EQ(Field(start, 452), 32);
    EXPECT_EQ(Field(start, 536), 20);
    EXPECT_EQ(Field(start, 540), 0x7FFFFFFF);
    EXPECT_EQ(Field(start, 548), 400);
    EXPECT_EQ(Field(start, 556), 100);
    EXPECT_EQ(Field(start, 560), 2);
    EXPECT_EQ(Field(start, 3644), 100) << "the current bid starts at the default";
    EXPECT_EQ(Field(start, 3652), 24);
    // Chair 4 is past the four chairs, so no start data is filled.
    EXPECT_EQ(table->FillStartData(start, 4, 0), 0);
}

TEST_F(CardTableTest, TheTestDealReplacesTheOrderOnlyWithAPermutation) {
    CCardTable table;
    struct Case {
        const char* what;
        std::string total;
        std::vector<int32_t> expected;
        bool logged;
    };
    // reversed is a whole permutation; firstTen reverses only positions 0..9, the result expected
    // from a ten-number Total.
    std::vector<int32_t> reversed = Identity(136);
    std::reverse(reversed.begin(), reversed.end());
    std::vector<int32_t> firstTen = Identity(136);
    std::reverse(firstTen.begin(), firstTen.begin() + 10);
    // Distinct deck cards replace the order from the start; numbers past the deck's length are
    // dropped without a log; any repeated or unknown card, including one that would wrap into
    // range, keeps the identity order and is logged; an empty Total changes nothing.
    const Case cases[] = {
        {"a whole deck", tabletest::TotalText(reversed), reversed, false},
        {"ten numbers replace ten positions", "9|8|7|6|5|4|3|2|1|0|", firstTen, false},
        {"a card twice", "5|5|", Identity(136), true},
        {"a card that is not in the deck", "999|", Identity(136), true},
        {"more numbers than cards", tabletest::TotalText(reversed) + "7|8|", reversed, false},
        // Numbers past 32 bits are no cards, not the cards they would wrap to.
        {"numbers past 32 bits", "4294967297|4294967296|", Identity(136), true},
        {"a number below the 32-bit range", "-4294967295|0|", Identity(136), true},
        {"nothing", "", Identity(136), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made=1 makes TestDeal read Total instead of writing it; both keys are rewritten each
        // round so every case starts alike.
        WritePrivateProfileString("Card", "Made", "1", TestIni().c_str());
        WritePrivateProfileString("Card", "Total", c.total.c_str(), TestIni().c_str());
        const size_t logBefore = Log().size();
        std::vector<int32_t> order = Identity(136);
        table.TestDeal(order);
        EXPECT_EQ(order, c.expected);
        EXPECT_EQ(Log().size() > logBefore, c.logged);
    }
    // At least one refusal wrote this exact message.
    EXPECT_NE(Log().find("is not a permutation of the 136 cards; the shuffle stands"), std::string::npos);

    // Without "Made" the order is written back for a replay, and asked values too.
    WritePrivateProfileString("Card", "Made", "0", TestIni().c_str());
    // With Made=0 TestDeal keeps the given order and writes it to Total, which is what the replay
    // test reads back.
    std::vector<int32_t> order = reversed;
    table.TestDeal(order);
    EXPECT_EQ(order, reversed);
    EXPECT_EQ(Total(), tabletest::TotalText(reversed));
    int value = 42;
    // With Made=0 the caller's value 42 is returned and stored; with Made=1 that stored 42 is read
    // back over the 0, and a key never written gives 0.
    EXPECT_EQ(table.TestValue("Dice", &value), 42);
    WritePrivateProfileString("Card", "Made", "1", TestIni().c_str());
    value = 0;
    EXPECT_EQ(table.TestValue("Dice", &value), 42);
    EXPECT_EQ(table.TestValue("Missing", &value), 0);
}

TEST_F(CardTableTest, AShuffleIsWrittenForAReplayAndReplayed) {
    auto first = std::make_unique<CCardTable>();
    SeatPlayers(*first);
    // The two games use different seeds, 1 and 99, so equal decks can only come from replaying
    // Total, not from the random stream.
    platform::SeedRand(1);
    int chair = -1;
    ASSERT_EQ(first->StartGame(&chair, OpenParams()), 1);
    std::vector<int32_t> dealt;
    for (const CardRecord& card : first->Deck())
        dealt.push_back(card.nCard);
    EXPECT_NE(dealt, Identity(136)) << "shuffled";
    EXPECT_EQ(Total(), tabletest::TotalText(dealt));

    // Made=1 makes the next game take its deck from the Total the first game wrote.
    WritePrivateProfileString("Card", "Made", "1", TestIni().c_str());
    CCardTable replay;
    SeatPlayers(replay);
    platform::SeedRand(99);
    ASSERT_EQ(replay.StartGame(&chair, OpenParams()), 1);
    for (size_t i = 0; i < dealt.size(); ++i)
        ASSERT_EQ(replay.Deck()[i].nCard, dealt[i]) << i;
}

TEST(CardTableBids, BiddingEndsAsTheRulesSay) {
    struct Bid {
        int chair;
        int passed;
        int amount;
        int done;
    };
    struct Case {
        const char* what;
        RuleFlags flags;
        std::vector<Bid> bids;
        int banker;
        int currentBid;
    };
    // done becomes 1 on the bid that ends bidding. Going by the case names, 0x100000 lets bidding
    // run until every chair has bid, 0x200000 makes bids descend, and 0x300000 does both.
    const Case cases[] = {
        {"a top bid ends at once", 0, {{1, 0, 400, 1}}, 1, 400},
        {"bids below the top and passes go on", 0, {{1, 0, 100, 0}, {0, 1, 0, 0}, {3, 0, 399, 0}}, 0, 100},
        {"once all have bid the later of equal bids wins",
         0x100000,
         {{0, 0, 120, 0}, {1, 1, 0, 0}, {2, 0, 150, 0}, {3, 0, 150, 1}},
         3,
         150},
        {"all passes leave the default bid",
         0x100000,
         {{0, 1, 0, 0}, {1, 1, 0, 0}, {2, 1, 0, 0}, {3, 1, 0, 1}},
         0,
         100},
        {"a bottom bid ends descending bidding at once", 0x200000, {{2, 0, 50, 0}, {3, 0, 0, 1}}, 3, 0},
        {"descending bids: the lowest, the later of equals",
         0x300000,
         {{0, 0, 90, 0}, {1, 0, 80, 0}, {2, 1, 0, 0}, {3, 0, 80, 1}},
         3,
         80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CardTableArgs args;
        args.dwRuleFlags = c.flags;
        CCardTable table(args);
        for (const Bid& b : c.bids) {
            BidEntry bid;
            bid.nChair = b.chair;
            bid.bPassed = b.passed;
            bid.nAmount = b.amount;
            int done = -1;
            EXPECT_EQ(table.PlaceBid(bid, &done), 1);
            EXPECT_EQ(done, b.done);
        }
        EXPECT_EQ(table.Banker(), c.banker);
        std::vector<uint8_t> start(table.StartDataSize());
        ASSERT_EQ(table.FillStartData(start, 0, 0), 1);
        // Offset 3644 holds the current bid and 2744 the number of entries placed, passes
        // included.
        EXPECT_EQ(Field(start, 3644), c.currentBid);
        EXPECT_EQ(Field(start, 2744), static_cast<int>(c.bids.size()));
    }
}

TEST(CardTableBids, AFullBidListTakesNoMore) {
    CCardTable table;
    BidEntry bid;
    bid.nChair = 1;
    bid.nAmount = 100;
    int done = 0;
    // kMaxBids entries fill the list; the next PlaceBid returns 0 and leaves done as it was.
    for (int i = 0; i < kMaxBids; ++i)
        ASSERT_EQ(table.PlaceBid(bid, &done), 1);
    EXPECT_EQ(table.PlaceBid(bid, &done), 0);
    EXPECT_EQ(done, 0);
    bid.nChair = 4;
    // A fresh table, so this refusal comes from the chair number and not from a full list.
    CCardTable fresh;
    EXPECT_EQ(fresh.PlaceBid(bid, &done), 0) << "a chair outside the table";
    std::vector<uint8_t> start(table.StartDataSize());
    ASSERT_EQ(table.FillStartData(start, 0, 0), 1);
    EXPECT_EQ(Field(start, 2744), kMaxBids);
}

TEST_F(CardTableTest, RoundsFromARecordStayInTheCountersRange) {
    struct Case {
        const char* what;
        int32_t words[2];
        int32_t expected;
        bool logged;
    };
    const Case cases[] = {
        {"small counts add up", {5, -3}, 2, false},
        {"past the top", {INT32_MAX, INT32_MAX}, INT32_MAX, true},
        {"past the bottom", {INT32_MIN, INT32_MIN}, INT32_MIN, true},
        {"to the top and back", {INT32_MAX, INT32_MIN}, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCardTable table;
        // A zeroed record of GameOverSize bytes; only the word at offset 560 is set.
        std::vector<uint8_t> record(table.GameOverSize(), 0);
        const size_t logBefore = Log().size();
        int32_t counted = 0;
        // One table reads two records in turn and the counts add up: 5 then -3 gives 2; INT32_MAX
        // twice stops at INT32_MAX and logs; INT32_MAX then INT32_MIN gives -1 without a log.
        for (int32_t word : c.words) {
            PutInt32(record, 560, word);
            counted = table.GetRoundCount(record);
        }
        EXPECT_EQ(counted, c.expected);
        EXPECT_EQ(Log().size() > logBefore, c.logged);
    }
}

TEST(CardTableCards, PointsAndKindsOfTheBaseCoding) {
    CCardTable table;
    // In the base coding card 3 is worth 5, cards 8 and 11 are worth 10, and cards 0, 12 and 4 are
    // worth nothing.
    const std::pair<int, int> points[] = {{3, 5}, {8, 10}, {11, 10}, {0, 0}, {12, 0}, {4, 0}};
    for (auto [card, value] : points)
        EXPECT_EQ(table.CardPoints(card), value) << card;
    const int32_t cards[] = {3, 8, -1, 11};
    // -1 is skipped, not taken as an end mark: 11 after it still counts, so 5 + 10 + 10 = 25.
    EXPECT_EQ(table.SumCardPoints(cards), 25);
    EXPECT_EQ(table.KindOf(4), 5);

    CardTableArgs args;
    args.nCardCount = 48;
    args.nCopies = 1;
    CCardTable deck(args);
    deck.BuildDeck(Identity(48));
    // One copy of 48 cards is each kind 1..48 once; making position 47 card 46 gives kind 47 twice
    // and no kind 48, so the wall is no longer complete.
    EXPECT_EQ(deck.WallIsComplete(), 1) << "kinds 1-48 once each";
    std::vector<int32_t> doubled = Identity(48);
    doubled[47] = 46;
    deck.BuildDeck(doubled);
    EXPECT_EQ(deck.WallIsComplete(), 0);
}

TEST_F(CardTableTest, HandsMoveOnlyCardsTheyHold) {
    auto table = Dealt();
    struct Case {
        const char* what;
        std::vector<int32_t> cards;
        int valid;
    };
    // -1 entries are skipped but at least one card is needed; a repeated card, another chair's
    // card or a card outside the deck makes the whole list invalid.
    const Case cases[] = {
        {"own cards", {0, 4, -1, 8}, 1},
        {"no card", {-1, -1}, 0},
        {"a card twice", {0, 0}, 0},
        {"another chair's card", {0, 1}, 0},
        {"a card that does not exist", {0, 900}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table->ValidateCards(2, c.cards), c.valid) << c.what;

    // Card 0 moves from chair 2 to chair 1, 12 to 11 and 12 to 13; giving it again returns 0, as
    // does giving to chair 7.
    EXPECT_EQ(table->GiveCard(1, 0), 1);
    EXPECT_EQ(table->CountChairCards(2), 11);
    EXPECT_EQ(table->CountChairCards(1), 13);
    EXPECT_EQ(table->GiveCard(1, 0), 0) << "already the chair's";
    EXPECT_EQ(table->GiveCard(7, 4), 0);

    const int32_t discard[] = {4, 1, 8};
    // Of {4, 1, 8} only 4 and 8 are chair 2's: both are removed, 11 - 2 leaves 9, and card 1 stays
    // in chair 1's hand.
    EXPECT_EQ(table->RemoveCards(2, discard), 2) << "card 1 is not chair 2's";
    EXPECT_EQ(table->StateOf(1), kCardInHand);
    EXPECT_EQ(table->StateOf(4), kCardRemoved);
    EXPECT_EQ(table->CountChairCards(2), 9);

    // counts is indexed by kind, and card n is kind n + 1, so counts[13] asks for card 12 and
    // counts[17] for card 16.
    int32_t counts[64] = {};
    counts[13] = 1; // card 12
    counts[17] = 1; // card 16
    int32_t out[64];
    EXPECT_EQ(table->CardsOfChairForCounts(counts, out, 2), 2);
    EXPECT_EQ(out[0], 12);
    EXPECT_EQ(out[1], 16);
    EXPECT_EQ(out[2], -1);
    EXPECT_EQ(table->FirstCardOfKind(5), 4);
}

TEST_F(CardTableTest, TheTurnPassesToChairsWithCardsAndTimesOut) {
    auto table = Dealt();
    // The turn runs 0, 3, 2, 1, so with chairs 3 and 2 emptied it passes from 0 straight to 1.
    table->SetTurnChair(0);
    std::vector<int32_t> cards(64);
    for (int chair : {3, 2}) {
        table->GetChairCards(chair, cards.data(), 64);
        table->RemoveCards(chair, cards);
    }
    EXPECT_EQ(table->AdvanceTurn(), 1) << "3 and 2 hold nothing";
    table->GetChairCards(1, cards.data(), 64);
    table->RemoveCards(1, cards);
    table->GetChairCards(0, cards.data(), 64);
    table->RemoveCards(0, cards);
    // With every hand empty AdvanceTurn returns -1 at once and leaves the turn at chair 1.
    EXPECT_EQ(table->AdvanceTurn(), -1) << "no chair holds cards: no endless turn";
    EXPECT_EQ(table->GetTurnChair(), 1);
    EXPECT_EQ(table->NextActiveChair(1), -1);

    table->SetTurnChair(2);
    // At exactly 22000 ms the turn has not expired; one millisecond more and it has.
    m_clock->Advance(22000);
    EXPECT_EQ(table->TurnExpired(0), 0);
    m_clock->Advance(1);
    EXPECT_EQ(table->TurnExpired(0), 1);
}

} // namespace
