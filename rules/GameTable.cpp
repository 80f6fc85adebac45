/*
 * Holds the seats, lookers and per-chair arrays of one table, and runs each game from its start
 * checks to the settled result. m_users owns every user object, while m_pPlayers and m_lookers
 * only point into it, so each removal clears those pointers before the object goes. StartGame
 * checks seats and limits and then runs the start steps in a fixed order; EndGame picks the next
 * banker and clears one game's state. FinishGame builds the game-over record through
 * FillGameOver's chain of virtual steps, applies it to the users, and keeps a copy that
 * ApplyServerResult later overwrites from the server's rows. Most steps are virtual hooks whose
 * defaults here the derived levels replace.
 */
#include "rules/GameTable.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <set>

#include "net/VxlLog.h"
#include "net/VxlUtil.h"
#include "platform/base/Gbk.h"
#include "platform/base/Random.h"
#include "platform/base/Time.h"

namespace mj {

namespace {

// A level name of up to 32 bytes cut to the 16-byte field, keeping the
// terminator and never splitting a character.
void CopyLevelName(char* field, const char* name) {
    // Clearing kLevelNameField + 1 bytes keeps the terminator slot zero, and strnlen stops reading
    // the name at 32 bytes even when it is not terminated.
    std::memset(field, 0, kLevelNameField + 1);
    platform::GbkCopyTerminated(field, kLevelNameField, std::string_view(name, strnlen(name, 32)));
}

bool IsCapMode(int mode) {
    // Settle modes 7, 8 and 9 take fees from the deposits through CapAndFee before the loss limit,
    // and cap the deposit stake against the smallest deposit.
    return mode == 7 || mode == 8 || mode == 9;
}

// Rounds up for positive values, so 7 over 3 gives 3; a denominator of 0 or less gives 0 instead
// of a division.
int64_t CeilDiv(int64_t numerator, int64_t denominator) {
    if (denominator <= 0)
        return 0;
    return (numerator + denominator - 1) / denominator;
}

} // namespace

CGameTable::CGameTable(const GameTableArgs& args)
    : m_nTableId(args.nTableId), m_nRoom(args.nRoom), m_nLevelScale(args.nLevelScale),
      m_nChairs(std::clamp(args.nChairs, 0, kMaxChairs)), m_dwRuleFlags(args.dwRuleFlags),
      m_nSpareOption(args.nOption), m_nRejoinLimit(args.nRejoinLimit) {
    InitializeCriticalSection(&m_lock);
    if (m_nChairs != args.nChairs)
        VxlLogPrintf("table %d: %d chairs asked, %d kept", m_nTableId, args.nChairs, m_nChairs);
    // Runs this level's Reset, since the derived parts of the object do not exist yet.
    CGameTable::Reset(1);
}

CGameTable::~CGameTable() {
    CGameTable::Reset(1);
    m_users.clear();
    DeleteCriticalSection(&m_lock);
}

int CGameTable::SeatPlayer(std::unique_ptr<CGameUser> user, int chair) {
    // Refuses a null user, a bad or occupied chair, or an id already at the table as a player or a
    // looker. The seat keeps a raw pointer, and m_users takes ownership.
    if (!user || !IsValidChair(chair) || m_pPlayers[chair] || m_users.count(user->nUserId))
        return 0;
    user->bLooker = 0;
    m_pPlayers[chair] = user.get();
    m_users[user->nUserId] = std::move(user);
    return 1;
}

int CGameTable::AddLooker(std::unique_ptr<CGameUser> user, int chair) {
    if (!user || !IsValidChair(chair) || m_users.count(user->nUserId))
        return 0;
    user->bLooker = 1;
    // A looker goes into the chosen chair's map, and the chair may already have a player.
    m_lookers[chair][user->nUserId] = user.get();
    m_users[user->nUserId] = std::move(user);
    return 1;
}

int CGameTable::SetChairOptions(int chair, uint32_t options, uint32_t options2) {
    if (!IsValidChair(chair))
        return 0;
    m_dwChairOptions[chair] = options;
    m_dwChairOptions2[chair] = options2;
    return 1;
}

int CGameTable::SetChairState(int chair, uint32_t flags) {
    if (!IsValidChair(chair))
        return 0;
    m_dwChairState[chair] = flags;
    return 1;
}

CGameUser* CGameTable::SeatedUser(int chair) const {
    // The check against m_nChairs lets CollectScores loop over every kMaxChairs slot and get 0 for
    // unused chairs.
    return chair >= 0 && chair < m_nChairs ? m_pPlayers[chair] : nullptr;
}

void CGameTable::CollectScores(int32_t* scores, int32_t* deposits) const {
    for (int c = 0; c < kMaxChairs; ++c) {
        const CGameUser* user = SeatedUser(c);
        if (scores)
            scores[c] = user ? user->nScore : 0;
        if (deposits)
            deposits[c] = user ? user->nDeposit : 0;
    }
}

int CGameTable::SmallestDeposit() const {
    int32_t deposits[kMaxChairs];
    CollectScores(nullptr, deposits);
    if (m_nChairs <= 0)
        return 0;
    // The minimum covers the table's chairs only; an empty seat counts as a deposit of 0.
    return *std::min_element(deposits, deposits + m_nChairs);
}

void CGameTable::StampStatus() {
    m_dwStatusTick = GetTickCount();
}

void CGameTable::OnCreated() {}

void CGameTable::Reset(int full) {
    // A full reset also drops every user and the table-wide words. Reset(0), called by EndGame,
    // keeps the users, banker, games started, round count and stored value, and clears only one
    // game's state.
    if (full) {
        m_users.clear();
        for (auto& lookers : m_lookers)
            lookers.clear();
        std::fill(std::begin(m_pPlayers), std::end(m_pPlayers), nullptr);
        std::fill(std::begin(m_nChairWord), std::end(m_nChairWord), 0);
        std::fill(std::begin(m_dwChairOptions), std::end(m_dwChairOptions), 0u);
        std::fill(std::begin(m_dwChairOptions2), std::end(m_dwChairOptions2), 0u);
        m_bAllOption2 = m_bAllDeposit = m_bAllOption4000 = 0;
        std::fill(std::begin(m_nGameWords), std::end(m_nGameWords), 0);
        m_start = StartParams{};
        m_nBaseStake = m_nDepositStake = 0;
        m_nRoundCount = m_nGamesStarted = m_nBanker = 0;
        m_nStoredValue = 0;
        std::fill(std::begin(m_dwLeaveTick), std::end(m_dwLeaveTick), 0u);
        std::fill(std::begin(m_nTeams), std::end(m_nTeams), -1);
        m_dwResetTick = GetTickCount();
    }
    // An empty game id makes StartGame draw a new one.
    m_szGameId[0] = '\0';
    std::fill(std::begin(m_nDice), std::end(m_nDice), 0);
    m_dwStatus = 0;
    StampStatus();
    m_nTurnChair = -1;
    m_dwTurnTick = m_dwTurnBeganTick = m_dwStartTick = 0;
    for (int32_t* arr : {m_nChairCleared, m_nTurnTime, m_nChairArrayA, m_nChairArrayB, m_nChairArrayC,
                         m_nResultArray, m_nMultipliers, m_nRejoinsUsed})
        std::fill(arr, arr + kMaxChairs, 0);
    std::fill(std::begin(m_dwChairState), std::end(m_dwChairState), 0u);
    m_dwEndWord = 0;
    m_storedGameOver.clear();
    std::fill(std::begin(m_nStoredWords), std::end(m_nStoredWords), 0);
    m_nStoredMark = -1;
    std::fill(std::begin(m_nRobotEasing), std::end(m_nRobotEasing), 0);
}

void CGameTable::ResetAll() {
    Reset(1);
}

void CGameTable::ClearChair(int chair) {
    if (!IsValidChair(chair))
        return;
    m_pPlayers[chair] = nullptr;
    m_lookers[chair].clear();
    m_nChairWord[chair] = 0;
    m_dwChairOptions[chair] = m_dwChairOptions2[chair] = 0;
    m_nTeams[chair] = -1;
    m_nRobotEasing[chair] = 0;
    for (int32_t* arr : {m_nChairCleared, m_nTurnTime, m_nChairArrayA, m_nChairArrayB, m_nChairArrayC,
                         m_nResultArray, m_nMultipliers, m_nRejoinsUsed})
        arr[chair] = 0;
    m_dwChairState[chair] = 0;
}

void CGameTable::ResetGameState() {
    // Clears the same table-wide words and counters as a full Reset, but keeps users, seats,
    // options, teams and the per-chair arrays.
    m_bAllOption2 = m_bAllDeposit = m_bAllOption4000 = 0;
    std::fill(std::begin(m_nGameWords), std::end(m_nGameWords), 0);
    m_start = StartParams{};
    m_nBaseStake = m_nDepositStake = 0;
    m_nRoundCount = m_nGamesStarted = m_nBanker = 0;
    m_nStoredValue = 0;
    m_dwStatus = 0;
    StampStatus();
    m_nTurnChair = -1;
    m_dwTurnTick = m_dwTurnBeganTick = m_dwStartTick = 0;
    m_dwEndWord = 0;
    m_storedGameOver.clear();
    m_dwResetTick = GetTickCount();
}

int CGameTable::RemoveLooker(int32_t user, int chair) {
    // The chair must be valid but does not pick the looker: the id is erased from every chair's
    // map.
    if (!IsValidChair(chair) || !IsLooker(user))
        return 0;
    // Every chair's map lets go of it, so that none keeps a deleted user.
    for (auto& lookers : m_lookers)
        lookers.erase(user);
    m_users.erase(user);
    return 1;
}

int CGameTable::RemoveUser(int32_t user, int deleteObject, std::unique_ptr<CGameUser>* kept) {
    // With deleteObject 0 and kept given, ownership moves to *kept before the entry is erased;
    // otherwise the object dies with the entry. Per-chair state is left as it was, unlike
    // RemovePlayer.
    auto found = m_users.find(user);
    if (found == m_users.end())
        return 0;
    for (auto& lookers : m_lookers)
        lookers.erase(user);
    // A seat must never point at a user the table no longer holds.
    for (int c = 0; c < kMaxChairs; ++c) {
        if (m_pPlayers[c] == found->second.get())
            m_pPlayers[c] = nullptr;
    }
    if (!deleteObject && kept)
        *kept = std::move(found->second);
    m_users.erase(found);
    return 1;
}

int CGameTable::RemovePlayer(int32_t user, int deleteObject, std::unique_ptr<CGameUser>* kept) {
    int chair = -1;
    // If the id somehow sat in more than one seat, the last one wins; the answer is that chair, or
    // -1.
    for (int c = 0; c < m_nChairs; ++c) {
        if (m_pPlayers[c] && m_pPlayers[c]->nUserId == user && !m_pPlayers[c]->bLooker)
            chair = c;
    }
    if (chair < 0)
        return -1;
    m_pPlayers[chair] = nullptr;
    auto found = m_users.find(user);
    if (found != m_users.end()) {
        if (!deleteObject && kept)
            *kept = std::move(found->second);
        m_users.erase(found);
    }
    ClearChair(chair);
    // The leave tick survives ClearChair and is read by LeftRecently.
    m_dwLeaveTick[chair] = GetTickCount();
    return chair;
}

int CGameTable::IsPlayer(int32_t user) {
    auto found = m_users.find(user);
    return found != m_users.end() && !found->second->bLooker;
}

int CGameTable::IsLooker(int32_t user) {
    auto found = m_users.find(user);
    return found != m_users.end() && found->second->bLooker;
}

int CGameTable::IsValidChair(int chair) const {
    return chair >= 0 && chair < m_nChairs;
}

CGameUser* CGameTable::GetPlayer(int32_t user) {
    auto found = m_users.find(user);
    return found != m_users.end() && !found->second->bLooker ? found->second.get() : nullptr;
}

CGameUser* CGameTable::GetLooker(int32_t user) {
    auto found = m_users.find(user);
    return found != m_users.end() && found->second->bLooker ? found->second.get() : nullptr;
}

void CGameTable::ChooseBanker() {
    m_nBanker = PickBanker();
}

int CGameTable::PrepareStart() {
    return 1;
}

void CGameTable::RollStartDice() {
    RollDice(&m_nDice[0], &m_nDice[1], 0);
    RollDice(&m_nDice[2], &m_nDice[3], 1);
}

int CGameTable::StartGame(int* outChair, const StartParams& params) {
    int unused = 0;
    // outChair may be null, and writes then go to a local.
    int& chairOut = outChair ? *outChair : unused;
    // Each refusal below returns with the chair in *outChair, or -1 for the table game limit.
    // m_nGamesStarted and each player's game count rise even when a later check refuses the start.
    chairOut = -1;
    for (int c = 0; c < m_nChairs; ++c) {
        if (!m_pPlayers[c]) {
            chairOut = c;
            return kStartEmptyChair;
        }
    }
    ++m_nGamesStarted;
    m_dwStartTick = GetTickCount();

    m_nBaseStake = BaseStake(params.nGivenBase);
    // The option words are read as int32 for the shared bit helpers; each flag is set only when
    // every chair has the bit.
    m_bAllOption2 = AllHaveBits(reinterpret_cast<const int32_t*>(m_dwChairOptions), m_nChairs, 0x2);
    m_bAllDeposit = AllHaveBits(reinterpret_cast<const int32_t*>(m_dwChairOptions), m_nChairs, 0x4);
    m_bAllOption4000 = AllHaveBits(reinterpret_cast<const int32_t*>(m_dwChairOptions), m_nChairs, 0x4000);
    m_start = params;
    // A maximum below 1 second becomes 60000.
    if (m_start.nMaxSeconds < 1)
        m_start.nMaxSeconds = 60000;

    // Deposits are checked only when every chair plays for deposit and rule 0x400000 is clear, and
    // only then is the deposit stake set.
    if (m_bAllDeposit && !(m_dwRuleFlags & 0x400000)) {
        m_nDepositStake = DepositStake(params.nStakeInput);
        for (int c = 0; c < m_nChairs; ++c) {
            if (m_pPlayers[c]->nDeposit < params.nMinDeposit) {
                chairOut = c;
                return kStartDepositTooLow;
            }
        }
    }
    for (int c = 0; c < m_nChairs; ++c) {
        if (m_pPlayers[c]->nScore < params.nMinScore) {
            chairOut = c;
            return kStartScoreTooLow;
        }
    }
    for (int c = 0; c < m_nChairs; ++c) {
        if (m_pPlayers[c]->nScore > params.nMaxScore) {
            chairOut = c;
            return kStartScoreTooHigh;
        }
    }
    for (int c = 0; c < m_nChairs; ++c) {
        // The count comes with the user's record: it stops at its edge.
        int32_t& games = m_pPlayers[c]->nGames;
        if (games < INT32_MAX)
            ++games;
        else
            VxlLogPrintf("table %d: user %d has played %d games", m_nTableId, m_pPlayers[c]->nUserId, games);
        if (games > params.nPlayerGameLimit) {
            chairOut = c;
            return kStartPlayerGameLimit;
        }
    }
    if (m_nGamesStarted > params.nTableGameLimit)
        return kStartTableGameLimit;

    // The order matters: BeginTurns gives the first turn to the banker ChooseBanker has just
    // picked, and the round count is read after the game is counted.
    RollStartDice();
    ChooseBanker();
    PrepareStart();
    SetPlaying();
    BeginTurns();
    InitTeams();
    UpdateRoundCount();
    // An id already set is kept. The random id fills RANDOM_HEX_ID_SIZE bytes and is copied whole.
    if (m_szGameId[0] == '\0') {
        char id[RANDOM_HEX_ID_SIZE] = {};
        FillRandomHexId(id);
        std::memcpy(m_szGameId, id, sizeof id);
    }
    return 1;
}

int CGameTable::EndGame(std::span<const uint8_t> record) {
    // The next banker is picked from the record before the hooks run; the stored value, the
    // record's second word, is set before Reset(0), which keeps it.
    m_nBanker = PickNextBanker(record);
    OnGameEnded(record);
    GetRoundCount(record);
    m_nStoredValue = RecordSecondWord(record);
    Reset(0);
    return 1;
}

int CGameTable::TableInfoSize() {
    return static_cast<int>(TableInfoRecord::kSize);
}

int CGameTable::WriteTableInfo(std::span<uint8_t> record) {
    if (record.size() < static_cast<size_t>(TableInfoSize()))
        return 0;
    // Only the first TableInfoSize bytes are zeroed and written; a larger record keeps the rest.
    ZeroBytes(record, 0, TableInfoSize());
    TableInfoRecord info;
    info.nTableId = m_nTableId;
    info.nRoom = m_nRoom;
    info.nChairs = m_nChairs;
    info.nBaseStake = m_nBaseStake;
    info.nDepositStake = m_nDepositStake;
    std::copy(std::begin(m_dwChairState), std::end(m_dwChairState), info.dwState);
    info.nGamesStarted = m_nGamesStarted;
    info.nVersion = TableVersion();
    info.Encode(record);
    return 1;
}

int CGameTable::MarkChair(int chair) {
    if (!IsValidChair(chair))
        return 0;
    m_dwChairState[chair] |= kChairMarked;
    return 1;
}

int CGameTable::StartDataSize() {
    return static_cast<int>(GameStartData::kSize);
}

int CGameTable::FillStartData(std::span<uint8_t> record, int chair, int) {
    if (record.size() < static_cast<size_t>(StartDataSize()) || !IsValidChair(chair))
        return 0;
    ZeroBytes(record, 0, StartDataSize());
    GameStartData data;
    data.nRoom = m_nRoom;
    data.nLevelScale = m_nLevelScale;
    data.nChairs = m_nChairs;
    data.dwRuleFlags = m_dwRuleFlags;
    data.nRejoinLimit = m_nRejoinLimit;
    std::copy(std::begin(m_nChairWord), std::end(m_nChairWord), data.nChairWord);
    std::copy(std::begin(m_dwChairOptions), std::end(m_dwChairOptions), data.dwOptions);
    data.bAllOption2 = m_bAllOption2;
    data.bAllDeposit = m_bAllDeposit;
    data.bAllOption4000 = m_bAllOption4000;
    data.nStakeInput = m_start.nStakeInput;
    data.nMinDeposit = m_start.nMinDeposit;
    data.nWinFeePercent = m_start.nWinFeePercent;
    data.nLossCap = m_start.nLossCap;
    data.nLossFeePercent = m_start.nLossFeePercent;
    data.nRoundCount = m_nRoundCount;
    data.nGamesStarted = m_nGamesStarted;
    data.nBanker = m_nBanker;
    std::copy(std::begin(m_nTeams), std::end(m_nTeams), data.nTeams);
    std::copy(std::begin(m_nDice), std::end(m_nDice), data.nDice);
    data.dwStatus = m_dwStatus;
    data.nTurnChair = m_nTurnChair;
    std::copy(std::begin(m_nTurnTime), std::end(m_nTurnTime), data.nTurnTime);
    std::copy(std::begin(m_nChairArrayA), std::end(m_nChairArrayA), data.nChairArrayA);
    std::copy(std::begin(m_nChairArrayB), std::end(m_nChairArrayB), data.nChairArrayB);
    std::copy(std::begin(m_dwChairState), std::end(m_dwChairState), data.dwState);
    data.nBaseStake = m_nBaseStake;
    data.nDepositStake = m_nDepositStake;
    data.dwEndWord = m_dwEndWord;
    std::copy(std::begin(m_nResultArray), std::end(m_nResultArray), data.nResultArray);
    std::copy(std::begin(m_nMultipliers), std::end(m_nMultipliers), data.nMultipliers);
    std::copy(std::begin(m_nRejoinsUsed), std::end(m_nRejoinsUsed), data.nRejoinsUsed);
    // Milliseconds since the current turn's timer last restarted, or 0 with no turn chair.
    data.nTurnElapsed =
        (m_nTurnChair >= 0 && m_dwTurnTick) ? static_cast<int32_t>(GetTickCount() - m_dwTurnTick) : 0;
    data.nStoredValue = m_nStoredValue;
    data.bAnySecondOption1 = AnySecondOptionBit1Flag();
    data.Encode(record);
    return 1;
}

int CGameTable::ExtraDataSize() {
    return 0;
}

int CGameTable::FillExtraData(std::span<uint8_t> record, int, int) {
    ZeroBytes(record, 0, record.size());
    return 1;
}

int CGameTable::ExtraData2Size() {
    return 0;
}

int CGameTable::FillExtraData2(std::span<uint8_t> record, int, int) {
    ZeroBytes(record, 0, record.size());
    return 1;
}

int CGameTable::GameOverSize() {
    return static_cast<int>(GameOverRecord::kSize);
}

int CGameTable::FillGameOver(std::span<uint8_t> record, int decidingChair) {
    if (record.size() < static_cast<size_t>(GameOverSize()))
        return 0;
    // Only the generic part: the derived levels have written theirs already.
    ZeroBytes(record, 0, GameOverRecord::kSize);
    GameOverRecord over;
    over.dwEndWord = m_dwEndWord;
    over.nChairs = m_nChairs;
    over.nGamesStarted = m_nGamesStarted;
    over.nBanker = m_nBanker;
    std::copy(std::begin(m_nTeams), std::end(m_nTeams), over.nTeams);
    std::copy(std::begin(m_nResultArray), std::end(m_nResultArray), over.nResultArray);
    std::copy(std::begin(m_nMultipliers), std::end(m_nMultipliers), over.nMultipliers);
    over.nBaseStake = m_nBaseStake;
    over.nDepositStake = m_nDepositStake;
    FillScores(over);
    // Each base result is the stake times the chair's multiplier, in 64 bits and clamped; for
    // example, stake 10 and multiplier -3 give -30, which AddBaseResults adds to the score change.
    for (int c = 0; c < m_nChairs; ++c) {
        over.nBaseResults[c] = ClampToInt32(static_cast<int64_t>(m_nBaseStake) * m_nMultipliers[c]);
        over.nDepositResults[c] = ClampToInt32(static_cast<int64_t>(m_nMultipliers[c]) * m_nDepositStake);
    }

    AddBaseResults(over.nBaseResults, over.nDepositResults, over.nScoreChanges, over.nDepositChanges);
    SettleScores(record, decidingChair, over.nSettle);
    over.nSameSide = IsBankerSide(record, decidingChair);
    FillRowExtra(over, over.nScoreChanges, over.nDepositChanges);
    RunRobotHook(over, over.nScoreChanges, over.nDepositChanges);

    // Deposits move only when every chair plays for deposit and a stake is set. Other modes limit
    // losses against the full deposits and then take fees from the changes. Cap modes take fees
    // from the deposits first, limit losses against what remains, and then take the fees off the
    // changes.
    if (m_bAllDeposit && m_nDepositStake) {
        int total = 0;
        if (!IsCapMode(m_start.nSettleMode)) {
            LimitDepositLosses(over.nDeposits, over.nDepositChanges);
            total = TakeFees(over.nDepositChanges, over.nFees);
        } else {
            int32_t work[kMaxChairs] = {};
            total = CapAndFee(over.nDeposits, work, over.nDepositChanges, over.nFees);
            LimitDepositLosses(work, over.nDepositChanges);
            for (int c = 0; c < m_nChairs; ++c)
                over.nDepositChanges[c] =
                    ClampToInt32(static_cast<int64_t>(over.nDepositChanges[c]) - over.nFees[c]);
        }
        // CheckBalance zeroes every change when the changes and fees sum to 1 or more.
        CheckBalance(over.nDepositChanges, over.nFees, total);
    }
    NewLevels(over.nScores, over.nScoreChanges, over.nNewLevels);
    over.dwResultFlags = ExtraResultFlags1(record) | ExtraResultFlags2(record);
    over.Encode(record);
    return 1;
}

uint32_t CGameTable::ExtraResultFlags1(std::span<const uint8_t>) {
    return 0;
}

uint32_t CGameTable::ExtraResultFlags2(std::span<const uint8_t>) {
    return 0;
}

int CGameTable::IsIdle() {
    return (m_dwStatus & kStatusPlaying) == 0;
}

int CGameTable::CountTeams() {
    // The number of distinct team ids among the table's chairs.
    std::set<int32_t> teams(m_nTeams, m_nTeams + m_nChairs);
    return static_cast<int>(teams.size());
}

int CGameTable::CountTeamMembers(int team) {
    return static_cast<int>(std::count(m_nTeams, m_nTeams + m_nChairs, team));
}

int CGameTable::CountOpponents(int team) {
    return m_nChairs - CountTeamMembers(team);
}

int CGameTable::NextTeammate(int chair, int team) {
    // Walks backward through PrevChair; the chair itself comes last, after m_nChairs steps, so a
    // chair alone on its team finds itself.
    int c = chair;
    for (int step = 0; step < m_nChairs; ++step) {
        c = PrevChair(c);
        if (c < 0)
            return -1;
        if (m_nTeams[c] == team)
            return c;
    }
    return -1;
}

int CGameTable::NextOpponent(int chair, int team) {
    // Walks backward in the same way; the answer is -1 when every chair shares the team.
    int c = chair;
    for (int step = 0; step < m_nChairs; ++step) {
        c = PrevChair(c);
        if (c < 0)
            return -1;
        if (m_nTeams[c] != team)
            return c;
    }
    return -1;
}

void CGameTable::InitTeams() {
    // By default each chair is its own team.
    for (int c = 0; c < m_nChairs; ++c)
        m_nTeams[c] = c;
}

void CGameTable::OnGameEnded(std::span<const uint8_t>) {}

int CGameTable::IsSameValue(int a, int b) {
    return a == b;
}

int CGameTable::UpdateRoundCount() {
    // Sets the count to 1 only for the first game; later values are left to the derived levels.
    if (m_nGamesStarted == 1)
        m_nRoundCount = 1;
    return m_nRoundCount;
}

int CGameTable::GetRoundCount(std::span<const uint8_t>) {
    return m_nRoundCount;
}

int CGameTable::GetTurnChair() {
    return m_nTurnChair;
}

int CGameTable::SetTurnChair(int chair) {
    // -1 clears the turn; any other chair must be valid.
    if (chair != -1 && !IsValidChair(chair))
        return -1;
    if (chair != m_nTurnChair) {
        const DWORD now = GetTickCount();
        // The outgoing chair's elapsed milliseconds are added to its total, and DWORD subtraction
        // stays right across tick wraparound. For example, a turn begun at tick 1000 and switched
        // at 4500 adds 3500. Setting the same chair again leaves the timers untouched.
        if (m_nTurnChair >= 0 && m_dwTurnTick)
            m_nTurnTime[m_nTurnChair] = ClampToInt32(static_cast<int64_t>(m_nTurnTime[m_nTurnChair]) +
                                                   static_cast<DWORD>(now - m_dwTurnTick));
        m_nTurnChair = chair;
        m_dwTurnTick = m_dwTurnBeganTick = now;
    }
    return m_nTurnChair;
}

void CGameTable::RestartTurnTimer() {
    m_dwTurnTick = GetTickCount();
}

int CGameTable::PrevChair(int chair) {
    if (!IsValidChair(chair))
        return -1;
    // Adding m_nChairs keeps the result non-negative, so chair 0 of 4 gives 3.
    return (chair + m_nChairs - 1) % m_nChairs;
}

int CGameTable::NextChair(int chair) {
    if (!IsValidChair(chair))
        return -1;
    return (chair + 1) % m_nChairs;
}

int CGameTable::BeginTurns() {
    SetTurnChair(m_nBanker);
    return GetTurnChair();
}

int CGameTable::PickBanker() {
    // A uniform draw below m_nChairs, as for the next banker.
    return RandomBelow(m_nChairs);
}

int CGameTable::PickNextBanker(std::span<const uint8_t>) {
    return RandomBelow(m_nChairs);
}

int32_t CGameTable::RecordFirstWord(std::span<const uint8_t> record) {
    // Reads the first word at byte 0; RecordSecondWord reads byte 4.
    return GetInt32(record, 0);
}

int32_t CGameTable::RecordSecondWord(std::span<const uint8_t> record) {
    return GetInt32(record, 4);
}

void CGameTable::SetStatus(uint32_t bits) {
    m_dwStatus |= bits;
    StampStatus();
}

void CGameTable::ClearStatus(uint32_t bits) {
    m_dwStatus &= ~bits;
    StampStatus();
}

void CGameTable::AssignStatus(uint32_t value) {
    m_dwStatus = value;
    StampStatus();
}

void CGameTable::SetPlaying() {
    SetStatus(kStatusPlaying);
}

void CGameTable::TouchStatus() {
    // Sets no bits and only restamps the status time.
    SetStatus(0);
}

void CGameTable::SetStatus1000() {
    SetStatus(kStatus1000);
}

void CGameTable::ClearStatus1000() {
    ClearStatus(kStatus1000);
}

int CGameTable::SettleScores(std::span<uint8_t>, int, int32_t*) {
    return 0;
}

int CGameTable::IsBankerSide(std::span<const uint8_t>, int chair) {
    // With the banker-side end bit, the answer is whether the chair shares the banker's team; with
    // either won bit, whether it does not; otherwise 0.
    if (!IsValidChair(chair) || !IsValidChair(m_nBanker))
        return 0;
    if (m_dwEndWord & kEndBankerSide)
        return m_nTeams[chair] == m_nTeams[m_nBanker];
    if (m_dwEndWord & (kEndWon | kEndWonFlag))
        return m_nTeams[chair] != m_nTeams[m_nBanker];
    return 0;
}

int CGameTable::IsEnabledA() {
    return 1;
}

int CGameTable::IsEnabledB() {
    return 1;
}

int CGameTable::GrantRejoin(int chair) {
    // Allows up to m_nRejoinLimit rejoins per chair; Reset clears the counts for each game.
    if (!IsValidChair(chair) || m_nRejoinsUsed[chair] >= m_nRejoinLimit)
        return 0;
    ++m_nRejoinsUsed[chair];
    return 1;
}

void CGameTable::SetWonEnd(int flag) {
    // The whole end word is replaced, so earlier end bits are dropped.
    m_dwEndWord = flag ? kEndWonFlag : kEndWon;
}

void CGameTable::SetDrawnEnd() {
    m_dwEndWord = kEndDrawn;
}

int CGameTable::BaseStake(int given) {
    // A positive given stake wins; otherwise the stake comes from the chairs' scores through
    // LevelStake with x 0.
    if (given > 0)
        return given;
    int32_t scores[kMaxChairs];
    CollectScores(scores, nullptr);
    return LevelStake(scores, 0);
}

int CGameTable::DepositStake(int input) {
    int32_t deposits[kMaxChairs];
    CollectScores(nullptr, deposits);
    // The room is passed unless every chair has option 2. Modes 0 and 1 lower the stake to a
    // nonzero cap below it; for example, 500 with cap 300 gives 300. Cap modes use the cap only
    // when no deposit is below it.
    const int x = m_bAllOption2 ? 0 : m_nRoom;
    const int32_t r = ClampToInt32(static_cast<int64_t>(DepositStakeOfMinimum(deposits, x)) * input);
    const int mode = m_start.nSettleMode;
    const int cap = m_start.nStakeCap;
    if ((mode == 0 || mode == 1) && cap != 0 && cap < r)
        return cap;
    if (IsCapMode(mode) && cap != 0 && m_nChairs > 0 && cap <= SmallestDeposit())
        return cap;
    return r;
}

int CGameTable::LevelOf(int score, int scale) {
    return LevelOfScore(score, scale);
}

void CGameTable::NewLevels(const int32_t* scores, const int32_t* changes, int32_t* out) {
    // Each level is found from the score after its change, clamped to int32.
    for (int c = 0; c < m_nChairs; ++c)
        out[c] = LevelOfScore(ClampToInt32(static_cast<int64_t>(scores[c]) + changes[c]), m_nLevelScale);
}

int CGameTable::LevelStake(const int32_t* scores, int x) {
    return LevelValueOfMinimum(scores, x, m_nChairs, m_nLevelScale);
}

int CGameTable::DepositStakeOfMinimum(const int32_t* deposits, int x) {
    return StakeOfMinimum(deposits, x, m_nChairs);
}

void CGameTable::FillLevelNames(GameOverRecord& record, const LevelNameMap& names) {
    // Skipped for the whole table when any chair has second-option bit 1; a level without a name
    // leaves its field as it was.
    if (AnySecondOptionBit1())
        return;
    for (int c = 0; c < m_nChairs; ++c) {
        char name[33] = {};
        if (FindLevelName(names, static_cast<uint32_t>(record.nNewLevels[c]), name))
            CopyLevelName(record.szLevelNames[c], name);
    }
}

void CGameTable::StoreDepositStake(GameOverRecord& record) {
    record.nStoredDepositStake = DepositStake(m_start.nStakeInput);
}

int CGameTable::SumOverChairs(const int32_t* values) {
    int64_t sum = 0;
    for (int c = 0; c < m_nChairs; ++c)
        sum += values[c];
    return ClampToInt32(sum);
}

void CGameTable::LimitDepositLosses(const int32_t* deposits, int32_t* changes) {
    // A loser may lose at most its bound: its own deposit under rule 0x4000000, else the smallest
    // deposit at the table. The unpaid part comes off the winners in proportion to their gains on
    // entry, rounded up and never below 0. For example, bound 100 and change -160 give -100, with
    // 60 unpaid; winners at +90 and +30 give up 45 and 15.
    int64_t entering[kMaxChairs] = {};
    int64_t positiveTotal = 0;
    for (int c = 0; c < m_nChairs; ++c) {
        entering[c] = changes[c];
        if (changes[c] > 0)
            positiveTotal += changes[c];
    }
    int64_t smallest = INT64_MAX;
    for (int c = 0; c < m_nChairs; ++c)
        smallest = std::min<int64_t>(smallest, deposits[c]);
    for (int c = 0; c < m_nChairs; ++c) {
        const int64_t bound = (m_dwRuleFlags & 0x4000000) ? deposits[c] : smallest;
        const int64_t change = changes[c];
        if (change >= 0 || -change <= bound)
            continue;
        const int64_t unpaid = -(change + bound);
        changes[c] = ClampToInt32(-bound);
        if (positiveTotal <= 0)
            continue;
        for (int j = 0; j < m_nChairs; ++j) {
            if (entering[j] <= 0)
                continue;
            const int64_t cut = CeilDiv(unpaid * entering[j], positiveTotal);
            changes[j] = ClampToInt32(std::max<int64_t>(0, changes[j] - cut));
        }
    }
}

int CGameTable::TakeFees(int32_t* changes, int32_t* fees) {
    int64_t total = 0;
    // Mode 6 charges winners in bands. b is the whole hundreds of the change times the fee
    // percent, and the fee is capped at FeeCapFactor times those hundreds. For example, with 3
    // percent, a change of 2550 pays b = 75, and 50000 would pay 1500 x 3 = 4500 but is capped at
    // 2500.
    if (m_start.nSettleMode == 6) {
        for (int c = 0; c < m_nChairs; ++c) {
            const int64_t change = changes[c];
            if (change <= 0)
                continue;
            const int64_t b = (change / 100) * m_start.nWinFeePercent;
            int64_t fee = 0;
            if (change <= 100)
                fee = 0;
            else if (change <= 10000)
                fee = b;
            else if (change <= 100000)
                fee = b * static_cast<int64_t>(std::ceil(static_cast<double>(change) * 0.00005));
            else
                fee = 5 * b;
            fee = std::min<int64_t>(fee, static_cast<int64_t>(FeeCapFactor()) * (change / 100));
            changes[c] = ClampToInt32(change - fee);
            fees[c] = ClampToInt32(fees[c] + fee);
            total += fee;
        }
    } else if (m_start.nSettleMode == 1) {
        // Mode 1 charges every seated chair a flat fee, paid as far as its deposit plus its change
        // reach.
        int32_t deposits[kMaxChairs];
        CollectScores(nullptr, deposits);
        for (int c = 0; c < m_nChairs; ++c) {
            if (!m_pPlayers[c])
                continue;
            const int64_t flat = std::max(0, m_start.nFlatFee);
            const int64_t available = std::max<int64_t>(0, static_cast<int64_t>(deposits[c]) + changes[c]);
            const int64_t paid = std::min(flat, available);
            changes[c] = ClampToInt32(changes[c] - paid);
            fees[c] = ClampToInt32(fees[c] + paid);
            total += paid;
            // The shortfall comes out of the winners' gains, in chair order.
            int64_t shortfall = flat - paid;
            for (int j = 0; j < m_nChairs && shortfall > 0; ++j) {
                if (changes[j] <= 0)
                    continue;
                const int64_t taken = std::min<int64_t>(shortfall, changes[j]);
                changes[j] = ClampToInt32(changes[j] - taken);
                fees[j] = ClampToInt32(fees[j] + taken);
                total += taken;
                shortfall -= taken;
            }
        }
    }
    return ClampToInt32(total);
}

int CGameTable::CapAndFee(const int32_t* deposits, int32_t* work, int32_t*, int32_t* fees) {
    // work gets each deposit less its fee, and each fee is clamped to 0..deposit. Mode 8 charges
    // all chairs one fee, computed from the smallest positive deposit; mode 9 charges each chair
    // at or above the threshold on its own deposit. The rate is per ten thousand: rate 50 on 12345
    // gives ceil(61.725) = 62.
    int64_t total = 0;
    for (int c = 0; c < m_nChairs; ++c)
        work[c] = deposits[c];
    auto charge = [&](int c, int64_t fee) {
        fee = std::clamp<int64_t>(fee, 0, std::max(0, deposits[c]));
        fees[c] = ClampToInt32(fee);
        work[c] = ClampToInt32(static_cast<int64_t>(deposits[c]) - fee);
        total += fee;
    };
    const int mode = m_start.nSettleMode;
    if (mode == 7) {
        for (int c = 0; c < m_nChairs; ++c)
            charge(c, std::min<int64_t>(deposits[c], m_start.nFlatFee));
    } else if (mode == 8) {
        int64_t smallest = 0;
        for (int c = 0; c < m_nChairs; ++c) {
            if (deposits[c] > 0 && (smallest == 0 || deposits[c] < smallest))
                smallest = deposits[c];
        }
        if (smallest > 0 && smallest >= m_start.nFeeThreshold) {
            const int64_t fee =
                static_cast<int64_t>(std::ceil(m_start.nFeeRate * static_cast<double>(smallest) * 0.0001));
            for (int c = 0; c < m_nChairs; ++c)
                charge(c, std::min<int64_t>(deposits[c], fee));
        }
    } else if (mode == 9) {
        for (int c = 0; c < m_nChairs; ++c) {
            if (deposits[c] < m_start.nFeeThreshold)
                continue;
            const int64_t fee =
                static_cast<int64_t>(std::ceil(m_start.nFeeRate * static_cast<double>(deposits[c]) * 0.0001));
            charge(c, std::min<int64_t>(deposits[c], fee));
        }
    }
    return ClampToInt32(total);
}

int CGameTable::FeeCapFactor() {
    return 5;
}

int CGameTable::CheckBalance(int32_t* changes, const int32_t*, int total) {
    // Answers 1 when the changes and total fees sum to less than 1; otherwise every change becomes
    // 0 and the answer is 0.
    int64_t sum = total;
    for (int c = 0; c < m_nChairs; ++c)
        sum += changes[c];
    if (sum < 1)
        return 1;
    std::fill(changes, changes + m_nChairs, 0);
    return 0;
}

void CGameTable::ApplyResults(GameOverRecord& record) {
    // From the record's own columns, so that applying a corrected record
    // again gives the same result instead of counting the change twice.
    for (int c = 0; c < m_nChairs; ++c) {
        CGameUser* user = m_pPlayers[c];
        if (!user)
            continue;
        user->nScore = ClampToInt32(static_cast<int64_t>(record.nScores[c]) + record.nScoreChanges[c]);
        user->nLevel = record.nNewLevels[c];
        // A deposit changes only in a deposit game, and never drops below 0.
        if (m_bAllDeposit && m_nDepositStake)
            user->nDeposit = ClampToInt32(
                std::max<int64_t>(0, static_cast<int64_t>(record.nDeposits[c]) + record.nDepositChanges[c]));
    }
}

void CGameTable::ApplyNoResult(GameOverRecord& record) {
    // The users are left untouched; the record shows zero changes and each seated user's current
    // level.
    for (int c = 0; c < m_nChairs; ++c) {
        if (!m_pPlayers[c])
            continue;
        record.nScoreChanges[c] = 0;
        record.nDepositChanges[c] = 0;
        record.nNewLevels[c] = m_pPlayers[c]->nLevel;
    }
}

int CGameTable::FillResultRows(const GameOverRecord& record, std::span<uint8_t> rows) {
    if (rows.size() < ResultRow::kSize * static_cast<size_t>(m_nChairs))
        return 0;
    int seconds = 0;
    int minutes = 0;
    GetGameTime(&seconds, &minutes);
    // Rows of empty chairs are not touched, and every written row shares the same game time.
    for (int c = 0; c < m_nChairs; ++c) {
        const CGameUser* user = m_pPlayers[c];
        if (!user)
            continue;
        std::span<uint8_t> bytes = rows.subspan(ResultRow::kSize * c, ResultRow::kSize);
        ResultRow row;
        row.Decode(bytes); // keeps the fields that are not the table's
        row.nUserId = user->nUserId;
        row.nRoom = m_nRoom;
        row.nChair = c;
        row.nBaseStake = record.nBaseStake;
        row.nDepositStake = record.nDepositStake;
        row.nScore = record.nScores[c];
        row.nDeposit = record.nDeposits[c];
        row.nMinutes = minutes;
        row.nSeconds = seconds;
        row.nOne = 1;
        row.nZero = 0;
        row.bWon = record.nScoreChanges[c] > 0;
        row.bLost = record.nScoreChanges[c] < 0;
        row.bEven = record.nScoreChanges[c] == 0;
        row.nScoreChange = record.nScoreChanges[c];
        row.nDepositChange = record.nDepositChanges[c];
        row.nNewLevel = record.nNewLevels[c];
        std::memcpy(row.szLevelName, record.szLevelNames[c], sizeof row.szLevelName);
        row.nFee = record.nFees[c];
        row.Encode(bytes);
    }
    return 1;
}

int CGameTable::GetGameTime(int* outSeconds, int* outMinutes) {
    // After more than 10 games the time reads 0 and the answer is 0.
    if (m_nGamesStarted > 10) {
        if (outSeconds)
            *outSeconds = 0;
        if (outMinutes)
            *outMinutes = 0;
        return 0;
    }
    const int maxSeconds = m_start.nMaxSeconds < 1 ? 60000 : m_start.nMaxSeconds;
    return ElapsedTime(m_dwStartTick, outSeconds, outMinutes, maxSeconds);
}

int CGameTable::FillRowExtra(GameOverRecord&, int32_t*, int32_t*) {
    return 0;
}

int CGameTable::RunRobotHook(GameOverRecord&, int32_t* scoreChanges, int32_t*) {
    if (HasRobotRules())
        ProtectRobots(scoreChanges);
    return 0;
}

void CGameTable::AddBaseResults(const int32_t* base, const int32_t* deposit, int32_t* scoreChanges,
                                int32_t* depositChanges) {
    for (int c = 0; c < m_nChairs; ++c) {
        scoreChanges[c] = ClampToInt32(static_cast<int64_t>(scoreChanges[c]) + base[c]);
        if (m_bAllDeposit)
            depositChanges[c] = ClampToInt32(static_cast<int64_t>(depositChanges[c]) + deposit[c]);
    }
}

void CGameTable::FillScores(GameOverRecord& record) {
    for (int c = 0; c < m_nChairs; ++c) {
        if (!m_pPlayers[c])
            continue;
        record.nScores[c] = m_pPlayers[c]->nScore;
        record.nDeposits[c] = m_pPlayers[c]->nDeposit;
    }
}

int CGameTable::IsPlaying() {
    return (m_dwStatus & kStatusPlaying) != 0;
}

int CGameTable::LeftRecently(int chair, int seconds) {
    // Answers only while the table is idle before any game and with game word 2 set; the seconds
    // are widened to 64 bits before the multiply by 1000.
    if (!IsValidChair(chair) || !IsIdle() || m_nGamesStarted != 0 || m_nGameWords[2] == 0)
        return 0;
    const DWORD left = m_dwLeaveTick[chair];
    return left != 0 && static_cast<int64_t>(static_cast<DWORD>(GetTickCount() - left)) <
                            static_cast<int64_t>(seconds) * 1000;
}

int CGameTable::TurnTimedOut(int chair, int seconds) {
    // Answers the current turn chair when another chair asks and the turn timer is older than the
    // given seconds; otherwise it answers the asking chair.
    if (chair != m_nTurnChair && m_dwTurnTick &&
        static_cast<int64_t>(static_cast<DWORD>(GetTickCount() - m_dwTurnTick)) >
            static_cast<int64_t>(seconds) * 1000)
        return m_nTurnChair;
    return chair;
}

int CGameTable::IsOpponent(int a, int b, int x) {
    // The same chair gives -x; otherwise the answer is 1 when the teams differ and 0 when they
    // match.
    if (a == b)
        return -x;
    if (!IsValidChair(a) || !IsValidChair(b))
        return 0;
    return m_nTeams[a] != m_nTeams[b];
}

int CGameTable::Negate(int x) {
    return -x;
}

int CGameTable::DepositLoss(int chair, int amount, int* outFee) {
    if (outFee)
        *outFee = 0;
    if (!IsValidChair(chair) || !m_pPlayers[chair])
        return 0;
    // The loss is the amount times the deposit stake, limited to the chair's deposit and to a
    // positive loss cap; for example, amount 3, stake 50 and deposit 120 give 120. The fee is
    // minus that percent of the amount.
    int64_t loss = static_cast<int64_t>(amount) * m_nDepositStake;
    loss = std::min<int64_t>(loss, std::max(0, m_pPlayers[chair]->nDeposit));
    if (m_start.nLossCap > 0)
        loss = std::min<int64_t>(loss, m_start.nLossCap);
    if (outFee)
        *outFee = ClampToInt32(-(static_cast<int64_t>(m_start.nLossFeePercent) * amount) / 100);
    return ClampToInt32(loss);
}

int CGameTable::SplitAmong(int winner, int loser, int amount) {
    if (winner == loser || !IsValidChair(winner) || !IsValidChair(loser))
        return 0;
    const int team = m_nTeams[loser];
    const int n = CountOpponents(team);
    if (n <= 0)
        return 0;
    // Each of the loser's opponents gets an equal share, and the remainder goes to the first
    // opponent met walking back from the loser; for example, 10 among 3 gives 3, 3 and 4.
    const int share = amount / n;
    return NextOpponent(loser, team) == winner ? share + amount % n : share;
}

int CGameTable::FillPlayersInfo(std::span<uint8_t> out, const LevelNameMap& names) {
    // Word 0 holds the chair count. Each chair then takes 13 words from word 5: id, chair, score,
    // deposit, level, and a 32-byte name. Nothing is written unless every chair is seated and
    // ready.
    const size_t needed = (5 + 13 * static_cast<size_t>(m_nChairs)) * 4;
    if (out.size() < needed)
        return 0;
    for (int c = 0; c < m_nChairs; ++c) {
        if (!m_pPlayers[c] || !(m_dwChairState[c] & kChairReady))
            return 0;
    }
    RecordWriter writer(out);
    writer.Int(0, m_nChairs);
    for (int c = 0; c < m_nChairs; ++c) {
        const CGameUser* user = m_pPlayers[c];
        const size_t at = 4 * (5 + 13 * static_cast<size_t>(c));
        writer.Int(at, user->nUserId);
        writer.Int(at + 4, c);
        writer.Int(at + 8, user->nScore);
        writer.Int(at + 12, user->nDeposit);
        writer.Int(at + 16, user->nLevel);
        char name[33] = {};
        FindLevelName(names, static_cast<uint32_t>(user->nLevel), name);
        writer.Text(at + 20, name, 32);
    }
    return 1;
}

int CGameTable::AllowsOption100000() {
    return (m_dwRuleFlags & 0x1000000) ||
           AnyHasBits(reinterpret_cast<const int32_t*>(m_dwChairOptions), m_nChairs, 0x100000);
}

int CGameTable::NotAllDeposit() {
    return !AllHaveBits(reinterpret_cast<const int32_t*>(m_dwChairOptions), m_nChairs, 0x4);
}

int CGameTable::WinLimitReached(const GameOverRecord& record) {
    // Checked only under rule 0x2000000 with a nonzero limit: any deposit gain at or above it
    // counts.
    if (!(m_dwRuleFlags & 0x2000000) || m_start.nWinLimit == 0)
        return 0;
    for (int c = 0; c < m_nChairs; ++c) {
        if (record.nDepositChanges[c] >= m_start.nWinLimit)
            return 1;
    }
    return 0;
}

int CGameTable::AnyHasOption400() {
    return AnyHasBits(reinterpret_cast<const int32_t*>(m_dwChairOptions), m_nChairs, 0x400);
}

int CGameTable::AnyHasOption80000() {
    return AnyHasBits(reinterpret_cast<const int32_t*>(m_dwChairOptions), m_nChairs, 0x80000);
}

int CGameTable::AnyHasOption200() {
    return AnyHasBits(reinterpret_cast<const int32_t*>(m_dwChairOptions), m_nChairs, 0x200);
}

int CGameTable::AnySecondOptionBit1() {
    return AnyHasBits(reinterpret_cast<const int32_t*>(m_dwChairOptions2), m_nChairs, 0x1);
}

int CGameTable::HasUsers() {
    return !m_users.empty();
}

int CGameTable::AnySecondOptionBit1Flag() {
    return AnySecondOptionBit1() ? 1 : 0;
}

int CGameTable::NoGameYet() {
    return m_nGamesStarted == 0;
}

int CGameTable::IsEnabledC() {
    return 1;
}

int CGameTable::FinishGame(std::span<uint8_t> record, int decidingChair, int noResult,
                           const LevelNameMap& names) {
    // The record is built, decoded for applying, then encoded again with level names and the
    // stored stake. The first GameOverSize bytes are kept for ApplyServerResult.
    if (!FillGameOver(record, decidingChair))
        return 0;
    GameOverRecord over;
    over.Decode(record);
    if (noResult)
        ApplyNoResult(over);
    else
        ApplyResults(over);
    FillLevelNames(over, names);
    StoreDepositStake(over);
    over.Encode(record);
    m_storedGameOver.assign(record.begin(), record.begin() + GameOverSize());
    return 1;
}

int CGameTable::FillSettlement(std::span<const uint8_t> record, int gameNumber, std::span<uint8_t> message) {
    GameOverRecord over;
    const size_t rowsSize = ResultRow::kSize * static_cast<size_t>(m_nChairs);
    if (!over.Decode(record) || message.size() < SettlementHeader::kSize + rowsSize)
        return 0;
    SettlementHeader header;
    header.nChairs = m_nChairs;
    header.nTableId = m_nTableId;
    header.nGameNumber = gameNumber;
    // Bit 0x1 marks a table where not every chair plays for deposit; bit 0x2 marks a reached win
    // limit.
    header.dwFlags = (NotAllDeposit() ? 0x1u : 0u) | (WinLimitReached(over) ? 0x2u : 0u);
    header.dwResetTick = m_dwResetTick;
    header.Encode(message);
    std::span<uint8_t> rows = message.subspan(SettlementHeader::kSize, rowsSize);
    for (int c = 0; c < m_nChairs; ++c) {
        // The table id and game number go in at row offsets 4 and 16 first; FillResultRows decodes
        // each row before filling it, so they survive.
        PutInt32(rows, ResultRow::kSize * c + 4, m_nTableId);
        PutInt32(rows, ResultRow::kSize * c + 16, gameNumber);
    }
    FillResultRows(over, rows);
    return 1;
}

int CGameTable::AccumulateRows(std::span<const uint8_t> rows) {
    if (rows.size() < ResultRow::kSize * static_cast<size_t>(m_nChairs))
        return 0;
    for (int c = 0; c < m_nChairs; ++c) {
        if (!m_pPlayers[c])
            continue;
        ResultRow row;
        row.Decode(rows.subspan(ResultRow::kSize * c));
        // Only the minutes are added, onto each seated user's running total.
        m_pPlayers[c]->nMinutes = ClampToInt32(static_cast<int64_t>(m_pPlayers[c]->nMinutes) + row.nMinutes);
    }
    return 1;
}

int CGameTable::ApplyServerResult(std::span<const uint8_t> message, const LevelNameMap& names) {
    if (m_storedGameOver.empty())
        return 0;
    SettlementHeader header;
    if (!header.Decode(message))
        return 0;
    // A result for another table shape is refused rather than half applied.
    if (header.nChairs != m_nChairs) {
        VxlLogPrintf("table %d: server result for %d chairs, the table has %d", m_nTableId, header.nChairs,
                     m_nChairs);
        return 0;
    }
    const size_t rowsSize = ResultRow::kSize * static_cast<size_t>(m_nChairs);
    if (message.size() < SettlementHeader::kSize + rowsSize)
        return 0;
    GameOverRecord over;
    over.Decode(m_storedGameOver);
    // The server's rows replace scores, deposits, changes, levels and fees. Users take the
    // server's levels through ApplyResults, while the stored record then gets levels recomputed
    // from the server's scores and changes.
    for (int c = 0; c < m_nChairs; ++c) {
        ResultRow row;
        row.Decode(message.subspan(SettlementHeader::kSize + ResultRow::kSize * c));
        over.nScores[c] = row.nScore;
        over.nDeposits[c] = row.nDeposit;
        over.nScoreChanges[c] = row.nScoreChange;
        over.nDepositChanges[c] = row.nDepositChange;
        over.nNewLevels[c] = row.nNewLevel;
        over.nFees[c] = row.nFee;
    }
    ApplyResults(over);
    over.dwResultFlags = ExtraResultFlags1(m_storedGameOver) | ExtraResultFlags2(m_storedGameOver);
    StoreDepositStake(over);
    NewLevels(over.nScores, over.nScoreChanges, over.nNewLevels);
    FillLevelNames(over, names);
    over.Encode(m_storedGameOver);
    return 1;
}

int32_t CGameTable::GetUserValue(int32_t user) {
    auto found = m_users.find(user);
    return found != m_users.end() ? found->second->nFurther2 : 0;
}

int CGameTable::StartedWithin(int seconds) {
    // A zero window or a table never started gives 0.
    return seconds != 0 && m_dwStartTick != 0 &&
           static_cast<int64_t>(static_cast<DWORD>(GetTickCount() - m_dwStartTick)) <
               static_cast<int64_t>(seconds) * 1000;
}

int CGameTable::CountRealPlayers() {
    int count = 0;
    for (int c = 0; c < m_nChairs; ++c) {
        // Only user ids above 0 count.
        if (m_pPlayers[c] && m_pPlayers[c]->nUserId > 0)
            ++count;
    }
    return count;
}

int CGameTable::HasRobotRules() {
    return 0;
}

void CGameTable::ProtectRobots(int32_t* changes) {
    // Each robot's easing is the part of its loss given back, kept for ListRobotEasing; chairs
    // without a robot loss keep 0.
    std::fill(std::begin(m_nRobotEasing), std::end(m_nRobotEasing), 0);
    platform::SeedRand(GetTickCount());
    for (int c = 0; c < m_nChairs; ++c) {
        const CGameUser* user = m_pPlayers[c];
        if (!user || !(user->dwFlags & kUserRobot) || changes[c] >= 0)
            continue;
        const int eased = EaseRobotLoss(changes[c]);
        m_nRobotEasing[c] = eased - changes[c];
        changes[c] = eased;
    }
}

int CGameTable::EaseRobotLoss(int loss) {
    if (loss >= 0)
        return loss;
    int chance = 0;
    int32_t weights[4] = {};
    int32_t percents[4] = {};
    RobotLossTable(&chance, weights, percents, 4);
    // Only rolls of 0 to 55 ease the loss. A second roll picks a band by the weights, and that
    // percent of the loss is given back: at least 1, and never past 0. For example, -200 becomes
    // -100 in the 50 percent band and 0 in the 100 percent band.
    if (platform::Rand() % 100 > chance)
        return loss;
    const int roll = platform::Rand() % 100;
    int cumulative = 0;
    for (int i = 0; i < 4; ++i) {
        cumulative += weights[i];
        if (roll < cumulative) {
            const int64_t ease = std::max<int64_t>(1, -static_cast<int64_t>(loss) * percents[i] / 100);
            return ClampToInt32(std::min<int64_t>(0, loss + ease));
        }
    }
    return loss;
}

void CGameTable::RobotLossTable(int* outChance, int32_t* outWeights, int32_t* outPercents, int n) {
    if (outChance)
        *outChance = 55;
    // The weights and percents are written only when n is at least 4.
    if (n > 3 && outWeights && outPercents) {
        const int32_t weights[4] = {84, 12, 4, 0};
        const int32_t percents[4] = {10, 50, 100, 0};
        std::copy(weights, weights + 4, outWeights);
        std::copy(percents, percents + 4, outPercents);
    }
}

int CGameTable::ListRobotEasing(int32_t* users, int32_t* amounts) {
    if (!HasRobotRules())
        return 0;
    // users and amounts need room for m_nChairs entries; the answer is 1 when at least one robot
    // is listed.
    int n = 0;
    for (int c = 0; c < m_nChairs; ++c) {
        const CGameUser* user = m_pPlayers[c];
        if (!user || !(user->dwFlags & kUserRobot) || m_nRobotEasing[c] <= 0)
            continue;
        users[n] = user->nUserId;
        amounts[n] = m_nRobotEasing[c];
        ++n;
    }
    return n > 0;
}

int CGameTable::TableVersion() {
    // WriteTableInfo writes this number into the table record.
    return 120;
}

} // namespace mj
