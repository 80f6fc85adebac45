#pragma once
// The client's application with a scripted player at the table: the
// product's application exactly, plus a thread timer on the user-interface
// thread that lets the player look and click (when the environment asks
// for one).

#include <memory>

#include "app/MJGameAppEx.h"
#include "tools/player/ScriptedPlayer.h"

class CDrivenApp : public CMJGameAppEx {
public:
    CDrivenApp() = default;
    ~CDrivenApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

private:
    static void CALLBACK OnPlayerTimer(HWND, UINT, UINT_PTR, DWORD);
    void StopPlayer();

    std::unique_ptr<ScriptedPlayer> m_player;
    UINT_PTR m_timer = 0;
};
