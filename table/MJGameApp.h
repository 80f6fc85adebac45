#pragma once
// The mahjong level of the application: the game object, the seat panel and
// the game information behind virtual getters (the product's application
// holds them as members), the geometry setters that write all three, and the
// recovery from a failed game request.

#include <functional>

#include "client/GameApp.h"

class CMJGameEx;
class CMJSeatPanel;
class CMJGameInfo;
class CSeatHelper;
struct UserRecord;

class CMJGameApp : public CGameApp {
    DECLARE_DYNAMIC(CMJGameApp)
public:
    CMJGameApp(LPCSTR shortName, int defaultPort, int versionMajor, int versionMinor);

    // The game object's view mode becomes the application's, then the
    // platform's start-up.
    BOOL InitInstance() override;
    BOOL IsPlaying() override;
    void PlaySoundRes(UINT nSoundId, DWORD dwFlags) override;

    // ---- Mahjong-level hooks, in slot order.
    virtual CMJGameEx* GetGame();
    virtual CMJSeatPanel* GetSeatPanel();
    virtual CMJGameInfo* GetGameInfo();
    virtual void OnNetworkFailure();
    virtual BOOL CreateMainWindow();
    virtual void ShowPlayerInfo(UserRecord* user);
    virtual BOOL IsRejectKanPaiAsk();
    virtual void ShowSettingsDialog();
    virtual void SetChairCount(int n);
    virtual void SetSecondCount(int n);
    virtual void SetModeWord(int n);
    virtual void SetViewMode(int n);
    virtual COLORREF GetPaneBackColor();
    // Clicks "刷新排名" on the ranking page of the frame's advert pane when
    // the server named a ranking page; nothing at this level.
    virtual void RefreshRanking();
    // ---- End of the mahjong-level hooks.

    int m_nViewMode = 1;

private:
    // Writes the seat panel's, the game information's and (withGame) the
    // game object's geometry, skipping those the application does not have.
    void ForEachGeometry(const std::function<void(CSeatHelper&)>& write, bool withGame);
};

// The running application as the mahjong level sees it; null when the
// application is not one.
CMJGameApp* GetMJGameApp();
