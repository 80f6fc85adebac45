/*
 * Runs Win32-style threads on std::thread. StartThread registers a ThreadObject as a waitable
 * handle, then starts a detached thread running RunThread. RunThread holds a suspended start until
 * ResumeThread clears the flag, calls the routine, runs the exit hook, and only then marks the
 * object finished under the wait lock so that waiters wake. CreateThread and _beginthreadex adapt
 * their start routines to this path, and the query functions find the object again through the
 * handle table. Ids come from one counter shared with threads that first ask GetCurrentThreadId.
 */
#include "platform/base/Thread.h"

#include <pthread.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "platform/base/Sync.h"

namespace platform {

namespace {

// Starts at 1 so that 0 can mean "no id yet" in t_threadId and "not a thread handle" in
// GetThreadId.
std::atomic<DWORD> g_nextThreadId{1};
thread_local DWORD t_threadId = 0;
std::atomic<void (*)()> g_threadExitHook{nullptr};

// A thread as a waitable object: signalled once its routine has returned.
class ThreadObject final : public Waitable {
public:
    bool IsSignaled() const override { return finished; }

    DWORD id = 0;
    bool suspended = false; // guarded by the wait lock
    bool finished = false;  // guarded by the wait lock
    // Read only once finished is true; before that GetExitCodeThread answers STILL_ACTIVE whatever
    // this holds.
    DWORD exitCode = STILL_ACTIVE;
    std::function<DWORD()> routine;
};

// This copy of the shared pointer keeps the object alive while the routine runs, even if every
// handle to it is closed.
void RunThread(std::shared_ptr<ThreadObject> thread) {
    t_threadId = thread->id;
    {
        // A suspended thread waits here for ResumeThread.
        std::unique_lock<std::mutex> lock(WaitLock());
        while (thread->suspended)
            WaitForChange(lock);
    }
    const DWORD code = thread->routine();
    // Destroys the routine and everything it captured before the exit hook runs and before the
    // thread counts as finished.
    thread->routine = nullptr;
    if (auto hook = g_threadExitHook.load())
        hook();
    // exitCode and finished are set together under the lock, so a waiter woken by NotifyAll never
    // sees one without the other.
    std::lock_guard<std::mutex> guard(WaitLock());
    thread->exitCode = code;
    thread->finished = true;
    NotifyAll();
}

HANDLE StartThread(std::function<DWORD()> routine, bool suspended, DWORD* idOut) {
    auto thread = std::make_shared<ThreadObject>();
    thread->id = g_nextThreadId++;
    thread->suspended = suspended;
    thread->routine = std::move(routine);
    // The handle exists before the thread starts, so the routine can already look itself up
    // through it.
    HANDLE handle = RegisterHandle(thread);
    if (idOut)
        *idOut = thread->id;
    std::thread(RunThread, thread).detach();
    return handle;
}

} // namespace

void SetThreadExitHook(void (*hook)()) {
    g_threadExitHook.store(hook);
}

void SetCurrentThreadName(const char* name) {
    char shortName[16] = {};
    // Copies at most 15 bytes and keeps the final zero, because pthread names are limited to 16
    // bytes including the terminator; a null name is copied as a zero-length one.
    std::strncpy(shortName, name ? name : "", sizeof shortName - 1);
    pthread_setname_np(pthread_self(), shortName);
}

} // namespace platform

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, size_t, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId) {
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return platform::StartThread([start, parameter] { return start(parameter); },
                                 (creationFlags & CREATE_SUSPENDED) != 0, threadId);
}

uintptr_t _beginthreadex(void*, unsigned, unsigned (*start)(void*), void* argument, unsigned initFlag,
                         unsigned* threadId) {
    // Failure is reported as 0 without setting a last error, unlike CreateThread.
    if (!start)
        return 0;
    DWORD id = 0;
    HANDLE handle = platform::StartThread([start, argument] { return static_cast<DWORD>(start(argument)); },
                                          (initFlag & CREATE_SUSPENDED) != 0, &id);
    if (threadId)
        *threadId = id;
    return reinterpret_cast<uintptr_t>(handle);
}

DWORD ResumeThread(HANDLE handle) {
    auto thread = std::dynamic_pointer_cast<platform::ThreadObject>(platform::LookupHandle(handle));
    if (!thread) {
        SetLastError(ERROR_INVALID_HANDLE);
        return static_cast<DWORD>(-1);
    }
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    // Answers only 0 or 1 because there is no suspend count: a second resume of the same thread
    // answers 0.
    const DWORD previous = thread->suspended ? 1 : 0;
    thread->suspended = false;
    platform::NotifyAll();
    return previous;
}

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exitCode) {
    auto thread = std::dynamic_pointer_cast<platform::ThreadObject>(platform::LookupHandle(handle));
    if (!thread || !exitCode) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    *exitCode = thread->finished ? thread->exitCode : STILL_ACTIVE;
    return TRUE;
}

DWORD GetCurrentThreadId() {
    // Threads not started by the layer (the main thread, library threads) get
    // an id the first time they ask.
    if (platform::t_threadId == 0)
        platform::t_threadId = platform::g_nextThreadId++;
    return platform::t_threadId;
}

DWORD GetThreadId(HANDLE handle) {
    auto thread = std::dynamic_pointer_cast<platform::ThreadObject>(platform::LookupHandle(handle));
    return thread ? thread->id : 0;
}
