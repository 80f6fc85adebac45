#include "engine/ApplyUpdate.h"

#include "engine/EngineClock.h"

void InitApplyDesc(ApplyDesc* out, DWORD interval, DWORD msg, void* param, DWORD target) {
    *out = ApplyDesc{};
    out->lastRun = GetLastClockMs();
    out->startTime = out->lastRun;
    out->interval = interval;
    out->message = EngineMessage{msg, param, target};
}

int IsApplyDue(ApplyDesc* desc, DWORD now) {
    // Unsigned difference: correct across the wrap of the 32-bit clock.
    if (now - desc->lastRun < desc->interval)
        return 0;
    if (GetClockMode() == 1)
        desc->lastRun = now;
    else
        desc->lastRun += desc->interval;
    return 1;
}
