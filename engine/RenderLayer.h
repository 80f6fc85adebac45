#pragma once
// One of the screen's five layers: the draw items of the entities placed in
// it, the cull test against the layer's view, the visible items sorted by z,
// the areas that changed since the last frame, hit testing and the stack of
// modal captures.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/DrawItem.h"
#include "engine/DrawState.h"
#include "engine/WorkSignal.h"
#include "platform/gdi/GdiTypes.h"

// The eight view words of the renderer: the camera is the world point shown
// at the view centre.
struct ViewInfo {
    LONG nHalfWidth = 0;
    LONG nHalfHeight = 0;
    LONG nWidth = 0;
    LONG nHeight = 0;
    LONG nCameraX = 0;
    LONG nCameraY = 0;
    LONG nWorldWidth = 0;
    LONG nWorldHeight = 0;
};

class CRenderLayer {
public:
    CRenderLayer() = default;
    CRenderLayer(const CRenderLayer&) = delete;
    CRenderLayer& operator=(const CRenderLayer&) = delete;

    // View, camera and world.
    void SetView(const ViewInfo& view);
    void SetCamera(const ViewInfo& view);
    void SetWorldRect(const RECT& rect);
    const RECT& GetWorldRect() const { return m_rcWorld; }

    // Items. Handles start at 1; 0 is never a handle.
    DWORD AddItem(const char* name, DWORD entityId, DWORD spare, struct DrawState* state, double alpha,
                  DWORD visible, EntityKindHeader* const* kindHeader);
    void UpdateItem(DWORD handle, DWORD spare, DWORD visible, double alpha, struct DrawState* state);
    void UpdateItemVisibility(DWORD handle, DWORD spare, DWORD visible, double alpha);
    void RemoveItem(DWORD handle);
    DrawItem* FindItem(DWORD handle);
    const DrawItem* FindItem(DWORD handle) const;
    DWORD GetItemEntityId(DWORD handle) const;
    int SetItemInput(DWORD handle, int enable);
    void ForceRedraw(DWORD handle);

    // Points and rectangles between the view and the layer's world.
    POINT ScreenToWorld(LONG x, LONG y) const;
    POINT WorldToScreen(LONG x, LONG y) const;
    int ClipToView(RECT* rect) const;

    // Frame steps.
    bool HasDirtyAreas() const { return !m_dirtyAreas.empty(); }
    size_t DirtyAreaCount() const { return m_dirtyAreas.size(); }
    void DropDirtyAreas() { m_dirtyAreas.clear(); }
    void AddDirtyArea(const struct DrawState& state) {
        m_dirtyAreas.push_back(state);
        if (m_pWorkSignal != nullptr)
            m_pWorkSignal->Raise(WorkSignal::kFrames);
    }
    // Told whenever an area becomes dirty: a resting host draws it.
    void SetWorkSignal(WorkSignal* signal) { m_pWorkSignal = signal; }
    void MergeDirtyRects(std::vector<RECT>& list);
    void CollectDirtyItems(const std::vector<RECT>& list);
    void CollectAllItems();
    void ClearDrawList() { m_drawList.clear(); }
    const std::vector<const DrawItem*>& GetDrawList() const { return m_drawList; }

    // Modal capture and hit testing.
    void Capture(DWORD handle);
    void Release(DWORD handle);
    DWORD GetCapturedEntity() const;
    DWORD GetCapturedHandle() const { return m_dwCaptured; }
    // The lowest z a hit may not reach while something is captured.
    int64_t GetHitFloor() const { return m_nHitFloor; }
    DWORD HitTest(LONG x, LONG y) const;

    // The rectangle (view coordinates) a dirty area stands for; the radius of
    // a rotated area is computed and stored when below 1.
    RECT DirtyAreaRect(struct DrawState& area) const;
    // Runs the cull test on a live state: writes its screen position and its
    // in-view flags, and answers whether it is in view.
    bool IsInView(struct DrawState* state) const;
    // The z-ordered handles of the items that are drawn (tests and tools).
    std::vector<DWORD> ZOrder() const;
    size_t ItemCount() const { return m_items.size(); }

private:
    struct ZEntry {
        DrawItem* pItem = nullptr;
        bool bForced = false;
    };

    void Recull();
    void InsertZ(DrawItem* item);
    void RemoveZ(DWORD handle);
    void SetInViewFlags(struct DrawState* state, bool inView) const;
    RECT ClipInView(const struct DrawState& state) const;
    bool TouchesRect(const struct DrawState& state, const RECT& rect) const;
    bool HitsPixel(const DrawItem& item, LONG x, LONG y) const;
    void RefreshFloor();
    void KeepCapture(DWORD handle, DWORD visible);
    void DropFromCaptureStack(DWORD handle);

    std::vector<const DrawItem*> m_drawList;
    LONG m_nOriginX = 0;
    LONG m_nOriginY = 0;
    LONG m_nHalfWidth = 0;
    LONG m_nHalfHeight = 0;
    LONG m_nCameraX = 0;
    LONG m_nCameraY = 0;
    LONG m_nViewWidth = 0;
    LONG m_nViewHeight = 0;
    LONG m_nViewRadius = 0;
    RECT m_rcWorld{};
    DWORD m_dwNextHandle = 1;
    DWORD m_dwCaptured = 0;
    int64_t m_nHitFloor = 0;
    bool m_bHasFloor = false; // an item is captured
    std::map<DWORD, DrawItem> m_items;
    std::vector<ZEntry> m_zList; // lowest z first; kept sorted as items come and go
    std::vector<struct DrawState> m_dirtyAreas;
    WorkSignal* m_pWorkSignal = nullptr;
    std::map<DWORD, DWORD> m_input; // handle -> entity id
    std::vector<DWORD> m_captureStack;
};
