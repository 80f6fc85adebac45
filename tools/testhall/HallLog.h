#pragma once
// The test hall's log: one line per thing received or sent, to standard
// output or to a file, flushed at once so that a test can read it while the
// hall runs.

#include <cstdio>
#include <mutex>
#include <string>

class HallLog {
public:
    HallLog() = default;
    HallLog(const HallLog&) = delete;
    HallLog& operator=(const HallLog&) = delete;
    ~HallLog();

    // An empty path keeps standard output. FALSE when the file cannot be opened.
    bool Open(const std::string& path);
    void Line(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    std::mutex m_lock;
    std::FILE* m_file = nullptr;
};
