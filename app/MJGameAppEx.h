#pragma once
// CMJGameAppEx, the product's application: the one global application
// object. It hands the platform's application its short name, port and
// version, keeps the player's game settings ([GAMESET] of the game ini),
// answers the application's hooks from them and owns every long-lived object
// of the product: skin manager, request sender, notification sink, game
// information, game object and seat panel (built in this order).

#include "app/MJGameInfoEx.h"
#include "app/MJGameNotifyEx.h"
#include "app/MJGameRequestEx.h"
#include "app/MJSeatPanelEx.h"
#include "client/SkinManager.h"
#include "table/MJGame.h"
#include "table/MJGameApp.h"

class CPlayerInfoDlg;

// The product's skin manager: the platform's, ended with the application.
class CSkinManagerEx : public CSkinManager {
public:
    CSkinManagerEx() = default;
    ~CSkinManagerEx() override;
};

class CMJGameAppEx : public CMJGameApp {
    DECLARE_DYNAMIC(CMJGameAppEx)
public:
    // The game information's state area, which receives the game data of the
    // enter and re-sync replies; the session copies no more than this.
    static constexpr size_t kGameDataSize = tablestate::kStateAreaSize;
    // The details dialog sits this far left of the player list.
    static constexpr int kDetailsGap = 5;

    CMJGameAppEx();
    ~CMJGameAppEx() override;

    // LoadSettings, four chairs, then the mahjong level's start-up; when that
    // succeeds the main window.
    BOOL InitInstance() override;
    // SaveSettings, then the platform's shut-down.
    int ExitInstance() override;

    BOOL IsQuickCatch() override;
    // The game information's state area.
    BYTE* GetGameDataBuffer() override;
    size_t GetGameDataBufferSize() override { return kGameDataSize; }
    BOOL IsSilent() override;
    CGameNotifyHandler* GetNotifyHandler() override { return &m_notifyHandler; }
    CSkinManager* GetSkinManager() override { return &m_skinManager; }

    // ---- The request sender ----
    // Every platform request goes through it; without it no connection is made.
    CGameSession* GetSession() override { return &m_session; }
    CMJGameRequestEx* GetRequestSender() { return &m_session; }
    // ---- end of the request sender ----

    // ---- The mahjong level's objects and settings ----
    CMJGameEx* GetGame() override { return &m_game; }
    CMJSeatPanel* GetSeatPanel() override { return &m_seatPanel; }
    CMJGameInfo* GetGameInfo() override { return &m_gameInfo; }
    BOOL IsRejectKanPaiAsk() override;
    int GetLanguage() const { return m_nLanguage; }
    // ---- end of the mahjong level's objects and settings ----

    // The main window from the document template, shown maximised with the
    // hall's title and announced to the hall; FALSE when it cannot be made.
    BOOL CreateMainWindow() override;
    // The hall's player details in the details dialog beside the player list.
    void ShowPlayerInfo(UserRecord* user) override;
    // The settings dialog; a changed Language gives the seats new voices.
    void ShowSettingsDialog() override;
    // With a main window, a ranking page named by the server and the
    // frame's advert pane: its page's "刷新排名" element is clicked.
    void RefreshRanking() override;

    // Not virtual: [GAMESET] of the game ini.
    void LoadSettings();
    void SaveSettings();

    // The details dialog while its window lives, else null.
    CPlayerInfoDlg* GetPlayerInfoDlg() const;

    // The player's settings, in this order; 0 until loaded.
    int m_nSilence = 0;
    int m_nRejectKanPaiAsk = 0;
    int m_nQuickCatch = 0;
    int m_nLanguage = 0;

protected:
    CSkinManagerEx m_skinManager;
    // The codec's key, key bits, encrypt and compress flags are all 0.
    CMJGameRequestEx m_session;
    CMJGameNotifyEx m_notifyHandler;
    CMJGameInfoEx m_gameInfo;
    CMJGameEx m_game;
    CMJSeatPanelEx m_seatPanel;
    // Made on the first request and reused; the handle tells whether the
    // window still lives.
    CPlayerInfoDlg* m_pPlayerInfoDlg = nullptr;
    HWND m_hPlayerInfoDlg = nullptr;
};
