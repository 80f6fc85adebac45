#include "platform/user/MessageQueue.h"

#include <algorithm>
#include <functional>
#include <mutex>

#include "platform/base/Sync.h"
#include "platform/base/Thread.h"
#include "platform/base/Time.h"
#include "platform/user/IpcService.h"
#include "platform/user/UserState.h"
#include "platform/user/Window.h"

using namespace platform::user;

namespace {

// A queue that grows past this is not being read; further posts fail so that
// the posters keep (and free) their records instead of piling them up.
constexpr size_t kMaxPosted = 10000;

MSG MakeMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg;
    msg.hwnd = hWnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = GetTickCount();
    return msg;
}

// With the lock held.
BOOL PostToQueue(ThreadQueue& queue, const MSG& msg) {
    if (queue.refusesPosts) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    if (queue.posted.size() >= kMaxPosted) {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return FALSE;
    }
    queue.posted.push_back(msg);
    // A thread posting to itself is not waiting: only another needs waking.
    if (queue.threadId != GetCurrentThreadId())
        platform::NotifyAll();
    return TRUE;
}

// Builds the filter of GetMessage and PeekMessage; false for a filter window
// that does not exist.
bool MakeFilter(HWND hWnd, UINT filterMin, UINT filterMax, MessageFilter* filter) {
    filter->min = filterMin;
    filter->max = filterMax;
    if (hWnd == reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) {
        filter->threadOnly = true;
        return true;
    }
    filter->window = HwndToId(hWnd);
    if (hWnd && !IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    return true;
}

// With the lock held: the message is finished. A sender in another process
// gets its answer now.
void Finish(SentMessage& sent, LRESULT result, bool failed) {
    sent.result = result;
    sent.failed = failed;
    sent.done = true;
    if (sent.onDone) {
        auto onDone = std::move(sent.onDone);
        sent.onDone = nullptr;
        onDone(sent);
    }
    platform::NotifyAll();
}

// Handles, on the calling thread, every message that other threads and
// processes have sent to it. Called without the lock.
void HandleSentMessages() {
    const DWORD threadId = GetCurrentThreadId();
    for (;;) {
        std::shared_ptr<SentMessage> sent;
        {
            std::lock_guard<std::mutex> guard(platform::WaitLock());
            ThreadQueue* queue = LookupQueue(threadId);
            if (!queue || queue->sent.empty())
                return;
            sent = std::move(queue->sent.front());
            queue->sent.pop_front();
            if (!LookupWindow(sent->window)) {
                Finish(*sent, 0, true);
                continue;
            }
        }
        const LRESULT result = CallWindowProcOf(sent->window, sent->message, sent->wParam, sent->lParam);
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        Finish(*sent, result, false);
    }
}

// With the lock held: what the thread has seen of its queue now, so that a
// wait for new input does not count it again.
void MarkLooked(ThreadQueue& queue) {
    for (MSG& msg : queue.posted)
        msg.lPrivate |= kSeenMark;
    queue.quitSeen = queue.quit;
    queue.lookTime = Now();
    queue.paintSeen = queue.paintChanges;
}

bool IsInternal(UINT message) {
    return message >= kFirstInternalMessage && message <= kLastInternalMessage;
}

// With the lock held: the next of the layer's own requests (whatever the
// filter), posted message, WM_QUIT, WM_PAINT or WM_TIMER for the filter, in
// that order of precedence. A request is always removed. The user's input
// goes to its window as things are now on the way (and may go to another
// thread, or nowhere), in the order the user made it, and the filter is
// asked about it as it is handed out (a press that is a double click is one).
bool TakeMessage(ThreadQueue& queue, const MessageFilter& filter, bool remove, MSG* msg) {
    for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it) {
        if (IsInternal(it->message)) {
            *msg = *it;
            msg->lPrivate = 0; // the queue's own mark stays in the queue
            queue.posted.erase(it);
            return true;
        }
    }
    PullEarlierInput(queue);
    for (auto it = queue.posted.begin(); it != queue.posted.end();) {
        if (RouteQueuedInput(queue, *it) != InputRoute::Here) {
            it = queue.posted.erase(it);
            continue;
        }
        const UINT message = MessageAsTaken(*it);
        if (filter.Matches(HwndToId(it->hwnd), message)) {
            *msg = *it;
            msg->message = message;
            msg->lPrivate = 0; // the queue's own mark stays in the queue
            if (remove) {
                const bool userInput = (it->lPrivate & kUserInputMark) != 0;
                queue.posted.erase(it);
                if (userInput)
                    NoteTakenInput(*msg);
                NoteKeyState(queue, *msg);
            }
            return true;
        }
        ++it;
    }
    if (queue.quit) {
        *msg = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0);
        if (remove)
            queue.quit = false;
        return true;
    }
    if (const DWORD window = NextPaintWindow(queue, filter)) {
        *msg = MakeMessage(HwndFromId(window), WM_PAINT, 0, 0);
        return true;
    }
    const uint64_t now = Now();
    if (TimerRecord* timer = NextDueTimer(queue, filter, now)) {
        *msg = MakeMessage(HwndFromId(timer->window), WM_TIMER, timer->id,
                           reinterpret_cast<LPARAM>(timer->proc));
        msg->time = static_cast<DWORD>(now);
        if (remove)
            RescheduleTimer(*timer, now);
        return true;
    }
    return false;
}

// With the lock held: the time up to which due timers were seen; nothing
// when another clock has been installed since the look (tests).
uint64_t SeenUntil(const ThreadQueue& queue, uint64_t now) {
    return queue.lookTime <= now ? queue.lookTime : 0;
}

// With the lock held: whether the queue has input of the kinds in the mask;
// with onlyNew, only input that the thread's last look has not seen.
bool HasInput(ThreadQueue& queue, DWORD wakeMask, const MessageFilter& filter, bool onlyNew) {
    if ((wakeMask & QS_SENDMESSAGE) && !queue.sent.empty())
        return true;
    if (wakeMask & (QS_POSTMESSAGE | QS_ALLPOSTMESSAGE)) {
        if (queue.quit && !(onlyNew && queue.quitSeen))
            return true;
        for (const MSG& msg : queue.posted)
            if ((IsInternal(msg.message) || filter.Matches(HwndToId(msg.hwnd), MessageAsTaken(msg))) &&
                !(onlyNew && (msg.lPrivate & kSeenMark)))
                return true;
    }
    if ((wakeMask & QS_PAINT) && NextPaintWindow(queue, filter) &&
        !(onlyNew && queue.paintSeen == queue.paintChanges))
        return true;
    if (!(wakeMask & QS_TIMER))
        return false;
    if (!onlyNew)
        return NextDueTimer(queue, filter, Now()) != nullptr;
    const uint64_t now = Now();
    const uint64_t seenUntil = SeenUntil(queue, now);
    for (const TimerRecord& timer : queue.timers)
        if (timer.due > seenUntil && timer.due <= now && filter.Matches(timer.window, WM_TIMER))
            return true;
    return false;
}

// With the lock held: the earliest moment a timer of the filter falls due,
// leaving out, with onlyNew, the timers that were due when the thread last
// looked (they do not wake it again).
bool EarliestWake(const ThreadQueue& queue, const MessageFilter& filter, bool onlyNew, uint64_t* due) {
    if (!onlyNew)
        return FindEarliestDue(queue, filter, due);
    const uint64_t seenUntil = SeenUntil(queue, Now());
    bool found = false;
    for (const TimerRecord& timer : queue.timers) {
        if (timer.due <= seenUntil || !filter.Matches(timer.window, WM_TIMER))
            continue;
        if (!found || timer.due < *due)
            *due = timer.due;
        found = true;
    }
    return found;
}

// Waits for the objects or for input of the calling thread. On the real clock
// the wait is cut short when the next timer falls due; on a virtual clock an
// advance of the clock wakes it.
DWORD WaitForInput(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds, DWORD wakeMask,
                   const MessageFilter& filter, bool onlyNew) {
    const DWORD threadId = GetCurrentThreadId();
    {
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        CurrentQueue();
    }
    platform::RealClock realClock;
    const uint64_t start = realClock.MonotonicMs();
    for (;;) {
        uint64_t wait = milliseconds;
        if (milliseconds != INFINITE) {
            const uint64_t elapsed = realClock.MonotonicMs() - start;
            wait = elapsed >= milliseconds ? 0 : milliseconds - elapsed;
        }
        bool timerCut = false;
        if ((wakeMask & QS_TIMER) && platform::IsRealClock()) {
            std::lock_guard<std::mutex> guard(platform::WaitLock());
            uint64_t due = 0;
            ThreadQueue* queue = LookupQueue(threadId);
            if (queue && EarliestWake(*queue, filter, onlyNew, &due)) {
                const uint64_t now = Now();
                const uint64_t untilDue = due > now ? due - now : 0;
                if (untilDue < wait) {
                    wait = untilDue;
                    timerCut = true;
                }
            }
        }
        const DWORD result =
            platform::WaitForObjectsOr(count, handles, waitAll, static_cast<DWORD>(wait), [&] {
                ThreadQueue* queue = LookupQueue(threadId);
                return queue && HasInput(*queue, wakeMask, filter, onlyNew);
            });
        if (result != WAIT_TIMEOUT || !timerCut)
            return result;
    }
}

// Called without the lock on a message just taken: the layer's own requests
// are carried out here, and a mouse message removed from the queue first
// activates and asks for the cursor. True when the message is not to be
// handed out.
bool HandleOwnWork(const MSG& msg, bool removed) {
    if (IsInternal(msg.message))
        return HandleInternalActivation(msg) || HandleInternalPlacement(msg) || true;
    if (removed && msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
        return !PrepareInputMessage(msg);
    return false;
}

// Waits for the answer to a message sent to another thread or process, up to
// the time-out (real milliseconds), handling meanwhile the messages sent to
// the calling thread unless SMTO_BLOCK. False on failure or time-out; on
// time-out, withdraw runs with the lock held.
bool AwaitAnswer(const std::shared_ptr<SentMessage>& sent, UINT flags, DWORD timeout, LRESULT* result,
                 const std::function<void()>& withdraw) {
    const DWORD threadId = GetCurrentThreadId();
    const bool handleOwn = !(flags & SMTO_BLOCK);
    platform::RealClock realClock;
    const uint64_t start = realClock.MonotonicMs();
    for (;;) {
        DWORD wait = INFINITE;
        if (timeout != INFINITE) {
            const uint64_t elapsed = realClock.MonotonicMs() - start;
            wait = elapsed >= timeout ? 0 : static_cast<DWORD>(timeout - elapsed);
        }
        const DWORD waited = platform::WaitForObjectsOr(0, nullptr, FALSE, wait, [&] {
            if (sent->done)
                return true;
            ThreadQueue* own = handleOwn ? LookupQueue(threadId) : nullptr;
            return own && !own->sent.empty();
        });
        {
            std::lock_guard<std::mutex> guard(platform::WaitLock());
            if (sent->done) {
                if (sent->failed) {
                    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                    return false;
                }
                *result = sent->result;
                return true;
            }
            if (waited == WAIT_TIMEOUT) {
                withdraw();
                SetLastError(ERROR_TIMEOUT);
                return false;
            }
        }
        HandleSentMessages();
    }
}

// Sends to a window of another thread and waits for the answer; false on
// failure or time-out.
bool SendToOtherThread(DWORD targetThread, DWORD window, UINT message, WPARAM wParam, LPARAM lParam,
                       UINT flags, DWORD timeout, LRESULT* result) {
    auto sent = std::make_shared<SentMessage>();
    sent->window = window;
    sent->message = message;
    sent->wParam = wParam;
    sent->lParam = lParam;
    if (message == WM_COPYDATA && lParam) {
        // The receiver gets its own copy, valid for as long as it handles the
        // message even when the sender has stopped waiting.
        const auto* source = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        sent->copyData.dwData = source->dwData;
        if (source->lpData && source->cbData > 0) {
            const auto* bytes = static_cast<const BYTE*>(source->lpData);
            sent->copyBytes.assign(bytes, bytes + source->cbData);
            sent->copyData.cbData = source->cbData;
            sent->copyData.lpData = sent->copyBytes.data();
        }
        sent->lParam = reinterpret_cast<LPARAM>(&sent->copyData);
    }

    {
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        CurrentQueue();
        ThreadQueue* target = LookupQueue(targetThread);
        if (!target) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return false;
        }
        target->sent.push_back(sent);
        platform::NotifyAll();
    }
    return AwaitAnswer(sent, flags, timeout, result, [&] {
        // Withdraw the message unless the receiver has taken it already.
        if (ThreadQueue* target = LookupQueue(targetThread)) {
            auto& pending = target->sent;
            pending.erase(std::remove(pending.begin(), pending.end(), sent), pending.end());
        }
    });
}

// Sends to a window of another process and waits for the answer; false on
// failure or time-out. A message that timed out is still handled there.
bool SendToOtherProcess(DWORD window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, DWORD timeout,
                        LRESULT* result) {
    {
        // A queue, so that what the other process sends back meanwhile reaches us.
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        CurrentQueue();
    }
    auto& service = ipc::IpcService::Get();
    uint32_t callId = 0;
    auto sent = service.StartSend(window, message, wParam, lParam, &callId);
    if (!sent)
        return false;
    return AwaitAnswer(sent, flags, timeout, result, [&] { service.Forget(callId); });
}

// Sends to a window that the calling thread does not own.
bool SendElsewhere(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, DWORD timeout,
                   LRESULT* result) {
    const DWORD window = HwndToId(hWnd);
    if (const DWORD owner = platform::WindowThreadId(hWnd))
        return SendToOtherThread(owner, window, message, wParam, lParam, flags, timeout, result);
    if (!hWnd || ipc::IpcService::Get().IsOwnId(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    return SendToOtherProcess(window, message, wParam, lParam, flags, timeout, result);
}

// The thread that owns a window, or 0 (with the error set).
DWORD OwnerThread(HWND hWnd) {
    const DWORD threadId = platform::WindowThreadId(hWnd);
    if (!threadId)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return threadId;
}

} // namespace

namespace platform::user {

void EndThread() {
    platform::DestroyThreadWindows();
    const DWORD threadId = GetCurrentThreadId();
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    ThreadQueue* queue = LookupQueue(threadId);
    if (!queue)
        return;
    // Senders waiting for this thread learn that it has gone.
    for (auto& sent : queue->sent)
        Finish(*sent, 0, true);
    RemoveQueue(threadId);
    platform::NotifyAll();
}

} // namespace platform::user

BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        SetLastError(ERROR_MESSAGE_SYNC_ONLY);
        return FALSE;
    }
    {
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        if (!hWnd)
            return PostToQueue(CurrentQueue(), MakeMessage(nullptr, message, wParam, lParam));
        if (const WindowRecord* record = LookupWindow(HwndToId(hWnd))) {
            if (record->destroying) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return FALSE;
            }
            return PostToQueue(QueueOf(record->threadId), MakeMessage(hWnd, message, wParam, lParam));
        }
    }
    auto& service = ipc::IpcService::Get();
    if (service.IsOwnId(HwndToId(hWnd))) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return service.Post(HwndToId(hWnd), message, wParam, lParam);
}

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        SetLastError(ERROR_MESSAGE_SYNC_ONLY);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    ThreadQueue* queue = LookupQueue(threadId);
    if (!queue) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    return PostToQueue(*queue, MakeMessage(nullptr, message, wParam, lParam));
}

LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (platform::WindowThreadId(hWnd) == GetCurrentThreadId())
        return CallWindowProcOf(HwndToId(hWnd), message, wParam, lParam);
    LRESULT result = 0;
    SendElsewhere(hWnd, message, wParam, lParam, SMTO_NORMAL, INFINITE, &result);
    return result;
}

LRESULT SendMessageTimeout(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeout,
                           PDWORD_PTR result) {
    LRESULT answer = 0;
    if (platform::WindowThreadId(hWnd) == GetCurrentThreadId())
        answer = CallWindowProcOf(HwndToId(hWnd), message, wParam, lParam);
    else if (!SendElsewhere(hWnd, message, wParam, lParam, flags, timeout, &answer))
        return 0;
    if (result)
        *result = static_cast<DWORD_PTR>(answer);
    return 1;
}

BOOL GetMessage(LPMSG msg, HWND hWnd, UINT filterMin, UINT filterMax) {
    MessageFilter filter;
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (!MakeFilter(hWnd, filterMin, filterMax, &filter))
        return -1;
    for (;;) {
        HandleSentMessages();
        bool taken = false;
        {
            std::lock_guard<std::mutex> guard(platform::WaitLock());
            // The filter window may have been destroyed while we waited.
            if (filter.window && !LookupWindow(filter.window)) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return -1;
            }
            ThreadQueue& queue = CurrentQueue();
            MarkLooked(queue);
            taken = TakeMessage(queue, filter, true, msg);
        }
        if (!taken) {
            WaitForInput(0, nullptr, FALSE, INFINITE, QS_ALLINPUT, filter, false);
            continue;
        }
        if (HandleOwnWork(*msg, true))
            continue;
        return msg->message != WM_QUIT;
    }
}

BOOL PeekMessage(LPMSG msg, HWND hWnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
    MessageFilter filter;
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!MakeFilter(hWnd, filterMin, filterMax, &filter))
        return FALSE;
    const bool remove = (removeMsg & PM_REMOVE) != 0;
    for (;;) {
        HandleSentMessages();
        {
            std::lock_guard<std::mutex> guard(platform::WaitLock());
            ThreadQueue& queue = CurrentQueue();
            MarkLooked(queue);
            if (!TakeMessage(queue, filter, remove, msg))
                return FALSE;
        }
        if (!HandleOwnWork(*msg, remove))
            return TRUE;
    }
}

BOOL WaitMessage() {
    WaitForInput(0, nullptr, FALSE, INFINITE, QS_ALLINPUT, MessageFilter{}, true);
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg)
        return 0;
    const DWORD threadId = GetCurrentThreadId();
    if (msg->message == WM_TIMER && msg->lParam) {
        // Only the procedure of a live timer of this thread is called, never
        // an address that merely came with a posted message.
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        bool live = false;
        {
            std::lock_guard<std::mutex> guard(platform::WaitLock());
            const ThreadQueue* queue = LookupQueue(threadId);
            live = queue && TimerExists(*queue, HwndToId(msg->hwnd), msg->wParam, proc);
        }
        if (live)
            proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    if (!msg->hwnd)
        return 0;
    const DWORD owner = OwnerThread(msg->hwnd);
    if (!owner)
        return 0;
    if (owner != threadId) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    return CallWindowProcOf(HwndToId(msg->hwnd), msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exitCode) {
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    ThreadQueue& queue = CurrentQueue();
    queue.quit = true;
    queue.quitCode = exitCode;
    platform::NotifyAll();
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask) {
    return WaitForInput(count, handles, waitAll, milliseconds, wakeMask, MessageFilter{}, true);
}

namespace platform::user::ipc {

bool DeliverPost(DWORD window, UINT message, WPARAM wParam, LPARAM lParam) {
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    const WindowRecord* record = LookupWindow(window);
    if (!record || record->destroying)
        return false;
    return PostToQueue(QueueOf(record->threadId), MakeMessage(HwndFromId(window), message, wParam, lParam));
}

bool DeliverSend(const std::shared_ptr<SentMessage>& sent) {
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    const WindowRecord* record = LookupWindow(sent->window);
    ThreadQueue* queue = record && !record->destroying ? LookupQueue(record->threadId) : nullptr;
    if (!queue)
        return false;
    queue->sent.push_back(sent);
    platform::NotifyAll();
    return true;
}

bool WindowExists(DWORD window) {
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    return LookupWindow(window) != nullptr;
}

} // namespace platform::user::ipc

namespace platform {

void CreateMessageQueue(DWORD threadId) {
    std::lock_guard<std::mutex> guard(WaitLock());
    user::QueueOf(threadId);
}

void RefusePostedMessages() {
    std::lock_guard<std::mutex> guard(WaitLock());
    user::CurrentQueue().refusesPosts = true;
}

} // namespace platform
