/*
 * Writes each formatted line under a mutex to the opened file or standard output, adding a newline
 * and flushing at once.
 */
#include "tools/testhall/HallLog.h"

#include <cstdarg>

HallLog::~HallLog() {
    if (m_file)
        std::fclose(m_file);
}

bool HallLog::Open(const std::string& path) {
    if (path.empty())
        return true;
    m_file = std::fopen(path.c_str(), "a");
    return m_file != nullptr;
}

void HallLog::Line(const char* format, ...) {
    std::lock_guard<std::mutex> guard(m_lock);
    std::FILE* out = m_file ? m_file : stdout;
    va_list args;
    va_start(args, format);
    std::vfprintf(out, format, args);
    va_end(args);
    std::fputc('\n', out);
    std::fflush(out);
}
