/*
 * Tests the entity's geometry helpers, its parent and child links, its attachment to a renderer
 * layer and the release of its kind data. Each entity is built through TestEntity, which
 * initialises it and releases it at scope end, so links and attachments are torn down when a test
 * returns. The link tests compare three entities. A follower is linked with one flag, another
 * child is linked with every other flag, and an unlinked reference undergoes the expected change
 * directly. Comparing them shows which changes each link bit passes along.
 */
#include "engine/Entity.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/Renderer.h"

namespace {

// A plain entity released at the end of the test.
struct TestEntity {
    Entity entity;
    // Init places the centre at (x, y) with size w by h, and the trailing arguments are kept fixed
    // for every test. The id is set afterwards so renderer lookups can tell entities apart.
    explicit TestEntity(DWORD id, LONG x = 0, LONG y = 0, LONG w = 10, LONG h = 10) {
        entity.Init("", x, y, w, h, 0.0, 0, 1, 1.0);
        entity.SetId(id);
    }
    // Release unlinks the entity, as the later link tests show. Locals die in reverse order, so
    // children declared after their parent are released first.
    ~TestEntity() { entity.Release(); }
    Entity* operator->() { return &entity; }
    Entity* get() { return &entity; }
};

TEST(EntityGeometry, RoundingAndRadius) {
    struct Case {
        double value;
        LONG rounded;
    };
    // Halves round away from zero in both directions, so 2.5 gives 3 and -2.5 gives -3. Values
    // beyond the 32-bit range clamp to INT32_MAX or INT32_MIN instead of wrapping.
    for (Case c : {Case{0.5, 1}, Case{0.49, 0}, Case{-0.5, -1}, Case{-0.49, 0}, Case{0.0, 0},
                   Case{2.5, 3}, Case{-2.5, -3}, Case{1e12, INT32_MAX}, Case{-1e12, INT32_MIN}})
        EXPECT_EQ(RoundHalfAway(c.value), c.rounded) << c.value;

    // Worked through the rule below: 6 x 8 has halves 3 and 4, and the root of 25 is 5. For 5 x 5
    // the halves are 3 and 3, and the root of 18 is 4.24, giving 4. For 40 x 60 the root of 1300
    // is 36.06, giving 36. A side of zero or less gives 0.
    struct Radius {
        LONG w, h, r;
    };
    // Halves are (size + 1) / 2; the root is rounded half up.
    for (Radius c : {Radius{0, 10, 0}, Radius{10, 0, 0}, Radius{-5, 5, 0}, Radius{1, 1, 1},
                     Radius{5, 5, 4}, Radius{6, 8, 5}, Radius{40, 60, 36}, Radius{3, 1, 2}})
        EXPECT_EQ(EntityRadius(c.w, c.h), c.r) << c.w << "x" << c.h;

    TestEntity e(1, 0, 0, 6, 8);
    DrawState state;
    e->GetState(&state);
    EXPECT_EQ(state.nRadius, 5);
    // The new size would give radius 36, so reading 5 afterwards shows that SetSize leaves the
    // stored radius alone.
    e->SetSize(40, 60);
    e->Refresh(); // not attached: nothing, the radius waits for the next attached refresh
    e->GetState(&state);
    EXPECT_EQ(state.nRadius, 5);
}

TEST(EntityGeometry, EdgesAndInsideTestAreStrict) {
    // Edges use the half (size + 1) / 2. Width 5 gives half 3, so left is 97 and right is 103.
    // Height 4 gives half 2, so top is 48 and bottom is 52. ContainsPoint excludes the edges,
    // which leaves x 98 to 102 inside.
    TestEntity e(1, 100, 50, 5, 4);
    EXPECT_EQ(e->GetLeft(), 97);
    EXPECT_EQ(e->GetRight(), 103);
    EXPECT_EQ(e->GetTop(), 48);
    EXPECT_EQ(e->GetBottom(), 52);
    POINT topLeft{};
    e->GetTopLeft(&topLeft);
    EXPECT_EQ(topLeft.x, 97);
    EXPECT_EQ(topLeft.y, 48);
    for (LONG x = 95; x <= 105; x++)
        EXPECT_EQ(e->ContainsPoint(x, 50), x >= 98 && x <= 102) << x;
    EXPECT_FALSE(e->ContainsPoint(100, 48));
    EXPECT_TRUE(e->ContainsPoint(100, 49));
    EXPECT_TRUE(e->ContainsPoint(100, 51));
    EXPECT_FALSE(e->ContainsPoint(100, 52));
}

TEST(EntityGeometry, RotatedInsideTestTurnsThePointBack) {
    // 21 x 5 lying along x, turned by 90 degrees: it now stands along y.
    TestEntity e(1, 100, 100, 21, 5);
    e->SetAngle(90.0);
    struct Case {
        LONG x, y;
        bool inside;
    };
    // After the turn the long half of 11 lies along y, so the edges sit at y 89 and 111 and only
    // 90 to 110 is inside. The short half of 3 puts the x edges at 97 and 103.
    for (Case c : {Case{100, 100, true}, Case{100, 90, true}, Case{100, 110, true},
                   Case{100, 89, false}, Case{100, 111, false}, Case{109, 100, false},
                   Case{102, 100, true}, Case{103, 100, false}, Case{98, 100, true},
                   Case{97, 100, false}})
        EXPECT_EQ(e->ContainsPoint(c.x, c.y), c.inside) << c.x << "," << c.y;

    // Far away entities compare without wrapping.
    TestEntity far(2, INT32_MAX - 2, 0, 10, 10);
    // The far entity's right edge lies beyond INT32_MAX. INT32_MIN must still count as outside, so
    // the edge comparison cannot wrap around.
    EXPECT_TRUE(far->ContainsPoint(INT32_MAX - 1, 0));
    EXPECT_FALSE(far->ContainsPoint(INT32_MIN, 0));
}

TEST(EntityGeometry, RotationRoundsAndTurnsCounterClockwise) {
    TestEntity e(1, 10, 0);
    // Turning (10, 0) by 90 degrees about the origin lands on (0, -10), which is counter-clockwise
    // when y grows downward. The entity's angle grows by the same amount and the entity is marked
    // dirty.
    e->RotateAbout(0, 0, 90.0);
    EXPECT_EQ(e->GetX(), 0);
    EXPECT_EQ(e->GetCenterY(), -10);
    EXPECT_DOUBLE_EQ(e->GetAngle(), 90.0);
    EXPECT_TRUE(e->IsDirty());

    struct Case {
        LONG x, y, cx, cy;
        double angle;
        int direction;
        LONG ex, ey;
    };
    // Direction 0 turns the other way, so the same 90 degrees gives (0, 10). At 45 degrees, 100 *
    // 0.7071 = 70.71 rounds to 71. RotatePointExact is expected to give these same whole values as
    // doubles.
    for (Case c : {Case{10, 0, 0, 0, 90.0, 1, 0, -10}, Case{10, 0, 0, 0, 90.0, 0, 0, 10},
                   Case{10, 0, 0, 0, 0.0, 1, 10, 0}, Case{7, 3, 2, 2, 180.0, 1, -3, 1},
                   Case{100, 0, 0, 0, 45.0, 1, 71, -71}, Case{100, 0, 0, 0, -45.0, 1, 71, 71},
                   Case{-100, 0, 0, 0, 45.0, 1, -71, 71}}) {
        POINT p = RotatePoint(c.x, c.y, c.cx, c.cy, c.angle, c.direction);
        EXPECT_EQ(p.x, c.ex) << c.x << "," << c.y << " by " << c.angle;
        EXPECT_EQ(p.y, c.ey) << c.x << "," << c.y << " by " << c.angle;
        PointD exact = RotatePointExact(c.x, c.y, c.cx, c.cy, c.angle, c.direction);
        EXPECT_EQ(exact.x, static_cast<double>(c.ex));
        EXPECT_EQ(exact.y, static_cast<double>(c.ey));
    }
    // pi is 3.14159: a half turn of (1000000, 0) lands 3 off the axis.
    POINT half = RotatePoint(1000000, 0, 0, 0, 180.0, 1);
    EXPECT_EQ(half.x, -1000000);
    EXPECT_EQ(half.y, -3);
}

TEST(EntityGeometry, ScaleTruncatesAndOneIsNoChange) {
    TestEntity e(1, 0, 0, 5, 5);
    // A factor of exactly 1 on both axes is a no-op and leaves the dirty flag clear.
    e->Scale(1.0, 1.0);
    EXPECT_FALSE(e->IsDirty());
    // 5 * 0.5 = 2.5 truncates to 2 rather than rounding to 3.
    e->Scale(0.5, 0.5);
    EXPECT_EQ(e->GetWidth(), 2);
    EXPECT_EQ(e->GetHeight(), 2);
    EXPECT_TRUE(e->IsDirty());
    e->Scale(1e30, -1e30); // held in range
    EXPECT_EQ(e->GetWidth(), INT32_MAX);
    EXPECT_EQ(e->GetHeight(), INT32_MIN);
}

TEST(EntityGeometry, SegmentIntersection) {
    struct Case {
        double x1, y1, x2, y2, x3, y3, x4, y4;
        int result;
        double px, py;
    };
    // Results here are 1 for a proper crossing, whose point is written out, 2 when an end of one
    // segment lies on the other, and 0 when the segments miss. In the last case the second segment
    // reaches y 0 a quarter of the way along, at x 1 + 0.25 * 2 = 1.5.
    for (Case c : {Case{0, 0, 10, 10, 0, 10, 10, 0, 1, 5, 5},
                   Case{0, 0, 10, 0, 10, 0, 20, 5, 2, 0, 0},
                   Case{0, 0, 1, 0, 0, 1, 1, 1, 0, 0, 0},
                   Case{0, 0, 10, 0, 5, 0, 5, 5, 2, 0, 0},    // an end on the other segment
                   Case{0, 0, 10, 0, 11, 0, 20, 0, 0, 0, 0},  // collinear, apart
                   Case{0, 0, 10, 0, 5, 1, 5, 5, 0, 0, 0},    // would cross only when extended
                   Case{0, 0, 4, 0, 1, -1, 3, 3, 1, 1.5, 0}}) {
        PointD p{-1.0, -1.0};
        EXPECT_EQ(SegmentsIntersect(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, &p), c.result)
            << c.x1 << "," << c.y1 << " " << c.x3 << "," << c.y3;
        if (c.result == 1) {
            EXPECT_DOUBLE_EQ(p.x, c.px);
            EXPECT_DOUBLE_EQ(p.y, c.py);
        }
        // With a null point pointer the result must be the same, so the out parameter is optional.
        EXPECT_EQ(SegmentsIntersect(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, nullptr), c.result);
    }
}

// Each setter passes its change to a child whose link carries its bit and to
// no other child.
TEST(EntityLinks, SettersFollowOnlyTheirLinkBit) {
    struct Case {
        const char* name;
        DWORD flag;
        std::function<void(Entity&)> change;
        std::function<std::string(Entity&)> look;
        // What the follower should undergo, when not the same change.
        std::function<void(Entity&)> follow = nullptr;
    };
    auto pos = [](Entity& e) { return std::to_string(e.GetX()) + "," + std::to_string(e.GetCenterY()); };
    auto size = [](Entity& e) { return std::to_string(e.GetWidth()) + "x" + std::to_string(e.GetHeight()); };
    // SetPosition on the parent does not place the follower at (10, 10). It shifts the follower by
    // the parent's displacement, taking it from (20, 0) to (30, 10), which is why that case
    // supplies a MoveBy as its follow step.
    Case cases[] = {
        {"MoveBy", LINK_MOVE, [](Entity& e) { e.MoveBy(5, -3); }, pos},
        {"SetPosition", LINK_MOVE, [](Entity& e) { e.SetPosition(10, 10); }, pos,
         [](Entity& e) { e.MoveBy(10, 10); }},
        {"SetZ", LINK_DEPTH, [](Entity& e) { e.SetZ(7); }, [](Entity& e) { return std::to_string(e.GetZ()); }},
        {"AddZ", LINK_DEPTH, [](Entity& e) { e.AddZ(-2); }, [](Entity& e) { return std::to_string(e.GetZ()); }},
        {"SetSize", LINK_SIZE, [](Entity& e) { e.SetSize(14, 6); }, size},
        {"ResizeBy", LINK_SIZE, [](Entity& e) { e.ResizeBy(2, 2); }, size},
        {"Scale", LINK_SIZE, [](Entity& e) { e.Scale(2.0, 0.5); }, size},
        {"SetAlpha", LINK_ALPHA, [](Entity& e) { e.SetAlpha(0.25); },
         [](Entity& e) { return std::to_string(e.GetAlpha()); }},
        {"Hide", LINK_SHOWHIDE, [](Entity& e) { e.Hide(); }, [](Entity& e) { return std::to_string(e.IsVisible()); }},
        {"SetClip", LINK_CLIP, [](Entity& e) { e.SetClip(RECT{1, 2, 3, 4}); },
         [](Entity& e) {
             DrawState s;
             e.GetState(&s);
             return std::to_string(s.rcClip.left) + std::to_string(s.rcClip.bottom) + std::to_string(s.dwFlags);
         }},
        {"SetTakesInput", LINK_INPUT, [](Entity& e) { e.SetTakesInput(1); },
         [](Entity& e) { return std::to_string(e.TakesInput()); }},
        {"AddAngle", LINK_ROTATE, [](Entity& e) { e.AddAngle(90.0); },
         [](Entity& e) { return std::to_string(e.GetAngle()) + "@" + std::to_string(e.GetX()) + "," + std::to_string(e.GetCenterY()); }},
    };
    for (Case& c : cases) {
        TestEntity parent(1, 0, 0);
        TestEntity follower(2, 20, 0);
        TestEntity other(3, 20, 0);
        ASSERT_EQ(parent->AddChild(follower.get(), c.flag), 1);
        // The other child carries every bit but this case's own. LINK_CHECKALIVE is left out
        // because an unattached child linked with it is refused. LINK_HIDEREMEMBER is left out
        // because it also passes Hide along. AddChild returns the new child count, 1 and then 2.
        ASSERT_EQ(parent->AddChild(other.get(), ~c.flag & ~static_cast<DWORD>(LINK_CHECKALIVE | LINK_HIDEREMEMBER)), 2);
        TestEntity reference(4, 20, 0);
        std::string before = c.look(*other.get());
        c.change(*parent.get());
        (c.follow ? c.follow : c.change)(*reference.get());
        EXPECT_EQ(c.look(*other.get()), before) << c.name;
        if (c.flag != LINK_ROTATE)
            EXPECT_EQ(c.look(*follower.get()), c.look(*reference.get())) << c.name;
        else // turned about the parent's centre: (20, 0) to (0, -20)
            EXPECT_EQ(c.look(*follower.get()), std::to_string(90.0) + "@0,-20") << c.name;
    }
}

TEST(EntityLinks, CyclesAreRefused) {
    TestEntity a(1), b(2), c(3);
    // Linking an entity to itself, to any ancestor, or to null returns 0 and adds nothing.
    EXPECT_EQ(a->AddChild(a.get(), LINK_MOVE), 0);
    EXPECT_EQ(a->AddChild(b.get(), LINK_MOVE), 1);
    EXPECT_EQ(b->AddChild(c.get(), LINK_MOVE), 1);
    EXPECT_EQ(b->AddChild(a.get(), LINK_MOVE), 0);
    EXPECT_EQ(c->AddChild(a.get(), LINK_MOVE), 0);
    EXPECT_EQ(c->AddChild(b.get(), LINK_MOVE), 0);
    EXPECT_EQ(a->AddChild(nullptr, LINK_MOVE), 0);
    // The refused links changed nothing; moves still end.
    a->MoveBy(1, 1);
    EXPECT_EQ(c->GetX(), 1);
    EXPECT_EQ(c->GetParent(), b.get());
    EXPECT_EQ(a->GetParent(), nullptr);

    // Re-parenting leaves the first parent.
    EXPECT_EQ(c->AddChild(TestEntity(9).get(), 0), 1); // a temporary child, released again
    EXPECT_EQ(c->GetChildCount(), 0u);
    // Adding c to a takes c away from b, and the return of 2 counts a's children b and c.
    EXPECT_EQ(a->AddChild(c.get(), LINK_MOVE), 2);
    EXPECT_EQ(b->GetChildCount(), 0u);
    EXPECT_EQ(c->GetParent(), a.get());
}

TEST(EntityLinks, LinkArrayGrowsAndRemovalKeepsOrder) {
    TestEntity parent(1);
    std::vector<std::unique_ptr<TestEntity>> children;
    // Twenty-one children take the link array through growth, and each AddChild returns the new
    // count.
    for (DWORD i = 0; i < 21; i++) {
        children.push_back(std::make_unique<TestEntity>(10 + i));
        EXPECT_EQ(parent->AddChild(children.back()->get(), LINK_MOVE), static_cast<int>(i + 1));
    }
    EXPECT_EQ(parent->GetChild(20), children[20]->get());
    EXPECT_EQ(parent->GetChild(21), nullptr);
    EXPECT_EQ(parent->GetChild(-1), nullptr);
    // RemoveChild is given an id, and 15 belongs to children[5]. It returns the 20 children left,
    // and later entries shift down so index 5 now holds children[6]. A second removal of the same
    // id finds nothing and returns 0.
    EXPECT_EQ(parent->RemoveChild(15), 20);
    EXPECT_EQ(parent->GetChild(5), children[6]->get());
    EXPECT_EQ(children[5]->get()->GetParent(), nullptr);
    EXPECT_EQ(parent->RemoveChild(15), 0);
    parent->MoveBy(3, 0);
    EXPECT_EQ(children[20]->get()->GetX(), 3);
    EXPECT_EQ(children[5]->get()->GetX(), 0);
    // A released child leaves its parent; a released parent frees its children.
    children[0].reset();
    EXPECT_EQ(parent->GetChildCount(), 19u);
    parent->Release();
    EXPECT_EQ(children[1]->get()->GetParent(), nullptr);
}

TEST(EntityLinks, HideAndRememberShowsOnlyWhatItHid) {
    TestEntity parent(1), shown(2), hidden(3);
    hidden->Hide();
    // Hide marks LINK_HIDDENBYPARENT only on links whose child it actually turned invisible, so
    // Show brings back only those and leaves the already hidden child hidden.
    parent->AddChild(shown.get(), LINK_HIDEREMEMBER);
    parent->AddChild(hidden.get(), LINK_HIDEREMEMBER);
    parent->Hide();
    EXPECT_EQ(shown->IsVisible(), 0);
    EXPECT_EQ(parent->GetLink(0)->dwFlags & LINK_HIDDENBYPARENT, static_cast<DWORD>(LINK_HIDDENBYPARENT));
    EXPECT_EQ(parent->GetLink(1)->dwFlags & LINK_HIDDENBYPARENT, 0u);
    parent->Show();
    EXPECT_EQ(shown->IsVisible(), 1);
    EXPECT_EQ(hidden->IsVisible(), 0);
    EXPECT_EQ(parent->GetLink(0)->dwFlags & LINK_HIDDENBYPARENT, 0u);
}

TEST(EntityScreen, AttachChecksLayerAndKindData) {
    Renderer renderer;
    TestEntity e(1, 10, 10);
    // Attach returns the item's handle, or 0 on refusal. These layers are refused, while layers 1
    // to 3 are accepted further down.
    for (int layer : {-1, 5, 100})
        EXPECT_EQ(e->Attach(&renderer, layer), 0u) << layer;
    EXPECT_FALSE(e->IsAttached());
    EXPECT_EQ(e->Attach(nullptr, 1), 0u);

    Entity sprite(ENTITY_SPRITE);
    sprite.Init("", 0, 0, 4, 4, 0.0, 0, 1, 1.0);
    sprite.SetId(2);
    EXPECT_EQ(sprite.Attach(&renderer, 1), 0u); // kind data not ready

    DWORD handle = e->Attach(&renderer, 2);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(e->GetLayer(), 2);
    EXPECT_EQ(renderer.GetItemEntityId(2, handle), 1u);
    // Attaching again moves the item instead of leaving the first one behind.
    DWORD moved = e->Attach(&renderer, 3);
    ASSERT_NE(moved, 0u);
    EXPECT_EQ(renderer.GetItemEntityId(2, handle), 0u);
    e->Detach();
    EXPECT_FALSE(e->IsAttached());
    EXPECT_EQ(e->GetHandle(), 0u);
    EXPECT_EQ(renderer.GetItemEntityId(3, moved), 0u);
}

TEST(EntityScreen, CheckAliveLinksSkipChildrenWhoseItemIsGone) {
    Renderer renderer;
    TestEntity parent(1), child(2), stranger(3);
    ASSERT_NE(parent->Attach(&renderer, 1), 0u);
    // With LINK_CHECKALIVE the child must have an item in the renderer. The unattached stranger is
    // refused with 0.
    EXPECT_EQ(parent->AddChild(stranger.get(), LINK_CHECKALIVE | LINK_MOVE), 0); // not in the layer
    ASSERT_NE(child->Attach(&renderer, 1), 0u);
    ASSERT_EQ(parent->AddChild(child.get(), LINK_CHECKALIVE | LINK_MOVE), 1);
    parent->MoveBy(4, 0);
    EXPECT_EQ(child->GetX(), 4);
    child->Detach();
    // After Detach the child's item is gone, so the second move skips it and its x stays at 4.
    parent->MoveBy(4, 0);
    EXPECT_EQ(child->GetX(), 4);
    parent->Release();
    child->Release();
}

TEST(EntityKind, ReleaseCallsTheReleaseFunctionOnce) {
    // The counters are static because the release lambda captures nothing.
    static int calls;
    static DWORD seenSize;
    calls = 0;
    Entity e(ENTITY_PLAIN, [](void* record, DWORD size) {
        calls++;
        seenSize = size;
        ReleasePlainKindRecord(record, size);
    });
    e.Init("", 0, 0, 1, 1, 0.0, 0, 1, 1.0);
    auto* header = new EntityKindHeader;
    header->dwRecordSize = 16;
    header->pRecord = std::malloc(16);
    e.SetKindHeader(header);
    EXPECT_TRUE(e.IsKindReady());
    auto* second = new EntityKindHeader; // replacing the kind data releases the old
    // Replacing the header hands the old record and its size of 16 to the release function.
    e.SetKindHeader(second);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seenSize, 16u);
    e.Release();
    e.Release();
    // The first Release frees the second header, giving the second call, and the repeated Release
    // adds no further call.
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(e.IsKindReady());
    EXPECT_EQ(e.GetKindHeader(), nullptr);
}

} // namespace
