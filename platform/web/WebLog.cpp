/*
 * Formats each line into a 1024-byte buffer, cutting longer text, then, holding the lock that also
 * guards sink swaps, gives it to the installed sink or to standard error.
 */
#include "platform/web/WebLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace platform::web {

namespace {
std::mutex g_lock;
WebLogSink g_sink;
} // namespace

void WebLog(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_sink)
        g_sink(line);
    else
        std::fprintf(stderr, "web: %s\n", line);
}

WebLogSink SetWebLogSink(WebLogSink sink) {
    std::lock_guard<std::mutex> hold(g_lock);
    WebLogSink old = std::move(g_sink);
    g_sink = std::move(sink);
    return old;
}

} // namespace platform::web
