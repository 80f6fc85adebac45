#include "engine/EngineClock.h"

#include "platform/base/Time.h"

namespace {
// Mode 1 only: the tick count. The high-resolution mode is not offered.
constexpr int kClockMode = 1;
DWORD g_lastClockMs = 0;
} // namespace

DWORD GetClockMs() {
    g_lastClockMs = GetTickCount();
    return g_lastClockMs;
}

DWORD GetLastClockMs() {
    return g_lastClockMs;
}

int GetClockMode() {
    return kClockMode;
}
