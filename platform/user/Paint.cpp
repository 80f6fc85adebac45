/*
 * Keeps each window's update region, erase flag and frame flag under the wait lock, and hands out
 * device contexts that draw onto the window's part of its top-level surface. Invalidation
 * (RedrawWindow and its wrappers, ExposeSurfaceArea) merges regions into windows and, by the child
 * mode, into their children, and MarkDirty puts each such window once on its thread's dirty list.
 * NextPaintWindow later prunes that list and picks the next window to paint. BeginPaint takes the
 * update state and clears it, and EndPaint or ReleaseDC passes the part of the surface that was
 * drawn to PresentAreas. Messages are sent, and contexts are made, only after the wait lock has
 * been released.
 */
#include "platform/user/Paint.h"

#include <algorithm>
#include <mutex>

#include "platform/base/Sync.h"
#include "platform/base/Thread.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Rect.h"
#include "platform/gdi/ScreenSource.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Screen.h"
#include "platform/user/UserState.h"
#include "platform/user/Window.h"

using namespace platform::user;
using platform::gdi::Region;

namespace {

RECT ClientBounds(const WindowRecord& record) {
    // Client coordinates start at the client's top-left corner, so the client area in them runs
    // from 0,0 to its width and height; a client of 12,30,112,80 gives 0,0,100,50.
    return RECT{0, 0, record.client.right - record.client.left, record.client.bottom - record.client.top};
}

bool HasFrame(const WindowRecord& record) {
    // record.client is measured from the window rectangle's corner, so a window has a frame when
    // its client does not start at 0,0 or does not span the window rectangle's full width and
    // height.
    return record.client.left != 0 || record.client.top != 0 ||
           record.client.right != record.rect.right - record.rect.left ||
           record.client.bottom != record.rect.bottom - record.rect.top;
}

bool NeedsPaint(const WindowRecord& record) {
    // A pending erase alone does not make a window wait for painting; only a non-empty update
    // region or a due frame does.
    return !record.update.IsEmpty() || record.ncPaint;
}

std::shared_ptr<Region> FindRegionObject(HRGN rgn) {
    return platform::gdi::HandleTable::FindAs<Region>(rgn, platform::gdi::ObjectKind::Region);
}

// With the lock held: the region a RedrawWindow call names, in client
// coordinates; false for a bad region handle.
bool RegionOf(const WindowRecord& record, const RECT* rect, HRGN rgn, Region* out) {
    // A region handle wins over a rectangle, and the region's value is copied out, so later
    // changes to the caller's region object do not reach the update region.
    if (rgn) {
        auto region = FindRegionObject(rgn);
        if (!region)
            return false;
        *out = *region;
    } else if (rect) {
        *out = Region::FromRect(*rect);
    } else {
        *out = Region::FromRect(ClientBounds(record));
    }
    return true;
}

// With the lock held: takes a region (client coordinates) out of the update
// region of a window and, when asked, of its descendants.
void ValidateWindow(DWORD id, const Region& region, UINT flags, bool children) {
    WindowRecord* record = LookupWindow(id);
    // A window that is gone ends only this branch of the recursion; the call as a whole does not
    // fail.
    if (!record)
        return;
    record->update = Region::Combine(record->update, region, RGN_DIFF);
    // The erase flag stays only while part of the update region is left and RDW_NOERASE was not
    // given; RDW_NOFRAME drops a due frame even when the subtracted region touches nothing.
    if (record->update.IsEmpty() || (flags & RDW_NOERASE))
        record->erase = false;
    if (flags & RDW_NOFRAME)
        record->ncPaint = false;
    if (!children)
        return;
    for (DWORD childId : record->children) {
        const WindowRecord* child = LookupWindow(childId);
        if (!child)
            continue;
        Region inner = region;
        // A child's client origin lies at its rectangle's corner plus its client offset, in the
        // parent's client coordinates; a child at rect.left 10 with client.left 2 sees the
        // parent's x 15 as 3.
        inner.Offset(-child->rect.left - child->client.left, -child->rect.top - child->client.top);
        ValidateWindow(childId, inner, flags, true);
    }
}

// With the lock held: the window and its descendants in painting order.
void CollectPaintOrder(DWORD id, std::vector<DWORD>& out) {
    const WindowRecord* record = LookupWindow(id);
    if (!record)
        return;
    // Preorder: a window comes before all its descendants, and siblings are taken from the end of
    // the children list back to its start, each with its whole subtree.
    out.push_back(id);
    for (auto it = record->children.rbegin(); it != record->children.rend(); ++it)
        CollectPaintOrder(*it, out);
}

// Paints one window now when it waits for it.
void PaintNow(DWORD id) {
    bool frameOnly = false;
    {
        // The state is read under the wait lock, but the message is sent after the lock is
        // released: the window procedure calls BeginPaint and other functions here that take the
        // same non-recursive mutex.
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        const WindowRecord* record = LookupWindow(id);
        if (!record || !NeedsPaint(*record) || !IsOnScreen(id))
            return;
        // With only the frame due there is nothing for WM_PAINT, so WM_NCPAINT goes out and the
        // frame flag is cleared here; otherwise BeginPaint, called for WM_PAINT, clears the update
        // region, the erase flag and the frame flag.
        frameOnly = record->update.IsEmpty();
        if (frameOnly)
            LookupWindow(id)->ncPaint = false;
    }
    if (frameOnly)
        SendMessage(HwndFromId(id), WM_NCPAINT, 1, 0);
    else
        SendMessage(HwndFromId(id), WM_PAINT, 0, 0);
}

// Hands what a surface context has drawn to the display.
void PresentDc(HDC dc) {
    auto context = platform::gdi::FindDc(dc);
    // Memory contexts, and contexts with no selected bitmap, have nothing to show, so nothing is
    // presented for them.
    if (!context || context->IsMemory())
        return;
    auto bitmap = context->SelectedBitmap();
    if (!bitmap)
        return;
    // Only what the context could draw on: a paint's update region.
    Region drawn = context->EffectiveDeviceClip();
    const POINT origin = context->DeviceOrigin();
    // Shifting the clip by the context's origin turns it into surface coordinates: a clip of
    // 0,0,20,10 with origin 30,40 presents 30,40,50,50.
    drawn.Offset(origin.x, origin.y);
    if (drawn.IsEmpty())
        return;
    DWORD top = 0;
    {
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        const WindowRecord* topRecord = TopLevelOf(HwndToId(context->Window()));
        // A context made before its window's surface was replaced drew into
        // pixels that are no longer shown.
        if (!topRecord || topRecord->surface != bitmap)
            return;
        top = topRecord->id;
    }
    // Presented after the wait lock is released; PresentAreas takes the picture lock, copies each
    // rectangle and tells the display.
    PresentAreas(top, bitmap->Pixels(), drawn.Rects());
}

// A surface context of a window's client area or of the whole window,
// clipped to what can be seen and, when given, to a region of that area.
HDC MakeWindowDc(HWND hWnd, bool clientArea, const Region* limit) {
    std::shared_ptr<platform::gdi::Bitmap> surface;
    POINT origin;
    Region visible;
    {
        // Everything the context needs is read under the wait lock and handed to CreateSurfaceDC
        // only after the lock is dropped; with no top-level record the surface stays null.
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        const DWORD id = HwndToId(hWnd);
        const WindowRecord* record = LookupWindow(id);
        if (!record) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        if (const WindowRecord* top = TopLevelOf(id))
            surface = top->surface;
        // The origin is where the client area, or the whole window, starts on the top-level
        // surface; drawing at 0,0 in the context lands there.
        const RECT area = clientArea ? ClientRectOnSurface(id) : WindowRectOnSurface(id);
        origin = POINT{area.left, area.top};
        // With WS_CLIPCHILDREN the children's areas are left out; the limit (BeginPaint's update
        // region) narrows the visible region further.
        visible = VisibleRegion(id, clientArea, (record->style & WS_CLIPCHILDREN) != 0);
        if (limit)
            visible = Region::Combine(visible, *limit, RGN_AND);
    }
    return platform::gdi::CreateSurfaceDC(surface, origin, &visible, hWnd);
}

} // namespace

namespace platform::user {

void MarkDirty(WindowRecord& record) {
    // Each window is listed at most once in its thread's dirty list, and paintChanges counts only
    // new entries, so invalidating a window that is already listed leaves both unchanged.
    ThreadQueue& queue = QueueOf(record.threadId);
    if (std::find(queue.dirty.begin(), queue.dirty.end(), record.id) == queue.dirty.end()) {
        queue.dirty.push_back(record.id);
        ++queue.paintChanges;
    }
    // The owner invalidating its own window is not waiting; only another
    // thread's windows need their thread woken (waking every waiting thread
    // on each frame's invalidation costs them all a turn).
    if (record.threadId != GetCurrentThreadId())
        NotifyAll();
}

void InvalidateWindow(DWORD id, const Region& region, bool erase, bool frame, ChildInvalidation children) {
    // The caller holds the wait lock. Windows being destroyed, or not on screen, collect nothing.
    WindowRecord* record = LookupWindow(id);
    if (!record || record->destroying || !IsOnScreen(id))
        return;
    // Clipping to the client area first means an invalidation wholly outside the client leaves the
    // update region alone and reaches no children; the frame is still marked when asked for.
    const Region inside = Region::Combine(region, Region::FromRect(ClientBounds(*record)), RGN_AND);
    if (!inside.IsEmpty()) {
        record->update = Region::Combine(record->update, inside, RGN_OR);
        record->erase = record->erase || erase;
        MarkDirty(*record);
    }
    if (frame && HasFrame(*record)) {
        record->ncPaint = true;
        MarkDirty(*record);
    }
    // ByStyle descends only below parents without WS_CLIPCHILDREN, as such a parent paints over
    // its children.
    const bool withChildren = children == ChildInvalidation::All ||
                              (children == ChildInvalidation::ByStyle && !(record->style & WS_CLIPCHILDREN));
    if (!withChildren || inside.IsEmpty())
        return;
    const std::vector<DWORD> childIds = record->children;
    for (DWORD childId : childIds) {
        const WindowRecord* child = LookupWindow(childId);
        // Only children whose rectangle meets the invalidated part are visited; each also gets its
        // frame marked and passes the same child mode down.
        if (!child || !inside.Intersects(child->rect))
            continue;
        Region inner = inside;
        inner.Offset(-child->rect.left - child->client.left, -child->rect.top - child->client.top);
        InvalidateWindow(childId, inner, erase, true, children);
    }
}

void ExposeSurfaceArea(DWORD topLevel, const RECT& area) {
    // area is in top-level surface coordinates. Each window of the tree whose whole rectangle
    // meets it gets the area, moved into its client coordinates, invalidated with erase and frame;
    // children are not walked, as the tree already lists them. Example: area 50,50,100,100 and a
    // client starting at 40,30 give 10,20,60,70, which InvalidateWindow then clips to the client
    // size.
    std::vector<DWORD> tree;
    CollectPaintOrder(topLevel, tree);
    for (DWORD id : tree) {
        const RECT client = ClientRectOnSurface(id);
        const RECT whole = WindowRectOnSurface(id);
        RECT hit;
        if (!IntersectRect(&hit, &whole, &area))
            continue;
        Region region = Region::FromRect(area);
        region.Offset(-client.left, -client.top);
        InvalidateWindow(id, region, true, true, ChildInvalidation::None);
    }
}

void ClearUpdate(DWORD id) {
    // The dirty lists keep their entries; NextPaintWindow drops the ones that no longer need
    // painting.
    WindowRecord* record = LookupWindow(id);
    if (!record)
        return;
    record->update = Region();
    record->erase = false;
    record->ncPaint = false;
    for (DWORD child : record->children)
        ClearUpdate(child);
}

void EnsureSurface(WindowRecord& record) {
    // A minimized window keeps its surface as it is; a zero or disallowed size releases the
    // surface.
    if (record.style & WS_MINIMIZE)
        return;
    const int width = std::max<int>(record.rect.right - record.rect.left, 0);
    const int height = std::max<int>(record.rect.bottom - record.rect.top, 0);
    if (width == 0 || height == 0 || !gdi::SurfaceSizeAllowed(width, height)) {
        record.surface.reset();
        return;
    }
    if (record.surface && record.surface->Width() == width && record.surface->Height() == height)
        return;
    // A new size gets a fresh 32-bit bitmap holding the overlapping top-left part of the old
    // pixels: going from 100x80 to 120x60 copies 100 pixels of each of the first 60 rows.
    auto surface = std::make_shared<gdi::Bitmap>(width, height, 32);
    if (record.surface) {
        const gdi::Surface& old = record.surface->Pixels();
        const int w = std::min(width, old.Width());
        for (int y = 0; y < std::min(height, old.Height()); ++y)
            std::copy(old.Row(y), old.Row(y) + w, surface->Pixels().Row(y));
    }
    record.surface = std::move(surface);
}

DWORD NextPaintWindow(ThreadQueue& queue, const MessageFilter& filter) {
    // The caller holds the wait lock. Windows that are gone or being destroyed leave the list;
    // windows off screen have their update state cleared and so leave it too, like any window that
    // no longer needs painting.
    auto& dirty = queue.dirty;
    dirty.erase(std::remove_if(dirty.begin(), dirty.end(),
                               [](DWORD id) {
                                   WindowRecord* record = LookupWindow(id);
                                   if (!record || record->destroying)
                                       return true;
                                   if (!IsOnScreen(id)) {
                                       record->update = Region();
                                       record->erase = record->ncPaint = false;
                                   }
                                   return !NeedsPaint(*record);
                               }),
                dirty.end());
    if (dirty.empty())
        return 0;
    // Only top-level windows of this queue's thread are searched, in TopLevelOrder and then in
    // painting order; the first dirty window the filter accepts for WM_PAINT is answered. A dirty
    // window the filter rejects stays listed.
    for (DWORD top : TopLevelOrder()) {
        const WindowRecord* topRecord = LookupWindow(top);
        if (!topRecord || topRecord->threadId != queue.threadId)
            continue;
        std::vector<DWORD> order;
        CollectPaintOrder(top, order);
        for (DWORD id : order)
            if (std::find(dirty.begin(), dirty.end(), id) != dirty.end() && filter.Matches(id, WM_PAINT))
                return id;
    }
    return 0;
}

} // namespace platform::user

BOOL RedrawWindow(HWND hWnd, const RECT* rect, HRGN rgn, UINT flags) {
    // Invalidation and validation happen under the wait lock, and the windows to paint now are
    // gathered there; they are painted after the lock is released, since painting sends messages.
    std::vector<DWORD> toPaint;
    {
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        std::vector<DWORD> targets;
        if (hWnd) {
            const WindowRecord* record = LookupWindow(HwndToId(hWnd));
            if (!record) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return FALSE;
            }
            targets.push_back(record->id);
        } else {
            // The desktop: every top-level window, whole.
            targets = TopLevelOrder();
            // rect and rgn are ignored for the desktop, so each top-level window gets its whole
            // client area.
            rect = nullptr;
            rgn = nullptr;
        }
        // RDW_ALLCHILDREN wins over RDW_NOCHILDREN; with neither flag, children are reached only
        // under parents without WS_CLIPCHILDREN.
        const ChildInvalidation children = (flags & RDW_ALLCHILDREN)  ? ChildInvalidation::All
                                           : (flags & RDW_NOCHILDREN) ? ChildInvalidation::None
                                                                      : ChildInvalidation::ByStyle;
        for (DWORD id : targets) {
            const WindowRecord* record = LookupWindow(id);
            if (!record)
                continue;
            Region region;
            // A bad region handle fails the call at the first target, before anything is painted.
            if (!RegionOf(*record, rect, rgn, &region)) {
                SetLastError(ERROR_INVALID_HANDLE);
                return FALSE;
            }
            // With both flags, RDW_INVALIDATE is applied and RDW_VALIDATE ignored; validation
            // descends only with RDW_ALLCHILDREN.
            if (flags & RDW_INVALIDATE)
                InvalidateWindow(id, region, (flags & RDW_ERASE) != 0, (flags & RDW_FRAME) != 0, children);
            else if (flags & RDW_VALIDATE)
                ValidateWindow(id, region, flags, (flags & RDW_ALLCHILDREN) != 0);
            if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
                // Descendants are painted too unless RDW_NOCHILDREN comes without RDW_ALLCHILDREN;
                // PaintNow skips each window that has nothing waiting.
                if (flags & RDW_ALLCHILDREN || !(flags & RDW_NOCHILDREN))
                    CollectPaintOrder(id, toPaint);
                else
                    toPaint.push_back(id);
            }
        }
    }
    for (DWORD id : toPaint)
        PaintNow(id);
    return TRUE;
}

BOOL InvalidateRect(HWND hWnd, const RECT* rect, BOOL erase) {
    return RedrawWindow(hWnd, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND hWnd, HRGN rgn, BOOL erase) {
    return RedrawWindow(hWnd, nullptr, rgn, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND hWnd, const RECT* rect) {
    // Unlike RedrawWindow, a null window fails here instead of meaning the desktop, and validation
    // never reaches the children.
    return hWnd ? RedrawWindow(hWnd, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN) : FALSE;
}

BOOL ValidateRgn(HWND hWnd, HRGN rgn) {
    return hWnd ? RedrawWindow(hWnd, nullptr, rgn, RDW_VALIDATE | RDW_NOCHILDREN) : FALSE;
}

BOOL GetUpdateRect(HWND hWnd, LPRECT rect, BOOL) {
    // The third parameter is ignored; with an empty update region the rectangle is set to all
    // zeros.
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    const WindowRecord* record = LookupWindow(HwndToId(hWnd));
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (rect)
        *rect = record->update.IsEmpty() ? RECT{} : record->update.Bounds();
    return record->update.IsEmpty() ? FALSE : TRUE;
}

int GetUpdateRgn(HWND hWnd, HRGN rgn, BOOL) {
    // The region handle is checked before the wait lock is taken; the window's update region, in
    // client coordinates, is then copied into the region object.
    auto region = FindRegionObject(rgn);
    if (!region)
        return ERROR;
    std::lock_guard<std::mutex> guard(platform::WaitLock());
    const WindowRecord* record = LookupWindow(HwndToId(hWnd));
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return ERROR;
    }
    *region = record->update;
    return region->Complexity();
}

BOOL UpdateWindow(HWND hWnd) {
    if (!IsWindow(hWnd))
        return FALSE;
    // Descendants with nothing waiting are skipped, so only what is due gets painted.
    return RedrawWindow(hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT paint) {
    if (!paint) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Region update;
    bool erase = false;
    bool frame = false;
    {
        // The update state is taken and cleared in one step under the lock, so an invalidation
        // arriving after it starts a new round of painting.
        std::lock_guard<std::mutex> guard(platform::WaitLock());
        WindowRecord* record = LookupWindow(HwndToId(hWnd));
        if (!record) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        update = Region::Combine(record->update, Region::FromRect(ClientBounds(*record)), RGN_AND);
        erase = record->erase;
        frame = record->ncPaint;
        record->update = Region();
        record->erase = false;
        record->ncPaint = false;
    }
    // WM_NCPAINT goes out before the client context is made, with the lock released.
    if (frame)
        SendMessage(hWnd, WM_NCPAINT, 1, 0);
    HDC dc = MakeWindowDc(hWnd, true, &update);
    // When no context can be made, the update state stays cleared.
    if (!dc)
        return nullptr;
    *paint = PAINTSTRUCT();
    paint->hdc = dc;
    paint->rcPaint = update.IsEmpty() ? RECT{} : update.Bounds();
    // fErase follows WM_ERASEBKGND's answer: a nonzero answer means the background was erased, so
    // fErase is FALSE; with no erase pending it keeps FALSE from the reset.
    if (erase)
        paint->fErase = SendMessage(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
    if (!paint || !paint->hdc)
        return FALSE;
    // The window parameter is unused, as the context knows its window and surface; presenting
    // comes before deleting because PresentDc looks the context up.
    PresentDc(paint->hdc);
    DeleteDC(paint->hdc);
    return TRUE;
}

HDC GetDC(HWND hWnd) {
    if (!hWnd) {
        // Copying from the screen's context reads what the display shows.
        platform::gdi::SetScreenPictureSource(&platform::CaptureScreen);
        return platform::gdi::CreateSurfaceDC(nullptr, POINT{}, nullptr, nullptr);
    }
    return MakeWindowDc(hWnd, true, nullptr);
}

HDC GetWindowDC(HWND hWnd) {
    if (!hWnd)
        return GetDC(nullptr);
    return MakeWindowDc(hWnd, false, nullptr);
}

int ReleaseDC(HWND, HDC dc) {
    auto context = platform::gdi::FindDc(dc);
    // Memory contexts are left alone and answer 0; other contexts are presented, then deleted.
    if (!context || context->IsMemory())
        return 0;
    PresentDc(dc);
    DeleteDC(dc);
    return 1;
}

HWND WindowFromDC(HDC dc) {
    auto context = platform::gdi::FindDc(dc);
    return context && !context->IsMemory() ? context->Window() : nullptr;
}
