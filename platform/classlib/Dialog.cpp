/*
 * Turns a named or numbered dialog template into a modal or modeless dialog window and routes the
 * dialog's messages. FindTemplate looks up the template and caches it in m_lpDialogTemplate.
 * DoModal and CreateIndirect both hand that template to CreateDlgWindow, with an owner chosen by
 * OwnerFor. The modal path then runs platform::RunModalDialog, using the thread's pre-translation
 * as its filter. WM_INITDIALOG centres an unplaced dialog before OnInitDialog runs, and any IDOK
 * or IDCANCEL command that CWnd::OnCommand leaves goes to OnOK or OnCancel, which move data
 * through UpdateData before calling EndDialog.
 */
#include "platform/classlib/Dialog.h"

#include <cstdio>

#include "platform/classlib/WinApp.h"
#include "platform/classlib/WinThread.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd) {}

const platform::res::DialogTemplate* CDialog::FindTemplate() {
    // The lookup runs only while nothing is cached, so each name is resolved once; Create clears
    // the cache whenever it sets a new name.
    if (!m_lpDialogTemplate && m_lpszTemplateName)
        m_lpDialogTemplate = platform::res::FindDialogTemplate(m_lpszTemplateName);
    // A null name also ends up here. The name goes through ResourceKey for printing because it may
    // be an id made by MAKEINTRESOURCE rather than a string.
    if (!m_lpDialogTemplate)
        std::fprintf(stderr, "dialog template %s not found\n",
                     platform::res::ResourceKey(m_lpszTemplateName).c_str());
    return m_lpDialogTemplate;
}

HWND CDialog::OwnerFor(CWnd* pParentWnd) const {
    // A parent that has a live window wins. Otherwise the main window is used, unless this dialog
    // is itself the main window, so a dialog never owns itself; null means no owner.
    if (pParentWnd && pParentWnd->m_hWnd)
        return pParentWnd->m_hWnd;
    CWnd* mainWnd = AfxGetMainWnd();
    return mainWnd && mainWnd != this ? mainWnd->m_hWnd : nullptr;
}

INT_PTR CDialog::DoModal() {
    const platform::res::DialogTemplate* dialogTemplate = FindTemplate();
    // An object whose window still exists is refused, so the same CDialog never runs two modal
    // loops at once.
    if (!dialogTemplate || m_hWnd)
        return -1;
    // The final true selects modal creation; CreateIndirect passes false for the modeless form.
    if (!CreateDlgWindow(*dialogTemplate, OwnerFor(m_pParentWnd), nullptr, true))
        return -1;
    // The thread's own pre-translation, so that this dialog (and its
    // subclasses) see their keys first.
    return platform::RunModalDialog(m_hWnd, [](MSG* pMsg) -> BOOL {
        CWinThread* thread = AfxGetThread();
        if (thread)
            return thread->PreTranslateMessage(pMsg);
        // With no thread object, the tree walk is called with a null first argument instead.
        return CWnd::WalkPreTranslateTree(nullptr, pMsg);
    });
}

BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd* pParentWnd) {
    m_lpszTemplateName = lpszTemplateName;
    // Clearing the cache makes FindTemplate look up the new name. A missing template reaches
    // CreateIndirect as null, which then runs PostNcDestroy.
    m_lpDialogTemplate = nullptr;
    return CreateIndirect(FindTemplate(), pParentWnd);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd);
}

BOOL CDialog::CreateIndirect(const platform::res::DialogTemplate* lpDialogTemplate, CWnd* pParentWnd) {
    // A null parent keeps the one given to the constructor.
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    m_lpDialogTemplate = lpDialogTemplate;
    // PostNcDestroy runs even though no window was made, so a dialog that deletes itself there is
    // already gone when FALSE comes back.
    if (!lpDialogTemplate) {
        PostNcDestroy();
        return FALSE;
    }
    // A child template is given its parent's own window, which may be null, not the top-level
    // owner that OwnerFor would pick.
    HWND owner = (lpDialogTemplate->style & WS_CHILD) ? (m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr)
                                                      : OwnerFor(m_pParentWnd);
    return CreateDlgWindow(*lpDialogTemplate, owner, nullptr, false);
}

void CDialog::EndDialog(int nResult) {
    ::EndDialog(m_hWnd, nResult);
}

void CDialog::NextDlgCtrl() const {
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0);
}

void CDialog::PrevDlgCtrl() const {
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
    if (pWndCtrl && pWndCtrl->m_hWnd)
        ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), TRUE);
}

void CDialog::SetDefID(UINT nID) {
    ::SendMessage(m_hWnd, DM_SETDEFID, nID, 0);
}

DWORD CDialog::GetDefID() const {
    return static_cast<DWORD>(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0));
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    // Keys and the mouse of this dialog go through the dialog manager.
    const bool input = (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) ||
                       (pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST);
    // Only keyboard and mouse messages go to IsDialogMessage. Its TRUE means the message was
    // consumed and must not be dispatched again.
    return input && m_hWnd && ::IsDialogMessage(m_hWnd, pMsg);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::CenterIfUnplaced() {
    // Child, DS_ABSALIGN and DS_CENTER templates are left alone. Only (0,0) counts as unplaced:
    // x=0,y=0 centres the dialog, but x=0,y=10 does not.
    if (!m_lpDialogTemplate || (m_lpDialogTemplate->style & (WS_CHILD | DS_ABSALIGN | DS_CENTER)))
        return;
    if (m_lpDialogTemplate->x == 0 && m_lpDialogTemplate->y == 0)
        CenterWindow();
}

BOOL CDialog::OnDialogCommand(WPARAM wParam) {
    // A click (or a menu or accelerator) on IDOK or IDCANCEL.
    if (HIWORD(wParam) != 0 && HIWORD(wParam) != 1)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        OnOK();
        return TRUE;
    case IDCANCEL:
        OnCancel();
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The control and the command routing first; what they leave is Enter's
    // and Escape's default.
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    return OnDialogCommand(wParam);
}

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    switch (message) {
    case WM_INITDIALOG:
        // Centring happens before OnInitDialog, so an override that moves the dialog has the last
        // word; its return value becomes the message result.
        CenterIfUnplaced();
        *pResult = OnInitDialog();
        return TRUE;
    default:
        return CWnd::OnWndMsg(message, wParam, lParam, pResult);
    }
}

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT) {
    CWnd* mainWnd = AfxGetMainWnd();
    HWND owner = mainWnd ? mainWnd->m_hWnd : nullptr;
    // Over a dialog that the main window's program has up, that dialog owns the box.
    HWND active = ::GetActiveWindow();
    // GA_ROOTOWNER climbs the owner chain. The active window takes the box only when its chain
    // ends at the main window, so a window under another top-level is never used.
    if (owner && active && ::GetAncestor(active, GA_ROOTOWNER) == owner)
        owner = active;
    CWinApp* app = AfxGetApp();
    // The caption is null when no application object exists.
    return ::MessageBox(owner, lpszText, app ? app->m_pszAppName : nullptr, nType);
}
