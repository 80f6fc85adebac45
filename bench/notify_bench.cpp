// Server notifications on their way to the dispatcher, on loopback: the test
// game server pushes, the session's connection worker reassembles and
// deciphers, the communication thread relays WM_USER+1001 to the main
// window, and the window's handler hands the message to the notification
// dispatcher on the user-interface thread (this thread).
//   - latency: single pushes, from the server's push to the dispatcher's
//     entry; the iteration time is that latency, p50 and p99 are counters;
//   - bursts: 1,000 score or 1,000 chat notifications pushed at once, timed
//     until the 1,000th enters the dispatcher.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/ChannelKey.h"
#include "client/GameApp.h"
#include "client/GameCommThread.h"
#include "client/GameNotifyHandler.h"
#include "client/GameSession.h"
#include "net/VxlMessage.h"
#include "platform/win.h"
#include "tools/testserver/Payload.h"
#include "tools/testserver/PlatformCodes.h"
#include "tools/testserver/PlatformHandlers.h"
#include "tools/testserver/TestServer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBurst = 1000;
constexpr int kPlayers = 4;
constexpr int kFirstUserId = 1001;
// How long a push may take to arrive before the benchmark gives up.
constexpr auto kArrivalLimit = std::chrono::seconds(10);

// An application with a table of four, so that the score handler finds
// every user of the notification and updates his record.
class CBenchApp : public CGameApp {
public:
    CBenchApp() : CGameApp("Qorv", 31103, 14, 0) {
        m_cmdLine.userId = kFirstUserId;
        m_cmdLine.roomId = 5;
        m_cmdLine.tableNo = 3;
        for (int chair = 0; chair < kPlayers; ++chair) {
            m_seats[chair].userId = kFirstUserId + chair;
            m_seats[chair].chair = chair;
            m_seats[chair].tableNo = 3;
        }
    }
};

// The dispatcher with the time of each entry noted; the handlers are the
// platform's own.
class CRecordingNotifyHandler : public CGameNotifyHandler {
public:
    BOOL DispatchNotification(DWORD code, const BYTE* payload, int length) override {
        lastEntry = Clock::now();
        ++entries;
        return CGameNotifyHandler::DispatchNotification(code, payload, length);
    }
    Clock::time_point lastEntry;
    long long entries = 0;
};

// Everything the pushes pass through, made once for all benchmarks.
class Rig {
public:
    bool Start();
    void Stop();

    // Posts a task that pushes to the client and notes when it began.
    void PushOnServer(DWORD code, const std::string& payload, int count);
    // Pumps this thread's messages until the dispatcher has been entered
    // `entries` times in all; false when they do not come in time.
    bool PumpUntil(long long entries);

    CRecordingNotifyHandler handler;
    std::atomic<Clock::rep> pushedAt{0};
    std::string scores;
    std::string chat;

private:
    static LRESULT CALLBACK FrameProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    void OnSocketMessage(WPARAM wParam, LPARAM lParam);

    ServerLog m_log;
    std::unique_ptr<CTestServer> m_server;
    std::thread m_serverThread;
    std::atomic<int> m_clientId{0};
    std::unique_ptr<CBenchApp> m_app;
    std::unique_ptr<CGameSession> m_session;
    HWND m_frame = nullptr;
    DWORD m_lastMessageTick = 0;
    bool m_commStarted = false;
};

Rig* g_rig = nullptr;

LRESULT CALLBACK Rig::FrameProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_VXL_MESSAGE && g_rig) {
        g_rig->OnSocketMessage(wParam, lParam);
        return 0;
    }
    return DefWindowProc(hWnd, message, wParam, lParam);
}

// What the game frame does with a relayed message, in the few lines that
// matter here: note the tick, drop what belongs to an older connection or is
// a connection notice, dispatch the rest, free the pair.
void Rig::OnSocketMessage(WPARAM wParam, LPARAM lParam) {
    auto* context = reinterpret_cast<VxlMessageContext*>(wParam);
    auto* message = reinterpret_cast<VxlMessage*>(lParam);
    m_lastMessageTick = GetTickCount();
    const DWORD code = message->Code();
    if (context->connectionId == m_session->GetConnectionId() && code != VXL_NOTICE_CLOSED &&
        code != VXL_NOTICE_ERROR)
        handler.DispatchNotification(code, message->data, message->length);
    FreePostedVxlMessage(context, message);
}

bool Rig::Start() {
    g_rig = this;
    RegisterSocketWindowClass();
    platform::CreateMessageQueue(GetCurrentThreadId());
    m_log.Open("-");
    m_server = std::make_unique<CTestServer>(m_log, kGameChannelKeyTable, GAME_CHANNEL_KEY_BITS);
    m_server->SetGreetingHook([this](CTestServer&, ServerClient& client) { m_clientId = client.id; });
    if (!m_server->Listen(0))
        return false;
    m_serverThread = std::thread([this] { m_server->Run(); });

    WNDCLASS frameClass;
    frameClass.lpfnWndProc = &FrameProc;
    frameClass.lpszClassName = "NotifyBenchFrame";
    RegisterClass(&frameClass);
    m_frame =
        CreateWindowEx(0, "NotifyBenchFrame", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    m_commStarted = CGameCommThread::BeginRunning() != FALSE;
    if (!m_frame || !m_commStarted ||
        !CGameCommThread::PostToRunning(WM_COMM_SET_TARGET, reinterpret_cast<WPARAM>(m_frame), 0))
        return false;

    m_app = std::make_unique<CBenchApp>();
    m_session = std::make_unique<CGameSession>(nullptr, 0, 0, 0, m_app.get());
    m_session->EnableChannelCipher();
    m_session->SetNotifyThread(CGameCommThread::RunningThreadId());
    BOOL proxyFailed = FALSE;
    if (!m_session->Connect("", "127.0.0.1", m_server->Port(), &proxyFailed))
        return false;
    const Clock::time_point deadline = Clock::now() + kArrivalLimit;
    while (m_clientId == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    // The scores of the four at the table, and a chat line of one of them.
    for (int i = 0; i < kPlayers; ++i) {
        const size_t entry = kScoreEntriesOffset + kScoreEntrySize * static_cast<size_t>(i);
        payload::PutWord(scores, entry + 0, kFirstUserId + i);
        payload::PutWord(scores, entry + 8, 1200 + i);
        payload::PutWord(scores, entry + 12, 50000 + i);
        payload::PutWord(scores, entry + 16, 3);
        payload::PutText(scores, entry + 20, "雀圣", kScoreLevelTextSize);
    }
    payload::PutWord(scores, 0, kPlayers);
    payload::PadTo(scores, kScoreEntriesOffset + kScoreEntrySize * kPlayers);
    ServerClient from;
    from.room = 5;
    from.table = 3;
    from.chair = 1;
    chat = notify::Chat(from, kFirstUserId + 1, "这一把打得漂亮，再来一局！");
    return m_clientId != 0;
}

void Rig::Stop() {
    if (m_session)
        m_session->Disconnect();
    if (m_commStarted)
        CGameCommThread::EndRunning(CGameApp::kCommStopWaitMs);
    if (m_serverThread.joinable()) {
        m_server->Stop();
        m_serverThread.join();
    }
    // Whatever was still relayed to the frame.
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
    if (m_frame)
        DestroyWindow(m_frame);
    m_session.reset();
    m_app.reset();
    m_server.reset();
    g_rig = nullptr;
}

void Rig::PushOnServer(DWORD code, const std::string& payload, int count) {
    const int client = m_clientId;
    m_server->Post([this, client, code, payload, count](CTestServer& server) {
        pushedAt = Clock::now().time_since_epoch().count();
        for (int i = 0; i < count; ++i)
            server.Push(client, code, payload);
    });
}

bool Rig::PumpUntil(long long entries) {
    const Clock::time_point deadline = Clock::now() + kArrivalLimit;
    MSG msg;
    while (handler.entries < entries) {
        if (Clock::now() > deadline)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        while (handler.entries < entries && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
    }
    return true;
}

// The rig, when it started.
std::unique_ptr<Rig> g_started;

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

Clock::time_point PushedAt(const Rig& rig) {
    return Clock::time_point(Clock::duration(rig.pushedAt.load()));
}

// The value below which the given share of the sorted samples lies.
double Percentile(const std::vector<double>& sorted, double share) {
    if (sorted.empty())
        return 0;
    const size_t index = static_cast<size_t>(share * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(index, sorted.size() - 1)];
}

const std::string& PayloadOf(const Rig& rig, DWORD code) {
    return code == kNotifyScores ? rig.scores : rig.chat;
}

void BM_PushToDispatcherLatency(benchmark::State& state) {
    Rig* rig = g_started.get();
    if (!rig) {
        state.SkipWithError("the server, the session or the communication thread did not start");
        return;
    }
    const DWORD code = static_cast<DWORD>(state.range(0));
    std::vector<double> micros;
    for (auto _ : state) {
        const long long expected = rig->handler.entries + 1;
        rig->PushOnServer(code, PayloadOf(*rig, code), 1);
        if (!rig->PumpUntil(expected)) {
            state.SkipWithError("a notification did not arrive");
            return;
        }
        const double seconds = Seconds(rig->handler.lastEntry - PushedAt(*rig));
        state.SetIterationTime(seconds);
        micros.push_back(seconds * 1e6);
    }
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = Percentile(micros, 0.50);
    state.counters["p99_us"] = Percentile(micros, 0.99);
    state.SetLabel(code == kNotifyScores ? "scores" : "chat");
}
BENCHMARK(BM_PushToDispatcherLatency)->Arg(kNotifyScores)->Arg(kNotifyChat)->UseManualTime();

void BM_BurstToDispatcher(benchmark::State& state) {
    Rig* rig = g_started.get();
    if (!rig) {
        state.SkipWithError("the server, the session or the communication thread did not start");
        return;
    }
    const DWORD code = static_cast<DWORD>(state.range(0));
    for (auto _ : state) {
        const long long expected = rig->handler.entries + kBurst;
        rig->PushOnServer(code, PayloadOf(*rig, code), kBurst);
        if (!rig->PumpUntil(expected)) {
            state.SkipWithError("a burst did not arrive whole");
            return;
        }
        state.SetIterationTime(Seconds(rig->handler.lastEntry - PushedAt(*rig)));
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
    state.counters["bursts_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(code == kNotifyScores ? "scores" : "chat");
}
BENCHMARK(BM_BurstToDispatcher)->Arg(kNotifyScores)->Arg(kNotifyChat)->UseManualTime();

} // namespace

// The rig of threads and windows is made before the benchmarks run and taken
// down in order afterwards, so it has its own main.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    auto rig = std::make_unique<Rig>();
    if (rig->Start())
        g_started = std::move(rig);
    else
        rig->Stop();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_started)
        g_started->Stop();
    g_started.reset();
    return 0;
}
