#include "engine/RenderLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/EngineUtil.h"
#include "engine/PixelLib.h"
#include "engine/RenderGeometry.h"

// Clip rectangles of draw states are kept in the world coordinates of the
// item's layer, everywhere: the cull test, the dirty areas and the blitter
// (which moves the clip by screen - world) all convert them with the layer's
// camera. The three readings agree with each other for the fixed layers and
// stay right when a world layer scrolls.

namespace {

bool RectsOverlap(const RECT& a, const RECT& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

RECT IntersectRects(const RECT& a, const RECT& b) {
    RECT r;
    r.left = std::max(a.left, b.left);
    r.top = std::max(a.top, b.top);
    r.right = std::min(a.right, b.right);
    r.bottom = std::min(a.bottom, b.bottom);
    return r;
}

bool IsEmptyRect(const RECT& r) {
    return r.left >= r.right || r.top >= r.bottom;
}

// The union of two rectangles; an empty one adds nothing.
RECT UnionRects(const RECT& a, const RECT& b) {
    if (IsEmptyRect(a))
        return b;
    if (IsEmptyRect(b))
        return a;
    RECT r;
    r.left = std::min(a.left, b.left);
    r.top = std::min(a.top, b.top);
    r.right = std::max(a.right, b.right);
    r.bottom = std::max(a.bottom, b.bottom);
    return r;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

LONG HalfUp(LONG size) {
    return static_cast<LONG>((int64_t{size} + 1) / 2);
}

// Rectangles around a state are worked out in 64 bits and held in the 32-bit
// range: a huge item far out of view would wrap its edges, and a wrapped
// rectangle is empty or somewhere else.
RECT HeldRect(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    RECT rect;
    rect.left = SaturateToInt(static_cast<long long>(left));
    rect.top = SaturateToInt(static_cast<long long>(top));
    rect.right = SaturateToInt(static_cast<long long>(right));
    rect.bottom = SaturateToInt(static_cast<long long>(bottom));
    return rect;
}

// The state's box on the screen from its top-left corner, its size grown by
// extra pixels.
RECT ScreenBox(const DrawState& state, LONG extra) {
    int64_t left = int64_t{state.nScreenX} - HalfUp(state.nWidth);
    int64_t top = int64_t{state.nScreenY} - HalfUp(state.nHeight);
    return HeldRect(left, top, left + state.nWidth + extra, top + state.nHeight + extra);
}

// The square of side 2 x radius around the state's screen centre: a turned
// state's pixels all lie in it, since the turning blitters draw no further.
RECT TurnedSquare(const DrawState& state, LONG radius) {
    int64_t x = state.nScreenX, y = state.nScreenY;
    return HeldRect(x - radius, y - radius, x + radius, y + radius);
}

LONG RadiusOf(const DrawState& state) {
    return state.nRadius >= 1 ? state.nRadius : BoundingRadius(state.nWidth, state.nHeight);
}

// The box that culling and collecting test: one pixel wider and taller than
// the state's size, from its top-left corner on the screen.
RECT CullBox(const DrawState& state) {
    return ScreenBox(state, 1);
}

bool IsDrawable(const DrawItem& item) {
    double alpha = item.dAlpha;
    return item.KindHeader() != nullptr && alpha > 0.0 && !std::isnan(alpha);
}

} // namespace

// ---- View.

void CRenderLayer::SetView(const ViewInfo& view) {
    m_nHalfWidth = view.nHalfWidth;
    m_nHalfHeight = view.nHalfHeight;
    m_nCameraX = view.nCameraX;
    m_nCameraY = view.nCameraY;
    m_nViewWidth = view.nWidth;
    m_nViewHeight = view.nHeight;
    m_nViewRadius = 0;
    if (m_nHalfWidth >= 1 && m_nHalfHeight >= 1) {
        double hw = m_nHalfWidth, hh = m_nHalfHeight;
        m_nViewRadius = static_cast<LONG>(std::sqrt(hw * hw + hh * hh) + 0.5);
    }
    Recull();
}

void CRenderLayer::SetCamera(const ViewInfo& view) {
    m_nCameraX = view.nCameraX;
    m_nCameraY = view.nCameraY;
    Recull();
}

void CRenderLayer::SetWorldRect(const RECT& rect) {
    m_rcWorld = rect;
}

POINT CRenderLayer::ScreenToWorld(LONG x, LONG y) const {
    POINT p;
    p.x = SaturateToInt(static_cast<long long>(x) + m_nCameraX - m_nHalfWidth);
    p.y = SaturateToInt(static_cast<long long>(y) + m_nCameraY - m_nHalfHeight);
    return p;
}

POINT CRenderLayer::WorldToScreen(LONG x, LONG y) const {
    // Far-out points (parked entities, a caller's extreme coordinates) are
    // held at the range's ends instead of wrapping into view.
    POINT p;
    p.x = SaturateToInt(static_cast<long long>(x) - m_nCameraX + m_nHalfWidth);
    p.y = SaturateToInt(static_cast<long long>(y) - m_nCameraY + m_nHalfHeight);
    return p;
}

int CRenderLayer::ClipToView(RECT* rect) const {
    if (rect == nullptr)
        return 0;
    if (rect->right < m_nCameraX - m_nHalfWidth || rect->left > m_nCameraX + m_nHalfWidth ||
        rect->top > m_nCameraY + m_nHalfHeight || rect->bottom < m_nCameraY - m_nHalfHeight)
        return 0;
    POINT topLeft = WorldToScreen(rect->left, rect->top);
    POINT bottomRight = WorldToScreen(rect->right, rect->bottom);
    rect->left = std::max<LONG>(topLeft.x, 0);
    rect->top = std::max<LONG>(topLeft.y, 0);
    rect->right = std::min<LONG>(bottomRight.x, m_nViewWidth);
    rect->bottom = std::min<LONG>(bottomRight.y, m_nViewHeight);
    return 1;
}

// ---- Cull test.

void CRenderLayer::SetInViewFlags(DrawState* state, bool inView) const {
    if (inView)
        state->dwFlags |= DRAW_INVIEW;
    else
        state->dwFlags &= ~static_cast<DWORD>(DRAW_INVIEW);
}

// Any angle other than exactly 0 counts as turned here, also below one
// degree, where the pixel library draws a picture without alpha unturned:
// the radius square around the centre holds the unturned box as well, so
// culling, dirty areas and collecting never miss what is drawn.
bool CRenderLayer::IsInView(DrawState* state) const {
    POINT screen = WorldToScreen(state->nX, state->nY);
    state->nScreenX = screen.x;
    state->nScreenY = screen.y;
    bool inView;
    if (state->dAngle == 0.0) {
        int64_t hw = HalfUp(state->nWidth), hh = HalfUp(state->nHeight);
        inView = !(screen.x + hw < 0 || screen.x - hw >= m_nViewWidth || screen.y + hh < 0 ||
                   screen.y - hh >= m_nViewHeight);
    } else {
        // In 64 bits: entities parked far outside the world would overflow
        // the squares in 32.
        int64_t dx = int64_t{state->nX} - m_nCameraX;
        int64_t dy = int64_t{state->nY} - m_nCameraY;
        int64_t r = int64_t{m_nViewRadius} + state->nRadius;
        inView = dx * dx + dy * dy < r * r;
    }
    if (inView && (state->dwFlags & DRAW_CLIP))
        inView = TouchesRect(*state, ClipInView(*state));
    SetInViewFlags(state, inView);
    return inView;
}

RECT CRenderLayer::ClipInView(const DrawState& state) const {
    POINT topLeft = WorldToScreen(state.rcClip.left, state.rcClip.top);
    POINT bottomRight = WorldToScreen(state.rcClip.right, state.rcClip.bottom);
    RECT clip;
    clip.left = topLeft.x;
    clip.top = topLeft.y;
    clip.right = bottomRight.x;
    clip.bottom = bottomRight.y;
    return clip;
}

bool CRenderLayer::TouchesRect(const DrawState& state, const RECT& rect) const {
    if (state.dAngle == 0.0)
        return RectsOverlap(CullBox(state), rect);
    return RotatedBoxTouchesRect(state, rect);
}

// ---- Items.

DWORD CRenderLayer::AddItem(const char*, DWORD entityId, DWORD, DrawState* state, double alpha, DWORD visible,
                            EntityKindHeader* const* kindHeader) {
    if (state == nullptr)
        return 0;
    DWORD handle = m_dwNextHandle++;
    bool inView = IsInView(state);
    DrawItem item;
    item.dwHandle = handle;
    item.dwEntityId = entityId;
    item.state = *state;
    item.pLiveState = state;
    item.dwVisible = visible;
    item.dwInView = inView ? 1 : 0;
    item.dAlpha = alpha;
    item.ppKindHeader = kindHeader;
    DrawItem& stored = m_items.insert_or_assign(handle, item).first->second;
    if (inView && visible) {
        InsertZ(&stored);
        AddDirtyArea(*state);
    }
    return handle;
}

void CRenderLayer::UpdateItem(DWORD handle, DWORD, DWORD visible, double alpha, DrawState* state) {
    DrawItem* item = FindItem(handle);
    if (item == nullptr)
        return;
    if (state == nullptr)
        state = item->pLiveState;
    item->pLiveState = state;
    bool inView = IsInView(state);
    DWORD newVisible = visible == 1 ? 1 : visible == 0 ? 0 : item->dwVisible;
    bool wasShown = item->dwInView && item->dwVisible;
    if (wasShown)
        AddDirtyArea(item->state);
    if (inView && newVisible)
        AddDirtyArea(*state);
    if (wasShown)
        RemoveZ(handle);
    item->dwVisible = newVisible;
    item->dwInView = inView ? 1 : 0;
    item->state = *state;
    item->dAlpha = alpha;
    if (inView && newVisible)
        InsertZ(item);
    KeepCapture(handle, visible);
}

void CRenderLayer::UpdateItemVisibility(DWORD handle, DWORD, DWORD visible, double alpha) {
    DrawItem* item = FindItem(handle);
    if (item == nullptr)
        return;
    DWORD newVisible = visible == 1 ? 1 : visible == 0 ? 0 : item->dwVisible;
    bool wasShown = item->dwInView && item->dwVisible;
    if ((item->dwVisible || newVisible) && item->dwInView)
        AddDirtyArea(item->state);
    if (wasShown)
        RemoveZ(handle);
    item->dwVisible = newVisible;
    item->dAlpha = alpha;
    if (item->dwInView && newVisible)
        InsertZ(item);
    KeepCapture(handle, visible);
}

// After an update: the captured item's floor follows its z, and a hidden item
// leaves the capture stack wherever it stands on it, so that it never comes
// back as the capture when the ones above it are released.
void CRenderLayer::KeepCapture(DWORD handle, DWORD visible) {
    if (handle == m_dwCaptured)
        RefreshFloor();
    if (visible == 0)
        Release(handle);
}

void CRenderLayer::RemoveItem(DWORD handle) {
    DrawItem* item = FindItem(handle);
    if (item == nullptr)
        return;
    if (item->dwInView && item->dwVisible) {
        // The area where the item was last drawn: the entity may have moved
        // since without being refreshed.
        AddDirtyArea(item->state);
        RemoveZ(handle);
    }
    m_items.erase(handle);
    m_input.erase(handle);
    Release(handle);
}

DrawItem* CRenderLayer::FindItem(DWORD handle) {
    auto it = m_items.find(handle);
    return it == m_items.end() ? nullptr : &it->second;
}

const DrawItem* CRenderLayer::FindItem(DWORD handle) const {
    auto it = m_items.find(handle);
    return it == m_items.end() ? nullptr : &it->second;
}

DWORD CRenderLayer::GetItemEntityId(DWORD handle) const {
    const DrawItem* item = FindItem(handle);
    return item ? item->dwEntityId : 0;
}

int CRenderLayer::SetItemInput(DWORD handle, int enable) {
    if (enable) {
        const DrawItem* item = FindItem(handle);
        if (item == nullptr)
            return 0;
        m_input[handle] = item->dwEntityId;
        return 1;
    }
    // An item without input leaves the capture stack too; when it holds the
    // capture, nothing holds it afterwards.
    m_input.erase(handle);
    DropFromCaptureStack(handle);
    if (handle == m_dwCaptured) {
        m_dwCaptured = 0;
        m_nHitFloor = 0;
        m_bHasFloor = false;
    }
    return 1;
}

void CRenderLayer::ForceRedraw(DWORD handle) {
    for (ZEntry& entry : m_zList)
        if (entry.pItem->dwHandle == handle)
            entry.bForced = true;
}

// ---- Z list.

void CRenderLayer::InsertZ(DrawItem* item) {
    if (!IsDrawable(*item))
        return;
    LONG z = item->pLiveState->nZ;
    DWORD id = item->dwEntityId;
    auto at = std::find_if(m_zList.begin(), m_zList.end(), [&](const ZEntry& entry) {
        LONG other = entry.pItem->pLiveState->nZ;
        return other > z || (other == z && entry.pItem->dwEntityId > id);
    });
    ZEntry entry;
    entry.pItem = item;
    m_zList.insert(at, entry);
}

void CRenderLayer::RemoveZ(DWORD handle) {
    auto it = std::find_if(m_zList.begin(), m_zList.end(),
                           [&](const ZEntry& entry) { return entry.pItem->dwHandle == handle; });
    if (it != m_zList.end())
        m_zList.erase(it);
}

std::vector<DWORD> CRenderLayer::ZOrder() const {
    std::vector<DWORD> handles;
    for (const ZEntry& entry : m_zList)
        handles.push_back(entry.pItem->dwHandle);
    return handles;
}

void CRenderLayer::Recull() {
    m_zList.clear();
    m_dirtyAreas.clear();
    for (auto& [handle, item] : m_items) {
        if (item.pLiveState == nullptr)
            continue;
        if (IsInView(item.pLiveState)) {
            item.dwInView = 1;
            item.state = *item.pLiveState;
            if (item.dwVisible)
                InsertZ(&item);
            AddDirtyArea(*item.pLiveState);
        } else {
            item.dwInView = 0;
        }
    }
}

// ---- Dirty rectangles.

RECT CRenderLayer::DirtyAreaRect(DrawState& area) const {
    RECT rect;
    if (area.dAngle != 0.0) {
        area.nRadius = RadiusOf(area);
        rect = TurnedSquare(area, area.nRadius);
    } else {
        rect = ScreenBox(area, 0);
    }
    if (area.dwFlags & DRAW_CLIP)
        rect = IntersectRects(rect, ClipInView(area));
    return rect;
}

void CRenderLayer::MergeDirtyRects(std::vector<RECT>& list) {
    for (DrawState& area : m_dirtyAreas) {
        RECT n = DirtyAreaRect(area);
        bool placed = false;
        for (RECT& e : list) {
            RECT u = UnionRects(n, e);
            if (IsEmptyRect(u))
                continue;
            if (SameRect(u, n)) {
                e = n;
                placed = true;
            } else if (SameRect(u, e)) {
                placed = true;
            } else if ((n.left == e.left && n.right == e.right) || (n.top == e.top && n.bottom == e.bottom)) {
                e = u;
                placed = true;
            }
            if (placed)
                break;
        }
        if (!placed)
            list.push_back(n);
    }
    m_dirtyAreas.clear();
}

// A turned item is taken by its radius square, not by its exact turned box:
// the turning blitters sample whole pixels and draw a few beyond the box's
// edges, which a rectangle that only meets the square would otherwise clear
// without redrawing.
void CRenderLayer::CollectDirtyItems(const std::vector<RECT>& list) {
    for (ZEntry& entry : m_zList) {
        bool take = entry.bForced;
        entry.bForced = false;
        if (!take) {
            const DrawState& state = *entry.pItem->pLiveState;
            RECT box = state.dAngle != 0.0 ? TurnedSquare(state, RadiusOf(state)) : CullBox(state);
            take = std::any_of(list.begin(), list.end(),
                               [&](const RECT& rect) { return RectsOverlap(box, rect); });
        }
        if (take)
            m_drawList.push_back(entry.pItem);
    }
}

void CRenderLayer::CollectAllItems() {
    for (ZEntry& entry : m_zList) {
        entry.bForced = false;
        m_drawList.push_back(entry.pItem);
    }
}

// ---- Capture.

void CRenderLayer::RefreshFloor() {
    const DrawItem* item = FindItem(m_dwCaptured);
    m_bHasFloor = item != nullptr;
    m_nHitFloor = item ? int64_t{item->pLiveState->nZ} - 1 : 0;
    if (item == nullptr)
        m_dwCaptured = 0;
}

void CRenderLayer::DropFromCaptureStack(DWORD handle) {
    m_captureStack.erase(std::remove(m_captureStack.begin(), m_captureStack.end(), handle),
                         m_captureStack.end());
}

void CRenderLayer::Capture(DWORD handle) {
    if (handle == 0) {
        m_dwCaptured = 0;
        m_nHitFloor = 0;
        m_bHasFloor = false;
        m_captureStack.clear();
        return;
    }
    if (FindItem(handle) == nullptr || handle == m_dwCaptured)
        return;
    DropFromCaptureStack(handle);
    m_captureStack.push_back(handle);
    m_dwCaptured = handle;
    RefreshFloor();
}

void CRenderLayer::Release(DWORD handle) {
    auto it = std::find(m_captureStack.begin(), m_captureStack.end(), handle);
    if (it == m_captureStack.end())
        return;
    m_captureStack.erase(it);
    if (handle != m_dwCaptured)
        return;
    m_dwCaptured = m_captureStack.empty() ? 0 : m_captureStack.back();
    RefreshFloor();
}

DWORD CRenderLayer::GetCapturedEntity() const {
    return GetItemEntityId(m_dwCaptured);
}

// ---- Hit test.
//
// Depths are compared as signed numbers. Without a capture every input item
// can be hit, whatever its z; while an item is captured only items at its z
// or above can (the floor is its z - 1, kept in 64 bits so that no z wraps).
// Among the hits the highest z wins, and among equal z the lowest handle.

DWORD CRenderLayer::HitTest(LONG x, LONG y) const {
    POINT world = ScreenToWorld(x, y);
    DWORD answer = 0;
    bool found = false;
    int64_t best = m_nHitFloor;
    for (const auto& [handle, entityId] : m_input) {
        const DrawItem* item = FindItem(handle);
        if (item == nullptr || !item->dwVisible || !item->dwInView || item->pLiveState == nullptr)
            continue;
        const DrawState& state = *item->pLiveState;
        POINT p = world;
        if (state.dAngle != 0.0)
            p = RotateIntoFrame(world, state);
        LONG hw = HalfUp(state.nWidth), hh = HalfUp(state.nHeight);
        if (p.x < state.nX - hw || p.x >= state.nX + hw || p.y < state.nY - hh || p.y >= state.nY + hh)
            continue;
        int64_t z = state.nZ;
        bool above = (found || m_bHasFloor) ? z > best : true;
        if (!above)
            continue;
        if ((state.dwFlags & DRAW_PIXELHIT) &&
            !HitsPixel(*item, p.x - (state.nX - hw), p.y - (state.nY - hh)))
            continue;
        best = z;
        found = true;
        answer = entityId;
    }
    return answer;
}
