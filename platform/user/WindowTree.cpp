// The window tree's geometry and z-order, shared by positioning, painting and
// input. Everything here runs with the wait lock held.

#include <algorithm>

#include "platform/gdi/Rect.h"
#include "platform/user/UserState.h"

namespace platform::user {

namespace {

// Top-level windows ordered from top to bottom: TopLevelAtPoint takes the first hit, and
// RaiseTopLevel inserts at the front or just after the leading run of WS_EX_TOPMOST windows.
std::vector<DWORD> g_topLevelOrder;
InputState g_input;

RECT Offset(RECT r, int dx, int dy) {
    OffsetRect(&r, dx, dy);
    return r;
}

bool IsMinimized(const WindowRecord& record) {
    return (record.style & WS_MINIMIZE) != 0;
}

bool Shown(const WindowRecord& record) {
    return (record.style & WS_VISIBLE) != 0;
}

// An id that no longer resolves counts as not topmost.
bool IsTopmost(DWORD id) {
    const WindowRecord* record = LookupWindow(id);
    return record && (record->exStyle & WS_EX_TOPMOST);
}

// The deepest shown, enabled descendant of a window under a point given in
// the window's client coordinates, looking through the windows the pointer
// passes through.
DWORD ChildAt(const WindowRecord& parent, POINT point) {
    const RECT client{0, 0, parent.client.right - parent.client.left,
                      parent.client.bottom - parent.client.top};
    // A point on the frame, outside the client area, lands on the window itself rather than on any
    // child.
    if (!PtInRect(&client, point))
        return parent.id;
    // Children are scanned front to back and the first hit wins, so the vector holds them topmost
    // first. A disabled child is skipped, so its point falls to the parent.
    for (DWORD childId : parent.children) {
        const WindowRecord* child = LookupWindow(childId);
        if (!child || !Shown(*child) || IsMinimized(*child) || (child->style & WS_DISABLED) ||
            child->passThrough)
            continue;
        if (!PtInRect(&child->rect, point))
            continue;
        // The child's rect is in this window's client coordinates and its client rect is relative
        // to its own rect. Both offsets are removed before recursing.
        POINT inner{point.x - child->rect.left - child->client.left,
                    point.y - child->rect.top - child->client.top};
        return ChildAt(*child, inner);
    }
    return parent.id;
}

} // namespace

std::vector<DWORD>& TopLevelOrder() {
    return g_topLevelOrder;
}

InputState& Input() {
    return g_input;
}

// A WS_CHILD window with no parent also counts as top-level.
bool IsTopLevel(const WindowRecord& record) {
    return (record.style & WS_CHILD) == 0 || record.parent == 0;
}

// Answers null when the parent chain breaks before reaching a top-level window.
WindowRecord* TopLevelOf(DWORD id) {
    WindowRecord* record = LookupWindow(id);
    while (record && !IsTopLevel(*record))
        record = LookupWindow(record->parent);
    return record;
}

// Unlike IsOnScreen, a minimised window in the chain still counts; a broken chain answers false.
bool IsShownChain(DWORD id) {
    for (const WindowRecord* record = LookupWindow(id); record;) {
        if (!Shown(*record))
            return false;
        if (IsTopLevel(*record))
            return true;
        record = LookupWindow(record->parent);
    }
    return false;
}

bool IsOnScreen(DWORD id) {
    for (const WindowRecord* record = LookupWindow(id); record;) {
        if (!Shown(*record) || IsMinimized(*record))
            return false;
        if (IsTopLevel(*record))
            return true;
        record = LookupWindow(record->parent);
    }
    return false;
}

// Adds each child's position in its parent and the parent's client offset, climbing until a
// top-level window. The result is relative to the top-level window's rectangle, the drawing
// surface. For a top-level id the loop never runs.
POINT SurfaceOrigin(DWORD id) {
    POINT origin;
    for (const WindowRecord* record = LookupWindow(id); record && !IsTopLevel(*record);) {
        origin.x += record->rect.left;
        origin.y += record->rect.top;
        record = LookupWindow(record->parent);
        if (record) {
            origin.x += record->client.left;
            origin.y += record->client.top;
        }
    }
    return origin;
}

// Only the top-level rect is on the screen, so it is added last.
POINT ScreenOrigin(DWORD id) {
    POINT origin = SurfaceOrigin(id);
    if (const WindowRecord* top = TopLevelOf(id)) {
        origin.x += top->rect.left;
        origin.y += top->rect.top;
    }
    return origin;
}

RECT WindowRectOnSurface(DWORD id) {
    const WindowRecord* record = LookupWindow(id);
    if (!record)
        return RECT{};
    const POINT origin = SurfaceOrigin(id);
    return RECT{origin.x, origin.y, origin.x + record->rect.right - record->rect.left,
                origin.y + record->rect.bottom - record->rect.top};
}

RECT ClientRectOnSurface(DWORD id) {
    const WindowRecord* record = LookupWindow(id);
    if (!record)
        return RECT{};
    const POINT origin = SurfaceOrigin(id);
    return Offset(record->client, origin.x, origin.y);
}

// The region comes back relative to the chosen area's top-left, not to the surface. A window not
// on screen, or not found, gets an empty region.
gdi::Region VisibleRegion(DWORD id, bool clientArea, bool clipChildren) {
    const WindowRecord* self = LookupWindow(id);
    if (!self || !IsOnScreen(id))
        return gdi::Region();
    const RECT area = clientArea ? ClientRectOnSurface(id) : WindowRectOnSurface(id);
    gdi::Region visible = gdi::Region::FromRect(area);
    // Cut by every ancestor's client area and by the siblings above each
    // window of the chain that clips its siblings.
    for (const WindowRecord* record = self; record && !IsTopLevel(*record);) {
        const WindowRecord* parent = LookupWindow(record->parent);
        if (!parent)
            break;
        visible =
            gdi::Region::Combine(visible, gdi::Region::FromRect(ClientRectOnSurface(parent->id)), RGN_AND);
        // Only siblings before this window in the children vector are above it, so the scan stops
        // at the window's own entry.
        if (record->style & WS_CLIPSIBLINGS) {
            const POINT parentClient = SurfaceOrigin(parent->id);
            for (DWORD siblingId : parent->children) {
                if (siblingId == record->id)
                    break;
                const WindowRecord* sibling = LookupWindow(siblingId);
                if (!sibling || !Shown(*sibling) || IsMinimized(*sibling))
                    continue;
                // The sibling rect is in the parent's client coordinates, so the parent's surface
                // origin plus its client offset brings it onto the surface.
                const RECT r = Offset(sibling->rect, parentClient.x + parent->client.left,
                                      parentClient.y + parent->client.top);
                visible = gdi::Region::Combine(visible, gdi::Region::FromRect(r), RGN_DIFF);
            }
        }
        record = parent;
    }
    // Every shown, non-minimised child is cut away, whatever its own styles.
    if (clipChildren) {
        for (DWORD childId : self->children) {
            const WindowRecord* child = LookupWindow(childId);
            if (!child || !Shown(*child) || IsMinimized(*child))
                continue;
            visible =
                gdi::Region::Combine(visible, gdi::Region::FromRect(WindowRectOnSurface(childId)), RGN_DIFF);
        }
    }
    // For example, a client area at (10, 20) on the surface yields a region whose point (0, 0) is
    // that corner.
    visible.Offset(-area.left, -area.top);
    return visible;
}

// Top-level rects are screen rects, so the point is tested directly. Windows being destroyed are
// skipped, and 0 means nothing is there.
DWORD TopLevelAtPoint(POINT screen) {
    for (DWORD id : g_topLevelOrder) {
        const WindowRecord* record = LookupWindow(id);
        if (!record || !Shown(*record) || IsMinimized(*record) || record->destroying)
            continue;
        if (PtInRect(&record->rect, screen))
            return id;
    }
    return 0;
}

// A disabled top-level window swallows the point and answers 0 instead of passing it to a child.
DWORD WindowAtPoint(POINT screen) {
    const WindowRecord* record = LookupWindow(TopLevelAtPoint(screen));
    if (!record || (record->style & WS_DISABLED))
        return 0;
    POINT inner{screen.x - record->rect.left - record->client.left,
                screen.y - record->rect.top - record->client.top};
    return ChildAt(*record, inner);
}

// Input is refused if any window up to the top-level one is disabled or being destroyed. A broken
// chain also refuses.
bool TakesInput(DWORD id) {
    for (const WindowRecord* record = LookupWindow(id); record;) {
        if (record->destroying || (record->style & WS_DISABLED))
            return false;
        if (IsTopLevel(*record))
            return true;
        record = LookupWindow(record->parent);
    }
    return false;
}

void RaiseTopLevel(DWORD id) {
    auto& order = g_topLevelOrder;
    // The window and the windows it owns (recursively) move as one group,
    // keeping their order among themselves, the owned ones on top.
    std::vector<DWORD> group{id};
    // Breadth-first over the growing group, so windows owned by owned windows join too. Only
    // windows already in the order are found.
    for (size_t i = 0; i < group.size(); ++i)
        for (DWORD other : order) {
            const WindowRecord* record = LookupWindow(other);
            if (record && record->owner == group[i] &&
                std::find(group.begin(), group.end(), other) == group.end())
                group.push_back(other);
        }
    std::vector<DWORD> moved;
    for (DWORD other : order)
        if (std::find(group.begin(), group.end(), other) != group.end())
            moved.push_back(other);
    // A window just made is not in the list yet.
    if (std::find(moved.begin(), moved.end(), id) == moved.end())
        moved.push_back(id);
    // For example, with order [A, B, C] and C owning B, raising C gives group {C, B}. moved
    // becomes [B, C] and order becomes [A].
    order.erase(std::remove_if(
                    order.begin(), order.end(),
                    [&](DWORD other) { return std::find(group.begin(), group.end(), other) != group.end(); }),
                order.end());
    // Owned windows above their owner.
    std::stable_partition(moved.begin(), moved.end(), [id](DWORD other) { return other != id; });
    // Inserting in reverse at the same spot leaves moved's order intact on top. In the example, C
    // goes in first ([C, A]) and then B ([B, C, A]). Topmost members go to the very front, and the
    // others go after the topmost run.
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
        const bool topmost = IsTopmost(*it);
        auto place = order.begin();
        if (!topmost)
            while (place != order.end() && IsTopmost(*place))
                ++place;
        order.insert(place, *it);
    }
    // The z-order just changed, so the pointer may now be over a different window.
    platform::user::RecheckPointerLeave();
}

// Removing from both lists is harmless when the id is in neither.
void UnlinkWindow(WindowRecord& record) {
    if (WindowRecord* parent = LookupWindow(record.parent)) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), record.id), siblings.end());
    }
    auto& order = g_topLevelOrder;
    order.erase(std::remove(order.begin(), order.end(), record.id), order.end());
}

// Strict: a window is not its own descendant. The walk stops at a window with no parent or one
// that no longer resolves.
bool IsDescendant(DWORD id, DWORD ancestor) {
    for (const WindowRecord* record = LookupWindow(id); record && record->parent;) {
        if (record->parent == ancestor)
            return true;
        record = LookupWindow(record->parent);
    }
    return false;
}

} // namespace platform::user
