#include "app/MJGameAppEx.h"

#include "app/MainFrame.h"
#include "client/GameDoc.h"
#include "client/GamePaths.h"
#include "client/GameUtil.h"
#include "client/GameView.h"
#include "net/VxlLog.h"

IMPLEMENT_DYNAMIC(CMJGameAppEx, CMJGameApp)

namespace {

constexpr char kSection[] = "GAMESET";
// The main window's template: title string, icon and menu.
constexpr UINT kMainTemplateId = 128;

void WriteIniInt(const std::string& ini, LPCSTR key, int value) {
    WritePrivateProfileString(kSection, key, FormatInt(value).c_str(), ini.c_str());
}

} // namespace

CMJGameAppEx::CMJGameAppEx() : CMJGameApp("Qorv", 31103, 14, 0) {}

BOOL CMJGameAppEx::InitInstance() {
    LoadSettings();
    SetChairCount(4);
    if (!CMJGameApp::InitInstance())
        return FALSE;
    return CreateMainWindow();
}

BOOL CMJGameAppEx::CreateMainWindow() {
    ShowWaitBanner("正在创建游戏窗口......", TRUE);
    auto* mainTemplate = new CSingleDocTemplate(kMainTemplateId, RUNTIME_CLASS(CGameDoc), RUNTIME_CLASS(CMainFrame),
                                                RUNTIME_CLASS(CGameView));
    AddDocTemplate(mainTemplate);
    m_nCmdShow = SW_SHOWMAXIMIZED;
    auto* frame = mainTemplate->OpenDocumentFile(nullptr, TRUE) ? dynamic_cast<CFrameWnd*>(m_pMainWnd) : nullptr;
    if (!frame || !frame->m_hWnd) {
        VxlLogWrite("the main window could not be made\r\n");
        ShowWaitBanner(nullptr, FALSE);
        return FALSE;
    }
    const std::string title = GetTitleText();
    frame->SetTitle(title.c_str());
    frame->SetWindowText(title.c_str());
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    frame->UpdateWindow();
    VxlLogPrintf("STARTUP window-shown tick=%lu\r\n", static_cast<unsigned long>(GetTickCount()));
    ShowWaitBanner(nullptr, FALSE);
    AnnounceFrame(frame->m_hWnd);
    return TRUE;
}

int CMJGameAppEx::ExitInstance() {
    SaveSettings();
    return CGameApp::ExitInstance();
}

void CMJGameAppEx::LoadSettings() {
    const std::string ini = GetGameIniPath(m_strShortName.c_str());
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
