/*
 * Runs the application's start-up and shut-down and keeps the four game settings in the [GAMESET]
 * section of the game ini. InitInstance loads the settings and sets four chairs before the base
 * start-up, then builds the main window from a single-document template. ExitInstance writes the
 * settings back, so changes made in the settings dialog live only in the member fields until exit.
 * The player details dialog is made once as a modeless window and found again through its stored
 * pointer and handle.
 */
#include "app/MJGameAppEx.h"

#include "app/AdvertBetViewEx.h"
#include "app/GameSettingsDlg.h"
#include "app/MainFrame.h"
#include "app/PlayerInfoDlg.h"
#include "client/GameDoc.h"
#include "client/GamePaths.h"
#include "client/GameUtil.h"
#include "client/GameView.h"
#include "net/VxlLog.h"
#include "script/ScriptHost.h"

IMPLEMENT_DYNAMIC(CMJGameAppEx, CMJGameApp)

namespace {

constexpr char kSection[] = "GAMESET";
// The main window's template: title string, icon and menu.
constexpr UINT kMainTemplateId = 128;

// The ini holds only strings, so the value is written as text; LoadSettings reads it back with
// GetPrivateProfileInt.
void WriteIniInt(const std::string& ini, LPCSTR key, int value) {
    WritePrivateProfileString(kSection, key, FormatInt(value).c_str(), ini.c_str());
}

// A pane's window rectangle on the screen; empty without the pane.
CRect ScreenRectOf(CWnd* pane) {
    CRect rect(0, 0, 0, 0);
    if (pane && pane->m_hWnd)
        pane->GetWindowRect(&rect);
    return rect;
}

} // namespace

CSkinManagerEx::~CSkinManagerEx() = default;

CMJGameAppEx::CMJGameAppEx() : CMJGameApp("Qorv", 31103, 14, 0) {}

// The details dialog lives until the process ends; a window still open is
// closed with the application.
CMJGameAppEx::~CMJGameAppEx() {
    if (CPlayerInfoDlg* dialog = GetPlayerInfoDlg())
        dialog->DestroyWindow();
}

BOOL CMJGameAppEx::InitInstance() {
    // Every engine the table starts from now on loads the skin's scripts.
    InstallScriptHost();
    // The settings are loaded first, so they are in place before the base start-up runs.
    LoadSettings();
    SetChairCount(4);
    if (!CMJGameApp::InitInstance())
        return FALSE;
    return CreateMainWindow();
}

BOOL CMJGameAppEx::CreateMainWindow() {
    auto* mainTemplate = new CSingleDocTemplate(kMainTemplateId, RUNTIME_CLASS(CGameDoc), RUNTIME_CLASS(CMainFrame),
                                                RUNTIME_CLASS(CGameView));
    AddDocTemplate(mainTemplate);
    CCommandLineInfo commandLine;
    ParseCommandLine(commandLine);
    // Whatever the command line named, the shell command is forced to a new document, so the
    // template builds the frame, document and view.
    commandLine.m_nShellCommand = CCommandLineInfo::FileNew;
    m_nCmdShow = SW_SHOWMAXIMIZED;
    // The frame is taken from m_pMainWnd only when the shell command succeeded; a missing or
    // windowless frame fails the start-up.
    auto* frame = ProcessShellCommand(commandLine) ? dynamic_cast<CFrameWnd*>(m_pMainWnd) : nullptr;
    if (!frame || !frame->m_hWnd) {
        VxlLogWrite("the main window could not be made\r\n");
        return FALSE;
    }
    // Brought to the front once, without staying on top.
    frame->SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    frame->SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    frame->UpdateWindow();
    frame->SetForegroundWindow();
    const std::string title = GetTitleText();
    // SetTitle stores the frame's title and SetWindowText sets the caption shown now; both carry
    // the same text.
    frame->SetTitle(title.c_str());
    frame->SetWindowText(title.c_str());
    VxlLogPrintf("STARTUP window-shown tick=%lu\r\n", static_cast<unsigned long>(GetTickCount()));
    AnnounceFrame(frame->m_hWnd);
    return TRUE;
}

int CMJGameAppEx::ExitInstance() {
    SaveSettings();
    return CGameApp::ExitInstance();
}

// ---- Settings ----

void CMJGameAppEx::LoadSettings() {
    const std::string ini = GetGameIniPath(m_strShortName.c_str());
    // Missing keys give the defaults: quick catch on, the other three 0.
    m_nQuickCatch = static_cast<int>(GetPrivateProfileInt(kSection, "QuickCatch", 1, ini.c_str()));
    m_nSilence = static_cast<int>(GetPrivateProfileInt(kSection, "Silence", 0, ini.c_str()));
    m_nRejectKanPaiAsk = static_cast<int>(GetPrivateProfileInt(kSection, "RejectKanPaiAsk", 0, ini.c_str()));
    m_nLanguage = static_cast<int>(GetPrivateProfileInt(kSection, "Language", 0, ini.c_str()));
}

void CMJGameAppEx::SaveSettings() {
    const std::string ini = GetGameIniPath(m_strShortName.c_str());
    WriteIniInt(ini, "QuickCatch", m_nQuickCatch);
    WriteIniInt(ini, "Silence", m_nSilence);
    WriteIniInt(ini, "RejectKanPaiAsk", m_nRejectKanPaiAsk);
    WriteIniInt(ini, "Language", m_nLanguage);
}

// The new values reach the ini only at exit.
void CMJGameAppEx::ShowSettingsDialog() {
    CGameSettingsDlg dialog(m_pMainWnd);
    dialog.m_nSilence = m_nSilence;
    dialog.m_nRejectKanPaiAsk = m_nRejectKanPaiAsk;
    dialog.m_nQuickCatch = m_nQuickCatch;
    dialog.m_nLanguage = m_nLanguage;
    if (dialog.DoModal() != IDOK)
        return;
    // Compared before the copy, since afterwards both sides hold the new value.
    const bool languageChanged = dialog.m_nLanguage != m_nLanguage;
    m_nSilence = dialog.m_nSilence;
    m_nRejectKanPaiAsk = dialog.m_nRejectKanPaiAsk;
    m_nQuickCatch = dialog.m_nQuickCatch;
    m_nLanguage = dialog.m_nLanguage;
    if (languageChanged)
        m_seatPanel.ChooseVoiceFolders();
}

void CMJGameAppEx::RefreshRanking() {
    // There is nothing to refresh without a main window or a ranking page. The click also needs
    // the frame to be the mahjong frame and its advert pane to be the advert view.
    if (!m_pMainWnd || GetRankingPage().empty())
        return;
    auto* frame = dynamic_cast<CMJGameFrameWnd*>(m_pMainWnd);
    auto* advert = frame ? dynamic_cast<CAdvertBetViewEx*>(frame->GetAdvertView()) : nullptr;
    if (advert)
        advert->GetWebControl()->ClickLinkByText("刷新排名");
}

// ---- Player details ----

CPlayerInfoDlg* CMJGameAppEx::GetPlayerInfoDlg() const {
    // The pointer alone is not enough: the window map must still map the saved handle to this same
    // object. That check fails once the modeless dialog's window has gone and the dialog has
    // deleted itself.
    if (!m_pPlayerInfoDlg || !m_hPlayerInfoDlg || CWnd::FromHandlePermanent(m_hPlayerInfoDlg) != m_pPlayerInfoDlg)
        return nullptr;
    return m_pPlayerInfoDlg;
}

void CMJGameAppEx::ShowPlayerInfo(UserRecord* user) {
    if (!user)
        return;
    // A looker-on's record gets the name of the player in the chair it watches.
    if (user->lookOn)
        user->watchedName = GetChairUserName(user->chair);
    CPlayerInfoDlg* dialog = GetPlayerInfoDlg();
    if (!dialog) {
        dialog = new CPlayerInfoDlg;
        // A dialog that could not be made has already deleted itself, as
        // every modeless dialog does when its window goes.
        if (!dialog->Create(m_pMainWnd)) {
            VxlLogWrite("the player details could not be shown\r\n");
            return;
        }
        m_pPlayerInfoDlg = dialog;
        m_hPlayerInfoDlg = dialog->m_hWnd;
    }
    // Left of the player list, level with the table pane's top.
    auto* frame = dynamic_cast<CMJGameFrameWnd*>(m_pMainWnd);
    const CRect players = ScreenRectOf(frame ? frame->GetRightPane(CMJGameFrameWnd::kPlayerRow) : nullptr);
    const CRect table = ScreenRectOf(frame ? frame->GetTablePaneWnd() : nullptr);
    CRect own;
    dialog->GetWindowRect(&own);
    // Example: with the player list's left edge at 900 and a 300-wide dialog, x = 900 - 300 - 5 =
    // 595, with the top level with the table pane's top. Without panes both rectangles are empty,
    // so the dialog goes to (-305, 0).
    dialog->SetWindowPos(&CWnd::wndTop, players.left - own.Width() - kDetailsGap, table.top, 0, 0,
                         SWP_NOSIZE);
    dialog->Fill(user);
    dialog->Invalidate();
    dialog->UpdateWindow();
    dialog->ShowWindow(SW_SHOW);
}

// ---- Hooks ----

BOOL CMJGameAppEx::IsQuickCatch() {
    return m_nQuickCatch ? TRUE : FALSE;
}

BYTE* CMJGameAppEx::GetGameDataBuffer() {
    return m_gameInfo.GetStateArea();
}

BOOL CMJGameAppEx::IsRejectKanPaiAsk() {
    return m_nRejectKanPaiAsk;
}

BOOL CMJGameAppEx::IsSilent() {
    return m_nSilence;
}
