#pragma once
// Waitable kernel objects, waits on one or several of them, critical sections
// and interlocked operations.

#include <functional>
#include <memory>
#include <mutex>

#include "platform/base/Types.h"

#define INFINITE 0xFFFFFFFF
#define WAIT_OBJECT_0 0x00000000L
#define WAIT_ABANDONED 0x00000080L
#define WAIT_TIMEOUT 0x00000102L
#define WAIT_FAILED 0xFFFFFFFF
#define MAXIMUM_WAIT_OBJECTS 64

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES security, BOOL manualReset, BOOL initialState, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
BOOL CloseHandle(HANDLE handle);

// Waits until the object is signalled or the time-out (ms, or INFINITE)
// passes. Answers WAIT_OBJECT_0, WAIT_TIMEOUT or WAIT_FAILED. Time-outs are
// measured on the real clock: a virtual clock does not make a wait expire.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// With waitAll FALSE: WAIT_OBJECT_0 + the lowest index of the signalled
// objects. With waitAll TRUE: WAIT_OBJECT_0 once all are signalled together.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

// A critical section is re-entrant for the thread that owns it.
struct CRITICAL_SECTION {
    void* impl = nullptr;
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;
void InitializeCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);

LONG InterlockedIncrement(LONG volatile* value);
LONG InterlockedDecrement(LONG volatile* value);
LONG InterlockedExchange(LONG volatile* target, LONG value);
LONG InterlockedCompareExchange(LONG volatile* destination, LONG exchange, LONG comparand);
LONG InterlockedExchangeAdd(LONG volatile* addend, LONG value);

namespace platform {

// The base of every object that a HANDLE can name and a wait can wait on.
// All waitable state is guarded by one process-wide lock, so that a wait on
// several objects (and, in the windowing layer, on a message queue too) sees
// a consistent picture; every change of state calls NotifyAll.
class Waitable {
public:
    virtual ~Waitable() = default;
    // Called with the wait lock held.
    virtual bool IsSignaled() const = 0;
    // Called with the wait lock held, when a wait is satisfied by this object
    // (an auto-reset event resets itself here).
    virtual void Acquire() {}
};

// The process-wide lock of waitable state.
std::mutex& WaitLock();
// Wakes every waiting thread so that it re-checks its objects; call with the
// wait lock held after changing any waitable state.
void NotifyAll();
// Blocks until the next NotifyAll; the lock is the wait lock, held on entry
// and on return. Callers loop on their own condition.
void WaitForChange(std::unique_lock<std::mutex>& lock);

// Issues a handle for an object; the handle table keeps it alive until
// CloseHandle (and any wait in progress) lets go.
HANDLE RegisterHandle(std::shared_ptr<Waitable> object);
// The object a handle names, or null for a closed or unknown handle.
std::shared_ptr<Waitable> LookupHandle(HANDLE handle);
// Removes a handle from the table; false when it was not there.
bool UnregisterHandle(HANDLE handle);

// Waits for the objects like WaitForMultipleObjects, and in addition wakes
// with answer WAIT_OBJECT_0 + count when extraReady (called with the wait lock
// held) answers true. The message-queue layer builds MsgWaitForMultipleObjects
// on this.
DWORD WaitForObjectsOr(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                       const std::function<bool()>& extraReady);

} // namespace platform
