// The table's game notifications on arbitrary payloads (the hand's start and
// end, draws, discards, claims and melds, and the product's own codes). The product's notification sink hands each
// to the table of a client in a running scene: the product's table view on
// a main window drives the engine and the turn clock from its window timers
// on a virtual clock, and the hand was dealt by the test server's table and
// entered from its state area, as a client entering a running hand does.
// The client's requests go to that server table, robots at the other chairs.
//
// The input is a run of records as NotifyRecords.h describes; the codes are
// notifyfuzz::kTableCodes. The hand is dealt once and kept: before each
// input the client enters it again from the dealt state area (the table
// reset as for a new hand, then restored), and the server's table is dealt
// again only when the input before sent it a request that may have changed
// it, so that every input starts from the same table. While the records run
// the main window is hidden, as a minimised one is: the engine runs its
// frames and timers without drawing them; after a record that asks for it
// (NotifyRecords.h) the window shows and draws one frame of the table as the
// record left it. After each notification the table's records (the hands,
// the rows, the last discards and the wall's face-up tiles) may hold only
// tiles of the game's set, the blank face or no tile (-1), and the clock must
// show a position of its face.
//
// The seed corpus (corpus/table_notify/) is real notifications of the test
// server's table, recorded by this program with the environment variable
// QORV_TABLE_NOTIFY_CAPTURE=<folder>: the client plays hands on auto-play
// against the server's table, and every notification sent to its chair
// goes into seeds (single ones, the first runs of each hand and runs along
// it). The product's own codes (400006-400008), the chat text and the other
// platform codes the table's server does not send are written from their
// documented layouts. Each code's first notification is written again with
// one word of its layout set to 0, -1, the smallest and the largest int.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/MJGameInfoEx.h"
#include "app/MJGameNotifyEx.h"
#include "app/MJGameTableView2.h"
#include "app/MJSeatPanelEx.h"
#include "client/GameApp.h"
#include "net/LittleEndian.h"
#include "net/VxlLog.h"
#include "platform/base/Path.h"
#include "platform/base/Time.h"
#include "platform/win.h"
#include "table/MJGame.h"
#include "table/MJGameNotify.h"
#include "table/TableState.h"
#include "tests/fuzz/NotifyRecords.h"
#include "tests/fuzz/ProgramFolder.h"
#include "tests/table/TableMainWindow.h"
#include "tests/table/TableRequest.h"
#include "tests/table/TableTestApp.h"
#include "tools/testserver/GameCodes.h"
#include "tools/testserver/MJServerTable.h"

namespace {

namespace fs = std::filesystem;
using tableplay::CMJServerTable;
using tableplay::kOwnChair;

void Check(bool condition) {
    if (!condition)
        __builtin_trap();
}

using notifyfuzz::kStepMs;
using notifyfuzz::Notice;
constexpr std::span<const DWORD> kCodes(notifyfuzz::kTableCodes);

constexpr int kUserBase = 7001;
constexpr int kTableWidth = 744;
constexpr int kTableHeight = 710;
constexpr uint32_t kHandSeed = 1;

// The product's table with the records the checks read.
class FuzzGame : public CMJGameEx {
public:
    using CMJGame::m_discardTiles;
    using CMJGame::m_flowerTiles;
    using CMJGame::m_handTiles;
    using CMJGame::m_lastDiscards;
    using CMJGame::m_nClockFrame;
    using CMJGame::m_wallTiles;
};

// The client at a table of the test server, as the client benchmark sets
// it up: the application, the product's game information, seat panel and
// table, its table view on a main window, the request sender answered by
// the server's table.
class Client {
public:
    bool Start() {
        if (fuzzfolder::MakeProgramFolder("table-notify").empty())
            return false;
        CGameApp::BoxHandlers().notice = [](const GameNotice&) {};
        CGameApp::BoxHandlers().systemBox = [](const std::string&, UINT) { return IDOK; };
        CGameApp::BoxHandlers().messageBox = [](const std::string&, const std::string&, const std::string&, int&,
                                                UINT) { return IDOK; };
        m_app.SetOwnChair(kOwnChair);
        for (int c = 0; c < 4; ++c)
            m_app.Seat(c, kUserBase + c, "p" + std::to_string(c));
        m_app.silent = TRUE;
        m_app.game = &m_game;
        m_app.info = &m_info;
        m_app.panel = &m_panel;
        m_panel.LoadSeatPlayers();
        m_app.session = &m_request;
        if (!m_main.CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, 0, 0, kTableWidth + 280, kTableHeight + 40,
                             nullptr, nullptr))
            return false;
        m_app.m_pMainWnd = &m_main;
        m_view = new CMJGameTableView2; // deletes itself with its window
        if (!m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kTableWidth, kTableHeight), &m_main,
                            AFX_IDW_PANE_FIRST, nullptr))
            return false;
        m_main.table = m_view;
        if (!m_view->AttachEngine(&m_game))
            return false;
        m_view->OnInitialUpdate();
        m_view->SendMessage(WM_APP + 1457, 0, 0);
        if (!m_game.IsScreenReady())
            return false;
        // Hidden until Draw shows it.
        m_main.ShowWindow(SW_HIDE);
        return true;
    }

    // A new hand of the server's table with the seed; the notifications it
    // sends to the own chair from now on are kept when `keep`.
    bool NewHand(uint32_t seed, bool keep) {
        m_request.table = nullptr;
        m_table.reset();
        m_notices.clear();
        mjserver::TableOptions options;
        options.seed = seed;
        options.room = 4;
        options.table = 9;
        mjserver::TableOutput output;
        output.notify = [this, keep](int chair, DWORD code, const std::string& data) {
            if (chair == kOwnChair && keep)
                m_notices.push_back({code, data});
        };
        m_table = std::make_unique<CMJServerTable>(options, output);
        m_request.table = m_table.get();
        for (int c = 0; c < 4; ++c)
            m_table->SetPlayer(c, kUserBase + c, c != kOwnChair);
        return m_table->StartHand();
    }

    // The hand the inputs start from: dealt once, and again only after an
    // input sent the server's table a request other than the presence
    // notice (one that may have changed it); the client then enters it.
    bool Prepare() {
        bool touched = m_table == nullptr;
        for (DWORD code : m_request.codes)
            touched = touched || code != gamecode::kReqPresence;
        m_request.codes.clear();
        if (touched) {
            if (!NewHand(kHandSeed, false))
                return false;
            m_dealtArea = m_table->StateArea(kOwnChair);
        }
        Enter(m_dealtArea);
        return true;
    }

    // The client enters the running hand: the enter reply's state area, then
    // the restore (which resets the table as a new hand does); auto-play
    // off, nothing of an earlier input kept.
    void Enter() { Enter(m_table->StateArea(kOwnChair)); }
    void Enter(const std::string& area) {
        std::memcpy(m_info.GetStateArea(), area.data(), std::min<size_t>(area.size(), tablestate::kStateAreaSize));
        if (m_game.IsAutoPlayOn())
            m_game.ToggleAutoPlay();
        m_game.RestoreRunningGame();
        m_app.sounds.clear();
    }

    // The windows (engine frames, the table's timers) run for the time. The
    // main window is hidden, as a minimised one is: the engine runs its
    // frames without drawing them.
    void Run(uint64_t ms) {
        for (uint64_t t = 0; t <= ms; t += kStepMs) {
            m_clock->Advance(kStepMs);
            MSG msg;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessage(&msg);
        }
    }

    // The table drawn as it stands: the main window shows for one frame of
    // the engine, then hides again.
    void Draw() {
        m_main.ShowWindow(SW_SHOWNA);
        Run(static_cast<uint64_t>(m_game.GetFrameInterval()));
        m_main.ShowWindow(SW_HIDE);
    }

    void Dispatch(DWORD code, const BYTE* payload, int length) {
        m_sink.DispatchNotification(code, payload, length);
        m_app.sounds.clear();
    }

    // Tiles of the game's set, the blank face or no tile in every record the
    // notifications write; the clock on a position of its face.
    void CheckTable() {
        auto tile = [this](int face) { return face == -1 || face == kBlankFace || m_game.IsGameTile(face); };
        for (int seat = 0; seat < kSeats; ++seat) {
            for (const MJTILE& r : m_game.m_handTiles[seat])
                Check(!r.shown || tile(r.nFace));
            for (const MJTILE& r : m_game.m_discardTiles[seat])
                Check(!r.shown || tile(r.nFace));
            for (const MJTILE& r : m_game.m_flowerTiles[seat])
                Check(!r.shown || tile(r.nFace));
            Check(!m_game.m_lastDiscards[seat].shown || tile(m_game.m_lastDiscards[seat].nFace));
        }
        // The wall shows a face only where it lies face up.
        for (const MJTILE& r : m_game.m_wallTiles)
            Check(!r.shown || !r.faceUp || tile(r.nFace));
        Check(m_game.m_nClockFrame >= 0 && m_game.m_nClockFrame < 8);
        Check(m_game.KW_GetPointTo() >= 0 && m_game.KW_GetPointTo() < 8);
    }

    // ---- Capture of the seed corpus.
    // Plays the entered hand to its end on auto-play as the benchmark does,
    // delivering and recording every notification; false when it stuck.
    bool PlayOut(std::vector<Notice>* played) {
        if (!m_game.IsAutoPlayOn())
            m_game.ToggleAutoPlay();
        m_game.RestartRobotSteps();
        const uint64_t interval = static_cast<uint64_t>(m_game.GetFrameInterval());
        uint64_t waitingForDraw = 0;
        for (uint64_t ms = 0; m_table->Playing(); ms += interval) {
            if (ms > 10ull * 60 * 1000)
                return false;
            Deliver(played);
            const bool drawDue =
                m_table->TurnChair() == kOwnChair && m_table->GetPhase() == CMJServerTable::Phase::Draw;
            waitingForDraw = drawDue ? waitingForDraw + interval : 0;
            if (waitingForDraw >= 1000) {
                m_game.DrawAfterClaimWindow();
                waitingForDraw = 0;
            }
            m_clock->Advance(interval);
            MSG msg;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessage(&msg);
        }
        Deliver(played);
        return true;
    }
    void Deliver(std::vector<Notice>* played) {
        while (!m_notices.empty()) {
            const Notice notice = std::move(m_notices.front());
            m_notices.pop_front();
            played->push_back(notice);
            Dispatch(notice.code, reinterpret_cast<const BYTE*>(notice.data.data()),
                     static_cast<int>(notice.data.size()));
        }
    }
    std::vector<Notice> TakeNotices() {
        std::vector<Notice> out(m_notices.begin(), m_notices.end());
        m_notices.clear();
        return out;
    }
    CMJServerTable* Table() { return m_table.get(); }
    // The folder of the table's art and files, made by Start.

private:
    platform::ScopedVirtualClock m_clock{1000};
    CTableTestApp m_app;
    CMJGameInfoEx m_info;
    CMJSeatPanelEx m_panel;
    FuzzGame m_game;
    tableplay::TableRequest m_request{&m_app};
    CMJGameNotifyEx m_sink;
    tabletest::TableMainWindow m_main;
    CMJGameTableView2* m_view = nullptr;
    std::unique_ptr<CMJServerTable> m_table;
    std::string m_dealtArea;
    std::deque<Notice> m_notices;
};

Client* g_client = nullptr;

// ---- The seed corpus.

std::string Records(const std::vector<Notice>& run, uint8_t runTime) {
    return notifyfuzz::Records(kCodes, run, runTime);
}

using notifyfuzz::FirstWords;
using notifyfuzz::WordsPayload;
using notifyfuzz::WriteSeed;

// The words of a notification whose bounds the client meets: every word of
// a short one; of the start and result records the words the table and the
// panes read (the hand number, stakes and dealer, the options, the seconds of
// a turn and a claim, each chair's tile count and flowers; the flags, chair
// count, old scores and silver, the changes, levels, winners, the entry count
// and the first tile of a final hand); of texts the user id before them.
std::vector<int> BoundWords(const Notice& n) {
    switch (n.code) {
    case 211040: return {8, 9, 10, 11, 14, 18, 21, 22, 28, 39, 49, 50, 51, 52, 53, 229, 233};
    case 211080: return {0, 1, 2, 8, 40, 48, 72, 73, 80, 81, 96, 165, 166, 181, 212};
    case 400006:
    case 211400: return {0};
    case 201210: return {0, 3};
    default: return FirstWords(static_cast<int>(std::min<size_t>(n.data.size() / 4, 24)));
    }
}

// Plays hands and writes the seeds; answers the process's exit status.
int Capture(const std::string& folder) {
    fs::create_directories(folder);
    std::map<DWORD, int> singles;
    // The first notification of each code that carries a payload.
    std::map<DWORD, Notice> firsts;
    constexpr int kHands = 3;
    for (int hand = 0; hand < kHands; ++hand) {
        const uint32_t seed = kHandSeed + static_cast<uint32_t>(hand);
        if (!g_client->NewHand(seed, true))
            return 1;
        // What the hand's start sent (the round start, the players ready).
        std::vector<Notice> played = g_client->TakeNotices();
        g_client->Enter();
        if (!g_client->PlayOut(&played)) {
            std::fprintf(stderr, "hand %d stuck\n", hand);
            return 1;
        }
        std::fprintf(stderr, "hand %d: %zu notifications\n", hand, played.size());
        const std::string h = "hand" + std::to_string(hand);
        for (const Notice& n : played)
            if (!n.data.empty())
                firsts.emplace(n.code, n);
        // One of each code, up to three.
        for (const Notice& n : played)
            if (singles[n.code]++ < 3)
                WriteSeed(folder, h + "-one-" + std::to_string(n.code) + "-" + std::to_string(singles[n.code]),
                          Records({n}, 5));
        // The first runs of the hand (each record drawn), and runs of six
        // along it.
        for (size_t length : {2, 4, 8, 16, 32})
            if (length <= played.size())
                WriteSeed(folder, h + "-first-" + std::to_string(length),
                          Records(std::vector<Notice>(played.begin(),
                                                      played.begin() + static_cast<std::ptrdiff_t>(length)),
                                  10 | notifyfuzz::kDrawBit));
        for (size_t at = 0; at + 6 <= played.size(); at += 9)
            WriteSeed(folder, h + "-run-" + std::to_string(at),
                      Records(std::vector<Notice>(played.begin() + static_cast<std::ptrdiff_t>(at),
                                                          played.begin() + static_cast<std::ptrdiff_t>(at) + 6),
                              10));
    }
    // The codes the table's server does not send, written from their layouts.
    const std::vector<Notice> own = {
        {400006, WordsPayload({kUserBase + 2}, 80).replace(16, 8, "going!!\0", 8)},
        {400007, WordsPayload({kUserBase + 1, 0, 0, 0, kUserBase + 2, 1}, 24)},
        {400008, WordsPayload({0, 1, 0, 1}, 16)},
        {201210, WordsPayload({kUserBase + 3, 0, 0, 3}, 64).replace(48, 6, "hello\0", 6)},
        {211000, WordsPayload({kUserBase + 2, 2, 1, 0, 0, -40, -200}, 28)},
        {229500, WordsPayload({0, 0, 0, 2, 2}, 20)},
        {229500, WordsPayload({0, 0, 0, 3, 6}, 20)},
        {211300, std::string()},
        {221160, WordsPayload({kUserBase + 1, 0, 0, 0, kUserBase, 0}, 24)},
    };
    for (size_t i = 0; i < own.size(); ++i) {
        WriteSeed(folder, "own-" + std::to_string(own[i].code) + "-" + std::to_string(i), Records({own[i]}, 5));
        if (!own[i].data.empty())
            firsts.emplace(own[i].code, own[i]);
    }
    // Each code's first notification with one word at each extreme.
    for (const auto& [code, n] : firsts)
        notifyfuzz::WriteExtremeSeeds(folder, "extreme", kCodes, {}, n, BoundWords(n), 5);
    return 0;
}

} // namespace

// The font library keeps its caches for the process's life: not a leak of
// the table's.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

// The table carries work from one input into the next by design: a move of
// the clock hand or a fade still running when an input ends, whose blocks
// the next input frees. libFuzzer's check after every input then sees more
// blocks made than freed on about half of them, runs each such input again
// and scans the whole heap, which took most of the time, and gives the check
// up by itself after a thousand tries. So it is off unless the command line
// asks for it; LeakSanitizer still checks the whole run when it ends.
static void LeakCheckOffUnlessAsked(int* argc, char*** argv) {
    static std::vector<char*> args;
    static char off[] = "-detect_leaks=0";
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-detect_leaks=", 14) == 0)
            return;
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, off);
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    LeakCheckOffUnlessAsked(argc, argv);
    VxlLogInit(nullptr, 0x8);
    g_client = new Client;
    if (!g_client->Start()) {
        std::fprintf(stderr, "the client did not start\n");
        std::exit(1);
    }
    if (const char* folder = std::getenv("QORV_TABLE_NOTIFY_CAPTURE"); folder != nullptr && *folder != '\0')
        std::exit(Capture(folder));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Client& client = *g_client;
    if (!client.Prepare())
        return 0;
    notifyfuzz::ForEachRecord(kCodes, data, size, [&client](const notifyfuzz::Record& r) {
        client.Dispatch(r.code, r.payload, r.length);
        client.Run(r.runMs);
        if (r.draw)
            client.Draw();
        client.CheckTable();
    });
    return 0;
}
