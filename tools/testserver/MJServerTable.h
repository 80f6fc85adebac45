#pragma once
// The server's side of one mahjong table: four chairs, each held by a
// client's player or by a robot of the server's own, around the rules
// engine's table. It shuffles (or lays a stacked wall), breaks the wall at
// the dice, deals, replaces flowers, answers draws, discards, claims, kongs,
// flowers and wins with the rules engine's checks, runs the claim window and
// the turn clock, acts for a player whose time runs out, settles the hand and
// tells every chair of it in the notifications the client reads. It knows
// nothing of sockets: what it sends, logs and schedules goes through the
// output it is given, so a test can play whole hands with robots alone.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/base/Types.h"

namespace mj {
class CQorvTable;
}

namespace mjserver {

constexpr int kChairs = 4;

// What the table does outside itself. Every member may be empty.
struct TableOutput {
    // A notification for the player at the chair (never called for robots).
    std::function<void(int chair, DWORD code, const std::string& payload)> notify;
    // A line for the server's log ("TABLE ...").
    std::function<void(const std::string& line)> log;
    // Runs the task after the delay; without it nothing times out and robots
    // act at once.
    std::function<void(DWORD delayMs, std::function<void()> task)> after;
};

struct TableOptions {
    int room = 0;
    int table = 0;
    // The seed of the shuffle and the dice; each hand uses seed + hand number.
    uint32_t seed = 0;
    // A stacked wall: the tile ids in wall order (136 tiles, or 144 with the
    // eight flowers 136-143); empty: shuffled.
    std::vector<int32_t> wall;
    // Seconds of the claim window and of a turn (the start record's words 39
    // and 18); a player who lets them run out is warned (229165) and, after
    // the grace, played for.
    int claimSeconds = 10;
    int turnSeconds = 20;
    int graceMs = 5000;
    // How long a robot thinks before it acts (only with a scheduler).
    int robotDelayMs = 0;
    // How long a robot offered a discard (or the robbing of an added kong)
    // thinks before it answers, a claim's call going out at once (only with a
    // scheduler; 0: it answers at once). A player's claim meanwhile is
    // answered 210050 (wait); the window's decision follows as
    // notifications. Below the claim window's seconds.
    int robotClaimMs = 0;
    // With robotClaimMs: the robots also think over a discard that only a
    // player may claim, so that every claim a player makes at once is told
    // to wait and then decided (a soak's way to meet the waits often).
    bool robotsAlwaysThink = false;
    // The base stake in points.
    int baseStake = 10;
    // Consecutive moves played for a player before it is put out (229405).
    int idleLimit = 6;
};

// The answer to a player's request: the reply code and reply words.
struct TableReply {
    DWORD code = 0;
    std::vector<int32_t> words;
};

// Reads a stacked wall: tile ids separated by white space, commas or bars;
// '#' starts a comment. FALSE (with the reason) unless it holds 136 or 144
// distinct ids below the count.
bool ParseWall(const std::string& text, std::vector<int32_t>& wall, std::string& error);
bool LoadWall(const std::string& path, std::vector<int32_t>& wall, std::string& error);

class CServerRules;

class CMJServerTable {
public:
    enum class Phase {
        Idle,    // no hand: waiting for the start notices
        Draw,    // the turn chair is to draw
        Act,     // the turn chair holds its tiles and is to discard (or kong, hu, flower)
        Claims,  // the claim window after a discard
        Robbing, // the window in which an added kong may be robbed
    };
    enum Claim { kNone = 0, kPass, kChi, kPeng, kKong, kHu };

    CMJServerTable(const TableOptions& options, TableOutput output);
    ~CMJServerTable();
    CMJServerTable(const CMJServerTable&) = delete;
    CMJServerTable& operator=(const CMJServerTable&) = delete;

    // Seats a player (robot FALSE) or makes the chair a robot; the user id is
    // the chair's in the records.
    void SetPlayer(int chair, int userId, bool robot);
    bool IsRobot(int chair) const;
    int UserId(int chair) const;

    // A chair's start notice; the hand starts once all four chairs are ready
    // (robots always are). FALSE for a bad chair.
    bool Ready(int chair);
    // Starts a hand now, whoever is ready; FALSE while one runs.
    bool StartHand();

    // The requests of a player. The chair is the acting chair; the words are
    // those the request carries after its head (see the handlers).
    TableReply Draw(int chair);
    TableReply Discard(int chair, int32_t tile);
    TableReply Pass(int chair);
    // A claim of the last discard (peng, chi or kong; call: only announced).
    // The own tiles: up to three ids (none for a hu).
    TableReply ClaimDiscard(int chair, Claim claim, std::span<const int32_t> ownTiles, bool call);
    TableReply Hu(int chair, int how);
    TableReply ConcealedKong(int chair, int32_t tile);
    TableReply AddedKongCall(int chair, int32_t tile);
    TableReply AddedKong(int chair, int32_t tile);
    TableReply Flower(int chair, int32_t flower);
    // The player's countdown stuck: an open claim or robbing window is closed
    // now (the turn clocks run out on their own).
    void TimeoutReport(int chair);
    // A player left (its chair is played by a robot) or came back.
    void PlayerLeft(int chair);
    void PlayerBack(int chair);

    // The state area (6712 bytes) of a running hand as the chair sees it:
    // the enter-game and resynchronisation replies.
    std::string StateArea(int chair) const;
    // The start record (936 bytes) of the running hand for the chair.
    std::string StartRecord(int chair) const;
    // The chair's hand as the hand-resent notification carries it.
    std::string HandRecord(int chair) const;

    Phase GetPhase() const { return m_phase; }
    bool Playing() const { return m_phase != Phase::Idle; }
    int TurnChair() const { return m_turn; }
    int HandsPlayed() const { return m_handsPlayed; }
    int HandNumber() const { return m_handNumber; }
    // The result record of the last hand (empty before the first ends).
    const std::string& LastResult() const { return m_lastResult; }
    // The tiles a chair holds in its hand (not its melds), ascending.
    std::vector<int32_t> HandTiles(int chair) const;
    // The rules engine's table (null before the first hand), for reading.
    const mj::CQorvTable* Rules() const;
    // Runs what robots and time-outs queued until the table waits for a player.
    void Pump();
    // Plays hands with robots in every chair until the count has ended (or the
    // step limit is reached, which is logged). Needs no scheduler.
    int PlayHands(int count, int stepLimit = 20000);

private:
    struct Decision {
        Claim claim = kNone;
        int32_t tiles[3] = {-1, -1, -1};
        bool offered = false;
        bool announced = false; // its call went out
        // Called, its meld not asked for yet: the chair may still take the
        // call back with a pass (or by drawing, when it plays next).
        bool onlyCalled = false;
        // A robot's answer it still thinks over (robotClaimMs): the window
        // waits for it.
        bool thinking = false;
        bool Undecided() const { return claim == kNone || onlyCalled || thinking; }
        bool Open() const { return claim == kNone || thinking; }
        void TakePass() {
            claim = kPass;
            onlyCalled = false;
            thinking = false;
        }
    };
    struct MeldEntry {
        int list = 0;
        int32_t words[7] = {};
    };

    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Send(int chair, DWORD code, const std::string& payload);
    void SendAll(DWORD code, const std::string& payload);
    std::string Head(int chair) const;
    void Enqueue(std::function<void()> task);
    void Step();
    void LogHolding(int chair);
    void ArmTimer(int ms, std::function<void()> task);
    // A robot's move: after its thinking time when there is a scheduler, else queued.
    void RobotLater(std::function<void()> task);

    // The flow of a hand.
    void EnterDraw(int chair);
    void EnterAct(int chair);
    // The chair's turn in this phase: a robot plays it soon, a player gets
    // the turn's time-out.
    void EnterTurn(int chair, Phase phase, const char* what);
    bool DoDraw(int chair, TableReply* reply);
    bool DoDiscard(int chair, int32_t tile);
    void OpenClaims(int discarder, int32_t tile);
    // The chair whose turn comes when the claim window passes.
    int ChairAfterDiscarder() const;
    // The turn words of a game data record as a client reads them in the
    // claim window.
    void ReportClaimWindowTurn(std::span<uint8_t> record) const;
    bool ResolveClaims();
    // Executes the winning claim of the window; the chair is then the granted one.
    bool ExecuteClaim(int chair, const Decision& decision);
    bool ExecuteClaimFor(int chair, const Decision& decision);
    void OpenRobbing(int chair, int32_t tile);
    bool ResolveRobbing();
    bool DoAddedKong(int chair, int32_t tile, TableReply* reply);
    bool DoConcealedKong(int chair, int32_t tile, TableReply* reply);
    bool DoFlower(int chair, int32_t flower, TableReply* reply);
    // After a kong's or a flower's replacement draw: the chair acts again
    // with it, or the hand ends drawn when the wall gave none. True.
    bool ContinueAfterReplacement(int chair, int32_t replacement);
    // A kong of the chair's own tiles (concealed or added): draws the
    // replacement, records the meld in the list, tells every chair; the
    // replacement (-1 none) and its wall position.
    int32_t LayOwnKong(int chair, int32_t tile, const int32_t own[3], int list, DWORD notify, const char* what,
                       int* position);
    bool DoWin(int chair, int second, int32_t tile, int how, int robbed);
    void EndHand(int decidingChair);
    void EndDrawn();
    // The replacement after a kong or flower: the tile (-1 none) and its wall place.
    int32_t DrawReplacement(int chair, int* position);
    int OwnClaimBits(int chair, int32_t tile);

    // Robots and time-outs.
    void RobotTurn(int chair);
    void RobotClaims();
    // A robot's answer decided after its thinking time (robotClaimMs).
    void RobotClaimLater(int chair);
    void TurnTimedOut(int chair, int serial);
    void ClaimsTimedOut(int serial);
    void PlayedFor(int chair);
    // The chair's tiles in the order a robot would discard them.
    std::vector<int32_t> DiscardOrder(int chair) const;
    // Discards the preferred tile (-1: none) or the first the rules accept.
    bool DiscardForChair(int chair, int32_t preferred);
    int32_t KongTileInHand(int chair) const;

    void AnnounceCall(int chair, Claim claim);
    void BroadcastMeld(DWORD code, int chair, const int32_t* entry, int wall, int32_t replacement);
    int32_t HeldOtherCopies(int chair, int32_t tile, int32_t* out, int n) const;

    TableOptions m_options;
    TableOutput m_output;
    std::unique_ptr<CServerRules> m_rules;
    Phase m_phase = Phase::Idle;
    int m_turn = -1;
    int m_handNumber = 0;
    int m_handsPlayed = 0;
    int m_serial = 0; // changes with every step of play; stale timers compare it
    std::array<int, kChairs> m_userId{};
    std::array<bool, kChairs> m_robot{};
    std::array<bool, kChairs> m_ready{};
    std::array<int, kChairs> m_idle{};
    std::array<int32_t, kChairs> m_lastDrawn{};
    std::array<Decision, kChairs> m_decisions{};
    int m_discarder = -1;
    int32_t m_discardTile = -1;
    int m_granted = -1; // the chair whose claim the window granted
    int m_konger = -1;
    int32_t m_kongTile = -1;
    // The tile of the added kong laid in the current turn, -1 none: the
    // declarer's own request for it after the call is answered, not refused.
    int32_t m_laidKongTile = -1;
    bool m_followedBanker = false;
    std::array<std::vector<MeldEntry>, kChairs> m_melds;
    std::string m_lastResult;
    std::deque<std::function<void()>> m_queue;
    bool m_pumping = false;
};

} // namespace mjserver
