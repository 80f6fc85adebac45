#pragma once
// CMJGameAppEx, the product's application: the one global application
// object. It hands the platform's application its short name, port and
// version, keeps the player's game settings ([GAMESET] of the game ini) and
// answers the application's hooks from them. The mahjong level and the
// product's members (skin manager, request sender, notification sink, game
// information, game object, seat panel) and the main window join it as the
// shell grows.

#include "client/GameApp.h"
#include "client/GameNotifyHandler.h"
#include "client/GameSession.h"
#include "client/SkinManager.h"

class CMJGameAppEx : public CGameApp {
    DECLARE_DYNAMIC(CMJGameAppEx)
public:
    // The game information's state area, which receives the game data of the
    // enter and re-sync replies; no reply of this game is longer.
    static constexpr size_t kGameDataSize = 6712;

    CMJGameAppEx();

    // LoadSettings, then the platform's start-up; when that succeeds the
    // main window.
    BOOL InitInstance() override;
    // SaveSettings, then the platform's shut-down.
    int ExitInstance() override;

    BOOL IsQuickCatch() override;
    BYTE* GetGameDataBuffer() override;
    size_t GetGameDataBufferSize() override { return kGameDataSize; }
    // Plays the program's sound resource unless the game is silenced.
    void PlaySoundRes(UINT nSoundId, DWORD dwFlags) override;
    BOOL IsSilent() override;
    CGameNotifyHandler* GetNotifyHandler() override { return &m_notifyHandler; }
    CSkinManager* GetSkinManager() override { return &m_skinManager; }

    // ---- The request sender ----
    // Every platform request goes through it; without it no connection is made.
    CGameSession* GetSession() override { return &m_session; }
    // ---- end of the request sender ----

    // The main window from the document template, shown maximised with the
    // hall's title and announced to the hall; FALSE when it cannot be made.
    BOOL CreateMainWindow();

    // Not virtual: [GAMESET] of the game ini.
    void LoadSettings();
    void SaveSettings();

    // The player's settings, in this order; 0 until loaded.
    int m_nSilence = 0;
    int m_nRejectKanPaiAsk = 0;
    int m_nQuickCatch = 0;
    int m_nLanguage = 0;

protected:
    BYTE m_gameData[kGameDataSize] = {};
    CSkinManager m_skinManager;
    CGameNotifyHandler m_notifyHandler;
    // The codec's key, key bits, encrypt and compress flags are all 0.
    CGameSession m_session;
};
