#pragma once
// The records of the generic, card and mahjong table levels, as the server
// sends them to the players: in-memory fields with their little-endian layout
// (byte offsets from the start of the whole record). Each level fills its own
// part of a record; Encode writes only the fields of that part, so that the
// parts filled by the other levels stay as they are.

#include <cstdint>
#include <span>

#include "rules/RecordBytes.h"

namespace mj {

constexpr int kMaxChairs = 8;   // chairs of the generic and card levels
constexpr int kMJChairs = 4;    // chairs of the mahjong levels
constexpr int kCountsSize = 64; // counters by kind of a chair

// Table info of the generic level, 88 bytes.
struct TableInfoRecord {
    static constexpr size_t kSize = 88;
    int32_t nTableId = 0;
    int32_t nRoom = 0;
    int32_t nChairs = 0;
    int32_t nBaseStake = 0;
    int32_t nDepositStake = 0;
    uint32_t dwState[kMaxChairs] = {};
    int32_t nGamesStarted = 0;
    int32_t nVersion = 0;

    template <class Io, class R> static void Layout(Io& io, R& r) {
        io.Int(0, r.nTableId);
        io.Int(4, r.nRoom);
        io.Int(8, r.nChairs);
        io.Int(12, r.nBaseStake);
        io.Int(16, r.nDepositStake);
        io.Ints(20, r.dwState, kMaxChairs);
        io.Int(52, r.nGamesStarted);
        io.Int(56, r.nVersion);
    }
    void Encode(std::span<uint8_t> out) const { EncodeRecord(*this, out); }
    bool Decode(std::span<const uint8_t> in) { return DecodeRecord(*this, in); }
};

// Start data of the generic level: bytes 0-443 of every start data record.
struct GameStartData {
    static constexpr size_t kSize = 444;
    int32_t nRoom = 0;
    int32_t nLevelScale = 0;
    int32_t nChairs = 0;
    uint32_t dwRuleFlags = 0;
    int32_t nRejoinLimit = 0;
    int32_t nChairWord[kMaxChairs] = {};
    uint32_t dwOptions[kMaxChairs] = {};
    int32_t bAllOption2 = 0;
    int32_t bAllDeposit = 0;
    int32_t bAllOption4000 = 0;
    int32_t nStakeInput = 0;
    int32_t nMinDeposit = 0;
    int32_t nWinFeePercent = 0;
    int32_t nLossCap = 0;
    int32_t nLossFeePercent = 0;
    int32_t nRoundCount = 0;
    int32_t nGamesStarted = 0;
    int32_t nBanker = 0;
    int32_t nTeams[kMaxChairs] = {};
    int32_t nDice[4] = {};
    uint32_t dwStatus = 0;
    int32_t nTurnChair = 0;
    int32_t nTurnTime[kMaxChairs] = {};
    int32_t nChairArrayA[kMaxChairs] = {};
    int32_t nChairArrayB[kMaxChairs] = {};
    uint32_t dwState[kMaxChairs] = {};
    int32_t nBaseStake = 0;
    int32_t nDepositStake = 0;
    uint32_t dwEndWord = 0;
    int32_t nResultArray[kMaxChairs] = {};
    int32_t nMultipliers[kMaxChairs] = {};
    int32_t nRejoinsUsed[kMaxChairs] = {};
    int32_t nTurnElapsed = 0;
    int32_t nStoredValue = 0;
    int32_t bAnySecondOption1 = 0;

    template <class Io, class R> static void Layout(Io& io, R& r) {
        io.Int(0, r.nRoom);
        io.Int(4, r.nLevelScale);
        io.Int(8, r.nChairs);
        io.Int(12, r.dwRuleFlags);
        io.Int(16, r.nRejoinLimit);
        io.Ints(20, r.nChairWord, kMaxChairs);
        io.Ints(52, r.dwOptions, kMaxChairs);
        io.Int(84, r.bAllOption2);
        io.Int(88, r.bAllDeposit);
        io.Int(92, r.bAllOption4000);
        io.Int(96, r.nStakeInput);
        io.Int(100, r.nMinDeposit);
        io.Int(104, r.nWinFeePercent);
        io.Int(108, r.nLossCap);
        io.Int(112, r.nLossFeePercent);
        io.Int(120, r.nRoundCount);
        io.Int(124, r.nGamesStarted);
        io.Int(128, r.nBanker);
        io.Ints(132, r.nTeams, kMaxChairs);
        io.Ints(164, r.nDice, 4);
        io.Int(180, r.dwStatus);
        io.Int(184, r.nTurnChair);
        io.Ints(188, r.nTurnTime, kMaxChairs);
        io.Ints(220, r.nChairArrayA, kMaxChairs);
        io.Ints(252, r.nChairArrayB, kMaxChairs);
        io.Ints(284, r.dwState, kMaxChairs);
        io.Int(316, r.nBaseStake);
        io.Int(320, r.nDepositStake);
        io.Int(324, r.dwEndWord);
        io.Ints(328, r.nResultArray, kMaxChairs);
        io.Ints(360, r.nMultipliers, kMaxChairs);
        io.Ints(392, r.nRejoinsUsed, kMaxChairs);
        io.Int(424, r.nTurnElapsed);
        io.Int(428, r.nStoredValue);
        io.Int(432, r.bAnySecondOption1);
    }
    void Encode(std::span<uint8_t> out) const { EncodeRecord(*this, out); }
    bool Decode(std::span<const uint8_t> in) { return DecodeRecord(*this, in); }
};

// A text field of 16 bytes, held with its terminator.
constexpr size_t kLevelNameField = 16;

// Game over of the generic level: bytes 0-559 of every game-over record.
struct GameOverRecord {
    static constexpr size_t kSize = 560;
    uint32_t dwEndWord = 0;
    uint32_t dwResultFlags = 0;
    int32_t nChairs = 0;
    int32_t nGamesStarted = 0;
    int32_t nBanker = 0;
    int32_t nTeams[kMaxChairs] = {};
    int32_t nSameSide = 0;
    int32_t nSettle[kMaxChairs] = {}; // the game's own settlement
    int32_t nResultArray[kMaxChairs] = {};
    int32_t nMultipliers[kMaxChairs] = {};
    int32_t nBaseStake = 0;
    int32_t nDepositStake = 0;
    int32_t nScores[kMaxChairs] = {};
    int32_t nDeposits[kMaxChairs] = {};
    int32_t nBaseResults[kMaxChairs] = {};
    int32_t nDepositResults[kMaxChairs] = {};
    int32_t nScoreChanges[kMaxChairs] = {};
    int32_t nDepositChanges[kMaxChairs] = {};
    int32_t nFees[kMaxChairs] = {};
    int32_t nNewLevels[kMaxChairs] = {};
    char szLevelNames[kMaxChairs][kLevelNameField + 1] = {};
    int32_t nStoredDepositStake = 0;

    template <class Io, class R> static void Layout(Io& io, R& r) {
        io.Int(0, r.dwEndWord);
        io.Int(4, r.dwResultFlags);
        io.Int(8, r.nChairs);
        io.Int(12, r.nGamesStarted);
        io.Int(16, r.nBanker);
        io.Ints(20, r.nTeams, kMaxChairs);
        io.Int(52, r.nSameSide);
        io.Ints(56, r.nSettle, kMaxChairs);
        io.Ints(88, r.nResultArray, kMaxChairs);
        io.Ints(120, r.nMultipliers, kMaxChairs);
        io.Int(152, r.nBaseStake);
        io.Int(156, r.nDepositStake);
        io.Ints(160, r.nScores, kMaxChairs);
        io.Ints(192, r.nDeposits, kMaxChairs);
        io.Ints(224, r.nBaseResults, kMaxChairs);
        io.Ints(256, r.nDepositResults, kMaxChairs);
        io.Ints(288, r.nScoreChanges, kMaxChairs);
        io.Ints(320, r.nDepositChanges, kMaxChairs);
        io.Ints(352, r.nFees, kMaxChairs);
        io.Ints(384, r.nNewLevels, kMaxChairs);
        for (int c = 0; c < kMaxChairs; ++c)
            io.Text(416 + kLevelNameField * c, r.szLevelNames[c], kLevelNameField);
        io.Int(544, r.nStoredDepositStake);
    }
    void Encode(std::span<uint8_t> out) const { EncodeRecord(*this, out); }
    bool Decode(std::span<const uint8_t> in) { return DecodeRecord(*this, in); }
};

// The settlement message: a header, then one result row per chair.
struct SettlementHeader {
    static constexpr size_t kSize = 36;
    int32_t nChairs = 0;
    int32_t nTableId = 0;
    int32_t nGameNumber = 0;
    uint32_t dwFlags = 0; // 0x1 not every chair plays for deposit, 0x2 the win limit was reached
    uint32_t dwResetTick = 0;

    // Only these fields are the table's; the others stay as the caller set them.
    template <class Io, class R> static void Layout(Io& io, R& r) {
        io.Int(0, r.nChairs);
        io.Int(4, r.nTableId);
        io.Int(8, r.nGameNumber);
        io.Int(16, r.dwFlags);
        io.Int(24, r.dwResetTick);
    }
    void Encode(std::span<uint8_t> out) const { EncodeRecord(*this, out); }
    bool Decode(std::span<const uint8_t> in) { return DecodeRecord(*this, in); }
};

struct ResultRow {
    static constexpr size_t kSize = 116;
    int32_t nUserId = 0;
    int32_t nTableId = 0;
    int32_t nRoom = 0;
    int32_t nChair = 0;
    int32_t nGameNumber = 0;
    int32_t nBaseStake = 0;
    int32_t nDepositStake = 0;
    int32_t nScore = 0;
    int32_t nDeposit = 0;
    int32_t nMinutes = 0;
    int32_t nSeconds = 0;
    int32_t nOne = 1;
    int32_t nZero = 0;
    int32_t bWon = 0;
    int32_t bLost = 0;
    int32_t bEven = 0;
    int32_t nScoreChange = 0;
    int32_t nDepositChange = 0;
    int32_t nNewLevel = 0;
    char szLevelName[kLevelNameField + 1] = {};
    int32_t nFee = 0;

    // Bytes 96-115 are the caller's.
    template <class Io, class R> static void Layout(Io& io, R& r) {
        io.Int(0, r.nUserId);
        io.Int(4, r.nTableId);
        io.Int(8, r.nRoom);
        io.Int(12, r.nChair);
        io.Int(16, r.nGameNumber);
        io.Int(20, r.nBaseStake);
        io.Int(24, r.nDepositStake);
        io.Int(28, r.nScore);
        io.Int(32, r.nDeposit);
        io.Int(36, r.nMinutes);
        io.Int(40, r.nSeconds);
        io.Int(44, r.nOne);
        io.Int(48, r.nZero);
        io.Int(52, r.bWon);
        io.Int(56, r.bLost);
        io.Int(60, r.bEven);
        io.Int(64, r.nScoreChange);
        io.Int(68, r.nDepositChange);
        io.Int(72, r.nNewLevel);
        io.Text(76, r.szLevelName, kLevelNameField);
        io.Int(92, r.nFee);
    }
    void Encode(std::span<uint8_t> out) const { EncodeRecord(*this, out); }
    bool Decode(std::span<const uint8_t> in) { return DecodeRecord(*this, in); }
};

// A bid of the card table's bidding for the banker (7 words).
struct BidEntry {
    int32_t nChair = -1;
    int32_t bPassed = 0;
    int32_t nAmount = 0;
    int32_t nSpare[4] = {};
};
constexpr int kMaxBids = 32;
constexpr int kMaxExtraCards = 32;

// Start data of the card level: bytes 444-5763.
struct CardStartData {
    static constexpr size_t kSize = 5764;
    int32_t nCardCount = 0;
    int32_t nCopies = 0;
    int32_t nWord10 = 0;
    int32_t nExtraCount = 0;
    int32_t nRange1 = 0;
    int32_t nStride = 0;
    int32_t nRange2 = 0;
    int32_t nOptional[16] = {};
    int32_t nTurnSeconds = 0;
    int32_t nWord17 = 0;
    int32_t nWord18 = 0;
    int32_t nTopBid = 0;
    int32_t nBottomBid = 0;
    int32_t nDefaultBid = 0;
    int32_t nFirstReceiver = 0;
    int32_t nBankerAtDeal = 0;
    int32_t nExtraCards[kMaxExtraCards] = {};
    int32_t nChairCards[kMaxChairs][kCountsSize] = {};
    int32_t nBidCount = 0;
    BidEntry bids[kMaxBids];
    int32_t nCurrentBid = 0;
    int32_t nWallStart = 0;
    int32_t nIndicatorPos = 0;
    int32_t nTurnedCard = 0;
    int32_t nPoints = 0;
    int32_t nArea512[512] = {};
    int32_t nArea8[8] = {};
    int32_t nSingleWord = 0;

    template <class Io, class R> static void Layout(Io& io, R& r) {
        io.Int(444, r.nCardCount);
        io.Int(448, r.nCopies);
        io.Int(452, r.nWord10);
        io.Int(456, r.nExtraCount);
        io.Int(460, r.nRange1);
        io.Int(464, r.nStride);
        io.Int(468, r.nRange2);
        io.Ints(472, r.nOptional, 16);
        io.Int(536, r.nTurnSeconds);
        io.Int(540, r.nWord17);
        io.Int(544, r.nWord18);
        io.Int(548, r.nTopBid);
        io.Int(552, r.nBottomBid);
        io.Int(556, r.nDefaultBid);
        io.Int(560, r.nFirstReceiver);
        io.Int(564, r.nBankerAtDeal);
        io.Ints(568, r.nExtraCards, kMaxExtraCards);
        for (int c = 0; c < kMaxChairs; ++c)
            io.Ints(696 + 4 * kCountsSize * c, r.nChairCards[c], kCountsSize);
        io.Int(2744, r.nBidCount);
        for (int i = 0; i < kMaxBids; ++i) {
            const size_t at = 2748 + 28 * i;
            io.Int(at, r.bids[i].nChair);
            io.Int(at + 4, r.bids[i].bPassed);
            io.Int(at + 8, r.bids[i].nAmount);
            io.Ints(at + 12, r.bids[i].nSpare, 4);
        }
        io.Int(3644, r.nCurrentBid);
        io.Int(3648, r.nWallStart);
        io.Int(3652, r.nIndicatorPos);
        io.Int(3656, r.nTurnedCard);
        io.Int(3660, r.nPoints);
        io.Ints(3664, r.nArea512, 512);
        io.Ints(5712, r.nArea8, 8);
        io.Int(5744, r.nSingleWord);
    }
    void Encode(std::span<uint8_t> out) const { EncodeRecord(*this, out); }
    bool Decode(std::span<const uint8_t> in) { return DecodeRecord(*this, in); }
};

// One exposed meld of a chair (7 words): four tiles (-1 empty), the chair of
// the request that made it, two words the mahjong level leaves 0.
struct MeldRecord {
    int32_t nTiles[4] = {-1, -1, -1, -1};
    int32_t nChair = 0;
    int32_t nSpare[2] = {};
};

// The melds, discards and flowers of every chair, 4624 bytes (offsets from
// the block's start).
struct MeldBlock {
    static constexpr size_t kSize = 4624;
    static constexpr int kMaxMelds = 6;
    static constexpr int kMaxTiles = 36;
    // Pengs, chis, exposed, concealed and added kongs, in that order.
    static constexpr int kMeldKinds = 5;
    MeldRecord melds[kMeldKinds][kMJChairs][kMaxMelds];
    int32_t nMeldCounts[kMeldKinds][kMJChairs] = {};
    int32_t nDiscards[kMJChairs][kMaxTiles] = {};
    int32_t nDiscardCounts[kMJChairs] = {};
    int32_t nFlowers[kMJChairs][kMaxTiles] = {};
    int32_t nFlowerCounts[kMJChairs] = {};

    template <class Io, class R> static void Layout(Io& io, R& r) {
        for (int kind = 0; kind < kMeldKinds; ++kind) {
            const size_t base = 688 * static_cast<size_t>(kind);
            for (int c = 0; c < kMJChairs; ++c) {
                for (int m = 0; m < kMaxMelds; ++m) {
                    const size_t at = base + 28 * (kMaxMelds * c + m);
                    io.Ints(at, r.melds[kind][c][m].nTiles, 4);
                    io.Int(at + 16, r.melds[kind][c][m].nChair);
                    io.Ints(at + 20, r.melds[kind][c][m].nSpare, 2);
                }
            }
            io.Ints(base + 672, r.nMeldCounts[kind], kMJChairs);
        }
        for (int c = 0; c < kMJChairs; ++c)
            io.Ints(3440 + 4 * kMaxTiles * c, r.nDiscards[c], kMaxTiles);
        io.Ints(4016, r.nDiscardCounts, kMJChairs);
        for (int c = 0; c < kMJChairs; ++c)
            io.Ints(4032 + 4 * kMaxTiles * c, r.nFlowers[c], kMaxTiles);
        io.Ints(4608, r.nFlowerCounts, kMJChairs);
    }
    void Encode(std::span<uint8_t> out) const { EncodeRecord(*this, out); }
    bool Decode(std::span<const uint8_t> in) { return DecodeRecord(*this, in); }
};

// Start data of the mahjong level: bytes 5764-10715 (the meld block at 6076).
struct MJStartData {
    static constexpr size_t kSize = 10716;
    static constexpr size_t kMeldBlockOffset = 6076;
    int32_t nClaimSeconds = 0;
    int32_t nReserved23 = 0;
    uint32_t dwHuOptions = 0;
    uint32_t dwHuOptions2 = 0;
    int32_t nZeroFields[2] = {};
    int32_t bAnyChairFlagged = 0;
    int32_t nDealerRun = 0;
    int32_t nJokerB = 0;
    int32_t nFrontTaken = 0;
    int32_t nBackTaken = 0;
    int32_t nDrawPos = 0;
    uint32_t dwClaimOptions[kMJChairs] = {};
    uint32_t dwClaimFlags[kMJChairs] = {};
    int32_t nPendingKongTile = 0;
    int32_t nPendingKongChair = 0;
    int32_t nPendingKongOwner = 0;
    int32_t nJokerDiscards[kMJChairs] = {};
    int32_t nJokerRunChair = 0;
    int32_t nJokerRunCount = 0;
    int32_t nKongRun = 0;
    int32_t nPengFed[kMJChairs][kMJChairs] = {};
    int32_t nChiFed[kMJChairs][kMJChairs] = {};
    int32_t nKongFed[kMJChairs][kMJChairs] = {};

    template <class Io, class R> static void Layout(Io& io, R& r) {
        io.Int(5764, r.nClaimSeconds);
        io.Int(5768, r.nReserved23);
        io.Int(5772, r.dwHuOptions);
        io.Int(5776, r.dwHuOptions2);
        io.Ints(5780, r.nZeroFields, 2);
        io.Int(5788, r.bAnyChairFlagged);
        io.Int(5792, r.nDealerRun);
        io.Int(5796, r.nJokerB);
        io.Int(5800, r.nFrontTaken);
        io.Int(5804, r.nBackTaken);
        io.Int(5808, r.nDrawPos);
        io.Ints(5812, r.dwClaimOptions, kMJChairs);
        io.Ints(5828, r.dwClaimFlags, kMJChairs);
        io.Int(5844, r.nPendingKongTile);
        io.Int(5848, r.nPendingKongChair);
        io.Int(5852, r.nPendingKongOwner);
        io.Ints(5856, r.nJokerDiscards, kMJChairs);
        io.Int(5872, r.nJokerRunChair);
        io.Int(5876, r.nJokerRunCount);
        io.Int(5880, r.nKongRun);
        for (int f = 0; f < kMJChairs; ++f) {
            io.Ints(5884 + 16 * f, r.nPengFed[f], kMJChairs);
            io.Ints(5948 + 16 * f, r.nChiFed[f], kMJChairs);
            io.Ints(6012 + 16 * f, r.nKongFed[f], kMJChairs);
        }
    }
    void Encode(std::span<uint8_t> out) const { EncodeRecord(*this, out); }
    bool Decode(std::span<const uint8_t> in) { return DecodeRecord(*this, in); }
};

// Game over of the mahjong level: bytes 580-703. Per-chair arrays are written
// for the table's chairs only.
struct MJGameOver {
    static constexpr size_t kSize = 832;
    int32_t nChairs = kMJChairs; // how many chairs the arrays carry (not a field)
    int32_t nExposedKongs[kMJChairs] = {};
    int32_t nConcealedKongs[kMJChairs] = {};
    int32_t nAddedKongs[kMJChairs] = {};
    int32_t nFlowers[kMJChairs] = {};
    int32_t nWinValues[kMJChairs] = {};
    int32_t bWon[kMJChairs] = {};
    int32_t nLoser = 0;
    int32_t nFirstWinner = 0;
    int32_t nWinTile = 0;
    int32_t nDealerRun = 0;
    int32_t nNextBanker = 0;
    int32_t nContractUser = 0;
    int32_t nWinnerCount = 0;

    static constexpr size_t kNextBankerOffset = 692;
    static constexpr size_t kContractUserOffset = 696;
    static constexpr size_t kWinnerCountOffset = 700;

    template <class Io, class R> static void Layout(Io& io, R& r) {
        const int n = r.nChairs < 0 ? 0 : (r.nChairs > kMJChairs ? kMJChairs : r.nChairs);
        io.Ints(580, r.nExposedKongs, n);
        io.Ints(596, r.nConcealedKongs, n);
        io.Ints(612, r.nAddedKongs, n);
        io.Ints(628, r.nFlowers, n);
        io.Ints(644, r.nWinValues, n);
        io.Ints(660, r.bWon, n);
        io.Int(676, r.nLoser);
        io.Int(680, r.nFirstWinner);
        io.Int(684, r.nWinTile);
        io.Int(688, r.nDealerRun);
        io.Int(kNextBankerOffset, r.nNextBanker);
        io.Int(kContractUserOffset, r.nContractUser);
        io.Int(kWinnerCountOffset, r.nWinnerCount);
    }
    void Encode(std::span<uint8_t> out) const { EncodeRecord(*this, out); }
    bool Decode(std::span<const uint8_t> in) { return DecodeRecord(*this, in); }
};

// Table info of the mahjong level: 164 bytes written into a slot of 196.
struct MJTableInfo {
    static constexpr size_t kSize = 164;
    static constexpr size_t kSlotSize = 196;
    int32_t nChairBlock[kMaxChairs] = {};
    int32_t nGamesStarted = 0;
    int32_t nDepositStake = 0;
    int32_t nBaseStake = 0;
    int32_t nBanker = 0;
    int32_t nDealerRun = 0;
    int32_t nTurnChair = 0;
    uint32_t dwStatus = 0;
    int32_t nBankerCanWin = 0;
    int32_t nFirstReceiver = 0;
    int32_t nBankerAtDeal = 0;
    int32_t nTurnSeconds = 0;
    int32_t nWord17 = 0;
    int32_t nWord18 = 0;
    int32_t nFollowing[2] = {};
    int32_t nDice[4] = {};
    int32_t bAnyChairFlagged = 0;
    int32_t bChiAllowed = 0;
    int32_t bRuleFlags[3] = {}; // rule flags 0x20000000, 0x40000000, 0x80000000
    int32_t nWallHead = 0;
    int32_t nIndicatorPos = 0;
    int32_t nJokerA = 0;
    int32_t nJokerB = 0;
    int32_t nIndicatorTile = 0;
    int32_t nBackTaken = 0;
    int32_t nDrawPos = 0;
    int32_t nClaimSeconds = 0;
    int32_t nTwo = 2;

    template <class Io, class R> static void Layout(Io& io, R& r) {
        io.Ints(0, r.nChairBlock, kMaxChairs);
        io.Int(32, r.nGamesStarted);
        io.Int(36, r.nDepositStake);
        io.Int(40, r.nBaseStake);
        io.Int(44, r.nBanker);
        io.Int(48, r.nDealerRun);
        io.Int(52, r.nTurnChair);
        io.Int(56, r.dwStatus);
        io.Int(60, r.nBankerCanWin);
        io.Int(64, r.nFirstReceiver);
        io.Int(68, r.nBankerAtDeal);
        io.Int(72, r.nTurnSeconds);
        io.Int(76, r.nWord17);
        io.Int(80, r.nWord18);
        io.Ints(84, r.nFollowing, 2);
        io.Ints(92, r.nDice, 4);
        io.Int(108, r.bAnyChairFlagged);
        io.Int(112, r.bChiAllowed);
        io.Ints(116, r.bRuleFlags, 3);
        io.Int(128, r.nWallHead);
        io.Int(132, r.nIndicatorPos);
        io.Int(136, r.nJokerA);
        io.Int(140, r.nJokerB);
        io.Int(144, r.nIndicatorTile);
        io.Int(148, r.nBackTaken);
        io.Int(152, r.nDrawPos);
        io.Int(156, r.nClaimSeconds);
        io.Int(160, r.nTwo);
    }
    void Encode(std::span<uint8_t> out) const { EncodeRecord(*this, out); }
    bool Decode(std::span<const uint8_t> in) { return DecodeRecord(*this, in); }
};

// A player's request as the dispatcher hands it to the mahjong table's
// checks and executions (the table reads bytes 12-39).
struct ClaimRequest {
    static constexpr size_t kSize = 40;
    int32_t nChair = -1;  // the acting chair
    int32_t nSecond = -1; // the discarder, the acting chair itself, or a flower's tile id
    int32_t nTile = -1;   // the tile claimed, konged or won on
    // The acting chair's own tiles of the meld; in a win request word 0 is how
    // the win came (1 discard, 2 self-drawn, 4 robbing a kong) and word 1 which
    // kong is robbed (1 on a discard, 2 added).
    int32_t nTiles[3] = {-1, -1, -1};
    int32_t nKongKind = 0; // 1 a kong on a discard, 2 an added kong

    int32_t& How() { return nTiles[0]; }
    int32_t How() const { return nTiles[0]; }
    int32_t RobbedKong() const { return nTiles[1]; }

    template <class Io, class R> static void Layout(Io& io, R& r) {
        io.Int(12, r.nChair);
        io.Int(16, r.nSecond);
        io.Int(20, r.nTile);
        io.Ints(24, r.nTiles, 3);
        io.Int(36, r.nKongKind);
    }
    void Encode(std::span<uint8_t> out) const { EncodeRecord(*this, out); }
    bool Decode(std::span<const uint8_t> in) { return DecodeRecord(*this, in); }
};

// The action a chair whose time ran out plays: its tiles (-1 empty) and two flag words.
struct AutoActionRecord {
    int32_t nTiles[64] = {};
    int32_t nFlags[2] = {};
};

} // namespace mj
