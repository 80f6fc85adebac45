#pragma once
// The three records that the game's table sends to the players: the game data
// a player rebuilds the table from, the deal, and the game-over record with
// the hu-kind names and each chair's fan entries. The client keeps buffers of
// the game data and game-over records and parses them with these layouts.

#include <algorithm>

#include "rules/HandResult.h"
#include "rules/TableRecords.h"

namespace mj {

constexpr int kHandListSize = 32;  // hand tiles in the game's records
constexpr int kHistoryGames = 100; // games of a table kept in the history
constexpr int kHuKinds = 32;

// The game data record, 6712 bytes: the table info at 0 (a 196-byte slot)
// and the meld block at 196 come first; these are the game's own fields.
struct QorvGameData {
    static constexpr size_t kSize = 6712;
    static constexpr size_t kMeldBlockOffset = 196;
    int32_t nChairs = kMJChairs; // how many chairs the hand counts carry (not a field)
    int32_t nHandCounts[kMJChairs] = {};
    int32_t nHand[kHandListSize] = {};
    int32_t nLastDrawn = 0;
    int32_t nJokerDiscardRun[kMJChairs] = {};
    int32_t nMeldFed[kMJChairs] = {}; // by discarder, for the viewing chair
    int32_t nLockedIndex[2] = {};
    int32_t nQuietRun = 0;
    int32_t nReserved2[4] = {};
    int32_t nHistory[kMJChairs][kHistoryGames] = {};
    int32_t nHistoryTotal[kMJChairs] = {};
    int32_t nLevel = 0;

    template <class Io, class R> static void Layout(Io& io, R& r) {
        io.Ints(4868, r.nHandCounts, std::clamp(r.nChairs, 0, kMJChairs));
        io.Ints(4884, r.nHand, kHandListSize);
        io.Int(5012, r.nLastDrawn);
        io.Ints(5016, r.nJokerDiscardRun, kMJChairs);
        io.Ints(5032, r.nMeldFed, kMJChairs);
        io.Ints(5048, r.nLockedIndex, 2);
        io.Int(5056, r.nQuietRun);
        io.Ints(5060, r.nReserved2, 4);
        for (int c = 0; c < kMJChairs; ++c)
            io.Ints(5076 + 4 * kHistoryGames * c, r.nHistory[c], kHistoryGames);
        io.Ints(6676, r.nHistoryTotal, kMJChairs);
        io.Int(6692, r.nLevel);
    }
    void Encode(std::span<uint8_t> out) const { EncodeRecord(*this, out); }
    bool Decode(std::span<const uint8_t> in) { return DecodeRecord(*this, in); }
};

// The deal record, 952 bytes: the table info at 0, then these fields.
struct QorvDealRecord {
    static constexpr size_t kSize = 952;
    int32_t nChairs = kMJChairs; // how many chairs the hand counts carry (not a field)
    int32_t nHandCounts[kMJChairs] = {};
    int32_t nHand[kHandListSize] = {};
    int32_t nFlowers[kMJChairs][MeldBlock::kMaxTiles] = {};
    int32_t nFlowerCounts[kMJChairs] = {};
    int32_t nLevel = 0;

    template <class Io, class R> static void Layout(Io& io, R& r) {
        io.Ints(196, r.nHandCounts, std::clamp(r.nChairs, 0, kMJChairs));
        io.Ints(212, r.nHand, kHandListSize);
        for (int c = 0; c < kMJChairs; ++c)
            io.Ints(340 + 4 * MeldBlock::kMaxTiles * c, r.nFlowers[c], MeldBlock::kMaxTiles);
        io.Ints(916, r.nFlowerCounts, kMJChairs);
        io.Int(932, r.nLevel);
    }
    void Encode(std::span<uint8_t> out) const { EncodeRecord(*this, out); }
    bool Decode(std::span<const uint8_t> in) { return DecodeRecord(*this, in); }
};

// A chair's result block of the game-over record, 172 bytes.
struct ResultBlock {
    static constexpr size_t kSize = 172;
    int32_t nChair = 0;
    uint32_t dwShape = 0;
    uint32_t dwWait = 0;
    int32_t nFans[kHuKinds] = {};
    int32_t nValue = 0;
    int32_t nZero[7] = {};

    template <class Io, class R> static void Layout(Io& io, R& r) {
        io.Int(0, r.nChair);
        io.Int(4, r.dwShape);
        io.Int(8, r.dwWait);
        io.Ints(12, r.nFans, kHuKinds);
        io.Int(140, r.nValue);
        io.Ints(144, r.nZero, 7);
    }
    void Encode(std::span<uint8_t> out) const { EncodeRecord(*this, out); }
    bool Decode(std::span<const uint8_t> in) { return DecodeRecord(*this, in); }
};

// The game's fields of its game-over record (1764 + 172 x chairs bytes): the
// mahjong game-over record fills bytes 0-703, these the rest but the result
// blocks, which start at kBlocksOffset.
struct QorvGameOver {
    static constexpr size_t kBlocksOffset = 1764;
    static constexpr size_t kSize = kBlocksOffset + ResultBlock::kSize * kMJChairs;
    static constexpr size_t kNamesSize = 256;
    static constexpr size_t kContractOffset = 1620;
    int32_t nChairs = kMJChairs; // also the field at 724
    int32_t nReservedResult[4] = {};
    int32_t nHandCounts[kMJChairs] = {};
    int32_t nHands[kMJChairs][kHandListSize] = {};
    char szKindNames[kNamesSize + 1] = {};
    int32_t nBankerMultiplier = 0;
    int32_t nContract[kMJChairs][kMJChairs] = {}; // [winner][chair]
    int32_t nLevelPower = 0;
    int32_t nDiceFlag = 0;
    int32_t nDice[2] = {};
    int32_t nEvents[8] = {};

    template <class Io, class R> static void Layout(Io& io, R& r) {
        io.Ints(704, r.nReservedResult, 4);
        io.Int(724, r.nChairs);
        const int chairs = std::clamp(r.nChairs, 0, kMJChairs);
        io.Ints(832, r.nHandCounts, chairs);
        for (int c = 0; c < chairs; ++c)
            io.Ints(848 + 4 * kHandListSize * c, r.nHands[c], kHandListSize);
        io.Text(1360, r.szKindNames, kNamesSize);
        io.Int(1616, r.nBankerMultiplier);
        for (int w = 0; w < kMJChairs; ++w)
            io.Ints(kContractOffset + 16 * w, r.nContract[w], kMJChairs);
        io.Int(1684, r.nLevelPower);
        io.Int(1688, r.nDiceFlag);
        io.Ints(1692, r.nDice, 2);
        io.Ints(1700, r.nEvents, 8);
    }
    void Encode(std::span<uint8_t> out) const { EncodeRecord(*this, out); }
    bool Decode(std::span<const uint8_t> in) { return DecodeRecord(*this, in); }
};

} // namespace mj
