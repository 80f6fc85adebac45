/*
 * Test fixture for the window messages that cross between this process and a separately started
 * peer program. SetUp installs the IPC folder and log hooks and creates a test window whose
 * procedure runs through Handle. StartPeer launches the peer and pumps messages until the peer's
 * kHello names its window. Send and PumpUntil then drive the exchange, and Handle records copied
 * blocks and posted replies for the tests to check. TearDown stops the peer before the hooks are
 * reset.
 */
#pragma once
// The fixture of the cross-process window tests: a rendezvous folder of the
// test's own, a window of the test on the calling thread, the IPC log lines
// caught, and the peer program (helpers/ipc_peer.cpp) started on demand.

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/user/Ipc.h"
#include "tests/platform/TempFolder.h"
#include "tests/platform/UserTestSupport.h"
#include "tests/platform/helpers/IpcPeerProtocol.h"

namespace ipctest {

// Generous: the peer starts under sanitizers on a loaded machine.
constexpr DWORD kStartMs = 30000;

// Shared sink for IPC log lines; every access takes the one lock, and both the lock and the lines
// are statics created on first use.
class Log {
public:
    static void Catch(const char* line) {
        std::lock_guard<std::mutex> guard(Lock());
        Lines().push_back(line);
    }
    // Matches a fragment anywhere in any caught line, not whole lines.
    static bool Holds(const std::string& part) {
        std::lock_guard<std::mutex> guard(Lock());
        for (const std::string& line : Lines())
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
    static void Clear() {
        std::lock_guard<std::mutex> guard(Lock());
        Lines().clear();
    }

private:
    static std::mutex& Lock() {
        static std::mutex lock;
        return lock;
    }
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
};

// One received WM_COPYDATA block: dwData as the code, plus a copy of its bytes, since lpData is
// only valid during the handler.
struct Block {
    DWORD code = 0;
    std::vector<BYTE> bytes;
};

class IpcTest : public usertest::UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        platform::SetIpcFolderForTests(m_folder.Path());
        platform::SetIpcLogForTests(&Log::Catch);
        // Cleared after the hook is set, so a test sees only lines from its own run.
        Log::Clear();
        m_window = usertest::MakeWindow([this](HWND, UINT message, WPARAM wParam, LPARAM lParam) {
            return Handle(message, wParam, lParam);
        });
        ASSERT_NE(m_window, nullptr);
    }
    // The peer gets a polite kQuit first, but is killed if it has not ended within 10 seconds, so
    // a stuck peer cannot hang the suite.
    void TearDown() override {
        if (m_process) {
            if (IsWindow(m_peer))
                PostMessage(m_peer, ipcpeer::kQuit, 0, 0);
            if (WaitForSingleObject(m_process, 10000) != WAIT_OBJECT_0)
                TerminateProcess(m_process, 1);
            WaitForSingleObject(m_process, 10000);
            CloseHandle(m_process);
        }
        UserTest::TearDown();
        // Undoes any peer-user override a test may have set with SetIpcPeerUserForTests.
        platform::SetIpcPeerUserForTests(-1);
        platform::SetIpcFolderForTests("");
        platform::SetIpcLogForTests(nullptr);
    }

    // Starts the peer with "<our window>|<role><extra>" and, for "serve",
    // waits for its hello.
    bool StartPeer(const std::string& role = "serve", const std::string& extra = "", WORD show = 0) {
        // The whole line is quoted as one argument with our window's id first, e.g. id 513 with
        // role "serve" gives "513|serve" in quotes.
        std::string line = "\"" + std::to_string(HwndToId(m_window)) + "|" + role + extra + "\"";
        STARTUPINFO startup;
        if (show) {
            startup.dwFlags = STARTF_USESHOWWINDOW;
            startup.wShowWindow = show;
        }
        PROCESS_INFORMATION info;
        if (!CreateProcess(QORV_IPC_PEER, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                           &info))
            return false;
        m_process = info.hProcess;
        CloseHandle(info.hThread);
        // Only "serve" answers with kHello, which Handle turns into m_peer; other roles return as
        // soon as the process exists.
        return role != "serve" || PumpUntil([this] { return m_peer != nullptr; }, kStartMs);
    }

    // Handles the thread's messages until done() or the time is up.
    bool PumpUntil(const std::function<bool()>& done, DWORD ms = 20000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            // Sleeps at most 20 ms per round, so done() and the deadline are rechecked even when
            // no input arrives.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            usertest::PumpReady();
        }
        return true;
    }

    // A failed send is recorded as a test failure with its error code, and 0 is returned.
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, UINT timeout = 20000) {
        DWORD_PTR answer = 0;
        EXPECT_TRUE(SendMessageTimeout(m_peer, message, wParam, lParam, SMTO_NORMAL, timeout, &answer))
            << "error " << GetLastError();
        return static_cast<LRESULT>(answer);
    }

    std::optional<LRESULT> Handle(UINT message, WPARAM wParam, LPARAM lParam) {
        // A test's onMessage answer wins; returning nullopt falls through to the default cases
        // below.
        if (onMessage)
            if (std::optional<LRESULT> answer = onMessage(message, wParam, lParam))
                return answer;
        switch (message) {
        case ipcpeer::kHello:
            m_peer = reinterpret_cast<HWND>(wParam);
            m_peerPid = static_cast<DWORD>(lParam);
            return 1;
        case WM_COPYDATA: {
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            const auto* bytes = static_cast<const BYTE*>(data->lpData);
            blocks.push_back(Block{static_cast<DWORD>(data->dwData),
                                   std::vector<BYTE>(bytes, bytes + data->cbData)});
            // Fixed answer that the tests expect back after the peer sends a block.
            return 1234;
        }
        case ipcpeer::kCallBack:
            // Lets the peer check round trips, e.g. wParam 5 comes back as 50.
            return static_cast<LRESULT>(wParam) * 10;
        case ipcpeer::kPostedBack:
            posted.push_back({wParam, lParam});
            return 0;
        }
        return std::nullopt;
    }

    TempFolder m_folder;
    HWND m_window = nullptr;
    HWND m_peer = nullptr;
    DWORD m_peerPid = 0;
    // While set, TearDown must end and close this process.
    HANDLE m_process = nullptr;
    // Checked first by the test window's procedure.
    std::function<std::optional<LRESULT>(UINT, WPARAM, LPARAM)> onMessage;
    std::vector<Block> blocks;
    std::vector<std::pair<WPARAM, LPARAM>> posted;
};

} // namespace ipctest
