#pragma once
// The second level of the table classes: what every card or tile game adds to
// the generic table. A deck of numbered cards built from a random order (or
// from the test deal file "test.ini"), the wall position the deal starts
// from, dealing one card at a time around the table, per-chair counts by card
// kind (suit x stride + value), card ownership and state, a turned card in
// the middle of the wall, bidding for the banker, card points and turn
// time-outs. The mahjong level replaces the kind functions with the tile
// coding.

#include <string>
#include <vector>

#include "rules/CardRecord.h"
#include "rules/GameTable.h"

namespace mj {

// Construction arguments of the card level, with the client's values.
struct CardTableArgs : GameTableArgs {
    int nCardCount = 136;
    int nCopies = 4; // copies of each kind in a complete deck
    int nWord10 = 32;
    int nExtraCount = 0;                // cards set aside for the banker after the deal
    int nRange1 = 49;                   // kinds 0..range1-1 of the count arrays
    int nStride = 10;                   // kind = suit x stride + value
    int nRange2 = 49;                   // the next range2 kinds (within the 64 counters)
    const int32_t* pOptional = nullptr; // 16 words carried into the start record
    int nTurnSeconds = 20;
    int nWord17 = 0x7FFFFFFF;
    int nWord18 = 2;
    int nTopBid = 400;
    int nBottomBid = 0;
    int nDefaultBid = 100;
};

// Card states.
constexpr int32_t kCardInWall = 0;
constexpr int32_t kCardInHand = 1;
constexpr int32_t kCardRemoved = -1;
constexpr int32_t kCardTakenInCopy = -2;
// The state query's answer for a card that is not in the deck.
constexpr int kNoCardState = -999999;
// The most cards a hand list of the card table holds.
constexpr int kHandSlots = 64;

class CCardTable : public CGameTable {
public:
    explicit CCardTable(const CardTableArgs& args = {});
    ~CCardTable() override;

    int CardCount() const { return m_nCardCount; }
    int WallStart() const { return m_nWallStart; }
    int IndicatorPos() const { return m_nIndicatorPos; }
    int TurnedCard() const { return m_nTurnedCard; }
    int FirstReceiver() const { return m_nFirstReceiver; }
    DWORD LastRemovalTick() const { return m_dwLastRemoval; }
    const std::vector<CardRecord>& Deck() const { return m_deck; }
    // The chair's counter of a kind (0 for a bad chair or kind).
    int32_t CountOf(int chair, int kind) const;
    const int32_t* ChairCounts(int chair) const;

    // Overrides of the generic level.
    void Reset(int full) override;
    void ChooseBanker() override;
    int EndGame(std::span<const uint8_t> record) override;
    int StartDataSize() override;
    int FillStartData(std::span<uint8_t> record, int chair, int looker) override;
    int GameOverSize() override;
    int FillGameOver(std::span<uint8_t> record, int decidingChair) override;
    int GetRoundCount(std::span<const uint8_t> record) override;

    virtual int IsEnabledD();
    virtual int InitBankerTeams();
    virtual int WallBreakPosition();
    virtual int JokerIndicatorPosition();
    virtual int JokerFromIndicator();
    virtual int PickFirstReceiver();
    virtual int GetBanker();
    virtual int PickNextFirstReceiver(std::span<const uint8_t> record);
    virtual int GetBankerAgain(std::span<const uint8_t> record);
    virtual int NotStatus200();
    virtual int NextActiveChair(int chair);
    virtual void Shuffle();
    // The deck from a card order (the fill-wall operation).
    virtual void BuildDeck(const std::vector<int32_t>& order);
    // Replaces the order by the one in "test.ini" when the file says so, or
    // writes the order there for a replay.
    virtual void TestDeal(std::vector<int32_t>& order);
    virtual int TestValue(const char* key, int* inout);
    virtual int CardsPerChair();
    virtual void Deal();
    virtual int WallIsComplete();
    virtual int FindCardPos(int card);
    // -1 for a position outside the deck.
    virtual int CardAt(int position);
    virtual int CountChairCards(int chair);
    virtual int HoldsCard(int chair, int card);
    // Hand lists hold up to 64 ids, -1 for empty slots.
    virtual int ValidateHand(int chair, std::span<const int32_t> cards);
    virtual int ValidateCards(int chair, std::span<const int32_t> cards);
    virtual int GetChairCards(int chair, int32_t* out, int n);
    virtual int FirstCardOf(int chair);
    virtual int OwnerOf(int card);
    virtual int StateOf(int card);
    virtual int SetCardState(int card, int state);
    virtual int SetCardOwner(int card, int owner);
    virtual int GiveCard(int chair, int card);
    // The discard of the card table: the listed cards leave the chair's hand.
    virtual int RemoveCards(int chair, std::span<const int32_t> cards);
    // The remove-tile and add-tile operations: the chair's counter of the card's kind.
    virtual int UncountCard(int chair, int card);
    virtual int CountCard(int chair, int card);
    virtual int DecCount(int chair, int position);
    virtual int IncCount(int chair, int position);
    virtual int IsTurnedKind(int card);
    virtual int CountCardsByKind(const int32_t* cards, int n, int32_t* counts);
    // out holds n entries.
    virtual int CardsForCounts(const int32_t* counts, const int32_t* cards, int n, int32_t* out);
    // out holds 64 entries.
    virtual int CardsOfChairForCounts(const int32_t* counts, int32_t* out, int chair);
    virtual int TakeCardOfKind(std::vector<CardRecord>& deckCopy, int chair, int kind);
    virtual int FirstCardOfKind(int kind);
    virtual int KindOf(int card);
    virtual int CountKinds1(const int32_t* counts);
    virtual int CountKinds2(const int32_t* counts);
    virtual int SumKinds1(const int32_t* counts);
    virtual int SumKinds2(const int32_t* counts);
    virtual int FirstKind1(const int32_t* counts);
    virtual int FirstKind2(const int32_t* counts);
    virtual int CardSuit(int card);
    virtual int CardValue(int card);
    virtual int NoCardAnswer(int a, int b);
    virtual int SameExceptMask(uint32_t a, uint32_t b, uint32_t mask);
    virtual int IsEnabledE(int a, int b, int c);
    virtual void SetStatus100();
    virtual int AdvanceTurn();
    virtual int IsEnabledF(int a, int b, int c);
    virtual int IsEnabledG();
    virtual int SumCardPoints(std::span<const int32_t> cards);
    virtual int NothingA(int a, int b, int c);
    virtual int AddPoints(int a, int b, std::span<const int32_t> cards);
    virtual int NothingB(int a, int b, int c);
    virtual int CardPoints(int card);
    virtual int ClearEndWord(int a, int b, int c);
    // 1; 0 (nothing appended) for a full bid list or a bid from outside the table.
    virtual int PlaceBid(const BidEntry& bid, int* outDone);
    virtual int BeginPlay();
    virtual int IsEnabledH(int a);
    virtual int TurnExpired(int a);
    // Copies the list (up to 64 entries) to dst; answers 1.
    virtual int CopyCounts(int a, std::span<const int32_t> src, int b, int c, std::span<int32_t> dst);

protected:
    // The "test.ini" of the program's folder.
    static std::string TestFilePath();
    // The shuffle's seed: from the two further words of the user in chair 0.
    int ShuffleSeed() const;
    // The counter array of a valid chair, or null.
    int32_t* CountsOf(int chair);
    // The counter of a card's kind for a valid chair and kind, or null.
    int32_t* CounterOfCard(int chair, int card);
    bool IsValidKind(int kind) const { return kind >= 0 && kind < kCountsSize; }
    // The first 64 entries of a card list.
    static std::span<const int32_t> HandList(std::span<const int32_t> cards);

    int32_t m_nCardCount = 0;
    int32_t m_nCopies = 0;
    int32_t m_nWord10 = 0;
    int32_t m_nExtraCount = 0;
    int32_t m_nRange1 = 0;
    int32_t m_nStride = 10;
    int32_t m_nRange2 = 0;
    int32_t m_nOptional[16] = {};
    int32_t m_nTurnSeconds = 0;
    int32_t m_nWord17 = 0;
    int32_t m_nWord18 = 0;
    int32_t m_nTopBid = 0;
    int32_t m_nBottomBid = 0;
    int32_t m_nDefaultBid = 0;

    int32_t m_nFirstReceiver = -1;
    int32_t m_nBankerAtDeal = -1;
    std::vector<CardRecord> m_deck;
    int32_t m_nCounts[kMaxChairs][kCountsSize] = {};
    int32_t m_nExtraCards[kMaxExtraCards] = {};
    int32_t m_nBidCount = 0;
    BidEntry m_bids[kMaxBids];
    int32_t m_nCurrentBid = 0;
    int32_t m_nWallStart = 0;
    int32_t m_nIndicatorPos = -1;
    int32_t m_nTurnedCard = -1;
    int32_t m_nPoints = 0;
    int32_t m_nArea512[512] = {};
    int32_t m_nArea8[8] = {};
    int32_t m_nSingleWord = 0;
    DWORD m_dwLastRemoval = 0;
};

} // namespace mj
