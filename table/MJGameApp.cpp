#include "table/MJGameApp.h"

#include "client/GamePanes.h"
#include "client/GameSession.h"
#include "client/GameUtil.h"
#include "net/VxlLog.h"
#include "table/MJGame.h"
#include "table/MJGameInfo.h"
#include "table/MJSeatPanel.h"

IMPLEMENT_DYNAMIC(CMJGameApp, CGameApp)

namespace {

// Resynchronisation attempts after a failed game request, and the pause
// after each failed one.
constexpr int kResyncAttempts = 3;
constexpr DWORD kResyncPauseMs = 3000;
constexpr int kFailureBoxCountdown = 10;

void ResetTablePane() {
    GamePanes* panes = GetGamePanes();
    if (GameTablePane* table = panes ? panes->GetTableView() : nullptr)
        table->ResetTable();
}

} // namespace

CMJGameApp* GetMJGameApp() {
    return dynamic_cast<CMJGameApp*>(CGameApp::GetApp());
}

CMJGameApp::CMJGameApp(LPCSTR shortName, int defaultPort, int versionMajor, int versionMinor)
    : CGameApp(shortName, defaultPort, versionMajor, versionMinor) {}

BOOL CMJGameApp::InitInstance() {
    if (CMJGameEx* game = GetGame())
        SetViewMode(game->GetSeatModel().m_nViewMode);
    return CGameApp::InitInstance();
}

BOOL CMJGameApp::IsPlaying() {
    if (m_nViewMode == 1 || IsOfflineMode())
        return CGameApp::IsPlaying();
    CMJGameEx* game = GetGame();
    return game && game->m_bPlaying == 1;
}

void CMJGameApp::PlaySoundRes(UINT nSoundId, DWORD dwFlags) {
    if (IsSilent())
        return;
    PlaySoundResourceEx(nSoundId, dwFlags);
}

CMJGameEx* CMJGameApp::GetGame() {
    return nullptr;
}

CMJSeatPanel* CMJGameApp::GetSeatPanel() {
    return nullptr;
}

CMJGameInfo* CMJGameApp::GetGameInfo() {
    return nullptr;
}

void CMJGameApp::OnNetworkFailure() {
    if (IsOfflineMode())
        return;
    CWnd* mainWnd = m_pMainWnd;
    CGameSession* session = GetSession();
    // A connection that has ended takes the lost-connection path alone: the
    // frame tells the player once, and nothing can go over it.
    const auto ended = [session] {
        if (!session || !session->HasConnectionEnded())
            return false;
        VxlLogPrintf("resynchronisation left to the lost connection\r\n");
        return true;
    };
    bool resynced = false;
    for (int attempt = 0; attempt < kResyncAttempts && session && !resynced; ++attempt) {
        std::string errorText;
        resynced = session->RequestResync(errorText) != FALSE;
        if (!resynced) {
            VxlLogPrintf("resynchronisation %d failed: %s\r\n", attempt + 1, errorText.c_str());
            if (ended())
                return;
            Sleep(kResyncPauseMs);
        }
    }
    if (!resynced) {
        if (ended())
            return;
        int countdown = kFailureBoxCountdown;
        ShowMessageBox("您的网络出现了异常，请重新登录大厅。", "确定", "取消", &countdown,
                       MB_OKCANCEL | MB_ICONINFORMATION);
        if (mainWnd) {
            CloseSession();
            if (mainWnd->m_hWnd)
                mainWnd->PostMessage(WM_CLOSE, 0, 0);
        }
        return;
    }
    ResetTablePane();
    CMJGameEx* game = GetGame();
    if (m_nViewMode == 1) {
        if (CMJSeatPanel* panel = GetSeatPanel())
            panel->RedrawAfterRestore();
        if (game)
            game->RestoreRunningGame();
        if (CWnd* view = GetTableViewWnd(); view && view->m_hWnd)
            view->Invalidate();
        return;
    }
    if (game) {
        game->ResetTable();
        game->RestoreRunningGame();
        game->RelayoutAll(100);
    }
}

// This level has no frame of its own: the product makes the main window.
BOOL CMJGameApp::CreateMainWindow() {
    return FALSE;
}

void CMJGameApp::ShowPlayerInfo(UserRecord*) {}

BOOL CMJGameApp::IsRejectKanPaiAsk() {
    return FALSE;
}

void CMJGameApp::ShowSettingsDialog() {}

void CMJGameApp::RefreshRanking() {}

// The geometry setters write the seat panel, the game information and the
// game object's own copy alike.
void CMJGameApp::SetChairCount(int n) {
    ForEachGeometry([n](CSeatHelper& geometry) { geometry.m_nChairCount = n; }, true);
}

void CMJGameApp::SetSecondCount(int n) {
    ForEachGeometry([n](CSeatHelper& geometry) { geometry.m_nSecondCount = n; }, true);
}

void CMJGameApp::SetModeWord(int n) {
    ForEachGeometry([n](CSeatHelper& geometry) { geometry.m_nModeWord = n; }, true);
}

// The view mode goes to the seat panel, the game information and the
// application, not to the game object.
void CMJGameApp::SetViewMode(int n) {
    ForEachGeometry([n](CSeatHelper& geometry) { geometry.m_nViewMode = n; }, false);
    m_nViewMode = n;
}

COLORREF CMJGameApp::GetPaneBackColor() {
    return 0xFFFFF0;
}

void CMJGameApp::ForEachGeometry(const std::function<void(CSeatHelper&)>& write, bool withGame) {
    if (CMJSeatPanel* panel = GetSeatPanel())
        write(*panel);
    if (withGame) {
        if (CMJGameEx* game = GetGame())
            write(game->GetSeatModel());
    }
    if (CMJGameInfo* info = GetGameInfo())
        write(*info);
}
