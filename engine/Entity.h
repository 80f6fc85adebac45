#pragma once
// One object of the engine's world: position, size, angle, depth, opacity and
// visibility, a kind with its kind data, links to child entities that follow
// it, and the handle of its draw item in one of the screen's five layers.
// Entities live by value in the object manager's entity map; every change is
// made on the record and pushed to the screen with Refresh.
#include "engine/DrawState.h"
#include "platform/base/Types.h"

class Renderer;

// Kind values.
#define ENTITY_PLAIN 0x0
#define ENTITY_SPRITE 0x1
#define ENTITY_ANIMATION 0x10
#define ENTITY_POINTSET 0x100
#define ENTITY_RELEASELIST 0x200
#define ENTITY_REFERENCE 0x400
#define ENTITY_PLANE 0x1000
#define ENTITY_EMITTER 0x10000

// Link flags: a change of the parent is passed to the child only when the
// link carries the change's bit.
#define LINK_OWNED 0x1          // destroyed with the parent
#define LINK_ROTATE 0x2         // rotated about the parent's centre
#define LINK_SHOWHIDE 0x4       // Show and Hide
#define LINK_ALPHA 0x8          // SetAlpha
#define LINK_INPUT 0x10         // SetTakesInput
#define LINK_REFRESH 0x20       // Refresh
#define LINK_SIZE 0x40          // size changes and Scale
#define LINK_CHECKALIVE 0x100   // followed only while the child is still the item at the link's handle
#define LINK_HIDEREMEMBER 0x1000 // Hide hides a visible child and remembers it; Show shows it again
#define LINK_HIDDENBYPARENT 0x2000 // state: hidden by the parent through LINK_HIDEREMEMBER
#define LINK_CLIP 0x4000        // SetClip
#define LINK_DEPTH 0x8000       // z changes
#define LINK_MOVE 0x10000       // position changes

// The engine's layers: 0-4, 4 being the top one with the modal capture.
#define ENTITY_LAYER_COUNT 5

// What a kind hangs off its entity. Allocated with new by the kind's create
// operation and deleted by the entity when the kind data is released.
struct EntityKindHeader {
    DWORD dwKind = 0;
    DWORD dwResId = 0;      // the picture used, 0 when none
    DWORD dwRecordSize = 0; // bytes of the kind record
    LONG nWidth = 0;
    LONG nHeight = 0;
    void* pRecord = nullptr; // the kind record
    DWORD dwExtra = 0;       // sprite: its back colour; particle emitter: 2
};

struct EntityLink {
    DWORD dwChildId = 0;
    DWORD dwChildHandle = 0; // the child's draw item when the link was made
    DWORD dwFlags = 0;
    class Entity* pChild = nullptr;
};

// Called with (kind record, record size) when an entity's kind data is released.
typedef void (*EntityReleaseFn)(void* record, DWORD size);

// The plain kind's release function: frees a nonzero-sized record, which is a
// malloc block.
void ReleasePlainKindRecord(void* record, DWORD size);

class Entity {
public:
    explicit Entity(DWORD kind = ENTITY_PLAIN, EntityReleaseFn release = ReleasePlainKindRecord);
    // Copies are shallow: the factory copies a freshly initialised record into
    // the entity map, and the stored record owns its links and kind data from
    // then on (freed by Release, never by the destructor).
    Entity(const Entity&) = default;
    Entity& operator=(const Entity&) = default;
    virtual ~Entity() = default;

    // The first virtual operation of every kind: takes a word, does nothing.
    virtual void Notify(DWORD value);

    // ---- Creation and screen.
    // The draw state is zeroed and filled; the radius computed; the name is not kept.
    void Init(const char* name, LONG x, LONG y, LONG width, LONG height, double angle, LONG z,
              int visible, double alpha);
    // Adds the draw item to a layer and answers its handle; 0 when a kind's
    // data is not ready, the layer is out of range or the screen refuses it.
    DWORD Attach(Renderer* renderer, int layer);
    void Detach();
    bool IsAttached() const { return m_nLayer != -1; }
    // Clears the children's parent pointers, frees the links, leaves the
    // parent, releases the kind data and takes the item off the screen.
    void Release();
    // Pushes the state to the draw item, then refreshes the children linked
    // with LINK_REFRESH.
    void Refresh();

    // ---- Kind data (set by the kinds' create operations).
    // Releases the current kind data (release function, header deleted) and
    // clears the ready flag; nothing when the data is not ready.
    void ReleaseKindData();
    // Takes a new header (allocated with new) and marks the kind data ready.
    void SetKindHeader(EntityKindHeader* header);
    EntityKindHeader* GetKindHeader() const { return m_pKindHeader; }
    bool IsKindReady() const { return m_bKindReady != 0; }
    DWORD GetKind() const { return m_dwKind; }

    // ---- Geometry setters: change the record, mark it dirty, follow the links.
    void MoveBy(LONG dx, LONG dy);
    void SetPosition(LONG x, LONG y);
    void SetAngle(double angle);
    void AddAngle(double delta);
    void RotateAbout(LONG px, LONG py, double delta);
    void SetZ(LONG z);
    void AddZ(LONG delta);
    void SetSize(LONG width, LONG height);
    void ResizeBy(LONG dw, LONG dh);
    void Scale(double sx, double sy);
    void SetAlpha(double alpha);
    void Show();
    void Hide();
    void SetDrawFlags(DWORD flags);
    void SetClip(const RECT& rect);
    void SetTakesInput(int on);

    // ---- Links.
    // New link count, or 0 (null child, a child not alive with LINK_CHECKALIVE,
    // or a link that would make a cycle).
    int AddChild(Entity* child, DWORD flags);
    // Remaining link count, or 0 when no link names the child.
    int RemoveChild(DWORD childId);
    Entity* GetChild(int index) const;
    DWORD GetChildCount() const { return m_dwLinkCount; }
    const EntityLink* GetLink(int index) const;
    Entity* GetParent() const { return m_pParent; }

    // ---- Queries.
    DWORD GetId() const { return m_dwId; }
    DWORD GetHandle() const { return m_dwHandle; }
    int GetLayer() const { return m_nLayer; }
    Renderer* GetRenderer() const { return m_pRenderer; }
    DWORD GetControlId() const { return m_dwControlId; }
    LONG GetX() const { return m_state.nX; }
    LONG GetCenterY() const { return m_state.nY; }
    LONG GetZ() const { return m_state.nZ; }
    LONG GetWidth() const { return m_state.nWidth; }
    LONG GetHeight() const { return m_state.nHeight; }
    LONG GetLeft() const;
    LONG GetRight() const;
    LONG GetTop() const;
    LONG GetBottom() const;
    void GetTopLeft(POINT* out) const;
    void GetState(struct DrawState* out) const { *out = m_state; }
    double GetAngle() const { return m_state.dAngle; }
    double GetAlpha() const { return m_dAlpha; }
    int IsVisible() const { return m_bVisible; }
    int TakesInput() const { return m_bTakesInput; }
    int IsDirty() const { return m_bDirty; }
    DWORD GetDrawFlags() const { return m_state.dwFlags; }
    bool IsInView() const { return (m_state.dwFlags & DRAW_INVIEW) == DRAW_INVIEW; }
    // A view point in the entity's layer coordinates (unchanged when not attached).
    void ScreenToLayer(POINT* out, LONG x, LONG y) const;
    // Whether the point lies strictly inside the entity, turned back by its angle.
    bool ContainsPoint(LONG px, LONG py) const;
    // The draw state that the draw item shares.
    struct DrawState* GetDrawState() { return &m_state; }

    // ---- Set by the object manager.
    void SetId(DWORD id) { m_dwId = id; }
    void SetControlId(DWORD id) { m_dwControlId = id; }

private:
    // Calls f(link, child) for every link that may be followed.
    template <class F> void ForEachLink(F f) {
        for (DWORD i = 0; i < m_dwLinkCount; i++) {
            EntityLink& link = m_pLinks[i];
            if (IsLinkAlive(link))
                f(link, *link.pChild);
        }
    }
    // Calls f(child) for every followable link that carries flag.
    template <class F> void ForEachChild(DWORD flag, F f) {
        ForEachLink([flag, &f](EntityLink& link, Entity& child) {
            if (link.dwFlags & flag)
                f(child);
        });
    }
    // Turns the children linked with LINK_ROTATE about this entity's centre.
    void FollowRotation(double delta);
    // Whether the item at handle in this entity's layer belongs to entityId.
    bool IsItemOf(DWORD handle, DWORD entityId) const;
    // Whether the link may be followed (LINK_CHECKALIVE: the child is still
    // the item at the link's handle in this entity's layer).
    bool IsLinkAlive(const EntityLink& link) const;
    // Whether entity is this one or one of its ancestors.
    bool IsSelfOrAncestor(const Entity* entity) const;
    void RecomputeRadius();

    DWORD m_dwId = 0;
    DWORD m_dwHandle = 0;
    int m_nLayer = -1;
    DWORD m_dwControlId = 0;
    EntityKindHeader* m_pKindHeader = nullptr;
    Entity* m_pParent = nullptr;
    EntityLink* m_pLinks = nullptr;
    DWORD m_dwLinkCount = 0;
    Renderer* m_pRenderer = nullptr;
    int m_bKindReady = 0;
    DWORD m_dwKind = ENTITY_PLAIN;
    struct DrawState m_state;
    int m_bVisible = 0;
    double m_dAlpha = 0.0;
    int m_bDirty = 0;
    int m_bTakesInput = 0;
    DWORD m_dwLinkCapacity = 0;
    EntityReleaseFn m_pfnRelease = ReleasePlainKindRecord;
};

// The growth step of an entity's link array.
inline constexpr DWORD kEntityLinkGrowth = 10;

// Rounds half away from zero (0.5 added to a positive value, subtracted from
// a negative or zero one, then truncated).
LONG RoundHalfAway(double value);
// The bounding radius of a width x height rectangle.
LONG EntityRadius(LONG width, LONG height);

struct PointD {
    double x = 0.0;
    double y = 0.0;
};

// Turns (x, y) about (cx, cy) by angle degrees: direction nonzero turns as
// Entity::RotateAbout does (counter-clockwise on screen), 0 turns back.
POINT RotatePoint(LONG x, LONG y, LONG cx, LONG cy, double angle, int direction);
// The same result held in doubles.
PointD RotatePointExact(LONG x, LONG y, LONG cx, LONG cy, double angle, int direction);

// 1 when the segments cross (crossing point into *out when not null), 2 when
// an end point lies on the other segment, else 0.
int SegmentsIntersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                      double y4, PointD* out);
