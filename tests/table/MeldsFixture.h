#pragma once
// A real product table on the headless engine for the meld, score and
// dealer dice tests: four chairs, the own chair 0, a start record the test
// writes word by word, and the records and sprites those operations touch.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/LittleEndian.h"
#include "platform/win.h"
#include "table/MJGame.h"
#include "table/MJGameInfo.h"
#include "tests/engine/TestSupport.h"
#include "tests/platform/ImagingTestFiles.h"
#include "tests/table/TableTestApp.h"
#include "tests/table/TableTestKit.h"

namespace meldtest {

class CMeldGame : public CMJGameEx {
public:
    using CMJGame::m_handTiles;
    using CMJGame::m_lastDiscards;
    using CMJGame::m_wallTiles;
    using CMJGame::m_pScorePlane;
    using CMJGame::m_pScoreDigits;
    using CMJGame::m_pSilverUnit;
    using CMJGame::m_pDealerStamps;
    using CMJGameEx::m_pDealerDice;
    using CMJGame::m_spritePictures;
    using CMJGame::SetOperationMode;
    using CMJGame::m_bClockShown;
    int stampWord = 0;
    int GetStampWord() override { return stampWord; }
    // The one wild tile of the test (-1 none).
    int wildTile = -1;
    BOOL IsJoker(int tile) override { return tile == wildTile; }
};

// Game information over a start record of 49 words; no wild tiles.
class CStartInfo : public CMJGameInfo {
public:
    CStartInfo() : start(49 * 4) {
        Set(34, -1);
        Set(35, -1);
    }
    BYTE* GetStartRecord() override { return start.data(); }
    void Set(int word, int value) { WriteLe32(start.data() + 4 * word, static_cast<DWORD>(value)); }
    std::vector<BYTE> start;
};

class CMeldApp : public CTableTestApp {
public:
    void SetLookOn(BOOL lookOn) { m_cmdLine.lookOn = lookOn; }
};

class MeldsFixture : public ProgramFolderFixture {
protected:
    void SetUp() override {
        ProgramFolderFixture::SetUp();
        app.game = &game;
        app.info = &info;
        app.SetOwnChair(0);
        app.SetChairCount(4);
        screen = tabletest::AttachTableGame(game);
        game.InitScreen(screen, 1024, 768);
    }
    void TearDown() override {
        tabletest::StopTableGame(game, screen);
        ProgramFolderFixture::TearDown();
    }

    // A fresh table for the next case of a table of cases: the engine
    // started again, empty hands, a fresh start record and a normal screen.
    void Fresh() {
        TearDown();
        for (Entity*& die : game.m_pDealerDice)
            die = nullptr; // went with the engine
        for (auto& seat : game.m_handTiles)
            for (MJTILE& r : seat)
                r = MJTILE{};
        info = CStartInfo{};
        app.SetLookOn(FALSE);
        app.SetSmallScreen(FALSE);
        app.SetOffline(FALSE);
        game.m_geometry = MJTileGeometry{};
        game.wildTile = -1;
        game.stampWord = 0;
        SetUp();
    }
    // The small screen as the image loading leaves it: a 42 x 60 own tile.
    void UseSmallScreen() {
        app.SetSmallScreen(TRUE);
        game.m_geometry.ownWidth = 42;
        game.m_geometry.ownHeight = 60;
    }
    MJTILE& Hand(int seat, int place) { return game.m_handTiles[seat][place]; }
    // Standing places first..last of a seat with the faces (200: backs).
    void Stand(int seat, const std::vector<int>& faces, int first = 1) {
        for (size_t i = 0; i < faces.size(); ++i) {
            MJTILE& r = Hand(seat, first + static_cast<int>(i));
            r.nFace = faces[i];
            r.shown = 1;
            r.inHand = 1;
            r.seat = seat;
        }
    }
    // A claim record: discarder's chair, claimed tile, the claimer's tiles
    // and the replacement tile.
    static std::vector<int> Claim(int discarder, int tile, int a, int b, int c = 0, int replacement = 0) {
        std::vector<int> claim(CMJGame::kClaimWords, 0);
        claim[4] = discarder;
        claim[5] = tile;
        claim[6] = a;
        claim[7] = b;
        claim[8] = c;
        claim[10] = replacement;
        return claim;
    }
    // A w x h picture registered under the name.
    DWORD Picture(const std::string& name, int w, int h) {
        const std::string path = Folder() + "pic" + std::to_string(++m_pictures) + ".bmp";
        imaging_test::Bytes bytes = imaging_test::MakeBmp(w, h, 24, {}, std::vector<uint32_t>(w * h, 0x808080));
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return game.LoadImage(name.c_str(), 0, path.c_str(), 0xff00ff, 0);
    }

    CMeldApp app;
    CStartInfo info;
    CMeldGame game;
    HDC screen = nullptr;
    int m_pictures = 0;
};

} // namespace meldtest
