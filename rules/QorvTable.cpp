/*
 * Rules table for one mahjong variant, layered on CMJTable, that packs table state into
 * fixed-layout byte records for clients and keeps a per-chair score history across games. Reset
 * and ResetGameState decide which state survives a hand and which survives a whole session.
 * FillExtraData and FillExtraData2 serialise a chair's view, with its own hand blanked when
 * hidden. FillGameOver writes the variant's result data first, then defers to
 * CMJTable::FillGameOver, and only after that succeeds reads each chair's change back out of the
 * record into the history.
 */
#include "rules/QorvTable.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/base/Time.h"
#include "rules/RoomStats.h"

namespace mj {

namespace {

// Byte offsets in the game-over record where FillGameOver reads one int32 change per chair, at
// 4-byte steps.
constexpr size_t kScoreChangesOffset = 288;
constexpr size_t kDepositChangesOffset = 320;

// The kind names joined with "|" (no separator after the last).
void JoinKindNames(char* out, size_t size) {
    std::string joined;
    for (int k = 0; k < kHuKinds; ++k) {
        if (k > 0)
            joined += '|';
        joined += std::string(CQorvTable::kHuKindNames[k], strnlen(CQorvTable::kHuKindNames[k], 16));
    }
    std::memset(out, 0, size);
    std::memcpy(out, joined.data(), std::min(joined.size(), size - 1));
}

// Some event is followed by a different, non-zero one.
bool EventsChange(const int32_t* events) {
    for (int i = 0; i + 1 < 8; ++i) {
        if (events[i + 1] != 0 && events[i + 1] != events[i])
            return true;
    }
    return false;
}

} // namespace

const char CQorvTable::kHuKindNames[kHuKinds][16] = {
    "捉冲",   "自摸",   "爆头",   "",       "杠开",   "抢杠",   "七对",     "豪七",
    "天胡",   "地胡",   "清七对", "双豪七", "三豪七", "清豪七", "清双豪七", "清三豪七",
    "双杠开", "三杠开", "四杠开", "",       "",       "",       "",         "",
    "",       "",       "",       "",       "",       "",       "",         "",
};

const int32_t CQorvTable::kHuKindFans[kHuKinds] = {
    1, 1, -1, 0, -1, 0, -1, 0, -3, -2, -2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

CQorvTable::CQorvTable(const MJTableArgs& args) : CMJTable(args) {
    // The qualified call runs this class's Reset(1) directly, clearing both the session history
    // and the per-hand state.
    CQorvTable::Reset(1);
    std::fill(std::begin(m_nIdleCounter), std::end(m_nIdleCounter), 100);
    m_nReservedWord = 0;
    m_nSearchThreshold = 100;
}

CQorvTable::~CQorvTable() {
    CQorvTable::Reset(1);
}

int CQorvTable::GetTileSuit(TileId tile, RuleFlags flags) {
    return mj::GetTileSuit(tile, flags);
}

int CQorvTable::GetTileValue(TileId tile, RuleFlags flags) {
    return mj::GetTileValue(tile, flags);
}

MJTableArgs CQorvTable::ClientArgs() {
    MJTableArgs args;
    args.hooks.pfnSuit = &CQorvTable::GetTileSuit;
    args.hooks.pfnValue = &CQorvTable::GetTileValue;
    return args;
}

// Games are 1-based. A bad chair or a game outside 1..kHistoryGames returns 0, which looks the
// same as a recorded zero change.
int CQorvTable::HistoryOf(int chair, int game) const {
    if (!ValidMJ(chair) || game < 1 || game > kHistoryGames)
        return 0;
    return m_nHistory[chair][game - 1];
}

// A non-zero full also clears the session history, totals and level. The per-chair hand state
// below is cleared on every call.
void CQorvTable::Reset(int full) {
    CMJTable::Reset(full);
    if (full) {
        for (auto& history : m_nHistory)
            std::fill(std::begin(history), std::end(history), 0);
        std::fill(std::begin(m_nHistoryTotal), std::end(m_nHistoryTotal), 0);
        std::fill(std::begin(m_nReserved2), std::end(m_nReserved2), 0);
        m_nLevel = 1;
    }
    std::fill(std::begin(m_nReservedResult), std::end(m_nReservedResult), 0);
    std::fill(std::begin(m_Results2), std::end(m_Results2), HandResult{});
    for (int c = 0; c < kMJChairs; ++c) {
        m_nClaimPriority[c] = m_bClaimDecided[c] = m_nDiscardCount[c] = 0;
        std::fill(std::begin(m_nLastDiscardIndex[c]), std::end(m_nLastDiscardIndex[c]), 0);
        std::fill(std::begin(m_nDiscardsSinceOwn[c]), std::end(m_nDiscardsSinceOwn[c]), 0);
        // -1 marks that no tile has been drawn yet; FillExtraData passes it through unless hidden.
        m_nLastDrawn[c] = -1;
        std::fill(std::begin(m_nMeldFed[c]), std::end(m_nMeldFed[c]), 0);
        m_nJokerDiscardRun[c] = m_nQuietRun[c] = m_nKongCount[c] = 0;
        m_nLockedIndex[c][0] = m_nLockedIndex[c][1] = 0;
        std::fill(std::begin(m_nEvents[c]), std::end(m_nEvents[c]), 0);
        m_nEventCount[c] = 0;
        m_nJokersPulled[c] = m_nJokersHeld[c] = 0;
    }
    m_bIndicatorPassed = 0;
    m_bFollowedBanker = 0;
}

// Clears session history and level like a full Reset, but leaves the per-hand state below
// untouched.
void CQorvTable::ResetGameState() {
    CMJTable::ResetGameState();
    for (auto& history : m_nHistory)
        std::fill(std::begin(history), std::end(history), 0);
    std::fill(std::begin(m_nHistoryTotal), std::end(m_nHistoryTotal), 0);
    std::fill(std::begin(m_nReserved2), std::end(m_nReserved2), 0);
    m_nReservedWord = 0;
    m_nLevel = 1;
}

int CQorvTable::ExtraDataSize() {
    return static_cast<int>(QorvGameData::kSize);
}

// Returns 0 without writing if the buffer is short or the chair is invalid. When hide is set, the
// chair's hand stays all -1 and the last draw and quiet run are sent as 0, but every chair's hand
// count is still filled.
int CQorvTable::FillExtraData(std::span<uint8_t> record, int chair, int hide) {
    if (record.size() < QorvGameData::kSize || !ValidMJ(chair))
        return 0;
    ZeroBytes(record, 0, record.size());
    FillTableInfo(record.first(MJTableInfo::kSlotSize));
    FillMeldBlock(record.subspan(QorvGameData::kMeldBlockOffset, MeldBlock::kSize));
    QorvGameData data;
    data.nChairs = m_nChairs;
    for (int c = 0; c < m_nChairs; ++c)
        data.nHandCounts[c] = CountChairCards(c);
    FillMinusOne(data.nHand, kHandListSize);
    if (!hide)
        GetChairCards(chair, data.nHand, kHandListSize);
    data.nLastDrawn = hide ? 0 : m_nLastDrawn[chair];
    std::copy(std::begin(m_nJokerDiscardRun), std::end(m_nJokerDiscardRun), data.nJokerDiscardRun);
    std::copy(std::begin(m_nMeldFed[chair]), std::end(m_nMeldFed[chair]), data.nMeldFed);
    std::copy(std::begin(m_nLockedIndex[chair]), std::end(m_nLockedIndex[chair]), data.nLockedIndex);
    data.nQuietRun = hide ? 0 : m_nQuietRun[chair];
    std::copy(std::begin(m_nReserved2), std::end(m_nReserved2), data.nReserved2);
    for (int c = 0; c < kMJChairs; ++c)
        std::copy(std::begin(m_nHistory[c]), std::end(m_nHistory[c]), data.nHistory[c]);
    std::copy(std::begin(m_nHistoryTotal), std::end(m_nHistoryTotal), data.nHistoryTotal);
    data.nLevel = m_nLevel;
    data.Encode(record);
    return 1;
}

int CQorvTable::ExtraData2Size() {
    return static_cast<int>(QorvDealRecord::kSize);
}

int CQorvTable::FillExtraData2(std::span<uint8_t> record, int chair, int hide) {
    if (record.size() < QorvDealRecord::kSize || !ValidMJ(chair))
        return 0;
    ZeroBytes(record, 0, record.size());
    FillTableInfo(record.first(MJTableInfo::kSlotSize));
    QorvDealRecord deal;
    deal.nChairs = m_nChairs;
    for (int c = 0; c < m_nChairs; ++c)
        deal.nHandCounts[c] = CountChairCards(c);
    FillMinusOne(deal.nHand, kHandListSize);
    if (!hide)
        GetChairCards(chair, deal.nHand, kHandListSize);
    for (int c = 0; c < kMJChairs; ++c) {
        FillMinusOne(deal.nFlowers[c], MeldBlock::kMaxTiles);
        // Each chair's flower list is capped at MeldBlock::kMaxTiles, and unused slots stay -1, so
        // the count tells how many entries are real.
        const int n = std::min<int>(static_cast<int>(m_aFlowers[c].size()), MeldBlock::kMaxTiles);
        std::copy(m_aFlowers[c].begin(), m_aFlowers[c].begin() + n, deal.nFlowers[c]);
        deal.nFlowerCounts[c] = n;
    }
    deal.nLevel = m_nLevel;
    deal.Encode(record);
    return 1;
}

int CQorvTable::GameOverSize() {
    // Grows with seat count, one ResultBlock per chair after the fixed header; with four chairs
    // that is kBlocksOffset + 4 * ResultBlock::kSize.
    return static_cast<int>(QorvGameOver::kBlocksOffset + ResultBlock::kSize * m_nChairs);
}

int CQorvTable::FillGameOver(std::span<uint8_t> record, int decidingChair) {
    if (record.size() < static_cast<size_t>(GameOverSize()))
        return 0;
    QorvGameOver over;
    over.nChairs = m_nChairs;
    for (int c = 0; c < m_nChairs; ++c) {
        over.nHandCounts[c] = CountChairCards(c);
        GetChairCards(c, over.nHands[c], kHandListSize);
    }
    // Events are exported only when a first winner exists and the sequence actually changes;
    // otherwise nEvents keeps its default.
    if (ValidMJ(m_nFirstWinner) && EventsChange(m_nEvents[m_nFirstWinner]))
        std::copy(std::begin(m_nEvents[m_nFirstWinner]), std::end(m_nEvents[m_nFirstWinner]), over.nEvents);
    JoinKindNames(over.szKindNames, sizeof over.szKindNames);
    for (int c = 0; c < m_nChairs; ++c)
        FillResultBlock(
            c, record.subspan(QorvGameOver::kBlocksOffset + ResultBlock::kSize * c, ResultBlock::kSize),
            m_Results[c]);
    std::copy(std::begin(m_nReservedResult), std::end(m_nReservedResult), over.nReservedResult);
    over.nBankerMultiplier = BankerMultiplier();
    // The clamp keeps the shift within a 32-bit int, so level 3 gives 8 and any level above 30
    // gives 1 << 30.
    over.nLevelPower = 1 << std::clamp(m_nLevel, 0, 30);
    const int die1 = m_nDice[0];
    const int die2 = m_nDice[1];
    // Dice are recorded with flag 2 only for a total of at least 10 or a double: 4+6 and 3+3
    // qualify, 2+5 does not.
    if (die1 + die2 >= 10 || die1 == die2) {
        over.nDiceFlag = 2;
        over.nDice[0] = die1;
        over.nDice[1] = die2;
    }
    over.Encode(record);

    // If the base fill fails, 0 is returned and the history is left as it was.
    if (!CMJTable::FillGameOver(record, decidingChair))
        return 0;

    // Game n of the table is kept at n - 1, for the first 100 games.
    const int game = m_nGamesStarted;
    if (game >= 1 && game <= kHistoryGames) {
        // A non-zero deposit stake switches which column of changes is read.
        const size_t column = m_nDepositStake != 0 ? kDepositChangesOffset : kScoreChangesOffset;
        for (int c = 0; c < m_nChairs; ++c) {
            const int32_t change = GetInt32(record, column + 4 * c);
            m_nHistory[c][game - 1] = change;
            // The sum is formed in 64 bits and saturated, so a running total never wraps past the
            // int32 limits.
            m_nHistoryTotal[c] = static_cast<int32_t>(
                std::clamp<int64_t>(static_cast<int64_t>(m_nHistoryTotal[c]) + change, INT32_MIN, INT32_MAX));
        }
    }
    RecordGameFees(record, m_nTableId, kMJChairs);
    return 1;
}

int CQorvTable::PickNextFirstReceiver(std::span<const uint8_t> record) {
    return GetInt32(record, MJGameOver::kNextBankerOffset);
}

// No post-settlement adjustment in this variant; always returns 0.
int CQorvTable::AfterSettleHook(std::span<uint8_t>, int, int32_t*) {
    return 0;
}

int CQorvTable::ClearPendingKong() {
    CMJTable::ClearPendingKong();
    return 1;
}

// Unlike the other fill methods, this one reports failure as -1 and success as 0. nValue is the
// fan total from SumFan over all kHuKinds counts.
int CQorvTable::FillResultBlock(int chair, std::span<uint8_t> block, const HandResult& result) {
    if (block.size() < ResultBlock::kSize)
        return -1;
    ResultBlock out;
    out.nChair = chair;
    out.dwShape = result.dwShape;
    out.dwWait = result.dwWait;
    std::copy(std::begin(result.nKindCounts), std::end(result.nKindCounts), out.nFans);
    out.nValue = SumFan(result, kHuKinds);
    out.Encode(block);
    return 0;
}

// Writes kMaxChairs entries, so out must hold that many. Seats at or beyond m_nChairs are always
// 0.
int CQorvTable::ChairFlags(int32_t* out) {
    if (!out)
        return 0;
    for (int c = 0; c < kMaxChairs; ++c)
        out[c] = c < m_nChairs && m_nChairArrayA[c] != 0 ? 1 : 0;
    return 1;
}

int CQorvTable::IsTurnStale() {
    // True once more than 15000 ticks have passed since m_dwTurnTick was set; a zero tick means no
    // turn timer is running.
    return m_dwTurnTick != 0 && GetTickCount() - m_dwTurnTick > 15000;
}

} // namespace mj
