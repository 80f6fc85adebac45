#pragma once
// The first level of the table classes: a game-independent table with chairs,
// players and lookers-on, the start check, banker and turn bookkeeping, teams,
// stakes in score and deposit, settlement with fees, loss protection for robot
// players, and the records that describe the table, a game's start and its end.
// Nearly every step is virtual so that the card, mahjong and game levels can
// replace it. Chairs count from 0; play runs from chair c to PrevChair(c).

#include <cstdint>
#include <map>
#include <memory>
#include <span>

#include "platform/base/Sync.h"
#include "platform/base/Types.h"
#include "rules/RuleHelpers.h"
#include "rules/TableRecords.h"
#include "rules/TileCoding.h"

namespace mj {

// A user at the table, a player or a looker-on. The table owns it and
// deletes it through the virtual destructor.
class CGameUser {
public:
    virtual ~CGameUser() = default;

    int32_t nUserId = 0;
    uint32_t dwFlags = 0; // 0x1 robot
    int32_t bLooker = 0;
    int32_t nScore = 0;
    int32_t nDeposit = 0;
    int32_t nLevel = 0;
    int32_t nMinutes = 0; // accumulated minutes of play
    int32_t nGames = 0;   // games played at this table
    int32_t nFurther1 = 0;
    int32_t nFurther2 = 0;
};
constexpr uint32_t kUserRobot = 0x1;

// Construction arguments of the generic level, with the client's values.
struct GameTableArgs {
    int nTableId = -1;
    int nRoom = -1;
    int nLevelScale = 1;
    int nChairs = 4; // at most kMaxChairs
    RuleFlags dwRuleFlags = 0xB0005;
    int nOption = 0; // kept, not read
    int nRejoinLimit = 3;
};

// The stake and limit parameters of StartGame.
struct StartParams {
    int nStakeInput = 0;
    int nMinDeposit = 0;
    int nWinFeePercent = 0;
    int nLossCap = 0;
    int nLossFeePercent = 0;
    int nWinLimit = 0;
    int nSettleMode = 0;
    int nFlatFee = 0; // the flat fee of mode 1, the cap of mode 7
    int nStakeCap = 0;
    int nMaxSeconds = 0; // 60000 when below 1
    int nGivenBase = 0;
    int nMinScore = 0;
    int nMaxScore = 0;
    int nPlayerGameLimit = 0;
    int nTableGameLimit = 0;
    int nFeeRate = 0; // per 10000
    int nFeeThreshold = 0;
};

// Start refusals.
constexpr int kStartEmptyChair = -10010;
constexpr int kStartDepositTooLow = -10001;
constexpr int kStartScoreTooLow = -10100;
constexpr int kStartScoreTooHigh = -10200;
constexpr int kStartPlayerGameLimit = -10300;
constexpr int kStartTableGameLimit = -10400;

// Status bits of the generic level.
constexpr uint32_t kStatusPlaying = 0x1;
constexpr uint32_t kStatus1000 = 0x1000;

// Chair state flags.
constexpr uint32_t kChairReady = 0x1;
constexpr uint32_t kChairMarked = 0x2;

// Game-end word.
constexpr uint32_t kEndBankerSide = 0x1;
constexpr uint32_t kEndDrawn = 0x2;
constexpr uint32_t kEndWon = 0x4;
constexpr uint32_t kEndWonFlag = 0x8;

class CGameTable {
public:
    explicit CGameTable(const GameTableArgs& args = {});
    virtual ~CGameTable();
    CGameTable(const CGameTable&) = delete;
    CGameTable& operator=(const CGameTable&) = delete;

    // The owner's side: seating users and setting what the hall says of each
    // chair. SeatPlayer and AddLooker take the user over; they answer 0 (and
    // delete the user) for a bad chair, an occupied seat or an id already at
    // the table.
    int SeatPlayer(std::unique_ptr<CGameUser> user, int chair);
    int AddLooker(std::unique_ptr<CGameUser> user, int chair);
    int SetChairOptions(int chair, uint32_t options, uint32_t options2);
    int SetChairState(int chair, uint32_t flags);
    CGameUser* SeatedUser(int chair) const;

    int ChairCount() const { return m_nChairs; }
    int Banker() const { return m_nBanker; }
    uint32_t Status() const { return m_dwStatus; }
    uint32_t EndWord() const { return m_dwEndWord; }
    int GamesStarted() const { return m_nGamesStarted; }
    RuleFlags Rules() const { return m_dwRuleFlags; }
    const char* GameId() const { return m_szGameId; }
    // The game-over record kept by FinishGame (empty when none).
    std::span<const uint8_t> StoredGameOver() const { return m_storedGameOver; }

    virtual void OnCreated();
    virtual void Reset(int full);
    virtual void ResetAll();
    virtual void ClearChair(int chair);
    virtual void ResetGameState();
    virtual int RemoveLooker(int32_t user, int chair);
    // Without deleteObject the user object is handed to *kept (deleted when
    // kept is null), so that it is never left without an owner.
    virtual int RemoveUser(int32_t user, int deleteObject, std::unique_ptr<CGameUser>* kept = nullptr);
    virtual int RemovePlayer(int32_t user, int deleteObject, std::unique_ptr<CGameUser>* kept = nullptr);
    virtual int IsPlayer(int32_t user);
    virtual int IsLooker(int32_t user);
    virtual int IsValidChair(int chair) const;
    virtual CGameUser* GetPlayer(int32_t user);
    virtual CGameUser* GetLooker(int32_t user);
    virtual void ChooseBanker();
    virtual int PrepareStart();
    virtual void RollStartDice();
    // 1, or a start refusal with the offending chair in *outChair.
    virtual int StartGame(int* outChair, const StartParams& params);
    // record: the game's game-over record.
    virtual int EndGame(std::span<const uint8_t> record);
    virtual int TableInfoSize();
    virtual int WriteTableInfo(std::span<uint8_t> record);
    virtual int MarkChair(int chair);
    // The record fills answer 1, or 0 (nothing written) for a buffer smaller
    // than the size operation's answer or a chair outside the table.
    virtual int StartDataSize();
    virtual int FillStartData(std::span<uint8_t> record, int chair, int looker);
    virtual int ExtraDataSize();
    virtual int FillExtraData(std::span<uint8_t> record, int chair, int hide);
    virtual int ExtraData2Size();
    virtual int FillExtraData2(std::span<uint8_t> record, int chair, int hide);
    virtual int GameOverSize();
    // Zeroes and fills bytes 0-559 of the record and settles it; a derived
    // level writes its own fields first and then calls this. The hooks that
    // run here get the generic columns through their arguments; those columns
    // reach the buffer when the fill ends.
    virtual int FillGameOver(std::span<uint8_t> record, int decidingChair);
    virtual uint32_t ExtraResultFlags1(std::span<const uint8_t> record);
    virtual uint32_t ExtraResultFlags2(std::span<const uint8_t> record);
    virtual int IsIdle();
    virtual int CountTeams();
    virtual int CountTeamMembers(int team);
    virtual int CountOpponents(int team);
    virtual int NextTeammate(int chair, int team);
    virtual int NextOpponent(int chair, int team);
    virtual void InitTeams();
    virtual void OnGameEnded(std::span<const uint8_t> record);
    virtual int IsSameValue(int a, int b);
    virtual int UpdateRoundCount();
    virtual int GetRoundCount(std::span<const uint8_t> record);
    virtual int GetTurnChair();
    // A chair outside the table other than -1 is refused (answer -1).
    virtual int SetTurnChair(int chair);
    virtual void RestartTurnTimer();
    virtual int PrevChair(int chair);
    virtual int NextChair(int chair);
    virtual int BeginTurns();
    virtual int PickBanker();
    virtual int PickNextBanker(std::span<const uint8_t> record);
    virtual int32_t RecordFirstWord(std::span<const uint8_t> record);
    virtual int32_t RecordSecondWord(std::span<const uint8_t> record);
    virtual void SetStatus(uint32_t bits);
    virtual void ClearStatus(uint32_t bits);
    virtual void AssignStatus(uint32_t value);
    virtual void SetPlaying();
    virtual void TouchStatus();
    virtual void SetStatus1000();
    virtual void ClearStatus1000();
    // The game settles the hand into deltas (one word per chair); record is
    // the caller's whole game-over buffer for the fields of the derived levels.
    virtual int SettleScores(std::span<uint8_t> record, int chair, int32_t* deltas);
    virtual int IsBankerSide(std::span<const uint8_t> record, int chair);
    virtual int IsEnabledA();
    virtual int IsEnabledB();
    virtual int GrantRejoin(int chair);
    virtual void SetWonEnd(int flag);
    virtual void SetDrawnEnd();
    virtual int BaseStake(int given);
    virtual int DepositStake(int input);
    virtual int LevelOf(int score, int scale);
    virtual void NewLevels(const int32_t* scores, const int32_t* changes, int32_t* out);
    virtual int LevelStake(const int32_t* scores, int x);
    virtual int DepositStakeOfMinimum(const int32_t* deposits, int x);
    virtual void FillLevelNames(GameOverRecord& record, const LevelNameMap& names);
    virtual void StoreDepositStake(GameOverRecord& record);
    virtual int SumOverChairs(const int32_t* values);
    virtual void LimitDepositLosses(const int32_t* deposits, int32_t* changes);
    virtual int TakeFees(int32_t* changes, int32_t* fees);
    virtual int CapAndFee(const int32_t* deposits, int32_t* work, int32_t* changes, int32_t* fees);
    virtual int FeeCapFactor();
    virtual int CheckBalance(int32_t* changes, const int32_t* fees, int total);
    virtual void ApplyResults(GameOverRecord& record);
    virtual void ApplyNoResult(GameOverRecord& record);
    // rows: one 116-byte row per chair, in chair order.
    virtual int FillResultRows(const GameOverRecord& record, std::span<uint8_t> rows);
    virtual int GetGameTime(int* outSeconds, int* outMinutes);
    virtual int FillRowExtra(GameOverRecord& record, int32_t* scoreChanges, int32_t* depositChanges);
    virtual int RunRobotHook(GameOverRecord& record, int32_t* scoreChanges, int32_t* depositChanges);
    virtual void AddBaseResults(const int32_t* base, const int32_t* deposit, int32_t* scoreChanges,
                                int32_t* depositChanges);
    virtual void FillScores(GameOverRecord& record);
    virtual int IsPlaying();
    virtual int LeftRecently(int chair, int seconds);
    virtual int TurnTimedOut(int chair, int seconds);
    virtual int IsOpponent(int a, int b, int x);
    virtual int Negate(int x);
    virtual int DepositLoss(int chair, int amount, int* outFee);
    virtual int SplitAmong(int winner, int loser, int amount);
    virtual int FillPlayersInfo(std::span<uint8_t> out, const LevelNameMap& names);
    virtual int AllowsOption100000();
    virtual int NotAllDeposit();
    virtual int WinLimitReached(const GameOverRecord& record);
    virtual int AnyHasOption400();
    virtual int AnyHasOption80000();
    virtual int AnyHasOption200();
    virtual int AnySecondOptionBit1();
    virtual int HasUsers();
    virtual int AnySecondOptionBit1Flag();
    virtual int NoGameYet();
    virtual int IsEnabledC();
    // Fills, settles and keeps the game-over record (the stored record that
    // ApplyServerResult corrects).
    virtual int FinishGame(std::span<uint8_t> record, int decidingChair, int noResult,
                           const LevelNameMap& names);
    // message: the 36-byte header followed by one 116-byte row per chair.
    virtual int FillSettlement(std::span<const uint8_t> record, int gameNumber, std::span<uint8_t> message);
    virtual int AccumulateRows(std::span<const uint8_t> rows);
    // Corrects the stored game-over record with the server's settlement message.
    virtual int ApplyServerResult(std::span<const uint8_t> message, const LevelNameMap& names);
    virtual int32_t GetUserValue(int32_t user);
    virtual int StartedWithin(int seconds);
    virtual int CountRealPlayers();
    virtual int HasRobotRules();
    virtual void ProtectRobots(int32_t* changes);
    virtual int EaseRobotLoss(int loss);
    virtual void RobotLossTable(int* outChance, int32_t* outWeights, int32_t* outPercents, int n);
    virtual int ListRobotEasing(int32_t* users, int32_t* amounts);
    virtual int TableVersion();

protected:
    // The players' scores and deposits, one per chair (0 for an empty chair).
    void CollectScores(int32_t* scores, int32_t* deposits) const;
    int SmallestDeposit() const;
    void StampStatus();

    int32_t m_nTableId = -1;
    CRITICAL_SECTION m_lock; // held by the table's owner; no operation takes it

    int32_t m_nRoom = -1;
    int32_t m_nLevelScale = 1;
    int32_t m_nChairs = 0;
    RuleFlags m_dwRuleFlags = 0;
    int32_t m_nSpareOption = 0;
    int32_t m_nRejoinLimit = 0;

    std::map<int32_t, std::unique_ptr<CGameUser>> m_users;
    std::map<int32_t, CGameUser*> m_lookers[kMaxChairs];
    CGameUser* m_pPlayers[kMaxChairs] = {};

    int32_t m_nChairWord[kMaxChairs] = {};
    uint32_t m_dwChairOptions[kMaxChairs] = {};
    uint32_t m_dwChairOptions2[kMaxChairs] = {};

    int32_t m_bAllOption2 = 0;
    int32_t m_bAllDeposit = 0;
    int32_t m_bAllOption4000 = 0;

    int32_t m_nGameWords[4] = {};
    StartParams m_start;
    int32_t m_nRobotEasing[kMaxChairs] = {};

    int32_t m_nRoundCount = 0;
    int32_t m_nGamesStarted = 0;
    int32_t m_nBanker = 0;
    int32_t m_nTeams[kMaxChairs] = {};

    int32_t m_nStoredValue = 0;
    DWORD m_dwLeaveTick[kMaxChairs] = {};
    char m_szGameId[32] = {};

    int32_t m_nDice[4] = {};
    uint32_t m_dwStatus = 0;
    DWORD m_dwStatusTick = 0;
    int32_t m_nTurnChair = -1;
    DWORD m_dwTurnTick = 0;
    DWORD m_dwTurnBeganTick = 0;
    DWORD m_dwStartTick = 0;

    int32_t m_nChairCleared[kMaxChairs] = {};
    int32_t m_nTurnTime[kMaxChairs] = {};
    int32_t m_nChairArrayA[kMaxChairs] = {};
    int32_t m_nChairArrayB[kMaxChairs] = {};
    int32_t m_nChairArrayC[kMaxChairs] = {};
    uint32_t m_dwChairState[kMaxChairs] = {};

    int32_t m_nBaseStake = 0;
    int32_t m_nDepositStake = 0;
    uint32_t m_dwEndWord = 0;

    int32_t m_nResultArray[kMaxChairs] = {};
    int32_t m_nMultipliers[kMaxChairs] = {};
    int32_t m_nRejoinsUsed[kMaxChairs] = {};

    DWORD m_dwResetTick = 0;
    std::vector<uint8_t> m_storedGameOver;
    int32_t m_nStoredWords[2] = {};
    int32_t m_nStoredMark = -1;
};

} // namespace mj
