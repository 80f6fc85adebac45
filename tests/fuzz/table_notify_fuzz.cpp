// The table's game notifications on arbitrary payloads (the hand's start and
// end, draws, discards, claims and melds, and the product's own codes). The product's notification sink hands each
// to the table of a client in a running scene: the product's table view on
// a main window drives the engine and the turn clock from its window timers
// on a virtual clock, and the hand was dealt by the test server's table and
// entered from its state area, as a client entering a running hand does.
// The client's requests go to that server table, robots at the other chairs.
//
// An input is a run of notifications, each one record:
//   byte 0       the code (an index into kCodes)
//   bytes 1-2    the payload's length (little-endian), cut at the input's end
//   byte 3       the time the windows run after it: (byte % 64) x 10 ms
//   then the payload, handed over in a block of exactly its length, so that
//   any read past it is caught.
// Before each input the hand is entered again. After each notification the
// table's records (the hands, the rows, the last discards and the wall's
// face-up tiles) may hold only tiles of the game's set, the blank face or no
// tile (-1), and the clock must show a position of its face.
//
// Left out: 229405 (the forced exit destroys the main window by design).
//
// The seed corpus (corpus/table_notify/) is real notifications of the test
// server's table, recorded by this program with the environment variable
// QORV_TABLE_NOTIFY_CAPTURE=<folder>: the client plays hands on auto-play
// against the server's table, and every notification sent to its chair
// goes into seeds (single ones, the first runs of each hand and runs along
// it). The product's own codes (400006-400008), the chat text and the other
// platform codes the table's server does not send are written from their
// documented layouts.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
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
#include "tests/table/TableMainWindow.h"
#include "tests/table/TableRequest.h"
#include "tests/table/TableTestApp.h"
#include "tools/tableart/TableArt.h"
#include "tools/testserver/MJServerTable.h"

namespace {

namespace fs = std::filesystem;
using tableplay::CMJServerTable;
using tableplay::kOwnChair;

void Check(bool condition) {
    if (!condition)
        __builtin_trap();
}

constexpr DWORD kCodes[] = {
    // The table's game notifications: round, draw, discard, claims, kongs, flowers, result.
    211040, 211080, 201160, 221170, 229160, 221050, 221160, 221200, 229165, 229170, 229175, 229180, 229185, 229190,
    229195, 229197, 229199, 229210, 229500, 211300, 211400, 211700,
    // The product's own notifications.
    400006, 400007, 400008, 201210, 211000, 211011, 211010, 211028,
};
constexpr size_t kCodeCount = sizeof kCodes / sizeof kCodes[0];

constexpr int kUserBase = 7001;
constexpr int kTableWidth = 744;
constexpr int kTableHeight = 710;
constexpr uint32_t kHandSeed = 1;
constexpr size_t kRecordHead = 4;
constexpr uint64_t kStepMs = 10;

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
        char pattern[] = "/tmp/qorv-table-notify-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return false;
        m_folder = pattern;
        platform::SetModulePathForTests(m_folder + "/qorv");
        std::string error;
        if (!tableart::WriteTableArt(m_folder + "/", &error)) {
            std::fprintf(stderr, "table art: %s\n", error.c_str());
            return false;
        }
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
        return m_game.IsScreenReady();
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

    // The client enters the running hand: the enter reply's state area, then
    // the restore; auto-play off, nothing of an earlier input kept.
    void Enter() {
        const std::string area = m_table->StateArea(kOwnChair);
        std::memcpy(m_info.GetStateArea(), area.data(), std::min<size_t>(area.size(), tablestate::kStateAreaSize));
        if (m_game.IsAutoPlayOn())
            m_game.ToggleAutoPlay();
        m_game.RestoreRunningGame();
        m_app.sounds.clear();
    }

    // The windows (engine frames, the table's timers) run for the time.
    void Run(uint64_t ms) {
        for (uint64_t t = 0; t <= ms; t += kStepMs) {
            m_clock->Advance(kStepMs);
            MSG msg;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessage(&msg);
        }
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
    struct Notice {
        DWORD code = 0;
        std::string data;
    };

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
    const std::string& Folder() const { return m_folder; }

private:
    platform::ScopedVirtualClock m_clock{1000};
    std::string m_folder;
    CTableTestApp m_app;
    CMJGameInfoEx m_info;
    CMJSeatPanelEx m_panel;
    FuzzGame m_game;
    tableplay::TableRequest m_request{&m_app};
    CMJGameNotifyEx m_sink;
    tabletest::TableMainWindow m_main;
    CMJGameTableView2* m_view = nullptr;
    std::unique_ptr<CMJServerTable> m_table;
    std::deque<Notice> m_notices;
};

Client* g_client = nullptr;

// ---- The seed corpus.

int CodeIndex(DWORD code) {
    for (size_t i = 0; i < kCodeCount; ++i)
        if (kCodes[i] == code)
            return static_cast<int>(i);
    return -1;
}

// The records of a run of notifications; codes outside kCodes are left out.
std::string Records(const std::vector<Client::Notice>& run, uint8_t runTime) {
    std::string out;
    for (const Client::Notice& n : run) {
        const int index = CodeIndex(n.code);
        if (index < 0 || n.data.size() > 0xffff)
            continue;
        out += static_cast<char>(index);
        out += static_cast<char>(n.data.size() & 0xff);
        out += static_cast<char>(n.data.size() >> 8);
        out += static_cast<char>(runTime);
        out += n.data;
    }
    return out;
}

void WriteSeed(const std::string& folder, const std::string& name, const std::string& bytes) {
    if (bytes.empty())
        return;
    std::ofstream(folder + "/" + name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string WordsPayload(std::initializer_list<int> words, size_t bytes) {
    std::string out(bytes, '\0');
    size_t i = 0;
    for (int w : words) {
        if (4 * i + 4 > bytes)
            break;
        WriteLe32(reinterpret_cast<BYTE*>(&out[4 * i]), static_cast<DWORD>(w));
        ++i;
    }
    return out;
}

// Plays hands and writes the seeds; answers the process's exit status.
int Capture(const std::string& folder) {
    fs::create_directories(folder);
    std::map<DWORD, int> singles;
    constexpr int kHands = 3;
    for (int hand = 0; hand < kHands; ++hand) {
        const uint32_t seed = kHandSeed + static_cast<uint32_t>(hand);
        if (!g_client->NewHand(seed, true))
            return 1;
        // What the hand's start sent (the round start, the players ready).
        std::vector<Client::Notice> played = g_client->TakeNotices();
        g_client->Enter();
        if (!g_client->PlayOut(&played)) {
            std::fprintf(stderr, "hand %d stuck\n", hand);
            return 1;
        }
        std::fprintf(stderr, "hand %d: %zu notifications\n", hand, played.size());
        const std::string h = "hand" + std::to_string(hand);
        // One of each code, up to three.
        for (const Client::Notice& n : played)
            if (singles[n.code]++ < 3)
                WriteSeed(folder, h + "-one-" + std::to_string(n.code) + "-" + std::to_string(singles[n.code]),
                          Records({n}, 5));
        // The first runs of the hand, and runs of six along it.
        for (size_t length : {2, 4, 8, 16, 32})
            if (length <= played.size())
                WriteSeed(folder, h + "-first-" + std::to_string(length),
                          Records(std::vector<Client::Notice>(played.begin(),
                                                              played.begin() + static_cast<std::ptrdiff_t>(length)),
                                  10));
        for (size_t at = 0; at + 6 <= played.size(); at += 9)
            WriteSeed(folder, h + "-run-" + std::to_string(at),
                      Records(std::vector<Client::Notice>(played.begin() + static_cast<std::ptrdiff_t>(at),
                                                          played.begin() + static_cast<std::ptrdiff_t>(at) + 6),
                              10));
    }
    // The codes the table's server does not send, written from their layouts.
    const std::vector<Client::Notice> own = {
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
    for (size_t i = 0; i < own.size(); ++i)
        WriteSeed(folder, "own-" + std::to_string(own[i].code) + "-" + std::to_string(i), Records({own[i]}, 5));
    return 0;
}

} // namespace

// The font library keeps its caches for the process's life: not a leak of
// the table's.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    VxlLogInit(nullptr, 0x8);
    g_client = new Client;
    // Every run writes its own copy of the art: it goes when the run ends.
    std::atexit([] {
        if (g_client != nullptr && !g_client->Folder().empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(g_client->Folder(), ignored);
        }
    });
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
    if (!client.NewHand(kHandSeed, false))
        return 0;
    client.Enter();
    size_t at = 0;
    while (at + kRecordHead <= size) {
        const DWORD code = kCodes[data[at] % kCodeCount];
        const size_t length = std::min<size_t>(data[at + 1] | (data[at + 2] << 8), size - at - kRecordHead);
        const uint64_t runMs = (data[at + 3] % 64) * kStepMs;
        // A block of exactly the payload's length.
        std::vector<BYTE> payload(data + at + kRecordHead, data + at + kRecordHead + length);
        payload.shrink_to_fit();
        client.Dispatch(code, payload.empty() ? nullptr : payload.data(), static_cast<int>(payload.size()));
        client.Run(runMs);
        client.CheckTable();
        at += kRecordHead + length;
    }
    return 0;
}
