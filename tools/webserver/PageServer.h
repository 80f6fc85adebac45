#pragma once
// The run's web server: serves the files of one folder over HTTP/1.0 on
// 127.0.0.1, so that the client's web panes show pages without the
// internet. GET and HEAD only; every answer closes its connection. It is
// bounded: a request head of at most kMaxHeadBytes, files of at most
// kMaxFileBytes, at most kMaxConnections at once, and a connection that
// sends nothing for kIdleMs is closed. One thread, one poll loop.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

class CPageServer {
public:
    static constexpr size_t kMaxHeadBytes = 8192;
    static constexpr long kMaxFileBytes = 4L * 1024 * 1024;
    static constexpr size_t kMaxConnections = 32;
    static constexpr int kIdleMs = 10000;

    // root: the folder served; log: where one line per request goes.
    CPageServer(std::string root, FILE* log) : m_root(std::move(root)), m_log(log) {}
    ~CPageServer();
    CPageServer(const CPageServer&) = delete;
    CPageServer& operator=(const CPageServer&) = delete;

    // Listens on 127.0.0.1 (port 0: a free one); false when it cannot.
    bool Listen(int port);
    int Port() const { return m_port; }
    // Serves until a line "quit" or the end of the input file descriptor
    // (-1: none), or until timeoutMs passes (0: no limit; the answer is then
    // false).
    bool Run(int inputFd, int timeoutMs);

    // The file of a request target below the root ("/a/b.htm?x" ->
    // "a/b.htm"): the query and fragment dropped, %XX decoded, repeated
    // slashes joined; nothing for a target that is not absolute, names a
    // parent ("..") or holds a NUL or a backslash.
    static std::optional<std::string> FileOfTarget(const std::string& target);
    // The content type of a file by its extension.
    static const char* ContentType(const std::string& file);

private:
    struct Connection {
        int fd = -1;
        std::string head;
        std::string out;
        size_t sent = 0;
        long lastActiveMs = 0;
    };

    void Accept(long nowMs);
    // Reads what came; answers once the head is complete. False when the
    // connection is done with.
    bool Receive(Connection& c, long nowMs);
    bool Send(Connection& c);
    std::string Answer(const std::string& head);
    static std::string Reply(int status, const char* reason, const char* type, const std::string& body,
                             bool withBody);
    void Log(const char* format, ...);

    std::string m_root;
    FILE* m_log = nullptr;
    int m_listener = -1;
    int m_port = 0;
    std::vector<Connection> m_connections;
};
