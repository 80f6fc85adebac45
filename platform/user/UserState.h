#pragma once
// The state that windows, message queues and timers share: the class table,
// the window table and one queue per thread. All of it is guarded by the wait
// lock (platform::WaitLock), so that a thread waiting for messages and kernel
// objects at once sees one consistent picture; whoever changes a queue calls
// NotifyAll under that lock. Window procedures are never called with it held.
// Internal to platform/user.

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/user/UserTypes.h"

namespace platform::user {

struct ClassRecord {
    std::string name;
    ATOM atom = 0;
    WNDCLASS info; // the names are not kept: they belong to the caller
    int windows = 0;
};

struct WindowRecord {
    DWORD id = 0;
    DWORD threadId = 0;
    std::shared_ptr<ClassRecord> windowClass;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    // In the parent's client coordinates for a child window, on the screen
    // for any other.
    RECT rect;
    DWORD parent = 0;            // of a child window
    DWORD owner = 0;             // of a top-level window
    std::vector<DWORD> children; // in the order of their creation
    UINT_PTR controlId = 0;
    LONG_PTR userData = 0;
    std::string title;
    bool destroying = false;
};

struct TimerRecord {
    DWORD window = 0; // 0 for a thread timer
    UINT_PTR id = 0;
    UINT period = 0;
    TIMERPROC proc = nullptr;
    uint64_t due = 0;   // on the layer's clock
    uint64_t order = 0; // timers due at once come in the order they were set
};

// A message sent from another thread, waiting in the receiver's queue. The
// sender and the receiver share it, so either may give up first.
struct SentMessage {
    DWORD window = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    bool done = false;
    bool failed = false; // the window or its thread went before handling it
    // The receiver's own copy of a WM_COPYDATA record.
    COPYDATASTRUCT copyData;
    std::vector<BYTE> copyBytes;
};

struct ThreadQueue {
    DWORD threadId = 0;
    std::deque<MSG> posted;
    bool quit = false;
    int quitCode = 0;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::vector<TimerRecord> timers;
    uint64_t nextTimerOrder = 0;
    UINT_PTR nextThreadTimerId = 1;
};

// Which posted messages and timers a GetMessage or PeekMessage takes.
struct MessageFilter {
    DWORD window = 0;        // with its descendants; 0 for any
    bool threadOnly = false; // only messages without a window
    UINT min = 0;
    UINT max = 0;
    bool Matches(DWORD messageWindow, UINT message) const;
};

// Everything below is called with the wait lock held.
WindowRecord* LookupWindow(DWORD id);
std::unordered_map<DWORD, WindowRecord>& Windows();
ThreadQueue* LookupQueue(DWORD threadId);
// Finds or makes the queue of a thread.
ThreadQueue& QueueOf(DWORD threadId);
void RemoveQueue(DWORD threadId);
// Finds or makes the calling thread's queue and arranges for it to be cleaned
// up when the thread ends.
ThreadQueue& CurrentQueue();
// The layer's clock in milliseconds.
uint64_t Now();

// Timers (Timer.cpp).
TimerRecord* NextDueTimer(ThreadQueue& queue, const MessageFilter& filter, uint64_t now);
void RescheduleTimer(TimerRecord& timer, uint64_t now);
bool FindEarliestDue(const ThreadQueue& queue, const MessageFilter& filter, uint64_t* due);
void RemoveWindowTimers(ThreadQueue& queue, DWORD window);
bool TimerExists(const ThreadQueue& queue, DWORD window, UINT_PTR id, TIMERPROC proc);

// Calls a window's current procedure on the calling thread; 0 for a window
// that is gone (Window.cpp). Called without the lock.
LRESULT CallWindowProcOf(DWORD window, UINT message, WPARAM wParam, LPARAM lParam);

// Ends the calling thread's part in the layer: destroys its windows, fails the
// messages still sent to it and drops its queue (MessageQueue.cpp). Called
// without the lock; safe to call more than once.
void EndThread();

} // namespace platform::user
