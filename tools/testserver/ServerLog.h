#pragma once
// The test server's log: one line per thing accepted, received or sent, to
// standard output or to a file, flushed at once so that a test can read it
// while the server runs; the lines are also kept for a test in the same process.

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

class ServerLog {
public:
    ServerLog() = default;
    ServerLog(const ServerLog&) = delete;
    ServerLog& operator=(const ServerLog&) = delete;
    ~ServerLog();

    // An empty path keeps standard output; "-" writes nowhere (lines are only
    // kept). FALSE when the file cannot be opened.
    bool Open(const std::string& path);
    void Line(const char* format, ...) __attribute__((format(printf, 2, 3)));
    std::vector<std::string> Lines() const;

    // A text quoted for a line: control bytes, quotes and backslashes escaped
    // as \xNN, GBK bytes kept.
    static std::string Quote(const std::string& text);

private:
    mutable std::mutex m_lock;
    std::FILE* m_file = nullptr;
    bool m_quiet = false;
    std::vector<std::string> m_lines;
};
