/*
 * Runs one mahjong table for a test server on top of the rules engine's table. Each public request
 * checks the phase and the chair to move, acts through the rules table, notifies the player chairs
 * and then drains a queue of follow-up steps with Pump. The phase (Idle, Draw, Act, Claims,
 * Robbing), the chair to move and a serial number are shared state. Every turn, window and hand
 * end bumps the serial, so queued steps and timers that captured an older serial do nothing when
 * they fire. Robot chairs are played by the table itself, either at once or through the output's
 * timer hook, and a player who times out too often becomes a robot. Walls come from a per-hand
 * seed or from a stacked list of tile ids parsed from text.
 */
#include "tools/testserver/MJServerTable.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/base/Random.h"
#include "rules/ClaimChecks.h"
#include "rules/QorvTable.h"
#include "rules/TableRecords.h"
#include "table/TableState.h"
#include "tools/testserver/GameCodes.h"
#include "tools/testserver/Payload.h"

namespace mjserver {

using namespace gamecode;

namespace {

// These are the two wall sizes the parser accepts; the larger one also bounds every tile id the
// parser reads.
constexpr int kPlainWall = 136;
constexpr int kFlowerWall = 144;
// Robbing an added kong is a rule of this server's tables.
constexpr mj::RuleFlags kRobAddedKong = 0x2000;
// Play stops after this many queued steps without a player's answer (a
// guard against a table that would loop).
constexpr int kPumpGuard = 100000;

// Lays the n values out as consecutive four-byte words at offsets 0, 4, 8 and so on, so three
// values fill offsets 0, 4 and 8.
std::string Words(const int32_t* words, int n) {
    std::string data;
    for (int i = 0; i < n; ++i)
        payload::PutWord(data, 4 * static_cast<size_t>(i), words[i]);
    return data;
}

} // namespace

// The rules engine's table with what the server needs of its state, and a
// shuffle that takes the server's seed or stacked wall (and writes no file).
class CServerRules : public mj::CQorvTable {
public:
    // The server fills stacked once, when the rules table is first built, and sets seed before
    // every hand.
    explicit CServerRules(const mj::MJTableArgs& args) : mj::CQorvTable(args) {}

    // Tile ids in wall order, taken from the options; when it is non-empty, the deck is this list
    // and the isolated-tile re-deal is skipped.
    std::vector<int32_t> stacked;
    // The hand's seed, which StartHand sets before each StartGame.
    uint32_t seed = 0;

    // The seed is masked to its low 31 bits so that it stays a non-negative int; for example,
    // 0x80000005 becomes 5.
    void Shuffle() override {
        if (!stacked.empty()) {
            BuildDeck(stacked);
            return;
        }
        std::vector<int32_t> order;
        ShuffleTiles(order, m_nCardCount, static_cast<int>(seed & 0x7FFFFFFF), 0);
        BuildDeck(order);
    }
    // A stacked wall is played as it is laid: no re-deal of isolated tiles.
    int RedealIsolatedTiles(int32_t (*counts)[mj::kCountsSize], std::vector<mj::CardRecord>& wall,
                            int multiplier, mj::TileId jokerA, mj::TileId jokerB, mj::RuleFlags flags,
                            int roomKey) override {
        if (!stacked.empty())
            return 0;
        return mj::CQorvTable::RedealIsolatedTiles(counts, wall, multiplier, jokerA, jokerB, flags, roomKey);
    }
    // These helpers expose the engine's protected state and helpers to CMJServerTable as plain
    // bools or single calls.
    bool FollowedBanker() const { return m_bFollowedBanker != 0; }
    bool IndicatorPassed() const { return m_bIndicatorPassed != 0; }
    // Drops the own-turn flag and the after-chi, after-peng and after-kong flags together;
    // DoDiscard calls it before it sets the claim-window status.
    void ClearTurnStatus() {
        ClearStatus(mj::kStatusOwnTurn | mj::kStatusAfterChi | mj::kStatusAfterPeng | mj::kStatusAfterKong);
    }
    bool Flower(int32_t tile) { return IsFlower(tile) != 0; }
};

// Parses decimal tile ids separated by commas, bars or whitespace, where '#' starts a comment that
// runs to the end of the line. It succeeds only for 136 or 144 distinct ids that all lie below the
// count. For example, 136 distinct ids that include 140 fail, because 140 is not below 136.
bool ParseWall(const std::string& text, std::vector<int32_t>& wall, std::string& error) {
    wall.clear();
    std::string cleaned;
    bool comment = false;
    for (char ch : text) {
        if (ch == '\n')
            comment = false;
        else if (ch == '#')
            comment = true;
        // Separators and comment text become spaces so the stream splits on them; the '#' itself
        // is blanked too, because the flag is already set when it is copied.
        cleaned += comment || ch == ',' || ch == '|' ? ' ' : ch;
    }
    std::istringstream in(cleaned);
    std::string word;
    while (in >> word) {
        char* end = nullptr;
        const long value = std::strtol(word.c_str(), &end, 10);
        // A non-zero *end means trailing characters, as in "12a". Ids of 144 and up are rejected
        // here, before the wall's size is known.
        if (*end || value < 0 || value >= kFlowerWall) {
            error = "not a tile id: " + word;
            return false;
        }
        wall.push_back(static_cast<int32_t>(value));
    }
    if (wall.size() != kPlainWall && wall.size() != kFlowerWall) {
        error = "a wall holds 136 or 144 tiles, not " + std::to_string(wall.size());
        return false;
    }
    // Distinct values that number as many as the wall and all lie below its size must be exactly 0
    // to n-1, with none missing or repeated.
    std::set<int32_t> seen(wall.begin(), wall.end());
    if (seen.size() != wall.size() || *seen.rbegin() >= static_cast<int32_t>(wall.size())) {
        error = "every tile id below the wall's size once";
        return false;
    }
    return true;
}

// Reads the whole file into a string and hands it to ParseWall. When the path cannot be read, the
// error names it and wall is left untouched.
bool LoadWall(const std::string& path, std::vector<int32_t>& wall, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ParseWall(text.str(), wall, error);
}

// Every chair starts as a robot with user id 90001 plus its chair index, so the table can play on
// its own until SetPlayer seats players.
CMJServerTable::CMJServerTable(const TableOptions& options, TableOutput output)
    : m_options(options), m_output(std::move(output)) {
    for (int c = 0; c < kChairs; ++c) {
        m_userId[c] = 90001 + c;
        m_robot[c] = true;
    }
    // A value of -1 marks a chair that holds no freshly drawn tile.
    m_lastDrawn.fill(-1);
}

CMJServerTable::~CMJServerTable() = default;

// Gives read access to the rules table, which is null until the first hand starts.
const mj::CQorvTable* CMJServerTable::Rules() const {
    return m_rules.get();
}

// Formats into a 512-byte buffer, so longer lines are cut to 511 characters, and prefixes "TABLE
// ". Without a log hook nothing is formatted.
void CMJServerTable::Log(const char* format, ...) {
    if (!m_output.log)
        return;
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    m_output.log(std::string("TABLE ") + line);
}

// Only player chairs are notified. Robot chairs, out-of-range chairs and a missing notify hook
// make this a no-op, so SendAll reaches players alone.
void CMJServerTable::Send(int chair, DWORD code, const std::string& data) {
    if (chair < 0 || chair >= kChairs || m_robot[chair] || !m_output.notify)
        return;
    m_output.notify(chair, code, data);
}

void CMJServerTable::SendAll(DWORD code, const std::string& data) {
    for (int c = 0; c < kChairs; ++c)
        Send(c, code, data);
}

// Builds the common 16-byte head: the chair's user id (0 for an invalid chair), then room, table
// and chair, at offsets 0, 4, 8 and 12.
std::string CMJServerTable::Head(int chair) const {
    std::string data;
    payload::PutWord(data, 0, chair >= 0 && chair < kChairs ? m_userId[chair] : 0);
    payload::PutWord(data, 4, m_options.room);
    payload::PutWord(data, 8, m_options.table);
    payload::PutWord(data, 12, chair);
    return data;
}

// Out-of-range chairs are ignored; otherwise the chair's idle count starts again from zero. The
// engine's users made in StartHand keep the ids and flags they had when they were created.
void CMJServerTable::SetPlayer(int chair, int userId, bool robot) {
    if (chair < 0 || chair >= kChairs)
        return;
    m_userId[chair] = userId;
    m_robot[chair] = robot;
    m_idle[chair] = 0;
    if (robot) {
        m_ready[chair] = true;
        Log("robot chair=%d", chair);
        // A robot takes over whatever the chair was to do.
        Enqueue([this] { Step(); });
        // Step runs in this Pump, unless a Pump is already under way; in that case the outer loop
        // picks it up.
        Pump();
    } else {
        Log("player chair=%d user=%d", chair, userId);
        // A player taking over a chair whose move is due gets the turn's clock.
        if ((m_phase == Phase::Draw || m_phase == Phase::Act) && m_turn == chair) {
            // The current serial is captured without bumping it, so the turn itself is not
            // restarted, and the timeout lapses once the turn moves on.
            const int serial = m_serial;
            ArmTimer(m_options.turnSeconds * 1000, [this, chair, serial] { TurnTimedOut(chair, serial); });
        }
    }
}

bool CMJServerTable::IsRobot(int chair) const {
    return chair >= 0 && chair < kChairs && m_robot[chair];
}

int CMJServerTable::UserId(int chair) const {
    return chair >= 0 && chair < kChairs ? m_userId[chair] : 0;
}

// Marks the chair ready and tells the other players. A hand starts only while idle, and only once
// every player chair is ready, with robots counting as ready. The method returns true for any
// valid chair, whether or not a hand started.
bool CMJServerTable::Ready(int chair) {
    if (chair < 0 || chair >= kChairs)
        return false;
    m_ready[chair] = true;
    Log("ready chair=%d", chair);
    std::string notice = Head(chair);
    // The head is padded to the start notice's fixed size.
    payload::PadTo(notice, kStartNoticeBytes);
    for (int c = 0; c < kChairs; ++c)
        if (c != chair)
            Send(c, kNotifyPlayerStarted, notice);
    if (m_phase == Phase::Idle) {
        for (int c = 0; c < kChairs; ++c)
            if (!m_ready[c] && !m_robot[c])
                return true;
        StartHand();
    }
    return true;
}

// Queued steps run only from Pump, and the public requests end by pumping.
void CMJServerTable::Enqueue(std::function<void()> task) {
    m_queue.push_back(std::move(task));
}

// Runs the queued steps in order, including any that they queue, until the queue is empty. A
// nested call returns at once, so a step never runs inside another step. After kPumpGuard steps,
// whatever is left is logged and dropped.
void CMJServerTable::Pump() {
    if (m_pumping)
        return;
    m_pumping = true;
    int guard = 0;
    while (!m_queue.empty() && guard++ < kPumpGuard) {
        auto task = std::move(m_queue.front());
        m_queue.pop_front();
        task();
    }
    if (!m_queue.empty()) {
        Log("error what=\"play does not settle\" queued=%zu", m_queue.size());
        m_queue.clear();
    }
    m_pumping = false;
}

// Robot moves wait robotDelayMs when the output has a timer hook. Otherwise they join the queue
// and run within the current Pump, so a table without timers plays its robots straight through.
void CMJServerTable::RobotLater(std::function<void()> task) {
    if (m_output.after && m_options.robotDelayMs > 0)
        ArmTimer(m_options.robotDelayMs, std::move(task));
    else
        Enqueue(std::move(task));
}

// With no timer hook, or with a delay of zero or less, the task is dropped rather than run; a turn
// or window then waits for an answer or an explicit time-out. When a timer fires, Pump follows its
// task so that whatever the task queued also runs.
void CMJServerTable::ArmTimer(int ms, std::function<void()> task) {
    if (!m_output.after || ms <= 0)
        return;
    m_output.after(static_cast<DWORD>(ms), [this, task = std::move(task)] {
        task();
        Pump();
    });
}

// ---- The start of a hand.

bool CMJServerTable::StartHand() {
    // Outside Idle the call is refused, so neither Ready nor PlayHands can start a hand over a
    // running one.
    if (m_phase != Phase::Idle)
        return false;
    ++m_handNumber;
    // Each hand gets its own seed: the options' seed plus the hand's index counted from zero. With
    // seed 100, the third hand uses 102.
    const uint32_t seed = m_options.seed + static_cast<uint32_t>(m_handNumber - 1);
    // A new rules table for each hand would lose the banker and the level:
    // keep one and start every hand on it.
    if (!m_rules) {
        mj::MJTableArgs args = mj::CQorvTable::ClientArgs();
        args.nRoom = m_options.room;
        args.nTableId = m_options.table;
        args.dwRuleFlags |= kRobAddedKong;
        args.nClaimSeconds = m_options.claimSeconds;
        args.nTurnSeconds = m_options.turnSeconds;
        // A stacked wall sets the card count to its own size, which ParseWall limits to 136 or
        // 144.
        if (!m_options.wall.empty())
            args.nCardCount = static_cast<int>(m_options.wall.size());
        m_rules = std::make_unique<CServerRules>(args);
        // The engine's users are created only once, with the ids and robot flags of this moment;
        // later SetPlayer calls change only the server's own arrays.
        for (int c = 0; c < kChairs; ++c) {
            auto user = std::make_unique<mj::CGameUser>();
            user->nUserId = m_userId[c];
            user->nScore = 1000;
            user->nDeposit = 100000;
            user->dwFlags = m_robot[c] ? mj::kUserRobot : 0;
            m_rules->SeatPlayer(std::move(user), c);
        }
        m_rules->stacked = m_options.wall;
    }
    m_rules->seed = seed;
    // The platform's random generator is reseeded with the same per-hand seed that the shuffle
    // uses.
    platform::SeedRand(seed);
    mj::StartParams params;
    params.nGivenBase = m_options.baseStake;
    params.nMaxScore = 1000000000;
    params.nPlayerGameLimit = 1000000;
    params.nTableGameLimit = 1000000;
    int refused = -1;
    // StartGame answers 1 on success and may name the chair that refused. On any other answer the
    // hand number is undone, so the next attempt reuses this seed.
    const int started = m_rules->StartGame(&refused, params);
    if (started != 1) {
        Log("error what=\"start refused\" answer=%d chair=%d", started, refused);
        --m_handNumber;
        return false;
    }
    m_rules->SetPlaying();
    // Resets the server's per-hand state: melds, drawn tiles, decisions, the claim and kong
    // bookkeeping, and the follow-banker flag.
    for (auto& melds : m_melds)
        melds.clear();
    m_lastDrawn.fill(-1);
    m_decisions = {};
    m_discarder = m_konger = -1;
    m_discardTile = m_kongTile = m_laidKongTile = -1;
    m_followedBanker = false;
    m_ready.fill(false);
    // Readiness for the next hand starts afresh, with robots counted as ready from the outset.
    for (int c = 0; c < kChairs; ++c)
        m_ready[c] = m_robot[c];
    const int banker = m_rules->Banker();
    Log("hand number=%d seed=%u banker=%d head=%d indicator=%d joker=%d wall=%d", m_handNumber, seed, banker,
        m_rules->WallStart(), m_rules->IndicatorPos(), m_rules->TurnedCard(),
        static_cast<int>(m_rules->Deck().size()));
    for (int c = 0; c < kChairs; ++c) {
        Log("dealt chair=%d tiles=%zu", c, HandTiles(c).size());
        // Each chair gets a deal record built for itself, but Send delivers it only to players.
        Send(c, kNotifyRoundStart, StartRecord(c));
    }
    // The banker holds its fourteenth tile: its first move is a discard.
    m_rules->SetTurnChair(banker);
    m_rules->SetStatus(mj::kStatusOwnTurn);
    // EnterAct arms the banker's clock or schedules its robot move; with no robot delay, the Pump
    // below plays a robot banker's opening moves at once.
    EnterAct(banker);
    Pump();
    return true;
}

// Always returns exactly kStartRecordBytes bytes: the engine's deal record cut or padded to that
// size, or all zeros before the first hand.
std::string CMJServerTable::StartRecord(int chair) const {
    if (!m_rules)
        return std::string(tablestate::kStartRecordBytes, '\0');
    std::vector<uint8_t> record(static_cast<size_t>(m_rules->DealRecordSize()));
    m_rules->FillDealRecord(record, chair, 0);
    record.resize(std::max(record.size(), tablestate::kStartRecordBytes));
    return std::string(record.begin(),
                       record.begin() + static_cast<std::ptrdiff_t>(tablestate::kStartRecordBytes));
}

// Builds the state area that a returning client reads. It is all zeros while idle; otherwise it
// holds the engine's game data for this chair, adjusted during a claim window, with the server's
// meld lists written into the spare region.
std::string CMJServerTable::StateArea(int chair) const {
    std::string area(tablestate::kStateAreaSize, '\0');
    if (!m_rules || m_phase == Phase::Idle)
        return area;
    // The record is padded to at least the area's size, since the copy below takes exactly that
    // many bytes.
    std::vector<uint8_t> record(static_cast<size_t>(m_rules->GameDataSize()));
    if (record.size() < tablestate::kStateAreaSize)
        record.resize(tablestate::kStateAreaSize);
    m_rules->FillGameData(record, chair, 0);
    if (m_phase == Phase::Claims)
        ReportClaimWindowTurn(record);
    area.assign(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(tablestate::kStateAreaSize));
    // The meld lists in the client's layout: a count word and six entries per
    // list, -1 in every tile word without a tile.
    auto put = [&area](int spareWord, int32_t value) {
        payload::PutWord(area, tablestate::kSpareOffset + 4 * static_cast<size_t>(spareWord), value);
    };
    // For each chair and list kind, at most kMeldEntriesPerList entries are copied in the order
    // they were melded. Any further entries are skipped, and the count covers only the entries
    // written.
    for (int c = 0; c < kChairs; ++c) {
        for (int list = 0; list < tablestate::kMeldListKinds; ++list) {
            int count = 0;
            for (const MeldEntry& meld : m_melds[c]) {
                if (meld.list != list || count >= tablestate::kMeldEntriesPerList)
                    continue;
                for (int w = 0; w < tablestate::kMeldEntryWords; ++w) {
                    int32_t value = meld.words[w];
                    // Another chair's replacement tile stays hidden.
                    if (w == 6 && c != chair)
                        value = -1;
                    put(tablestate::SpareMeldEntryWord(c, list, count) + w, value);
                }
                ++count;
            }
            put(tablestate::SpareMeldListWord(c, list), count);
            // Unused entries are filled with -1, except word 5, which is 0, the same word that
            // every recorded meld entry sets to 0.
            for (int e = count; e < tablestate::kMeldEntriesPerList; ++e)
                for (int w = 0; w < tablestate::kMeldEntryWords; ++w)
                    put(tablestate::SpareMeldEntryWord(c, list, e) + w, w == 5 ? 0 : -1);
        }
    }
    return area;
}

// During a claim window the rules table still names the discarder as the
// chair to act: its turn passes only when the window closes. A client coming
// back reads the chair to play and, with no own turn, takes the chair
// before it as the one whose discard lies last; so the area names the chair
// that plays after the discarder, with no own turn and, as nobody holds a
// drawn tile, no win of its own to offer.
void CMJServerTable::ReportClaimWindowTurn(std::span<uint8_t> record) const {
    // If the record cannot be decoded, the area keeps the engine's view unchanged.
    mj::MJTableInfo info;
    if (!info.Decode(record))
        return;
    info.nTurnChair = ChairAfterDiscarder();
    info.dwStatus &= ~mj::kStatusOwnTurn;
    info.nBankerCanWin = 0;
    info.Encode(record);
}

// Depends on m_discarder, which OpenClaims sets; from the start of each hand until the first
// discard it is -1.
int CMJServerTable::ChairAfterDiscarder() const {
    return m_rules->PrevChair(m_discarder);
}

// Starts from the head, then overwrites offset 4 with the chair and offset 8 with the tile count,
// and puts the sorted tiles from offset 12 on, capped at kDealtTilesWords. For example, 13 tiles
// fill bytes 12 to 63.
std::string CMJServerTable::HandRecord(int chair) const {
    std::string data = Head(chair);
    payload::PutWord(data, 4, chair);
    const std::vector<int32_t> tiles = HandTiles(chair);
    const int n = std::min<int>(static_cast<int>(tiles.size()), tablestate::kDealtTilesWords);
    payload::PutWord(data, 8, n);
    for (int i = 0; i < n; ++i)
        payload::PutWord(data, 12 + 4 * static_cast<size_t>(i), tiles[static_cast<size_t>(i)]);
    return data;
}

// Returns the chair's concealed tiles from the engine, sorted ascending. The result is empty
// before the first hand and for an invalid chair.
std::vector<int32_t> CMJServerTable::HandTiles(int chair) const {
    std::vector<int32_t> tiles;
    if (!m_rules || chair < 0 || chair >= kChairs)
        return tiles;
    int32_t out[mj::kHandSlots];
    const int n = m_rules->GetChairCards(chair, out, mj::kHandSlots);
    tiles.assign(out, out + n);
    std::sort(tiles.begin(), tiles.end());
    return tiles;
}

// ---- Turns.

void CMJServerTable::EnterDraw(int chair) {
    EnterTurn(chair, Phase::Draw, "draw");
}

void CMJServerTable::EnterAct(int chair) {
    EnterTurn(chair, Phase::Act, "discard");
}

void CMJServerTable::EnterTurn(int chair, Phase phase, const char* what) {
    // m_laidKongTile is cleared on every turn, which is why DoAddedKong sets it only after its
    // replacement has entered the new turn. The serial bump below voids the robot moves and
    // timeouts armed for earlier turns.
    m_laidKongTile = -1;
    m_phase = phase;
    m_turn = chair;
    const int serial = ++m_serial;
    Log("turn chair=%d to=%s", chair, what);
    if (phase == Phase::Act && !m_robot[chair])
        LogHolding(chair);
    // Robots move through RobotLater and players get the turn clock; both capture this turn's
    // serial.
    if (m_robot[chair])
        RobotLater([this, chair, serial] {
            if (serial == m_serial)
                RobotTurn(chair);
        });
    else
        ArmTimer(m_options.turnSeconds * 1000, [this, chair, serial] { TurnTimedOut(chair, serial); });
}

// What a player's chair holds when it is to act: its hand and the tiles of
// its melds, each ascending, so that a test can hold the client's view
// against it.
void CMJServerTable::LogHolding(int chair) {
    // Turns a list of ids into sorted, duplicate-free ids joined by commas, or "-" when the list
    // is empty.
    auto list = [](std::vector<int32_t> tiles) {
        std::sort(tiles.begin(), tiles.end());
        tiles.erase(std::unique(tiles.begin(), tiles.end()), tiles.end());
        std::string text;
        for (int32_t tile : tiles) {
            if (!text.empty())
                text += ',';
            text += std::to_string(tile);
        }
        return text.empty() ? std::string("-") : text;
    };
    // An added kong keeps its peng's entry: the tiles are counted once.
    std::vector<int32_t> melded;
    // Words 1 to 4 of an entry are its tiles: the claimed or kong tile and up to three own tiles,
    // with -1 marking an unused slot. An added kong repeats its peng's tiles, and the unique step
    // above drops the repeats.
    for (const MeldEntry& meld : m_melds[chair])
        for (int w = 1; w <= 4; ++w)
            if (meld.words[w] >= 0)
                melded.push_back(meld.words[w]);
    Log("holds chair=%d hand=%s melds=%s", chair, list(HandTiles(chair)).c_str(), list(melded).c_str());
}

// Runs after a chair becomes a robot. It plays the turn if the robot is the chair to move; in a
// window it lets every undecided robot answer.
void CMJServerTable::Step() {
    // A chair that became a robot acts for what the table waits on.
    if (m_phase == Phase::Draw || m_phase == Phase::Act) {
        if (m_robot[m_turn])
            RobotTurn(m_turn);
    } else if (m_phase == Phase::Claims || m_phase == Phase::Robbing) {
        RobotClaims();
    }
}

// Collects the own-turn options after a tile has come into the hand. Hu is set if a self-drawn win
// checks out on that tile (the check is skipped for -1); gang is set if any tile in hand can form
// a concealed or added kong.
int CMJServerTable::OwnClaimBits(int chair, int32_t tile) {
    int bits = 0;
    mj::HandResult result;
    if (tile >= 0 && m_rules->CheckWin(chair, tile, &result, mj::kHowSelfDrawn) > 0)
        bits |= kBitHu;
    if (KongTileInHand(chair) >= 0)
        bits |= kBitGang;
    return bits;
}

// Draws from the front of the wall. An empty wall ends the hand drawn and gives a caller's reply a
// refusal with no tile. Otherwise the drawer is told its tile and the others get -1, and the chair
// moves to Act.
bool CMJServerTable::DoDraw(int chair, TableReply* reply) {
    const int position = m_rules->DrawFront(chair);
    if (position < 0) {
        Log("wall exhausted front=%d back=%d", m_rules->FrontTaken(), m_rules->BackTaken());
        if (reply)
            reply->code = kReplyRefused, reply->words.assign(kReplyWords, 0), reply->words[1] = -1;
        EndDrawn();
        return false;
    }
    m_rules->BeginOwnTurn();
    const int32_t tile = m_rules->CardAt(position);
    m_lastDrawn[chair] = tile;
    Log("draw chair=%d tile=%d wall=%d", chair, tile, position);
    int32_t words[3] = {chair, tile, position};
    for (int c = 0; c < kChairs; ++c) {
        words[1] = c == chair ? tile : -1;
        Send(c, kNotifyDraw, Words(words, 3));
    }
    if (reply) {
        // The reply words are: status 0, the tile, its wall position, the own-turn options, the
        // counts taken from front and back, and the indicator flag.
        reply->code = kReplyDone;
        reply->words = {0,
                        tile,
                        position,
                        OwnClaimBits(chair, tile),
                        m_rules->FrontTaken(),
                        m_rules->BackTaken(),
                        m_rules->IndicatorPassed() ? 1 : 0,
                        0};
    }
    EnterAct(chair);
    return true;
}

// The reply is a refusal by default, with -1 in word 1 for no tile, unless the chair really is the
// one to draw.
TableReply CMJServerTable::Draw(int chair) {
    TableReply reply;
    reply.code = kReplyRefused;
    reply.words.assign(kReplyWords, 0);
    reply.words[1] = -1;
    // A draw by the chair that plays next, while the window still waits on
    // it, is its pass.
    if (m_phase == Phase::Claims && chair >= 0 && chair < kChairs &&
        chair == ChairAfterDiscarder() && m_decisions[chair].Undecided()) {
        // If this pass closes the window, ResolveClaims may enter this chair's draw, and the check
        // below then lets the same request draw at once.
        m_decisions[chair].TakePass();
        ResolveClaims();
    }
    if (m_phase != Phase::Draw || chair != m_turn) {
        Log("refused chair=%d what=draw", chair);
        return reply;
    }
    // Every accepted request resets the chair's idle count.
    m_idle[chair] = 0;
    DoDraw(chair, &reply);
    Pump();
    return reply;
}

// Discards through the engine's accept-then-discard pair. A refusal leaves the turn as it was, so
// a caller can try another tile. On success, every player learns which chairs may claim, and the
// claim window opens.
bool CMJServerTable::DoDiscard(int chair, int32_t tile) {
    // A flower is laid out and replaced (229060), never discarded.
    if (m_rules->Flower(tile)) {
        Log("refused chair=%d what=discard tile=%d flower=1", chair, tile);
        return false;
    }
    int32_t list[mj::kHandSlots];
    mj::FillMinusOne(list, mj::kHandSlots);
    list[0] = tile;
    int32_t accepted[mj::kHandSlots];
    if (m_rules->AcceptDiscard(chair, list, 0, 0, accepted) != 1 || m_rules->Discard(chair, accepted) != 1) {
        Log("refused chair=%d what=discard tile=%d", chair, tile);
        return false;
    }
    // The claim-window status set here is cleared by ResolveClaims when no claim is carried out.
    m_rules->ClearTurnStatus();
    m_rules->SetStatus(mj::kStatusClaimWindow);
    // followed is 1 only on the discard where the engine's follow-banker flag first turns on, not
    // on any later discard in the same hand.
    const bool followed = m_rules->FollowedBanker() && !m_followedBanker;
    m_followedBanker = m_rules->FollowedBanker();
    std::string data = Head(chair);
    payload::PutWord(data, 4, chair);
    for (int c = 0; c < kChairs; ++c) {
        // Any chair with options also gets kBitPass, and the discarder's slot is always 0. Chair
        // c's bits go at offset 24 + 4c, so chair 3's bits are at offset 36.
        int bits = c == chair ? 0 : static_cast<int>(m_rules->ClaimOptions(c));
        if (bits)
            bits |= kBitPass;
        payload::PutWord(data, 24 + 4 * static_cast<size_t>(c), bits);
    }
    // The follow-banker flag goes at offset 64 and the discarded tile at offset 84, and the data
    // is padded to kDiscardBytes.
    payload::PutWord(data, 64, followed ? 1 : 0);
    payload::PutWord(data, 84, tile);
    payload::PadTo(data, kDiscardBytes);
    Log("discard chair=%d tile=%d claims=%u,%u,%u,%u", chair, tile, m_rules->ClaimOptions(0),
        m_rules->ClaimOptions(1), m_rules->ClaimOptions(2), m_rules->ClaimOptions(3));
    SendAll(kNotifyDiscard, data);
    // The window opens after the notice has gone out, and its robots answer only from the queue.
    OpenClaims(chair, tile);
    return true;
}

TableReply CMJServerTable::Discard(int chair, int32_t tile) {
    TableReply reply;
    reply.code = kReplyRefused;
    if (m_phase != Phase::Act || chair != m_turn) {
        Log("refused chair=%d what=discard tile=%d", chair, tile);
        return reply;
    }
    m_idle[chair] = 0;
    if (DoDiscard(chair, tile))
        reply.code = kReplyDone;
    Pump();
    return reply;
}

// ---- The claim window.

void CMJServerTable::OpenClaims(int discarder, int32_t tile) {
    // m_granted is cleared so that ClaimDiscard can tell whether its own claim was the one carried
    // out.
    m_phase = Phase::Claims;
    m_granted = -1;
    m_discarder = discarder;
    m_discardTile = tile;
    m_decisions = {};
    bool playerOffered = false;
    for (int c = 0; c < kChairs; ++c) {
        Decision& decision = m_decisions[c];
        // Offered chairs start undecided; all other chairs start as a pass and never hold the
        // window open.
        decision.offered = c != discarder && m_rules->ClaimOptions(c) != 0;
        decision.claim = decision.offered ? kNone : kPass;
        playerOffered = playerOffered || (decision.offered && !m_robot[c]);
    }
    // Robots offered nothing think it over too (and pass), only where a
    // player may claim: no other discard waits for them.
    if (m_options.robotsAlwaysThink && playerOffered)
        for (int c = 0; c < kChairs; ++c)
            if (c != discarder && m_robot[c] && !m_decisions[c].offered)
                m_decisions[c].claim = kNone;
    const int serial = ++m_serial;
    // The robots answer from the queue. If that settles every chair, the window is resolved at
    // once; otherwise the claim timer is armed. The serial check drops this step if the window has
    // already closed.
    Enqueue([this, serial] {
        if (serial != m_serial)
            return;
        RobotClaims();
        if (serial == m_serial && m_phase == Phase::Claims && !ResolveClaims())
            ArmTimer(m_options.claimSeconds * 1000, [this, serial] { ClaimsTimedOut(serial); });
    });
}

// Stale serials, and windows whose phase has already moved on, are ignored.
void CMJServerTable::ClaimsTimedOut(int serial) {
    if (serial != m_serial || (m_phase != Phase::Claims && m_phase != Phase::Robbing))
        return;
    // A call whose meld was never asked for ends as a pass, as the client
    // that called it draws when its own countdown ends.
    for (int c = 0; c < kChairs; ++c) {
        // Each chair passed here counts one idle move against a player, which may turn that player
        // into a robot.
        if (m_decisions[c].Undecided()) {
            Log("claim timeout chair=%d", c);
            m_decisions[c].TakePass();
            PlayedFor(c);
        }
    }
    if (m_phase == Phase::Claims)
        ResolveClaims();
    else
        ResolveRobbing();
}

// Decides the window once every offered chair has answered: the highest
// claim wins (hu, kong, peng, chi; between equals the chair that plays
// first after the discarder), or the turn passes on.
bool CMJServerTable::ResolveClaims() {
    // While any decision is still open the window stays, and the false return tells callers to
    // wait or to arm the timer.
    for (const Decision& decision : m_decisions)
        if (decision.Open())
            return false;
    int best = -1;
    // Chairs are scanned from the discarder minus one downward, wrapping round: with four chairs,
    // discarder 2 gives 1, 0, 3. Only a strictly higher claim replaces best, so among equal claims
    // the first in that order wins.
    for (int step = 1; step < kChairs; ++step) {
        const int c = ((m_discarder - step) % kChairs + kChairs) % kChairs;
        if (m_decisions[c].claim > kPass && (best < 0 || m_decisions[c].claim > m_decisions[best].claim))
            best = c;
    }
    // The engine learns of every offered chair that passed before the winning claim is carried
    // out.
    for (int c = 0; c < kChairs; ++c)
        if (m_decisions[c].offered && m_decisions[c].claim == kPass)
            m_rules->PassClaim(c);
    // A chi is checked on the claimer's turn: the turn passes to it first.
    int next = best >= 0 && m_decisions[best].claim == kChi ? m_rules->PassTurn() : -1;
    // If the engine refuses the winning claim, the window still closes and the turn passes on. For
    // a chi, next already holds the turn that was passed, so the turn is not passed twice.
    if (best >= 0 && ExecuteClaim(best, m_decisions[best]))
        return true;
    if (next < 0)
        next = m_rules->PassTurn();
    // With no claim carried out, the window flag is cleared and the next chair has to draw.
    m_rules->ClearStatus(mj::kStatusClaimWindow);
    EnterDraw(next);
    return true;
}

// m_granted is set only when the claim was actually carried out.
bool CMJServerTable::ExecuteClaim(int chair, const Decision& decision) {
    if (!ExecuteClaimFor(chair, decision))
        return false;
    m_granted = chair;
    return true;
}

// Every chair hears of a claim before its meld, also when the claimer went
// straight to the meld.
void CMJServerTable::AnnounceCall(int chair, Claim claim) {
    Log("call chair=%d kind=%d tile=%d", chair, claim, m_discardTile);
    // announced stops a second notice when the claimer later asks for its meld.
    m_decisions[chair].announced = true;
    if (claim == kKong) {
        // The 1 here matches the nKongKind that ExecuteClaimFor gives an exposed kong; OpenRobbing
        // sends 2, the kind of an added kong.
        const int32_t words[8] = {chair, chair, m_discardTile, 1, 0, 0, 0, 0};
        SendAll(kNotifyGangCall, Words(words, 8));
    } else if (claim == kPeng || claim == kChi) {
        SendAll(claim == kPeng ? kNotifyPengCall : kNotifyChiCall, Head(chair));
    }
}

// Carries out the claim that won. A hu goes to DoWin and ends the hand. A kong, peng or chi is
// checked and executed by the engine, recorded as a meld entry and broadcast, and the claimer then
// gets an Act turn. On refusal nothing is recorded and the method returns false.
bool CMJServerTable::ExecuteClaimFor(int chair, const Decision& decision) {
    if (decision.claim != kHu && !decision.announced)
        AnnounceCall(chair, decision.claim);
    const int discarder = m_discarder;
    const int32_t tile = m_discardTile;
    mj::ClaimRequest request;
    request.nChair = chair;
    request.nSecond = discarder;
    request.nTile = tile;
    std::copy(decision.tiles, decision.tiles + 3, request.nTiles);
    if (decision.claim == kHu)
        return DoWin(chair, discarder, tile, mj::kHowDiscard, 0);
    // The meld entry holds: the source chair, the claimed tile, two own tiles, a fourth word that
    // only a kong fills, 0, and a replacement that only a kong gets.
    int32_t entry[7] = {discarder, tile, decision.tiles[0], decision.tiles[1], -1, 0, -1};
    if (decision.claim == kKong) {
        request.nKongKind = 1;
        if (!m_rules->ValidateExposedKong(request) || m_rules->ExecuteExposedKong(request) != 0) {
            Log("refused chair=%d what=exposed-kong tile=%d", chair, tile);
            return false;
        }
        // An exposed kong's third own tile and its replacement fill entry words 4 and 6.
        entry[4] = decision.tiles[2];
        int position = -1;
        const int32_t replacement = DrawReplacement(chair, &position);
        entry[6] = replacement;
        m_melds[chair].push_back({tablestate::kMeldListExposedKong, {}});
        std::copy(entry, entry + 7, m_melds[chair].back().words);
        Log("exposed-kong chair=%d from=%d tile=%d replacement=%d wall=%d", chair, discarder, tile,
            replacement, position);
        BroadcastMeld(kNotifyExposedKong, chair, entry, position, replacement);
        // A kong with no replacement left in the wall ends the hand drawn, after its meld has been
        // recorded and broadcast.
        if (replacement < 0) {
            EndDrawn();
            return true;
        }
        m_lastDrawn[chair] = replacement;
        EnterAct(chair);
        return true;
    }
    const bool peng = decision.claim == kPeng;
    const int valid = peng ? m_rules->ValidatePeng(request) : m_rules->ValidateChi(request);
    if (!valid || (peng ? m_rules->ExecutePeng(request) : m_rules->ExecuteChi(request)) != 0) {
        Log("refused chair=%d what=%s tile=%d", chair, peng ? "peng" : "chi", tile);
        return false;
    }
    m_melds[chair].push_back({peng ? tablestate::kMeldListPeng : tablestate::kMeldListChi, {}});
    std::copy(entry, entry + 7, m_melds[chair].back().words);
    Log("%s chair=%d from=%d tile=%d with=%d,%d", peng ? "peng" : "chi", chair, discarder, tile,
        decision.tiles[0], decision.tiles[1]);
    BroadcastMeld(peng ? kNotifyPengMeld : kNotifyChiMeld, chair, entry, -1, -1);
    // A claimed tile is not a drawn tile. With -1 here, a robot skips the self-drawn win check,
    // and a timed-out turn discards by DiscardOrder.
    m_lastDrawn[chair] = -1;
    EnterAct(chair);
    return true;
}

// Sends each player the claimer's head and the seven entry words from offset 16. For kongs, the
// seventh word at offset 40 is overwritten per chair with the replacement, hidden as -1 from
// everyone but the konger, and offset 44 carries the wall position.
void CMJServerTable::BroadcastMeld(DWORD code, int chair, const int32_t* entry, int wall,
                                   int32_t replacement) {
    const bool kong = code == kNotifyExposedKong || code == kNotifyConcealedKong || code == kNotifyAddedKong;
    for (int c = 0; c < kChairs; ++c) {
        std::string data = Head(chair);
        for (int w = 0; w < 7; ++w)
            payload::PutWord(data, 16 + 4 * static_cast<size_t>(w), entry[w]);
        if (kong) {
            // The replacement tile is the konger's to know.
            payload::PutWord(data, 40, c == chair ? replacement : -1);
            payload::PutWord(data, 44, wall);
        }
        payload::PadTo(data, kong ? kKongMeldBytes : kMeldBytes);
        Send(c, code, data);
    }
}

// Draws a kong's replacement from the back of the wall; -1, with position -1, means the wall is
// empty. The chair's own turn begins only when a tile came.
int32_t CMJServerTable::DrawReplacement(int chair, int* position) {
    *position = -1;
    const int32_t tile = m_rules->DrawBack(chair);
    if (tile < 0)
        return -1;
    m_rules->BeginOwnTurn();
    *position = m_rules->FindCardPos(tile);
    return tile;
}

// With call set, the claim is only announced and answered done at once. Otherwise the window is
// resolved if it can be. The reply is wait while the window stays open, done when this chair's
// claim was carried out, and refused when another claim won or the engine refused this one.
TableReply CMJServerTable::ClaimDiscard(int chair, Claim claim, std::span<const int32_t> ownTiles,
                                        bool call) {
    TableReply reply;
    reply.code = kReplyRefused;
    // The table is indexed by claim to find the option bit the engine must allow; the two lowest
    // claim values map to 0 and are therefore always refused.
    static const int bits[] = {0, 0, kBitChi, kBitPeng, kBitGang, kBitHu};
    if (m_phase != Phase::Claims || chair < 0 || chair >= kChairs || !m_decisions[chair].offered ||
        !(static_cast<int>(m_rules->ClaimOptions(chair)) & bits[claim])) {
        Log("refused chair=%d what=claim kind=%d", chair, claim);
        return reply;
    }
    m_idle[chair] = 0;
    Decision& decision = m_decisions[chair];
    // A chair's first claim sticks: a different claim later changes neither its kind nor its
    // tiles. Own tiles beyond three are ignored, and missing ones stay -1.
    if (decision.claim == kNone || decision.claim == claim) {
        decision.claim = claim;
        std::fill(std::begin(decision.tiles), std::end(decision.tiles), -1);
        std::copy_n(ownTiles.begin(), std::min<size_t>(ownTiles.size(), 3), decision.tiles);
    }
    // onlyCalled is true after a bare call of the recorded kind, and false once the chair asks for
    // its meld.
    decision.onlyCalled = call && decision.claim == claim;
    if (call) {
        if (!decision.announced)
            AnnounceCall(chair, claim);
        reply.code = kReplyDone;
        if (claim == kKong)
            reply.words.assign(kGangCallReplyWords, 0);
        Pump();
        return reply;
    }
    // The serial is kept to tell a window that is still open (unchanged serial) from one that a
    // new turn or hand has closed.
    const int serial = m_serial;
    ResolveClaims();
    const bool granted = m_granted == chair;
    if (m_phase == Phase::Claims && serial == m_serial)
        reply.code = kReplyWait;
    else if (granted)
        reply.code = kReplyDone;
    // A granted kong also reports the chair's drawn tile, its wall position and the own-turn
    // options it opens.
    if (granted && claim == kKong) {
        reply.words.assign(kReplyWords, 0);
        reply.words[1] = m_lastDrawn[chair];
        reply.words[2] = m_lastDrawn[chair] >= 0 ? m_rules->FindCardPos(m_lastDrawn[chair]) : -1;
        reply.words[3] = OwnClaimBits(chair, m_lastDrawn[chair]);
    }
    Pump();
    return reply;
}

// Always answers done, even when there was nothing to pass. Only an undecided chair in an open
// window is recorded as passing, and the window is resolved if that was the last answer.
TableReply CMJServerTable::Pass(int chair) {
    TableReply reply;
    reply.code = kReplyDone;
    if (chair < 0 || chair >= kChairs)
        return reply;
    m_idle[chair] = 0;
    if ((m_phase == Phase::Claims || m_phase == Phase::Robbing) && m_decisions[chair].Undecided()) {
        Log("pass chair=%d", chair);
        m_decisions[chair].TakePass();
        if (m_phase == Phase::Claims)
            ResolveClaims();
        else
            ResolveRobbing();
    }
    Pump();
    return reply;
}

// ---- Wins and the end of a hand.

bool CMJServerTable::DoWin(int chair, int second, int32_t tile, int how, int robbed) {
    // Asks the engine to validate and score a win. On success the result flags are set and the
    // hand ends with the winner as the deciding chair. robbed travels in the request's second
    // own-tile word: ResolveRobbing gives 2 and every other caller gives 0.
    mj::ClaimRequest request;
    request.nChair = chair;
    request.nSecond = second;
    request.nTile = tile;
    request.How() = how;
    request.nTiles[1] = robbed;
    if (!m_rules->ValidateWinRequest(request) || m_rules->EvaluateClaimsOnAction(request) <= 0) {
        Log("refused chair=%d what=hu how=%d tile=%d", chair, how, tile);
        return false;
    }
    m_rules->SetResultFlags();
    Log("hu chair=%d how=%d tile=%d from=%d", chair, how, tile, second);
    EndHand(chair);
    return true;
}

// A self-drawn win needs the chair's Act turn and uses its last drawn tile. A robbing win records
// hu for an offered chair and resolves the robbing window. Any other how is taken as a claim on
// the current discard.
TableReply CMJServerTable::Hu(int chair, int how) {
    TableReply reply;
    reply.code = kReplyRefused;
    if (how == mj::kHowSelfDrawn) {
        if (m_phase == Phase::Act && chair == m_turn && DoWin(chair, chair, m_lastDrawn[chair], how, 0))
            reply.code = kReplyDone;
        else
            Log("refused chair=%d what=hu how=%d", chair, how);
        Pump();
        return reply;
    }
    if (how == mj::kHowRobbing) {
        if (m_phase != Phase::Robbing || chair < 0 || chair >= kChairs || !m_decisions[chair].offered) {
            Log("refused chair=%d what=hu how=%d", chair, how);
            return reply;
        }
        m_idle[chair] = 0;
        m_decisions[chair].claim = kHu;
        ResolveRobbing();
        // The reply is done once the hand is over, wait while other chairs still have to answer,
        // and refused if play went on with the kong laid.
        reply.code =
            m_phase == Phase::Idle ? kReplyDone : (m_phase == Phase::Robbing ? kReplyWait : kReplyRefused);
        Pump();
        return reply;
    }
    return ClaimDiscard(chair, kHu, {}, false);
}

// Ends a hand. The engine's game-over record, all zeros if building it failed, is kept in
// m_lastResult, logged, sent to every player and handed back to EndGame. The serial bump voids
// every timer and queued step of the old hand.
void CMJServerTable::EndHand(int decidingChair) {
    std::vector<uint8_t> over(static_cast<size_t>(m_rules->GameOverSize()));
    if (!m_rules->FinishGame(over, decidingChair, 0, mj::LevelNameMap{})) {
        Log("error what=\"no game-over record\"");
        over.assign(over.size(), 0);
    }
    m_lastResult.assign(over.begin(), over.end());
    int32_t points[kChairs] = {};
    int32_t fees[kChairs] = {};
    for (int c = 0; c < kChairs; ++c) {
        // These words are read from fixed offsets of the record only for the log line.
        points[c] = mj::GetInt32(over, 288 + 4 * static_cast<size_t>(c));
        fees[c] = mj::GetInt32(over, 352 + 4 * static_cast<size_t>(c));
    }
    Log("result hand=%d end=0x%x winner=%d tile=%d points=%d,%d,%d,%d fees=%d,%d,%d,%d", m_handNumber,
        static_cast<unsigned>(mj::GetInt32(over, 0)), mj::GetInt32(over, 680), mj::GetInt32(over, 684),
        points[0], points[1], points[2], points[3], fees[0], fees[1], fees[2], fees[3]);
    SendAll(kNotifyRoundResult, m_lastResult);
    m_rules->EndGame(over);
    m_phase = Phase::Idle;
    m_turn = -1;
    ++m_serial;
    ++m_handsPlayed;
    // Robots are ready for the next hand at once; players send their notice.
    for (int c = 0; c < kChairs; ++c)
        m_ready[c] = m_robot[c];
}

// A drawn hand is decided on the banker's chair.
void CMJServerTable::EndDrawn() {
    Log("drawn hand=%d", m_handNumber);
    m_rules->SetDrawnEnd();
    EndHand(m_rules->Banker());
}

// ---- Kongs and flowers of the own turn.

int32_t CMJServerTable::HeldOtherCopies(int chair, int32_t tile, int32_t* out, int n) const {
    // Fills up to n ids of the same kind as tile, other than tile itself, from the chair's hand,
    // and returns how many it found; a count of three means tile can form a concealed kong.
    int found = 0;
    for (int32_t other : HandTiles(chair)) {
        if (other != tile && m_rules->KindOf(other) == m_rules->KindOf(tile) && found < n)
            out[found++] = other;
    }
    return found;
}

// Returns the first tile, in ascending order and neither a joker nor a flower, that has three
// other held copies or can be added to a peng; returns -1 if there is none.
int32_t CMJServerTable::KongTileInHand(int chair) const {
    const std::vector<int32_t> tiles = HandTiles(chair);
    for (int32_t tile : tiles) {
        if (m_rules->IsJoker(tile) || m_rules->Flower(tile))
            continue;
        int32_t others[3];
        if (HeldOtherCopies(chair, tile, others, 3) == 3)
            return tile;
        if (m_rules->CanAddKong(chair, tile))
            return tile;
    }
    return -1;
}

// This is the shared tail of concealed and added kongs: it draws the replacement, records an entry
// with the declaring chair as source and three own tiles, then logs and broadcasts it. Callers
// decide what the replacement means.
int32_t CMJServerTable::LayOwnKong(int chair, int32_t tile, const int32_t own[3], int list, DWORD notify,
                                   const char* what, int* position) {
    const int32_t replacement = DrawReplacement(chair, position);
    int32_t entry[7] = {chair, tile, own[0], own[1], own[2], 0, replacement};
    m_melds[chair].push_back({list, {}});
    std::copy(entry, entry + 7, m_melds[chair].back().words);
    Log("%s chair=%d tile=%d replacement=%d wall=%d", what, chair, tile, replacement, *position);
    BroadcastMeld(notify, chair, entry, *position, replacement);
    return replacement;
}

// The three other copies must be in hand before the engine is asked. On refusal nothing is drawn
// and the turn continues.
bool CMJServerTable::DoConcealedKong(int chair, int32_t tile, TableReply* reply) {
    mj::ClaimRequest request;
    request.nChair = chair;
    request.nSecond = chair;
    request.nTile = tile;
    if (HeldOtherCopies(chair, tile, request.nTiles, 3) != 3 || !m_rules->ValidateConcealedKong(request) ||
        m_rules->ExecuteConcealedKong(request) != 0) {
        Log("refused chair=%d what=concealed-kong tile=%d", chair, tile);
        return false;
    }
    int position = -1;
    const int32_t replacement = LayOwnKong(chair, tile, request.nTiles, tablestate::kMeldListConcealedKong, kNotifyConcealedKong, "concealed-kong", &position);
    if (reply) {
        reply->code = kReplyDone;
        reply->words = {0,
                        replacement,
                        position,
                        OwnClaimBits(chair, replacement),
                        m_rules->FrontTaken(),
                        m_rules->BackTaken(),
                        m_rules->IndicatorPassed() ? 1 : 0,
                        0};
    }
    return ContinueAfterReplacement(chair, replacement);
}

// Only the chair to act may declare a kong; a refused kong answers refused, and the turn goes on.
TableReply CMJServerTable::ConcealedKong(int chair, int32_t tile) {
    TableReply reply;
    reply.code = kReplyRefused;
    if (m_phase == Phase::Act && chair == m_turn) {
        m_idle[chair] = 0;
        DoConcealedKong(chair, tile, &reply);
    } else {
        Log("refused chair=%d what=concealed-kong", chair);
    }
    Pump();
    return reply;
}

// The reply is done once CanAddKong agrees. The robbing window, or the kong itself when nobody may
// rob it, follows from the queue during Pump.
TableReply CMJServerTable::AddedKongCall(int chair, int32_t tile) {
    TableReply reply;
    reply.code = kReplyRefused;
    if (m_phase != Phase::Act || chair != m_turn || !m_rules->CanAddKong(chair, tile)) {
        Log("refused chair=%d what=added-kong-call tile=%d", chair, tile);
        return reply;
    }
    m_idle[chair] = 0;
    OpenRobbing(chair, tile);
    reply.code = kReplyDone;
    reply.words.assign(kGangCallReplyWords, 0);
    Pump();
    return reply;
}

// An added kong is announced first: the chairs that could win on its tile
// may rob it before it is laid.
void CMJServerTable::OpenRobbing(int chair, int32_t tile) {
    // These are cleared first so that a refused declaration leaves no konger behind.
    m_konger = -1;
    m_kongTile = -1;
    mj::ClaimRequest request;
    request.nChair = chair;
    request.nSecond = chair;
    request.nTile = tile;
    request.nKongKind = 2;
    // The request carries the tiles of the chair's peng of the same kind; if several pengs match,
    // the last one's tiles are kept.
    for (const mj::MeldRecord& peng : m_rules->Pengs(chair))
        if (peng.nTiles[0] >= 0 && m_rules->KindOf(peng.nTiles[0]) == m_rules->KindOf(tile))
            std::copy(peng.nTiles, peng.nTiles + 3, request.nTiles);
    if (!m_rules->ValidateAddedKong(request) || !m_rules->DeclarePendingKong(request)) {
        Log("refused chair=%d what=added-kong tile=%d", chair, tile);
        return;
    }
    m_phase = Phase::Robbing;
    m_konger = chair;
    m_kongTile = tile;
    m_decisions = {};
    // The notice holds the chair twice, the tile, 2 for an added kong, and each chair's rob option
    // in words 4 to 7.
    int32_t words[8] = {chair, chair, tile, 2, 0, 0, 0, 0};
    for (int c = 0; c < kChairs; ++c) {
        Decision& decision = m_decisions[c];
        // Only chairs that the engine lets rob this tile are offered a hu; every other chair is a
        // pass from the start.
        decision.offered = c != chair && m_rules->ValidateRobAddedKong(c, chair, tile);
        decision.claim = decision.offered ? kNone : kPass;
        words[4 + c] = decision.offered ? kBitHu : 0;
    }
    Log("added-kong-call chair=%d tile=%d rob=%d,%d,%d,%d", chair, tile, words[4], words[5], words[6],
        words[7]);
    SendAll(kNotifyGangCall, Words(words, 8));
    const int serial = ++m_serial;
    // As with a discard, robots answer from the queue. When nobody is offered a rob,
    // ResolveRobbing lays the kong at once; otherwise the claim timer waits for the players.
    Enqueue([this, serial] {
        if (serial != m_serial)
            return;
        RobotClaims();
        if (serial == m_serial && m_phase == Phase::Robbing && !ResolveRobbing())
            ArmTimer(m_options.claimSeconds * 1000, [this, serial] { ClaimsTimedOut(serial); });
    });
}

bool CMJServerTable::ResolveRobbing() {
    for (const Decision& decision : m_decisions)
        if (decision.Open())
            return false;
    // The first chair, counting down from the konger minus one, whose hu the engine accepts wins;
    // with four chairs, konger 1 checks 0, 3, 2. A refused hu falls through to the next robber.
    for (int step = 1; step < kChairs; ++step) {
        const int c = ((m_konger - step) % kChairs + kChairs) % kChairs;
        if (m_decisions[c].claim == kHu && DoWin(c, m_konger, m_kongTile, mj::kHowRobbing, 2))
            return true;
    }
    // The serial is bumped so that the robbing timer and any thinking robots are void before the
    // kong is laid.
    ++m_serial;
    DoAddedKong(m_konger, m_kongTile, nullptr);
    return true;
}

// Lays the declared added kong once no rob has taken it. If the engine refuses, the chair simply
// gets a fresh Act turn.
bool CMJServerTable::DoAddedKong(int chair, int32_t tile, TableReply* reply) {
    mj::ClaimRequest request;
    request.nChair = chair;
    request.nSecond = chair;
    request.nTile = tile;
    request.nKongKind = 2;
    // This is the same peng lookup as in OpenRobbing; the declaration was already validated there,
    // so here only the execution is asked for.
    for (const mj::MeldRecord& peng : m_rules->Pengs(chair))
        if (peng.nTiles[0] >= 0 && m_rules->KindOf(peng.nTiles[0]) == m_rules->KindOf(tile))
            std::copy(peng.nTiles, peng.nTiles + 3, request.nTiles);
    if (m_rules->ExecuteAddedKong(request) != 0) {
        Log("refused chair=%d what=added-kong tile=%d", chair, tile);
        EnterAct(chair);
        return false;
    }
    int position = -1;
    const int32_t replacement = LayOwnKong(chair, tile, request.nTiles, tablestate::kMeldListAddedKong, kNotifyAddedKong, "added-kong", &position);
    if (reply) {
        reply->code = kReplyDone;
        reply->words = {0, replacement, position, OwnClaimBits(chair, replacement), 0, 0, 0, 0};
    }
    // The replacement is handled first because its EnterAct clears m_laidKongTile, which is set
    // just after.
    const bool went = ContinueAfterReplacement(chair, replacement);
    // The declarer's own added-kong request may still follow its call: it is
    // answered with this kong's replacement, not taken as a new declaration.
    if (m_phase == Phase::Act && m_turn == chair)
        m_laidKongTile = tile;
    return went;
}

// A tile equal to m_laidKongTile was already laid by its call and is only reported; otherwise the
// request acts as its own call. The reply is wait while robbing is open, done with the replacement
// once this tile's kong is laid, and refused otherwise.
TableReply CMJServerTable::AddedKong(int chair, int32_t tile) {
    TableReply reply;
    reply.code = kReplyRefused;
    // The kong its call has laid already (nobody could or would rob it).
    const bool laid = m_phase == Phase::Act && chair == m_turn && tile >= 0 && tile == m_laidKongTile;
    // Here the request itself announces the kong and opens the robbing window; the Pump lets the
    // robots answer, and it may lay the kong before the reply is chosen.
    if (m_phase == Phase::Act && chair == m_turn && !laid) {
        // Announced now when the player skipped the call.
        OpenRobbing(chair, tile);
        Pump();
    }
    if (m_phase == Phase::Robbing && chair == m_konger) {
        reply.code = kReplyWait;
    } else if (m_phase == Phase::Act && chair == m_turn && m_lastDrawn[chair] >= 0 && m_laidKongTile == tile) {
        reply.code = kReplyDone;
        reply.words = {0,
                       m_lastDrawn[chair],
                       m_rules->FindCardPos(m_lastDrawn[chair]),
                       OwnClaimBits(chair, m_lastDrawn[chair]),
                       0,
                       0,
                       0,
                       0};
    }
    return reply;
}

// A replacement of -1 means the wall is empty, and the hand ends drawn. Otherwise the replacement
// becomes the chair's drawn tile and the chair acts again. The method returns true either way.
bool CMJServerTable::ContinueAfterReplacement(int chair, int32_t replacement) {
    if (replacement < 0) {
        EndDrawn(); // the wall is empty
        return true;
    }
    m_lastDrawn[chair] = replacement;
    EnterAct(chair);
    return true;
}

// Lays out a flower and draws its replacement through the engine. Every player gets the same
// notice: the flower at offset 16, the replacement at 20 and its wall position at 24, with -1 in
// both of the latter when the wall is empty.
bool CMJServerTable::DoFlower(int chair, int32_t flower, TableReply* reply) {
    mj::ClaimRequest request;
    request.nChair = chair;
    request.nSecond = flower;
    if (!m_rules->ValidateFlower(request)) {
        Log("refused chair=%d what=flower tile=%d", chair, flower);
        return false;
    }
    const int32_t replacement = m_rules->DrawAndMeldFlower(chair, flower);
    const int position = replacement >= 0 ? m_rules->FindCardPos(replacement) : -1;
    if (replacement >= 0)
        m_rules->BeginOwnTurn();
    Log("flower chair=%d tile=%d replacement=%d wall=%d", chair, flower, replacement, position);
    std::string data = Head(chair);
    payload::PutWord(data, 16, flower);
    payload::PutWord(data, 20, replacement);
    payload::PutWord(data, 24, position);
    SendAll(kNotifyFlower, data);
    if (reply) {
        reply->code = kReplyDone;
        reply->words = {0, replacement, position, OwnClaimBits(chair, replacement), 0, 0, 0, 0};
    }
    return ContinueAfterReplacement(chair, replacement);
}

// Only the chair to act may lay out a flower; by default the reply is a refusal with no tile.
TableReply CMJServerTable::Flower(int chair, int32_t flower) {
    TableReply reply;
    reply.code = kReplyRefused;
    reply.words.assign(kReplyWords, 0);
    reply.words[1] = -1;
    if (m_phase == Phase::Act && chair == m_turn) {
        m_idle[chair] = 0;
        DoFlower(chair, flower, &reply);
    } else {
        Log("refused chair=%d what=flower", chair);
    }
    Pump();
    return reply;
}

// ---- Robots and time-outs.

std::vector<int32_t> CMJServerTable::DiscardOrder(int chair) const {
    // Orders the hand for discarding, least useful tile first. Each other tile of the same kind
    // adds 6. A tile whose kind is below 30 and shares its tens digit adds 2 at distance 1 and 1
    // at distance 2. Jokers add 1000. For example, kinds 11, 12 and 14 score 2, 3 and 1, so 14
    // goes first.
    const std::vector<int32_t> tiles = HandTiles(chair);
    std::vector<std::pair<int, int32_t>> scored;
    for (int32_t tile : tiles) {
        const int kind = m_rules->KindOf(tile);
        // Tiles that pair or run with others are kept: the lowest score goes
        // first; jokers last of all.
        int score = m_rules->IsJoker(tile) ? 1000 : 0;
        for (int32_t other : tiles) {
            if (other == tile)
                continue;
            const int distance = std::abs(m_rules->KindOf(other) - kind);
            if (distance == 0)
                score += 6;
            else if (kind < 30 && m_rules->KindOf(other) / 10 == kind / 10 && distance <= 2)
                score += 3 - distance;
        }
        // Negating the id makes equal scores sort by descending tile id.
        scored.emplace_back(score, -tile);
    }
    std::sort(scored.begin(), scored.end());
    std::vector<int32_t> order;
    for (const auto& [score, tile] : scored)
        order.push_back(-tile);
    return order;
}

// Tries the preferred tile, then each tile in DiscardOrder. It returns false only when every tile
// was refused, and in that case the turn is left as it was.
bool CMJServerTable::DiscardForChair(int chair, int32_t preferred) {
    // The rules may forbid a tile (one just claimed, say): the next is tried.
    if (preferred >= 0 && DoDiscard(chair, preferred))
        return true;
    for (int32_t tile : DiscardOrder(chair))
        if (tile != preferred && DoDiscard(chair, tile))
            return true;
    Log("error what=\"no discard accepted\" chair=%d", chair);
    return false;
}

// Plays a robot's turn in a fixed order: draw, or else lay out a flower, win on the drawn tile,
// declare a kong, and finally discard. A stale call, for a chair that is no longer to move or no
// longer a robot, does nothing.
void CMJServerTable::RobotTurn(int chair) {
    if (chair != m_turn || !m_robot[chair])
        return;
    if (m_phase == Phase::Draw) {
        DoDraw(chair, nullptr);
        return;
    }
    if (m_phase != Phase::Act)
        return;
    // If the engine refuses the flower, the robot goes on to its other options.
    const int32_t flower = m_rules->FindFlowerInHand(chair);
    if (flower >= 0 && DoFlower(chair, flower, nullptr))
        return;
    if (m_lastDrawn[chair] >= 0 && (OwnClaimBits(chair, m_lastDrawn[chair]) & kBitHu) &&
        DoWin(chair, chair, m_lastDrawn[chair], mj::kHowSelfDrawn, 0))
        return;
    const int32_t kong = KongTileInHand(chair);
    if (kong >= 0) {
        if (m_rules->CanAddKong(chair, kong)) {
            // If the declaration opens a robbing window, the turn waits for it; if it was refused,
            // the robot goes on to discard.
            OpenRobbing(chair, kong);
            if (m_phase == Phase::Robbing)
                return;
        } else if (DoConcealedKong(chair, kong, nullptr)) {
            return;
        }
    }
    DiscardForChair(chair, -1);
}

// Robots answer the window at once: the highest claim their options allow.
void CMJServerTable::RobotClaims() {
    for (int c = 0; c < kChairs; ++c) {
        Decision& decision = m_decisions[c];
        // Only robots still undecided answer here. Chairs offered nothing are already a pass,
        // unless robotsAlwaysThink left them undecided, in which case they settle on a pass.
        if (!m_robot[c] || decision.claim != kNone)
            continue;
        decision.claim = kPass;
        // A robot that is offered a rob always takes it.
        if (m_phase == Phase::Robbing) {
            decision.claim = kHu;
            RobotClaimLater(c);
            continue;
        }
        const int options = static_cast<int>(m_rules->ClaimOptions(c));
        const int32_t tile = m_discardTile;
        const std::vector<int32_t> hand = HandTiles(c);
        if (options & kBitHu) {
            decision.claim = kHu;
        } else if (options & (kBitGang | kBitPeng)) {
            // A kong needs three held copies of the discard's kind. With two copies a peng is made
            // instead, and the third own tile is cleared.
            int found = 0;
            for (int32_t other : hand)
                if (m_rules->KindOf(other) == m_rules->KindOf(tile) && found < 3)
                    decision.tiles[found++] = other;
            if ((options & kBitGang) && found == 3)
                decision.claim = kKong;
            else if (found >= 2) {
                decision.claim = kPeng;
                decision.tiles[2] = -1;
            }
        } else if (options & kBitChi) {
            // The first run the hand completes: two below, around, two above.
            const int kind = m_rules->KindOf(tile);
            // A discard of kind 15 with 13 and 14 in hand matches the first pair; with 14 and 16
            // it matches the second. Both kinds must keep the discard's tens digit, so a discard
            // of kind 19 never takes 20 and 21.
            const int pairs[3][2] = {{-2, -1}, {-1, 1}, {1, 2}};
            for (const auto& pair : pairs) {
                int32_t a = -1, b = -1;
                for (int32_t other : hand) {
                    if (m_rules->IsJoker(other))
                        continue;
                    if (a < 0 && m_rules->KindOf(other) == kind + pair[0])
                        a = other;
                    else if (b < 0 && m_rules->KindOf(other) == kind + pair[1])
                        b = other;
                }
                if (a >= 0 && b >= 0 && (kind + pair[0]) / 10 == kind / 10 &&
                    (kind + pair[1]) / 10 == kind / 10) {
                    decision.claim = kChi;
                    decision.tiles[0] = a;
                    decision.tiles[1] = b;
                    break;
                }
            }
        }
        // A robot's claim is announced at once, as a player's call would be.
        if (decision.claim > kPass)
            AnnounceCall(c, decision.claim);
        // Without a thinking delay, the robot's decision stands final here.
        RobotClaimLater(c);
    }
}

// Holds the window open for robotClaimMs while the robot thinks, then resolves it. With no timer
// hook or no delay, the decision counts at once. The timer is void once the serial or the phase
// has moved on.
void CMJServerTable::RobotClaimLater(int chair) {
    Decision& decision = m_decisions[chair];
    if (decision.claim == kNone || !m_output.after || m_options.robotClaimMs <= 0)
        return;
    // Not decided yet (a claim is called already): the window stays open
    // while the robot thinks, also over a pass.
    decision.thinking = true;
    const int serial = m_serial;
    ArmTimer(m_options.robotClaimMs, [this, chair, serial] {
        if (serial != m_serial || (m_phase != Phase::Claims && m_phase != Phase::Robbing) ||
            !m_decisions[chair].thinking)
            return;
        m_decisions[chair].thinking = false;
        Log("robot decided chair=%d kind=%d", chair, m_decisions[chair].claim);
        if (m_phase == Phase::Claims)
            ResolveClaims();
        else
            ResolveRobbing();
    });
}

// Counts one move made on a player's behalf. At idleLimit the chair is told of its forced exit and
// becomes a robot, and the other players hear that it left, with 2 at offset 16.
void CMJServerTable::PlayedFor(int chair) {
    if (chair < 0 || chair >= kChairs || m_robot[chair])
        return;
    if (++m_idle[chair] >= m_options.idleLimit) {
        Log("forced-exit chair=%d idle=%d", chair, m_idle[chair]);
        std::string data = Head(chair);
        Send(chair, kNotifyForcedExit, data);
        m_robot[chair] = true;
        std::string left = Head(chair);
        payload::PutWord(left, 16, 2);
        SendAll(kNotifyLeftOrBack, left);
    }
}

// A player's turn ran out: it is warned, and after the grace played for
// (the draw, then the drawn tile discarded).
void CMJServerTable::TurnTimedOut(int chair, int serial) {
    // A stale serial, or a turn that has already moved on, makes the timer do nothing.
    if (serial != m_serial || chair != m_turn)
        return;
    Log("turn timeout chair=%d", chair);
    std::string data = Head(chair);
    Send(chair, kNotifyTurnTimeout, data);
    // The grace timer captures the same serial, so any move the player makes in the meantime,
    // which enters a new turn or window, voids it.
    ArmTimer(m_options.graceMs, [this, chair, serial] {
        if (serial != m_serial || chair != m_turn)
            return;
        PlayedFor(chair);
        if (m_phase == Phase::Draw) {
            DoDraw(chair, nullptr);
        } else if (m_phase == Phase::Act) {
            // The drawn tile goes, as the player's own clock would have it.
            const int32_t drawn = m_lastDrawn[chair];
            const std::vector<int32_t> hand = HandTiles(chair);
            DiscardForChair(chair, std::find(hand.begin(), hand.end(), drawn) != hand.end() ? drawn : -1);
        }
    });
}

// Handles a client's report that its own countdown ended. An open window is closed as if its timer
// had fired, using the current serial so that the check passes; in turn phases the report is only
// logged.
void CMJServerTable::TimeoutReport(int chair) {
    Log("timeout-report chair=%d phase=%d turn=%d", chair, static_cast<int>(m_phase), m_turn);
    if (m_phase == Phase::Claims || m_phase == Phase::Robbing)
        ClaimsTimedOut(m_serial);
    Pump();
}

// The other chairs hear of the departure with 2 at offset 16. The chair then becomes a robot, and
// SetPlayer has it play at once whatever it owed.
void CMJServerTable::PlayerLeft(int chair) {
    if (chair < 0 || chair >= kChairs || m_robot[chair])
        return;
    Log("left chair=%d", chair);
    std::string data = Head(chair);
    payload::PutWord(data, 16, 2);
    for (int c = 0; c < kChairs; ++c)
        if (c != chair)
            Send(c, kNotifyLeftOrBack, data);
    SetPlayer(chair, m_userId[chair], true);
}

// The other chairs hear of the return with 1 at offset 16; during a hand the chair's hand record
// is also sent to it.
void CMJServerTable::PlayerBack(int chair) {
    if (chair < 0 || chair >= kChairs)
        return;
    Log("back chair=%d", chair);
    std::string data = Head(chair);
    payload::PutWord(data, 16, 1);
    for (int c = 0; c < kChairs; ++c)
        if (c != chair)
            Send(c, kNotifyLeftOrBack, data);
    if (Playing())
        Send(chair, kNotifyHandResent, HandRecord(chair));
}

// Plays up to count more hands without timers. Each pass starts a hand if the table is idle,
// drains the queue and forces any open window's timeout. It stops when a player chair must draw or
// act, after stepLimit passes, or when a hand will not start, and returns the total number of
// hands played.
int CMJServerTable::PlayHands(int count, int stepLimit) {
    const int target = m_handsPlayed + count;
    int steps = 0;
    while (m_handsPlayed < target && steps++ < stepLimit) {
        if (m_phase == Phase::Idle && !StartHand())
            break;
        Pump();
        if (m_phase != Phase::Idle) {
            // Nothing queued and the hand not over: a chair that is no robot
            // is waited on; act as its time-out would.
            if (!m_robot[m_turn < 0 ? 0 : m_turn] && (m_phase == Phase::Draw || m_phase == Phase::Act))
                break;
            // Undecided chairs are passed here, just as the claim timer would pass them.
            if (m_phase == Phase::Claims || m_phase == Phase::Robbing)
                ClaimsTimedOut(m_serial);
        }
    }
    if (m_handsPlayed < target)
        Log("error what=\"hands not finished\" played=%d wanted=%d", m_handsPlayed, target);
    return m_handsPlayed;
}

} // namespace mjserver
