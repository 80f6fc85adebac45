/*
 * Keeps one process-wide clock pointer, and every tick count, local time, time() reading and Sleep
 * goes through it. RealClock reads the steady and system clocks, while VirtualClock holds atomics
 * that are moved by hand. Installing a clock or advancing a virtual one takes the wait lock and
 * notifies, so threads blocked in the layer's waits read the time again. Local time travels as
 * milliseconds whose fields are counted as UTC: DaysFromCivil packs a date into that count and
 * LocalMsToSystemTime unpacks it.
 */
#include "platform/base/Time.h"

#include <chrono>
#include <thread>

#include "platform/base/Sync.h"

namespace platform {

namespace {

// Worked value: 1970-01-01 gives y=1969, era=4, yoe=369, doy=306 and doe=135080, and
// 4*146097+135080-719468 = 0. Months are counted from March, so the leap day falls at the end of
// each counted year.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Days since 1970-01-01 of a proleptic Gregorian date.
    y -= m <= 2;
    // Subtracting 399 makes the division round down for negative years, so every year falls in the
    // era that contains it.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

RealClock g_realClock;
std::atomic<Clock*> g_clock{&g_realClock};

// Wakes the threads blocked in the layer's waits; they re-check their state
// against the clock. Never called with the wait lock held.
void WakeWaiters() {
    std::lock_guard<std::mutex> guard(WaitLock());
    NotifyAll();
}

} // namespace

uint64_t RealClock::MonotonicMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int64_t RealClock::UnixSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

int64_t RealClock::LocalMs() {
    using namespace std::chrono;
    const int64_t ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const time_t seconds = static_cast<time_t>(ms / 1000);
    struct tm local {};
    localtime_r(&seconds, &local);
    const int64_t days = DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    // Rebuilds the broken-down local fields as if they were UTC, so the zone offset is already
    // folded in; ms % 1000 restores the fraction that localtime_r dropped.
    return ((days * 24 + local.tm_hour) * 60 + local.tm_min) * 60000 + local.tm_sec * 1000 + ms % 1000;
}

void RealClock::Sleep(DWORD ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

VirtualClock::VirtualClock(uint64_t startMs) : m_monotonicMs(startMs), m_localMs(0) {
    // Only the local time starts at a fixed date; the tick count starts at startMs.
    SetLocalTime(2026, 1, 1);
}

uint64_t VirtualClock::MonotonicMs() {
    return m_monotonicMs.load();
}
int64_t VirtualClock::LocalMs() {
    return m_localMs.load();
}
int64_t VirtualClock::UnixSeconds() {
    // Derived from the local milliseconds, so UnixSeconds always equals LocalMs / 1000 on this
    // clock.
    return m_localMs.load() / 1000;
}
void VirtualClock::Sleep(DWORD ms) {
    Advance(ms);
}

void VirtualClock::Advance(uint64_t ms) {
    m_monotonicMs += ms;
    m_localMs += static_cast<int64_t>(ms);
    // Called after both counters have moved, so woken waiters see the new time.
    WakeWaiters();
}

void VirtualClock::SetLocalTime(int year, int month, int day, int hour, int minute, int second,
                                int millisecond) {
    const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    m_localMs = ((days * 24 + hour) * 60 + minute) * 60000 + second * 1000 + millisecond;
}

Clock& CurrentClock() {
    return *g_clock.load();
}
void SetClock(Clock* clock) {
    // Null installs the real clock, and the wake makes waiters measure their time-outs on the new
    // clock.
    g_clock.store(clock ? clock : &g_realClock);
    WakeWaiters();
}

bool IsRealClock() {
    return g_clock.load() == &g_realClock;
}

ScopedVirtualClock::ScopedVirtualClock(uint64_t startMs) : m_clock(startMs) {
    SetClock(&m_clock);
}
ScopedVirtualClock::~ScopedVirtualClock() {
    // Installs the real clock, not whichever clock was in place before this object.
    SetClock(nullptr);
}

time_t Time() {
    return static_cast<time_t>(CurrentClock().UnixSeconds());
}

void LocalMsToSystemTime(int64_t localMs, SYSTEMTIME* out) {
    // Example: localMs = -1 gives days 0 and rest -1, which the adjustment below turns into day -1
    // and rest 86399999, read as 1969-12-31 23:59:59.999.
    int64_t days = localMs / 86400000;
    int64_t rest = localMs % 86400000;
    if (rest < 0) {
        rest += 86400000;
        --days;
    }
    // Civil date from days since 1970-01-01.
    const int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned day = doy - (153 * mp + 2) / 5 + 1;
    const unsigned month = mp < 10 ? mp + 3 : mp - 9;
    const int64_t year = static_cast<int64_t>(yoe) + era * 400 + (month <= 2);

    out->wYear = static_cast<WORD>(year);
    out->wMonth = static_cast<WORD>(month);
    out->wDay = static_cast<WORD>(day);
    // 1970-01-01 was a Thursday (4).
    out->wDayOfWeek = static_cast<WORD>(((days % 7) + 7 + 4) % 7);
    out->wHour = static_cast<WORD>(rest / 3600000);
    out->wMinute = static_cast<WORD>(rest / 60000 % 60);
    out->wSecond = static_cast<WORD>(rest / 1000 % 60);
    out->wMilliseconds = static_cast<WORD>(rest % 1000);
}

} // namespace platform

DWORD GetTickCount() {
    // Keeps only the low 32 bits, so this count wraps about every 49.7 days while GetTickCount64
    // does not.
    return static_cast<DWORD>(platform::CurrentClock().MonotonicMs());
}
ULONGLONG GetTickCount64() {
    return platform::CurrentClock().MonotonicMs();
}
void Sleep(DWORD ms) {
    platform::CurrentClock().Sleep(ms);
}

void GetLocalTime(LPSYSTEMTIME time) {
    if (time)
        platform::LocalMsToSystemTime(platform::CurrentClock().LocalMs(), time);
}
