// The peer program of the cross-process window tests: a second process with a
// window that answers the requests of IpcPeerProtocol.h.

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win.h"
#include "tests/platform/helpers/IpcPeerProtocol.h"

namespace {

using namespace ipcpeer;

// The test window, read from the first command-line field; every message the peer sends back goes
// here, and the timer ends the peer once it is gone.
HWND g_test = nullptr;
// Outcome of the last kProbe, kept because kProbe is posted and so has no sender to answer;
// kProbeResult returns it later. It is 0 until a probe runs.
LRESULT g_probeOutcome = 0;

// Drops a leading quote and the last character, then splits at each '|'; e.g. "\"12|serve|x\""
// gives {"12", "serve", "x"}. A line with no bar gives one field, and an empty line one empty
// field.
std::vector<std::string> Fields(std::string line) {
    if (!line.empty() && line.front() == '"')
        line = line.substr(1, line.size() >= 2 ? line.size() - 2 : 0);
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t bar = line.find('|', start);
        fields.push_back(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            return fields;
        start = bar + 1;
    }
}

// Sends the bytes to the test window as WM_COPYDATA tagged with code, with the peer's window as
// wParam, waiting up to 10 s. Returns the test's answer, or the negated last error when the send
// fails or times out; an empty block goes with a null pointer.
LRESULT SendBlock(HWND self, DWORD code, const std::vector<BYTE>& bytes) {
    COPYDATASTRUCT data;
    data.dwData = code;
    data.cbData = static_cast<DWORD>(bytes.size());
    data.lpData = bytes.empty() ? nullptr : const_cast<BYTE*>(bytes.data());
    DWORD_PTR answer = 0;
    if (!SendMessageTimeout(g_test, WM_COPYDATA, reinterpret_cast<WPARAM>(self), reinterpret_cast<LPARAM>(&data),
                            SMTO_NORMAL, 10000, &answer))
        return -static_cast<LRESULT>(GetLastError());
    return static_cast<LRESULT>(answer);
}

// Sends kCallBack with the caller's time-out in ms; returns the answer or the negated last error.
LRESULT SendCallBack(WPARAM value, UINT timeout) {
    DWORD_PTR answer = 0;
    if (!SendMessageTimeout(g_test, kCallBack, value, 0, SMTO_NORMAL, timeout, &answer))
        return -static_cast<LRESULT>(GetLastError());
    return static_cast<LRESULT>(answer);
}

LRESULT CALLBACK PeerProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kEcho:
        return static_cast<LRESULT>(wParam) + lParam;
    case kStall:
        // Posts before sleeping so the test learns the handler has begun while the peer is still
        // blocked in it.
        PostMessage(g_test, kPostedBack, kStall, lParam);
        Sleep(static_cast<DWORD>(lParam));
        return 1;
    case WM_COPYDATA: {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        return HashBlock(static_cast<DWORD>(data->dwData), static_cast<const BYTE*>(data->lpData), data->cbData);
    }
    case kCopyBack: {
        std::vector<BYTE> bytes(wParam);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = PatternByte(i);
        return SendBlock(hWnd, kPattern, bytes);
    }
    case kSendBack: {
        const LRESULT answer = SendCallBack(static_cast<WPARAM>(lParam), 1000);
        // Any failed send becomes -1, so a failure is never taken for an answer; an answer of 4
        // returns 5.
        return answer < 0 ? -1 : answer + 1;
    }
    case kQuit:
        PostQuitMessage(static_cast<int>(wParam));
        return 0;
    case kPostBack:
        PostMessage(g_test, kPostedBack, wParam, lParam);
        return 0;
    case kProbe:
        g_probeOutcome = SendCallBack(wParam, 5000);
        return 0;
    case kProbeResult:
        return g_probeOutcome;
    case kMakeWindows: {
        std::vector<BYTE> ids;
        // Each window id is written as 4 bytes, low byte first, the layout kWindowList promises.
        for (WPARAM i = 0; i < wParam; ++i) {
            const DWORD id = HwndToId(CreateWindowEx(0, "IpcPeer", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                                     nullptr, nullptr));
            for (int shift = 0; shift < 32; shift += 8)
                ids.push_back(static_cast<BYTE>(id >> shift));
        }
        return SendBlock(hWnd, kWindowList, ids);
    }
    case kTellCommandLine: {
        const std::string line = GetCommandLine();
        std::vector<BYTE> bytes(line.begin(), line.end());
        STARTUPINFO startup;
        GetStartupInfo(&startup);
        // A zero byte ends the command line so the test can find the two bytes after it; only the
        // low byte of dwFlags is sent.
        bytes.push_back(0);
        bytes.push_back(static_cast<BYTE>(startup.dwFlags));
        bytes.push_back(static_cast<BYTE>(startup.wShowWindow));
        return SendBlock(hWnd, kCommandLine, bytes);
    }
    case WM_TIMER:
        // Never outlive the test.
        if (!IsWindow(g_test))
            PostQuitMessage(3);
        return 0;
    }
    return DefWindowProc(hWnd, message, wParam, lParam);
}

} // namespace

int main(int argc, char** argv) {
    platform::SetCommandLineFromArgs(argc, argv);
    const std::vector<std::string> fields = Fields(GetCommandLine());
    // Fewer than two fields: exit code 2 with nothing done.
    if (fields.size() < 2)
        return 2;
    // The first field is the test window's id in decimal; text that is no number gives 0.
    g_test = HwndFromId(static_cast<DWORD>(std::strtoul(fields[0].c_str(), nullptr, 10)));
    // Role "exit" needs no window: the third field is the exit code, or 0 when absent.
    if (fields[1] == "exit")
        return fields.size() > 2 ? std::atoi(fields[2].c_str()) : 0;

    WNDCLASS windowClass;
    windowClass.lpfnWndProc = &PeerProc;
    windowClass.lpszClassName = "IpcPeer";
    RegisterClass(&windowClass);
    HWND self = CreateWindowEx(0, "IpcPeer", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Fires every 500 ms so WM_TIMER can check that the test window still exists.
    SetTimer(self, 1, 500, nullptr);
    DWORD_PTR answer = 0;
    // Hello waits up to 20 s; if the test does not answer, the peer exits with 4 before running
    // its loop.
    if (!SendMessageTimeout(g_test, kHello, reinterpret_cast<WPARAM>(self), static_cast<LPARAM>(GetCurrentProcessId()),
                            SMTO_NORMAL, 20000, &answer))
        return 4;
    MSG msg;
    // GetMessage returns 0 on WM_QUIT, whose wParam is the code given to PostQuitMessage, so
    // kQuit's wParam becomes the exit code.
    while (GetMessage(&msg, nullptr, 0, 0) > 0)
        DispatchMessage(&msg);
    return static_cast<int>(msg.wParam);
}
