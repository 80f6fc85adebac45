/*
 * Places, sizes, orders, shows and hides windows, and answers geometry and tree queries.
 * SetWindowPos, ShowWindow and deferred lists all funnel into ApplyPlacement. It reads the current
 * rectangle under the lock and sends WM_WINDOWPOSCHANGING without it, so the handler can change
 * the WINDOWPOS. For a child it asks the procedure for the client area through WM_NCCALCSIZE. It
 * then commits rectangle, client area, state bits, visibility and z-order in one locked step and
 * exposes the affected surface areas. Finally it moves focus and activation and sends
 * WM_WINDOWPOSCHANGED flagged with what actually changed. PlacementForState keeps restoreRect and
 * restoreMaximized so a restore can return to the earlier size and state.
 */
#include "platform/user/WindowPos.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/base/Gbk.h"
#include "platform/base/Sync.h"
#include "platform/base/Thread.h"
#include "platform/gdi/Rect.h"
#include "platform/gdi/SystemMetrics.h"
#include "platform/user/Focus.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Paint.h"
#include "platform/user/SystemParameters.h"
#include "platform/user/UserState.h"
#include "platform/user/Window.h"

using namespace platform::user;

namespace {

// Where a minimised top-level window is kept, as the system keeps it.
constexpr int kIconicX = -32000;
// A minimised top-level window therefore occupies {-32000,-32000,-31840,-31972}.
constexpr int kIconicWidth = 160;
constexpr int kIconicHeight = 28;

// HWND_TOP is a null handle, so nullptr counts as special here.
bool IsSpecialInsertAfter(HWND insertAfter) {
    return insertAfter == HWND_TOP || insertAfter == HWND_BOTTOM || insertAfter == HWND_TOPMOST ||
           insertAfter == HWND_NOTOPMOST;
}

// With the lock held: moves a window in its z-order list; true when the
// order changed.
bool Reorder(WindowRecord& record, HWND insertAfter) {
    // Both the order and the topmost bit are snapshotted, so the result reports a change of
    // either. HWND_NOTOPMOST on a window that is not topmost changes nothing.
    if (IsTopLevel(record)) {
        std::vector<DWORD>& order = TopLevelOrder();
        const std::vector<DWORD> before = order;
        const DWORD exBefore = record.exStyle;
        if (insertAfter == HWND_TOPMOST) {
            record.exStyle |= WS_EX_TOPMOST;
            RaiseTopLevel(record.id);
        } else if (insertAfter == HWND_NOTOPMOST) {
            if (record.exStyle & WS_EX_TOPMOST) {
                record.exStyle &= ~WS_EX_TOPMOST;
                RaiseTopLevel(record.id);
            }
        } else if (insertAfter == HWND_TOP) {
            RaiseTopLevel(record.id);
        } else {
            // If insertAfter is HWND_BOTTOM, is not found, or is the window itself, the window
            // goes to the end of the list and also loses its topmost bit.
            const WindowRecord* after =
                insertAfter == HWND_BOTTOM ? nullptr : LookupWindow(HwndToId(insertAfter));
            order.erase(std::remove(order.begin(), order.end(), record.id), order.end());
            auto place = order.end();
            if (after && after->id != record.id) {
                place = std::find(order.begin(), order.end(), after->id);
                if (place != order.end())
                    ++place;
            }
            // Behind a window that is not topmost, a window is not topmost either.
            if (!after || !(after->exStyle & WS_EX_TOPMOST))
                record.exStyle &= ~WS_EX_TOPMOST;
            order.insert(place, record.id);
        }
        return order != before || exBefore != record.exStyle;
    }
    WindowRecord* parent = LookupWindow(record.parent);
    if (!parent)
        return false;
    // In a sibling list, HWND_TOP, HWND_TOPMOST and HWND_NOTOPMOST all move the child to the
    // front, as does an insertAfter that is not a sibling. For example, {5,7,9} with 9 placed
    // after 5 becomes {5,9,7}.
    std::vector<DWORD>& siblings = parent->children;
    const std::vector<DWORD> before = siblings;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), record.id), siblings.end());
    if (insertAfter == HWND_BOTTOM) {
        siblings.push_back(record.id);
    } else if (IsSpecialInsertAfter(insertAfter)) {
        siblings.insert(siblings.begin(), record.id);
    } else {
        auto place = std::find(siblings.begin(), siblings.end(), HwndToId(insertAfter));
        siblings.insert(place == siblings.end() ? siblings.begin() : place + 1, record.id);
    }
    return siblings != before;
}

// A placement as SetWindowPos and ShowWindow make it. state, when given, is
// the new minimised and maximised bits.
struct Placement {
    HWND insertAfter = nullptr;
    // Left, top, right and bottom in parent coordinates; ignored under SWP_NOMOVE or SWP_NOSIZE.
    RECT rect;
    UINT flags = 0;
    bool changeState = false;
    DWORD state = 0;
};

// With the lock held: what a show command makes of a window.
bool PlacementForState(WindowRecord& record, DWORD state, RECT* rect) {
    // restoreRect is saved only when leaving the normal state, so going from maximised to
    // minimised keeps the normal size. A minimised child becomes zero-sized at its own position. A
    // maximised child fills its parent's client area at (0,0). A restore uses restoreRect unless
    // the window is already normal.
    const bool normalNow = !(record.style & (WS_MINIMIZE | WS_MAXIMIZE));
    if (normalNow && state != 0)
        record.restoreRect = record.rect;
    if (state & WS_MINIMIZE) {
        record.restoreMaximized = (record.style & WS_MAXIMIZE) != 0;
        if (IsTopLevel(record))
            *rect = RECT{kIconicX, kIconicX, kIconicX + kIconicWidth, kIconicX + kIconicHeight};
        else
            *rect = RECT{record.rect.left, record.rect.top, record.rect.left, record.rect.top};
    } else if (state & WS_MAXIMIZE) {
        if (IsTopLevel(record)) {
            SystemParametersInfo(SPI_GETWORKAREA, 0, rect, 0);
        } else if (const WindowRecord* parent = LookupWindow(record.parent)) {
            *rect = RECT{0, 0, parent->client.right - parent->client.left,
                         parent->client.bottom - parent->client.top};
        }
    } else {
        *rect = normalNow ? record.rect : record.restoreRect;
    }
    return true;
}

// The focus and activation leave a window that is hidden or goes.
void LeaveFocusAndActivation(HWND hWnd, bool topLevel) {
    DWORD focus = 0;
    DWORD active = 0;
    DWORD parent = 0;
    DWORD threadId = 0;
    {
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        const WindowRecord* record = LookupWindow(HwndToId(hWnd));
        if (!record)
            return;
        threadId = record->threadId;
        parent = record->parent;
        if (const ThreadQueue* queue = LookupQueue(threadId)) {
            focus = queue->focus;
            active = queue->active;
        }
    }
    if (threadId != GetCurrentThreadId())
        return;
    const DWORD id = HwndToId(hWnd);
    if (focus && (focus == id || IsChild(hWnd, HwndFromId(focus))))
        SetFocus(topLevel ? nullptr : HwndFromId(parent));
    if (topLevel && active == id)
        platform::ActivateNextWindow(hWnd);
}

// Under SWP_NOMOVE or SWP_NOSIZE the current values are filled in, so the WM_WINDOWPOSCHANGING
// handler always sees a complete position.
BOOL ApplyPlacement(HWND hWnd, Placement placement) {
    WINDOWPOS pos;
    bool topLevel = false;
    {
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        const WindowRecord* record = LookupWindow(HwndToId(hWnd));
        if (!record) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        topLevel = IsTopLevel(*record);
        pos.hwnd = hWnd;
        pos.hwndInsertAfter = placement.insertAfter;
        pos.flags = placement.flags;
        pos.x = (placement.flags & SWP_NOMOVE) ? record->rect.left : placement.rect.left;
        pos.y = (placement.flags & SWP_NOMOVE) ? record->rect.top : placement.rect.top;
        pos.cx = (placement.flags & SWP_NOSIZE) ? record->rect.right - record->rect.left
                                                : placement.rect.right - placement.rect.left;
        pos.cy = (placement.flags & SWP_NOSIZE) ? record->rect.bottom - record->rect.top
                                                : placement.rect.bottom - placement.rect.top;
    }
    if (!(pos.flags & SWP_NOSENDCHANGING))
        SendMessage(hWnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    // Sizes are clamped only after the handler, which may have made them negative.
    pos.cx = std::max(pos.cx, 0);
    pos.cy = std::max(pos.cy, 0);
    const RECT newRect{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};

    // A child's frame is worked out by its window procedure.
    RECT client{0, 0, pos.cx, pos.cy};
    bool askFrame = false;
    {
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        const WindowRecord* record = LookupWindow(HwndToId(hWnd));
        if (!record)
            return FALSE;
        const bool resized = record->rect.right - record->rect.left != pos.cx ||
                             record->rect.bottom - record->rect.top != pos.cy;
        const bool minimized =
            placement.changeState ? (placement.state & WS_MINIMIZE) != 0 : (record->style & WS_MINIMIZE) != 0;
        askFrame = !topLevel && !minimized && (resized || (pos.flags & SWP_FRAMECHANGED));
        if (!askFrame && !topLevel && !minimized)
            client = record->client;
        if (minimized)
            client = RECT{};
    }
    if (askFrame) {
        NCCALCSIZE_PARAMS params;
        params.rgrc[0] = newRect;
        params.lppos = &pos;
        SendMessage(hWnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
        // The answer comes in parent coordinates and is made window-relative and clamped: a 100 ×
        // 50 window at (10,20) answering {12,22,108,68} gets client {2,2,98,48}.
        RECT inside = params.rgrc[0];
        OffsetRect(&inside, -newRect.left, -newRect.top);
        inside.left = std::clamp<LONG>(inside.left, 0, pos.cx);
        inside.top = std::clamp<LONG>(inside.top, 0, pos.cy);
        inside.right = std::clamp<LONG>(inside.right, inside.left, pos.cx);
        inside.bottom = std::clamp<LONG>(inside.bottom, inside.top, pos.cy);
        client = inside;
    }

    bool activate = false;
    bool hidden = false;
    // The flags reported with WM_WINDOWPOSCHANGED start from the request minus its move and size
    // bits, then gain those bits back where nothing moved or resized.
    UINT changedFlags = pos.flags & ~(SWP_NOMOVE | SWP_NOSIZE);
    {
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        WindowRecord* record = LookupWindow(HwndToId(hWnd));
        if (!record)
            return FALSE;
        const DWORD id = record->id;
        const bool wasOnScreen = IsOnScreen(id);
        WindowRecord* top = TopLevelOf(id);
        const DWORD topId = top ? top->id : 0;
        const RECT oldArea = WindowRectOnSurface(id);
        const RECT oldRect = record->rect;
        const RECT oldClient = record->client;
        const DWORD oldStyle = record->style;

        record->rect = newRect;
        record->client = client;
        if (placement.changeState)
            record->style = (record->style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | placement.state;
        if (pos.flags & SWP_SHOWWINDOW)
            record->style |= WS_VISIBLE;
        if (pos.flags & SWP_HIDEWINDOW)
            record->style &= ~WS_VISIBLE;
        // The z-order changes only when SWP_NOZORDER is absent; Reorder is skipped entirely
        // otherwise.
        const bool reordered = !(pos.flags & SWP_NOZORDER) && Reorder(*record, pos.hwndInsertAfter);

        const bool moved = oldRect.left != newRect.left || oldRect.top != newRect.top;
        // Moving the client area inside a fixed frame counts as a move too, so WM_WINDOWPOSCHANGED
        // then omits SWP_NOMOVE.
        const bool clientMoved = moved || oldClient.left != client.left || oldClient.top != client.top;
        const bool resized = oldClient.right - oldClient.left != client.right - client.left ||
                             oldClient.bottom - oldClient.top != client.bottom - client.top;
        // A change between minimised, maximised and normal is reported as a size change even when
        // the client size stays the same.
        const bool stateChanged = (oldStyle ^ record->style) & (WS_MINIMIZE | WS_MAXIMIZE);
        const bool onScreen = IsOnScreen(id);
        hidden = wasOnScreen && !onScreen;
        if (!clientMoved)
            changedFlags |= SWP_NOMOVE;
        if (!resized && !stateChanged)
            changedFlags |= SWP_NOSIZE;

        // A top-level window is repainted whole when it comes on screen, resizes, changes state or
        // changes frame, and the screen is notified after any placement.
        if (topLevel) {
            EnsureSurface(*record);
            if (onScreen && (!wasOnScreen || resized || stateChanged || (pos.flags & SWP_FRAMECHANGED)))
                ExposeSurfaceArea(id, WindowRectOnSurface(id));
            NotifyScreen();
        } else if (topId && (moved || resized || reordered || wasOnScreen != onScreen ||
                             (pos.flags & SWP_FRAMECHANGED))) {
            if (wasOnScreen)
                ExposeSurfaceArea(topId, oldArea);
            if (onScreen)
                ExposeSurfaceArea(topId, WindowRectOnSurface(id));
        }
        if (!onScreen)
            ClearUpdate(id);
        // Only the owning thread activates, and only a visible, non-minimised top-level window
        // without SWP_NOACTIVATE.
        activate = topLevel && onScreen && !(pos.flags & SWP_NOACTIVATE) && !(record->style & WS_MINIMIZE) &&
                   record->threadId == GetCurrentThreadId();
        platform::user::RecheckPointerLeave();
    }
    // These send messages, so they run after the lock is released.
    if (hidden)
        LeaveFocusAndActivation(hWnd, topLevel);
    if (activate)
        SetActiveWindow(hWnd);
    pos.flags = changedFlags;
    SendMessage(hWnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    return TRUE;
}

// The list of a deferred positioning; the set of live lists lets a stale or
// forged handle be refused instead of followed.
struct DeferredList {
    std::vector<std::pair<HWND, Placement>> entries;
};
std::mutex g_deferLock;
std::set<DeferredList*> g_deferLists;

// With remove set, the list leaves the set and the caller owns it and must delete it; without it,
// the list stays registered.
bool TakeDeferredList(HDWP list, bool remove, DeferredList** out) {
    std::lock_guard<std::mutex> guard(g_deferLock);
    auto* deferred = reinterpret_cast<DeferredList*>(list);
    auto it = g_deferLists.find(deferred);
    if (it == g_deferLists.end())
        return false;
    if (remove)
        g_deferLists.erase(it);
    *out = deferred;
    return true;
}

// With the lock held: the screen position of a window's client area (null:
// the screen's origin); false for a window that does not exist.
bool ClientOrigin(HWND hWnd, POINT* origin) {
    if (!hWnd) {
        *origin = POINT{};
        return true;
    }
    const WindowRecord* record = LookupWindow(HwndToId(hWnd));
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    const POINT screen = ScreenOrigin(record->id);
    *origin = POINT{screen.x + record->client.left, screen.y + record->client.top};
    return true;
}

// Posted message numbers that HandleInternalPlacement recognises; RequestPlacement and
// RequestShowState post them.
constexpr UINT kPlacementRequest = 0x03F1;
constexpr UINT kShowStateRequest = 0x03F2;

} // namespace

namespace platform::user {

// Both requests count as handled even when nothing is applied. A placement is skipped for a
// minimised window, or when the window is already at that place and size.
bool HandleInternalPlacement(const MSG& msg) {
    if (msg.message == kPlacementRequest) {
        // The low 32 bits hold x and the high 32 bits hold y; the int32_t cast restores the sign,
        // so -5 travels as 0xFFFFFFFB and comes back as -5.
        const int x = static_cast<int32_t>(static_cast<uint64_t>(msg.lParam) & 0xFFFFFFFF);
        const int y = static_cast<int32_t>(static_cast<uint64_t>(msg.lParam) >> 32);
        const int cx = static_cast<int32_t>(static_cast<uint64_t>(msg.wParam) & 0xFFFFFFFF);
        const int cy = static_cast<int32_t>(static_cast<uint64_t>(msg.wParam) >> 32);
        RECT current;
        if (GetWindowRect(msg.hwnd, &current) && IsIconic(msg.hwnd) == FALSE &&
            (current.left != x || current.top != y || current.right - current.left != cx ||
             current.bottom - current.top != cy))
            SetWindowPos(msg.hwnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
        return true;
    }
    if (msg.message == kShowStateRequest) {
        ShowWindow(msg.hwnd, static_cast<int>(msg.wParam));
        return true;
    }
    return false;
}

} // namespace platform::user

namespace platform {

// Packs left and top into lParam, and width and height into wParam, as HandleInternalPlacement
// unpacks them.
void RequestPlacement(HWND hWnd, const RECT& rect) {
    const uint64_t xy =
        static_cast<uint32_t>(rect.left) | (static_cast<uint64_t>(static_cast<uint32_t>(rect.top)) << 32);
    const uint64_t size = static_cast<uint32_t>(rect.right - rect.left) |
                          (static_cast<uint64_t>(static_cast<uint32_t>(rect.bottom - rect.top)) << 32);
    PostMessage(hWnd, kPlacementRequest, static_cast<WPARAM>(size), static_cast<LPARAM>(xy));
}

void RequestShowState(HWND hWnd, int command) {
    PostMessage(hWnd, kShowStateRequest, static_cast<WPARAM>(command), 0);
}

} // namespace platform

// Answers whether the window was visible before. Each command becomes a target state plus
// activation, and without a state change only visibility changes. For example, SW_SHOWNA on a
// visible, normal window changes nothing and returns TRUE without any message.
BOOL ShowWindow(HWND hWnd, int command) {
    bool wasVisible = false;
    bool show = command != SW_HIDE;
    Placement placement;
    placement.flags = SWP_NOZORDER;
    {
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        WindowRecord* record = LookupWindow(HwndToId(hWnd));
        if (!record) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        wasVisible = (record->style & WS_VISIBLE) != 0;
        const DWORD current = record->style & (WS_MINIMIZE | WS_MAXIMIZE);
        DWORD state = current;
        bool activate = false;
        switch (command) {
        case SW_HIDE:
            // Hiding a window that is already hidden sends nothing.
            if (!wasVisible)
                return FALSE;
            break;
        case SW_SHOWMINIMIZED:
            state = WS_MINIMIZE;
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
            state = WS_MINIMIZE;
            break;
        case SW_SHOWMAXIMIZED:
            state = WS_MAXIMIZE;
            activate = true;
            break;
        case SW_RESTORE:
            // A window maximised before it was minimised is restored to maximised; otherwise it
            // returns to normal.
            state = (current & WS_MINIMIZE) && record->restoreMaximized ? WS_MAXIMIZE : 0;
            activate = true;
            break;
        case SW_SHOWNORMAL:
        case SW_SHOWDEFAULT:
            state = 0;
            activate = true;
            break;
        case SW_SHOW:
            activate = true;
            break;
        case SW_SHOWNA:
        case SW_SHOWNOACTIVATE:
            break;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        if (state != current) {
            placement.changeState = true;
            placement.state = state;
            PlacementForState(*record, state, &placement.rect);
        } else {
            placement.flags |= SWP_NOMOVE | SWP_NOSIZE;
        }
        if (!activate)
            placement.flags |= SWP_NOACTIVATE;
        placement.flags |= show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
        if (wasVisible == show && !placement.changeState && !(show && activate))
            return wasVisible ? TRUE : FALSE;
    }
    if (wasVisible != show)
        SendMessage(hWnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    ApplyPlacement(hWnd, placement);
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hWnd) {
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    return IsShownChain(HwndToId(hWnd)) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hWnd) {
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    const WindowRecord* record = LookupWindow(HwndToId(hWnd));
    return record && (record->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hWnd) {
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    const WindowRecord* record = LookupWindow(HwndToId(hWnd));
    return record && (record->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND hWnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    // insertAfter is checked only when the z-order is used; null counts as HWND_TOP.
    if (!IsSpecialInsertAfter(insertAfter) && !(flags & SWP_NOZORDER) && !IsWindow(insertAfter)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // When both show and hide are asked for, show wins.
    if ((flags & SWP_SHOWWINDOW) && (flags & SWP_HIDEWINDOW))
        flags &= ~SWP_HIDEWINDOW;
    Placement placement;
    placement.insertAfter = insertAfter;
    placement.rect = RECT{x, y, x + cx, y + cy};
    placement.flags = flags;
    return ApplyPlacement(hWnd, placement);
}

BOOL MoveWindow(HWND hWnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hWnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hWnd) {
    return SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// count only reserves capacity, capped at 1024 entries; the list still grows beyond it.
HDWP BeginDeferWindowPos(int count) {
    if (count < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* list = new DeferredList;
    list->entries.reserve(static_cast<size_t>(std::min(count, 1024)));
    std::lock_guard<std::mutex> guard(g_deferLock);
    g_deferLists.insert(list);
    return reinterpret_cast<HDWP>(list);
}

HDWP DeferWindowPos(HDWP list, HWND hWnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    DeferredList* deferred = nullptr;
    if (!TakeDeferredList(list, false, &deferred)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // An invalid window frees the whole list and returns null, so the handle must not be used
    // again. insertAfter is checked only when the list is applied.
    if (!IsWindow(hWnd)) {
        TakeDeferredList(list, true, &deferred);
        delete deferred;
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    Placement placement;
    placement.insertAfter = insertAfter;
    placement.rect = RECT{x, y, x + cx, y + cy};
    placement.flags = flags;
    deferred->entries.emplace_back(hWnd, placement);
    return list;
}

// Entries are applied in the order they were deferred; one failure does not stop the rest, and it
// makes the result FALSE.
BOOL EndDeferWindowPos(HDWP list) {
    DeferredList* deferred = nullptr;
    if (!TakeDeferredList(list, true, &deferred)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    BOOL all = TRUE;
    for (const auto& entry : deferred->entries)
        if (!SetWindowPos(entry.first, entry.second.insertAfter, entry.second.rect.left,
                          entry.second.rect.top, entry.second.rect.right - entry.second.rect.left,
                          entry.second.rect.bottom - entry.second.rect.top, entry.second.flags))
            all = FALSE;
    delete deferred;
    return all;
}

BOOL GetWindowRect(HWND hWnd, LPRECT rect) {
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    const WindowRecord* record = LookupWindow(HwndToId(hWnd));
    if (!record || !rect) {
        SetLastError(record ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The size comes from the stored rectangle and the position from ScreenOrigin, so the result
    // is in screen coordinates.
    const POINT origin = ScreenOrigin(record->id);
    *rect = RECT{origin.x, origin.y, origin.x + record->rect.right - record->rect.left,
                 origin.y + record->rect.bottom - record->rect.top};
    return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT rect) {
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    const WindowRecord* record = LookupWindow(HwndToId(hWnd));
    if (!record || !rect) {
        SetLastError(record ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect =
        RECT{0, 0, record->client.right - record->client.left, record->client.bottom - record->client.top};
    return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT point) {
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    POINT origin;
    // A null window is refused here, although ClientOrigin takes null as the screen.
    if (!hWnd || !point || !ClientOrigin(hWnd, &origin))
        return FALSE;
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

BOOL ClientToScreen(HWND hWnd, LPPOINT point) {
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    POINT origin;
    if (!hWnd || !point || !ClientOrigin(hWnd, &origin))
        return FALSE;
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

// A null window on either side stands for the screen. The result packs dx and dy into 16 bits
// each. ERROR_SUCCESS is set so a zero offset can be told from failure. For example, client
// origins (100,50) and (30,20) shift points by (70,30).
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    POINT a;
    POINT b;
    {
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        if (!ClientOrigin(from, &a) || !ClientOrigin(to, &b))
            return 0;
    }
    const int dx = a.x - b.x;
    const int dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    SetLastError(ERROR_SUCCESS);
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

HWND WindowFromPoint(POINT point) {
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    return HwndFromId(WindowAtPoint(point));
}

HWND GetWindow(HWND hWnd, UINT relation) {
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    const WindowRecord* record = LookupWindow(HwndToId(hWnd));
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (relation == GW_CHILD)
        return record->children.empty() ? nullptr : HwndFromId(record->children.front());
    // Only a top-level window reports an owner; a child answers null.
    if (relation == GW_OWNER)
        return IsTopLevel(*record) ? HwndFromId(record->owner) : nullptr;
    // Siblings are the parent's children list, or the top-level z-order for a top-level window.
    const WindowRecord* parent = IsTopLevel(*record) ? nullptr : LookupWindow(record->parent);
    const std::vector<DWORD>& siblings = parent ? parent->children : TopLevelOrder();
    auto it = std::find(siblings.begin(), siblings.end(), record->id);
    switch (relation) {
    case GW_HWNDFIRST:
        return siblings.empty() ? nullptr : HwndFromId(siblings.front());
    case GW_HWNDLAST:
        return siblings.empty() ? nullptr : HwndFromId(siblings.back());
    case GW_HWNDNEXT:
        return it == siblings.end() || it + 1 == siblings.end() ? nullptr : HwndFromId(*(it + 1));
    case GW_HWNDPREV:
        return it == siblings.end() || it == siblings.begin() ? nullptr : HwndFromId(*(it - 1));
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

HWND GetTopWindow(HWND hWnd) {
    if (hWnd)
        return GetWindow(hWnd, GW_CHILD);
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    return TopLevelOrder().empty() ? nullptr : HwndFromId(TopLevelOrder().front());
}

HWND GetAncestor(HWND hWnd, UINT kind) {
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    const WindowRecord* record = LookupWindow(HwndToId(hWnd));
    if (!record)
        return nullptr;
    switch (kind) {
    case GA_PARENT:
        return IsTopLevel(*record) ? nullptr : HwndFromId(record->parent);
    case GA_ROOT:
        return HwndFromId(TopLevelOf(record->id)->id);
    case GA_ROOTOWNER: {
        const WindowRecord* root = TopLevelOf(record->id);
        // The owner chain is followed while each owner still exists, ending at the last live one.
        while (root && root->owner && LookupWindow(root->owner))
            root = LookupWindow(root->owner);
        return root ? HwndFromId(root->id) : nullptr;
    }
    default:
        return nullptr;
    }
}

BOOL IsChild(HWND parent, HWND hWnd) {
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    const WindowRecord* record = LookupWindow(HwndToId(hWnd));
    // A top-level window is never a child, even of its owner.
    return record && !IsTopLevel(*record) && IsDescendant(record->id, HwndToId(parent)) ? TRUE : FALSE;
}

// Answers whether the window was disabled before. WM_CANCELMODE goes out before disabling, and the
// record is looked up again after it because the handler may destroy the window.
BOOL EnableWindow(HWND hWnd, BOOL enable) {
    bool wasDisabled = false;
    {
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        const WindowRecord* record = LookupWindow(HwndToId(hWnd));
        if (!record) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        wasDisabled = (record->style & WS_DISABLED) != 0;
    }
    // For example, disabling a window that is already disabled returns TRUE and sends no message.
    if (wasDisabled == !enable)
        return wasDisabled ? TRUE : FALSE;
    if (!enable)
        SendMessage(hWnd, WM_CANCELMODE, 0, 0);
    {
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        WindowRecord* record = LookupWindow(HwndToId(hWnd));
        if (!record)
            return wasDisabled ? TRUE : FALSE;
        if (enable)
            record->style &= ~WS_DISABLED;
        else
            record->style |= WS_DISABLED;
    }
    if (!enable) {
        const HWND focus = GetFocus();
        // The focus is cleared rather than moved when it sits in the disabled window or one of its
        // children.
        if (focus && (focus == hWnd || IsChild(hWnd, focus)))
            SetFocus(nullptr);
    }
    SendMessage(hWnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hWnd) {
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    const WindowRecord* record = LookupWindow(HwndToId(hWnd));
    return record && !(record->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL SetWindowText(HWND hWnd, LPCSTR text) {
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // A null text is sent as an empty string, so the procedure always gets a valid pointer.
    return SendMessage(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowText(HWND hWnd, LPSTR text, int size) {
    if (!text || size <= 0)
        return 0;
    // The buffer holds an empty string even when the window is invalid.
    text[0] = '\0';
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return static_cast<int>(
        SendMessage(hWnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLength(HWND hWnd) {
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return static_cast<int>(SendMessage(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

LONG GetWindowLong(HWND hWnd, int index) {
    // The procedure index is refused with ERROR_INVALID_INDEX; the other values are truncated to
    // LONG.
    if (index == GWLP_WNDPROC) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return static_cast<LONG>(GetWindowLongPtr(hWnd, index));
}

LONG SetWindowLong(HWND hWnd, int index, LONG value) {
    if (index == GWLP_WNDPROC) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return static_cast<LONG>(SetWindowLongPtr(hWnd, index, value));
}
