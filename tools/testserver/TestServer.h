#pragma once
// The test game server: the server's side of the framed protocol on loopback.
// It accepts any number of clients, reads each one's greeting, reassembles and
// decodes its frames, hands every request to the handler of its code, sends
// the reply, and pushes notifications and closes connections when asked,
// also after a delay. Every request is logged with its payload's fields.
// One thread runs everything (Run); other threads reach it through Post.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/ByteBuffer.h"
#include "tools/testserver/RequestHandler.h"
#include "tools/testserver/ServerLog.h"

class CTestServer {
public:
    // The key is not owned (client/ChannelKey.h holds the one the client uses).
    CTestServer(ServerLog& log, const BYTE* key, int keyBits);
    CTestServer(const CTestServer&) = delete;
    CTestServer& operator=(const CTestServer&) = delete;
    ~CTestServer();

    // Listens on 127.0.0.1 at the port (0: a free one). Logs "LISTEN port=".
    bool Listen(int port);
    int Port() const { return m_port; }

    // The handler of a request code (replacing an earlier one); null removes it.
    void SetHandler(DWORD code, std::shared_ptr<IRequestHandler> handler);
    // The handler of a code (the fallback's for a code without one), or null.
    std::shared_ptr<IRequestHandler> Handler(DWORD code) const;
    // The handler of codes without one of their own; null answers 10.
    void SetFallbackHandler(std::shared_ptr<IRequestHandler> handler);
    // Called once per client right after its greeting (timed pushes start there).
    void SetGreetingHook(std::function<void(CTestServer&, ServerClient&)> hook);
    // Called once per client when its connection closes, for whatever reason.
    void SetCloseHook(std::function<void(CTestServer&, const ServerClient&)> hook);

    // Runs until Stop, or until the time-out (0: none) has passed; returns
    // FALSE on the time-out.
    bool Run(DWORD timeoutMs = 0);
    // Thread-safe: ends Run.
    void Stop();
    // Thread-safe: runs the task on the server's thread.
    void Post(std::function<void(CTestServer&)> task);

    // On the server's thread (handlers, hooks, posted and timed tasks):
    ServerClient* FindClient(int id);
    std::vector<int> ClientIds() const;
    // A notification (a type-1 frame message) with the code and payload.
    bool Push(int client, DWORD code, const std::string& data);
    // To every entered client at the table (room and table), but the one excepted.
    void PushToTable(int room, int table, DWORD code, const std::string& data, int except = 0);
    // Sends notifications with the code and payload, each a valid message of
    // its own, as fast as the client's socket takes them, until the
    // connection closes. Replies still go out between them.
    void Flood(int client, DWORD code, const std::string& data);
    // Closes the connection once what is queued for it has been sent.
    void Disconnect(int client);
    // Runs the task on the server's thread after the delay.
    void After(DWORD delayMs, std::function<void(CTestServer&)> task);

    ServerLog& Log() { return m_log; }

    // The seed of the game logic's random numbers (--seed), so that a run can be played again.
    void SetSeed(uint32_t seed) { m_seed = seed; }
    uint32_t Seed() const { return m_seed; }

private:
    using Clock = std::chrono::steady_clock;
    struct Connection;

    Connection* Live(int id);
    void AcceptClients();
    void ReadClient(Connection& connection);
    bool ParseInput(Connection& connection);
    bool ParseFrame(Connection& connection, BYTE* frame, size_t total);
    void HandleMessage(Connection& connection, const CByteBuffer& encoded, INT requestId, bool wantsReply);
    bool SendMessage(Connection& connection, DWORD type, INT requestId, DWORD code, const std::string& data);
    // The message's codec form (header, length, data), as the client deciphers it.
    bool EncodeMessage(DWORD code, const std::string& data, CByteBuffer& encoded) const;
    // Queues the frames of an encoded message for the client.
    void QueueFrames(Connection& connection, DWORD type, INT requestId, const CByteBuffer& encoded);
    // Queues more of the flood whenever the socket has taken everything queued.
    void FillFlood(Connection& connection);
    void FlushClient(Connection& connection);
    void DropClient(int id, const char* why);
    void RunDueTimers();
    void RunPostedTasks();
    int NextWaitMs(Clock::time_point deadline, bool hasDeadline) const;

    ServerLog& m_log;
    const BYTE* m_key = nullptr;
    int m_keyBits = 128;
    int m_listener = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    int m_nextClient = 1;
    std::map<int, std::unique_ptr<Connection>> m_clients;
    std::map<DWORD, std::shared_ptr<IRequestHandler>> m_handlers;
    std::shared_ptr<IRequestHandler> m_fallback;
    std::function<void(CTestServer&, ServerClient&)> m_greetingHook;
    std::function<void(CTestServer&, const ServerClient&)> m_closeHook;
    std::multimap<Clock::time_point, std::function<void(CTestServer&)>> m_timers;
    std::mutex m_postLock;
    std::vector<std::function<void(CTestServer&)>> m_posted;
    bool m_stopRequested = false;
    uint32_t m_seed = 0;
};
