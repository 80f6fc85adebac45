// The engine's system object: its lifecycle on a memory screen, the buffers
// and what painting presents, the console commands, the key map, mouse
// scaling, deferred destruction and the order of shutdown.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Entity.h"
#include "engine/Plane.h"
#include "engine/RenderLayer.h"
#include "engine/Renderer.h"
#include "engine/EngineUtil.h"
#include "engine/GameBase.h"
#include "engine/ScriptHostApi.h"
#include "tests/engine/EngineFixture.h"

namespace {

using enginetest::EngineFixture;

class GameBaseTest : public EngineFixture {
protected:
    // Bitmap size of the bitmap selected into dc.
    static SIZE BitmapSize(HDC dc) {
        BITMAP info{};
        ::GetObject(::GetCurrentObject(dc, OBJ_BITMAP), sizeof info, &info);
        return SIZE{info.bmWidth, info.bmHeight};
    }
};

TEST_F(GameBaseTest, ConsoleCommandsMatchExactlyAndSetTheirFlags) {
    StartDirect();
    struct Case {
        const char* text;
        int result;
        BOOL logging, frameCost, dirtyRects;
    };
    // Each case runs after the ones above it.
    const Case cases[] = {
        {"/logon", 1, 1, 0, 0},
        {"/showfps", 1, 1, 1, 0},
        {"/show invalidatearea", 1, 1, 1, 1},
        {"/logoff", 1, 0, 1, 1},
        {"/hidefps", 1, 0, 0, 1},
        {"/hide invalidatearea", 1, 0, 0, 0},
        {"/invalidate need", 1, 0, 0, 0},
        {"/invalidate fullscreen", 1, 0, 0, 0},
        {"/quorlix", 1, 0, 0, 0},
        {"/LOGON", 0, 0, 0, 0},
        {"/logon ", 0, 0, 0, 0},
        {" /logon", 0, 0, 0, 0},
        {"", 0, 0, 0, 0},
        {"/show", 0, 0, 0, 0},
        {"/invalidate", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine->OnConsoleCommand(c.text), c.result) << c.text;
        EXPECT_EQ(engine->IsLogging(), c.logging) << c.text;
        EXPECT_EQ(engine->IsShowingFrameCost(), c.frameCost) << c.text;
        EXPECT_EQ(engine->IsShowingDirtyRects(), c.dirtyRects) << c.text;
    }
    EXPECT_EQ(engine->OnConsoleCommand(nullptr), 0);
}

TEST_F(GameBaseTest, EndGamePostsQuitToTheMainWindow) {
    StartDirect();
    EXPECT_EQ(engine->OnConsoleCommand("/endgame"), 1);
    MSG msg{};
    ASSERT_TRUE(::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.hwnd, main.m_hWnd);
}

TEST_F(GameBaseTest, TheQuorlixCommandCallsItsHook) {
    struct Engine : GameBase {
        void OnQuorlix() override { ++count; }
        int count = 0;
    };
    auto* own = new Engine;
    engine.reset(own);
    StartDirect();
    engine->OnConsoleCommand("/quorlix");
    EXPECT_EQ(own->count, 1);
}

TEST_F(GameBaseTest, TheScreenBuildsBuffersOfTheLogicalAndDeviceSizes) {
    StartDirect(160, 120);
    EXPECT_TRUE(engine->IsScreenReady());
    EXPECT_EQ(BitmapSize(engine->GetBackDC()).cx, 160);
    EXPECT_EQ(BitmapSize(engine->GetOverlayDC()).cy, 120);
    EXPECT_EQ(BitmapSize(engine->GetStretchDC()).cx, 160);
    RECT screen{};
    engine->GetScreenRect(&screen);
    EXPECT_EQ(screen.right, 160);
    EXPECT_EQ(screen.bottom, 120);
}

TEST_F(GameBaseTest, AFixedLogicalScreenIsStretchedToTheWindow) {
    engine = MakeEngine();
    engine->ResetSettings();
    engine->SetFixedLogicalSize(1, 80, 60);
    engine->Init();
    screenDC = ::GetDC(nullptr);
    engine->InitScreen(screenDC, 160, 120);
    EXPECT_EQ(BitmapSize(engine->GetBackDC()).cx, 80);
    EXPECT_EQ(BitmapSize(engine->GetStretchDC()).cx, 160);

    engine->InvalidateScreen(); // something to draw
    engine->RenderFrame();
    ASSERT_EQ(engine->GetPresentDC(), engine->GetStretchDC());
    // The whole stretch buffer shows the back buffer's picture.
    EXPECT_EQ(::GetPixel(engine->GetStretchDC(), 159, 119), ::GetPixel(engine->GetBackDC(), 79, 59));

    // A resize keeps the logical size and only rebuilds the stretch buffer.
    EXPECT_EQ(engine->OnResize(screenDC, 200, 150), 1);
    EXPECT_EQ(engine->GetLogicalWidth(), 80);
    EXPECT_EQ(BitmapSize(engine->GetStretchDC()).cx, 200);
    EXPECT_EQ(BitmapSize(engine->GetBackDC()).cx, 80);
}

TEST_F(GameBaseTest, AStretchedFrameRedoesOnlyWhatChangedAsAWholeStretchWould) {
    engine = MakeEngine();
    engine->ResetSettings();
    engine->SetFixedLogicalSize(1, 80, 60);
    engine->Init();
    screenDC = ::GetDC(nullptr);
    engine->InitScreen(screenDC, 200, 150);
    Entity* plane = engine->CreatePlane(1, 20, 20, 10, 8, RGB(200, 40, 90), "stretched");
    ASSERT_NE(plane, nullptr);
    Plane::DrawBorder(plane, RGB(250, 250, 10));
    engine->ShowObject(plane, 1);
    std::vector<RECT> changed;
    engine->RenderFrame();
    engine->TakeChangedRects(&changed);
    ASSERT_EQ(changed.size(), 1u); // the first frame of new buffers: whole
    EXPECT_EQ(changed[0].right, 200);
    EXPECT_EQ(changed[0].bottom, 150);

    // The plane moves: only the device pixels around its two places change,
    // and the stretch buffer is what a whole HALFTONE stretch makes.
    engine->MoveObjectBy(plane, 30, 15);
    engine->RenderFrame();
    engine->TakeChangedRects(&changed);
    ASSERT_FALSE(changed.empty());
    LONG pixels = 0;
    for (const RECT& r : changed)
        pixels += (r.right - r.left) * (r.bottom - r.top);
    EXPECT_LT(pixels, 200 * 150 / 4);
    HDC whole = ::CreateCompatibleDC(screenDC);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screenDC, 200, 150);
    HGDIOBJ old = ::SelectObject(whole, bitmap);
    ::SetStretchBltMode(whole, HALFTONE);
    ::StretchBlt(whole, 0, 0, 200, 150, engine->GetBackDC(), 0, 0, 80, 60, SRCCOPY);
    int differ = 0;
    int lit = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            differ += ::GetPixel(whole, x, y) != ::GetPixel(engine->GetStretchDC(), x, y);
            lit += ::GetPixel(whole, x, y) != ::GetPixel(whole, 0, 0);
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(lit, 0); // the plane shows
    ::SelectObject(whole, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(whole);

    // Nothing dirty: nothing changes in the window.
    engine->RenderFrame();
    engine->TakeChangedRects(&changed);
    EXPECT_TRUE(changed.empty());
    EXPECT_EQ(engine->GetPresentDC(), engine->GetStretchDC());
}

TEST_F(GameBaseTest, EqualSizesPresentTheBackBufferDirectly) {
    StartDirect(64, 48);
    engine->InvalidateScreen();
    engine->RenderFrame();
    EXPECT_EQ(engine->GetPresentDC(), engine->GetBackDC());
    // A resize without the fixed size follows the window.
    engine->OnResize(screenDC, 100, 50);
    EXPECT_EQ(engine->GetLogicalWidth(), 100);
    EXPECT_EQ(BitmapSize(engine->GetBackDC()).cx, 100);
}

TEST_F(GameBaseTest, AFrameWithNothingDirtyPresentsThePreviousPicture) {
    StartDirect(64, 48);
    engine->OnConsoleCommand("/showfps");
    engine->RenderFrame(); // nothing dirty since the screen was built
    EXPECT_EQ(engine->GetPresentDC(), engine->GetBackDC());
}

TEST_F(GameBaseTest, AHiddenMainWindowSkipsRendering) {
    StartDirect(64, 48);
    engine->OnConsoleCommand("/showfps");
    main.ShowWindow(SW_HIDE);
    EXPECT_FALSE(IsMainWindowVisible());
    engine->InvalidateScreen();
    engine->RenderFrame();
    EXPECT_EQ(engine->GetPresentDC(), engine->GetBackDC()); // no overlay made
    main.ShowWindow(SW_SHOW);
    EXPECT_TRUE(IsMainWindowVisible());
    engine->RenderFrame(); // the invalidation is still pending
    EXPECT_EQ(engine->GetPresentDC(), engine->GetOverlayDC());
    app.m_pMainWnd = nullptr;
    EXPECT_FALSE(IsMainWindowVisible());
    app.m_pMainWnd = &main;
}

// Minimised for a long time while the hand plays on: the areas the moves
// dirty do not pile up, and the first frame shown again draws everything
// where it now stands.
TEST_F(GameBaseTest, AHiddenWindowKeepsNoPileOfDirtyAreasAndDrawsAllWhenShown) {
    StartDirect(64, 48);
    Entity* plane = engine->CreatePlane(1, 2, 2, 6, 6, RGB(200, 40, 90), "moving");
    ASSERT_NE(plane, nullptr);
    engine->ShowObject(plane, 1);
    engine->RenderFrame();
    const COLORREF ground = ::GetPixel(engine->GetBackDC(), 60, 44);
    ASSERT_NE(::GetPixel(engine->GetBackDC(), 4, 4), ground);
    main.ShowWindow(SW_HIDE);
    Renderer* renderer = engine->GetObjectManager().GetRenderer();
    ASSERT_NE(renderer, nullptr);
    for (int step = 0; step < 2000; ++step) {
        engine->MoveObjectTo(plane, 2 + step % 50, 2 + step % 37);
        engine->RenderFrame();
    }
    engine->MoveObjectTo(plane, 56, 40);
    engine->RenderFrame();
    size_t areas = 0;
    for (int layer = 0; layer < kRenderLayers; ++layer)
        areas += renderer->GetLayer(layer)->DirtyAreaCount();
    EXPECT_LE(areas, 258u) << "a few frames' worth at most";
    EXPECT_TRUE(renderer->IsDirty()) << "what changed waits to be drawn";

    main.ShowWindow(SW_SHOW);
    engine->RenderFrame();
    EXPECT_FALSE(renderer->IsDirty());
    EXPECT_NE(::GetPixel(engine->GetBackDC(), 57, 41), ground) << "drawn where it now stands";
    EXPECT_EQ(::GetPixel(engine->GetBackDC(), 4, 4), ground) << "gone from where it stood";
}

TEST_F(GameBaseTest, ShowFpsDrawsTheFrameCostOnTheOverlay) {
    StartDirect(120, 40);
    engine->SetFrameCost(17);
    engine->OnConsoleCommand("/showfps");
    engine->InvalidateScreen();
    engine->RenderFrame();
    ASSERT_EQ(engine->GetPresentDC(), engine->GetOverlayDC());
    // Some pixel of the text's corner differs from the back buffer; the
    // glyphs themselves depend on the machine's font.
    int changed = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 40; ++x)
            changed += ::GetPixel(engine->GetOverlayDC(), x, y) != ::GetPixel(engine->GetBackDC(), x, y);
    EXPECT_GT(changed, 0);
    engine->OnConsoleCommand("/hidefps");
    engine->InvalidateScreen();
    engine->RenderFrame();
    EXPECT_EQ(engine->GetPresentDC(), engine->GetBackDC());
}

TEST_F(GameBaseTest, PresentCopiesOnlyOnceTheScreenIsReady) {
    engine = MakeEngine();
    HDC screen = ::GetDC(nullptr);
    HDC window = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 8, 8);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(window, bitmap);
    ::SetPixel(window, 1, 1, RGB(1, 2, 3));
    EXPECT_EQ(engine->Present(window), 0); // no screen: nothing copied
    EXPECT_EQ(::GetPixel(window, 1, 1), RGB(1, 2, 3));
    ::SelectObject(window, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(window);
}

TEST_F(GameBaseTest, ShutdownFreesTheBackAndOverlayBuffersOnceAndKeepsTheStretchBuffer) {
    StartDirect(64, 48);
    engine->Shutdown();
    EXPECT_EQ(engine->GetBackDC(), nullptr);
    EXPECT_EQ(engine->GetOverlayDC(), nullptr);
    EXPECT_NE(engine->GetStretchDC(), nullptr);
    // A second shutdown and the destructor find nothing left to free.
    engine->Shutdown();
    engine.reset();
}

TEST_F(GameBaseTest, ScriptHostIsMadeThroughTheInstalledFactoryOnly) {
    // Without a factory the engine starts without scripts.
    ASSERT_EQ(GetScriptHostFactory(), nullptr);
    StartDirect();
    EXPECT_NE(engine->GetFrameInterval(), 0);
}

} // namespace
