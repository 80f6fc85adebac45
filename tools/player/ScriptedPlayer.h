#pragma once
// A person at the table, scripted: on every tick of the user-interface
// thread it looks at the live table (TableSight) and moves, presses or
// releases the mouse through the display's input (PointerInput), one step
// at a time, as a person's hand would. Two ways to play:
//  - auto-play: press "开始" when it shows, switch "托管" on, and after each
//    hand read the settlement panel and press "确定" (which ends auto-play,
//    so "托管" is pressed again);
//  - hand: play by clicks: 胡 when offered, else 杠, 碰, 吃 (the tiles of a
//    kong or chi with several choices picked), on the own turn throw a tile; pictures
//    of the table at the deal, mid-hand and the settlement;
//  - random: a seeded random legal player for soaking the client: any tile
//    of the hand thrown, any offered claim or 过 (some answered late), the
//    tiles of a kong or chi with several choices picked, a kong choice
//    opened and cancelled, "杠" pressed again while a kong waits, "托管"
//    switched on and off now and then, and the table style changed now and
//    then; it logs an own turn on which no tile could be thrown;
//  - journey: one of a person's journeys (tools/player/Journey.h), the hand
//    played on by the hand player whenever the journey lets it.
// After the hands asked for (if any) it closes the main window.

#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/player/Journey.h"
#include "tools/player/PointerInput.h"
#include "tools/player/TableSight.h"

// Appends item to a comma-separated list for a log line, the comma first when
// asked. Appended in steps: a literal added to a temporary string makes g++
// 12's optimiser warn of overlapping copies that cannot happen.
inline void AppendListed(std::string& list, bool comma, const std::string& item) {
    if (comma)
        list += ',';
    list += item;
}

struct PlayerSettings {
    enum class Mode { Off, AutoPlay, Hand, Random, Journey };
    // The environment variables scripts/run sets.
    static constexpr const char* kModeVariable = "QORV_PLAYER";        // autoplay | hand | random | journey
    static constexpr const char* kHandsVariable = "QORV_PLAYER_HANDS"; // hands to settle, 0 no end
    static constexpr const char* kLogVariable = "QORV_PLAYER_LOG";     // the player's log file
    static constexpr const char* kShotsVariable = "QORV_PLAYER_SHOTS"; // folder of the table pictures
    static constexpr const char* kSeedVariable = "QORV_PLAYER_SEED";   // the random player's seed
    static constexpr const char* kJourneyVariable = "QORV_PLAYER_JOURNEY"; // the journey's name

    Mode mode = Mode::Off;
    int hands = 1;
    std::string logPath;
    std::string shotsFolder;
    unsigned seed = 1;
    std::string journey;

    static PlayerSettings FromEnvironment();
};

class ScriptedPlayer {
public:
    // The player's clock: one look and at most one step of the hand per tick.
    static constexpr unsigned kTickMs = 50;
    // Ticks between a finished click and the next look that may click.
    static constexpr int kAfterClickTicks = 8;
    // Ticks the table must rest before a picture (the animations end).
    static constexpr int kSettleTicks = 40;
    // Ticks the settlement panel is looked at before "确定".
    static constexpr int kPanelTicks = 20;
    // The own discards before the mid-hand picture.
    static constexpr int kMidHandDiscards = 3;
    // A claim button pressed this often while the offer shows is taken as
    // refused for the rest of the offer.
    static constexpr int kSameClickLimit = 3;
    // The random player: one look in this many switches "托管" on (on an
    // own turn) or changes the table style (while waiting); auto-play then
    // stays on for a random number of ticks in the range.
    static constexpr int kAutoPlayOneIn = 60;
    static constexpr int kStyleOneIn = 400;
    static constexpr int kAutoPlayMinTicks = 100;
    static constexpr int kAutoPlayMaxTicks = 400;
    // Picks without leaving the pick mode before the pick is cancelled.
    static constexpr int kPickLimit = 4;
    // One offer of another seat's discard in this many is answered late, after
    // a random number of looks in the range: a claim that comes while another
    // chair's claim is still undecided is told to wait.
    static constexpr int kLateClaimOneIn = 2;
    static constexpr int kLateClaimMinLooks = 4;
    static constexpr int kLateClaimMaxLooks = 50;
    // One kong choice in this many is cancelled ("杠" again) before a pick.
    static constexpr int kCancelKongOneIn = 2;
    // One look in this many while an own kong waits presses "杠" again,
    // which must do nothing.
    static constexpr int kKongAgainOneIn = 3;
    // One own turn in this many the tiles offered for a kong are let be and a
    // tile is thrown.
    static constexpr int kLetKongBeOneIn = 4;
    // One own throw in this many the soak throws any tile; the others keep
    // the tiles that pair with another (a tile alone goes first), so that
    // pengs, kongs and kong choices come about.
    static constexpr int kAnyTileOneIn = 3;
    // An own turn (the clock at the own seat, fourteen tiles held) that lasts
    // this long without a throw is logged as stuck: a person finds no tile
    // that can be thrown. Below the turn's own time-out.
    static constexpr DWORD kStuckTurnMs = 12000;

    explicit ScriptedPlayer(PlayerSettings settings);
    ~ScriptedPlayer();
    ScriptedPlayer(const ScriptedPlayer&) = delete;
    ScriptedPlayer& operator=(const ScriptedPlayer&) = delete;

    void Tick();
    // The player is done and asked the window to close.
    bool Left() const { return m_left; }

    // ---- The hands and eyes a journey uses (tools/player/Journey.h).
    using Finder = std::function<Entity*(const TableSight&)>;
    enum class Press { Left, Right, Double };

    // One line of the player's log.
    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Starts a click on what the finder shows; false when it shows nothing.
    bool StartClick(const TableSight& sight, const std::string& what, Finder find);
    // Starts a click on a point of the table view (the bare cloth).
    bool StartClickAt(const TableSight& sight, const std::string& what, POINT viewPoint);
    // Starts a click (right click, double click) on a point of a window's
    // client area: a pane, a control, a dialog's button, a menu. False when
    // the window is not a visible window.
    bool StartClickOnWindow(HWND window, POINT client, const std::string& what, Press press = Press::Left);
    // Keys and text to the focus window, at once; logged. False when the
    // display's input cannot type them.
    bool PressKey(UINT key);
    bool TypeText(const std::string& gbk);
    // The player does nothing for that many ticks (a person reads).
    void Wait(int ticks) { m_wait = ticks; }
    // The hand player's look: claims, the own discard (true when it acted).
    bool PlayHand(const TableSight& sight);
    // The random player's look without its switches of auto-play and the
    // table style: any tile, any claim or 过, the picks of a choice.
    bool PlayRandomHand(const TableSight& sight);
    int Below(int n);
    bool OneIn(int n);
    int PanelsClosed() const { return m_panelsClosed; }
    // The own tiles thrown by the hand player this hand.
    int Discards() const { return m_discards; }
    // What the frame's close box gives the main window (WM_SYSCOMMAND
    // SC_CLOSE), posted; false when there is no main window. The player
    // looks on: a journey answers what the close asks.
    bool PostClose();
    // A picture of a window (a box, a menu, a pane) named name.png in the
    // run's pictures folder, logged; nothing when the run names no folder.
    void TakePicture(HWND window, const std::string& name);
    int Actions() const { return m_actions; }
    // An own action clicked: counted and logged.
    void Acted(const std::string& what, int face = -1);
    // The own hand against the sort button's order, logged when it differs;
    // true when it is in order.
    bool CheckHandOrder(const TableSight& sight);
    // On the own turn every other seat holds 13 tiles as a person counts
    // them (backs, faces and melds); a seat that does not is logged once a
    // hand.
    void CheckSeatTiles(const TableSight& sight);
    // An own turn to throw that does not end is logged once.
    void CheckTurnEnds(const TableSight& sight);
    // The mouse moved off everything that reacts to it (the table's bare
    // corner), as a person moves it away before looking.
    void MoveMouseAway(const TableSight& sight) { RestMouse(sight); }
    // The folder the pictures go to; empty when none was asked for.
    const std::string& PicturesFolder() const { return m_settings.shotsFolder; }

    // ---- The requests the client sends (tools/player/WatchedSession.h).
    // A request about to go out. A move of the own seat (a tile thrown, a
    // draw, a flower, a claim, a kong, a hu or 过) sent while an own claim
    // was told to wait and waits still is logged as "wait request", with
    // whether auto-play was on and whether it is the waiting claim asked
    // again (as the turn's time-out does).
    void RequestSending(DWORD code, const BYTE* data, size_t length);
    // Its reply code (0 when none came): the own move told to wait.
    void RequestAnswered(DWORD code, DWORD replyCode);

private:
    struct Click {
        std::string what;
        Finder find;          // none: the point of the window below
        HWND window = nullptr; // none: the table view
        POINT viewPoint{};
        Press press = Press::Left;
        int step = 0; // 0 moved there, then one step per press and release
        POINT at{};
    };

    bool BeginClick(std::unique_ptr<Click> click);
    bool Locate(const Click& click, POINT* at) const;
    void StepClick();
    // The mouse off everything the table reacts to, before a picture.
    void RestMouse(const TableSight& sight);
    // A picture of the table pane named name.png once the table has rested;
    // true while it is still waiting.
    bool TakePictureWhenRested(const TableSight& sight, const std::string& name);

    bool LookAtPanel(const TableSight& sight);
    bool PlayAutoPlay(const TableSight& sight);
    bool PlayJourney(const TableSight& sight);
    bool Claim(const TableSight& sight);
    // A claim button pressed again while the same offer shows.
    void CountClaimClick(const std::string& what);
    void Leave(const TableSight& sight);

    // The random player.
    bool PlayRandom(const TableSight& sight);
    bool DiscardAtRandom(const TableSight& sight);
    std::vector<int> LoneTiles(const TableSight& sight, const std::vector<int>& places);
    bool Pick(const TableSight& sight);
    // While an own kong waits: "杠" pressed again now and then.
    bool PressKongAgain(const TableSight& sight);
    // The soak's own moves (late claims, cancelled kong choices, "杠" again)
    // belong to the random player alone: the journeys that play its hand
    // keep the choices their seeds lead to.
    bool Soaking() const { return m_settings.mode == PlayerSettings::Mode::Random; }
    bool ClaimAtRandom(const TableSight& sight);
    bool AnswerNow(const TableSight& sight, std::vector<ClaimButton>& offered);
    bool SwitchAutoPlay(const TableSight& sight);

    PlayerSettings m_settings;
    std::unique_ptr<PointerInput> m_pointer;
    std::FILE* m_log = nullptr;
    std::unique_ptr<Click> m_click;
    std::unique_ptr<Journey> m_journey;
    int m_wait = 0;
    bool m_left = false;
    bool m_greeted = false;

    // The hand in play.
    int m_discards = 0;
    std::set<std::string> m_taken;   // pictures taken
    std::string m_resting;           // the picture waited for
    int m_restTicks = 0;
    std::string m_lastClaim;
    int m_sameClaims = 0;
    std::set<std::string> m_refused; // buttons that did nothing this offer
    bool m_chiTried = false;

    // The settlement panels.
    bool m_panelRead = false;
    int m_panelTicks = 0;
    int m_panelsRead = 0;
    int m_panelsClosed = 0;

    // The random player.
    std::mt19937 m_random;
    int m_actions = 0;
    int m_autoPlayTicks = 0; // ticks auto-play stays on
    int m_picks = 0;         // picks in the current pick mode
    int m_claimDelay = -1;   // looks before the offer is answered; -1 a new offer
    bool m_kongPressedAgain = false; // "杠" pressed again during this wait
    DWORD m_turnSince = 0;   // when the own turn to throw began; 0 none
    bool m_turnStuck = false; // this turn was logged as stuck
    std::vector<int> m_lastDisorder; // the hand last found out of order, logged once
    std::set<std::pair<int, int>> m_miscounted; // (hand, seat) found holding a wrong count, logged once

    // The requests the client sends.
    DWORD m_sendingMove = 0; // the own move going out now, 0 none
    DWORD m_waitedMove = 0;  // the own move last told to wait
};
