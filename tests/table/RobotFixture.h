#pragma once
// A real product table for the robot's tests on the headless engine: the
// robot's choice and its scoring run over the table's own records and tile
// coding, the five claim buttons are real controls, and the actions the
// robot presses (hu, peng, pass, discard, flower, kong declarations) note
// their calls. On the own turn the kong button runs for real, so that the
// kong choice it starts is the table's own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/GamePaths.h"
#include "engine/ButtonFrame.h"
#include "engine/Entity.h"
#include "platform/win.h"
#include "table/MJGame.h"
#include "table/MJGameEvents.h"
#include "table/MJGameInfo.h"
#include "tests/engine/TestSupport.h"
#include "tests/table/TableTestApp.h"
#include "tests/table/TableTestKit.h"

namespace robottest {

constexpr int kOwnChair = 0;
constexpr int kClockAtOwnSeat = 6;

// Tile ids by suit and value (copy 0-3 of the face).
inline int Characters(int value, int copy = 0) { return value - 1 + 9 * copy; }
inline int Bamboo(int value, int copy = 0) { return 36 + value - 1 + 9 * copy; }
inline int Dots(int value, int copy = 0) { return 72 + value - 1 + 9 * copy; }
inline int Honour(int which, int copy = 0) { return 108 + which + 7 * copy; } // 0 east .. 6 white
inline int Flower(int which) { return 136 + which; }

using tabletest::MakeClaimButtons;

class RobotInfo : public CMJGameInfo {
public:
    int GetJokerTileA() override { return joker; }
    int GetJokerTileB() override { return -1; }
    int joker = -1;
};

class RobotApp : public CTableTestApp {
public:
    RobotApp() {
        m_cmdLine.userId = 1001;
        m_cmdLine.chairNo = kOwnChair;
    }
    void SetLookOn(BOOL lookOn) { m_cmdLine.lookOn = lookOn; }
};

class RobotGame : public CMJGameEx, public tabletest::CallLog {
public:
    int pointTo = 0;
    int KW_GetPointTo() override { return pointTo; }

    void OnHuButton() override { Note("OnHuButton"); }
    void OnPengButton() override { Note("OnPengButton"); }
    void OnPassButton() override { Note("OnPassButton"); }
    void OnGangButton() override {
        Note("OnGangButton");
        if (KW_GetPointTo() == kClockAtOwnSeat && HasDrawnTile(kOwnSeat))
            CMJGameEx::OnGangButton();
    }
    int DiscardTile(int index) override {
        Note("DiscardTile", index);
        return 1;
    }
    int ReplaceFlower(int index) override {
        Note("ReplaceFlower", index);
        return 1;
    }
    // A declared kong ends the choice and takes the drawn-tile place until
    // its replacement comes.
    int DeclareConcealedKong(int tile) override { return Declared("DeclareConcealedKong", tile); }
    int DeclareAddedKong(int tile) override { return Declared("DeclareAddedKong", tile); }
    void PlayVoice(int, const char*) override {}
    void LayoutHand(int) override {}

    using CMJGame::m_bClaimPending;
    using CMJGame::m_ClaimOffers;
    using CMJGame::m_discardTiles;
    using CMJGame::m_handTiles;
    using CMJGame::m_nRobotPace;
    using CMJGame::m_nRobotTick;
    using CMJGame::m_nWildDiscardRun;
    using CMJGame::m_pChiButton;
    using CMJGame::m_pGangButton;
    using CMJGame::m_pHuButton;
    using CMJGame::m_pPassButton;
    using CMJGame::m_pPengButton;
    using CMJGame::m_pClaimBar;
    using CMJGameEx::m_robotWeights;

private:
    int Declared(const char* name, int tile) {
        Note(name, tile);
        SetOperationMode(0);
        m_handTiles[kOwnSeat][0].shown = 0;
        return 1;
    }
};

class RobotFixture : public ProgramFolderFixture {
protected:
    void SetUp() override {
        ProgramFolderFixture::SetUp();
        app.game = &game;
        app.info = &info;
        screen = tabletest::StartTableGame(game, 744, 710);
        game.m_nRobotPace = 2;
        MakeClaimButtons(game);
    }
    void TearDown() override {
        tabletest::StopTableGame(game, screen);
        ProgramFolderFixture::TearDown();
    }

    // Offers claim buttons k (1 peng, 2 kong, 3 chi, 4 hu, 5 pass).
    void Offer(const std::vector<int>& buttons) {
        for (int k : buttons) {
            game.m_ClaimOffers[k].offered = 1;
            game.ShowClaimButton(k, 1);
        }
    }
    // The own hand records from place 0 (the drawn tile; -1 leaves a place empty).
    void OwnHand(const std::vector<int>& faces) {
        for (MJTILE& record : game.m_handTiles[kOwnSeat])
            record = MJTILE{};
        for (size_t i = 0; i < faces.size(); ++i) {
            MJTILE& record = game.m_handTiles[kOwnSeat][i];
            record.seat = kOwnSeat;
            if (faces[i] < 0)
                continue;
            record.nFace = faces[i];
            record.shown = 1;
            record.inHand = 1;
        }
    }
    // A meld tile of a seat lying at a hand place.
    void Meld(int seat, int place, int face, int meldState) {
        MJTILE& record = game.m_handTiles[seat][place];
        record = MJTILE{};
        record.nFace = face;
        record.shown = 1;
        record.meldState = meldState;
        record.seat = seat;
    }
    // A discard of a seat in its row, face up or down.
    void Discard(int seat, int place, int face, int faceUp = 1) {
        MJTILE& record = game.m_discardTiles[seat][place];
        record.nFace = face;
        record.shown = 1;
        record.faceUp = faceUp;
    }
    void WriteIni(const char* section, const char* key, const char* value) {
        ::WritePrivateProfileString(section, key, value, GetGameIniPath(app.GetShortName().c_str()).c_str());
    }
    // One robot step at the moment it acts (the pace counter full).
    void ActingStep() {
        game.m_nRobotTick = game.m_nRobotPace - 1;
        game.RobotStep();
    }

    RobotApp app;
    RobotInfo info;
    RobotGame game;
    HDC screen = nullptr;
};

} // namespace robottest
