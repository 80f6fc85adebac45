#pragma once
// CDialog, the class library's dialog: a window made from a dialog template,
// modal (DoModal runs it in a nested loop with its owner disabled) or
// modeless (Create). Its controls' commands IDOK and IDCANCEL reach OnOK and
// OnCancel; the keys of the dialog (Tab, Enter, Escape) are handled in
// PreTranslateMessage. A modeless dialog that should delete itself destroys
// its window in OnOK/OnCancel and deletes itself in PostNcDestroy.

#include "platform/classlib/Wnd.h"

class CDialog;

// What DoDataExchange gets: the dialog and the direction of the exchange.
class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
    // TRUE: from the controls into the members; FALSE: the other way.
    BOOL m_bSaveAndValidate = FALSE;
    CWnd* m_pDlgWnd = nullptr;
};

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog() = default;
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);

    // Modal: made from the template, owned by the parent's top-level window
    // (the thread's main window when there is none), which is disabled until
    // the dialog ends. Answers EndDialog's result, -1 when it cannot be made.
    virtual INT_PTR DoModal();
    // Modeless, owned like a modal dialog; shown when the template says so.
    using CWnd::Create;
    virtual BOOL Create(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    virtual BOOL CreateIndirect(const platform::res::DialogTemplate* lpDialogTemplate, CWnd* pParentWnd = nullptr);
    // Ends a modal dialog with the result (its loop ends once the handler
    // returns); hides a modeless one.
    void EndDialog(int nResult);

    // The focus to the next or previous tab stop, or to a control.
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    // The button Enter presses.
    void SetDefID(UINT nID);
    DWORD GetDefID() const;

    // Runs DoDataExchange; TRUE (nothing here refuses an exchange).
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    // After the controls exist: UpdateData(FALSE); TRUE puts the focus on the
    // first tab stop.
    virtual BOOL OnInitDialog();
    // UpdateData(TRUE), then EndDialog(IDOK).
    virtual void OnOK();
    // EndDialog(IDCANCEL).
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* pDX);

    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // IDOK and IDCANCEL clicked (or chosen) call OnOK and OnCancel, unless the
    // control or a handler of the command took it.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    LPCSTR m_lpszTemplateName = nullptr;
    const platform::res::DialogTemplate* m_lpDialogTemplate = nullptr;
    CWnd* m_pParentWnd = nullptr;

private:
    // The template to make the dialog from, null (with a log line) when
    // there is none.
    const platform::res::DialogTemplate* FindTemplate();
    // The window that owns the dialog.
    HWND OwnerFor(CWnd* pParentWnd) const;
    // A top-level dialog whose template gives it no place is centred on its owner.
    void CenterIfUnplaced();
    BOOL OnDialogCommand(WPARAM wParam);
};

// A message box owned by the thread's main window (when there is one),
// titled with the application's name.
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
