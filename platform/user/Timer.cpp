/*
 * Keeps each thread's timers in its ThreadQueue's timers vector and hands them out as WM_TIMER.
 * SetTimer and KillTimer take the wait lock themselves; the helpers are for callers already
 * holding it. NextDueTimer picks the timer to deliver, RescheduleTimer moves it to its next tick,
 * and FindEarliestDue tells how long a wait may last.
 */
#include "platform/user/Timer.h"

#include <algorithm>
#include <mutex>

#include "platform/base/Sync.h"
#include "platform/base/Thread.h"
#include "platform/user/UserState.h"

using namespace platform::user;

namespace {

// Thread timers have window 0, so (0, id) names one. The pointer points into the vector and does
// not survive a push_back or erase on it.
TimerRecord* FindTimer(ThreadQueue& queue, DWORD window, UINT_PTR id) {
    for (TimerRecord& timer : queue.timers)
        if (timer.window == window && timer.id == id)
            return &timer;
    return nullptr;
}

// A tie on due goes to the lower order, that is, the timer set or reset first.
bool Earlier(const TimerRecord& a, const TimerRecord& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
}

} // namespace

namespace platform::user {

// Only timers already due that the filter lets through count. The chosen one keeps its due time,
// so it is found again until RescheduleTimer moves it.
TimerRecord* NextDueTimer(ThreadQueue& queue, const MessageFilter& filter, uint64_t now) {
    TimerRecord* next = nullptr;
    for (TimerRecord& timer : queue.timers)
        if (timer.due <= now && filter.Matches(timer.window, WM_TIMER) && (!next || Earlier(timer, *next)))
            next = &timer;
    return next;
}

void RescheduleTimer(TimerRecord& timer, uint64_t now) {
    // The next tick after now on the timer's own beat: a late thread gets one
    // WM_TIMER, not one for every period it missed, and the beat does not drift.
    const uint64_t late = now - timer.due;
    // Assumes now is not before due. Example: period 100, due 1000, now 1250: late is 250, 250 /
    // 100 + 1 = 3, so due becomes 1300. With now equal to due it becomes 1100.
    timer.due += (late / timer.period + 1) * timer.period;
}

// Timers not yet due count too. *due is left alone when no timer matches.
bool FindEarliestDue(const ThreadQueue& queue, const MessageFilter& filter, uint64_t* due) {
    bool found = false;
    for (const TimerRecord& timer : queue.timers) {
        if (!filter.Matches(timer.window, WM_TIMER))
            continue;
        if (!found || timer.due < *due)
            *due = timer.due;
        found = true;
    }
    return found;
}

void RemoveWindowTimers(ThreadQueue& queue, DWORD window) {
    auto& timers = queue.timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [window](const TimerRecord& timer) { return timer.window == window; }),
                 timers.end());
}

// The procedure must match as well, so a timer reset with another procedure no longer counts.
bool TimerExists(const ThreadQueue& queue, DWORD window, UINT_PTR id, TIMERPROC proc) {
    for (const TimerRecord& timer : queue.timers)
        if (timer.window == window && timer.id == id && timer.proc == proc)
            return true;
    return false;
}

} // namespace platform::user

UINT_PTR SetTimer(HWND hWnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    // Example: 0 or 5 becomes 10.
    elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    const DWORD window = HwndToId(hWnd);
    if (hWnd) {
        const WindowRecord* record = LookupWindow(window);
        if (!record) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        if (record->threadId != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
    }
    ThreadQueue& queue = CurrentQueue();
    // A null window with id 0 always makes a new thread timer. A nonzero id is looked up among the
    // thread timers.
    TimerRecord* timer = (hWnd || id != 0) ? FindTimer(queue, window, id) : nullptr;
    if (!timer) {
        if (!hWnd) {
            // A thread timer gets an id of its own.
            do {
                // Counts up from the queue's counter, skipping 0 and ids still in use. A given id
                // that names no thread timer is replaced by the new one.
                id = queue.nextThreadTimerId++;
            } while (id == 0 || FindTimer(queue, 0, id));
        }
        queue.timers.push_back(TimerRecord{});
        timer = &queue.timers.back();
        timer->window = window;
        timer->id = id;
    }
    timer->period = elapse;
    timer->proc = proc;
    timer->due = Now() + elapse;
    // A reset restarts the period from now and takes a fresh order, so it comes after timers set
    // earlier that are due at the same moment.
    timer->order = queue.nextTimerOrder++;
    // No waiter to wake: a timer belongs to the calling thread's queue, and
    // that thread takes the new due time into its next wait.
    return (hWnd && id == 0) ? 1 : id;
}

BOOL KillTimer(HWND hWnd, UINT_PTR id) {
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    const DWORD window = HwndToId(hWnd);
    if (hWnd && !LookupWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Only the calling thread's timers can be killed. LookupQueue makes no queue for a thread that
    // has none.
    ThreadQueue* queue = LookupQueue(GetCurrentThreadId());
    TimerRecord* timer = queue ? FindTimer(*queue, window, id) : nullptr;
    if (!timer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    queue->timers.erase(queue->timers.begin() + (timer - queue->timers.data()));
    return TRUE;
}
