#pragma once
// Threads with Win32's shape: a handle that can be waited on (signalled when
// the thread ends), a numeric id, an exit code, and an optional suspended start.

#include "platform/base/Types.h"

typedef DWORD (*LPTHREAD_START_ROUTINE)(LPVOID parameter);

#define CREATE_SUSPENDED 0x00000004
#define STILL_ACTIVE 259

HANDLE CreateThread(LPSECURITY_ATTRIBUTES security, size_t stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD creationFlags, LPDWORD threadId);
uintptr_t _beginthreadex(void* security, unsigned stackSize, unsigned (*start)(void*), void* argument,
                         unsigned initFlag, unsigned* threadId);
// Starts a thread created with CREATE_SUSPENDED; answers the previous suspend
// count (1 for a suspended thread, 0 for a running one), or (DWORD)-1.
DWORD ResumeThread(HANDLE thread);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
DWORD GetCurrentThreadId();
DWORD GetThreadId(HANDLE thread);

namespace platform {
// Names the calling thread in the system's thread list (for debuggers).
void SetCurrentThreadName(const char* name);

// A function run on every thread started by the layer after its routine has
// returned and before the thread counts as finished (its handle signalled), so
// that per-thread state (the windowing layer's windows and message queue) is
// gone by the time anyone sees the thread end. One hook; a later call replaces it.
void SetThreadExitHook(void (*hook)());
} // namespace platform
