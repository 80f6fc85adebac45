#include "engine/RenderLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

#include "engine/PixelLib.h"
#include "engine/Renderer.h"

namespace {

// Items of these tests are never drawn: the layer only needs to see that an
// item has kind data, so a stand-in header is enough.
alignas(8) unsigned char g_headerStorage[64];
EntityKindHeader* const g_header = reinterpret_cast<EntityKindHeader*>(g_headerStorage);

ViewInfo View(LONG width, LONG height) {
    ViewInfo view;
    view.nWidth = width;
    view.nHeight = height;
    view.nHalfWidth = width / 2;
    view.nHalfHeight = height / 2;
    view.nCameraX = width / 2;
    view.nCameraY = height / 2;
    view.nWorldWidth = width;
    view.nWorldHeight = height;
    return view;
}

DrawState StateAt(LONG x, LONG y, LONG width, LONG height, LONG z = 0, double angle = 0.0) {
    DrawState state;
    state.nX = x;
    state.nY = y;
    state.nZ = z;
    state.nWidth = width;
    state.nHeight = height;
    state.dAngle = angle;
    state.nRadius = BoundingRadius(width, height);
    return state;
}

RECT Rect(LONG l, LONG t, LONG r, LONG b) {
    RECT rect;
    rect.left = l;
    rect.top = t;
    rect.right = r;
    rect.bottom = b;
    return rect;
}

std::vector<std::vector<LONG>> AsVectors(const std::vector<RECT>& rects) {
    std::vector<std::vector<LONG>> out;
    for (const RECT& r : rects)
        out.push_back({r.left, r.top, r.right, r.bottom});
    return out;
}

// A layer of a 200 x 100 view whose entities' states live in a deque, so
// that their addresses stay put as the test adds more.
class RenderLayerTest : public ::testing::Test {
protected:
    void SetUp() override { m_layer.SetView(View(200, 100)); }

    DWORD Add(DrawState state, DWORD entityId, double alpha = 1.0, DWORD visible = 1) {
        m_states.push_back(state);
        return m_layer.AddItem("", entityId, 0, &m_states.back(), alpha, visible, &m_header);
    }
    std::vector<RECT> Merge() {
        std::vector<RECT> list;
        m_layer.MergeDirtyRects(list);
        return list;
    }

    EntityKindHeader* m_header = g_header;
    std::deque<DrawState> m_states;
    CRenderLayer m_layer;
};

TEST_F(RenderLayerTest, MergeDirtyRectsJoinsOnlyContainedOrEdgeSharingAreas) {
    struct Case {
        const char* name;
        std::vector<DrawState> areas; // unrotated, screen centre = world centre
        std::vector<std::vector<LONG>> expected;
    };
    const std::vector<Case> cases = {
        {"moved one pixel right", {StateAt(15, 15, 10, 10), StateAt(16, 15, 10, 10)}, {{10, 10, 21, 20}}},
        {"moved one pixel down", {StateAt(15, 15, 10, 10), StateAt(15, 16, 10, 10)}, {{10, 10, 20, 21}}},
        {"diagonal overlap stays two",
         {StateAt(15, 15, 10, 10), StateAt(20, 20, 10, 10)},
         {{10, 10, 20, 20}, {15, 15, 25, 25}}},
        {"contained area is absorbed",
         {StateAt(50, 50, 40, 40), StateAt(50, 50, 10, 10)},
         {{30, 30, 70, 70}}},
        {"covering area replaces", {StateAt(50, 50, 10, 10), StateAt(50, 50, 40, 40)}, {{30, 30, 70, 70}}},
        {"disjoint areas",
         {StateAt(10, 10, 4, 4), StateAt(100, 80, 4, 4)},
         {{8, 8, 12, 12}, {98, 78, 102, 82}}},
        {"same top and bottom join even when apart",
         {StateAt(10, 10, 4, 4), StateAt(100, 10, 4, 4), StateAt(100, 10, 2, 2)},
         {{8, 8, 102, 12}}},
        {"first matching rectangle takes it",
         {StateAt(10, 10, 4, 4), StateAt(10, 80, 4, 4), StateAt(10, 80, 2, 2)},
         {{8, 8, 12, 82}}},
        {"odd size rounds the half up", {StateAt(10, 10, 5, 5)}, {{7, 7, 12, 12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRenderLayer layer;
        layer.SetView(View(200, 100));
        for (DrawState area : c.areas) {
            area.nScreenX = area.nX;
            area.nScreenY = area.nY;
            layer.AddDirtyArea(area);
        }
        std::vector<RECT> list;
        layer.MergeDirtyRects(list);
        EXPECT_EQ(AsVectors(list), c.expected);
        EXPECT_FALSE(layer.HasDirtyAreas());
    }
}

TEST_F(RenderLayerTest, MovingAnItemDirtiesItsOldAndNewBoxes) {
    DWORD handle = Add(StateAt(15, 15, 10, 10), 1);
    Merge();
    m_states.back().nX = 16;
    m_layer.UpdateItem(handle, 0, 1, 1.0, &m_states.back());
    EXPECT_EQ(AsVectors(Merge()), (std::vector<std::vector<LONG>>{{10, 10, 21, 20}}));
}

TEST_F(RenderLayerTest, DirtyAreaOfARotatedOrClippedState) {
    DrawState rotated = StateAt(50, 50, 10, 10, 0, 30.0);
    rotated.nRadius = 0; // computed on demand
    rotated.nScreenX = 50;
    rotated.nScreenY = 50;
    RECT r = m_layer.DirtyAreaRect(rotated);
    EXPECT_EQ(AsVectors({r}), (std::vector<std::vector<LONG>>{{43, 43, 57, 57}}));
    EXPECT_EQ(rotated.nRadius, 7);

    DrawState clipped = StateAt(50, 50, 20, 20);
    clipped.nScreenX = 50;
    clipped.nScreenY = 50;
    clipped.dwFlags = DRAW_CLIP;
    clipped.rcClip = Rect(45, 0, 200, 55);
    r = m_layer.DirtyAreaRect(clipped);
    EXPECT_EQ(AsVectors({r}), (std::vector<std::vector<LONG>>{{45, 40, 60, 55}}));
}

TEST_F(RenderLayerTest, CullTestAtTheViewEdges) {
    // View 200 x 100; an unrotated 10 x 10 item reaches 5 pixels either side.
    struct Case {
        LONG x, y;
        double angle;
        bool inView;
    };
    const Case cases[] = {
        {-5, 50, 0.0, true},
        {-6, 50, 0.0, false},
        {204, 50, 0.0, true},
        {205, 50, 0.0, false},
        {100, -5, 0.0, true},
        {100, -6, 0.0, false},
        {100, 104, 0.0, true},
        {100, 105, 0.0, false},
        {100, 50, 45.0, true},  // rotated: distance to the camera against view radius + item radius
        {-18, 50, 45.0, true},  // 118 from the camera: within view radius 112 + item radius 7
        {-19, 50, 45.0, false}, // 119: out
        // Squares that overflow 32 bits must not wrap into view.
        {60000, 60000, 45.0, false},
        {-100000, -100000, 45.0, false},
        {2000000000, 0, 45.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " angle " << c.angle);
        DrawState state = StateAt(c.x, c.y, 10, 10, 0, c.angle);
        bool inView = m_layer.IsInView(&state);
        EXPECT_EQ(inView, c.inView);
        EXPECT_EQ((state.dwFlags & DRAW_INVIEW) == DRAW_INVIEW, inView);
        EXPECT_EQ(state.dwFlags & ~DRAW_INVIEW, 0u);
    }
}

TEST_F(RenderLayerTest, ClippedItemIsInViewOnlyWhereItsClipRectangleIs) {
    DrawState state = StateAt(50, 50, 10, 10);
    state.dwFlags = DRAW_CLIP;
    state.rcClip = Rect(100, 0, 200, 100);
    EXPECT_FALSE(m_layer.IsInView(&state));
    state.rcClip = Rect(55, 0, 200, 100); // the cull box reaches x = 55 inclusive
    EXPECT_TRUE(m_layer.IsInView(&state));

    // Rotated: the turned box's corner reaches into the clip rectangle.
    DrawState turned = StateAt(50, 50, 20, 20, 0, 45.0);
    turned.dwFlags = DRAW_CLIP;
    turned.rcClip = Rect(62, 45, 80, 55); // beyond the unturned box (60), within the corner (64)
    EXPECT_TRUE(m_layer.IsInView(&turned));
    turned.rcClip = Rect(66, 45, 80, 55);
    EXPECT_FALSE(m_layer.IsInView(&turned));
}

TEST_F(RenderLayerTest, ZListOrdersByDepthThenEntityIdAndSkipsInvisibleAlpha) {
    DWORD a = Add(StateAt(50, 50, 10, 10, 5), 30);
    DWORD b = Add(StateAt(60, 50, 10, 10, 5), 20);
    DWORD c = Add(StateAt(70, 50, 10, 10, -1), 40);
    DWORD hidden = Add(StateAt(80, 50, 10, 10, 0), 50, 0.0);
    DWORD offView = Add(StateAt(500, 50, 10, 10, 0), 60);
    EXPECT_EQ(m_layer.ZOrder(), (std::vector<DWORD>{c, b, a}));
    EXPECT_EQ(m_layer.ItemCount(), 5u);
    EXPECT_NE(hidden, 0u);
    EXPECT_NE(offView, 0u);

    // Alpha back above 0 puts the item in the list; alpha 0 or NaN keeps it out.
    m_layer.UpdateItemVisibility(hidden, 0, 2, 0.5);
    EXPECT_EQ(m_layer.ZOrder(), (std::vector<DWORD>{c, hidden, b, a}));
    m_layer.UpdateItemVisibility(hidden, 0, 2, std::nan(""));
    EXPECT_EQ(m_layer.ZOrder(), (std::vector<DWORD>{c, b, a}));

    // A change of depth moves the item; hiding takes it out.
    m_states[0].nZ = -2;
    m_layer.UpdateItem(a, 0, 2, 1.0, &m_states[0]);
    EXPECT_EQ(m_layer.ZOrder(), (std::vector<DWORD>{a, c, b}));
    m_layer.UpdateItemVisibility(b, 0, 0, 1.0);
    EXPECT_EQ(m_layer.ZOrder(), (std::vector<DWORD>{a, c}));

    // An item without kind data is never drawn.
    EntityKindHeader* none = nullptr;
    m_states.push_back(StateAt(50, 50, 10, 10, 0));
    DWORD plain = m_layer.AddItem("", 70, 0, &m_states.back(), 1.0, 1, &none);
    EXPECT_NE(plain, 0u);
    EXPECT_EQ(m_layer.ZOrder(), (std::vector<DWORD>{a, c}));
}

TEST_F(RenderLayerTest, CollectsItemsTouchingTheRectanglesOrForced) {
    DWORD left = Add(StateAt(20, 50, 10, 10, 1), 1);
    DWORD right = Add(StateAt(150, 50, 10, 10, 0), 2);
    DWORD turned = Add(StateAt(100, 50, 20, 20, 2, 45.0), 3);
    Merge();
    auto collect = [&](std::vector<RECT> rects) {
        m_layer.CollectDirtyItems(rects);
        std::vector<DWORD> handles;
        for (const DrawItem* item : m_layer.GetDrawList())
            handles.push_back(item->dwHandle);
        m_layer.ClearDrawList();
        return handles;
    };
    // The box of the left item reaches x = 25 inclusive (width + 1).
    EXPECT_EQ(collect({Rect(25, 0, 30, 100)}), (std::vector<DWORD>{left}));
    EXPECT_EQ(collect({Rect(26, 0, 30, 100)}), (std::vector<DWORD>{}));
    // The turned item's corner reaches 14 pixels right of its centre.
    EXPECT_EQ(collect({Rect(112, 45, 120, 55), Rect(0, 0, 16, 100)}), (std::vector<DWORD>{left, turned}));
    EXPECT_EQ(collect({Rect(116, 45, 120, 55)}), (std::vector<DWORD>{}));
    // Forced once, in z order.
    m_layer.ForceRedraw(right);
    EXPECT_EQ(collect({}), (std::vector<DWORD>{right}));
    EXPECT_EQ(collect({}), (std::vector<DWORD>{}));
    m_layer.CollectAllItems();
    EXPECT_EQ(m_layer.GetDrawList().size(), 3u);
    m_layer.ClearDrawList();
}

TEST_F(RenderLayerTest, HitTestEdgesRotationAndDepth) {
    DWORD low = Add(StateAt(50, 50, 10, 10, 1), 11);
    DWORD high = Add(StateAt(55, 50, 10, 10, 2), 12);
    DWORD turned = Add(StateAt(150, 50, 40, 4, 0, 90.0), 13);
    for (DWORD h : {low, high, turned})
        EXPECT_EQ(m_layer.SetItemInput(h, 1), 1);
    EXPECT_EQ(m_layer.SetItemInput(999, 1), 0);

    struct Case {
        LONG x, y;
        DWORD entity;
    };
    const Case cases[] = {
        {45, 50, 11}, {44, 50, 0},   // left edge is in, one more is out
        {54, 50, 12},                // both cover it: the higher z wins
        {60, 50, 0},  {59, 55, 0},   // right and bottom edges (centre + (size + 1) / 2) miss
        {59, 54, 12}, {150, 68, 13}, // turned upright: 40 high, 4 wide
        {160, 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(m_layer.HitTest(c.x, c.y), c.entity);
    }
    // Items that do not take input, hidden items and removed ones are not hit.
    m_layer.SetItemInput(high, 0);
    EXPECT_EQ(m_layer.HitTest(54, 50), 11u);
    m_layer.UpdateItemVisibility(low, 0, 0, 1.0);
    EXPECT_EQ(m_layer.HitTest(54, 50), 0u);
    m_layer.RemoveItem(turned);
    EXPECT_EQ(m_layer.HitTest(150, 68), 0u);
}

TEST_F(RenderLayerTest, EqualDepthHitsGoToTheLowestHandleAndZeroOrNegativeDepthCanBeHit) {
    DWORD first = Add(StateAt(50, 50, 10, 10, 0), 21);
    DWORD second = Add(StateAt(50, 50, 10, 10, 0), 22);
    DWORD below = Add(StateAt(100, 50, 10, 10, -3), 23);
    for (DWORD h : {first, second, below})
        m_layer.SetItemInput(h, 1);
    EXPECT_EQ(m_layer.HitTest(50, 50), 21u);
    EXPECT_EQ(m_layer.HitTest(100, 50), 23u);
}

TEST_F(RenderLayerTest, CaptureSetsTheHitFloorAndHidingHandsItBack) {
    DWORD under = Add(StateAt(50, 50, 10, 10, 4), 1);
    DWORD panel = Add(StateAt(100, 50, 10, 10, 5), 2);
    DWORD over = Add(StateAt(150, 50, 10, 10, 6), 3);
    DWORD dialog = Add(StateAt(100, 80, 10, 10, 9), 4);
    for (DWORD h : {under, panel, over, dialog})
        m_layer.SetItemInput(h, 1);

    m_layer.Capture(panel);
    EXPECT_EQ(m_layer.GetCapturedEntity(), 2u);
    EXPECT_EQ(m_layer.GetHitFloor(), 4);
    EXPECT_EQ(m_layer.HitTest(50, 50), 0u);  // z 4 is below the floor
    EXPECT_EQ(m_layer.HitTest(100, 50), 2u); // z 5 can be hit
    EXPECT_EQ(m_layer.HitTest(150, 50), 3u);

    m_layer.Capture(dialog);
    EXPECT_EQ(m_layer.GetCapturedEntity(), 4u);
    EXPECT_EQ(m_layer.HitTest(100, 50), 0u);
    // Hiding the captured item hands the capture back to the previous one.
    m_layer.UpdateItem(dialog, 0, 0, 1.0, &m_states[3]);
    EXPECT_EQ(m_layer.GetCapturedEntity(), 2u);
    EXPECT_EQ(m_layer.HitTest(100, 50), 2u);

    // Releasing a handle that is not on the stack does nothing; removing the
    // captured item clears the capture.
    m_layer.Release(under);
    EXPECT_EQ(m_layer.GetCapturedEntity(), 2u);
    m_layer.RemoveItem(panel);
    EXPECT_EQ(m_layer.GetCapturedEntity(), 0u);
    EXPECT_EQ(m_layer.HitTest(50, 50), 1u);

    // A captured item at z 0 keeps items above it hittable.
    m_layer.Capture(under);
    m_states[0].nZ = 0;
    m_layer.UpdateItem(under, 0, 2, 1.0, &m_states[0]);
    EXPECT_EQ(m_layer.GetHitFloor(), -1);
    EXPECT_EQ(m_layer.HitTest(50, 50), 1u);
    m_layer.Capture(0);
    EXPECT_EQ(m_layer.GetCapturedEntity(), 0u);
}

TEST_F(RenderLayerTest, OperationsOnMissingHandlesDoNothing) {
    DrawState state = StateAt(10, 10, 4, 4);
    m_layer.UpdateItem(42, 0, 1, 1.0, &state);
    m_layer.UpdateItemVisibility(42, 0, 1, 1.0);
    m_layer.RemoveItem(42);
    m_layer.ForceRedraw(42);
    m_layer.Capture(42);
    EXPECT_EQ(m_layer.GetItemEntityId(42), 0u);
    EXPECT_EQ(m_layer.GetCapturedEntity(), 0u);
    EXPECT_FALSE(m_layer.HasDirtyAreas());
}

TEST_F(RenderLayerTest, CameraMovesRecullAndConvertPoints) {
    DWORD h = Add(StateAt(300, 50, 10, 10), 1);
    EXPECT_TRUE(m_layer.ZOrder().empty());
    ViewInfo view = View(200, 100);
    view.nCameraX = 300;
    m_layer.SetCamera(view);
    EXPECT_EQ(m_layer.ZOrder(), (std::vector<DWORD>{h}));
    EXPECT_EQ(m_states.back().nScreenX, 100);
    POINT w = m_layer.ScreenToWorld(0, 0);
    EXPECT_EQ(w.x, 200);
    EXPECT_EQ(w.y, 0);
    POINT s = m_layer.WorldToScreen(300, 50);
    EXPECT_EQ(s.x, 100);
    EXPECT_EQ(s.y, 50);
    RECT r = Rect(150, -10, 260, 40);
    EXPECT_EQ(m_layer.ClipToView(&r), 1);
    EXPECT_EQ(AsVectors({r}), (std::vector<std::vector<LONG>>{{0, 0, 60, 40}}));
    RECT outside = Rect(0, 0, 150, 40);
    EXPECT_EQ(m_layer.ClipToView(&outside), 0);
}

TEST(RendererLayerIndexTest, BadLayerIndexesAddNothing) {
    Renderer renderer;
    DrawState state = StateAt(10, 10, 4, 4);
    EntityKindHeader* header = g_header;
    for (int layer : {-1, 5, 100}) {
        SCOPED_TRACE(layer);
        EXPECT_EQ(renderer.AddItem(layer, "", 1, 0, &state, 1.0, 1, &header), 0u);
        renderer.UpdateItem(layer, 1, 1, 0, 1.0, &state);
        renderer.RemoveItem(layer, 1);
        EXPECT_EQ(renderer.SetItemInput(layer, 1, 1), 0);
        EXPECT_EQ(renderer.GetItemEntityId(layer, 1), 0u);
    }
    EXPECT_EQ(renderer.AddItem(4, "", 1, 0, &state, 1.0, 1, &header), 1u);
}

} // namespace
