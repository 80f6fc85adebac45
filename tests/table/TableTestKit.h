#pragma once
// Pieces every table test fixture shares: a log of the calls that a test
// game's replaced operations note, and the start and stop of a table game on
// the headless engine, as its view would run them.

#include <cstdio>
#include <string>
#include <vector>

#include "platform/win.h"
#include "table/MJGame.h"

namespace tabletest {

// The calls of the operations a test game replaces, by name and arguments
// ("LayoutHand 3", "AddFlower 3,140").
struct CallLog {
    std::vector<std::string> calls;
    void Note(const std::string& call) { calls.push_back(call); }
    void Note(const std::string& name, int value) { Note(name + " " + std::to_string(value)); }
    void Note(const std::string& name, int a, int b) { Note(name + " " + std::to_string(a) + "," + std::to_string(b)); }
    bool Called(const std::string& call) const { return Count(call) > 0; }
    int Count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : calls)
            n += c == call;
        return n;
    }
};

// Bytes as hex, a space between 32-bit words.
inline std::string Hex(const BYTE* data, size_t length) {
    std::string hex;
    for (size_t i = 0; i < length; ++i) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", data[i]);
        if (i && i % 4 == 0)
            hex += ' ';
        hex += two;
    }
    return hex;
}

// The engine's start up to a screen: answers the screen's device context.
inline HDC AttachTableGame(CMJGame& game) {
    game.PreInit();
    game.ResetSettings();
    game.OnAttach();
    game.Init();
    return ::GetDC(nullptr);
}

// The screen of the given size with the tile sprites and tile controls.
inline void OpenTableScreen(CMJGame& game, HDC screen, int width, int height) {
    game.InitScreen(screen, width, height);
    game.CreateTileSprites();
    game.CreateTileControls();
}

inline HDC StartTableGame(CMJGame& game, int width, int height) {
    HDC screen = AttachTableGame(game);
    OpenTableScreen(game, screen, width, height);
    return screen;
}

// The scene set-up of the engine's start in its order, without the parts
// that belong to the hand, the robot and the sound.
inline void BuildTableScene(CMJGame& game) {
    game.CreateToolbars();
    game.CreateTileSprites();
    game.CreateTileControls();
    game.CreateClockSprites();
    game.CreateScorePlane();
    game.CreateWindMarks();
    game.CreateBuffPanels();
    game.CreateDiceAnimations();
    game.SetupTableMouse();
    game.CreateEffects();
    game.CreateSprites();
}

inline void StopTableGame(CMJGame& game, HDC screen) {
    if (game.IsScreenReady())
        game.Shutdown();
    ::ReleaseDC(nullptr, screen);
}

// The five claim buttons (greyed) and the claim bar, as the scene makes
// them, for a test game that exposes their fields.
template <class Game> void MakeClaimButtons(Game& game) {
    ControlRecord** buttons[] = {&game.m_pPengButton, &game.m_pGangButton, &game.m_pChiButton, &game.m_pHuButton,
                                 &game.m_pPassButton};
    for (ControlRecord** button : buttons) {
        Entity* sprite = game.CreateSprite(2, -100, -100, 0, 0, 0, 40, 40, "claim", 0xff00ff);
        *button = game.CreateControl(sprite->GetId(), 0);
        game.SetButtonEnabled(*button, 0);
    }
    game.m_pClaimBar = game.CreateButtonFrame(5, nullptr);
}

}  // namespace tabletest
