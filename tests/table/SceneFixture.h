#pragma once
// Whole table scenes for the golden pictures and the benchmark: a real
// product table on the headless engine, with the generated art written into
// the program folder and a table style chosen in the game ini, set up as the
// engine start does, then filled from fixture states (a fresh deal, a hand in
// the middle of play, the end of a hand) and rendered into the engine's
// screen. Seat names are empty: no text is rasterised.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "client/GamePaths.h"
#include "engine/Entity.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Surface.h"
#include "platform/win.h"
#include "table/MJGame.h"
#include "table/MJGameEvents.h"
#include "table/MJGameInfo.h"
#include "table/MJSeatPanel.h"
#include "table/TableState.h"
#include "tests/table/TableTestApp.h"
#include "tests/table/TableTestKit.h"
#include "tools/tableart/TableArt.h"

namespace scenetest {

// Game information over a state area of its own.
class CSceneInfo : public CMJGameInfo {
public:
    CSceneInfo() : area(tablestate::kStateAreaSize, 0) { SetStart(36, -1); }
    BYTE* GetStartRecord() override { return area.data(); }
    BYTE* GetSpareBlock() override { return area.data() + tablestate::kSpareOffset; }
    void SetStart(int word, int value) { std::memcpy(area.data() + 4 * word, &value, 4); }
    std::vector<BYTE> area;
};

// The wild tile of the scenes: the five of dots.
inline bool IsFiveOfDots(int tile) { return tile >= 72 && tile < 108 && tile % 9 == 4; }

class CSceneGame : public CMJGameEx {
public:
    BOOL IsJoker(int tile) override { return IsFiveOfDots(tile) ? TRUE : FALSE; }

    using CMJGame::m_handTiles;
    using CMJGame::m_lastDiscards;
    using CMJGame::m_wallTiles;
};

// Tile ids by suit and value (the first of the four copies, plus copy).
inline int Characters(int value, int copy = 0) { return value - 1 + 9 * copy; }
inline int Bamboo(int value, int copy = 0) { return 36 + value - 1 + 9 * copy; }
inline int Dots(int value, int copy = 0) { return 72 + value - 1 + 9 * copy; }
inline int Honour(int which, int copy = 0) { return 108 + which + 7 * copy; } // 0 east .. 6 white
inline int Flower(int which) { return 136 + which; }

enum class SceneState { FreshDeal, MidHand, EndOfHand };

// The program folder (ending in '/') must be the engine's; the caller makes
// and removes it.
class TableScene {
public:
    static constexpr int kOwnChair = 0;

    // Writes the art and the ini choosing the style, starts the engine on a
    // normal (1024 x 768) or small (800 x 600) screen and builds the scene.
    bool Start(const std::string& folder, int style, bool small, std::string* error) {
        if (!tableart::WriteTableArt(folder, error))
            return false;
        app.game = &game;
        app.info = &info;
        app.panel = &panel;
        app.SetOwnChair(kOwnChair);
        app.SetSmallScreen(small);
        const std::string ini = GetGameIniPath(app.GetShortName().c_str());
        ::WritePrivateProfileString("SKIN", "Default", std::to_string(style).c_str(), ini.c_str());
        // The engine draws only while the program's main window is visible.
        width = small ? 800 : 1024;
        height = small ? 600 : 768;
        if (!mainWnd.CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr)) {
            if (error)
                *error = "no main window";
            return false;
        }
        app.m_pMainWnd = &mainWnd;
        game.PreInit();
        game.ResetSettings();
        game.OnAttach();
        game.Init();
        screen = ::GetDC(nullptr);
        game.InitScreen(screen, width, height);
        game.LoadImages(); // what the engine's screen-ready step runs
        tabletest::BuildTableScene(game);
        return true;
    }
    void Stop() {
        if (game.IsScreenReady())
            game.Shutdown();
        if (screen != nullptr)
            ::ReleaseDC(nullptr, screen);
        screen = nullptr;
        app.m_pMainWnd = nullptr;
        if (mainWnd.m_hWnd != nullptr)
            mainWnd.DestroyWindow();
    }

    // The table as a new hand finds it: every record fresh, the whole wall
    // face down.
    void ResetTable() {
        game.ReleaseTileEntities();
        game.InitWall();
        game.ShowWall(1);
        game.InitHands();
        game.InitDiscardRows();
        game.InitFlowerRows();
        game.ResetLastDiscards();
    }

    void Fill(SceneState state) {
        ResetTable();
        // The own chair deals; the first dice 3 and 5; a stake of 1200.
        info.SetStart(11, kOwnChair);
        info.SetStart(9, 1200);
        info.SetStart(21, 1);
        info.SetStart(23, 3);
        info.SetStart(24, 5);
        const int dealerIcon[10] = {1};
        game.SetSeatIcons(kOwnSeat, dealerIcon);
        HideWall(state == SceneState::FreshDeal ? 53 : 53 + 26);
        if (state == SceneState::FreshDeal) {
            DealOwnHand({Characters(1), Characters(1, 1), Characters(3), Characters(4), Characters(5), Bamboo(2),
                         Bamboo(3), Bamboo(4), Dots(5), Dots(7), Dots(8), Honour(0), Honour(4)},
                        Honour(5));
            for (int seat = 0; seat < 3; ++seat)
                HiddenHand(seat);
            return;
        }
        DealOwnHand({Characters(1), Characters(1, 1), Characters(3), Characters(4), Characters(5), Bamboo(6),
                     Bamboo(6, 1), Bamboo(6, 2), Dots(5), Dots(7), Dots(8), Honour(0), Honour(0, 1)},
                    -1);
        for (int seat = 0; seat < 3; ++seat)
            HiddenHand(seat);
        // Melds: the own peng of east from the left seat and kong of six
        // bamboo from the right seat, a peng at the top from the right seat,
        // a chi at the left from the own seat (each with its claimed tile
        // lying sideways), a concealed kong at the right.
        Claim(&CMJGame::AddPengMeld, kOwnSeat, 0, Honour(0, 2), Honour(0), Honour(0, 1), -1, -1);
        Claim(&CMJGame::AddExposedKong, kOwnSeat, 2, Bamboo(6, 3), Bamboo(6), Bamboo(6, 1), Bamboo(6, 2),
              Dots(2));
        Claim(&CMJGame::AddPengMeld, 1, 2, Characters(9, 2), Characters(9), Characters(9, 1), -1, -1);
        Claim(&CMJGame::AddChiMeld, 0, kOwnSeat, Dots(3), Dots(4), Dots(5, 1), -1, -1);
        Claim(&CMJGame::AddConcealedKong, 2, 2, Honour(4, 3), Honour(4), Honour(4, 1), Honour(4, 2), -1);
        // The claimers have discarded since: only the own seat, to play,
        // holds a drawn tile.
        for (int seat = 0; seat < 3; ++seat) {
            game.m_handTiles[seat][0].shown = 0;
            game.m_handTiles[seat][0].inHand = 0;
        }
        // Discards, flowers and the right seat's last discard.
        const std::vector<int> rows[4] = {
            {Honour(1), Characters(2, 2), Bamboo(9), Dots(1, 1), Honour(6), Bamboo(1, 2), Characters(7)},
            {Honour(3), Dots(9), Bamboo(5, 3), Characters(6, 2), Honour(2, 1), Dots(2, 3)},
            {Bamboo(1), Honour(6, 1), Characters(8, 3), Dots(6, 2), Bamboo(7), Honour(3, 2), Dots(9, 1), Bamboo(8)},
            {Honour(2), Honour(5, 1), Characters(9, 3), Bamboo(1, 1), Dots(1, 2), Bamboo(8, 2), Characters(2)},
        };
        for (int seat = 0; seat < kSeats; ++seat)
            for (int tile : rows[seat])
                game.AddDiscard(seat, tile);
        game.AddFlower(0, Flower(0));
        game.AddFlower(0, Flower(5));
        game.AddFlower(kOwnSeat, Flower(2));
        game.AddFlower(1, Flower(7));
        MJTILE& last = game.m_lastDiscards[2];
        last.nFace = Characters(6, 3);
        last.shown = 1;
        if (state == SceneState::EndOfHand) {
            last.shown = 0;
            // Every hand shown face up; the own hand won with a drawn five of dots.
            game.RevealHand(0, ListData({Characters(2), Characters(3), Characters(4), Bamboo(3), Bamboo(3, 1),
                                     Bamboo(7, 1), Bamboo(8, 1), Honour(1, 2), Honour(1, 3), Dots(6)}));
            game.RevealHand(1, ListData({Dots(1), Dots(2), Dots(3, 1), Bamboo(2, 1), Bamboo(2, 2), Bamboo(4, 1),
                                     Bamboo(5), Characters(5, 1), Characters(5, 2), Honour(6, 2)}));
            game.RevealHand(2, ListData({Characters(1, 2), Characters(2, 1), Characters(3, 1), Characters(7, 1),
                                     Characters(7, 2), Characters(7, 3), Dots(4, 1), Dots(4, 2), Honour(2, 2),
                                     Honour(2, 3)}));
            game.RevealHandWithDrawnTile(kOwnSeat, ListData({Characters(1), Characters(1, 1), Characters(3),
                                                          Characters(4), Characters(5), Dots(7), Dots(8),
                                                          Dots(5, 2)}));
        }
    }

    // Lays everything out and the score display, as a restored table does.
    void Layout() {
        game.RelayoutAll(100);
        game.ShowScores();
    }

    // One frame of the whole screen; the pixels 0x00RRGGBB, rows top first.
    std::vector<uint32_t> Render() {
        game.InvalidateScreen();
        game.RenderFrame();
        std::vector<uint32_t> pixels;
        HBITMAP bitmap = static_cast<HBITMAP>(::GetCurrentObject(game.GetPresentDC(), OBJ_BITMAP));
        auto found = platform::gdi::FindBitmap(bitmap);
        if (!found)
            return pixels;
        const platform::gdi::Surface& surface = found->Pixels();
        pixels.reserve(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.push_back(surface.At(x, y) & 0xFFFFFF);
        return pixels;
    }

    CTableTestApp app;
    CSceneInfo info;
    CMJSeatPanel panel;
    CSceneGame game;
    CWnd mainWnd;
    HDC screen = nullptr;
    int width = 0;
    int height = 0;

private:
    static std::vector<int> List(std::vector<int> tiles) {
        tiles.resize(kHandRecords, -1);
        return tiles;
    }
    // The same as a 32-word list that lives until the next call.
    const int* ListData(std::vector<int> tiles) {
        m_list = List(std::move(tiles));
        return m_list.data();
    }
    std::vector<int> m_list;

    // The wall's first records from a break in the top wall are taken.
    void HideWall(int count) {
        const int first = 2 * 17 + 2 * 6;
        for (int k = 0; k < count; ++k)
            game.m_wallTiles[(first + k) % 136].shown = 0;
    }
    // The own hand, sorted from the left; a drawn tile apart when given.
    void DealOwnHand(std::vector<int> tiles, int drawn) {
        std::sort(tiles.begin(), tiles.end(), [this](int a, int b) {
            return game.GetTileIndex(a) != game.GetTileIndex(b) ? game.GetTileIndex(a) > game.GetTileIndex(b) : a > b;
        });
        game.SetHandFaces(kOwnSeat, List(tiles).data());
        if (drawn >= 0) {
            MJTILE& place = game.m_handTiles[kOwnSeat][0];
            place.nFace = drawn;
            place.shown = 1;
            place.inHand = 1;
        }
    }
    void HiddenHand(int seat) {
        std::vector<int> backs(13, kBlankFace);
        game.SetHandFaces(seat, List(backs).data());
    }
    // A claim payload: the discarder's chair, the claimed tile, the
    // claimer's own tiles and a kong's replacement.
    void Claim(void (CMJGame::*add)(int, const int*), int seat, int discarderSeat, int tile, int own1, int own2,
               int own3, int replacement) {
        int claim[CMJGame::kClaimWords] = {};
        claim[4] = game.GetChairOfRelativeSeat(discarderSeat);
        claim[5] = tile;
        claim[6] = own1;
        claim[7] = own2;
        claim[8] = own3;
        claim[10] = replacement;
        (game.*add)(seat, claim);
    }
};

} // namespace scenetest
