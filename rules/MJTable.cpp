/*
 * CMJTable is a card table of at most four chairs that adds mahjong state to CCardTable: per-chair
 * melds, discards, flowers and feed counters, joker ids, the wall pointers and pending-kong
 * fields, all cleared by Reset. The deal, the wall break and the joker indicator are positions in
 * the wall taken from the banker and the dice, wrapped by Mod. At game end the calls run in order:
 * FillGameOver encodes the counts and then writes the next banker, which it reads back out of that
 * same record, and PickNextBanker later updates the dealer run from that written value.
 * FillGameOver, FillTableInfo and FillMeldBlock answer 0 when the caller's span is too short.
 */
#include "rules/MJTable.h"

#include <algorithm>

#include "net/VxlLog.h"
#include "platform/base/Time.h"
#include "rules/ClaimChecks.h"

namespace mj {

namespace {

// The mahjong level keeps four chairs at most; more would run past its arrays.
CardTableArgs LimitChairs(const MJTableArgs& args) {
    // Only nChairs is changed here; the mahjong-only fields of args are read by the constructor's
    // initialisers instead.
    CardTableArgs limited = args;
    if (limited.nChairs > kMJChairs) {
        VxlLogPrintf("mahjong table %d: %d chairs asked, %d kept", args.nTableId, args.nChairs, kMJChairs);
        limited.nChairs = kMJChairs;
    }
    return limited;
}

// The remainder is moved into 0..size-1 even for a negative value, e.g. Mod(-3, 136) is 133; a
// size of 0 or less answers 0 rather than dividing by zero.
int Mod(int value, int size) {
    if (size <= 0)
        return 0;
    const int r = value % size;
    return r < 0 ? r + size : r;
}

// Empty vectors that live for the whole program, so the accessors can return a valid reference for
// a chair out of range.
const std::vector<TileId> kNoTiles;
const std::vector<MeldRecord> kNoMelds;

} // namespace

CMJTable::CMJTable(const MJTableArgs& args)
    : CCardTable(LimitChairs(args)), m_nClaimSeconds(args.nClaimSeconds), m_nReserved23(args.nReserved23),
      m_dwHuOptions(args.dwHuOptions), m_dwHuOptions2(args.dwHuOptions2) {
    // The qualified call runs this class's Reset with full set, so the dealer run starts at 1 and
    // every chair's containers are empty before the hooks are installed.
    CMJTable::Reset(1);
    SetTileHooks(args.hooks);
}

CMJTable::~CMJTable() {
    CMJTable::Reset(1);
}

const std::vector<TileId>& CMJTable::Discards(int chair) const {
    return ValidMJ(chair) ? m_aDiscards[chair] : kNoTiles;
}

const std::vector<MeldRecord>& CMJTable::Pengs(int chair) const {
    return ValidMJ(chair) ? m_aPeng[chair] : kNoMelds;
}

// Any position wraps around the wall, so a walk that passes the end carries on from position 0;
// nullptr only when the deck is empty.
CardRecord* CMJTable::EntryAt(int position) {
    return m_deck.empty() ? nullptr : &m_deck[Mod(position, WallSize())];
}

// With the self-drawn bit, one copy of the drawn tile is taken back out so that out holds the hand
// as it was before the draw; index 0 means the tile has no counts slot.
void CMJTable::HandCounts(int chair, TileId tile, int how, int32_t* out) {
    std::copy(m_nCounts[chair], m_nCounts[chair] + kCountsSize, out);
    if (how & kHowSelfDrawn) {
        const TileIndex index = CountsIndexOfTile(tile, m_dwRuleFlags);
        // The drawn tile is already counted; never below zero.
        if (index != 0 && out[index] > 0)
            --out[index];
    }
}

// A discard counts as current only while it is still the last tile in the discarder's list; once
// another tile follows it, it no longer matches.
bool CMJTable::IsCurrentDiscard(int discarder, TileId tile) const {
    return ValidMJ(discarder) && !m_aDiscards[discarder].empty() && m_aDiscards[discarder].back() == tile;
}

bool CMJTable::RequestInTable(const ClaimRequest& request) const {
    return ValidMJ(request.nChair) && IsTileId(request.nTile);
}

int CMJTable::CountPositiveWinners() const {
    int n = 0;
    for (int c = 0; c < m_nChairs; ++c)
        n += m_nWinValue[c] > 0;
    return n;
}

// Answers -1 when no chair has a positive win value.
int CMJTable::LowestWinner() const {
    for (int c = 0; c < m_nChairs; ++c) {
        if (m_nWinValue[c] > 0)
            return c;
    }
    return -1;
}

int CMJTable::MeldCountOf(int chair) const {
    if (!ValidMJ(chair))
        return 0;
    return static_cast<int>(m_aPeng[chair].size() + m_aChi[chair].size() + m_aExposedKong[chair].size() +
                            m_aConcealedKong[chair].size() + m_aAddedKong[chair].size());
}

// A full reset also clears the chair flag and sets the dealer run back to 1; a partial one keeps
// both, so the dealer run can carry over from game to game. The -1 values mark no pending kong, no
// joker run and no win tile.
void CMJTable::Reset(int full) {
    CCardTable::Reset(full);
    if (full) {
        m_bAnyChairFlagged = 0;
        m_nDealerRun = 1;
    }
    m_nJokerB = -1;
    m_nFrontTaken = m_nBackTaken = m_nDrawPos = 0;
    std::fill(std::begin(m_dwClaimOptions), std::end(m_dwClaimOptions), 0u);
    std::fill(std::begin(m_dwClaimFlags), std::end(m_dwClaimFlags), 0u);
    m_nPendingKongTile = m_nPendingKongChair = m_nPendingKongOwner = -1;
    std::fill(std::begin(m_nJokerDiscards), std::end(m_nJokerDiscards), 0);
    m_nJokerRunChair = -1;
    m_nJokerRunCount = 0;
    m_nKongRun = 0;
    m_dwPendingKongTime = 0;
    for (int c = 0; c < kMJChairs; ++c) {
        for (auto* melds : {m_aPeng, m_aChi, m_aExposedKong, m_aConcealedKong, m_aAddedKong})
            melds[c].clear();
        m_aDiscards[c].clear();
        m_aFlowers[c].clear();
        for (auto* fed : {m_nPengFed, m_nChiFed, m_nKongFed})
            std::fill(fed[c], fed[c] + kMJChairs, 0);
        m_nDraws[c] = 0;
        m_nWinValue[c] = 0;
        m_Results[c] = HandResult{};
    }
    m_nLoser = -1;
    m_nFirstWinner = -1;
    m_nWinnerCount = 0;
    m_nWinTile = -1;
    ClearStatus(kStatusAfterChi | kStatusAfterPeng | kStatusAfterKong);
}

int CMJTable::PrepareStart() {
    // This matches what Deal hands out: with 4 chairs and 13 tiles, 13*4+1 = 53 tiles, the banker
    // holding 14; with 16 tiles, 16*4+1 = 65, the banker holding 17. The draw position is that
    // many tiles past the wall start, wrapped.
    m_nFrontTaken = HandSize() * m_nChairs + 1;
    m_nDrawPos = Mod(m_nFrontTaken + m_nWallStart, WallSize());
    return 1;
}

void CMJTable::RollStartDice() {
    RollDice(&m_nDice[0], &m_nDice[1], 0);
    // The second pair of dice is rolled only under this rule bit; otherwise both are zeroed so
    // that records never carry stale values.
    if (m_dwRuleFlags & 0x10000000) {
        RollDice(&m_nDice[2], &m_nDice[3], 1);
    } else {
        m_nDice[2] = m_nDice[3] = 0;
    }
}

int CMJTable::StartGame(int* outChair, const StartParams& params) {
    const int answer = CCardTable::StartGame(outChair, params);
    // Sampled once the base start has run; the value is sent out both in the start data and in the
    // table info.
    m_bAnyChairFlagged = AnySecondOptionBit1Flag();
    return answer;
}

int CMJTable::StartDataSize() {
    return static_cast<int>(MJStartData::kSize);
}

int CMJTable::FillStartData(std::span<uint8_t> record, int chair, int looker) {
    // The base class writes its part first; when that fails, neither the mahjong fields nor the
    // meld block are written.
    if (!CCardTable::FillStartData(record, chair, looker))
        return 0;
    MJStartData data;
    data.nClaimSeconds = m_nClaimSeconds;
    data.nReserved23 = m_nReserved23;
    data.dwHuOptions = m_dwHuOptions;
    data.dwHuOptions2 = m_dwHuOptions2;
    std::copy(std::begin(m_nZeroFields), std::end(m_nZeroFields), data.nZeroFields);
    data.bAnyChairFlagged = m_bAnyChairFlagged;
    data.nDealerRun = m_nDealerRun;
    data.nJokerB = m_nJokerB;
    data.nFrontTaken = m_nFrontTaken;
    data.nBackTaken = m_nBackTaken;
    data.nDrawPos = m_nDrawPos;
    std::copy(std::begin(m_dwClaimOptions), std::end(m_dwClaimOptions), data.dwClaimOptions);
    std::copy(std::begin(m_dwClaimFlags), std::end(m_dwClaimFlags), data.dwClaimFlags);
    data.nPendingKongTile = m_nPendingKongTile;
    data.nPendingKongChair = m_nPendingKongChair;
    data.nPendingKongOwner = m_nPendingKongOwner;
    std::copy(std::begin(m_nJokerDiscards), std::end(m_nJokerDiscards), data.nJokerDiscards);
    data.nJokerRunChair = m_nJokerRunChair;
    data.nJokerRunCount = m_nJokerRunCount;
    data.nKongRun = m_nKongRun;
    for (int f = 0; f < kMJChairs; ++f) {
        std::copy(m_nPengFed[f], m_nPengFed[f] + kMJChairs, data.nPengFed[f]);
        std::copy(m_nChiFed[f], m_nChiFed[f] + kMJChairs, data.nChiFed[f]);
        std::copy(m_nKongFed[f], m_nKongFed[f] + kMJChairs, data.nKongFed[f]);
    }
    data.Encode(record);
    return FillMeldBlock(record.subspan(MJStartData::kMeldBlockOffset, MeldBlock::kSize));
}

int CMJTable::GameOverSize() {
    return static_cast<int>(MJGameOver::kSize);
}

int CMJTable::FillGameOver(std::span<uint8_t> record, int decidingChair) {
    if (record.size() < static_cast<size_t>(GameOverSize()))
        return 0;
    MJGameOver over;
    over.nChairs = m_nChairs;
    // Only the chairs in play are filled; the entries for the remaining chairs keep the defaults
    // of MJGameOver.
    for (int c = 0; c < m_nChairs; ++c) {
        over.nExposedKongs[c] = static_cast<int32_t>(m_aExposedKong[c].size());
        over.nConcealedKongs[c] = static_cast<int32_t>(m_aConcealedKong[c].size());
        over.nAddedKongs[c] = static_cast<int32_t>(m_aAddedKong[c].size());
        over.nFlowers[c] = static_cast<int32_t>(m_aFlowers[c].size());
        over.nWinValues[c] = m_nWinValue[c];
        over.bWon[c] = m_nWinValue[c] > 0;
    }
    over.nLoser = m_nLoser;
    over.nFirstWinner = m_nFirstWinner;
    over.nWinTile = m_nWinTile;
    over.nDealerRun = m_nDealerRun;
    over.nWinnerCount = m_nWinnerCount;
    over.Encode(record);
    // The next banker is read from the record, so it comes once the rest is there.
    PutInt32(record, MJGameOver::kNextBankerOffset, GetNextDealer(record));
    return CCardTable::FillGameOver(record, decidingChair);
}

int CMJTable::PickBanker() {
    // Only the first game picks a random banker; every later game keeps m_nBanker.
    return m_nGamesStarted == 1 ? RandomBelow(m_nChairs) : m_nBanker;
}

int CMJTable::PickNextBanker(std::span<const uint8_t> record) {
    // This relies on FillGameOver having already written the next banker into the record; the
    // dealer run is compared against that value.
    UpdateDealerRun(record);
    return GetInt32(record, MJGameOver::kNextBankerOffset);
}

void CMJTable::SetPlaying() {
    SetStatus(kStatusPlaying | kStatusOwnTurn);
}

int CMJTable::SettleScores(std::span<uint8_t> record, int chair, int32_t* deltas) {
    // The contract hooks run only for a game that has winners and was not drawn, and ApplyContract
    // only under this rule bit; AfterSettleHook always runs.
    if (!(m_dwEndWord & kEndDrawn) && m_nWinnerCount != 0) {
        BeforeContractHook(record, chair, deltas);
        if (m_dwRuleFlags & 0x80000)
            ApplyContract(record, chair, deltas);
    }
    AfterSettleHook(record, chair, deltas);
    return 0;
}

int CMJTable::IsBankerSide(std::span<const uint8_t>, int) {
    return !(m_dwEndWord & kEndDrawn) && m_nWinnerCount != 0 && ValidMJ(m_nBanker) &&
           m_nWinValue[m_nBanker] > 0;
}

int CMJTable::FillRowExtra(GameOverRecord& record, int32_t* scoreChanges, int32_t* depositChanges) {
    for (int c = 0; c < m_nChairs; ++c) {
        // The product is formed in 64 bits and clamped, e.g. settle 3 times stake 1,000,000,000
        // gives INT32_MAX instead of overflowing.
        scoreChanges[c] = static_cast<int32_t>(std::clamp<int64_t>(
            static_cast<int64_t>(record.nSettle[c]) * record.nBaseStake, INT32_MIN, INT32_MAX));
        // With a zero deposit stake the deposit entries are left exactly as the caller passed
        // them.
        if (record.nDepositStake != 0)
            depositChanges[c] = static_cast<int32_t>(std::clamp<int64_t>(
                static_cast<int64_t>(record.nSettle[c]) * record.nDepositStake, INT32_MIN, INT32_MAX));
    }
    return 0;
}

int CMJTable::Negate(int) {
    // Answers -8 whatever chair is passed.
    return -8;
}

int CMJTable::AutomaticAction(int chair, AutoActionRecord* record) {
    if (!record || !ValidMJ(chair))
        return 0;
    // All 64 tile slots are set to -1 except the first, which gets the chair's first card; both
    // flags are set to 1.
    FillMinusOne(record->nTiles, 64);
    record->nFlags[0] = record->nFlags[1] = 1;
    record->nTiles[0] = FirstCardOf(chair);
    return 1;
}

int CMJTable::WallBreakPosition() {
    const int size = WallSize();
    if (m_nChairs <= 0 || size <= 0)
        return 0;
    const int s = m_nDice[0] + m_nDice[1];
    // The dice sum counts chairs back from the banker, each chair owning size/chairs tiles, plus
    // 2s more. Example: banker 0, 4 chairs, 136 tiles, dice 3+4: (0-3+4)*34+14 = 48.
    return Mod((m_nBanker - s % m_nChairs + m_nChairs) * (size / m_nChairs) + 2 * s, size);
}

int CMJTable::JokerIndicatorPosition() {
    if (!(m_dwRuleFlags & kRuleJokers) || WallSize() <= 0)
        return -1;
    const int s = m_nDice[0] + m_nDice[1];
    // The indicator sits 2s positions before the wall start, wrapped; e.g. a wall start of 48 with
    // a dice sum of 7 gives 34.
    return Mod(m_nWallStart - 2 * s, WallSize());
}

int CMJTable::JokerFromIndicator() {
    if (!(m_dwRuleFlags & kRuleJokers) || m_nIndicatorPos < 0)
        return -1;
    const TileId tile = CardAt(m_nIndicatorPos);
    // Under rule bit 0x2 the joker is the tile following the indicator; otherwise the joker is the
    // indicator tile itself.
    return (m_dwRuleFlags & 0x2) ? NextIndicatorTile(tile) : tile;
}

int CMJTable::PickFirstReceiver() {
    return m_nBanker;
}

int CMJTable::CardsPerChair() {
    return (m_dwRuleFlags & 0x10) ? 16 : 13;
}

void CMJTable::Deal() {
    const int h = HandSize();
    const int size = WallSize();
    const int start = m_nFirstReceiver;
    // Only 13- and 16-tile hands are dealt; any other size, an empty wall or a bad first receiver
    // deals nothing.
    if ((h != 13 && h != 16) || size <= 0 || !ValidMJ(start))
        return;
    int p = m_nWallStart;
    // Tiles are taken one after another from the wall start; a tile without a counter slot is
    // still marked as held by the chair but is not counted.
    auto give = [&](int chair, int n) {
        for (int i = 0; i < n; ++i, ++p) {
            CardRecord* entry = EntryAt(p);
            entry->nState = kCardInHand;
            entry->nOwner = chair;
            if (int32_t* counter = CounterOfCard(chair, entry->nCard))
                ++*counter;
        }
    };
    const int passes = h == 13 ? 3 : 4;
    // Each pass gives four tiles to every chair, going by PrevChair from the first receiver: 3
    // passes give 12 each, 4 passes give 16 each.
    for (int pass = 0; pass < passes; ++pass) {
        int chair = start;
        for (int i = 0; i < m_nChairs; ++i, chair = PrevChair(chair))
            give(chair, 4);
    }
    // To finish a 13-tile hand the first receiver takes 2 and every other chair 1, giving 14 and
    // 13; for a 16-tile hand only the first receiver takes one more, giving 17.
    if (h == 13) {
        give(start, 2);
        int chair = PrevChair(start);
        for (int i = 1; i < m_nChairs; ++i, chair = PrevChair(chair))
            give(chair, 1);
    } else {
        give(start, 1);
    }
}

int CMJTable::IsTurnedKind(int card) {
    return IsJokerTile(card, m_nTurnedCard, m_nJokerB, m_dwRuleFlags);
}

int CMJTable::CardSuit(int card) {
    return GetTileHooks().pfnSuit(card, m_dwRuleFlags);
}

int CMJTable::CardValue(int card) {
    return GetTileHooks().pfnValue(card, m_dwRuleFlags);
}

int CMJTable::AdvanceTurn() {
    // Turns pass in the same PrevChair direction that is used for dealing.
    return SetTurn(PrevChair(m_nTurnChair));
}

int CMJTable::CopyCounts(int chair, std::span<const int32_t> tiles, int x, int y, std::span<int32_t> out) {
    // While the hold status is set, no counts are copied and the answer is 0.
    if (m_dwStatus & kStatusHold)
        return 0;
    return CCardTable::CopyCounts(chair, tiles, x, y, out);
}

int CMJTable::FillTableInfo(std::span<uint8_t> record) {
    if (record.size() < MJTableInfo::kSize)
        return 0;
    MJTableInfo info;
    std::copy(std::begin(m_nChairWord), std::end(m_nChairWord), info.nChairBlock);
    info.nGamesStarted = m_nGamesStarted;
    info.nDepositStake = m_nDepositStake;
    info.nBaseStake = m_nBaseStake;
    info.nBanker = m_nBanker;
    info.nDealerRun = m_nDealerRun;
    info.nTurnChair = m_nTurnChair;
    info.dwStatus = m_dwStatus;
    // This is 8 only while playing and the banker can win with its own first card; otherwise 0.
    info.nBankerCanWin =
        (m_dwStatus & kStatusPlaying) && ValidMJ(m_nBanker) && CanWinNow(m_nBanker, FirstCardOf(m_nBanker))
            ? 8
            : 0;
    info.nFirstReceiver = m_nFirstReceiver;
    info.nBankerAtDeal = m_nBankerAtDeal;
    info.nTurnSeconds = m_nTurnSeconds;
    info.nWord17 = m_nWord17;
    info.nWord18 = m_nWord18;
    info.nFollowing[0] = m_bAllOption2;
    info.nFollowing[1] = m_bAllDeposit;
    std::copy(std::begin(m_nDice), std::end(m_nDice), info.nDice);
    info.bAnyChairFlagged = m_bAnyChairFlagged;
    info.bChiAllowed = !(m_dwRuleFlags & kRuleNoChi);
    info.bRuleFlags[0] = (m_dwRuleFlags & 0x20000000) != 0;
    info.bRuleFlags[1] = (m_dwRuleFlags & 0x40000000) != 0;
    info.bRuleFlags[2] = (m_dwRuleFlags & 0x80000000) != 0;
    info.nWallHead = m_nWallStart;
    info.nIndicatorPos = m_nIndicatorPos;
    info.nJokerA = m_nTurnedCard;
    info.nJokerB = m_nJokerB;
    info.nIndicatorTile = m_nIndicatorPos >= 0 ? CardAt(m_nIndicatorPos) : -1;
    info.nBackTaken = m_nBackTaken;
    info.nDrawPos = m_nDrawPos;
    info.nClaimSeconds = m_nClaimSeconds;
    info.Encode(record);
    return 1;
}

int CMJTable::FillMeldBlock(std::span<uint8_t> block) {
    if (block.size() < MeldBlock::kSize)
        return 0;
    MeldBlock melds;
    // Decoding first keeps every field that is not rewritten below; then all four chairs are
    // cleared, even those not in play.
    melds.Decode(block); // the records' last two words stay as they are
    for (int kind = 0; kind < MeldBlock::kMeldKinds; ++kind) {
        for (int c = 0; c < kMJChairs; ++c) {
            melds.nMeldCounts[kind][c] = 0;
            for (MeldRecord& meld : melds.melds[kind][c]) {
                FillMinusOne(meld.nTiles, 4);
                meld.nChair = -1;
            }
        }
    }
    for (int c = 0; c < kMJChairs; ++c) {
        melds.nDiscardCounts[c] = melds.nFlowerCounts[c] = 0;
        FillMinusOne(melds.nDiscards[c], MeldBlock::kMaxTiles);
        FillMinusOne(melds.nFlowers[c], MeldBlock::kMaxTiles);
    }
    const std::vector<MeldRecord>* kinds[MeldBlock::kMeldKinds] = {m_aPeng, m_aChi, m_aExposedKong,
                                                                   m_aConcealedKong, m_aAddedKong};
    // The block has room for 6 melds and 36 tiles a chair; the count says how
    // many were written, so a reader never looks past them.
    for (int c = 0; c < m_nChairs; ++c) {
        for (int kind = 0; kind < MeldBlock::kMeldKinds; ++kind) {
            const auto& source = kinds[kind][c];
            // Longer lists are cut to the block's room, and the count records the cut length.
            const int n = std::min<int>(static_cast<int>(source.size()), MeldBlock::kMaxMelds);
            for (int m = 0; m < n; ++m) {
                MeldRecord& meld = melds.melds[kind][c][m];
                std::copy(source[m].nTiles, source[m].nTiles + 4, meld.nTiles);
                meld.nChair = source[m].nChair;
            }
            melds.nMeldCounts[kind][c] = n;
        }
        const int discards = std::min<int>(static_cast<int>(m_aDiscards[c].size()), MeldBlock::kMaxTiles);
        std::copy(m_aDiscards[c].begin(), m_aDiscards[c].begin() + discards, melds.nDiscards[c]);
        melds.nDiscardCounts[c] = discards;
        const int flowers = std::min<int>(static_cast<int>(m_aFlowers[c].size()), MeldBlock::kMaxTiles);
        std::copy(m_aFlowers[c].begin(), m_aFlowers[c].begin() + flowers, melds.nFlowers[c]);
        melds.nFlowerCounts[c] = flowers;
    }
    melds.Encode(block);
    return 1;
}

int CMJTable::GetNextDealer(std::span<const uint8_t> record) {
    // A drawn game passes the deal on; a record with no winners answers chair 0; a banker who won
    // keeps the seat; otherwise the next chair by PrevChair deals.
    if (m_dwEndWord & kEndDrawn)
        return PrevChair(m_nBanker);
    if (GetInt32(record, MJGameOver::kWinnerCountOffset) == 0)
        return 0;
    if (ValidMJ(m_nBanker) && m_nWinValue[m_nBanker] > 0)
        return m_nBanker;
    return PrevChair(m_nBanker);
}

int CMJTable::UpdateDealerRun(std::span<const uint8_t> record) {
    // A change of banker restarts the run at 1; a banker kept twice from a run of 1 reaches 3.
    if (GetInt32(record, MJGameOver::kNextBankerOffset) != m_nBanker)
        m_nDealerRun = 1;
    else
        ++m_nDealerRun;
    return m_nDealerRun;
}

TileId CMJTable::NextIndicatorTile(TileId tile) {
    // Each listed id maps back to a lower id, closing its sequence into a cycle; any other tile id
    // steps to the next id, or kNoTile when that next id is not a tile id.
    switch (tile) {
    case 35:
        return 0;
    case 71:
        return 36;
    case 107:
        return 72;
    case 111:
    case 118:
    case 125:
    case 132:
        return 108;
    case 114:
    case 121:
    case 128:
    case 135:
        return 112;
    default:
        return IsTileId(tile) && IsTileId(tile + 1) ? tile + 1 : kNoTile;
    }
}

int CMJTable::CountJokersHeld(int chair) {
    if (!ValidMJ(chair))
        return 0;
    int countB = 0;
    // Both joker kinds are counted, and the answer is their sum.
    const int countA = GetJokerCounts(m_nCounts[chair], m_nTurnedCard, m_nJokerB, m_dwRuleFlags, &countB);
    return countA + countB;
}

int CMJTable::IsFlower(TileId tile) {
    return IsFlowerTile(tile, m_nTurnedCard, m_nJokerB, m_dwRuleFlags);
}

void CMJTable::BeginOwnTurn() {
    // The own-turn status is set only after the listed bits are cleared.
    ClearStatus(0x4E0);
    SetStatus(kStatusOwnTurn);
}

int CMJTable::RestartTurnClock() {
    return SetTurn(m_nTurnChair);
}

void CMJTable::BeginTurnAfterPeng(int) {
    ClearStatus(kStatusClaimWindow);
    SetStatus(kStatusOwnTurn | kStatusAfterPeng);
}

int CMJTable::SetTurn(int chair) {
    SetTurnChair(chair);
    return GetTurnChair();
}

void CMJTable::BeginTurnAfterChi(int) {
    ClearStatus(kStatusClaimWindow);
    SetStatus(kStatusOwnTurn | kStatusAfterChi);
}

void CMJTable::BeginTurnAfterKong(int chair) {
    ClearStatus(kStatusAfterChi | kStatusAfterPeng);
    // For a chair whose turn is skipped, a claim window opens in place of its own turn.
    if (!IsTurnSkipped(chair)) {
        ClearStatus(kStatusClaimWindow);
        SetStatus(kStatusOwnTurn | kStatusAfterKong);
    } else {
        ClearStatus(kStatusOwnTurn);
        SetStatus(kStatusClaimWindow);
    }
}

int CMJTable::SetTurnAfterKong(int chair) {
    // A skipped chair hands the turn on to PrevChair.
    return SetTurn(IsTurnSkipped(chair) ? PrevChair(chair) : chair);
}

int CMJTable::IsTurnOverdue(int, DWORD* outElapsed) {
    // Unsigned subtraction stays correct when the tick counter wraps. The turn is overdue once
    // more than claim seconds plus two have passed, e.g. 10 claim seconds gives more than 12000
    // ms.
    const DWORD elapsed = GetTickCount() - m_dwTurnTick;
    if (outElapsed)
        *outElapsed = elapsed;
    return static_cast<int64_t>(elapsed) > (static_cast<int64_t>(m_nClaimSeconds) + 2) * 1000;
}

} // namespace mj
