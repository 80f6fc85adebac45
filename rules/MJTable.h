#pragma once
// The third level of the table classes: what makes the card table a mahjong
// table. The second joker, the five kinds of exposed meld per chair, each
// chair's discards and flowers, the claim options offered after a discard,
// the pending kong that others may rob, who fed whom, the per-chair win
// evaluations and the result of the hand; the start data and game-over
// records of the level; and the operations that a server-side dispatcher calls
// to play a hand (draws, the discard, claims, their checks and executions).
// Nothing in the chain calls the checks or the executions itself: a
// dispatcher runs the matching check before each execution.
//
// Card-table operations keep their names; at this level they play these roles:
//   CardsPerChair  the hand size (13, or 16 with rule flag 0x10)
//   RemoveCards    the discard
//   IsTurnedKind   is joker (either joker)
//   AdvanceTurn    PassTurn: the turn goes to the chair after the current one
//   TurnExpired    the turn overdue on the card table's turn time
//   CopyCounts     AcceptDiscard: refused while the hold bit is set
//   CountCard / UncountCard  the add-tile and remove-tile operations

#include <vector>

#include "rules/CardTable.h"
#include "rules/HandResult.h"

namespace mj {

// Construction arguments of the mahjong level, with the client's values.
struct MJTableArgs : CardTableArgs {
    int nClaimSeconds = 10; // the claim and robbing windows
    int nReserved23 = 2;
    uint32_t dwHuOptions = 0x17;
    uint32_t dwHuOptions2 = 0;
    // The six tile hooks, installed process-wide by the constructor (a null
    // entry installs that hook's default).
    TileHooks hooks;
};

// Status bits of the mahjong level.
constexpr uint32_t kStatusAfterChi = 0x20;
constexpr uint32_t kStatusAfterPeng = 0x40;
constexpr uint32_t kStatusAfterKong = 0x80;
constexpr uint32_t kStatusOwnTurn = 0x100;
constexpr uint32_t kStatusClaimWindow = 0x400;
constexpr uint32_t kStatusHold = 0x1000000;
constexpr uint32_t kStatusDiscardKongPending = 0x2000000;
constexpr uint32_t kStatusAddedKongPending = 0x4000000;
constexpr uint32_t kStatusPending8000000 = 0x8000000;

// Tile states written into the wall beside the card table's 0, 1 and -1.
constexpr int32_t kTilePengHand = 10;
constexpr int32_t kTilePengClaimed = 30;
constexpr int32_t kTileChiHand = 14;
constexpr int32_t kTileChiClaimed = 34;
constexpr int32_t kTileKongHand = 12;
constexpr int32_t kTileKongClaimed = 32;
constexpr int32_t kTileFlowerLaid = 16;

// "How" bits of the win checks.
constexpr int kHowDiscard = 0x1;
constexpr int kHowSelfDrawn = 0x2;
constexpr int kHowRobbing = 0x4;
constexpr int kHowHuOnly = 0x8;

// Result bits that SetResultFlags writes into the game-end word.
constexpr uint32_t kResultOnDiscard = 0x1000000;
constexpr uint32_t kResultSelfDrawn = 0x2000000;
constexpr uint32_t kResultRobbing = 0x4000000;
constexpr uint32_t kResultSeveralWinners = 0x10000000;

// The win status codes.
constexpr int kWinStatusNormal = 10100;
constexpr int kWinStatusSpecial = 229100;
constexpr int kSpecialWinValue = -1000;

class CMJTable : public CCardTable {
public:
    explicit CMJTable(const MJTableArgs& args = {});
    ~CMJTable() override;

    // Reading the state (for the dispatcher and the records' tests).
    int JokerB() const { return m_nJokerB; }
    int FrontTaken() const { return m_nFrontTaken; }
    int BackTaken() const { return m_nBackTaken; }
    int DrawPos() const { return m_nDrawPos; }
    int DealerRun() const { return m_nDealerRun; }
    uint32_t HuOptionsWord() const { return m_dwHuOptions; }
    uint32_t ClaimOptions(int chair) const { return ValidMJ(chair) ? m_dwClaimOptions[chair] : 0; }
    uint32_t ClaimFlags(int chair) const { return ValidMJ(chair) ? m_dwClaimFlags[chair] : 0; }
    int WinValue(int chair) const { return ValidMJ(chair) ? m_nWinValue[chair] : 0; }
    const HandResult* Result(int chair) const { return ValidMJ(chair) ? &m_Results[chair] : nullptr; }
    int Loser() const { return m_nLoser; }
    int FirstWinner() const { return m_nFirstWinner; }
    int WinnerCount() const { return m_nWinnerCount; }
    int WinTile() const { return m_nWinTile; }
    int PendingKongTile() const { return m_nPendingKongTile; }
    const std::vector<TileId>& Discards(int chair) const;
    const std::vector<MeldRecord>& Pengs(int chair) const;

    // Overrides of the generic and card levels.
    void Reset(int full) override;
    int PrepareStart() override;
    void RollStartDice() override;
    int StartGame(int* outChair, const StartParams& params) override;
    int StartDataSize() override;
    int FillStartData(std::span<uint8_t> record, int chair, int looker) override;
    int GameOverSize() override;
    // Writes the mahjong fields (bytes 580-703), then the card table's part.
    int FillGameOver(std::span<uint8_t> record, int decidingChair) override;
    int PickBanker() override;
    int PickNextBanker(std::span<const uint8_t> record) override;
    void SetPlaying() override;
    int SettleScores(std::span<uint8_t> record, int chair, int32_t* deltas) override;
    int IsBankerSide(std::span<const uint8_t> record, int chair) override;
    // Scores the record: the settled value of each chair times the stakes.
    int FillRowExtra(GameOverRecord& record, int32_t* scoreChanges, int32_t* depositChanges) override;
    int Negate(int x) override;
    int WallBreakPosition() override;
    int JokerIndicatorPosition() override;
    int JokerFromIndicator() override;
    // The deal starts at the banker.
    int PickFirstReceiver() override;
    int CardsPerChair() override;
    void Deal() override;
    int RemoveCards(int chair, std::span<const int32_t> cards) override;
    int IsTurnedKind(int card) override;
    int CardSuit(int card) override;
    int CardValue(int card) override;
    int AdvanceTurn() override;
    int CopyCounts(int chair, std::span<const int32_t> tiles, int x, int y, std::span<int32_t> out) override;

    // Named forms of the roles above.
    int HandSize() { return CardsPerChair(); }
    int Discard(int chair, std::span<const int32_t> tiles) { return RemoveCards(chair, tiles); }
    int IsJoker(TileId tile) { return IsTurnedKind(tile); }
    int PassTurn() { return AdvanceTurn(); }
    int AcceptDiscard(int chair, std::span<const int32_t> tiles, int x, int y, std::span<int32_t> out) {
        return CopyCounts(chair, tiles, x, y, out);
    }

    // The move played for a chair whose time ran out.
    virtual int AutomaticAction(int chair, AutoActionRecord* record);
    // Table info (164 bytes) and meld block (4624 bytes); 0 for a short buffer.
    virtual int FillTableInfo(std::span<uint8_t> record);
    virtual int FillMeldBlock(std::span<uint8_t> block);
    virtual int GetNextDealer(std::span<const uint8_t> record);
    virtual int UpdateDealerRun(std::span<const uint8_t> record);
    virtual TileId NextIndicatorTile(TileId tile);
    virtual int CountJokersHeld(int chair);
    virtual int IsFlower(TileId tile);
    virtual void BeginOwnTurn();
    virtual int RestartTurnClock();
    virtual void BeginTurnAfterPeng(int chair);
    virtual int SetTurn(int chair);
    virtual void BeginTurnAfterChi(int chair);
    virtual void BeginTurnAfterKong(int chair);
    virtual int SetTurnAfterKong(int chair);
    virtual int IsTurnOverdue(int chair, DWORD* outElapsed);
    virtual int IsClaimWindowOver(int discarder);
    // The wall position drawn, or -1.
    virtual int DrawFront(int chair);
    virtual int BurnFront();
    virtual int IsSoleClaimant(int chair, int discarder);
    virtual int ClaimsAllowed();

    // Request checks: 1 accepts, 0 refuses and changes nothing.
    virtual int ValidateKong(const ClaimRequest& request);
    virtual int ValidatePeng(const ClaimRequest& request);
    virtual int ValidateChi(const ClaimRequest& request);
    virtual int ValidateExposedKong(const ClaimRequest& request);
    virtual int ValidateConcealedKong(const ClaimRequest& request);
    virtual int ValidateAddedKong(const ClaimRequest& request);
    virtual int ValidateFlower(const ClaimRequest& request);
    virtual int IsHuWindowOpen(const ClaimRequest& request);
    virtual int IsClaimWindowOpen(const ClaimRequest& request);
    virtual int IsRobWindowOpen(const ClaimRequest& request);
    virtual int IsRobWindowOpenSinceKong(const ClaimRequest& request);
    // A derived level may rewrite the request's how field.
    virtual int ValidateWinRequest(ClaimRequest& request);
    virtual int ValidateRobDiscardKong(int chair, int owner, TileId tile);
    virtual int ValidateRobAddedKong(int chair, int owner, TileId tile);
    virtual int ValidateWinOnDiscard(int chair, int owner, TileId tile);
    virtual int ValidateSelfDrawnWinOnTurn(int chair, int second, TileId tile);
    virtual int PassClaim(int chair);
    // With rule flag 0x20000: a joker-discard run keeps the chair from
    // claiming a discard (here any run that is recorded does).
    virtual int IsClaimBlockedByJokerRun(int chair);
    virtual int DeclarePendingKong(const ClaimRequest& request);

    // Executions: 0, or -1 (nothing changed) for chairs or tiles outside the table.
    virtual int ExecutePeng(const ClaimRequest& request);
    virtual int ExecuteChi(const ClaimRequest& request);
    virtual int ExecuteExposedKong(const ClaimRequest& request);
    virtual int ExecuteConcealedKong(const ClaimRequest& request);
    virtual int ExecuteAddedKong(const ClaimRequest& request);
    virtual int ExecuteFlower(const ClaimRequest& request);
    // The tile drawn from the back end, or -1.
    virtual int DrawBack(int chair);
    virtual TileId FindFlowerInHand(int chair);
    virtual TileId DrawAndMeldFlower(int chair, TileId flower);
    virtual int OnPeng(const ClaimRequest& request);
    virtual int OnChi(const ClaimRequest& request);
    virtual int OnExposedKong(const ClaimRequest& request);
    virtual int OnConcealedKong(const ClaimRequest& request);
    virtual int OnAddedKong(const ClaimRequest& request);
    virtual int OnFlower(const ClaimRequest& request);

    // Win evaluation.
    virtual int EvaluateClaimsOnAction(const ClaimRequest& request);
    virtual int EvaluateRobbing(int chair, int second, TileId tile);
    virtual int EvaluateWinsOnDiscard(int chair, int discarder, TileId tile);
    virtual int EvaluateSelfDrawnWin(int chair, TileId tile);
    virtual int CountJokerDiscard(int chair, TileId tile);
    virtual int EndJokerRun(int chair, TileId tile);
    virtual int IsWallExhausted();
    virtual int IsTurnSkipped(int chair);
    virtual int GetClaimOptions(int chair, TileId tile, HandResult* result, int mask);
    virtual int CanPengWith(int chair, TileId tile);
    virtual int CanKongWith(int chair, TileId tile, int mode);
    virtual int CanAddKong(int chair, TileId tile);
    virtual int CanChiWith(int chair, TileId tile);
    virtual int CanMeldFlower(int chair, TileId tile);
    virtual int CanWinNow(int chair, TileId tile);
    virtual int CheckWin(int chair, TileId tile, HandResult* result, int how);
    virtual int CheckWinFull(int chair, TileId tile, HandResult* result, int how);
    virtual int EvaluateBestWin(int chair, TileId tile, HandResult* result, int how);
    virtual int EvaluateWin(int chair, TileId tile, HandResult* result, int how);
    virtual int ScoreHand(int chair, TileId tile, HandResult* result, int how);
    virtual void SetResultFlags();
    virtual int GetWinStatusCode(int chair);
    virtual int BeforeContractHook(std::span<uint8_t> record, int chair, int32_t* deltas);
    virtual int ApplyContract(std::span<uint8_t> record, int chair, int32_t* deltas);
    virtual int AfterSettleHook(std::span<uint8_t> record, int chair, int32_t* deltas);
    virtual int ClearPendingKong();
    virtual int ClearClaimOptions();
    // out: 8 words.
    virtual int CountWinnersOn(const ClaimRequest& request, int32_t* out);
    virtual int MatchesPeng(int chair, const TileId* tiles, int n);
    virtual int RemovePeng(int chair, const TileId* tiles, int n);
    virtual int MatchesAddedKong(int chair, const TileId* tiles, int n);
    virtual int SameIndex(TileId a, TileId b);
    virtual int FindInArray(const std::vector<TileId>& array, TileId value);
    virtual int CountSuits(const int32_t* counters);
    virtual int SuitOfIndex(TileIndex index, int jokerAsFace);
    // counters: five suits (characters, bamboo, dots, honours, flowers).
    virtual int CountMeldSuits(int chair, const HandResult* result, int how, int jokerAsFace,
                               int32_t* counters);
    virtual int CountPlacedSuits(int chair, int jokerAsFace, int32_t* counters);
    virtual int HasMelds(int chair);
    virtual int AllMeldsOf258(int chair);
    virtual uint32_t MeldConstraintFlags(int chair);

    // The hand-kind checks: each answers its bit or 0 (the joker chain answers
    // its bit of the result's second word).
    virtual uint32_t KindHeavenly(int chair, TileId tile, const HandResult* result, int how);
    virtual uint32_t KindEarthly(int chair, TileId tile, const HandResult* result, int how);
    virtual uint32_t KindBanker(int chair, TileId tile, const HandResult* result, int how);
    virtual uint32_t KindAllPungs(int chair, TileId tile, const HandResult* result, int how);
    virtual uint32_t KindOneSuit(int chair, TileId tile, const HandResult* result, int how);
    virtual uint32_t KindOneSuitHonours(int chair, TileId tile, const HandResult* result, int how);
    virtual uint32_t KindHonoursOnly(int chair, TileId tile, const HandResult* result, int how);
    virtual uint32_t KindNoJokers(int chair, TileId tile, const HandResult* result, int how);
    virtual uint32_t KindNaturalJokers(int chair, TileId tile, const HandResult* result, int how);
    virtual uint32_t KindThreeJokers(int chair, TileId tile, const HandResult* result, int how);
    virtual uint32_t KindFourJokers(int chair, TileId tile, const HandResult* result, int how);
    virtual uint32_t KindAfterKong(int chair, TileId tile, const HandResult* result, int how);
    virtual uint32_t KindSingleTile(int chair, TileId tile, const HandResult* result, int how);
    virtual uint32_t KindLastTile(int chair, TileId tile, const HandResult* result, int how);
    virtual uint32_t KindConcealed(int chair, TileId tile, const HandResult* result, int how);
    virtual uint32_t KindAllFromOthers(int chair, TileId tile, const HandResult* result, int how);
    virtual uint32_t KindJokerChain(int chair, TileId tile, const HandResult* result, int how);

protected:
    bool ValidMJ(int chair) const { return chair >= 0 && chair < m_nChairs && chair < kMJChairs; }
    int WallSize() const { return static_cast<int>(m_deck.size()); }
    // The wall entry at a position taken modulo the wall, or null for an empty wall.
    CardRecord* EntryAt(int position);
    // The chair's counts, lowered at the tile's index for a self-drawn tile
    // (only when positive).
    void HandCounts(int chair, TileId tile, int how, int32_t* out);
    bool IsCurrentDiscard(int discarder, TileId tile) const;
    // Whether less than `seconds` less `marginMs` have passed since tick (the claim windows).
    static bool Younger(DWORD tick, int seconds, int marginMs);
    bool RequestInTable(const ClaimRequest& request) const;
    // Whether each of the n tiles is a tile of the given tile's kind.
    bool AllOfKind(const TileId* tiles, int n, TileId tile);
    // Moves the listed hand tiles into a meld: each gets the state and leaves the hand.
    void TakeIntoMeld(int chair, const int32_t* tiles, int n, int32_t state);
    void RemoveFromDiscards(int discarder, TileId tile);
    // 1 while another chair could rob the request's tile and the claim time
    // counted from `since` has not run out.
    int RobWindowOpenSince(const ClaimRequest& request, DWORD since);
    // The steps that peng and chi share: the two hand tiles and the discard
    // become a meld of the claimer, fed by the discarder. False when the
    // request is out of range.
    bool ClaimDiscardAsTriple(const ClaimRequest& request, int32_t handState, int32_t claimedState,
                              std::vector<MeldRecord>* melds, int32_t (*fed)[kMJChairs]);
    int CountPositiveWinners() const;
    // With several winners: the contract chair pays the first winner's share
    // of every payer's loss in the payer's place.
    void PayForFirstWinner(int contract, int32_t* deltas);
    // Evaluates every chair but `from` and `alsoSkipped` on the tile; without
    // rule flag 0x40000 only the first winner after `from` in play keeps its
    // win. With a winner, the result fields are set (the loser as given).
    // Answers the winner count.
    int EvaluateOthersOnTile(TileId tile, int how, int from, int alsoSkipped, int loser);
    int LowestWinner() const;
    int MeldCountOf(int chair) const;
    template <class Fn> void ForEachMeld(int chair, Fn fn) const;

    int32_t m_nClaimSeconds = 0;
    int32_t m_nReserved23 = 0;
    uint32_t m_dwHuOptions = 0;
    uint32_t m_dwHuOptions2 = 0;
    int32_t m_nZeroFields[2] = {};
    int32_t m_bAnyChairFlagged = 0;
    int32_t m_nDealerRun = 1;
    TileId m_nJokerB = -1;
    int32_t m_nFrontTaken = 0;
    int32_t m_nBackTaken = 0;
    int32_t m_nDrawPos = 0;
    uint32_t m_dwClaimOptions[kMJChairs] = {};
    uint32_t m_dwClaimFlags[kMJChairs] = {};
    TileId m_nPendingKongTile = -1;
    int32_t m_nPendingKongChair = -1;
    int32_t m_nPendingKongOwner = -1;
    int32_t m_nJokerDiscards[kMJChairs] = {};
    int32_t m_nJokerRunChair = -1;
    int32_t m_nJokerRunCount = 0;
    int32_t m_nKongRun = 0;
    DWORD m_dwPendingKongTime = 0;
    std::vector<MeldRecord> m_aPeng[kMJChairs];
    std::vector<MeldRecord> m_aChi[kMJChairs];
    std::vector<MeldRecord> m_aExposedKong[kMJChairs];
    std::vector<MeldRecord> m_aConcealedKong[kMJChairs];
    std::vector<MeldRecord> m_aAddedKong[kMJChairs];
    std::vector<TileId> m_aDiscards[kMJChairs];
    std::vector<TileId> m_aFlowers[kMJChairs];
    int32_t m_nPengFed[kMJChairs][kMJChairs] = {};
    int32_t m_nChiFed[kMJChairs][kMJChairs] = {};
    int32_t m_nKongFed[kMJChairs][kMJChairs] = {};
    int32_t m_nDraws[kMJChairs] = {};
    int32_t m_nWinValue[kMJChairs] = {};
    HandResult m_Results[kMJChairs];
    int32_t m_nLoser = -1;
    int32_t m_nFirstWinner = -1;
    int32_t m_nWinnerCount = 0;
    TileId m_nWinTile = -1;
};

} // namespace mj
