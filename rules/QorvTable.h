#pragma once
// The game's own table, the last level of the table classes: the state that
// this game's rules need (the doubling level, joker-discard runs, kong counts,
// melds taken from each chair, locked tile indexes, claim priorities,
// per-index discard memories, the history of the table's first 100 games) and
// the three records a server sends to the players: the game data, the deal
// and the game-over record with the hu-kind names and each chair's fans.
//
// The game data and deal records are the generic level's two further record
// kinds (ExtraData and ExtraData2); GameDataSize and the other named forms
// below call them. The client builds the class once, for the tile hooks it
// installs (ClientArgs).

#include "rules/MJTable.h"
#include "rules/QorvRecords.h"

namespace mj {

class CQorvTable : public CMJTable {
public:
    explicit CQorvTable(const MJTableArgs& args = ClientArgs());
    ~CQorvTable() override;

    // The game's suit and value hooks: the library's coding.
    static int GetTileSuit(TileId tile, RuleFlags flags);
    static int GetTileValue(TileId tile, RuleFlags flags);
    // The construction arguments of the client, with the game's hooks.
    static MJTableArgs ClientArgs();
    // The 32 hu-kind names (GBK, zero-padded to 16 bytes), in kind order.
    static const char kHuKindNames[kHuKinds][16];

    int Level() const { return m_nLevel; }
    int HistoryOf(int chair, int game) const;
    int HistoryTotal(int chair) const { return ValidMJ(chair) ? m_nHistoryTotal[chair] : 0; }

    void Reset(int full) override;
    void ResetGameState() override;
    int ExtraDataSize() override;
    // The game data for a viewing chair; hide leaves out its hand, last draw and quiet run.
    int FillExtraData(std::span<uint8_t> record, int chair, int hide) override;
    int ExtraData2Size() override;
    int FillExtraData2(std::span<uint8_t> record, int chair, int hide) override;
    int GameOverSize() override;
    // Writes the game's fields, then the mahjong record (which settles the
    // hand); then keeps the history and tallies the game's fees.
    int FillGameOver(std::span<uint8_t> record, int decidingChair) override;
    int PickNextFirstReceiver(std::span<const uint8_t> record) override;
    int AfterSettleHook(std::span<uint8_t> record, int chair, int32_t* deltas) override;
    int ClearPendingKong() override;

    int GameDataSize() { return ExtraDataSize(); }
    int FillGameData(std::span<uint8_t> record, int chair, int hide) {
        return FillExtraData(record, chair, hide);
    }
    int DealRecordSize() { return ExtraData2Size(); }
    int FillDealRecord(std::span<uint8_t> record, int chair, int hide) {
        return FillExtraData2(record, chair, hide);
    }

    virtual int BankerMultiplier();
    // Fills a chair's 172-byte result block; answers 0 (-1 for a short block).
    virtual int FillResultBlock(int chair, std::span<uint8_t> block, const HandResult& result);
    // out: 8 entries.
    virtual int ChairFlags(int32_t* out);
    virtual int IsTurnStale();
    // The hand value of the first n fan entries: positive entries add, an
    // entry -m doubles the running value m times.
    virtual int SumFan(const HandResult& result, int n);

protected:
    int32_t m_nTestedIndex = 0;
    int32_t m_nEventCount[kMJChairs] = {};
    int32_t m_nEvents[kMJChairs][8] = {};
    int32_t m_nReservedResult[4] = {};
    HandResult m_Results2[kMJChairs];
    int32_t m_nLastDiscardIndex[kMJChairs][49] = {};
    int32_t m_nDiscardsSinceOwn[kMJChairs][49] = {};
    int32_t m_nIdleCounter[kMJChairs] = {};
    int32_t m_nClaimPriority[kMJChairs] = {};
    int32_t m_bClaimDecided[kMJChairs] = {};
    int32_t m_nDiscardCount[kMJChairs] = {};
    int32_t m_nMeldFed[kMJChairs][kMJChairs] = {}; // [claimer][discarder]
    int32_t m_nLockedIndex[kMJChairs][2] = {};
    int32_t m_bFollowedBanker = 0;
    int32_t m_bIndicatorPassed = 0;
    int32_t m_nReservedWord = 0;
    int32_t m_nSearchThreshold = 100;
    int32_t m_nJokerDiscardRun[kMJChairs] = {};
    int32_t m_nJokersPulled[kMJChairs] = {};
    int32_t m_nJokersHeld[kMJChairs] = {};
    TileId m_nLastDrawn[kMJChairs] = {-1, -1, -1, -1};
    int32_t m_nLevel = 1;
    int32_t m_nQuietRun[kMJChairs] = {};
    int32_t m_nKongCount[kMJChairs] = {};
    int32_t m_nHistory[kMJChairs][kHistoryGames] = {};
    int32_t m_nHistoryTotal[kMJChairs] = {};
    int32_t m_nReserved2[4] = {};
};

} // namespace mj
