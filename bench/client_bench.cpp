// The whole client's figures:
//   - ClientFrameDuringHand: the CPU time of each engine frame while the
//     client plays hands on auto-play. The product's table (its scene,
//     pictures and script host) runs in its real host view on a main window,
//     frames and the turn clock come from the view's own timers on a virtual
//     clock, and the client's requests go to the test server's table in this
//     process, robots at the other chairs. Counters: the median and the 99th
//     percentile of the frames' thread CPU time.
//   - ClientMemoryAfterTenHands: the same play for ten hands; the heap in use
//     and the resident size after the tenth hand, and their growth since the
//     first.
//   - ClientStartupToTable: the real programs of the build (the test server
//     playing the table, the test hall starting the client) in a temporary
//     program folder; from the client's process start to the table shown
//     (the enter handled), read from the client's STARTUP trace points.
//     Counters: the median and the worst over the runs.
// With QORV_BENCH_SMOKE set (CI's smoke run) each plays or starts once.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/MJGameInfoEx.h"
#include "app/MJSeatPanelEx.h"
#include "app/MJGameTableView2.h"
#include "client/GamePanes.h"
#include "platform/base/Path.h"
#include "platform/base/Time.h"
#include "platform/win.h"
#include "table/MJGame.h"
#include "table/MJGameNotify.h"
#include "tests/table/TableMainWindow.h"
#include "tests/table/TableRequest.h"
#include "tests/table/TableTestApp.h"
#include "tools/tableart/TableArt.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using tableplay::CMJServerTable;
using tableplay::kOwnChair;

constexpr int kUserBase = 7001;
constexpr int kHandsForMemory = 10;
// The table's pane on a main window as the product lays it out.
constexpr int kTableWidth = 744;
constexpr int kTableHeight = 710;
// A hand that has not ended after this much play time is stuck.
constexpr uint64_t kHandLimitMs = 10ull * 60 * 1000;
// The client draws its tile when the claim window on the discard before
// times out; here that is one second of play after the others passed.
constexpr uint64_t kClaimWindowMs = 1000;

bool Smoke() {
    const char* smoke = std::getenv("QORV_BENCH_SMOKE");
    return smoke != nullptr && *smoke != '\0' && std::strcmp(smoke, "0") != 0;
}

double ThreadCpuMicros() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// The value below which the given share of the sorted samples lies.
double Percentile(const std::vector<double>& sorted, double share) {
    if (sorted.empty())
        return 0;
    const size_t index = static_cast<size_t>(share * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(index, sorted.size() - 1)];
}

bool Fail(std::string* error, const std::string& why) {
    if (error != nullptr)
        *error = why;
    return false;
}

// A temporary folder, removed with everything in it.
class TempFolder {
public:
    explicit TempFolder(const char* name) {
        std::string pattern = (fs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) != nullptr)
            m_path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!m_path.empty())
            fs::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// ---- The played hands, in process.

// The product's table pane; the CPU time of each engine frame its frame
// timer runs is noted.
class TimedTableView : public CMJGameTableView2 {
public:
    std::vector<double>* frames = nullptr;

protected:
    void OnTimer(UINT_PTR nIDEvent) override {
        if (nIDEvent != GetFrameTimerId() || frames == nullptr) {
            CMJGameTableView2::OnTimer(nIDEvent);
            return;
        }
        const UINT before = m_nFrameCostIndex;
        const double start = ThreadCpuMicros();
        CMJGameTableView2::OnTimer(nIDEvent);
        const double spent = ThreadCpuMicros() - start;
        // The frame cost ring moves only when a frame was due and ran.
        if (m_nFrameCostIndex != before)
            frames->push_back(spent);
    }
};

struct Notice {
    DWORD code = 0;
    std::string data;
};

// The client at a table of the test server: the application, the product's
// game information and table, its notification dispatcher, the request
// sender answered by the server's table, all on this thread's windows.
class PlayedTable {
public:
    bool Start(std::string* error) {
        if (m_folder.Path().empty())
            return Fail(error, "no temporary folder");
        platform::SetModulePathForTests(m_folder.Path() + "/qorv");
        if (!tableart::WriteTableArt(m_folder.Path() + "/", error))
            return false;
        // The voices and sounds of the build's program folder.
        std::error_code failed;
        fs::copy(QORV_BENCH_PROGRAM_DIR "/sound", m_folder.Path() + "/sound", fs::copy_options::recursive, failed);
        m_app.SetOwnChair(kOwnChair);
        for (int c = 0; c < 4; ++c)
            m_app.Seat(c, kUserBase + c, "p" + std::to_string(c));
        m_app.game = &m_game;
        m_app.info = &m_info;
        m_app.panel = &m_panel;
        // The seats' players, each with a voice folder, as on entering a table.
        m_panel.LoadSeatPlayers();
        m_app.session = &m_request;
        // The engine draws only while the program's main window is visible.
        if (!m_main.CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, 0, 0, kTableWidth + 280, kTableHeight + 40,
                             nullptr, nullptr))
            return Fail(error, "no main window");
        m_app.m_pMainWnd = &m_main;
        m_view = new TimedTableView; // deletes itself with its window
        if (!m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kTableWidth, kTableHeight), &m_main,
                            AFX_IDW_PANE_FIRST, nullptr)) {
            m_view = nullptr;
            return Fail(error, "no table pane");
        }
        m_main.table = m_view;
        // As the frame starts its table pane once the client has entered.
        if (!m_view->AttachEngine(&m_game))
            return Fail(error, "the table refused the engine");
        m_view->OnInitialUpdate();
        m_view->SendMessage(WM_APP + 1457, 0, 0);
        if (!m_game.IsScreenReady())
            return Fail(error, "the table's screen is not ready");
        return true;
    }

    ~PlayedTable() {
        if (m_view != nullptr)
            m_view->DestroyWindow(); // shuts the engine down
        m_app.m_pMainWnd = nullptr;
        if (m_main.m_hWnd != nullptr)
            m_main.DestroyWindow();
        m_request.table = nullptr;
        m_table.reset();
        platform::DestroyThreadWindows();
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        platform::SetModulePathForTests("");
    }

    // Plays the next hand that the own chair enters on its own turn (as
    // the robot's table tests do), with frames timed into `frames` when
    // given; false with the reason when no hand could be played out.
    bool PlayHand(std::vector<double>* frames, std::string* error) {
        for (int tries = 0; tries < 100; ++tries) {
            if (!NewTable())
                return Fail(error, "the server's table did not start a hand");
            const CMJServerTable::Phase phase = m_table->GetPhase();
            if (m_table->TurnChair() == kOwnChair &&
                (phase == CMJServerTable::Phase::Draw || phase == CMJServerTable::Phase::Act))
                return PlayOut(frames, error);
        }
        return Fail(error, "no hand starts on the own turn");
    }
    // The requests of a code the client sent so far.
    int Requests(DWORD code) const { return m_request.Count(code); }

private:
    bool NewTable() {
        m_request.table = nullptr;
        m_table.reset();
        mjserver::TableOptions options;
        options.seed = ++m_seed;
        options.room = 4;
        options.table = 9;
        mjserver::TableOutput output;
        output.notify = [this](int chair, DWORD code, const std::string& data) {
            if (chair == kOwnChair)
                m_notices.push_back({code, data});
        };
        m_table = std::make_unique<CMJServerTable>(options, output);
        m_request.table = m_table.get();
        for (int c = 0; c < 4; ++c)
            m_table->SetPlayer(c, kUserBase + c, c != kOwnChair);
        return m_table->StartHand();
    }

    // The client enters the running hand (the enter reply's state area and
    // the restore), switches auto-play on, and the view's timers run on the
    // clock until the hand ends.
    bool PlayOut(std::vector<double>* frames, std::string* error) {
        m_notices.clear();
        const std::string area = m_table->StateArea(kOwnChair);
        std::memcpy(m_info.GetStateArea(), area.data(), std::min<size_t>(area.size(), tablestate::kStateAreaSize));
        m_game.RestoreRunningGame();
        if (!m_game.IsAutoPlayOn())
            m_game.ToggleAutoPlay();
        m_game.RestartRobotSteps();
        m_view->frames = frames;
        const uint64_t interval = static_cast<uint64_t>(m_game.GetFrameInterval());
        uint64_t waitingForDraw = 0;
        for (uint64_t played = 0; m_table->Playing(); played += interval) {
            if (played > kHandLimitMs) {
                m_view->frames = nullptr;
                return Fail(error, "the hand did not end");
            }
            Deliver();
            const bool drawDue = m_table->TurnChair() == kOwnChair && m_table->GetPhase() == CMJServerTable::Phase::Draw;
            waitingForDraw = drawDue ? waitingForDraw + interval : 0;
            if (waitingForDraw >= kClaimWindowMs) {
                m_game.DrawAfterClaimWindow();
                waitingForDraw = 0;
            }
            m_clock->Advance(interval);
            MSG msg;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessage(&msg);
        }
        Deliver();
        m_view->frames = nullptr;
        return true;
    }

    // The server's notifications to the own chair reach the dispatcher.
    void Deliver() {
        while (!m_notices.empty()) {
            const Notice notice = std::move(m_notices.front());
            m_notices.pop_front();
            m_sink.DispatchNotification(notice.code, reinterpret_cast<const BYTE*>(notice.data.data()),
                                        static_cast<int>(notice.data.size()));
        }
    }

    platform::ScopedVirtualClock m_clock{1000};
    TempFolder m_folder{"qorv-client-bench"};
    CTableTestApp m_app;
    CMJGameInfoEx m_info;
    CMJSeatPanelEx m_panel;
    CMJGameEx m_game;
    tableplay::TableRequest m_request{&m_app};
    CMJGameNotify m_sink;
    tabletest::TableMainWindow m_main;
    TimedTableView* m_view = nullptr;
    std::unique_ptr<CMJServerTable> m_table;
    std::deque<Notice> m_notices;
    uint32_t m_seed = 0;
};

// Starts the client and plays the hands (their frames' CPU times into
// frames when given), calling afterHand(k) after hand k; false, with the
// benchmark skipped for the reason, when something failed.
template <class AfterHand>
bool PlayHands(PlayedTable& client, int hands, std::vector<double>* frames, benchmark::State& state,
               AfterHand afterHand) {
    std::string error;
    if (!client.Start(&error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    for (int hand = 0; hand < hands; ++hand) {
        if (!client.PlayHand(frames, &error)) {
            state.SkipWithError(error.c_str());
            return false;
        }
        afterHand(hand);
    }
    return true;
}

void ClientFrameDuringHand(benchmark::State& state) {
    const int hands = Smoke() ? 1 : static_cast<int>(state.range(0));
    std::vector<double> frames;
    int discards = 0;
    for (auto _ : state) {
        PlayedTable client;
        if (!PlayHands(client, hands, &frames, state, [](int) {}))
            return;
        discards += client.Requests(gamecode::kReqDiscard);
    }
    std::sort(frames.begin(), frames.end());
    state.counters["hands"] = hands;
    state.counters["own_discards"] = discards;
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["frame_p50_us"] = Percentile(frames, 0.50);
    state.counters["frame_p99_us"] = Percentile(frames, 0.99);
    state.counters["frame_max_us"] = frames.empty() ? 0 : frames.back();
}
BENCHMARK(ClientFrameDuringHand)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond);

// The heap in use (bytes the allocator handed out) and the resident size.
struct MemoryNow {
    double heap = 0;
    double rss = 0;
};
MemoryNow Memory() {
    MemoryNow now;
    const struct mallinfo2 info = mallinfo2();
    now.heap = static_cast<double>(info.uordblks + info.hblkhd);
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    if (statm >> size >> resident)
        now.rss = static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
    return now;
}

void ClientMemoryAfterTenHands(benchmark::State& state) {
    const int hands = Smoke() ? 2 : kHandsForMemory;
    for (auto _ : state) {
        PlayedTable client;
        MemoryNow first;
        if (!PlayHands(client, hands, nullptr, state, [&first](int hand) {
                if (hand == 0)
                    first = Memory();
            }))
            return;
        const MemoryNow last = Memory();
        state.counters["hands"] = hands;
        state.counters["heap_KiB"] = last.heap / 1024;
        state.counters["heap_growth_KiB"] = (last.heap - first.heap) / 1024;
        state.counters["rss_KiB"] = last.rss / 1024;
        state.counters["rss_growth_KiB"] = (last.rss - first.rss) / 1024;
    }
}
BENCHMARK(ClientMemoryAfterTenHands)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- The start-up of the real programs.

// A program of ours started in a process group of its own, its input a pipe
// held here; ended by its id when it has not ended by itself.
class Program {
public:
    Program() = default;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program() { Stop(std::chrono::milliseconds(0)); }

    bool Start(const std::vector<std::string>& args, const std::string& folder, const std::string& output,
               const std::vector<std::string>& environment) {
        int pipeEnds[2];
        if (pipe2(pipeEnds, O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], 0);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (!folder.empty())
            posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
        std::vector<char*> argv, envp;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const std::string& e : environment)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        const int failed = posix_spawn(&m_pid, argv[0], &actions, &attributes, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        close(pipeEnds[0]);
        m_input = pipeEnds[1];
        if (failed != 0)
            m_pid = 0;
        return m_pid != 0;
    }

    bool Running() {
        if (m_pid == 0)
            return false;
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid)
            m_pid = 0;
        return m_pid != 0;
    }
    void Command(const char* line) {
        if (m_input >= 0) {
            const std::string text = std::string(line) + "\n";
            [[maybe_unused]] const ssize_t written = write(m_input, text.data(), text.size());
        }
    }
    // Waits for the end; true when it ended in time.
    bool WaitEnd(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (Running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return !Running();
    }
    // Waits `grace` for the end, then ends its group: TERM, then KILL.
    void Stop(std::chrono::milliseconds grace) {
        if (m_input >= 0)
            close(m_input);
        m_input = -1;
        if (WaitEnd(grace))
            return;
        kill(-m_pid, SIGTERM);
        kill(m_pid, SIGTERM);
        if (WaitEnd(std::chrono::seconds(5)))
            return;
        kill(-m_pid, SIGKILL);
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = 0;
    }

private:
    pid_t m_pid = 0;
    int m_input = -1;
};

// The first "KEY=number" value after the marker in a file, if there.
std::optional<unsigned long> ValueAfter(const std::string& file, const std::string& marker) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    const size_t at = all.find(marker);
    if (at == std::string::npos)
        return std::nullopt;
    const char* digits = all.c_str() + at + marker.size();
    if (*digits < '0' || *digits > '9')
        return std::nullopt;
    return std::strtoul(digits, nullptr, 10);
}

// The client's log in its program folder.
std::string ClientLog(const std::string& program) {
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(program, ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("Game", 0) == 0 && entry.path().extension() == ".log")
            return entry.path().string();
    }
    return {};
}

struct StartupTimes {
    double windowShown = 0; // ms from the client's process start
    double tableShown = 0;
};

// One start as the run script does it: the server playing the table, the
// hall starting the client from a fresh copy of the build's program folder;
// waits for the entered table, then closes the client's window through the
// hall and ends the server.
bool StartOnce(StartupTimes* times, std::string* error) {
    TempFolder work("qorv-startup-bench");
    if (work.Path().empty())
        return Fail(error, "no temporary folder");
    const std::string program = work.Path() + "/program", platformDir = work.Path() + "/platform",
                      logs = work.Path() + "/logs", config = work.Path() + "/config", ipc = work.Path() + "/ipc";
    std::error_code failed;
    for (const std::string& folder : {program, platformDir, logs, config + "/qorv/system"})
        fs::create_directories(folder, failed);
    fs::create_directory(ipc, failed);
    fs::permissions(ipc, fs::perms::owner_all, failed);
    for (const fs::directory_entry& entry : fs::directory_iterator(QORV_BENCH_PROGRAM_DIR, failed)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".log" || entry.path().extension() == ".ini")
            continue; // a fresh start: no earlier run's log or settings
        fs::copy(entry.path(), program + "/" + name, fs::copy_options::recursive, failed);
        if (failed)
            return Fail(error, "cannot copy the program folder: " + failed.message());
    }
    // The emoticons belong to the platform; the hall lives in the platform
    // folder, which the platform's ini names through it.
    if (fs::exists(program + "/face"))
        fs::copy(program + "/face", platformDir + "/Share/Image/face", fs::copy_options::recursive, failed);
    fs::copy_file(QORV_BENCH_HALL, platformDir + "/qorv_testhall", failed);
    if (failed)
        return Fail(error, "cannot copy the hall: " + failed.message());
    std::ofstream(config + "/qorv/system/gvlt.ini", std::ios::binary)
        << "[SYSTEM]\r\nExePath=" << platformDir << "/qorv_testhall\r\n";

    // The programs run headless, whatever display this process has.
    auto replaced = [](const std::string& entry) {
        for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "XDG_CONFIG_HOME=", "QORV_IPC_DIR=", "QORV_SHOTS_DIR="})
            if (entry.rfind(name, 0) == 0)
                return true;
        return false;
    };
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e)
        if (!replaced(*e))
            environment.push_back(*e);
    environment.push_back("XDG_CONFIG_HOME=" + config);
    environment.push_back("QORV_IPC_DIR=" + ipc);

    Program server, hall;
    if (!server.Start({QORV_BENCH_SERVER, "--log", logs + "/server.log", "--stdin", "--table"}, "",
                      logs + "/server.out", environment))
        return Fail(error, "the test server did not start");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    std::optional<unsigned long> port;
    while (!(port = ValueAfter(logs + "/server.out", "LISTEN port=")) && server.Running() &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!port)
        return Fail(error, "the test server did not listen");
    std::ofstream(work.Path() + "/testhall.ini", std::ios::binary)
        << "[HALL]\r\nServer=127.0.0.1\r\nPort=" << *port << "\r\n";
    if (!hall.Start({"./qorv_testhall", "--client", program + "/qorv", "--ini", work.Path() + "/testhall.ini", "--log",
                     logs + "/hall.log", "--stdin", "--timeout", "300"},
                    platformDir, logs + "/hall.out", environment))
        return Fail(error, "the test hall did not start");

    std::optional<unsigned long> process, window, entered;
    while (!entered && hall.Running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const std::string log = ClientLog(program);
        if (log.empty())
            continue;
        entered = ValueAfter(log, "STARTUP entered tick=");
        if (entered) {
            process = ValueAfter(log, "STARTUP process tick=");
            window = ValueAfter(log, "STARTUP window-shown tick=");
        }
    }
    hall.Command("close");
    const bool closed = hall.WaitEnd(std::chrono::seconds(60));
    hall.Stop(std::chrono::milliseconds(0));
    server.Command("quit");
    server.Stop(std::chrono::seconds(10));
    if (!entered || !process || !window)
        return Fail(error, "the client did not enter the table (see its log)");
    if (!closed)
        return Fail(error, "the client did not end after its window was closed");
    // The ticks are milliseconds of the monotonic clock, the same in every
    // process; a 32-bit tick may wrap between the two.
    times->windowShown = static_cast<double>(static_cast<uint32_t>(*window - *process));
    times->tableShown = static_cast<double>(static_cast<uint32_t>(*entered - *process));
    return true;
}

void ClientStartupToTable(benchmark::State& state) {
    const int runs = Smoke() ? 1 : static_cast<int>(state.range(0));
    std::vector<double> table, window;
    for (auto _ : state) {
        for (int run = 0; run < runs; ++run) {
            StartupTimes times;
            std::string error;
            if (!StartOnce(&times, &error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            table.push_back(times.tableShown);
            window.push_back(times.windowShown);
        }
    }
    std::sort(table.begin(), table.end());
    std::sort(window.begin(), window.end());
    state.counters["runs"] = static_cast<double>(table.size());
    state.counters["table_p50_ms"] = Percentile(table, 0.5);
    state.counters["table_max_ms"] = table.empty() ? 0 : table.back();
    state.counters["window_p50_ms"] = Percentile(window, 0.5);
    state.counters["window_max_ms"] = window.empty() ? 0 : window.back();
}
BENCHMARK(ClientStartupToTable)->Arg(7)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
