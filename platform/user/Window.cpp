/*
 * Keeps this process's window classes and windows. It registers classes and finds them by
 * case-folded name or by atom, creates windows under ids from the IPC service, sends the creation
 * messages, and tears windows down in a fixed order. The class map, the window table and the
 * thread queues are only touched under platform::WaitLock(). Window procedures are called through
 * CallWindowProcOf with that lock released, so each step afterwards looks the record up again and
 * copes with its being gone. Every destruction runs through DestroyTree, which marks the window
 * destroying before any message is sent and erases the record last.
 */
#include "platform/user/Window.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/base/Sync.h"
#include "platform/base/Thread.h"
#include "platform/controls/Controls.h"
#include "platform/user/Focus.h"
#include "platform/user/Input.h"
#include "platform/user/Menu.h"
#include "platform/user/IpcService.h"
#include "platform/user/UserState.h"
#include "platform/user/WindowPos.h"

using namespace platform::user;

namespace {

// Class names compare without regard to ASCII case; keys are lower-cased.
std::unordered_map<std::string, std::shared_ptr<ClassRecord>> g_classes;
// Class atoms are handed out upward from here and never reused after UnregisterClass; the 16-bit
// counter wraps to 0 after 0xFFFF is issued, which RegisterClass treats as exhaustion.
ATOM g_nextAtom = 0xC000;
// Atomic so SetWindowCreateHook may be called from any thread; CreateWindowEx loads it once per
// window.
std::atomic<platform::WindowCreateHook> g_createHook{nullptr};

// A child window has WS_CHILD without WS_POPUP; with both the window is a
// pop-up owned by the parent given, as Windows makes it.
bool IsChildStyle(DWORD style) {
    // For example, WS_CHILD | WS_POPUP masks to both bits, which is not equal to WS_CHILD, so the
    // window is not treated as a child.
    return (style & (WS_CHILD | WS_POPUP)) == WS_CHILD;
}

bool IsAtom(LPCSTR name) {
    // A pointer value below 0x10000 is taken as an atom passed in place of a string.
    return reinterpret_cast<uintptr_t>(name) < 0x10000;
}

// Only ASCII A–Z are folded; every other byte, including those of multibyte names, must match
// exactly.
std::string ClassKey(LPCSTR name) {
    std::string key(name);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

// With the lock held.
std::shared_ptr<ClassRecord> FindClass(LPCSTR name) {
    if (!name)
        return nullptr;
    // Atom lookup scans the whole map, since the map is keyed by name only.
    if (IsAtom(name)) {
        const ATOM atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
        for (const auto& entry : g_classes)
            if (entry.second->atom == atom)
                return entry.second;
        return nullptr;
    }
    auto it = g_classes.find(ClassKey(name));
    return it == g_classes.end() ? nullptr : it->second;
}

// Window ids are never issued twice, in this process or any other of the
// user (IpcFolder.h), so a stale handle never names a newer window. Called
// without the lock: a new block of ids may have to be fetched.
DWORD NewWindowId() {
    // Retries until the service yields an id not already in the local table; the lock is held only
    // for the check, so a fetch from the service never runs under it.
    for (;;) {
        const DWORD id = platform::user::ipc::IpcService::Get().NewWindowId();
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        if (!LookupWindow(id))
            return id;
    }
}

// With the lock held: the window, when it exists and belongs to the calling thread.
WindowRecord* OwnWindow(HWND hWnd) {
    // Two distinct errors: no such window, or a window owned by another thread.
    WindowRecord* record = LookupWindow(HwndToId(hWnd));
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (record->threadId != GetCurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return record;
}

// Setting destroying first makes a nested call for the same id return at once. It also hides the
// window from the child scan below and from DestroyThreadWindows. Owned windows of the same thread
// are destroyed; owned windows of other threads only lose their owner.
void DestroyTree(DWORD id) {
    std::vector<DWORD> owned;
    {
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        WindowRecord* record = LookupWindow(id);
        if (!record || record->destroying)
            return;
        record->destroying = true;
        if (ThreadQueue* queue = LookupQueue(record->threadId))
            RemoveWindowTimers(*queue, id);
        for (auto& entry : Windows()) {
            if (entry.second.owner != id)
                continue;
            if (entry.second.threadId == record->threadId)
                owned.push_back(entry.first);
            else
                entry.second.owner = 0;
        }
    }
    // Ascending id order gives a fixed destruction order, whatever the table's iteration order.
    std::sort(owned.begin(), owned.end());
    for (DWORD window : owned)
        DestroyTree(window);

    CallWindowProcOf(id, WM_DESTROY, 0, 0);
    // The children list is scanned afresh on each pass because destroying a child, and its
    // handlers, change it. Children already marked destroying are skipped, so the loop ends even
    // when a child's destruction is in progress further up the stack.
    for (;;) {
        DWORD child = 0;
        {
            std::lock_guard<std::mutex> guard(platform::WaitLock());
            const WindowRecord* record = LookupWindow(id);
            if (!record)
                return;
            for (DWORD candidate : record->children) {
                const WindowRecord* childRecord = LookupWindow(candidate);
                if (childRecord && !childRecord->destroying) {
                    child = candidate;
                    break;
                }
            }
        }
        if (!child)
            break;
        DestroyTree(child);
    }
    CallWindowProcOf(id, WM_NCDESTROY, 0, 0);
    ForgetWindowMenus(HwndFromId(id));
    platform::ForgetWindowScrollBars(HwndFromId(id));

    // This last locked step removes everything that still refers to the id, so a stale handle
    // finds nothing afterwards.
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    WindowRecord* record = LookupWindow(id);
    if (!record)
        return;
    if (ThreadQueue* queue = LookupQueue(record->threadId)) {
        // Handlers may have set timers or posted to the window meanwhile.
        RemoveWindowTimers(*queue, id);
        auto& posted = queue->posted;
        posted.erase(std::remove_if(posted.begin(), posted.end(),
                                    [id](const MSG& msg) { return HwndToId(msg.hwnd) == id; }),
                     posted.end());
    }
    UnlinkWindow(*record);
    ForgetWindowInput(id);
    if (ThreadQueue* queue = LookupQueue(record->threadId)) {
        if (queue->focus == id)
            queue->focus = 0;
        if (queue->active == id)
            queue->active = 0;
    }
    // This catches windows owned from other threads, or given this owner while the handlers ran.
    for (auto& entry : Windows())
        if (entry.second.owner == id)
            entry.second.owner = 0;
    // Read before the erase, after which record dangles.
    const bool topLevel = IsTopLevel(*record);
    // Once the count reaches zero, UnregisterClass may remove the class.
    --record->windowClass->windows;
    Windows().erase(id);
    if (topLevel) {
        DropPicture(id);
        NotifyScreen();
    }
    platform::NotifyAll();
}

} // namespace

namespace platform::user {

// The procedure pointer is copied under the lock and called without it, so the procedure may call
// back into functions that take the lock. An unknown window or a null procedure answers 0.
LRESULT CallWindowProcOf(DWORD window, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc = nullptr;
    {
        std::lock_guard<std::mutex> guard(WaitLock());
        const WindowRecord* record = LookupWindow(window);
        if (!record)
            return 0;
        proc = record->proc;
    }
    return proc ? proc(HwndFromId(window), message, wParam, lParam) : 0;
}

} // namespace platform::user

// Atom names, null names and empty names are refused. The name is kept as an owned std::string,
// and both string pointers in the stored copy are nulled, so no caller pointer is kept.
ATOM RegisterClass(const WNDCLASS* windowClass) {
    if (!windowClass || !windowClass->lpszClassName || IsAtom(windowClass->lpszClassName) ||
        !windowClass->lpszClassName[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    std::string key = ClassKey(windowClass->lpszClassName);
    if (g_classes.count(key)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    if (g_nextAtom == 0) { // every atom of the class range is taken
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    auto record = std::make_shared<ClassRecord>();
    record->name = windowClass->lpszClassName;
    record->atom = g_nextAtom++;
    record->info = *windowClass;
    record->info.lpszClassName = nullptr;
    record->info.lpszMenuName = nullptr;
    g_classes.emplace(std::move(key), record);
    return record->atom;
}

// The instance is ignored and className may be a name or an atom; the erase uses the stored name,
// so removal by atom works too.
BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    auto record = FindClass(className);
    if (!record) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (record->windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    g_classes.erase(ClassKey(record->name.c_str()));
    return TRUE;
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    // Makes the standard control classes findable by FindClass below.
    platform::RegisterStandardControls();
    // A headless window has no default place or size yet.
    if (x == CW_USEDEFAULT)
        x = y = 0;
    // For example, width = CW_USEDEFAULT with height = 300 gives a 0 × 0 window.
    if (width == CW_USEDEFAULT)
        width = height = 0;
    // The id is fetched before the lock is taken, as NewWindowId requires.
    const DWORD id = NewWindowId();
    {
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        auto windowClass = FindClass(className);
        if (!windowClass) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        WindowRecord* parentRecord = nullptr;
        if (parent) {
            parentRecord = LookupWindow(HwndToId(parent));
            // A parent already being destroyed is refused, so no new window joins a tree that is
            // being torn down.
            if (!parentRecord || parentRecord->destroying) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
        }
        const DWORD threadId = GetCurrentThreadId();
        if (IsChildStyle(style)) {
            if (!parentRecord) {
                SetLastError(ERROR_TLW_WITH_WSCHILD);
                return nullptr;
            }
            // A child is handled on its parent's thread.
            if (parentRecord->threadId != threadId) {
                SetLastError(ERROR_ACCESS_DENIED);
                return nullptr;
            }
        }
        CurrentQueue();
        WindowRecord& record = Windows()[id];
        record.id = id;
        record.threadId = threadId;
        record.windowClass = windowClass;
        record.proc = windowClass->info.lpfnWndProc;
        // Shown, minimised or maximised only once created, as ShowWindow does.
        record.style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
        record.exStyle = exStyle;
        // A negative size becomes zero: x = 10 with width = -5 gives left = right = 10.
        record.rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
        record.client = RECT{0, 0, std::max(width, 0), std::max(height, 0)};
        record.restoreRect = record.rect;
        record.title = windowName ? windowName : "";
        if (IsChildStyle(style)) {
            record.parent = parentRecord->id;
            // For a child, the menu argument is its control id, read back by GetDlgCtrlID and
            // GWLP_ID.
            record.controlId = reinterpret_cast<UINT_PTR>(menu);
            parentRecord->children.push_back(id);
        } else if (parentRecord) {
            record.owner = parentRecord->id;
        }
        if (IsTopLevel(record))
            RaiseTopLevel(id);
        ++windowClass->windows;
    }

    HWND hWnd = HwndFromId(id);
    // The hook runs after the record exists and before the first message, so it can bind to the
    // handle.
    if (auto hook = g_createHook.load())
        hook(hWnd);
    CREATESTRUCT create;
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    create.cx = width;
    create.cy = height;
    create.x = x;
    create.y = y;
    create.style = static_cast<LONG>(style);
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;
    // A zero answer from WM_NCCREATE undoes the creation, sending WM_DESTROY and WM_NCDESTROY.
    if (!CallWindowProcOf(id, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        DestroyTree(id);
        return nullptr;
    }
    if (IsChildStyle(style)) {
        // The child's frame, worked out by its window procedure.
        RECT client{x, y, x + std::max(width, 0), y + std::max(height, 0)};
        CallWindowProcOf(id, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        if (WindowRecord* record = LookupWindow(id)) {
            const RECT& r = record->rect;
            record->client.left = std::clamp<LONG>(client.left - r.left, 0, r.right - r.left);
            record->client.top = std::clamp<LONG>(client.top - r.top, 0, r.bottom - r.top);
            record->client.right =
                std::clamp<LONG>(client.right - r.left, record->client.left, r.right - r.left);
            record->client.bottom =
                std::clamp<LONG>(client.bottom - r.top, record->client.top, r.bottom - r.top);
        }
    }
    if (CallWindowProcOf(id, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyTree(id);
        return nullptr;
    }
    // Any handler may have destroyed the window already.
    if (!IsWindow(hWnd))
        return nullptr;
    RECT client;
    GetClientRect(hWnd, &client);
    // WM_MOVE carries the client area's origin, which is the window position plus the client
    // offset; with the example above, (12,22).
    POINT origin{x, y};
    {
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        if (const WindowRecord* record = LookupWindow(id)) {
            origin.x += record->client.left;
            origin.y += record->client.top;
        }
    }
    CallWindowProcOf(id, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    // Each coordinate is cut to 16 bits, so negative values arrive in their two's-complement low
    // word.
    CallWindowProcOf(id, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
    if ((style & WS_VISIBLE) && IsWindow(hWnd))
        ShowWindow(hWnd, (style & WS_MAXIMIZE)   ? SW_SHOWMAXIMIZED
                         : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                                                 : SW_SHOW);
    // A handler of WM_SIZE, WM_MOVE or the show messages may have destroyed the window, and then
    // null is returned.
    return IsWindow(hWnd) ? hWnd : nullptr;
}

BOOL DestroyWindow(HWND hWnd) {
    {
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        WindowRecord* record = OwnWindow(hWnd);
        if (!record)
            return FALSE;
        // Asked again while it is going (from its own WM_DESTROY): it goes once.
        if (record->destroying)
            return TRUE;
    }
    // The window leaves the screen, the focus, the activation and the capture
    // before it goes.
    if (IsWindowVisible(hWnd))
        SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const HWND focus = GetFocus();
    if (focus && (focus == hWnd || IsChild(hWnd, focus)))
        SetFocus(GetAncestor(hWnd, GA_PARENT));
    if (GetActiveWindow() == hWnd)
        platform::ActivateNextWindow(hWnd);
    const HWND capture = GetCapture();
    if (capture && (capture == hWnd || IsChild(hWnd, capture)))
        ReleaseCapture();
    // The hiding, focus, activation and capture steps send messages whose handlers may already
    // have destroyed the window.
    if (!IsWindow(hWnd))
        return TRUE;
    DestroyTree(HwndToId(hWnd));
    return TRUE;
}

// The local table is checked first. An id from this process's own range that is not in the table
// is a destroyed window, so the service is asked only about ids from other processes.
BOOL IsWindow(HWND hWnd) {
    if (!hWnd)
        return FALSE;
    {
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        if (LookupWindow(HwndToId(hWnd)))
            return TRUE;
    }
    auto& service = platform::user::ipc::IpcService::Get();
    if (service.IsOwnId(HwndToId(hWnd)))
        return FALSE;
    return service.IsRemoteWindow(HwndToId(hWnd)) ? TRUE : FALSE;
}

HWND GetParent(HWND hWnd) {
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    const WindowRecord* record = LookupWindow(HwndToId(hWnd));
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // A pop-up returns its owner; an overlapped window returns null even when it has an owner.
    if (IsChildStyle(record->style))
        return HwndFromId(record->parent);
    if (record->style & WS_POPUP)
        return HwndFromId(record->owner);
    return nullptr;
}

int GetDlgCtrlID(HWND hWnd) {
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    const WindowRecord* record = LookupWindow(HwndToId(hWnd));
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return IsChildStyle(record->style) ? static_cast<int>(record->controlId) : 0;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hWnd, message, wParam, lParam) : 0;
}

// Only these five indexes are kept; any other fails with ERROR_INVALID_PARAMETER.
LONG_PTR GetWindowLongPtr(HWND hWnd, int index) {
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    const WindowRecord* record = LookupWindow(HwndToId(hWnd));
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(record->proc);
    case GWLP_ID:
        return static_cast<LONG_PTR>(record->controlId);
    case GWL_STYLE:
        return static_cast<LONG_PTR>(record->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(record->exStyle);
    case GWLP_USERDATA:
        return record->userData;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
}

// Only the stored value changes: a new style neither moves nor redraws the window, and a new
// procedure takes effect with the next CallWindowProcOf. A previous value of 0 looks the same as
// failure.
LONG_PTR SetWindowLongPtr(HWND hWnd, int index, LONG_PTR value) {
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    WindowRecord* record = LookupWindow(HwndToId(hWnd));
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LONG_PTR previous = 0;
    switch (index) {
    case GWLP_WNDPROC:
        previous = reinterpret_cast<LONG_PTR>(record->proc);
        record->proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWLP_ID:
        previous = static_cast<LONG_PTR>(record->controlId);
        record->controlId = static_cast<UINT_PTR>(value);
        break;
    case GWL_STYLE:
        previous = static_cast<LONG_PTR>(record->style);
        record->style = static_cast<DWORD>(value);
        break;
    case GWL_EXSTYLE:
        previous = static_cast<LONG_PTR>(record->exStyle);
        record->exStyle = static_cast<DWORD>(value);
        break;
    case GWLP_USERDATA:
        previous = record->userData;
        record->userData = value;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return previous;
}

namespace platform {

void SetWindowCreateHook(WindowCreateHook hook) {
    g_createHook.store(hook);
}

// Each pass picks the lowest-id window whose parent is not in the table, falling back to the
// lowest-id other window. It then destroys that window's tree and rescans, since the destruction
// removes descendants. A window whose parent has already gone counts as top-level.
void DestroyThreadWindows() {
    const DWORD threadId = GetCurrentThreadId();
    for (;;) {
        DWORD next = 0;
        bool nextIsTopLevel = false;
        {
            std::lock_guard<std::mutex> guard(WaitLock());
            for (const auto& entry : user::Windows()) {
                const WindowRecord& record = entry.second;
                if (record.threadId != threadId || record.destroying)
                    continue;
                const bool topLevel = !LookupWindow(record.parent);
                if (!next || (topLevel && !nextIsTopLevel) ||
                    (topLevel == nextIsTopLevel && record.id < next)) {
                    next = record.id;
                    nextIsTopLevel = topLevel;
                }
            }
        }
        if (!next)
            return;
        DestroyTree(next);
    }
}

DWORD WindowThreadId(HWND hWnd) {
    std::lock_guard<std::mutex> guard(WaitLock());
    const WindowRecord* record = LookupWindow(HwndToId(hWnd));
    // A window of another process, or an unknown one, gives 0.
    return record ? record->threadId : 0;
}

} // namespace platform
