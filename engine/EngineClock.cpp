#include "engine/EngineClock.h"

#include "platform/base/Time.h"

namespace {
// Mode 1 only: the tick count. The high-resolution mode is not offered.
constexpr int kClockMode = 1;
DWORD g_lastClockMs = 0;
DWORD g_restAnchor = 0;
DWORD g_restPeriod = 0;
} // namespace

DWORD GetClockMs() {
    g_lastClockMs = GetTickCount();
    return g_lastClockMs;
}

DWORD GetLastClockMs() {
    return AtLeastLastBeat(g_lastClockMs);
}

int GetClockMode() {
    return kClockMode;
}

void SetRestBeat(DWORD anchor, DWORD period) {
    g_restAnchor = anchor;
    g_restPeriod = period;
}

DWORD AtLeastLastBeat(DWORD stamp) {
    if (g_restPeriod == 0)
        return stamp;
    // The last beat at or before now: a frame due right now would have run.
    const DWORD beat = g_restAnchor + (GetTickCount() - g_restAnchor) / g_restPeriod * g_restPeriod;
    // Unsigned difference: the later of the two across the clock's wrap.
    return static_cast<int32_t>(beat - stamp) > 0 ? beat : stamp;
}
