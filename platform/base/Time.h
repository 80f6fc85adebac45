#pragma once
// Time for the whole layer. Every reading of the time (tick count, local time,
// time of day) and every Sleep goes through one replaceable clock, so that a
// test can run on a virtual clock that it advances by hand.

#include <atomic>
#include <ctime>

#include "platform/base/Types.h"

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start; never goes back.
    virtual uint64_t MonotonicMs() = 0;
    // Local wall-clock time as milliseconds since 1970-01-01 00:00 local time
    // (the local fields of the date, counted as if they were UTC).
    virtual int64_t LocalMs() = 0;
    // Seconds since the epoch (UTC), as time(NULL) gives them.
    virtual int64_t UnixSeconds() = 0;
    virtual void Sleep(DWORD ms) = 0;
};

// The steady clock and the system's local time zone.
class RealClock final : public Clock {
public:
    uint64_t MonotonicMs() override;
    int64_t LocalMs() override;
    int64_t UnixSeconds() override;
    void Sleep(DWORD ms) override;
};

// A clock that moves only when told to. Sleep advances it and returns at once.
// Its local time is kept without a time zone: UnixSeconds equals the local
// fields read as UTC, so tests do not depend on the machine's zone.
// Advancing it wakes every thread blocked in a wait of the layer, so that
// waits that depend on the clock (a message queue waiting for its next timer)
// look at the time again.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(uint64_t startMs = 1000);
    uint64_t MonotonicMs() override;
    int64_t LocalMs() override;
    int64_t UnixSeconds() override;
    void Sleep(DWORD ms) override;

    void Advance(uint64_t ms);
    // Sets the local date and time; the tick count is not affected.
    void SetLocalTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                      int millisecond = 0);

private:
    std::atomic<uint64_t> m_monotonicMs;
    std::atomic<int64_t> m_localMs;
};

// The clock in use; the real one unless a test installed another.
Clock& CurrentClock();
// Installs a clock (nullptr restores the real one). The caller keeps ownership
// and must restore before the clock goes away. Waiting threads are woken so
// that they measure their time-outs on the new clock.
void SetClock(Clock* clock);
// True while the real clock is in use: only then do tick counts and the real
// time-outs of waits advance together.
bool IsRealClock();

// Installs a virtual clock for the lifetime of the object.
class ScopedVirtualClock {
public:
    explicit ScopedVirtualClock(uint64_t startMs = 1000);
    ~ScopedVirtualClock();
    ScopedVirtualClock(const ScopedVirtualClock&) = delete;
    ScopedVirtualClock& operator=(const ScopedVirtualClock&) = delete;
    VirtualClock& operator*() { return m_clock; }
    VirtualClock* operator->() { return &m_clock; }

private:
    VirtualClock m_clock;
};

// time(NULL) through the clock.
time_t Time();

// Local-time fields of milliseconds counted as in Clock::LocalMs.
void LocalMsToSystemTime(int64_t localMs, SYSTEMTIME* out);

} // namespace platform

DWORD GetTickCount();
ULONGLONG GetTickCount64();
void Sleep(DWORD ms);
void GetLocalTime(LPSYSTEMTIME time);
