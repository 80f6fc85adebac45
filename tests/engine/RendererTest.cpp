#include "engine/Renderer.h"

// The pixel library names its draw state as Win32 names a function: it comes
// before the headers that bring in the Win32 names.
#include "engine/Blitters.h"
#include "engine/PixelLib.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/ImageInfo.h"
#include "engine/ObjectManager.h"
#include "engine/ParticleEmitter.h"
#include "engine/Plane.h"
#include "engine/Sprite.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/ImageFile.h"
#include "platform/gdi/StockObjects.h"
#include "platform/gdi/SystemMetrics.h"
#include "platform/imaging/Picture.h"
#include "tests/engine/RenderScene.h"
#include "tests/engine/TestSupport.h"

namespace {

using render_test::RenderScene;
using render_test::SceneItem;

constexpr LONG kWidth = 64;
constexpr LONG kHeight = 48;
constexpr DWORD kMarker = 0x00123456; // what the target holds where nothing was presented

DWORD Opaque(DWORD rgb) {
    return 0xFF000000u | rgb;
}

// A target DC with a 32-bit bitmap, a renderer set up on it and a scene whose
// pictures live in the test's program folder.
class RendererTest : public ProgramFolderFixture {
protected:
    void SetUp() override {
        ProgramFolderFixture::SetUp();
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
        m_old = SelectObject(m_dc, m_bitmap);
        m_renderer.SetupScreen(m_dc, kWidth, kHeight);
        m_scene = std::make_unique<RenderScene>(Folder());
        // Pictures: a 16 x 16 opaque checker, a 16 x 16 disc with soft edges.
        m_checker = Picture("checker", 16, 16, false, [](LONG x, LONG y) {
            return Opaque(((x / 4 + y / 4) % 2) ? 0xE0C020 : 0x2040E0);
        });
        m_disc = Picture("disc", 16, 16, true, [](LONG x, LONG y) {
            LONG dx = 2 * x - 15, dy = 2 * y - 15, d = dx * dx + dy * dy;
            BYTE a = d < 120 ? 255 : d < 200 ? 128 : 0;
            return (DWORD{a} << 24) | 0x30D060;
        });
    }
    void TearDown() override {
        m_renderer.Release();
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
        ProgramFolderFixture::TearDown();
    }

    DWORD Picture(const std::string& name, LONG w, LONG h, bool alpha,
                  const std::function<DWORD(LONG, LONG)>& f) {
        // Names are unique per test: the resource manager outlives each test.
        static int pictures = 0;
        return m_scene->AddPicture(name + std::to_string(++pictures), w, h, alpha, f);
    }
    platform::gdi::Surface& Target() { return platform::gdi::FindBitmap(m_bitmap)->Pixels(); }
    void FillTarget(DWORD pixel) { Target().Fill(pixel); }
    DWORD BackAt(LONG x, LONG y) const { return m_renderer.GetBackBuffer().pPixels[y * kWidth + x]; }

    // Compares the target's colours with a golden picture; writes the actual
    // picture beside the build when they differ.
    void ExpectGolden(const std::string& name) {
        const std::string golden = std::string(QORV_TEST_DATA_DIR) + "/golden/" + name + ".png";
        std::string bytes = ReadFile(golden);
        platform::imaging::Picture expected;
        bool loaded = expected.Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                      platform::imaging::ImageFormat::Png);
        int differences = 0;
        if (loaded && expected.Width() == static_cast<uint32_t>(kWidth) &&
            expected.Height() == static_cast<uint32_t>(kHeight)) {
            for (LONG y = 0; y < kHeight; ++y)
                for (LONG x = 0; x < kWidth; ++x)
                    differences +=
                        ((expected.PixelBgra(0, static_cast<uint32_t>(x), static_cast<uint32_t>(y)) ^
                          Target().At(x, y)) &
                         0xFFFFFF) != 0;
        }
        if (!loaded || differences > 0) {
            std::string actual = name + ".actual.png";
            platform::gdi::SaveBitmapPng(m_bitmap, actual);
            ADD_FAILURE() << (loaded ? std::to_string(differences) + " pixels differ" : "no golden picture")
                          << "; the actual picture is " << actual;
        }
    }

    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    Renderer m_renderer;
    std::unique_ptr<RenderScene> m_scene;
    DWORD m_checker = 0;
    DWORD m_disc = 0;
};

TEST_F(RendererTest, SetupPutsTheCameraAtTheViewCentre) {
    ViewInfo view;
    m_renderer.GetViewInfo(&view);
    EXPECT_EQ(view.nCameraX, 32);
    EXPECT_EQ(view.nCameraY, 24);
    Renderer odd;
    odd.SetupScreen(m_dc, 801, 600);
    odd.GetViewInfo(&view);
    EXPECT_EQ(view.nCameraX, 401);
    EXPECT_EQ(view.nCameraY, 300);
    EXPECT_EQ(view.nHalfWidth, 400);
    odd.Release();
}

TEST_F(RendererTest, SceneOfSpritesPlanesReferencesRotationAlphaAndClipping) {
    m_scene->AddSprite(m_renderer, 1, m_checker, 0, 0, 16, 16, 10, 10, 0);
    SceneItem& half = m_scene->AddSprite(m_renderer, 1, m_checker, 0, 0, 16, 16, 18, 14, 1);
    half.dAlpha = 0.5;
    RenderScene::Refresh(m_renderer, half);
    SceneItem& turned = m_scene->AddSprite(m_renderer, 2, m_checker, 0, 0, 16, 16, 40, 12, 0);
    turned.state.dAngle = 30.0;
    RenderScene::Refresh(m_renderer, turned);
    SceneItem& clipped = m_scene->AddSprite(m_renderer, 2, m_checker, 0, 0, 16, 16, 56, 12, 0);
    clipped.state.dwFlags = DRAW_CLIP;
    clipped.state.rcClip.left = 52;
    clipped.state.rcClip.right = 64;
    clipped.state.rcClip.bottom = 16;
    RenderScene::Refresh(m_renderer, clipped);
    m_scene->AddSprite(m_renderer, 1, m_checker, 0, 0, 32, 16, 12, 36, 0); // scaled wider
    m_scene->AddReference(m_renderer, 2, turned, 40, 36, 0);
    m_scene->AddSprite(m_renderer, 2, m_disc, 0, 0, 16, 16, 26, 26, 3); // alpha edges over the others
    m_scene->AddPlane(m_renderer, 3, 20, 10, 52, 38, 5,
                      [](LONG x, LONG) { return (DWORD(x * 12) << 24) | 0xFFFFFF; });
    ASSERT_EQ(m_renderer.Render(100, m_dc), 0);
    ExpectGolden("render_scene");
}

TEST_F(RendererTest, DirtyFramesPresentOnlyWhatChangedAndIdleFramesNothing) {
    SceneItem& tile = m_scene->AddSprite(m_renderer, 1, m_checker, 0, 0, 8, 8, 20, 20, 0);
    ASSERT_EQ(m_renderer.Render(0, m_dc), 0);
    FillTarget(kMarker);
    EXPECT_EQ(m_renderer.Render(30, m_dc), -1);
    EXPECT_EQ(Target().At(20, 20), kMarker);

    tile.state.nX += 1;
    RenderScene::Refresh(m_renderer, tile);
    ASSERT_EQ(m_renderer.Render(60, m_dc), 0);
    ASSERT_EQ(m_renderer.GetDirtyRects().size(), 1u);
    RECT r = m_renderer.GetDirtyRects()[0];
    EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}), std::vector<LONG>({16, 16, 25, 24}));
    for (LONG y = 0; y < kHeight; ++y)
        for (LONG x = 0; x < kWidth; ++x) {
            bool inside = x >= 16 && x < 25 && y >= 16 && y < 24;
            EXPECT_EQ(Target().At(x, y) == kMarker, !inside) << x << "," << y;
        }
    // The old column is background again, the new one shows the tile.
    EXPECT_EQ(Target().At(16, 20) & 0xFFFFFF, 0u);
    EXPECT_EQ(Target().At(24, 20) & 0xFFFFFF, 0x2040E0u);
}

TEST_F(RendererTest, InvalidationLandsInLayerZeroAndRedrawsTheItemsUnderIt) {
    m_scene->AddSprite(m_renderer, 4, m_checker, 0, 0, 8, 8, 20, 20, 0);
    ASSERT_EQ(m_renderer.Render(0, m_dc), 0);
    EXPECT_EQ(m_renderer.TakeExplicitInvalidation(), 0);
    FillTarget(kMarker);
    m_renderer.InvalidateRect(18, 18, 23, 21);
    EXPECT_TRUE(m_renderer.GetLayer(0)->HasDirtyAreas());
    EXPECT_EQ(m_renderer.TakeExplicitInvalidation(), 1);
    EXPECT_EQ(m_renderer.TakeExplicitInvalidation(), 0);
    ASSERT_EQ(m_renderer.Render(30, m_dc), 0);
    RECT r = m_renderer.GetDirtyRects()[0];
    EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}), std::vector<LONG>({18, 18, 23, 21}));
    EXPECT_EQ(Target().At(18, 18) & 0xFFFFFF, 0x2040E0u);
    EXPECT_EQ(Target().At(17, 18), kMarker);
}

TEST_F(RendererTest, FullScreenUpdatePresentsTheWholeView) {
    SceneItem& tile = m_scene->AddSprite(m_renderer, 1, m_checker, 0, 0, 8, 8, 20, 20, 0);
    m_renderer.SetFullScreenUpdate(1);
    ASSERT_EQ(m_renderer.Render(0, m_dc), 0);
    FillTarget(kMarker);
    tile.state.nX += 1;
    RenderScene::Refresh(m_renderer, tile);
    ASSERT_EQ(m_renderer.Render(30, m_dc), 0);
    EXPECT_EQ(Target().At(0, 0), 0xFF000000u);
    EXPECT_EQ(Target().At(kWidth - 1, kHeight - 1), 0xFF000000u);
    EXPECT_EQ(m_renderer.Render(60, m_dc), -1);
}

TEST_F(RendererTest, BackgroundModes) {
    // Colour (the default): black.
    m_renderer.InvalidateAll();
    ASSERT_EQ(m_renderer.Render(0, m_dc), 0);
    EXPECT_EQ(BackAt(5, 5), 0xFF000000u);

    // An unregistered picture or a rectangle outside the picture answers 0.
    EXPECT_EQ(m_renderer.SetBackgroundImage(0x7777, 0, 0, 10, 10, 0), 0);
    EXPECT_EQ(m_renderer.SetBackgroundImage(m_checker, 17, 0, 10, 10, 0), 0);
    EXPECT_EQ(m_renderer.GetBackgroundMode(), BGMODE_COLOUR);

    // One picture scaled to the view.
    EXPECT_EQ(m_renderer.SetBackgroundImage(m_checker, 0, 0, 16, 16, 0), kRendererOk);
    ASSERT_EQ(m_renderer.Render(30, m_dc), 0);
    ExpectGolden("render_background_image");

    // The same picture kept pre-rendered gives the same frame.
    EXPECT_EQ(m_renderer.SetBackgroundImage(m_checker, 0, 0, 16, 16, BGFLAG_PRERENDER), kRendererOk);
    ASSERT_EQ(m_renderer.Render(60, m_dc), 0);
    ExpectGolden("render_background_image");

    // The tiled map: the picture is the one tile at world (0, 0); the rest
    // of the view stays black.
    m_renderer.SetBackgroundMode(3);
    m_renderer.RedrawBackground();
    m_renderer.InvalidateAll();
    ASSERT_EQ(m_renderer.Render(90, m_dc), 0);
    EXPECT_EQ(BackAt(0, 0) & 0xFFFFFF, 0x2040E0u);
    EXPECT_EQ(BackAt(4, 0) & 0xFFFFFF, 0xE0C020u);
    EXPECT_EQ(BackAt(16, 0), 0u);
    EXPECT_EQ(BackAt(0, 16), 0u);

    // Two pictures without a second one: black.
    m_renderer.SetBackgroundMode(BGMODE_TWO_IMAGES);
    m_renderer.RedrawBackground();
    m_renderer.InvalidateAll();
    ASSERT_EQ(m_renderer.Render(120, m_dc), 0);
    EXPECT_EQ(BackAt(0, 0), 0u);
}

TEST_F(RendererTest, DrawItemTakesTheEntitysNewKindHeader) {
    SceneItem& item = m_scene->AddSprite(m_renderer, 1, m_checker, 0, 0, 8, 8, 20, 20, 0);
    ASSERT_EQ(m_renderer.Render(0, m_dc), 0);
    EXPECT_EQ(BackAt(20, 20) & 0xFFFFFF, 0x2040E0u);
    // The entity re-creates its kind as a plane: a new header replaces the old.
    std::vector<DWORD> red(64, 0xFFFF0000u);
    PlaneRecord plane;
    plane.nWidth = 8;
    plane.nHeight = 8;
    plane.pPixels = red.data();
    plane.dwBytes = 64 * 4;
    EntityKindHeader header;
    header.dwKind = ENTITY_PLANE;
    header.pRecord = &plane;
    item.pHeader = &header;
    item.header = EntityKindHeader(); // the old header is gone
    RenderScene::Refresh(m_renderer, item);
    ASSERT_EQ(m_renderer.Render(30, m_dc), 0);
    EXPECT_EQ(BackAt(20, 20) & 0xF0FFFF, 0xF00000u); // red, as the blitter blends it
    item.pHeader = &item.header;
}

TEST_F(RendererTest, ReferenceToARemovedItemDrawsNothing) {
    SceneItem& target = m_scene->AddSprite(m_renderer, 2, m_checker, 0, 0, 8, 8, 10, 10, 0);
    m_scene->AddReference(m_renderer, 2, target, 40, 20, 0);
    ASSERT_EQ(m_renderer.Render(0, m_dc), 0);
    EXPECT_EQ(BackAt(40, 20) & 0xFFFFFF, 0x2040E0u);
    m_renderer.RemoveItem(2, target.dwHandle);
    m_renderer.InvalidateAll();
    ASSERT_EQ(m_renderer.Render(30, m_dc), 0);
    EXPECT_EQ(BackAt(40, 20), 0xFF000000u);
    EXPECT_EQ(BackAt(10, 10), 0xFF000000u);
}

TEST_F(RendererTest, PixelHitsLookAtThePictureAndMissOutsideIt) {
    SceneItem& disc = m_scene->AddSprite(m_renderer, 3, m_disc, 0, 0, 16, 16, 20, 20, 0);
    disc.state.dwFlags = DRAW_PIXELHIT;
    RenderScene::Refresh(m_renderer, disc);
    m_renderer.SetItemInput(3, disc.dwHandle, 1);
    EXPECT_EQ(m_renderer.HitTest(20, 20), disc.dwEntityId); // centre of the disc
    EXPECT_EQ(m_renderer.HitTest(13, 13), 0u);              // transparent corner
    // Drawn at twice the picture's size: the point beyond the picture misses.
    disc.state.nWidth = 32;
    disc.state.nHeight = 32;
    RenderScene::Refresh(m_renderer, disc);
    EXPECT_EQ(m_renderer.HitTest(14, 14), disc.dwEntityId); // picture pixel (10, 10)
    EXPECT_EQ(m_renderer.HitTest(30, 30), 0u);              // (26, 26): outside the 16 x 16 picture
    // Layer 0 is never hit.
    SceneItem& hidden = m_scene->AddSprite(m_renderer, 0, m_checker, 0, 0, 16, 16, 50, 20, 0);
    m_renderer.SetItemInput(0, hidden.dwHandle, 1);
    EXPECT_EQ(m_renderer.HitTest(50, 20), 0u);
}

TEST_F(RendererTest, SixteenAndTwentyFourBitDisplaysGetTheirRows) {
    struct Case {
        int bits;
        LONG width; // odd widths need the padding of 24-bit rows
    };
    for (Case c : {Case{16, 5}, Case{24, 5}, Case{24, 6}}) {
        SCOPED_TRACE(c.bits);
        platform::gdi::ScreenSettings settings = platform::gdi::GetScreenSettings();
        settings.bitsPerPixel = c.bits;
        platform::gdi::ScopedScreenSettings screen(settings);
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateBitmap(c.width, 3, 1, static_cast<UINT>(c.bits), nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        Renderer renderer;
        renderer.SetupScreen(dc, c.width, 3);
        EXPECT_EQ(renderer.GetDisplayBytesPerPixel(), c.bits / 8);
        std::vector<DWORD> colour(static_cast<size_t>(c.width) * 3, 0xFF8B4D2Fu);
        PlaneRecord plane;
        plane.nWidth = c.width;
        plane.nHeight = 3;
        plane.pPixels = colour.data();
        plane.dwBytes = static_cast<DWORD>(colour.size() * 4);
        EntityKindHeader header;
        header.dwKind = ENTITY_PLANE;
        header.pRecord = &plane;
        EntityKindHeader* headerSlot = &header;
        struct DrawState state;
        state.nX = (c.width + 1) / 2; // the box is [x - (w + 1) / 2, x - (w + 1) / 2 + w)
        state.nY = 2;
        state.nWidth = c.width;
        state.nHeight = 3;
        renderer.AddItem(3, "", 1, 0, &state, 1.0, 1, &headerSlot);
        ASSERT_EQ(renderer.Render(0, dc), 0);
        // 5-6-5 drops the three low bits of red and blue and the two low
        // bits of green; 24 bits keep every bit.
        DWORD drawn = renderer.GetBackBuffer().pPixels[0] & 0xFFFFFF;
        EXPECT_EQ(drawn & 0xF0F0F0, 0x804020u);
        DWORD expected = c.bits == 16 ? drawn & 0xF8FCF8 : drawn;
        const platform::gdi::Surface& pixels = platform::gdi::FindBitmap(bitmap)->Pixels();
        for (LONG y = 0; y < 3; ++y)
            for (LONG x = 0; x < c.width; ++x)
                EXPECT_EQ(pixels.At(x, y) & 0xFFFFFF, expected) << x << "," << y;
        renderer.Release();
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
}

} // namespace

namespace {

TEST_F(RendererTest, ATargetOfAnotherSizeRebuildsTheBuffersAndPresentsEverything) {
    m_scene->AddSprite(m_renderer, 3, m_checker, 0, 0, 8, 8, 4, 4, 0);
    ASSERT_EQ(m_renderer.Render(0, m_dc), 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(40, 30, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    platform::gdi::FindBitmap(bitmap)->Pixels().Fill(kMarker);
    m_renderer.InvalidateRect(0, 0, 2, 2);
    ASSERT_EQ(m_renderer.Render(30, dc), 0);
    EXPECT_EQ(m_renderer.GetBackBuffer().nWidth, 40);
    ASSERT_EQ(m_renderer.GetDirtyRects().size(), 1u);
    EXPECT_EQ(m_renderer.GetDirtyRects()[0].right, 40);
    const platform::gdi::Surface& pixels = platform::gdi::FindBitmap(bitmap)->Pixels();
    EXPECT_EQ(pixels.At(39, 29), 0xFF000000u);
    EXPECT_EQ(pixels.At(4, 4) & 0xFFFFFF, 0x2040E0u);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}


// The table cloth scaled to the view covers every pixel whatever the view's
// size: odd widths keep their right column, odd heights their bottom row.
TEST_F(RendererTest, TheScaledBackgroundCoversViewsOfOddAndEvenSizes) {
    const SIZE sizes[] = {{11, 5}, {10, 5}, {10, 6}, {11, 6}, {1, 1}, {63, 47}};
    for (const SIZE& size : sizes) {
        SCOPED_TRACE(std::to_string(size.cx) + " x " + std::to_string(size.cy));
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateBitmap(size.cx, size.cy, 1, 32, nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        Renderer renderer;
        renderer.SetupScreen(dc, size.cx, size.cy);
        ASSERT_EQ(renderer.SetBackgroundImage(m_checker, 0, 0, 16, 16, 0), kRendererOk);
        ASSERT_EQ(renderer.Render(0, dc), 0);
        const PixelBuffer& back = renderer.GetBackBuffer();
        int black = 0;
        for (LONG y = 0; y < size.cy; ++y)
            for (LONG x = 0; x < size.cx; ++x)
                black += (back.pPixels[y * size.cx + x] & 0xFFFFFF) == 0;
        EXPECT_EQ(black, 0);
        // The picture's corners at the view's corners.
        EXPECT_EQ(back.pPixels[0] & 0xFFFFFF, 0x2040E0u);
        EXPECT_EQ(back.pPixels[size.cx * size.cy - 1] & 0xFFFFFF, 0x2040E0u);
        renderer.Release();
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
}

// Particles show the emitter's cut at their own size and angle: a keyed
// checker as cut, scaled and turned; a soft disc blended, stretched and turned.
TEST_F(RendererTest, ParticlesAreDrawnAtTheirAngleAndSize) {
    ObjectManager manager;
    Renderer* screen = manager.GetRenderer();
    screen->SetupScreen(m_dc, kWidth, kHeight);
    struct Shown {
        LONG x, y, angle, width, height;
    };
    auto emit = [&](DWORD picture, std::initializer_list<Shown> particles) {
        Entity* emitter = manager.CreateEntity(ENTITY_EMITTER, "", kWidth / 2, kHeight / 2, kWidth, kHeight, 0.0,
                                               1, 1, 1.0);
        ASSERT_NE(emitter, nullptr);
        ASSERT_NE(ParticleEmitter::Create(emitter, picture, 0, 0, 16, 16), 0);
        ASSERT_NE(emitter->Attach(screen, 1), 0u);
        EmitterRecord* record = ParticleEmitter::GetRecord(emitter);
        record->nLayer = 1;
        for (const Shown& shown : particles) {
            auto* particle = new Particle;
            particle->nOriginX = shown.x;
            particle->nOriginY = shown.y;
            particle->nAngle = shown.angle;
            particle->nWidth = shown.width;
            particle->nHeight = shown.height;
            (record->pLast != nullptr ? record->pLast->pNext : record->pFirst) = particle;
            record->pLast = particle;
            ++record->nLive;
        }
        emitter->Refresh();
    };
    emit(m_checker, {{9, 10, 0, 0, 0}, {30, 10, 0, 24, 8}, {52, 12, 30, 0, 0}});
    emit(m_disc, {{12, 34, 0, 0, 0}, {32, 34, 45, 24, 10}, {52, 36, 0, 10, 20}});
    ASSERT_EQ(screen->Render(0, m_dc), 0);
    EXPECT_EQ(Target().At(30 - 12, 10) & 0xFFFFFF, 0x2040E0u); // the stretched cut's left edge
    EXPECT_EQ(Target().At(30 - 13, 10), 0xFF000000u);
    ExpectGolden("render_particles");
}

} // namespace

namespace {

// The same screen driven through the object manager's entities.
TEST_F(RendererTest, EntitiesOfTheObjectManagerAppearMoveTurnAndGo) {
    ObjectManager manager;
    Renderer* screen = manager.GetRenderer();
    screen->SetupScreen(m_dc, kWidth, kHeight);
    Entity* tile = manager.CreateEntity(ENTITY_SPRITE, "tile", 20, 20, 16, 16, 0.0, 0, 1, 1.0);
    ASSERT_NE(tile, nullptr);
    Sprite::Create(tile, m_checker, 0, 0, 16, 16, "tile", kNoColour);
    ASSERT_NE(tile->Attach(screen, 1), 0u);
    Entity* plate = manager.CreateEntity(ENTITY_PLANE, "plate", 48, 36, 12, 8, 0.0, 1, 1, 1.0);
    ASSERT_NE(plate, nullptr);
    Plane::Create(plate, 12, 8, 0x0000FF); // red
    ASSERT_NE(plate->Attach(screen, 3), 0u);
    ASSERT_EQ(screen->Render(0, m_dc), 0);
    EXPECT_EQ(Target().At(20, 20) & 0xFFFFFF, 0x2040E0u);
    EXPECT_EQ(Target().At(48, 36) & 0xF0FFFF, 0xF00000u);

    // Moved and turned: the old place is background again.
    tile->SetPosition(40, 20);
    tile->SetAngle(45.0);
    tile->Refresh();
    ASSERT_EQ(screen->Render(30, m_dc), 0);
    EXPECT_EQ(Target().At(20, 20), 0xFF000000u);
    EXPECT_EQ(Target().At(40, 20) & 0xFFFFFF, 0x2040E0u);
    EXPECT_EQ(Target().At(40, 9) & 0xFFFFFF, 0xE0C020u); // a corner now points up

    // The plane's kind made again at another size and colour: drawn from the new data.
    Plane::Create(plate, 6, 4, 0x00FF00);
    plate->SetSize(6, 4);
    plate->Refresh();
    ASSERT_EQ(screen->Render(60, m_dc), 0);
    EXPECT_EQ(Target().At(48, 36) & 0xFFF0FF, 0x00F000u);
    EXPECT_EQ(Target().At(53, 39), 0xFF000000u);

    // Destroyed: nothing of it stays on the screen.
    EXPECT_EQ(manager.DestroyEntity(tile->GetId()), 1);
    ASSERT_EQ(screen->Render(90, m_dc), 0);
    EXPECT_EQ(Target().At(40, 20), 0xFF000000u);
}

} // namespace
