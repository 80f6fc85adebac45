/*
 * Implements the engine's world objects and the integer geometry they use. Every setter edits the
 * DrawState record, raises the dirty flag when something changed, and passes the same change down
 * each link whose flags carry it, recursing through the child's own links. Refresh then pushes the
 * record to the renderer item: in full when dirty, otherwise only visibility and alpha. Values
 * stay in the 32-bit range by being widened to double and clamped. Attach must come before Refresh
 * or input changes can reach the screen, and Release undoes links, kind data and the item in that
 * order.
 */
#include "engine/Entity.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/EngineUtil.h"
#include "engine/Renderer.h"

namespace {

// The engine's value of pi for every rotation.
constexpr double kPi = 3.14159;
// Side values below this count as "on the line".
constexpr double kSideEpsilon = 1e-7;

// A double held in the 32-bit range before it becomes an integer (a cast of
// an out-of-range double is undefined).
LONG ClampToLong(double value) {
    // Comparisons with NaN are false, so NaN enters this branch and value != value tells it apart.
    // For example, -3e9 gives INT32_MIN, 3e9 gives INT32_MAX, and 2.9 and -2.9 truncate to 2 and
    // -2.
    if (!(value >= INT32_MIN)) // also catches NaN
        return value != value ? 0 : INT32_MIN;
    if (value > INT32_MAX)
        return INT32_MAX;
    return static_cast<LONG>(value);
}

// Sums in double, which holds any two 32-bit values exactly, so INT32_MAX + 1 clamps to INT32_MAX
// instead of wrapping.
LONG AddClamped(LONG a, LONG b) {
    return ClampToLong(static_cast<double>(a) + static_cast<double>(b));
}

double Radians(double degrees) {
    return degrees * kPi / 180.0;
}

// The rotated offset (nx, ny) of a point about a centre, dy measured upwards.
void TurnOffset(double dx, double dy, double angle, int direction, double* nx, double* ny) {
    // A nonzero direction applies the usual turn with y up; 0 applies the inverse, turning by
    // -angle. For example, offset (10, 0) at 90 degrees with direction 1 gives nx near 0 and ny
    // near 10.
    double r = Radians(angle);
    double c = std::cos(r);
    double s = std::sin(r);
    if (direction != 0) {
        *nx = dx * c - dy * s;
        *ny = dx * s + dy * c;
    } else {
        *nx = dx * c + dy * s;
        *ny = dy * c - dx * s;
    }
}

double SideOf(double qx, double qy, double ax, double ay, double bx, double by) {
    // Cross product of AB and AQ. Its sign tells which side of the line through A and B the point
    // Q lies on, and magnitudes under kSideEpsilon snap to exactly 0 so that SegmentsIntersect can
    // test for that with ==.
    double side = (qy - ay) * (bx - ax) - (by - ay) * (qx - ax);
    return std::fabs(side) < kSideEpsilon ? 0.0 : side;
}

// Whether q, lying on the line of AB, lies within the segment AB.
bool WithinSegment(double qx, double qy, double ax, double ay, double bx, double by) {
    // Dot product of the vectors from Q to A and from Q to B. It is negative when they point
    // apart, meaning Q lies between A and B, and zero when Q is an end point; a tiny positive
    // value from rounding is also accepted.
    double dot = (ax - qx) * (bx - qx) + (ay - qy) * (by - qy);
    return dot <= 0.0 || std::fabs(dot) < kSideEpsilon;
}

// The signed integer half (size + 1) / 2 without overflow.
int64_t HalfOf(LONG size) {
    // Widened so that INT32_MAX + 1 cannot overflow. Division truncates toward zero: 5 gives 3, 4
    // gives 2 and -3 gives -1.
    return (static_cast<int64_t>(size) + 1) / 2;
}

// Strictly opposite signs only: a side of 0, a point on the line, is left to the touching test.
bool Opposite(double a, double b) {
    return (a > 0.0 && b < 0.0) || (a < 0.0 && b > 0.0);
}

} // namespace

// A zero size means no record was allocated, so nothing is freed.
void ReleasePlainKindRecord(void* record, DWORD size) {
    if (size != 0)
        std::free(record);
}

// For example, 2.5 gives 3 and -2.5 gives -3, while 0 becomes -0.5 and truncates back to 0; the
// result is then clamped.
LONG RoundHalfAway(double value) {
    return ClampToLong(value > 0.0 ? value + 0.5 : value - 0.5);
}

// Non-positive sides give 0. Otherwise it is the rounded distance from centre to corner using the
// HalfOf halves: 4 x 6 gives halves 2 and 3, sqrt(13) is about 3.61, and adding 0.5 then
// truncating gives 4.
LONG EntityRadius(LONG width, LONG height) {
    if (width < 1 || height < 1)
        return 0;
    double hw = static_cast<double>(HalfOf(width));
    double hh = static_cast<double>(HalfOf(height));
    return ClampToLong(std::sqrt(hw * hw + hh * hh) + 0.5);
}

// RotatePointExact returns whole numbers within the 32-bit range, so these casts lose nothing.
POINT RotatePoint(LONG x, LONG y, LONG cx, LONG cy, double angle, int direction) {
    PointD exact = RotatePointExact(x, y, cx, cy, angle, direction);
    return POINT{static_cast<LONG>(exact.x), static_cast<LONG>(exact.y)};
}

// A zero angle returns the point unchanged, without any trigonometry.
PointD RotatePointExact(LONG x, LONG y, LONG cx, LONG cy, double angle, int direction) {
    if (angle == 0.0)
        return PointD{static_cast<double>(x), static_cast<double>(y)};
    double nx = 0.0;
    double ny = 0.0;
    // Screen y grows downwards, so the offset's y is flipped to cy - y before turning and flipped
    // back by subtracting from cy. For example, (cx + 10, cy) turned 90 degrees with direction 1
    // ends at (cx, cy - 10), above the centre on screen.
    TurnOffset(static_cast<double>(x) - cx, static_cast<double>(cy) - y, angle, direction, &nx, &ny);
    // Both results stay in the 32-bit range, so RotatePoint's casts are exact.
    return PointD{static_cast<double>(AddClamped(cx, RoundHalfAway(nx))),
                  static_cast<double>(ClampToLong(static_cast<double>(cy) - RoundHalfAway(ny)))};
}

// Finds on which side of each segment the other segment's ends lie. For (0,0)-(2,0) against
// (1,-1)-(1,1), s3 = -2, s4 = 2, s1 = 2 and s2 = -2 are opposite in pairs, so 1 is returned with
// the point (1, 0).
int SegmentsIntersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                      double y4, PointD* out) {
    double s3 = SideOf(x3, y3, x1, y1, x2, y2);
    double s4 = SideOf(x4, y4, x1, y1, x2, y2);
    double s1 = SideOf(x1, y1, x3, y3, x4, y4);
    double s2 = SideOf(x2, y2, x3, y3, x4, y4);
    if (Opposite(s3, s4) && Opposite(s1, s2)) {
        if (out != nullptr) {
            // The crossing divides segment 3-4 in the ratio of its ends' side values; s4 - s3 is
            // nonzero because the signs differ. In the example, x = (1*2 - 1*(-2)) / 4 = 1 and y =
            // (-2 + 2) / 4 = 0.
            out->x = (x3 * s4 - x4 * s3) / (s4 - s3);
            out->y = (y3 * s4 - y4 * s3) / (s4 - s3);
        }
        return 1;
    }
    // Reached without a proper crossing. Touching ends and collinear overlaps give 2 when an end
    // lies on the other line and within its extent; collinear segments that do not share any
    // extent give 0.
    if ((s3 == 0.0 && WithinSegment(x3, y3, x1, y1, x2, y2)) ||
        (s4 == 0.0 && WithinSegment(x4, y4, x1, y1, x2, y2)) ||
        (s1 == 0.0 && WithinSegment(x1, y1, x3, y3, x4, y4)) ||
        (s2 == 0.0 && WithinSegment(x2, y2, x3, y3, x4, y4)))
        return 2;
    return 0;
}

// The release function is kept for ReleaseKindData; the plain default frees malloc records.
Entity::Entity(DWORD kind, EntityReleaseFn release) : m_dwKind(kind), m_pfnRelease(release) {}

void Entity::Notify(DWORD) {}

// ---- Creation and screen.

void Entity::Init(const char*, LONG x, LONG y, LONG width, LONG height, double angle, LONG z,
                  int visible, double alpha) {
    // The whole draw state is reset first, so flags, clip and radius from an earlier use do not
    // survive. Links, parent, id and attachment are left untouched.
    m_state = {};
    m_state.rcClip = RECT{};
    m_state.dAngle = angle;
    m_state.nX = x;
    m_state.nY = y;
    m_state.nZ = z;
    m_state.nWidth = width;
    m_state.nHeight = height;
    m_bVisible = visible;
    m_dAlpha = alpha;
    m_pKindHeader = nullptr;
    RecomputeRadius();
}

DWORD Entity::Attach(Renderer* renderer, int layer) {
    // Every kind other than plain needs its header set through SetKindHeader before it can be
    // shown.
    if (m_dwKind != ENTITY_PLAIN && !m_bKindReady)
        return 0;
    if (renderer == nullptr)
        return 0;
    // A second attach would leave the first item pointing at this record.
    Detach();
    // The item gets the address of m_state, the record it shares with this entity, and the address
    // of the kind header slot.
    DWORD handle = renderer->AddItem(layer, "", m_dwId, 0, &m_state, m_dAlpha,
                                     static_cast<DWORD>(m_bVisible), &m_pKindHeader);
    // On refusal the entity stays detached, because any earlier item was already removed.
    if (handle == 0)
        return 0;
    m_dwHandle = handle;
    m_nLayer = layer;
    m_pRenderer = renderer;
    return handle;
}

void Entity::Detach() {
    if (!IsAttached())
        return;
    if (m_pRenderer != nullptr)
        m_pRenderer->RemoveItem(m_nLayer, m_dwHandle);
    // IsAttached tests for layer -1; the renderer pointer is kept.
    m_nLayer = -1;
    // The handle is no longer ours: Refresh and the capture must not reach
    // an item that a later entity may be given.
    m_dwHandle = 0;
}

void Entity::Release() {
    // Children still pointing here are orphaned first, so none of them later calls RemoveChild on
    // this entity once its links are freed. Children are only unlinked, not destroyed.
    for (DWORD i = 0; i < m_dwLinkCount; i++) {
        if (m_pLinks[i].pChild != nullptr && m_pLinks[i].pChild->m_pParent == this)
            m_pLinks[i].pChild->m_pParent = nullptr;
    }
    delete[] m_pLinks;
    m_pLinks = nullptr;
    m_dwLinkCount = 0;
    m_dwLinkCapacity = 0;
    if (m_pParent != nullptr)
        m_pParent->RemoveChild(m_dwId);
    ReleaseKindData();
    Detach();
}

void Entity::Refresh() {
    // Detach zeroes the handle, so nothing is pushed after it.
    if (m_dwHandle == 0 || m_pRenderer == nullptr)
        return;
    // Only geometry, depth, flag and clip setters raise the dirty flag. Visibility and alpha go
    // out on every refresh, which is why Show, Hide and SetAlpha need no dirty flag.
    if (m_bDirty) {
        RecomputeRadius();
        m_pRenderer->UpdateItem(m_nLayer, m_dwHandle, static_cast<DWORD>(m_bVisible), 0, m_dAlpha,
                                &m_state);
    } else {
        m_pRenderer->UpdateItemVisibility(m_nLayer, m_dwHandle, static_cast<DWORD>(m_bVisible), 0,
                                          m_dAlpha);
    }
    m_bDirty = 0;
    // Children refresh after this entity's flag is cleared; AddChild's cycle check makes sure the
    // recursion ends.
    ForEachChild(LINK_REFRESH, [](Entity& child) { child.Refresh(); });
}

// ---- Kind data.

void Entity::ReleaseKindData() {
    // Without the ready flag nothing is owned, which also makes a second call do nothing.
    if (!m_bKindReady)
        return;
    if (m_pKindHeader != nullptr) {
        // The kind's release function disposes of the record, and then the header itself is
        // deleted.
        if (m_pfnRelease != nullptr)
            m_pfnRelease(m_pKindHeader->pRecord, m_pKindHeader->dwRecordSize);
        delete m_pKindHeader;
        m_pKindHeader = nullptr;
    }
    m_bKindReady = 0;
}

void Entity::SetKindHeader(EntityKindHeader* header) {
    // Passing the header already held keeps it; any other header first releases the old kind data.
    if (header != m_pKindHeader)
        ReleaseKindData();
    m_pKindHeader = header;
    m_bKindReady = 1;
}

// ---- Geometry setters.

void Entity::MoveBy(LONG dx, LONG dy) {
    // Each LINK_MOVE child is moved by the same dx and dy, and its own children with it, so
    // offsets within the tree are kept.
    m_state.nX = AddClamped(m_state.nX, dx);
    m_state.nY = AddClamped(m_state.nY, dy);
    if (dx != 0 || dy != 0)
        m_bDirty = 1;
    ForEachChild(LINK_MOVE, [dx, dy](Entity& child) { child.MoveBy(dx, dy); });
}

void Entity::SetPosition(LONG x, LONG y) {
    // Turned into a relative move so that LINK_MOVE children follow. The difference is taken in
    // double and clamped, and a move of 0 leaves the dirty flag as it was.
    MoveBy(ClampToLong(static_cast<double>(x) - m_state.nX),
           ClampToLong(static_cast<double>(y) - m_state.nY));
}

void Entity::SetAngle(double angle) {
    // The change is taken before the new angle is stored, so children turn by exactly the
    // difference: going from 30 to 45 turns them 15 degrees.
    double change = angle - m_state.dAngle;
    m_state.dAngle = angle;
    if (change != 0.0)
        m_bDirty = 1;
    FollowRotation(change);
}

void Entity::AddAngle(double delta) {
    m_state.dAngle += delta;
    if (delta != 0.0)
        m_bDirty = 1;
    FollowRotation(delta);
}

void Entity::FollowRotation(double delta) {
    // The centre is captured before any child moves, so every child turns about the same point.
    LONG px = m_state.nX;
    LONG py = m_state.nY;
    ForEachChild(LINK_ROTATE, [px, py, delta](Entity& child) { child.RotateAbout(px, py, delta); });
}

void Entity::RotateAbout(LONG px, LONG py, double delta) {
    // A zero turn moves nothing and leaves the dirty flag alone, but it still walks the LINK_MOVE
    // children with zero deltas.
    if (delta == 0.0) {
        SetPosition(m_state.nX, m_state.nY);
        return;
    }
    // Turns this entity's centre about the given point (direction 1, counter-clockwise on screen)
    // and moves there together with its LINK_MOVE children. AddAngle then turns its own
    // LINK_ROTATE children about its new centre.
    POINT turned = RotatePoint(m_state.nX, m_state.nY, px, py, delta, 1);
    SetPosition(turned.x, turned.y);
    AddAngle(delta);
}

void Entity::SetZ(LONG z) {
    // Children receive the difference through AddZ, so their depth stays relative to this
    // entity's.
    LONG change = ClampToLong(static_cast<double>(z) - m_state.nZ);
    m_state.nZ = z;
    if (change != 0)
        m_bDirty = 1;
    ForEachChild(LINK_DEPTH, [change](Entity& child) { child.AddZ(change); });
}

void Entity::AddZ(LONG delta) {
    m_state.nZ = AddClamped(m_state.nZ, delta);
    if (delta != 0)
        m_bDirty = 1;
    ForEachChild(LINK_DEPTH, [delta](Entity& child) { child.AddZ(delta); });
}

void Entity::SetSize(LONG width, LONG height) {
    // Differences, not sizes, go to LINK_SIZE children, so a child that is 10 wider stays 10
    // wider.
    LONG dw = ClampToLong(static_cast<double>(width) - m_state.nWidth);
    LONG dh = ClampToLong(static_cast<double>(height) - m_state.nHeight);
    m_state.nWidth = width;
    m_state.nHeight = height;
    if (dw != 0 || dh != 0)
        m_bDirty = 1;
    ForEachChild(LINK_SIZE, [dw, dh](Entity& child) { child.ResizeBy(dw, dh); });
}

void Entity::ResizeBy(LONG dw, LONG dh) {
    m_state.nWidth = AddClamped(m_state.nWidth, dw);
    m_state.nHeight = AddClamped(m_state.nHeight, dh);
    if (dw != 0 || dh != 0)
        m_bDirty = 1;
    ForEachChild(LINK_SIZE, [dw, dh](Entity& child) { child.ResizeBy(dw, dh); });
}

void Entity::Scale(double sx, double sy) {
    // Multiplied in double and truncated, so width 5 scaled by 0.5 becomes 2. Any factor other
    // than 1 marks the record dirty even when the size is unchanged.
    m_state.nWidth = ClampToLong(m_state.nWidth * sx);
    m_state.nHeight = ClampToLong(m_state.nHeight * sy);
    if (sx != 1.0 || sy != 1.0)
        m_bDirty = 1;
    ForEachChild(LINK_SIZE, [sx, sy](Entity& child) { child.Scale(sx, sy); });
}

void Entity::SetAlpha(double alpha) {
    // Not marked dirty, because Refresh sends alpha in both branches.
    m_dAlpha = alpha;
    ForEachChild(LINK_ALPHA, [alpha](Entity& child) { child.SetAlpha(alpha); });
}

void Entity::Show() {
    m_bVisible = 1;
    // LINK_SHOWHIDE children are always shown. LINK_HIDEREMEMBER children are shown only when this
    // entity's Hide hid them, and their mark is cleared.
    ForEachLink([](EntityLink& link, Entity& child) {
        if (link.dwFlags & LINK_SHOWHIDE)
            child.Show();
        if ((link.dwFlags & LINK_HIDEREMEMBER) && (link.dwFlags & LINK_HIDDENBYPARENT)) {
            link.dwFlags &= ~static_cast<DWORD>(LINK_HIDDENBYPARENT);
            child.Show();
        }
    });
}

void Entity::Hide() {
    m_bVisible = 0;
    ForEachLink([](EntityLink& link, Entity& child) {
        if (link.dwFlags & LINK_SHOWHIDE)
            child.Hide();
        // Only a child that is visible right now gets marked, so a child that was already hidden
        // stays hidden at the next Show.
        if ((link.dwFlags & LINK_HIDEREMEMBER) && child.m_bVisible) {
            link.dwFlags |= LINK_HIDDENBYPARENT;
            child.Hide();
        }
    });
}

void Entity::SetDrawFlags(DWORD flags) {
    // Replaces every flag, DRAW_CLIP included; children are not affected.
    m_state.dwFlags = flags;
    m_bDirty = 1;
}

void Entity::SetClip(const RECT& rect) {
    m_state.rcClip = rect;
    // Clipping takes effect through DRAW_CLIP, and LINK_CLIP children get the same rectangle.
    m_state.dwFlags |= DRAW_CLIP;
    m_bDirty = 1;
    ForEachChild(LINK_CLIP, [&rect](Entity& child) { child.SetClip(rect); });
}

void Entity::SetTakesInput(int on) {
    m_bTakesInput = on;
    // Sent to the item at once, when one exists, rather than waiting for Refresh.
    if (m_pRenderer != nullptr && m_dwHandle != 0)
        m_pRenderer->SetItemInput(m_nLayer, m_dwHandle, on);
    ForEachChild(LINK_INPUT, [on](Entity& child) { child.SetTakesInput(on); });
}

// ---- Links.

int Entity::AddChild(Entity* child, DWORD flags) {
    if (child == nullptr)
        return 0;
    // Setters, refreshes and destruction recurse along links: a link to this
    // entity or to one of its ancestors would recurse for ever.
    if (IsSelfOrAncestor(child))
        return 0;
    // The check uses this entity's renderer and layer. With LINK_CHECKALIVE, the parent must
    // therefore be attached and the child must be an item in the parent's layer.
    if ((flags & LINK_CHECKALIVE) && !IsItemOf(child->m_dwHandle, child->m_dwId))
        return 0;
    // A child has at most one parent and leaves its former one. This also removes any earlier link
    // to this same entity, so no child is listed twice.
    if (child->m_pParent != nullptr)
        child->m_pParent->RemoveChild(child->m_dwId);
    if (m_dwLinkCount >= m_dwLinkCapacity) {
        DWORD capacity = m_dwLinkCapacity;
        // GrowArray works on a copy of the capacity, which is stored only when growth succeeds.
        EntityLink* grown = GrowArray(m_pLinks, &capacity, kEntityLinkGrowth);
        if (grown == nullptr)
            return 0;
        m_pLinks = grown;
        m_dwLinkCapacity = capacity;
    }
    child->m_pParent = this;
    // The child's handle is recorded now; LINK_CHECKALIVE compares against it later.
    m_pLinks[m_dwLinkCount] = EntityLink{child->m_dwId, child->m_dwHandle, flags, child};
    m_dwLinkCount++;
    return static_cast<int>(m_dwLinkCount);
}

int Entity::RemoveChild(DWORD childId) {
    for (DWORD i = 0; i < m_dwLinkCount; i++) {
        if (m_pLinks[i].dwChildId != childId)
            continue;
        Entity* child = m_pLinks[i].pChild;
        if (child != nullptr && child->m_pParent == this)
            child->m_pParent = nullptr;
        // Later links shift down one place, keeping their order, and the vacated last slot is
        // cleared.
        for (DWORD j = i + 1; j < m_dwLinkCount; j++)
            m_pLinks[j - 1] = m_pLinks[j];
        m_dwLinkCount--;
        m_pLinks[m_dwLinkCount] = EntityLink{};
        // 0 comes back both when the last link was removed and, below, when no link matched.
        return static_cast<int>(m_dwLinkCount);
    }
    return 0;
}

Entity* Entity::GetChild(int index) const {
    const EntityLink* link = GetLink(index);
    return link != nullptr ? link->pChild : nullptr;
}

const EntityLink* Entity::GetLink(int index) const {
    if (index < 0 || static_cast<DWORD>(index) >= m_dwLinkCount)
        return nullptr;
    return &m_pLinks[index];
}

bool Entity::IsItemOf(DWORD handle, DWORD entityId) const {
    // Asks the renderer which entity owns handle in this entity's layer; a detached entity answers
    // false.
    return m_pRenderer != nullptr && IsAttached() &&
           m_pRenderer->GetItemEntityId(m_nLayer, handle) == entityId;
}

bool Entity::IsLinkAlive(const EntityLink& link) const {
    if (link.pChild == nullptr)
        return false;
    // Links without LINK_CHECKALIVE are followed whenever they name a child.
    return !(link.dwFlags & LINK_CHECKALIVE) || IsItemOf(link.dwChildHandle, link.dwChildId);
}

bool Entity::IsSelfOrAncestor(const Entity* entity) const {
    // Walks the parent chain upwards; AddChild keeps that chain free of cycles, so the walk ends.
    for (const Entity* e = this; e != nullptr; e = e->m_pParent) {
        if (e == entity)
            return true;
    }
    return false;
}

void Entity::RecomputeRadius() {
    m_state.nRadius = EntityRadius(m_state.nWidth, m_state.nHeight);
}

// ---- Queries.

// Edges are computed wide and held in the 32-bit range.
LONG Entity::GetLeft() const {
    // For example, x 10 with width 5 gives a half of 3, so left is 7 and right is 13; width 4
    // gives 8 and 12.
    return ClampToLong(static_cast<double>(m_state.nX) - HalfOf(m_state.nWidth));
}

LONG Entity::GetRight() const {
    return ClampToLong(static_cast<double>(m_state.nX) + HalfOf(m_state.nWidth));
}

LONG Entity::GetTop() const {
    return ClampToLong(static_cast<double>(m_state.nY) - HalfOf(m_state.nHeight));
}

LONG Entity::GetBottom() const {
    return ClampToLong(static_cast<double>(m_state.nY) + HalfOf(m_state.nHeight));
}

// out must not be null.
void Entity::GetTopLeft(POINT* out) const {
    out->x = GetLeft();
    out->y = GetTop();
}

void Entity::ScreenToLayer(POINT* out, LONG x, LONG y) const {
    // Without an attached item there is no layer to convert into, so the point comes back
    // unchanged.
    if (m_pRenderer == nullptr || !IsAttached()) {
        *out = POINT{x, y};
        return;
    }
    *out = m_pRenderer->ScreenToWorld(m_nLayer, x, y);
}

bool Entity::ContainsPoint(LONG px, LONG py) const {
    POINT p{px, py};
    // The point is turned back by the entity's angle (direction 0) about its centre, so the test
    // can use the unturned rectangle.
    if (m_state.dAngle != 0.0)
        p = RotatePoint(px, py, m_state.nX, m_state.nY, m_state.dAngle, 0);
    // Compared in 64 bits: an entity parked far away must not wrap.
    int64_t x = m_state.nX;
    int64_t y = m_state.nY;
    int64_t halfW = HalfOf(m_state.nWidth);
    int64_t halfH = HalfOf(m_state.nHeight);
    // Strict on every side: x 10 with width 4 gives half 2, so only 9, 10 and 11 lie inside.
    return x - halfW < p.x && p.x < x + halfW && y - halfH < p.y && p.y < y + halfH;
}
