#pragma once
// The test game server as the tests run it: in the test's process on a thread
// of its own, installed from a script, with its log lines at hand; and the
// inbox of the thread that a client connection names as its receiver, where
// the server's messages and the connection's notices arrive.

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "client/ChannelKey.h"
#include "net/VxlMessage.h"
#include "platform/win.h"
#include "tools/testserver/ServerScript.h"
#include "tools/testserver/TestServer.h"

namespace servertest {

// The server on a thread of its own, installed from a script.
class RunningServer {
public:
    explicit RunningServer(const std::string& scriptText = "") {
        m_log.Open("-");
        ServerScript script;
        std::string error;
        EXPECT_TRUE(ServerScript::Parse(scriptText, script, error)) << error;
        script.Install(m_server);
        EXPECT_TRUE(m_server.Listen(0));
        m_thread = std::thread([this] { m_server.Run(); });
    }
    ~RunningServer() {
        m_server.Stop();
        m_thread.join();
    }
    RunningServer(const RunningServer&) = delete;
    RunningServer& operator=(const RunningServer&) = delete;

    int Port() const { return m_server.Port(); }
    CTestServer& Server() { return m_server; }
    std::vector<std::string> Lines() const { return m_log.Lines(); }

    // The first log line that holds every part, waiting for it up to 5 s.
    std::string WaitLine(std::initializer_list<std::string> parts) {
        for (int round = 0; round < 500; ++round) {
            for (const std::string& line : m_log.Lines())
                if (HoldsAll(line, parts))
                    return line;
            Sleep(10);
        }
        return std::string();
    }
    int CountLines(const std::string& part) const {
        int count = 0;
        for (const std::string& line : m_log.Lines())
            count += line.find(part) != std::string::npos ? 1 : 0;
        return count;
    }

private:
    static bool HoldsAll(const std::string& line, std::initializer_list<std::string> parts) {
        for (const std::string& part : parts)
            if (line.find(part) == std::string::npos)
                return false;
        return true;
    }

    ServerLog m_log;
    CTestServer m_server{m_log, kGameChannelKeyTable, GAME_CHANNEL_KEY_BITS};
    std::thread m_thread;
};

// A received server message or notice, as the receiver sees it.
struct Received {
    INT connectionId = 0;
    DWORD code = 0;
    std::string data;
};

// The messages posted to the calling thread, by connection.
class Inbox {
public:
    ~Inbox() { Drain(); }

    // Frees whatever is still queued for the thread and forgets what was kept.
    void Drain() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, WM_VXL_MESSAGE, WM_VXL_MESSAGE, PM_REMOVE))
            FreePostedVxlMessage(reinterpret_cast<VxlMessageContext*>(msg.wParam),
                                 reinterpret_cast<VxlMessage*>(msg.lParam));
        m_kept.clear();
    }
    // Keeps what is posted to this thread for up to waitMs.
    void Collect(DWORD waitMs) {
        const ULONGLONG deadline = GetTickCount64() + waitMs;
        MSG msg;
        for (;;) {
            while (PeekMessage(&msg, nullptr, WM_VXL_MESSAGE, WM_VXL_MESSAGE, PM_REMOVE)) {
                auto* context = reinterpret_cast<VxlMessageContext*>(msg.wParam);
                auto* message = reinterpret_cast<VxlMessage*>(msg.lParam);
                Received received{context->connectionId, message->Code(),
                                  message->data && message->length > 0
                                      ? std::string(reinterpret_cast<const char*>(message->data),
                                                    static_cast<size_t>(message->length))
                                      : std::string()};
                m_kept.push_back(received);
                FreePostedVxlMessage(context, message);
            }
            const ULONGLONG now = GetTickCount64();
            if (now >= deadline)
                return;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
        }
    }
    // The next message of the connection, waiting up to 5 s.
    bool Next(INT connectionId, Received& out) {
        for (int round = 0; round < 100; ++round) {
            for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
                if (it->connectionId == connectionId) {
                    out = *it;
                    m_kept.erase(it);
                    return true;
                }
            }
            Collect(50);
        }
        return false;
    }
    // The messages of the connection kept and not yet taken.
    int Pending(INT connectionId) const {
        int count = 0;
        for (const Received& r : m_kept)
            count += r.connectionId == connectionId ? 1 : 0;
        return count;
    }

private:
    std::deque<Received> m_kept;
};

} // namespace servertest
