#pragma once
// The game's own table, the last level of the table classes: the state that
// this game's rules need (the doubling level, joker-discard runs, kong counts,
// melds taken from each chair, locked tile indexes, claim priorities,
// per-index discard memories, the history of the table's first 100 games),
// the three records a server sends to the players (the game data, the deal
// and the game-over record with the hu-kind names and each chair's fans), and
// the game's rules: the winning-hand search with wild tiles (QorvSearch.cpp),
// hu kinds, fans and settlement (QorvScoring.cpp), the wall (QorvWall.cpp),
// turns and claims (QorvTurns.cpp).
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
    // The static fan of each hu kind.
    static const int32_t kHuKindFans[kHuKinds];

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

    // The winning-hand search (QorvSearch.cpp). A hand is read in every way
    // its jokers allow (each as any tile or at its own face), each complete
    // reading is scored with ScoreHand, and the best is kept; the search stops
    // at the first reading that scores the threshold.
    int CheckWin(int chair, TileId tile, HandResult* result, int how) override;
    int CheckWinFull(int chair, TileId tile, HandResult* result, int how) override;
    // The best score of the standard and the seven-pairs readings (0: no win).
    int EvaluateBestWin(int chair, TileId tile, HandResult* result, int how) override;
    // Four melds and a pair: the best score, 8 once a reading reaches the
    // threshold, or 0. Notes the chair's jokers and the tested tile's index.
    virtual int CheckStandardWin(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB,
                                 RuleFlags flags, HuOptions options, HandResult* result, int how, int chair);
    // The reading of the rest of a hand from the given one on: `current` holds
    // the melds read so far, `best` and `bestValue` the best complete reading.
    // 8 when a reading scored at least the threshold (the counts are then
    // used up); otherwise a first call (counter 0) answers the best value and
    // clears the best result's fans, a nested one answers 0. `counter` counts
    // the depth of the reading; past 10000 nothing is read. A hand of more
    // than 18 tiles, or with counts below zero, has no reading. ScoreHand is
    // asked once for each distinct complete reading, so it must only read it.
    virtual int DecomposeHand(int32_t* counts, int poolA, int poolB, TileIndex indexA, TileIndex indexB,
                              TileIndex testedIndex, RuleFlags flags, HuOptions options, HandResult* best,
                              int* bestValue, int pairTaken, int chair, TileId tile, HandResult* current,
                              int how, int threshold, int* counter);
    // Seven pairs: the shape check with how bit 16, noted in the result's word 0.
    virtual int CheckSevenPairsWin(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB,
                                   RuleFlags flags, HuOptions options, HandResult* result, int how);
    virtual int CheckSevenPairsShape(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB,
                                     RuleFlags flags, HuOptions options, HandResult* result, int how);
    // Takes the jokers out into pools and asks CheckSpecialShapes.
    virtual int PrepareSpecialShapes(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB,
                                     RuleFlags flags, HuOptions options, HandResult* result, int how);
    virtual int CheckSpecialShapes(const int32_t* counts, int poolA, int poolB, TileId jokerA, TileId jokerB,
                                   TileIndex tileIndex, RuleFlags flags, HuOptions options,
                                   HandResult* result, int how);
    virtual int GameSevenPairsReading(const int32_t* counts, int poolA, int poolB, TileIndex indexA,
                                      TileIndex indexB, TileIndex tileIndex, RuleFlags flags,
                                      HuOptions options, HandResult* result, int how);
    // The best win value over every tile kind of the wall taken as a discard.
    virtual int BestWinOverAllTiles(int chair, HandResult* out);
    // The chair's counts, with mode bit 1 its pengs' tiles, with mode bit 2 its kongs'.
    virtual int CountHandWithMelds(int chair, int32_t* outCounts, int mode);
    // Appends the chair's kongs (mode bit 2) and pengs (mode bit 1) as triplets.
    virtual int AddPlacedMelds(int chair, HandResult* result, int mode);
    virtual int MeldsEqual(int kindA, int a1, int a2, int a3, int kindB, int b1, int b2, int b3);
    virtual void SortInts(int32_t* values, int n);
    virtual int EvaluateSelfWin(int chair, int second, TileId tile);

    // Hu kinds, fans and settlement (QorvScoring.cpp).
    // Fills the 32 fan entries of a reading and answers its value (0 refuses it).
    int ScoreHand(int chair, TileId tile, HandResult* result, int how) override;
    int SettleScores(std::span<uint8_t> record, int chair, int32_t* deltas) override;
    int ApplyContract(std::span<uint8_t> record, int chair, int32_t* deltas) override;
    int IsBankerSide(std::span<const uint8_t> record, int chair) override;
    int GetNextDealer(std::span<const uint8_t> record) override;
    int IsOpponent(int a, int b, int x) override;
    int Negate(int x) override;
    int DepositLoss(int chair, int amount, int* outFee) override;
    void SetResultFlags() override;
    uint32_t KindAfterKong(int chair, TileId tile, const HandResult* result, int how) override;
    uint32_t KindConcealed(int chair, TileId tile, const HandResult* result, int how) override;
    // The natural fours of a seven-pairs reading (one more when it holds
    // fewer than six pairs' worth).
    virtual int HaoCount(const HandResult& result);
    virtual int KongPoints(int chair);

    // The wall (QorvWall.cpp).
    void ChooseBanker() override;
    void Shuffle() override;
    // A random order of 0 .. n + extra - 1 (without the excluded values); 1.
    virtual int ShuffleTiles(std::vector<int32_t>& out, int n, int seed, int extra);
    virtual int IsExcludedTile(int value, int mode);
    int WallBreakPosition() override;
    int JokerIndicatorPosition() override;
    int JokerFromIndicator() override;
    int PrepareStart() override;
    int WallIsComplete() override;
    int DrawFront(int chair) override;
    int DrawBack(int chair) override;
    // The next back-end position (one tile of each stack, from the wall head
    // backwards, stepping over the indicator's stack); *inoutTaken grows by 2.
    virtual int NextBackPosition(int head, int indicator, int wallSize, int* inoutTaken, int* outPassed);
    // A suited tile held once by its owner, with neither neighbour held.
    virtual int IsIsolatedTile(const CardRecord& entry, int multiplier, const int32_t (*counts)[kCountsSize],
                               TileId jokerA, TileId jokerB, RuleFlags flags);
    // Exchanges a hand tile with a random tile still in the wall (never the
    // joker indicator or its stack partner); 1, or 0 when nothing could be taken.
    virtual int SwapWithWall(CardRecord& entry, std::vector<CardRecord>& wall, int32_t (*counts)[kCountsSize],
                             int multiplier);
    // Runs the room's number of re-deal passes ("QorvSvr.ini"); each replaces
    // at most one isolated tile per chair. Answers the tiles replaced.
    virtual int RedealIsolatedTiles(int32_t (*counts)[kCountsSize], std::vector<CardRecord>& wall,
                                    int multiplier, TileId jokerA, TileId jokerB, RuleFlags flags,
                                    int roomKey);

    // Turns and claims (QorvTurns.cpp).
    int RemoveCards(int chair, std::span<const int32_t> tiles) override;
    int GetClaimOptions(int chair, TileId tile, HandResult* result, int mask) override;
    int CanChiWith(int chair, TileId tile) override;
    // 400 hu, 300 kong, 200 peng, 100 chi, less 1, 2 or 3 by the claimer's
    // distance after the discarder in play.
    virtual int ClaimPriority(int chair, int discarder, int kind);
    // The claim holds. Each answers 1 while the request's claim must wait for
    // a higher claim of another chair, 0 when it may go ahead. Despite their
    // names (kept from the table's slots), IsHuWindowOpen holds a peng,
    // IsRobWindowOpen a kong on a discard and IsClaimWindowOpen a chi.
    int IsHuWindowOpen(const ClaimRequest& request) override;
    int IsRobWindowOpen(const ClaimRequest& request) override;
    int IsClaimWindowOpen(const ClaimRequest& request) override;
    // The hold the three share: the request's claim of the given kind waits
    // while another chair's claim ranks higher.
    int HoldBelowHigherClaims(const ClaimRequest& request, int claimKind, bool recordAtBottom);
    // Holds an added kong while another chair may still rob it.
    int IsRobWindowOpenSinceKong(const ClaimRequest& request) override;
    // Holds a hu while another chair that may win has not decided.
    virtual int IsHuClaimHeld(const ClaimRequest& request);
    int IsClaimWindowOver(int chair) override;
    int IsSoleClaimant(int chair, int discarder) override;
    int PassClaim(int chair) override;
    int ValidatePeng(const ClaimRequest& request) override;
    int ValidateChi(const ClaimRequest& request) override;
    int ValidateExposedKong(const ClaimRequest& request) override;
    int ValidateConcealedKong(const ClaimRequest& request) override;
    int ValidateAddedKong(const ClaimRequest& request) override;
    virtual int ValidatePengClaim(const ClaimRequest& request);
    virtual int ValidateChiClaim(const ClaimRequest& request);
    virtual int ValidateExposedKongClaim(const ClaimRequest& request);
    int ValidateWinRequest(ClaimRequest& request) override;
    int CopyCounts(int chair, std::span<const int32_t> tiles, int x, int y, std::span<int32_t> out) override;
    int AutomaticAction(int chair, AutoActionRecord* record) override;
    int ExecuteFlower(const ClaimRequest& request) override;
    int OnPeng(const ClaimRequest& request) override;
    int OnChi(const ClaimRequest& request) override;
    int OnExposedKong(const ClaimRequest& request) override;
    int OnConcealedKong(const ClaimRequest& request) override;
    int OnAddedKong(const ClaimRequest& request) override;
    int EvaluateWinsOnDiscard(int chair, int discarder, TileId tile) override;
    int CountWinnersOn(const ClaimRequest& request, int32_t* out) override;
    int IsClaimBlockedByJokerRun(int chair) override;
    // -1, or the chair whose idle counter is reset.
    virtual int NextIdleChair(int chair);
    // Kongs stop before the dead wall: 114 tiles taken with the fixed joker
    // or once the indicator is passed, 112 before.
    virtual int KongAllowed();

protected:
    // The fixed-joker option: bit 8 of any chair's option word.
    bool FixedJoker() const;
    // A tile's index for the per-index memories and locks (rule flags 0); 0
    // for a tile outside them.
    static TileIndex MemoryIndex(TileId tile);
    // Another chair than this one is on a joker-discard run.
    bool OtherChairOnJokerRun(int chair) const;
    // The tile the chair must discard while another chair is on a
    // joker-discard run: the one it has just drawn. kNoTile when nothing is
    // demanded: no run, a turn that began with a chi or a peng (nothing was
    // drawn), or a drawn tile that the chair no longer holds.
    TileId DrawnTileThatMustGo(int chair);
    void AppendEvent(int chair, int32_t event);
    // The common part of the claim holds: a waiting claim records its
    // priority and its chair's decision until the window ends.
    int HoldClaim(int chair, int priority, bool waiting, DWORD since);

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
