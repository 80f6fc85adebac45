/*
 * Keeps a card table's deck as a vector of CardRecord in shuffled order, plus per-chair counters
 * indexed by kind (suit times stride plus value). Dealing, giving, removing and counting update
 * both so they stay in step. ChooseBanker runs the setup in a fixed order: shuffle (which a deal
 * saved in test.ini can replace), banker, wall start, first receiver, deal, joker indicator and
 * turned card. Bidding goes through PlaceBid and then BeginPlay. FillStartData writes a start
 * record for one viewer, with cards that viewer may not see set to -1. Many members here simply
 * answer fixed values such as 1, 0 or -1.
 */
#include "rules/CardTable.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "net/VxlLog.h"
#include "platform/base/Path.h"
#include "platform/base/Profile.h"
#include "platform/base/Time.h"

namespace mj {

namespace {

constexpr const char* kTestSection = "Card";
// "Total" holds at most this many characters and this many fields are read.
constexpr DWORD kTotalTextSize = 4096;
constexpr int kMaxTotalFields = 514;

// The fields of "Total": each card id is followed by "|".
std::vector<int32_t> SplitTotal(const char* text) {
    // Example: "5|3|" gives 5 and 3, since the trailing "|" leaves an empty rest that ends the
    // loop; "5||3" gives 5, 0, 3, because strtoll reads an empty or non-numeric field as 0.
    std::vector<int32_t> fields;
    const char* start = text;
    while (*start && static_cast<int>(fields.size()) < kMaxTotalFields) {
        const char* end = start;
        while (*end && *end != '|')
            ++end;
        // A number outside the 32-bit range is no card; it must not wrap
        // into one.
        const std::string field(start, end);
        const long long value = std::strtoll(field.c_str(), nullptr, 10);
        if (value < INT32_MIN || value > INT32_MAX) {
            VxlLogPrintf("test deal: %s is no card", field.c_str());
            fields.push_back(-1);
        } else {
            fields.push_back(static_cast<int32_t>(value));
        }
        if (!*end)
            break;
        start = end + 1;
    }
    return fields;
}

// The second kind range: the range2 kinds after the first range, within the counters.
struct KindRange {
    // Example: range1 30 and range2 20 give kinds 30 up to 49, with the end cut to kCountsSize
    // when that is smaller.
    int first;
    int end;
};

KindRange Range2Of(int range1, int range2) {
    return {range1, std::min(kCountsSize, range1 + range2)};
}

// Takes both lists by value so sorting leaves the callers' vectors unchanged; equal only when both
// hold the same cards the same number of times.
bool IsPermutationOf(std::vector<int32_t> candidate, std::vector<int32_t> order) {
    std::sort(candidate.begin(), candidate.end());
    std::sort(order.begin(), order.end());
    return candidate == order;
}

} // namespace

// Sizes are clamped to the arrays they index, and a non-positive stride becomes 10 so the
// divisions by m_nStride in FirstCardOfKind and WallIsComplete cannot divide by zero; pOptional,
// when given, must point at 16 words.
CCardTable::CCardTable(const CardTableArgs& args)
    : CGameTable(args), m_nCardCount(std::clamp(args.nCardCount, 0, kMaxPermutation)),
      m_nCopies(args.nCopies), m_nWord10(args.nWord10),
      m_nExtraCount(std::clamp(args.nExtraCount, 0, kMaxExtraCards)),
      m_nRange1(std::clamp(args.nRange1, 0, kCountsSize)), m_nStride(args.nStride > 0 ? args.nStride : 10),
      m_nRange2(std::clamp(args.nRange2, 0, kCountsSize)), m_nTurnSeconds(args.nTurnSeconds),
      m_nWord17(args.nWord17), m_nWord18(args.nWord18), m_nTopBid(args.nTopBid),
      m_nBottomBid(args.nBottomBid), m_nDefaultBid(args.nDefaultBid) {
    if (args.pOptional)
        std::copy(args.pOptional, args.pOptional + 16, m_nOptional);
    CCardTable::Reset(1);
}

CCardTable::~CCardTable() {
    m_deck.clear();
}

// Answers 0 both for an empty counter and for a chair or kind out of range.
int32_t CCardTable::CountOf(int chair, int kind) const {
    if (chair < 0 || chair >= m_nChairs || !IsValidKind(kind))
        return 0;
    return m_nCounts[chair][kind];
}

// Null for a chair outside 0 to m_nChairs - 1.
const int32_t* CCardTable::ChairCounts(int chair) const {
    return chair >= 0 && chair < m_nChairs ? m_nCounts[chair] : nullptr;
}

std::string CCardTable::TestFilePath() {
    return platform::ProgramFolder() + "test.ini";
}

int32_t* CCardTable::CountsOf(int chair) {
    return IsValidChair(chair) ? m_nCounts[chair] : nullptr;
}

// Null when the chair is invalid or the card's kind falls outside the counters; callers then skip
// counting instead of writing out of range.
int32_t* CCardTable::CounterOfCard(int chair, int card) {
    const int kind = KindOf(card);
    int32_t* counts = CountsOf(chair);
    return counts && IsValidKind(kind) ? &counts[kind] : nullptr;
}

// Cuts any list to kHandSlots entries; every list-taking method passes its cards through here, so
// longer lists are never read past that.
std::span<const int32_t> CCardTable::HandList(std::span<const int32_t> cards) {
    return cards.first(std::min<size_t>(cards.size(), kHandSlots));
}

// A partial reset (full 0) keeps the first receiver and banker-at-deal that EndGame picked for the
// next game; the deck, counters, extras, bids and points are always cleared, and the current bid
// returns to the default.
void CCardTable::Reset(int full) {
    CGameTable::Reset(full);
    if (full) {
        m_nFirstReceiver = -1;
        m_nBankerAtDeal = -1;
    }
    m_deck.clear();
    for (auto& counts : m_nCounts)
        std::fill(std::begin(counts), std::end(counts), 0);
    std::fill(std::begin(m_nExtraCards), std::end(m_nExtraCards), 0);
    m_nBidCount = 0;
    std::fill(std::begin(m_bids), std::end(m_bids), BidEntry{});
    std::fill(std::begin(m_nArea512), std::end(m_nArea512), 0);
    std::fill(std::begin(m_nArea8), std::end(m_nArea8), 0);
    m_nSingleWord = 0;
    m_nCurrentBid = m_nDefaultBid;
    m_nWallStart = 0;
    m_nIndicatorPos = -1;
    m_nTurnedCard = -1;
    m_nPoints = 0;
}

// Order matters: the wall start and first receiver must be set before Deal, and the indicator card
// is read from the deck that Shuffle has just built.
void CCardTable::ChooseBanker() {
    Shuffle();
    m_nBanker = PickBanker();
    m_nWallStart = WallBreakPosition();
    m_nFirstReceiver = PickFirstReceiver();
    Deal();
    m_nIndicatorPos = JokerIndicatorPosition();
    m_nTurnedCard = JokerFromIndicator();
    m_nBankerAtDeal = GetBanker();
}

// Picks the next game's first receiver and banker before the base class ends the game.
int CCardTable::EndGame(std::span<const uint8_t> record) {
    m_nFirstReceiver = PickNextFirstReceiver(record);
    m_nBankerAtDeal = GetBankerAgain(record);
    return CGameTable::EndGame(record);
}

int CCardTable::StartDataSize() {
    return static_cast<int>(CardStartData::kSize);
}

int CCardTable::FillStartData(std::span<uint8_t> record, int chair, int looker) {
    if (!CGameTable::FillStartData(record, chair, looker))
        return 0;
    CardStartData data;
    data.nCardCount = m_nCardCount;
    data.nCopies = m_nCopies;
    data.nWord10 = m_nWord10;
    data.nExtraCount = m_nExtraCount;
    data.nRange1 = m_nRange1;
    data.nStride = m_nStride;
    data.nRange2 = m_nRange2;
    std::copy(std::begin(m_nOptional), std::end(m_nOptional), data.nOptional);
    data.nTurnSeconds = m_nTurnSeconds;
    data.nWord17 = m_nWord17;
    data.nWord18 = m_nWord18;
    data.nTopBid = m_nTopBid;
    data.nBottomBid = m_nBottomBid;
    data.nDefaultBid = m_nDefaultBid;
    data.nFirstReceiver = m_nFirstReceiver;
    data.nBankerAtDeal = m_nBankerAtDeal;
    // Hidden cards are -1: a player sees only its own hand and, as the banker,
    // the extra cards; a looker-on sees neither.
    const bool own = !looker;
    // A nonzero looker means an onlooker. For example, chair 2 as banker with looker 0 gets the
    // extra cards and its own row of nChairCards, while every other row stays -1.
    if (own && chair == m_nBanker)
        std::copy(std::begin(m_nExtraCards), std::end(m_nExtraCards), data.nExtraCards);
    else
        FillMinusOne(data.nExtraCards, kMaxExtraCards);
    for (int c = 0; c < kMaxChairs; ++c)
        FillMinusOne(data.nChairCards[c], kCountsSize);
    if (own)
        GetChairCards(chair, data.nChairCards[chair], kCountsSize);
    data.nBidCount = m_nBidCount;
    std::copy(std::begin(m_bids), std::end(m_bids), data.bids);
    data.nCurrentBid = m_nCurrentBid;
    data.nWallStart = m_nWallStart;
    data.nIndicatorPos = m_nIndicatorPos;
    data.nTurnedCard = m_nTurnedCard;
    data.nPoints = m_nPoints;
    std::copy(std::begin(m_nArea512), std::end(m_nArea512), data.nArea512);
    std::copy(std::begin(m_nArea8), std::end(m_nArea8), data.nArea8);
    data.nSingleWord = m_nSingleWord;
    data.Encode(record);
    return 1;
}

int CCardTable::GameOverSize() {
    return 580;
}

// Zeroes the bytes from GameOverRecord::kSize up to 580 before the base fills its part, so the
// tail of the record is always defined.
int CCardTable::FillGameOver(std::span<uint8_t> record, int decidingChair) {
    if (record.size() < static_cast<size_t>(GameOverSize()))
        return 0;
    ZeroBytes(record, GameOverRecord::kSize, 580 - GameOverRecord::kSize);
    return CGameTable::FillGameOver(record, decidingChair);
}

// Adds the round count stored at byte 560 of the record, clamps the total to the 32-bit range and
// logs when it had to clamp; a stored 0 leaves the counter unchanged.
int CCardTable::GetRoundCount(std::span<const uint8_t> record) {
    const int32_t rounds = GetInt32(record, 560);
    if (rounds != 0) {
        const int64_t total = int64_t{m_nRoundCount} + rounds;
        if (total != ClampToInt32(total))
            VxlLogPrintf("table %d: %d rounds added to %d leave the counter's range", m_nTableId, rounds,
                         m_nRoundCount);
        m_nRoundCount = ClampToInt32(total);
    }
    return m_nRoundCount;
}

int CCardTable::IsEnabledD() {
    return 1;
}

// The banker is team 0 and every other chair team 1; answers the number of teams.
int CCardTable::InitBankerTeams() {
    for (int c = 0; c < m_nChairs; ++c)
        m_nTeams[c] = c == m_nBanker ? 0 : 1;
    return 2;
}

int CCardTable::WallBreakPosition() {
    return 0;
}

// The indicator sits halfway through the deck, e.g. 136 cards put it at position 68.
int CCardTable::JokerIndicatorPosition() {
    return m_nCardCount / 2;
}

// -1 when the indicator position is outside the deck.
int CCardTable::JokerFromIndicator() {
    return CardAt(m_nIndicatorPos);
}

int CCardTable::PickFirstReceiver() {
    return RandomBelow(m_nChairs);
}

int CCardTable::GetBanker() {
    return m_nBanker;
}

int CCardTable::PickNextFirstReceiver(std::span<const uint8_t>) {
    return RandomBelow(m_nChairs);
}

int CCardTable::GetBankerAgain(std::span<const uint8_t>) {
    return m_nBanker;
}

int CCardTable::NotStatus200() {
    return (m_dwStatus & 0x200) == 0;
}

// Walks by PrevChair for at most one round of the table and answers the first chair still holding
// cards; -1 if PrevChair fails or no chair holds any.
int CCardTable::NextActiveChair(int chair) {
    int c = chair;
    for (int step = 0; step < m_nChairs; ++step) {
        c = PrevChair(c);
        if (c < 0)
            return -1;
        if (CountChairCards(c) > 0)
            return c;
    }
    return -1;
}

// Example: nFurther2 3 and nFurther1 7 give seed 37; with chair 0 empty the seed is 0.
int CCardTable::ShuffleSeed() const {
    const CGameUser* first = SeatedUser(0);
    if (!first)
        return 0;
    // The words come from the hall; wrapping arithmetic keeps any values defined.
    return static_cast<int>(static_cast<uint32_t>(first->nFurther2) * 10u +
                            static_cast<uint32_t>(first->nFurther1));
}

// TestDeal may record the permutation or replace it before the deck is built, so the deck order is
// whatever TestDeal leaves.
void CCardTable::Shuffle() {
    std::vector<int32_t> order;
    RandomPermutation(order, m_nCardCount, ShuffleSeed());
    TestDeal(order);
    BuildDeck(order);
}

// Every card starts in the wall with no owner; suit and value are stored here so FirstCardOfKind
// compares them without calling CardSuit or CardValue again.
void CCardTable::BuildDeck(const std::vector<int32_t>& order) {
    m_deck.clear();
    m_deck.reserve(order.size());
    for (int32_t card : order) {
        CardRecord record;
        record.nCard = card;
        record.nSuit = CardSuit(card);
        record.nValue = CardValue(card);
        record.nState = kCardInWall;
        record.nOwner = -1;
        m_deck.push_back(record);
    }
}

// While Made is 0 in test.ini, the current shuffle is written there as Total ("5|3|...") and left
// unchanged; once Made is set, Total's fields replace the leading cards of the order.
void CCardTable::TestDeal(std::vector<int32_t>& order) {
    const std::string path = TestFilePath();
    if (GetPrivateProfileInt(kTestSection, "Made", 0, path.c_str()) == 0) {
        std::string total;
        char field[16];
        for (int32_t card : order) {
            std::snprintf(field, sizeof field, "%d|", card);
            total += field;
        }
        WritePrivateProfileString(kTestSection, "Total", total.c_str(), path.c_str());
        return;
    }
    char text[kTotalTextSize] = {};
    GetPrivateProfileString(kTestSection, "Total", "", text, kTotalTextSize, path.c_str());
    const std::vector<int32_t> fields = SplitTotal(text);
    std::vector<int32_t> candidate = order;
    // Only the first n cards are replaced: with 136 cards and 10 fields the other 126 keep the
    // shuffle, and the whole result must still be a permutation.
    const size_t n = std::min({fields.size(), candidate.size(), static_cast<size_t>(m_nCardCount)});
    std::copy(fields.begin(), fields.begin() + n, candidate.begin());
    // A list that would lose or double a card is no deal: the shuffle stands.
    if (!IsPermutationOf(candidate, order)) {
        VxlLogPrintf("test deal in %s is not a permutation of the %d cards; the shuffle stands", path.c_str(),
                     m_nCardCount);
        return;
    }
    order = std::move(candidate);
}

// Uses the same record-or-replay switch: with Made 0 the caller's value is saved under key and
// returned unchanged; otherwise the saved value, 0 if absent, replaces it.
int CCardTable::TestValue(const char* key, int* inout) {
    if (!key || !inout)
        return 0;
    const std::string path = TestFilePath();
    if (GetPrivateProfileInt(kTestSection, "Made", 0, path.c_str()) != 0) {
        *inout = static_cast<int>(GetPrivateProfileInt(kTestSection, key, 0, path.c_str()));
    } else {
        char value[16];
        std::snprintf(value, sizeof value, "%d", *inout);
        WritePrivateProfileString(kTestSection, key, value, path.c_str());
    }
    return *inout;
}

// The cards left after the extras are split evenly, e.g. 108 cards, 8 extras and 4 chairs give 25
// each; any remainder is not dealt.
int CCardTable::CardsPerChair() {
    return m_nChairs > 0 ? (m_nCardCount - m_nExtraCount) / m_nChairs : 0;
}

// Each round gives one card to every chair, starting from the first receiver and moving by
// PrevChair; the next m_nExtraCount cards then become the extra cards. Nothing is dealt with an
// empty deck or no valid receiver.
void CCardTable::Deal() {
    const int size = static_cast<int>(m_deck.size());
    if (size == 0 || !IsValidChair(m_nFirstReceiver))
        return;
    int p = m_nWallStart;
    const int rounds = CardsPerChair();
    for (int round = 0; round < rounds; ++round) {
        int chair = m_nFirstReceiver;
        for (int i = 0; i < m_nChairs; ++i) {
            // The position wraps modulo the deck size, even for a negative start; e.g. size 100
            // and p 102 take card 2.
            CardRecord& card = m_deck[((p % size) + size) % size];
            card.nState = kCardInHand;
            card.nOwner = chair;
            if (int32_t* counter = CounterOfCard(chair, card.nCard))
                ++*counter;
            ++p;
            chair = PrevChair(chair);
        }
    }
    for (int i = 0; i < m_nExtraCount; ++i, ++p)
        m_nExtraCards[i] = m_deck[((p % size) + size) % size].nCard;
}

// Every kind below range1, except multiples of the stride, must occur exactly m_nCopies times in
// the deck; the whole deck is scanned once per kind.
int CCardTable::WallIsComplete() {
    for (int kind = 0; kind < m_nRange1; ++kind) {
        if (kind % m_nStride == 0)
            continue;
        int copies = 0;
        for (const CardRecord& card : m_deck) {
            if (KindOf(card.nCard) == kind)
                ++copies;
        }
        if (copies != m_nCopies)
            return 0;
    }
    return 1;
}

// Linear search that answers the first position holding the card id, or -1.
int CCardTable::FindCardPos(int card) {
    for (size_t i = 0; i < m_deck.size(); ++i) {
        if (m_deck[i].nCard == card)
            return static_cast<int>(i);
    }
    return -1;
}

int CCardTable::CardAt(int position) {
    if (position < 0 || position >= static_cast<int>(m_deck.size()))
        return -1;
    return m_deck[position].nCard;
}

int CCardTable::CountChairCards(int chair) {
    const int32_t* counts = CountsOf(chair);
    return counts ? SumInts(counts, kCountsSize) : 0;
}

// True only while the card is in this chair's hand; a card the chair held and then removed fails.
int CCardTable::HoldsCard(int chair, int card) {
    const int pos = FindCardPos(card);
    return IsValidChair(chair) && pos >= 0 && m_deck[pos].nOwner == chair &&
           m_deck[pos].nState == kCardInHand;
}

int CCardTable::ValidateHand(int chair, std::span<const int32_t> cards) {
    return ValidateCards(chair, HandList(cards));
}

// Negative entries are gaps and are skipped. A card not in the chair's hand, or listed twice,
// fails the whole list, and a list with no card at all fails as well.
int CCardTable::ValidateCards(int chair, std::span<const int32_t> cards) {
    cards = HandList(cards);
    int listed = 0;
    for (size_t i = 0; i < cards.size(); ++i) {
        if (cards[i] < 0)
            continue;
        ++listed;
        if (!HoldsCard(chair, cards[i]))
            return 0;
        for (size_t j = i + 1; j < cards.size(); ++j) {
            if (cards[j] == cards[i])
                return 0;
        }
    }
    return listed > 0;
}

// Fills out with -1 first, so unused slots read -1 even for an invalid chair; cards are listed in
// deck order, up to n.
int CCardTable::GetChairCards(int chair, int32_t* out, int n) {
    if (!out || n <= 0)
        return 0;
    FillMinusOne(out, n);
    if (!IsValidChair(chair))
        return 0;
    int count = 0;
    for (const CardRecord& card : m_deck) {
        if (count >= n)
            break;
        if (card.nOwner == chair && card.nState == kCardInHand)
            out[count++] = card.nCard;
    }
    return count;
}

int CCardTable::FirstCardOf(int chair) {
    for (const CardRecord& card : m_deck) {
        if (card.nOwner == chair && card.nState == kCardInHand)
            return card.nCard;
    }
    return -1;
}

int CCardTable::OwnerOf(int card) {
    const int pos = FindCardPos(card);
    return pos >= 0 ? m_deck[pos].nOwner : -1;
}

int CCardTable::StateOf(int card) {
    const int pos = FindCardPos(card);
    return pos >= 0 ? m_deck[pos].nState : kNoCardState;
}

// Answers the previous state; an unknown card also answers 0.
int CCardTable::SetCardState(int card, int state) {
    const int pos = FindCardPos(card);
    if (pos < 0)
        return 0;
    const int old = m_deck[pos].nState;
    m_deck[pos].nState = state;
    return old;
}

int CCardTable::SetCardOwner(int card, int owner) {
    const int pos = FindCardPos(card);
    if (pos < 0)
        return 0;
    const int old = m_deck[pos].nOwner;
    m_deck[pos].nOwner = owner;
    return old;
}

// Moves a card from one hand to another, shifting one count from the old owner's counter to the
// new one's. A card in the wall, a removed card or one the chair already holds is refused.
int CCardTable::GiveCard(int chair, int card) {
    const int pos = FindCardPos(card);
    if (pos < 0 || !IsValidChair(chair))
        return 0;
    CardRecord& record = m_deck[pos];
    if (record.nState != kCardInHand || record.nOwner == chair)
        return 0;
    if (int32_t* from = CounterOfCard(record.nOwner, card); from && *from > 0)
        --*from;
    if (int32_t* to = CounterOfCard(chair, card))
        ++*to;
    record.nOwner = chair;
    return 1;
}

// Removed cards keep their owner but leave the hand, so HoldsCard and GetChairCards stop seeing
// them; the tick is stored even when nothing was removed.
int CCardTable::RemoveCards(int chair, std::span<const int32_t> cards) {
    int removed = 0;
    for (int32_t card : HandList(cards)) {
        // Only cards of the chair's hand: any other would corrupt its counts.
        if (card < 0 || !HoldsCard(chair, card))
            continue;
        m_deck[FindCardPos(card)].nState = kCardRemoved;
        UncountCard(chair, card);
        ++removed;
    }
    m_dwLastRemoval = GetTickCount();
    return removed;
}

int CCardTable::UncountCard(int chair, int card) {
    return DecCount(chair, FindCardPos(card));
}

int CCardTable::CountCard(int chair, int card) {
    return IncCount(chair, FindCardPos(card));
}

// Never takes a counter below 0; answers 1 only when it changed one.
int CCardTable::DecCount(int chair, int position) {
    if (position < 0 || position >= static_cast<int>(m_deck.size()))
        return 0;
    int32_t* counter = CounterOfCard(chair, m_deck[position].nCard);
    if (!counter || *counter <= 0)
        return 0;
    --*counter;
    return 1;
}

int CCardTable::IncCount(int chair, int position) {
    if (position < 0 || position >= static_cast<int>(m_deck.size()))
        return 0;
    int32_t* counter = CounterOfCard(chair, m_deck[position].nCard);
    if (!counter)
        return 0;
    ++*counter;
    return 1;
}

// Same suit and value as the turned card; false before any card is turned.
int CCardTable::IsTurnedKind(int card) {
    if (card < 0 || m_nTurnedCard < 0)
        return 0;
    return CardSuit(card) == CardSuit(m_nTurnedCard) && CardValue(card) == CardValue(m_nTurnedCard);
}

// Adds to counts without clearing them, so the caller must zero the array first; answers how many
// cards were counted.
int CCardTable::CountCardsByKind(const int32_t* cards, int n, int32_t* counts) {
    if (!cards || !counts)
        return 0;
    int counted = 0;
    for (int i = 0; i < n; ++i) {
        const int kind = KindOf(cards[i]);
        if (cards[i] < 0 || !IsValidKind(kind))
            continue;
        ++counts[kind];
        ++counted;
    }
    return counted;
}

// For every first-range kind whose count is positive, copies all listed cards of that kind, not
// just count of them, in kind order, up to n in total.
int CCardTable::CardsForCounts(const int32_t* counts, const int32_t* cards, int n, int32_t* out) {
    if (!counts || !cards || !out || n <= 0)
        return 0;
    FillMinusOne(out, n);
    int written = 0;
    for (int kind = 0; kind < m_nRange1; ++kind) {
        if (counts[kind] <= 0)
            continue;
        for (int i = 0; i < n && written < n; ++i) {
            if (cards[i] >= 0 && KindOf(cards[i]) == kind)
                out[written++] = cards[i];
        }
    }
    return written;
}

// Marks taken cards only in a copy of the deck, so a kind asked for twice yields two different
// cards and the real deck stays untouched; when the chair holds fewer of a kind than asked, the
// rest of that kind is skipped.
int CCardTable::CardsOfChairForCounts(const int32_t* counts, int32_t* out, int chair) {
    if (!counts || !out)
        return 0;
    FillMinusOne(out, kHandSlots);
    std::vector<CardRecord> copy;
    CopyMeldArray(copy, m_deck);
    int written = 0;
    for (int kind = 0; kind < m_nRange1; ++kind) {
        for (int i = 0; i < counts[kind] && written < kHandSlots; ++i) {
            const int card = TakeCardOfKind(copy, chair, kind);
            if (card < 0)
                break;
            out[written++] = card;
        }
    }
    return written;
}

int CCardTable::TakeCardOfKind(std::vector<CardRecord>& deckCopy, int chair, int kind) {
    for (CardRecord& card : deckCopy) {
        if (card.nOwner == chair && card.nState == kCardInHand && KindOf(card.nCard) == kind) {
            card.nState = kCardTakenInCopy;
            return card.nCard;
        }
    }
    return -1;
}

// Splits the kind back into suit and value by the stride, e.g. stride 10 and kind 23 look for suit
// 2, value 3.
int CCardTable::FirstCardOfKind(int kind) {
    for (const CardRecord& card : m_deck) {
        if (card.nSuit == kind / m_nStride && card.nValue == kind % m_nStride)
            return card.nCard;
    }
    return -1;
}

// With this class's CardSuit (always 0) and CardValue (card + 1), card 5 is kind 6 whatever the
// stride.
int CCardTable::KindOf(int card) {
    return CardSuit(card) * m_nStride + CardValue(card);
}

int CCardTable::CountKinds1(const int32_t* counts) {
    int n = 0;
    for (int k = 0; k < m_nRange1; ++k)
        n += counts[k] > 0;
    return n;
}

int CCardTable::CountKinds2(const int32_t* counts) {
    // Second-range kinds start right after range1 and end at kCountsSize at the latest, so counts
    // must hold that many entries.
    const KindRange range = Range2Of(m_nRange1, m_nRange2);
    int n = 0;
    for (int k = range.first; k < range.end; ++k)
        n += counts[k] > 0;
    return n;
}

int CCardTable::SumKinds1(const int32_t* counts) {
    return SumInts(counts, m_nRange1);
}

int CCardTable::SumKinds2(const int32_t* counts) {
    const KindRange range = Range2Of(m_nRange1, m_nRange2);
    return SumInts(counts + range.first, range.end - range.first);
}

int CCardTable::FirstKind1(const int32_t* counts) {
    for (int k = 0; k < m_nRange1; ++k) {
        if (counts[k] > 0)
            return k;
    }
    return -1;
}

int CCardTable::FirstKind2(const int32_t* counts) {
    const KindRange range = Range2Of(m_nRange1, m_nRange2);
    for (int k = range.first; k < range.end; ++k) {
        if (counts[k] > 0)
            return k;
    }
    return -1;
}

int CCardTable::CardSuit(int) {
    return 0;
}

int CCardTable::CardValue(int card) {
    return card + 1;
}

int CCardTable::NoCardAnswer(int, int) {
    return -1;
}

// Example: a 0x12, b 0x13 and mask 0x1 differ only in the masked bit, so the answer is 1.
int CCardTable::SameExceptMask(uint32_t a, uint32_t b, uint32_t mask) {
    return (a & ~mask) == (b & ~mask);
}

int CCardTable::IsEnabledE(int, int, int) {
    return 1;
}

void CCardTable::SetStatus100() {
    SetStatus(0x100);
}

// Makes the first chair with cards, found by PrevChair, the turn chair and answers it.
int CCardTable::AdvanceTurn() {
    // Bounded by one turn of the table: with no chair holding cards the turn stays.
    int chair = m_nTurnChair;
    for (int step = 0; step < m_nChairs; ++step) {
        chair = PrevChair(chair);
        if (chair < 0)
            return -1;
        if (CountChairCards(chair) > 0) {
            SetTurnChair(chair);
            return chair;
        }
    }
    return -1;
}

int CCardTable::IsEnabledF(int, int, int) {
    return 1;
}

int CCardTable::IsEnabledG() {
    return 1;
}

// Sums in 64 bits and clamps, so a long list cannot overflow; gaps (-1) add nothing.
int CCardTable::SumCardPoints(std::span<const int32_t> cards) {
    int64_t sum = 0;
    for (int32_t card : HandList(cards)) {
        if (card >= 0)
            sum += CardPoints(card);
    }
    return ClampToInt32(sum);
}

int CCardTable::NothingA(int, int, int) {
    return 0;
}

int CCardTable::AddPoints(int, int, std::span<const int32_t> cards) {
    // Adds in 64 bits, then clamps, so the running total stays in the int range.
    m_nPoints = ClampToInt32(int64_t{m_nPoints} + SumCardPoints(cards));
    return 0;
}

int CCardTable::NothingB(int, int, int) {
    return 0;
}

// With CardValue card + 1, card 3 (value 4) scores 5, cards 8 and 11 (values 9 and 12) score 10,
// and any other card 0.
int CCardTable::CardPoints(int card) {
    switch (CardValue(card)) {
    case 4:
        return 5;
    case 9:
    case 12:
        return 10;
    default:
        return 0;
    }
}

int CCardTable::ClearEndWord(int, int, int) {
    m_dwEndWord = 0;
    return 0;
}

// Records the bid, then applies the first rule that matches: a bid reaching the limit ends bidding
// at once; with flag 0x100000, once every chair has an entry, the best of the first m_nChairs
// entries wins; otherwise the turn moves on by PrevChair. Answers 0 only when the bid list is full
// or the chair is invalid.
int CCardTable::PlaceBid(const BidEntry& bid, int* outDone) {
    if (outDone)
        *outDone = 0;
    if (m_nBidCount >= kMaxBids || !IsValidChair(bid.nChair))
        return 0;
    BidEntry& entry = m_bids[m_nBidCount++];
    entry = BidEntry{};
    entry.nChair = bid.nChair;
    entry.bPassed = bid.bPassed;
    entry.nAmount = bid.nAmount;

    const bool descending = (m_dwRuleFlags & 0x200000) != 0;
    // Example: ascending with top bid 100, a bid of 100 ends bidding at once, while 80 does not;
    // with flag 0x200000 the test is against the bottom bid instead.
    if (!bid.bPassed && (descending ? bid.nAmount <= m_nBottomBid : bid.nAmount >= m_nTopBid)) {
        m_nCurrentBid = bid.nAmount;
        m_nBanker = bid.nChair;
        if (outDone)
            *outDone = 1;
        return 1;
    }
    // An entry only wins when it is at least (descending: at most) the current bid, which starts
    // at the default; if every entry passed, the default bid stands.
    if ((m_dwRuleFlags & 0x100000) && m_nBidCount >= m_nChairs) {
        if (outDone)
            *outDone = 1;
        bool anyBid = false;
        for (int i = 0; i < m_nChairs; ++i) {
            const BidEntry& b = m_bids[i];
            if (b.bPassed)
                continue;
            anyBid = true;
            // Equal amounts: the later entry wins.
            if (descending ? b.nAmount <= m_nCurrentBid : b.nAmount >= m_nCurrentBid) {
                m_nCurrentBid = b.nAmount;
                m_nBanker = b.nChair;
            }
        }
        if (!anyBid)
            m_nCurrentBid = m_nDefaultBid;
        return 1;
    }
    SetTurnChair(PrevChair(m_nTurnChair));
    return 1;
}

// Clears status bit 0x2, gives the banker the first turn and sets the banker against all the other
// chairs.
int CCardTable::BeginPlay() {
    ClearStatus(0x2);
    SetTurnChair(m_nBanker);
    InitBankerTeams();
    return 1;
}

int CCardTable::IsEnabledH(int) {
    return 1;
}

// Allows two seconds past the turn length, so 30 seconds expire after more than 32000 ms; the
// DWORD subtraction keeps the elapsed time right across a tick-counter wrap, and a zero turn tick
// means no turn is running.
int CCardTable::TurnExpired(int) {
    return m_dwTurnTick != 0 && static_cast<int64_t>(static_cast<DWORD>(GetTickCount() - m_dwTurnTick)) >
                                    (static_cast<int64_t>(m_nTurnSeconds) + 2) * 1000;
}

// Copies at most kHandSlots entries, limited by both spans; the other arguments are not used.
int CCardTable::CopyCounts(int, std::span<const int32_t> src, int, int, std::span<int32_t> dst) {
    const size_t n = std::min({src.size(), dst.size(), static_cast<size_t>(kHandSlots)});
    std::copy(src.begin(), src.begin() + n, dst.begin());
    return 1;
}

} // namespace mj
