#pragma once
// A real product table on the headless engine for the wall, last-discard,
// discard-row and flower-row tests: the world is a normal (1024 x 768) or a
// small (800 x 600) screen, the pictures are fake ids the sprites keep, the
// game information holds a state area the test writes words into.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/Sprite.h"
#include "platform/win.h"
#include "table/MJGame.h"
#include "table/MJGameEvents.h"
#include "table/MJGameInfo.h"
#include "table/TableState.h"
#include "tests/engine/TestSupport.h"
#include "tests/table/TableTestApp.h"

namespace wallstest {

// Game information over a state area of its own.
class CWallsInfo : public CMJGameInfo {
public:
    CWallsInfo() : area(tablestate::kStateAreaSize, 0) { SetStart(36, -1); }
    BYTE* GetStartRecord() override { return area.data(); }
    BYTE* GetSpareBlock() override { return area.data() + tablestate::kSpareOffset; }
    void SetStart(int word, int value) { std::memcpy(area.data() + 4 * word, &value, 4); }
    void SetSpare(int word, int value) { std::memcpy(area.data() + tablestate::kSpareOffset + 4 * word, &value, 4); }
    std::vector<BYTE> area;
};

class CWallsGame : public CMJGameEx {
public:
    // A wild tile for the layouts' picture choice; the system bar's entity.
    int wildTile = -2;
    Entity* systemBar = nullptr;
    BOOL IsJoker(int tile) override { return tile == wildTile; }
    Entity* GetSystemBar() override { return systemBar; }

    using CMJGame::m_discardTiles;
    using CMJGame::m_flowerTiles;
    using CMJGame::m_lastDiscards;
    using CMJGame::m_pLastDiscardFrames;
    using CMJGame::m_tileEntities;
    using CMJGame::m_wallTiles;
};

// Fake engine image ids: the sprites keep them as they are.
inline MJTablePictures FakePictures() {
    MJTablePictures p;
    p.wallBack[0] = 11;
    p.wallBack[1] = 12;
    p.wallFace[0] = 13;
    p.wallFace[1] = 14;
    p.back[0] = 15;
    p.back[1] = 16;
    p.large = 17;
    p.jokerLarge = 18;
    for (int s = 0; s < 4; ++s) {
        p.middle[s] = 20 + s;
        p.jokerMiddle[s] = 30 + s;
    }
    return p;
}

// What a bound record's sprite shows.
struct SpriteView {
    LONG x = 0;
    LONG y = 0;
    LONG w = 0;
    LONG h = 0;
    LONG z = 0;
    DWORD picture = 0;
    LONG srcX = 0;
    int visible = 0;
};

class WallsTest : public ProgramFolderFixture {
protected:
    void SetUp() override {
        ProgramFolderFixture::SetUp();
        app.game = &game;
        app.info = &info;
        app.SetOwnChair(0);
        game.PreInit();
        game.ResetSettings();
        game.OnAttach();
        game.Init();
        screen = ::GetDC(nullptr);
    }
    void TearDown() override {
        if (game.IsScreenReady())
            game.Shutdown();
        ::ReleaseDC(nullptr, screen);
        ProgramFolderFixture::TearDown();
    }

    // Starts the engine on a normal or a small screen with the tile sizes the
    // image loading gives each, the pool, a 30 px system bar and the frames
    // of the last discards.
    void Start(bool small) {
        app.SetSmallScreen(small);
        game.InitScreen(screen, small ? 800 : 1024, small ? 600 : 768);
        if (small) {
            game.m_geometry.ownWidth = 42;
            game.m_geometry.ownHeight = 60;
        }
        // The pool's sprites are made before the fake ids are set: a sprite
        // is made only on a registered picture or on none.
        game.CreateTileSprites();
        game.CreateTileControls();
        game.m_pictures = FakePictures();
        game.systemBar = game.CreateSprite(4, -100, -100, 0, 0, 0, 200, 30, "", 0xff00ff);
        for (Entity*& frame : game.m_pLastDiscardFrames)
            frame = game.CreateSprite(2, -100, -100, 0, 0, 0, 95, 115, "", 0xff00ff);
    }

    SpriteView ViewOf(const MJTILE& record) {
        SpriteView view;
        const MJENTITY* entry = game.GetTileEntity(record.nObject);
        if (entry == nullptr || entry->entity == nullptr)
            return view;
        const Entity* e = entry->entity;
        view.x = e->GetX();
        view.y = e->GetCenterY();
        view.w = e->GetWidth();
        view.h = e->GetHeight();
        view.z = e->GetZ();
        view.visible = e->IsVisible();
        if (const SpriteRecord* sprite = Sprite::GetRecord(e)) {
            view.picture = sprite->dwResId;
            view.srcX = sprite->nSrcX;
        }
        return view;
    }

    // Takes every free pool entry, as a table whose pool has run out: each
    // is bound to an unused wall record beyond the wall's tiles, which the
    // synchronisation keeps.
    void ExhaustPool() {
        MJTILE& spare = game.m_wallTiles[kWallRecords - 1];
        spare = MJTILE{};
        spare.shown = 1;
        spare.nFace = kBlankFace;
        for (int n = 1; n < kTileEntityCount; ++n) {
            MJENTITY& entry = game.m_tileEntities[n];
            if (entry.kind != 0)
                continue;
            entry.kind = kTileKindWall;
            entry.index = kWallRecords - 1;
            entry.seat = 0;
            entry.faceUp = entry.pose = entry.locked = entry.raised = 0;
            entry.nFace = kBlankFace;
        }
    }

    CTableTestApp app;
    CWallsInfo info;
    CWallsGame game;
    HDC screen = nullptr;
};

inline std::string RectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

} // namespace wallstest
