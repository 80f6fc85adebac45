/*
 * Keeps each thread's active window and focus in its ThreadQueue, and the single foreground window
 * in Input(), all guarded by the wait lock. State changes happen under the lock; WM_ACTIVATE,
 * WM_KILLFOCUS and WM_SETFOCUS are sent only after it is released. A thread never activates
 * another thread's window directly. Instead it pushes a kActivateRequest to the front of that
 * thread's posted queue, and HandleInternalActivation runs Activate when the owning thread next
 * reads its messages.
 */
#include "platform/user/Focus.h"

#include <mutex>

#include "platform/base/Sync.h"
#include "platform/base/Thread.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/UserState.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"

using namespace platform::user;

namespace {

// Asks another thread to activate or deactivate; handled by its queue.
constexpr UINT kActivateRequest = 0x03F0;

// Changes the calling thread's active window and sends the messages.
HWND Activate(DWORD newActive, WPARAM how) {
    DWORD oldActive = 0;
    {
        // The lock is dropped before any SendMessage, because handlers call back into GetFocus and
        // SetFocus, which take the same non-recursive mutex.
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        ThreadQueue& queue = CurrentQueue();
        oldActive = queue.active;
        // Even re-activating the window that is already active raises it and makes it the
        // foreground window.
        if (newActive) {
            RaiseTopLevel(newActive);
            Input().foreground = newActive;
            NotifyScreen();
        }
        // When the active window does not change, no WM_ACTIVATE is sent.
        if (oldActive == newActive)
            return HwndFromId(oldActive);
        queue.active = newActive;
    }
    if (oldActive && IsWindow(HwndFromId(oldActive)))
        SendMessage(HwndFromId(oldActive), WM_ACTIVATE, WA_INACTIVE, static_cast<LPARAM>(newActive));
    if (newActive) {
        SendMessage(HwndFromId(newActive), WM_ACTIVATE, how, static_cast<LPARAM>(oldActive));
        // The focus belongs inside the active window.
        const HWND focus = GetFocus();
        // The check runs after WM_ACTIVATE because its handler may have set the focus itself or
        // activated another window. A focus already on a child of the new window is kept;
        // otherwise the window itself takes the focus.
        if (!IsIconic(HwndFromId(newActive)) && GetActiveWindow() == HwndFromId(newActive) &&
            (!focus || (focus != HwndFromId(newActive) && !IsChild(HwndFromId(newActive), focus))))
            SetFocus(HwndFromId(newActive));
    } else {
        // Deactivating the thread also clears its focus.
        SetFocus(nullptr);
    }
    return HwndFromId(oldActive);
}

} // namespace

namespace platform::user {

// Called by GetMessage and PeekMessage for the layer's own requests.
bool HandleInternalActivation(const MSG& msg) {
    if (msg.message != kActivateRequest)
        return false;
    // wParam 1 activates msg.hwnd in the way given by lParam; wParam 0 deactivates the receiving
    // thread. A window destroyed or hidden since the post is not activated.
    if (msg.wParam) {
        if (IsWindow(msg.hwnd) && IsWindowVisible(msg.hwnd))
            Activate(HwndToId(msg.hwnd), static_cast<WPARAM>(msg.lParam));
    } else {
        Activate(0, 0);
    }
    return true;
}

// With the lock held: asks the thread that owns a window to activate it.
void RequestActivation(DWORD window, WPARAM how) {
    const WindowRecord* record = LookupWindow(window);
    if (!record)
        return;
    // push_front puts the request ahead of messages posted earlier.
    QueueOf(record->threadId)
        .posted.push_front(
            MSG{HwndFromId(window), kActivateRequest, 1, static_cast<LPARAM>(how), 0, POINT{}});
    NotifyAll();
}

// Activation by a click: on the calling thread, which owns the window.
void ActivateByClick(DWORD topLevel) {
    DWORD foregroundThread = 0;
    {
        std::lock_guard<std::mutex> guard(WaitLock());
        const WindowRecord* old = LookupWindow(Input().foreground);
        foregroundThread = old ? old->threadId : 0;
        Input().foreground = topLevel;
        // The thread that held the foreground before, if it is another thread, is told to
        // deactivate.
        if (foregroundThread && foregroundThread != GetCurrentThreadId())
            if (ThreadQueue* queue = LookupQueue(foregroundThread)) {
                queue->posted.push_front(MSG{nullptr, kActivateRequest, 0, 0, 0, POINT{}});
                NotifyAll();
            }
    }
    Activate(topLevel, WA_CLICKACTIVE);
}

} // namespace platform::user

HWND SetFocus(HWND hWnd) {
    const DWORD id = HwndToId(hWnd);
    DWORD top = 0;
    if (hWnd) {
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        const WindowRecord* record = LookupWindow(id);
        // Only a window of the calling thread can take its focus.
        if (!record || record->threadId != GetCurrentThreadId()) {
            SetLastError(record ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        const WindowRecord* topRecord = TopLevelOf(id);
        top = topRecord ? topRecord->id : 0;
    }
    if (top && GetActiveWindow() != HwndFromId(top))
        SetActiveWindow(HwndFromId(top));
    DWORD old = 0;
    {
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        // This is checked again because SetActiveWindow sends messages whose handlers may have
        // destroyed hWnd.
        if (hWnd && !LookupWindow(id))
            return nullptr;
        ThreadQueue& queue = CurrentQueue();
        old = queue.focus;
        if (old == id)
            return HwndFromId(old);
        queue.focus = id;
    }
    if (old && IsWindow(HwndFromId(old)))
        SendMessage(HwndFromId(old), WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
    // The WM_KILLFOCUS handler may have moved the focus elsewhere, and then hWnd gets no
    // WM_SETFOCUS.
    if (hWnd && GetFocus() == hWnd)
        SendMessage(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(HwndFromId(old)), 0);
    return HwndFromId(old);
}

HWND GetFocus() {
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    const ThreadQueue* queue = LookupQueue(GetCurrentThreadId());
    // A focus id whose window has been destroyed reads as null.
    return queue && LookupWindow(queue->focus) ? HwndFromId(queue->focus) : nullptr;
}

HWND SetActiveWindow(HWND hWnd) {
    DWORD top = 0;
    if (hWnd) {
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        const WindowRecord* topRecord = TopLevelOf(HwndToId(hWnd));
        if (!topRecord || topRecord->threadId != GetCurrentThreadId()) {
            SetLastError(topRecord ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        top = topRecord->id;
    }
    return Activate(top, WA_ACTIVE);
}

HWND GetActiveWindow() {
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    const ThreadQueue* queue = LookupQueue(GetCurrentThreadId());
    return queue && LookupWindow(queue->active) ? HwndFromId(queue->active) : nullptr;
}

BOOL SetForegroundWindow(HWND hWnd) {
    DWORD top = 0;
    DWORD owner = 0;
    {
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        const WindowRecord* topRecord = TopLevelOf(HwndToId(hWnd));
        if (!topRecord) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        top = topRecord->id;
        owner = topRecord->threadId;
        const WindowRecord* old = LookupWindow(Input().foreground);
        if (old && old->threadId != owner)
            if (ThreadQueue* queue = LookupQueue(old->threadId)) {
                queue->posted.push_front(MSG{nullptr, kActivateRequest, 0, 0, 0, POINT{}});
                platform::NotifyAll();
            }
        Input().foreground = top;
        RaiseTopLevel(top);
        // Another thread's window is activated by a request. The calling thread's own window is
        // activated below, once the lock is released.
        if (owner != GetCurrentThreadId())
            RequestActivation(top, WA_ACTIVE);
    }
    NotifyScreen();
    if (owner == GetCurrentThreadId())
        Activate(top, WA_ACTIVE);
    return TRUE;
}

HWND GetForegroundWindow() {
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    return LookupWindow(Input().foreground) ? HwndFromId(Input().foreground) : nullptr;
}

namespace platform {

void ActivateNextWindow(HWND leaving) {
    DWORD next = 0;
    {
        std::lock_guard<std::mutex> guard(WaitLock());
        const WindowRecord* record = LookupWindow(HwndToId(leaving));
        const DWORD threadId = GetCurrentThreadId();
        auto usable = [&](DWORD id) {
            const WindowRecord* candidate = LookupWindow(id);
            return candidate && id != HwndToId(leaving) && candidate->threadId == threadId &&
                   !candidate->destroying && IsOnScreen(id) && !(candidate->style & WS_DISABLED);
        };
        // The leaving window's owner is preferred. Failing that, the first usable window in
        // TopLevelOrder is chosen. When none qualifies, Activate(0) deactivates the thread and
        // clears its focus.
        if (record && usable(record->owner))
            next = record->owner;
        for (DWORD id : user::TopLevelOrder()) {
            if (next)
                break;
            if (usable(id))
                next = id;
        }
        // The foreground is cleared only when the leaving window held it.
        if (!next && Input().foreground == HwndToId(leaving))
            Input().foreground = 0;
    }
    Activate(next, WA_ACTIVE);
}

// Leaves no window in the foreground and asks the previous foreground window's thread to
// deactivate.
void ForegroundLost() {
    std::lock_guard<std::mutex> guard(WaitLock());
    const WindowRecord* old = LookupWindow(Input().foreground);
    Input().foreground = 0;
    if (old)
        if (ThreadQueue* queue = LookupQueue(old->threadId)) {
            queue->posted.push_front(MSG{nullptr, kActivateRequest, 0, 0, 0, POINT{}});
            NotifyAll();
        }
}

} // namespace platform
