#include "platform/user/Input.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "platform/base/Sync.h"
#include "platform/base/Thread.h"
#include "platform/base/Time.h"
#include "platform/gdi/SystemMetrics.h"
#include "platform/user/CloseBox.h"
#include "platform/user/Focus.h"
#include "platform/user/Menu.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/SystemParameters.h"
#include "platform/user/UserState.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"

using namespace platform::user;

namespace {

// The same limit as for posted messages: input piling up in a queue that
// is not read is dropped, not kept without bound.
constexpr size_t kMaxQueued = 10000;

bool KeyIsDown(UINT key) {
    return (Input().keys[key & 0xFF] & 0x80) != 0;
}

// With the lock held: the MK_ flags of the buttons and keys now down.
WPARAM MouseKeyFlags() {
    WPARAM flags = 0;
    if (KeyIsDown(VK_LBUTTON))
        flags |= MK_LBUTTON;
    if (KeyIsDown(VK_RBUTTON))
        flags |= MK_RBUTTON;
    if (KeyIsDown(VK_MBUTTON))
        flags |= MK_MBUTTON;
    if (KeyIsDown(VK_SHIFT))
        flags |= MK_SHIFT;
    if (KeyIsDown(VK_CONTROL))
        flags |= MK_CONTROL;
    return flags;
}

bool IsUserInput(const MSG& msg) {
    return (msg.lPrivate & kUserInputMark) != 0;
}

// Whether the user made one input before another: their order marks wrap, so
// the sign of the difference decides.
bool MadeBefore(const MSG& earlier, const MSG& later) {
    const DWORD marks = kSeenMark | kUserInputMark;
    return static_cast<int32_t>((earlier.lPrivate & ~marks) - (later.lPrivate & ~marks)) < 0;
}

// With the lock held: posts an input message to the thread that owns the
// window; a move right behind another move of the same window replaces it.
// The user's input carries its mark and its place in the order the user
// made it: the window it goes to is decided again when it is taken from the
// queue (RouteQueuedInput), the one given here only chooses the queue it
// waits in.
void PostInput(DWORD window, UINT message, WPARAM wParam, LPARAM lParam, DWORD marks = kUserInputMark) {
    const WindowRecord* record = LookupWindow(window);
    if (!record || record->destroying)
        return;
    if (marks & kUserInputMark) {
        marks |= Input().nextInputOrder;
        Input().nextInputOrder += kInputOrderStep;
    }
    MSG msg;
    msg.hwnd = HwndFromId(window);
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = GetTickCount();
    msg.pt = Input().pointer;
    msg.lPrivate = marks;
    ThreadQueue& queue = QueueOf(record->threadId);
    if (message == WM_MOUSEMOVE && !queue.posted.empty() && queue.posted.back().message == WM_MOUSEMOVE &&
        queue.posted.back().hwnd == msg.hwnd) {
        queue.posted.back() = msg;
    } else {
        if (queue.posted.size() >= kMaxQueued)
            return;
        queue.posted.push_back(msg);
    }
    platform::NotifyAll();
}

// With the lock held: a screen point in a window's client coordinates, as
// the lParam of a mouse message.
LPARAM ClientPointParam(const WindowRecord& record, POINT screen) {
    const POINT origin = ScreenOrigin(record.id);
    const int x = screen.x - origin.x - record.client.left;
    const int y = screen.y - origin.y - record.client.top;
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)), static_cast<WORD>(static_cast<short>(y)));
}

// With the lock held: a mouse message with the pointer in the window's
// client coordinates.
void PostMouse(DWORD window, UINT message) {
    const WindowRecord* record = LookupWindow(window);
    if (!record)
        return;
    PostInput(window, message, MouseKeyFlags(), ClientPointParam(*record, Input().pointer));
}

// With the lock held: where mouse input goes now.
DWORD MouseTarget() {
    if (LookupWindow(Input().capture))
        return Input().capture;
    return WindowAtPoint(Input().pointer);
}

// With the lock held: the window whose thread's queue mouse input waits in:
// where it goes now, else the disabled window under the pointer, which may
// be enabled again by the time the input is taken.
DWORD MouseQueueWindow() {
    if (const DWORD target = MouseTarget())
        return target;
    return TopLevelAtPoint(Input().pointer);
}

// With the lock held: where key input goes now.
DWORD KeyTarget() {
    const WindowRecord* foreground = LookupWindow(Input().foreground);
    if (!foreground)
        return 0;
    const ThreadQueue* queue = LookupQueue(foreground->threadId);
    if (queue && LookupWindow(queue->focus))
        return queue->focus;
    return foreground->id;
}

// With the lock held: WM_MOUSELEAVE for the tracked windows the pointer is
// no longer over.
void CheckLeave(DWORD under) {
    for (auto& entry : Windows()) {
        WindowRecord& record = entry.second;
        if (record.trackLeave && record.id != under) {
            record.trackLeave = false;
            PostInput(record.id, WM_MOUSELEAVE, 0, 0, 0);
        }
    }
}

bool ClassHasDoubleClicks(DWORD window) {
    const WindowRecord* record = LookupWindow(window);
    return record && (record->windowClass->info.style & CS_DBLCLKS);
}

struct ButtonMessages {
    UINT key;
    UINT down;
    UINT up;
};

ButtonMessages MessagesOf(platform::input::MouseButton button) {
    switch (button) {
    case platform::input::MouseButton::Right:
        return {VK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP};
    case platform::input::MouseButton::Middle:
        return {VK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP};
    case platform::input::MouseButton::Left:
    default:
        return {VK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP};
    }
}

bool IsMouseMessage(UINT message) {
    return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST;
}

// The double click of a button press, 0 for any other message.
UINT DoubleClickOf(UINT message) {
    switch (message) {
    case WM_LBUTTONDOWN:
        return WM_LBUTTONDBLCLK;
    case WM_RBUTTONDOWN:
        return WM_RBUTTONDBLCLK;
    case WM_MBUTTONDOWN:
        return WM_MBUTTONDBLCLK;
    default:
        return 0;
    }
}

bool IsDoubleClick(UINT message) {
    return message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
}

// With the lock held: the window the user's queued input goes to now, 0 for
// none.
DWORD QueuedInputTarget(const MSG& msg) {
    if (IsMouseMessage(msg.message))
        return LookupWindow(Input().capture) ? Input().capture : WindowAtPoint(msg.pt);
    // Keys go to the focus; a request for a window of its own (the close
    // box) stays with that window.
    const DWORD target =
        msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST ? KeyTarget() : HwndToId(msg.hwnd);
    return TakesInput(target) ? target : 0;
}

// With the lock held: the input addressed to the window, a mouse message in
// its client coordinates (the wheel keeps screen coordinates).
void AddressTo(MSG& msg, const WindowRecord& record) {
    msg.hwnd = HwndFromId(record.id);
    if (IsMouseMessage(msg.message) && msg.message != WM_MOUSEWHEEL)
        msg.lParam = ClientPointParam(record, msg.pt);
}

// With the lock held: the user's input into the queue of the thread whose
// window it goes to, not yet seen there, before the input waiting there that
// the user made after it. False when that queue is full.
bool QueueInOrder(ThreadQueue& queue, MSG msg) {
    if (queue.posted.size() >= kMaxQueued)
        return false;
    msg.lPrivate &= ~kSeenMark;
    const auto later = std::find_if(queue.posted.begin(), queue.posted.end(), [&](const MSG& queued) {
        return IsUserInput(queued) && MadeBefore(msg, queued);
    });
    queue.posted.insert(later, msg);
    platform::NotifyAll();
    return true;
}

bool IsButtonDown(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
           message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
}

// Sets the key state; toggling keys flip their low bit on each press.
void SetKeyDown(UINT key, bool down) {
    BYTE& state = Input().keys[key & 0xFF];
    if (down && !(state & 0x80))
        state ^= 0x01;
    state = down ? (state | 0x80) : (state & ~0x80);
}

} // namespace

namespace platform::user {

bool PrepareInputMessage(const MSG& msg) {
    if (msg.message < WM_MOUSEFIRST || msg.message > WM_MOUSELAST || msg.message == WM_MOUSEWHEEL ||
        !msg.hwnd)
        return true;
    if (!IsWindow(msg.hwnd))
        return false;
    if (IsButtonDown(msg.message)) {
        const HWND top = GetAncestor(msg.hwnd, GA_ROOT);
        if (msg.hwnd != GetActiveWindow() || GetForegroundWindow() != top) {
            const LRESULT answer = SendMessage(msg.hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                               MAKELPARAM(HTCLIENT, msg.message));
            const bool activate = answer != MA_NOACTIVATE && answer != MA_NOACTIVATEANDEAT;
            if (activate && top && (GetActiveWindow() != top || GetForegroundWindow() != top))
                ActivateByClick(HwndToId(top));
            if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT)
                return false;
        }
    }
    bool captured = false;
    {
        std::lock_guard<std::mutex> guard(WaitLock());
        captured = LookupWindow(Input().capture) != nullptr;
    }
    if (!captured && IsWindow(msg.hwnd))
        SendMessage(msg.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(msg.hwnd),
                    MAKELPARAM(HTCLIENT, msg.message));
    return IsWindow(msg.hwnd) != FALSE;
}

void NoteKeyState(ThreadQueue& queue, const MSG& msg) {
    auto set = [&](UINT key, bool down) {
        BYTE& state = queue.keys[key & 0xFF];
        if (down && !(state & 0x80))
            state ^= 0x01;
        state = down ? (state | 0x80) : (state & ~0x80);
    };
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        set(static_cast<UINT>(msg.wParam), true);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        set(static_cast<UINT>(msg.wParam), false);
        break;
    default:
        if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST && msg.message != WM_MOUSEWHEEL) {
            set(VK_LBUTTON, (msg.wParam & MK_LBUTTON) != 0);
            set(VK_RBUTTON, (msg.wParam & MK_RBUTTON) != 0);
            set(VK_MBUTTON, (msg.wParam & MK_MBUTTON) != 0);
        }
        break;
    }
}

InputRoute RouteQueuedInput(ThreadQueue& queue, MSG& msg) {
    if (!IsUserInput(msg))
        return InputRoute::Here;
    const WindowRecord* record = LookupWindow(QueuedInputTarget(msg));
    if (!record || record->destroying)
        return InputRoute::Dropped;
    AddressTo(msg, *record);
    if (record->threadId == queue.threadId)
        return InputRoute::Here;
    return QueueInOrder(QueueOf(record->threadId), msg) ? InputRoute::Moved : InputRoute::Dropped;
}

void PullEarlierInput(ThreadQueue& queue) {
    const auto newest = std::find_if(queue.posted.rbegin(), queue.posted.rend(), IsUserInput);
    if (newest == queue.posted.rend())
        return;
    const MSG latest = *newest;
    ForEachQueue([&](ThreadQueue& other) {
        if (&other == &queue)
            return;
        for (auto it = other.posted.begin(); it != other.posted.end();) {
            const WindowRecord* record =
                IsUserInput(*it) && MadeBefore(*it, latest) ? LookupWindow(QueuedInputTarget(*it)) : nullptr;
            if (record && !record->destroying && record->threadId == queue.threadId) {
                MSG pulled = *it;
                AddressTo(pulled, *record);
                if (QueueInOrder(queue, pulled)) {
                    it = other.posted.erase(it);
                    continue;
                }
            }
            ++it;
        }
    });
}

UINT MessageAsTaken(const MSG& msg) {
    const UINT doubleClick = DoubleClickOf(msg.message);
    if (!doubleClick || !IsUserInput(msg))
        return msg.message;
    const InputState& input = Input();
    const DWORD window = HwndToId(msg.hwnd);
    const bool second = input.clickValid && input.clickWindow == window &&
                        input.clickMessage == msg.message &&
                        msg.time - input.clickTime <= GetDoubleClickTime() &&
                        std::abs(msg.pt.x - input.clickPoint.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                        std::abs(msg.pt.y - input.clickPoint.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2 &&
                        ClassHasDoubleClicks(window);
    return second ? doubleClick : msg.message;
}

void NoteTakenInput(const MSG& msg) {
    InputState& input = Input();
    if (IsDoubleClick(msg.message)) {
        input.clickValid = false;
        return;
    }
    if (!DoubleClickOf(msg.message))
        return;
    input.clickValid = true;
    input.clickWindow = HwndToId(msg.hwnd);
    input.clickMessage = msg.message;
    input.clickTime = msg.time;
    input.clickPoint = msg.pt;
}

void RecheckPointerLeave() {
    CheckLeave(WindowAtPoint(Input().pointer));
}

void ForgetWindowInput(DWORD window) {
    if (Input().capture == window)
        Input().capture = 0;
    if (Input().foreground == window)
        Input().foreground = 0;
    if (Input().clickWindow == window)
        Input().clickValid = false;
}

} // namespace platform::user

HWND SetCapture(HWND hWnd) {
    DWORD old = 0;
    {
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        const WindowRecord* record = LookupWindow(HwndToId(hWnd));
        if (!record || record->threadId != GetCurrentThreadId()) {
            SetLastError(record ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        old = Input().capture;
        Input().capture = record->id;
    }
    if (old && old != HwndToId(hWnd) && IsWindow(HwndFromId(old)))
        SendMessage(HwndFromId(old), WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
    return HwndFromId(old);
}

BOOL ReleaseCapture() {
    DWORD old = 0;
    {
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        old = Input().capture;
        Input().capture = 0;
    }
    if (old && IsWindow(HwndFromId(old)))
        SendMessage(HwndFromId(old), WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    const WindowRecord* record = LookupWindow(Input().capture);
    return record && record->threadId == GetCurrentThreadId() ? HwndFromId(record->id) : nullptr;
}

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track) {
    if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    WindowRecord* record = LookupWindow(HwndToId(track->hwndTrack));
    if (track->dwFlags & TME_QUERY) {
        DWORD tracked = 0;
        for (auto& entry : Windows())
            if (entry.second.trackLeave && entry.second.threadId == GetCurrentThreadId())
                tracked = entry.first;
        *track = TRACKMOUSEEVENT();
        track->dwFlags = tracked ? TME_LEAVE : 0;
        track->hwndTrack = HwndFromId(tracked);
        return TRUE;
    }
    if (track->dwFlags & (TME_HOVER | TME_NONCLIENT)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return FALSE;
    }
    if (!record || record->threadId != GetCurrentThreadId()) {
        SetLastError(record ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!(track->dwFlags & TME_LEAVE))
        return TRUE;
    if (track->dwFlags & TME_CANCEL) {
        record->trackLeave = false;
        return TRUE;
    }
    if (WindowAtPoint(Input().pointer) == record->id) {
        record->trackLeave = true;
    } else {
        record->trackLeave = false;
        PostInput(record->id, WM_MOUSELEAVE, 0, 0, 0);
    }
    return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = nullptr;
    {
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        old = Input().cursor;
        Input().cursor = cursor;
    }
    if (old != cursor)
        NotifyCursor();
    return old;
}

HCURSOR GetCursor() {
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    return Input().cursor;
}

BOOL GetCursorPos(LPPOINT point) {
    if (!point)
        return FALSE;
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    *point = Input().pointer;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    const POINT point{std::clamp(x, 0, std::max(GetSystemMetrics(SM_CXSCREEN) - 1, 0)),
                      std::clamp(y, 0, std::max(GetSystemMetrics(SM_CYSCREEN) - 1, 0))};
    platform::input::MovePointer(point);
    NotifyPointerMoved(point);
    return TRUE;
}

SHORT GetKeyState(int key) {
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    const ThreadQueue* queue = LookupQueue(GetCurrentThreadId());
    const BYTE state = queue ? queue->keys[key & 0xFF] : Input().keys[key & 0xFF];
    return static_cast<SHORT>(((state & 0x80) ? 0x8000 : 0) | (state & 0x01));
}

SHORT GetAsyncKeyState(int key) {
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    return static_cast<SHORT>((Input().keys[key & 0xFF] & 0x80) ? 0x8000 : 0);
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    WPARAM character = 0;
    switch (msg->wParam) {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
        character = msg->wParam;
        break;
    default:
        if (msg->wParam >= 'A' && msg->wParam <= 'Z' && (GetKeyState(VK_CONTROL) & 0x8000))
            character = msg->wParam - 'A' + 1;
        break;
    }
    if (!character)
        return FALSE;
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    const WindowRecord* record = LookupWindow(HwndToId(msg->hwnd));
    if (!record)
        return FALSE;
    // The character comes right after its key, before anything queued since.
    MSG translated = *msg;
    translated.message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    translated.wParam = character;
    QueueOf(record->threadId).posted.push_front(translated);
    platform::NotifyAll();
    return TRUE;
}

namespace platform::input {

void SetPassThrough(HWND window, bool through) {
    std::lock_guard<std::mutex> guard(WaitLock());
    if (WindowRecord* record = LookupWindow(HwndToId(window)))
        record->passThrough = through;
}

void MovePointer(POINT screen) {
    std::lock_guard<std::mutex> guard(WaitLock());
    Input().pointer = screen;
    const DWORD under = WindowAtPoint(screen);
    CheckLeave(under);
    if (const DWORD target = MouseQueueWindow())
        PostMouse(target, WM_MOUSEMOVE);
}

// A press becomes a double click when it is taken from the queue
// (MessageAsTaken), on the window it goes to then.
void PressButton(MouseButton button) {
    const ButtonMessages messages = MessagesOf(button);
    std::lock_guard<std::mutex> guard(WaitLock());
    SetKeyDown(messages.key, true);
    if (const DWORD target = MouseQueueWindow())
        PostMouse(target, messages.down);
}

void ReleaseButton(MouseButton button) {
    const ButtonMessages messages = MessagesOf(button);
    std::lock_guard<std::mutex> guard(WaitLock());
    SetKeyDown(messages.key, false);
    if (const DWORD target = MouseQueueWindow())
        PostMouse(target, messages.up);
}

void TurnWheel(int delta) {
    if (delta == 0)
        return;
    std::lock_guard<std::mutex> guard(WaitLock());
    const DWORD target = MouseQueueWindow();
    if (!target)
        return;
    const short clamped = static_cast<short>(std::clamp(delta, -32768, 32767));
    PostInput(target, WM_MOUSEWHEEL, MAKEWPARAM(MouseKeyFlags(), static_cast<WORD>(clamped)),
              MAKELPARAM(static_cast<WORD>(static_cast<short>(Input().pointer.x)),
                         static_cast<WORD>(static_cast<short>(Input().pointer.y))));
}

void KeyDown(UINT key, int repeat) {
    std::lock_guard<std::mutex> guard(WaitLock());
    const bool wasDown = KeyIsDown(key);
    SetKeyDown(key, true);
    const DWORD target = KeyTarget();
    if (!target)
        return;
    const bool system = (KeyIsDown(VK_MENU) && !KeyIsDown(VK_CONTROL)) || key == VK_F1 + 9;
    const DWORD count = static_cast<DWORD>(std::clamp(repeat, 1, 0xFFFF));
    const DWORD bits = count | (wasDown ? (1u << 30) : 0);
    PostInput(target, system ? WM_SYSKEYDOWN : WM_KEYDOWN, key, static_cast<LPARAM>(bits));
}

void KeyUp(UINT key) {
    std::lock_guard<std::mutex> guard(WaitLock());
    SetKeyDown(key, false);
    const DWORD target = KeyTarget();
    if (!target)
        return;
    const bool system = (KeyIsDown(VK_MENU) && !KeyIsDown(VK_CONTROL)) || key == VK_MENU || key == VK_F1 + 9;
    const DWORD bits = 1u | (1u << 30) | (1u << 31);
    PostInput(target, system ? WM_SYSKEYUP : WM_KEYUP, key, static_cast<LPARAM>(bits));
}

void RequestClose(HWND window) {
    std::lock_guard<std::mutex> guard(WaitLock());
    PostInput(HwndToId(window), WM_SYSCOMMAND, SC_CLOSE, 0);
}

void TypeText(std::string_view gbk) {
    std::lock_guard<std::mutex> guard(WaitLock());
    const DWORD target = KeyTarget();
    if (!target)
        return;
    for (char c : gbk)
        PostInput(target, WM_CHAR, static_cast<unsigned char>(c), 1);
}

void Reset() {
    std::lock_guard<std::mutex> guard(WaitLock());
    InputState& input = Input();
    std::fill(std::begin(input.keys), std::end(input.keys), BYTE{0});
    input.capture = 0;
    input.clickValid = false;
    for (auto& entry : Windows())
        entry.second.trackLeave = false;
    if (ThreadQueue* queue = LookupQueue(GetCurrentThreadId()))
        std::fill(std::begin(queue->keys), std::end(queue->keys), BYTE{0});
}

} // namespace platform::input
