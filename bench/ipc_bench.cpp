// Window messages between two processes: SendMessage round trips to a window
// of another process, and WM_COPYDATA throughput for 4 KiB and 1 MiB blocks,
// beside the same round trip to a window of another thread of this process.
// The other process is this program again, started with the command line
// "\"ipc-bench-peer|<window>\"".

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/win.h"

namespace {

// The benchmark process makes a hidden window, starts a copy of itself whose command line carries
// the peer prefix and that window's id, and waits until the copy sends back its own window with
// kHello. The benchmarks then time SendMessage round trips and WM_COPYDATA blocks to the peer
// window, and the same round trip to a window on a thread of this process. Both processes use one
// window procedure, so each side answers echo and copy messages alike. The peer keeps a timer and
// quits once the benchmark's window has been destroyed at shutdown.
constexpr char kPeerRole[] = "\"ipc-bench-peer|";
constexpr UINT kHello = WM_APP + 1;
constexpr UINT kEcho = WM_APP + 2;

// In the peer this is the benchmark's window, parsed from the command line; in the benchmark it is
// the peer's window, set when kHello arrives.
HWND g_peer = nullptr;

LRESULT CALLBACK PeerProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kEcho:
        // The reply depends on the request, so each call is a real round trip: a wParam of 41 is
        // answered with 42.
        return static_cast<LRESULT>(wParam) + 1;
    case WM_COPYDATA:
        // Answers with the byte count that arrived, for example 4096 for the small block.
        return static_cast<LRESULT>(reinterpret_cast<const COPYDATASTRUCT*>(lParam)->cbData);
    case kHello:
        g_peer = reinterpret_cast<HWND>(wParam);
        return 1;
    case WM_TIMER:
        // Fires every 500 ms in the peer; once the benchmark's window is gone the peer leaves its
        // message loop.
        if (!IsWindow(g_peer))
            PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(hWnd, message, wParam, lParam);
}

HWND MakeWindow() {
    // Registers the class only on the first call in each process.
    static const bool registered = [] {
        WNDCLASS windowClass;
        windowClass.lpfnWndProc = &PeerProc;
        windowClass.lpszClassName = "IpcBench";
        return RegisterClass(&windowClass) != 0;
    }();
    (void)registered;
    return CreateWindowEx(0, "IpcBench", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// The other process: greets the benchmark's window and answers until it goes.
int RunPeer(const std::string& line) {
    // The id follows the prefix, and strtoul stops at the closing quote.
    g_peer = HwndFromId(static_cast<DWORD>(std::strtoul(line.c_str() + std::strlen(kPeerRole), nullptr, 10)));
    HWND self = MakeWindow();
    SetTimer(self, 1, 500, nullptr);
    DWORD_PTR answer = 0;
    // If the benchmark doesn't accept the greeting within 30 seconds, the peer exits with 1
    // without entering its loop.
    if (!SendMessageTimeout(g_peer, kHello, reinterpret_cast<WPARAM>(self), 0, SMTO_NORMAL, 30000, &answer))
        return 1;
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0)
        DispatchMessage(&msg);
    return 0;
}

// The peer process, started once for all benchmarks.
struct Peer {
    std::string folder;
    HWND self = nullptr;
    HANDLE process = nullptr;

    Peer() {
        char pattern[] = "/tmp/qorv-bench-XXXXXX";
        if (mkdtemp(pattern))
            folder = pattern;
        platform::SetIpcFolderForTests(folder);
        self = MakeWindow();
        // An id of 17 gives "\"ipc-bench-peer|17\"", which main recognises by its prefix.
        std::string line = kPeerRole + std::to_string(HwndToId(self)) + "\"";
        STARTUPINFO startup;
        PROCESS_INFORMATION info;
        char path[MAX_PATH];
        GetModuleFileName(nullptr, path, sizeof path);
        if (!CreateProcess(path, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
            return;
        process = info.hProcess;
        CloseHandle(info.hThread);
        g_peer = nullptr;
        MSG msg;
        // Pumps messages so kHello can reach PeerProc, stopping once g_peer is set, or when the
        // child ends or 30 seconds pass with no input; in those cases g_peer stays null and the
        // benchmarks skip.
        while (!g_peer && MsgWaitForMultipleObjects(1, &process, FALSE, 30000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessage(&msg);
    }
    ~Peer() {
        if (process) {
            DestroyWindow(self); // the peer notices and ends
            if (WaitForSingleObject(process, 5000) != WAIT_OBJECT_0)
                TerminateProcess(process, 1);
            CloseHandle(process);
        }
        platform::SetIpcFolderForTests("");
        std::error_code error;
        if (!folder.empty())
            std::filesystem::remove_all(folder, error);
    }
};

HWND PeerWindow() {
    // The peer is started on first use, and its destructor runs at program exit, after every
    // benchmark.
    static Peer peer;
    return g_peer;
}

void BM_CrossProcessSendMessage(benchmark::State& state) {
    HWND peer = PeerWindow();
    if (!peer) {
        state.SkipWithError("no peer process");
        return;
    }
    WPARAM i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(SendMessage(peer, kEcho, ++i, 0));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CrossProcessSendMessage)->UseRealTime();

void BM_CrossProcessCopyData(benchmark::State& state) {
    HWND peer = PeerWindow();
    if (!peer) {
        state.SkipWithError("no peer process");
        return;
    }
    // range(0) is the block size from the Arg calls, 4096 or 1048576 bytes.
    std::vector<BYTE> block(static_cast<size_t>(state.range(0)), 0x5A);
    COPYDATASTRUCT data;
    data.dwData = 1;
    data.cbData = static_cast<DWORD>(block.size());
    data.lpData = block.data();
    for (auto _ : state)
        benchmark::DoNotOptimize(SendMessage(peer, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)));
    state.SetBytesProcessed(state.iterations() * state.range(0));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CrossProcessCopyData)->Arg(4 << 10)->Arg(1 << 20)->UseRealTime();

// For comparison: the same round trip to a window of another thread.
void BM_CrossThreadSendMessage(benchmark::State& state) {
    std::atomic<HWND> window{nullptr};
    std::atomic<DWORD> threadId{0};
    std::thread other([&] {
        threadId = GetCurrentThreadId();
        window = MakeWindow();
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0) > 0)
            DispatchMessage(&msg);
        DestroyWindow(window);
    });
    // SendMessage needs the window, so this spins until the thread has made it.
    while (!window)
        std::this_thread::yield();
    WPARAM i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(SendMessage(window, kEcho, ++i, 0));
    state.SetItemsProcessed(state.iterations());
    // WM_QUIT makes the thread's GetMessage return 0, so it destroys its window and join can
    // return.
    PostThreadMessage(threadId, WM_QUIT, 0, 0);
    other.join();
}
BENCHMARK(BM_CrossThreadSendMessage)->UseRealTime();

} // namespace

// This program is also its own peer, so it has its own main.
int main(int argc, char** argv) {
    platform::SetCommandLineFromArgs(argc, argv);
    const std::string line = GetCommandLine();
    // A peer launch never reaches benchmark initialisation.
    if (line.rfind(kPeerRole, 0) == 0)
        return RunPeer(line);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
