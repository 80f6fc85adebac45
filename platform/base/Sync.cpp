/*
 * Implements events, waits, critical sections and interlocked operations on top of a handle table
 * and one process-wide wait lock with its condition variable. CreateEvent registers a Waitable in
 * the table. A wait first resolves its handles to owning pointers under the table lock. Then,
 * under the wait lock, it checks IsSignaled, calls Acquire on whatever satisfies it, and otherwise
 * sleeps until NotifyAll. SetEvent changes an event's state under the wait lock and wakes every
 * waiter, so each one re-checks its own objects.
 */
#include "platform/base/Sync.h"

#include <chrono>
#include <condition_variable>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

std::mutex g_waitLock;
std::condition_variable g_waitChanged;

// The handle table has a lock of its own, never held together with the wait
// lock, so that looking a handle up can happen before a wait starts.
std::mutex g_tableLock;
std::unordered_map<uintptr_t, std::shared_ptr<Waitable>> g_handles;
// Handle values start here and step by 4; the counter only grows, so a closed handle's value is
// never issued again.
uintptr_t g_nextHandle = 0x1000;

class Event final : public Waitable {
public:
    Event(bool manualReset, bool signaled) : m_manualReset(manualReset), m_signaled(signaled) {}
    bool IsSignaled() const override { return m_signaled; }
    // An auto-reset event is consumed by the one wait that acquires it; a manual-reset event stays
    // signalled for every waiter until ResetEvent.
    void Acquire() override {
        if (!m_manualReset)
            m_signaled = false;
    }
    void Set(bool signaled) { m_signaled = signaled; }

private:
    const bool m_manualReset;
    bool m_signaled;
};

} // namespace

std::mutex& WaitLock() {
    return g_waitLock;
}
void NotifyAll() {
    g_waitChanged.notify_all();
}
void WaitForChange(std::unique_lock<std::mutex>& lock) {
    g_waitChanged.wait(lock);
}

HANDLE RegisterHandle(std::shared_ptr<Waitable> object) {
    std::lock_guard<std::mutex> guard(g_tableLock);
    const uintptr_t value = g_nextHandle;
    g_nextHandle += 4;
    g_handles.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<Waitable> LookupHandle(HANDLE handle) {
    std::lock_guard<std::mutex> guard(g_tableLock);
    auto it = g_handles.find(reinterpret_cast<uintptr_t>(handle));
    return it == g_handles.end() ? nullptr : it->second;
}

bool UnregisterHandle(HANDLE handle) {
    std::lock_guard<std::mutex> guard(g_tableLock);
    return g_handles.erase(reinterpret_cast<uintptr_t>(handle)) != 0;
}

DWORD WaitForObjectsOr(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                       const std::function<bool()>& extraReady) {
    // A count of 0 is allowed here so that a caller can wait on extraReady alone;
    // WaitForMultipleObjects refuses it itself.
    if (count > MAXIMUM_WAIT_OBJECTS || (count > 0 && !handles)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // Hold the objects for the whole wait, so that closing a handle meanwhile
    // does not free what is being waited on.
    std::vector<std::shared_ptr<Waitable>> objects;
    objects.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        auto object = LookupHandle(handles[i]);
        if (!object) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        objects.push_back(std::move(object));
    }

    // The deadline is fixed once before the loop, so repeated wake-ups do not stretch a finite
    // time-out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock<std::mutex> lock(g_waitLock);
    for (;;) {
        // With waitAll, nothing is acquired until every object is signalled at the same check, so
        // a partial set stays available to other waiters.
        if (waitAll && count > 0) {
            bool all = true;
            for (const auto& object : objects)
                all = all && object->IsSignaled();
            if (all) {
                for (const auto& object : objects)
                    object->Acquire();
                return WAIT_OBJECT_0;
            }
        } else {
            // Several signalled objects: the lowest index wins.
            for (DWORD i = 0; i < count; ++i) {
                if (objects[i]->IsSignaled()) {
                    objects[i]->Acquire();
                    return WAIT_OBJECT_0 + i;
                }
            }
        }
        // Objects are checked before extraReady, so when both are ready the object's index is
        // answered rather than count.
        if (extraReady && extraReady())
            return WAIT_OBJECT_0 + count;
        // A zero time-out makes a single check and never sleeps; the timed branch below sets
        // milliseconds to 0 so that the loop makes one final check and then returns here.
        if (milliseconds == 0)
            return WAIT_TIMEOUT;
        if (milliseconds == INFINITE) {
            // Each wake-up, whether from NotifyAll or spurious, loops back to re-check every
            // object from the start.
            g_waitChanged.wait(lock);
        } else if (g_waitChanged.wait_until(lock, deadline) == std::cv_status::timeout) {
            // One last look: the state may have changed just as time ran out.
            if (std::chrono::steady_clock::now() >= deadline) {
                milliseconds = 0;
            }
        }
    }
}

} // namespace platform

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR) {
    return platform::RegisterHandle(std::make_shared<platform::Event>(manualReset != 0, initialState != 0));
}

static BOOL SetEventState(HANDLE handle, bool signaled) {
    auto event = std::dynamic_pointer_cast<platform::Event>(platform::LookupHandle(handle));
    if (!event) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    event->Set(signaled);
    // Resetting wakes no one, because no waiter waits for an object to become unsignalled.
    if (signaled)
        platform::NotifyAll();
    return TRUE;
}

BOOL SetEvent(HANDLE event) {
    return SetEventState(event, true);
}
BOOL ResetEvent(HANDLE event) {
    return SetEventState(event, false);
}

// Closing only drops the table's reference; a wait already holding the object keeps it alive until
// that wait returns.
BOOL CloseHandle(HANDLE handle) {
    if (!platform::UnregisterHandle(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    return platform::WaitForObjectsOr(1, &handle, FALSE, milliseconds, nullptr);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
    if (count == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    return platform::WaitForObjectsOr(count, handles, waitAll, milliseconds, nullptr);
}

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
    // The recursive mutex lets the owning thread enter again, and each Enter needs its own Leave.
    section->impl = new std::recursive_mutex;
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
    delete static_cast<std::recursive_mutex*>(section->impl);
    section->impl = nullptr;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) {
    static_cast<std::recursive_mutex*>(section->impl)->lock();
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
    return static_cast<std::recursive_mutex*>(section->impl)->try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) {
    static_cast<std::recursive_mutex*>(section->impl)->unlock();
}

LONG InterlockedIncrement(LONG volatile* value) {
    return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST);
}
LONG InterlockedDecrement(LONG volatile* value) {
    return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST);
}
LONG InterlockedExchange(LONG volatile* target, LONG value) {
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
LONG InterlockedCompareExchange(LONG volatile* destination, LONG exchange, LONG comparand) {
    __atomic_compare_exchange_n(destination, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    // On success, comparand still holds the old value; on failure, the builtin writes the current
    // value into it. Either way, the answer is the value found before the call.
    return comparand;
}
LONG InterlockedExchangeAdd(LONG volatile* addend, LONG value) {
    return __atomic_fetch_add(addend, value, __ATOMIC_SEQ_CST);
}
