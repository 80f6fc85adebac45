#include "engine/Renderer.h"

// The pixel library names its draw state as Win32 names a function: it comes
// before the headers that bring in the Win32 names.
#include "engine/Blitters.h"
#include "engine/PixelLib.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "engine/Entity.h"
#include "engine/ObjectManager.h"
#include "engine/Plane.h"
#include "engine/PointSet.h"
#include "engine/Sprite.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObject.h"
#include "tests/engine/RenderScene.h"
#include "tests/engine/TestSupport.h"

// A frame drawn from dirty rectangles must show what a full redraw of the
// same scene shows. Every case builds a scene of entities and draws it whole,
// makes one change and draws the frame from its dirty rectangles; then the
// whole view is drawn again into a second bitmap and the two are compared
// pixel by pixel.

namespace {

constexpr LONG kWidth = 64;
constexpr LONG kHeight = 48;

// A 32-bit bitmap selected into a memory DC.
struct TargetBitmap {
    TargetBitmap() {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
        old = SelectObject(dc, bitmap);
    }
    ~TargetBitmap() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    TargetBitmap(const TargetBitmap&) = delete;
    TargetBitmap& operator=(const TargetBitmap&) = delete;
    DWORD At(LONG x, LONG y) const { return platform::gdi::FindBitmap(bitmap)->Pixels().At(x, y); }

    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
};

class DirtyRedrawTest;

struct RedrawCase {
    const char* name;
    std::function<void(DirtyRedrawTest&)> build;  // the scene, drawn whole first
    std::function<void(DirtyRedrawTest&)> change; // drawn from the dirty rectangles
    POINT shows;                                  // a pixel the change makes 0xRRGGBB
    DWORD rgb;
};

void PrintTo(const RedrawCase& c, std::ostream* out) {
    *out << c.name;
}

class DirtyRedrawTest : public ProgramFolderFixture, public ::testing::WithParamInterface<RedrawCase> {
public:
    Renderer* Screen() { return m_manager->GetRenderer(); }
    ObjectManager& Manager() { return *m_manager; }

    // A width x height picture of one opaque colour (0xRRGGBB).
    DWORD Picture(LONG width, LONG height, DWORD rgb) {
        static int pictures = 0; // names are unique: the resource manager outlives each test
        return m_scene->AddPicture("redraw" + std::to_string(++pictures), width, height, false,
                                   [rgb](LONG, LONG) { return 0xFF000000u | rgb; });
    }
    Entity* AddSprite(int layer, DWORD picture, LONG x, LONG y, LONG size, double angle) {
        Entity* entity = m_manager->CreateEntity(ENTITY_SPRITE, "", x, y, size, size, angle, 0, 1, 1.0);
        EXPECT_NE(entity, nullptr);
        Sprite::Create(entity, picture, 0, 0, size, size, "", kNoColour);
        EXPECT_NE(entity->Attach(Screen(), layer), 0u);
        return entity;
    }
    Entity* AddPlane(int layer, LONG x, LONG y, LONG width, LONG height, COLORREF colour) {
        Entity* entity = m_manager->CreateEntity(ENTITY_PLANE, "", x, y, width, height, 0.0, 0, 1, 1.0);
        EXPECT_NE(entity, nullptr);
        EXPECT_NE(Plane::Create(entity, width, height, colour), 0);
        EXPECT_NE(entity->Attach(Screen(), layer), 0u);
        return entity;
    }

    Entity* m_subject = nullptr; // what a case's change acts on

protected:
    void SetUp() override {
        ProgramFolderFixture::SetUp();
        m_manager = std::make_unique<ObjectManager>();
        Screen()->SetupScreen(m_incremental.dc, kWidth, kHeight);
        m_scene = std::make_unique<render_test::RenderScene>(Folder());
    }
    void TearDown() override {
        m_manager.reset();
        ProgramFolderFixture::TearDown();
    }

    std::unique_ptr<ObjectManager> m_manager;
    std::unique_ptr<render_test::RenderScene> m_scene;
    TargetBitmap m_incremental;
    TargetBitmap m_full;
};

TEST_P(DirtyRedrawTest, DirtyFrameShowsWhatAFullRedrawShows) {
    const RedrawCase& c = GetParam();
    c.build(*this);
    Screen()->InvalidateAll();
    ASSERT_EQ(Screen()->Render(0, m_incremental.dc), 0);
    c.change(*this);
    Screen()->Render(40, m_incremental.dc);

    Screen()->InvalidateAll();
    ASSERT_EQ(Screen()->Render(80, m_full.dc), 0);
    EXPECT_EQ(m_full.At(c.shows.x, c.shows.y) & 0xFFFFFF, c.rgb) << "the scene shows the change";
    int differences = 0;
    std::string first;
    for (LONG y = 0; y < kHeight; ++y)
        for (LONG x = 0; x < kWidth; ++x)
            if (m_incremental.At(x, y) != m_full.At(x, y) && differences++ == 0)
                first = std::to_string(x) + "," + std::to_string(y);
    EXPECT_EQ(differences, 0) << "the first at " << first;
}

constexpr DWORD kWhite = 0xFFFFFF;

const RedrawCase kCases[] = {
    // The turned blitter draws (33, 17) of a white square turned by 20
    // degrees, just outside the square's exact turned box; a one-pixel plane
    // over it goes away.
    {"TurnedItemBesideAnotherItemsArea",
     [](DirtyRedrawTest& t) {
         t.AddSprite(1, t.Picture(12, 12, kWhite), 30, 24, 12, 20.0);
         t.m_subject = t.AddPlane(2, 34, 18, 1, 1, 0x0000FF);
     },
     [](DirtyRedrawTest& t) {
         t.m_subject->Hide();
         t.m_subject->Refresh();
     },
     {33, 17},
     kWhite},
    // The camera moves over a world twice the view's width: the tiles are
    // drawn at their new places and nothing stays where they were.
    {"SetCamera",
     [](DirtyRedrawTest& t) {
         t.Screen()->SetWorldSize(2 * kWidth, kHeight);
         t.AddSprite(1, t.Picture(8, 8, kWhite), 20, 20, 8, 0.0);
         t.AddSprite(2, t.Picture(8, 8, 0x2040E0), 50, 30, 8, 30.0);
     },
     [](DirtyRedrawTest& t) { t.Screen()->SetCamera(kWidth / 2 + 16, kHeight / 2, 1); },
     {20, 20},
     0},
    {"MoveCamera",
     [](DirtyRedrawTest& t) {
         t.Screen()->SetWorldSize(2 * kWidth, kHeight);
         t.AddSprite(1, t.Picture(8, 8, kWhite), 20, 20, 8, 0.0);
     },
     [](DirtyRedrawTest& t) { t.Screen()->MoveCamera(10, 0); },
     {20, 20},
     0},
    // An invalidation made earlier in the frame is drawn too, although the
    // camera was set afterwards (to where it already was): here over a plane
    // of the fixed layer that was filled anew.
    {"InvalidationBeforeACameraMove",
     [](DirtyRedrawTest& t) { t.m_subject = t.AddPlane(3, 40, 10, 6, 6, 0x00FF00); },
     [](DirtyRedrawTest& t) {
         Plane::SetFillColor(t.m_subject, 0xFF0000);
         Plane::Clear(t.m_subject);
         t.Screen()->InvalidateRect(36, 6, 44, 14);
         t.Screen()->SetCamera(kWidth / 2, kHeight / 2, 1);
     },
     {40, 10},
     0x0000FE}, // planes blend by their alpha: 255 x 255 >> 8
    // A turned point set far bigger than the world, centred far right: its
    // square reaches past the 32-bit range; a point added to it shows.
    {"HugeTurnedItem",
     [](DirtyRedrawTest& t) {
         t.m_subject = t.Manager().CreateEntity(ENTITY_POINTSET, "", 1000000000, 24, 2000000000, 2000000000,
                                                30.0, 0, 1, 1.0);
         ASSERT_NE(t.m_subject, nullptr);
         PointSet::InitData(t.m_subject);
         ASSERT_NE(t.m_subject->Attach(t.Screen(), 1), 0u);
     },
     [](DirtyRedrawTest& t) {
         PointSet::AddPoint(t.m_subject, 10, 12, 0x40, 0x80, 0xC0, 255);
         t.m_subject->MoveBy(0, 1);
         t.m_subject->Refresh();
     },
     {10, 12},
     0xC08040},
};

INSTANTIATE_TEST_SUITE_P(Scenes, DirtyRedrawTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RedrawCase>& info) { return info.param.name; });

} // namespace
