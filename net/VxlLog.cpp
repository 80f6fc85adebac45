#include "net/VxlLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "net/VxlUtil.h"

namespace {

// The lock exists for the whole life of the process, so that a line logged
// before VxlLogInit or after VxlLogTerm (by a late worker thread) is still safe;
// it is re-entrant because VxlLogPrintf holds it while VxlLogWrite takes it.
std::recursive_mutex& LogLock() {
    static std::recursive_mutex lock;
    return lock;
}

char g_name[MAX_PATH] = "VXLLog";
DWORD g_flags = VXLLOG_DEFAULT_FLAGS;
char g_formatBuffer[VXLLOG_BUFFER_SIZE];
char g_lineBuffer[VXLLOG_BUFFER_SIZE];

std::string FilePathFor(const SYSTEMTIME& now) {
    char folder[MAX_PATH] = {};
    GetModuleDir(folder);
    char date[16];
    std::snprintf(date, sizeof date, "%04d%02d%02d", now.wYear, now.wMonth, now.wDay);
    return std::string(folder) + g_name + date + ".log";
}

} // namespace

void VxlLogInit(const char* name, DWORD flags) {
    std::lock_guard<std::recursive_mutex> guard(LogLock());
    if (name)
        CopyText(g_name, name, sizeof g_name);
    if (flags)
        g_flags = flags;
}

void VxlLogTerm() {
    // Nothing to release: the lock outlives every writer.
}

void VxlLogPrintf(const char* format, ...) {
    if (!format)
        return;
    std::lock_guard<std::recursive_mutex> guard(LogLock());
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(g_formatBuffer, sizeof g_formatBuffer, format, args);
    va_end(args);
    if (length < 0)
        return;
    if (static_cast<size_t>(length) >= sizeof g_formatBuffer) {
        // Cut on a character boundary rather than in the middle of a GBK pair.
        g_formatBuffer[platform::GbkCutLength(g_formatBuffer, sizeof g_formatBuffer - 1)] = '\0';
    }
    VxlLogWrite(g_formatBuffer);
}

void VxlLogWrite(const char* text) {
    if (!text)
        return;
    std::lock_guard<std::recursive_mutex> guard(LogLock());
    SYSTEMTIME now;
    GetLocalTime(&now);

    const int stamp = std::snprintf(g_lineBuffer, sizeof g_lineBuffer, "%04d/%02d/%02d  %02d:%02d:%02d  ",
                                    now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
    const bool crlf = (g_flags & VXLLOG_CRLF) != 0;
    const size_t room = sizeof g_lineBuffer - 1 - static_cast<size_t>(stamp) - (crlf ? 2 : 0);
    size_t length = std::strlen(text);
    if (length > room)
        length = platform::GbkCutLength(std::string_view(text, length), room);
    char* end = g_lineBuffer + stamp;
    // The text may be the formatting buffer; the line buffer is another one.
    std::memcpy(end, text, length);
    end += length;
    if (crlf) {
        *end++ = '\r';
        *end++ = '\n';
    }
    *end = '\0';

    if (g_flags & VXLLOG_FILE) {
        // Open and close per entry, so that the engine's log, which shares the
        // file, interleaves whole entries with ours.
        if (FILE* file = platform::OpenFile(FilePathFor(now).c_str(), "ab")) {
            std::fwrite(g_lineBuffer, 1, static_cast<size_t>(end - g_lineBuffer), file);
            std::fclose(file);
        }
    }
}

std::string VxlLogFilePath() {
    std::lock_guard<std::recursive_mutex> guard(LogLock());
    SYSTEMTIME now;
    GetLocalTime(&now);
    return FilePathFor(now);
}
