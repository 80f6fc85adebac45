#include "platform/user/UserState.h"

#include "platform/base/Sync.h"
#include "platform/base/Thread.h"
#include "platform/base/Time.h"

namespace platform::user {

namespace {

std::unordered_map<DWORD, WindowRecord> g_windows;
std::unordered_map<DWORD, std::unique_ptr<ThreadQueue>> g_queues;

// Cleans up the thread's part in the layer when a thread that was not started
// by the layer (the main thread, a library's thread) ends; threads of the layer
// are cleaned up by the thread-exit hook before their handle is signalled.
struct ThreadCleanup {
    bool armed = false;
    ~ThreadCleanup() {
        if (armed)
            EndThread();
    }
};
thread_local ThreadCleanup t_cleanup;

} // namespace

bool MessageFilter::Matches(DWORD messageWindow, UINT message) const {
    if ((min != 0 || max != 0) && (message < min || message > max))
        return false;
    if (threadOnly)
        return messageWindow == 0;
    if (window == 0)
        return true;
    for (DWORD id = messageWindow; id != 0;) {
        if (id == window)
            return true;
        const WindowRecord* record = LookupWindow(id);
        id = record ? record->parent : 0;
    }
    return false;
}

WindowRecord* LookupWindow(DWORD id) {
    auto it = g_windows.find(id);
    return it == g_windows.end() ? nullptr : &it->second;
}

std::unordered_map<DWORD, WindowRecord>& Windows() {
    return g_windows;
}

ThreadQueue* LookupQueue(DWORD threadId) {
    auto it = g_queues.find(threadId);
    return it == g_queues.end() ? nullptr : it->second.get();
}

ThreadQueue& QueueOf(DWORD threadId) {
    // Threads of the layer clean up before they count as ended.
    static const bool hookInstalled = (SetThreadExitHook(&EndThread), true);
    (void)hookInstalled;
    auto& slot = g_queues[threadId];
    if (!slot) {
        slot = std::make_unique<ThreadQueue>();
        slot->threadId = threadId;
    }
    return *slot;
}

void RemoveQueue(DWORD threadId) {
    g_queues.erase(threadId);
}

void ForEachQueue(const std::function<void(ThreadQueue&)>& visit) {
    for (auto& entry : g_queues)
        visit(*entry.second);
}

ThreadQueue& CurrentQueue() {
    t_cleanup.armed = true;
    return QueueOf(GetCurrentThreadId());
}

uint64_t Now() {
    return CurrentClock().MonotonicMs();
}

} // namespace platform::user
