/*
 * The main safe-box dialog. On init it puts a web page in the placeholder's place, filtered by the
 * advert domain file, and shows the safe-box silver in a big bold font. The take and deposit
 * buttons open modal sub-dialogs that get the game name and the preset words. When a sub-dialog
 * ends with IDOK, this dialog also closes with IDOK, so the caller sees one completed operation.
 */
#include "client/SafeBoxDlg.h"

#include "client/GameApp.h"
#include "client/GamePaths.h"
#include "client/SafeBoxDepositDlg.h"
#include "client/SafeBoxTakeDlg.h"
#include "platform/win.h"

IMPLEMENT_DYNAMIC(CSafeBoxDlg, CSafeBoxDialogBase)

BOOL CSafeBoxDlg::OnInitDialog() {
    CSafeBoxDialogBase::OnInitDialog();
    CreateWebPage();
    m_bigFont.CreateFont(kBigFontHeight, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "system");
    if (CWnd* silver = GetDlgItem(kSilverId)) {
        ApplyFont(silver, m_bigFont);
        silver->SetWindowText((std::to_string(m_nSafeBoxSilver) + " 两").c_str());
    }
    return TRUE;
}

void CSafeBoxDlg::CreateWebPage() {
    // If the web control cannot be created, the dialog goes on without the page.
    if (!m_web.CreateFromStatic(kWebPlaceholderId, this))
        return;
    m_web.EnableUrlFilter(TRUE);
    m_web.SetUrlListFile(GetAdvertDomainFile().c_str());
    CRect client;
    GetClientRect(&client);
    // The page spans the full client width but only the top 58 pixels.
    m_web.MoveWindow(0, 0, client.Width(), kWebHeight);
    CGameApp* app = CGameApp::GetApp();
    // Without an app, the page URL is built from an empty short name.
    m_web.Navigate(GetCofferUrl(app ? app->GetShortName().c_str() : "").c_str());
}

BOOL CSafeBoxDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Only the low word, the control id, selects the button; everything else goes to the base.
    switch (LOWORD(wParam)) {
    case kTakeId:
        OnTake();
        return TRUE;
    case kDepositId:
        OnDeposit();
        return TRUE;
    default:
        return CSafeBoxDialogBase::OnCommand(wParam, lParam);
    }
}

HBRUSH CSafeBoxDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    // The base's transparent mode and null brush are kept; only the silver figure's text colour is
    // set to black.
    HBRUSH brush = CSafeBoxDialogBase::OnCtlColor(pDC, pWnd, nCtlColor);
    if (pWnd && pWnd->GetDlgCtrlID() == static_cast<int>(kSilverId))
        SetTextColor(pDC->GetSafeHdc(), RGB(0, 0, 0));
    return brush;
}

void CSafeBoxDlg::OnTake() {
    CSafeBoxTakeDlg dialog(this);
    dialog.SetGameName(m_strGameName);
    dialog.SetPresetWords(m_nPreset0, m_nPreset1);
    if (dialog.DoModal() == IDOK)
        EndDialog(IDOK);
}

void CSafeBoxDlg::OnDeposit() {
    CSafeBoxDepositDlg dialog(this);
    dialog.SetGameName(m_strGameName);
    dialog.SetPresetWords(m_nPreset0, m_nPreset1);
    if (dialog.DoModal() == IDOK)
        EndDialog(IDOK);
}
