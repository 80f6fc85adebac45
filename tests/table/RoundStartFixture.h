#pragma once
// A real product table for the round start's tests: the engine runs headless
// on the virtual clock with the dice animations and stand-ins of the
// product's sprites made, the main window hands out a real table view, the
// start record is a state area the test writes, and every game event the
// engine delivers is noted with the clock time it arrived at. The layouts
// and the other parts' displays only note their calls.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Entity.h"
#include "engine/FrameButton.h"
#include "platform/win.h"
#include "table/MJGame.h"
#include "table/MJGameEvents.h"
#include "tests/table/ClockFixture.h"
#include "tests/table/SceneFixture.h"
#include "tests/table/TableTestKit.h"

namespace roundtest {

// Start-record words the round start reads.
constexpr int kWordHandNumber = 8;
constexpr int kWordDealer = 11;
constexpr int kWordChairToPlay = 13;
constexpr int kWordOptions = 14;
constexpr int kWordDiscardSeconds = 18;
constexpr int kWordDice = 23;
constexpr int kWordJokerA = 34;
constexpr int kWordJokerB = 35;

// The own chair is 2: relative seat 3; at four chairs seat 0 is chair 3,
// seat 1 chair 0 and seat 2 chair 1.
constexpr int kOwnChair = clocktest::kOwnChair;

class RoundGame : public CMJGameEx, public tabletest::CallLog {
public:
    // A game event as the engine delivered it: its id, the seat word of its
    // data block (-1 without one) and the clock time.
    struct Arrival {
        DWORD msg = 0;
        int seat = -1;
        DWORD at = 0;
    };
    std::vector<Arrival> arrivals;

    int RouteEngineEvent(DWORD msg, void* data, DWORD target) override {
        const int* words = EventWords(data, 1);
        arrivals.push_back({msg, words != nullptr ? words[0] : -1, ::GetTickCount()});
        return CMJGameEx::RouteEngineEvent(msg, data, target);
    }
    // The arrivals of one event id.
    std::vector<Arrival> ArrivalsOf(DWORD msg) const {
        std::vector<Arrival> out;
        for (const Arrival& a : arrivals)
            if (a.msg == msg)
                out.push_back(a);
        return out;
    }

    void GetHandArea(int, RECT* rect) override { *rect = RECT{150, 620, 650, 700}; }
    void LayoutWall() override { Note("LayoutWall"); }
    void LayoutHand(int seat) override { Note("LayoutHand", seat); }
    void LayoutFlowerRows(int seat) override { Note("LayoutFlowerRows", seat); }
    void RelayoutAll(int kind) override { Note("RelayoutAll", kind); }
    void SortOwnHand() override { Note("SortOwnHand"); }
    void BeginPlay() override { Note("BeginPlay"); }
    void ShowScores() override { Note("ShowScores"); }
    void ShowJokerIndicator() override { Note("ShowJokerIndicator"); }
    void ShowClaimButton(int k, BOOL on) override { Note("ShowClaimButton", k, on); }
    void RefreshRanking() override { Note("RefreshRanking"); }

    using CMJGame::m_bPlaying;
    using CMJGame::m_ClaimOffers;
    using CMJGame::m_discardTiles;
    using CMJGame::m_dwDiceEvents;
    using CMJGame::m_flowerTiles;
    using CMJGame::m_handTiles;
    using CMJGame::m_lastDiscards;
    using CMJGame::m_nSecondsLeft;
    using CMJGame::m_pClockFace;
    using CMJGame::m_pDealerStamps;
    using CMJGame::m_pDice;
    using CMJGame::m_pDiceStrips;
    using CMJGame::m_pLastDiscardFrames;
    using CMJGame::m_pReadyIcons;
    using CMJGame::m_pScoreDigits;
    using CMJGame::m_pScorePlane;
    using CMJGame::m_pSilverUnit;
    using CMJGame::m_wallTiles;
    using CMJGame::m_pStartButton;
    using CMJGame::m_pStartFrameButton;
    using CMJGame::m_seatModel;
    using GameBase::m_disposeList;
};

class RoundStartFixture : public ProgramFolderFixture {
protected:
    void SetUp() override {
        ProgramFolderFixture::SetUp();
        tabletest::PrepareTableWindows(templates);
        view = tabletest::OpenTableWindows<clocktest::ClockTableView>(main, app.m_pMainWnd, nullptr);
        ASSERT_NE(view, nullptr);
        app.game = &game;
        app.info = &info;

        // Four chairs, the own chair to play and deal, a normal hand.
        info.SetStart(kWordHandNumber, 2);
        info.SetStart(kWordDealer, kOwnChair);
        info.SetStart(kWordChairToPlay, kOwnChair);
        info.SetStart(kWordOptions, 0x100);
        info.SetStart(kWordDiscardSeconds, 15);
        info.SetStart(kWordJokerA, -1);
        info.SetStart(kWordJokerB, -1);

        screen = tabletest::StartTableGame(game, 744, 710);
        game.CreateDiceAnimations();
        MakeProductSprites();
    }
    void TearDown() override {
        // A chain still under way runs out first: an engine stopped with
        // waits pending drops their events' data blocks unfreed.
        if (game.IsScreenReady())
            RunEngine(6000);
        tabletest::StopTableGame(game, screen);
        tabletest::CloseTableWindows(main, app.m_pMainWnd);
        ProgramFolderFixture::TearDown();
    }

    // Stand-ins of the sprites the round start shows and hides, shown.
    void MakeProductSprites() {
        auto make = [this](int w, int h) {
            Entity* sprite = game.CreateSprite(2, -500, -500, 0, 0, 0, w, h, "", 0xff00ff);
            game.ShowObject(sprite, 1);
            return sprite;
        };
        for (int i = 0; i < kSeats; ++i) {
            game.m_pReadyIcons[i] = make(76, 32);
            game.m_pLastDiscardFrames[i] = make(95, 115);
        }
        game.m_pScorePlane = make(138, 120);
        game.m_pClockFace = make(65, 65);
        game.m_pSilverUnit = make(25, 20);
        for (Entity*& digit : game.m_pScoreDigits)
            digit = make(14, 20);
        for (Entity*& stamp : game.m_pDealerStamps)
            stamp = make(58, 26);
        game.m_pStartButton = game.CreateControl(make(81, 30)->GetId(), 0);
        game.m_pStartFrameButton = game.CreateFrameButton("开始按钮", kEvStartButton, "", 0);
        game.m_pStartFrameButton->Show();
    }

    // Sets the four dice of the start record.
    void SetDice(int a, int b, int c, int d) {
        const int values[4] = {a, b, c, d};
        for (int i = 0; i < 4; ++i)
            info.SetStart(kWordDice + i, values[i]);
    }
    // Runs engine frames for the time given, in 10 ms steps; after each
    // step the probe (if any) is called with the clock time.
    template <typename Probe> void RunEngine(DWORD ms, Probe probe) {
        for (DWORD t = 0; t < ms; t += 10) {
            m_clock->Advance(10);
            game.StepFrame(nullptr, 0);
            probe(::GetTickCount());
        }
    }
    void RunEngine(DWORD ms) {
        RunEngine(ms, [](DWORD) {});
    }
    bool Visible(Entity* entity) const { return entity != nullptr && entity->IsVisible(); }
    bool Visible(ControlRecord* control) { return control != nullptr && Visible(game.GetEntity(control->entityId)); }

    platform::res::ResourceTable templates = panetest::PaneTemplates();
    clocktest::ClockAppFixtureApp app;
    clocktest::ClockMainWindow main;
    clocktest::ClockTableView* view = nullptr;
    scenetest::CSceneInfo info;
    RoundGame game;
    HDC screen = nullptr;
};

} // namespace roundtest
