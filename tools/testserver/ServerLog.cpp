/*
 * Writes formatted lines to a file, to standard output or nowhere. Each line is also kept in
 * memory behind a mutex, so Lines can copy them while other threads log.
 */
#include "tools/testserver/ServerLog.h"

#include <cstdarg>

ServerLog::~ServerLog() {
    if (m_file)
        std::fclose(m_file);
}

bool ServerLog::Open(const std::string& path) {
    if (path == "-") {
        m_quiet = true;
        return true;
    }
    if (path.empty())
        return true;
    m_file = std::fopen(path.c_str(), "a");
    return m_file != nullptr;
}

void ServerLog::Line(const char* format, ...) {
    // vsnprintf cuts any formatted line longer than 2047 bytes.
    char buffer[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::lock_guard<std::mutex> guard(m_lock);
    // The line is kept before the quiet check, so "-" still records every line for Lines.
    m_lines.emplace_back(buffer);
    if (m_quiet)
        return;
    std::FILE* out = m_file ? m_file : stdout;
    std::fputs(buffer, out);
    std::fputc('\n', out);
    std::fflush(out);
}

std::vector<std::string> ServerLog::Lines() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_lines;
}

std::string ServerLog::Quote(const std::string& text) {
    std::string quoted = "\"";
    for (unsigned char c : text) {
        // A tab becomes \x09, and bytes from 0x80 up pass unchanged.
        if (c < 0x20 || c == '"' || c == '\\' || c == 0x7F) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            quoted += escape;
        } else {
            quoted += static_cast<char>(c);
        }
    }
    return quoted + "\"";
}
