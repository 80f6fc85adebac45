#pragma once
// Log lines of the web layer (refused links, failed or cut downloads). They go
// to standard error unless a sink is installed (tests read them from there).

#include <functional>
#include <string>

namespace platform::web {

void WebLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Installs a sink for the lines (null: back to standard error); answers the
// previous one.
using WebLogSink = std::function<void(const std::string& line)>;
WebLogSink SetWebLogSink(WebLogSink sink);

} // namespace platform::web
