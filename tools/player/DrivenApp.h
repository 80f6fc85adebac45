#pragma once
// The client's application with a scripted player at the table: the
// product's application exactly, plus a thread timer on the user-interface
// thread that lets the player look and click (when the environment asks
// for one), and a request sender that shows the player each request the
// client sends.

#include <memory>

#include "app/MJGameAppEx.h"
#include "tools/player/ScriptedPlayer.h"
#include "tools/player/WatchedSession.h"

class CDrivenApp : public CMJGameAppEx {
public:
    CDrivenApp() = default;
    ~CDrivenApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    // Every request goes through the watched sender, the connection too.
    CGameSession* GetSession() override { return &m_watchedSession; }

private:
    static void CALLBACK OnPlayerTimer(HWND, UINT, UINT_PTR, DWORD);
    void StopPlayer();

    CWatchedSession m_watchedSession;
    std::unique_ptr<ScriptedPlayer> m_player;
    UINT_PTR m_timer = 0;
};
