#pragma once
// CWnd, the class library's window object: one object bound to one window
// handle. Every message of the window goes through WindowProc to a small
// virtual handler (OnCreate, OnTimer, ...) or, for the WM_USER and WM_APP
// ranges, to OnUserMessage; what a handler leaves alone goes to the window
// procedure the window had before the object took it over (Default).

#include "platform/classlib/CmdTarget.h"
#include "platform/classlib/DC.h"
#include "platform/classlib/MessageMap.h"
#include "platform/classlib/Object.h"
#include "platform/classlib/Rect.h"
#include "platform/controls/Notify.h"
#include "platform/res/Resources.h"
#include "platform/user/Dialog.h"
#include "platform/user/Focus.h"
#include "platform/user/Input.h"
#include "platform/user/MessageBox.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Paint.h"
#include "platform/user/Timer.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"

struct CCreateContext;
class CMenu;
class CFrameWnd;

#ifndef WM_CONTEXTMENU
#define WM_CONTEXTMENU 0x007B
#endif

class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
public:
    CWnd() = default;
    // Destroys a window that is still bound to the object.
    ~CWnd() override;

    HWND m_hWnd = nullptr;
    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }

    // Places in the z-order for SetWindowPos.
    static const CWnd& wndTop;
    static const CWnd& wndBottom;
    static const CWnd& wndTopMost;
    static const CWnd& wndNoTopMost;

    // The object bound to a window; for a live window without one (made
    // without an object, or by another program) a temporary object of this
    // thread, the same for the same window until the thread is idle
    // (AfxDeleteTempMaps), so keep it no longer than the message being
    // handled. Null for a null or dead handle.
    static CWnd* FromHandle(HWND hWnd);
    // The object bound to a window, or null: never a temporary one. Code that
    // looks for its own kind of object (a control's, a frame's) asks this.
    static CWnd* FromHandlePermanent(HWND hWnd);

    // Makes the window and binds it to this object before its first message.
    // When creation fails the object is unbound again; PostNcDestroy has run.
    virtual BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x,
                          int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                          LPVOID lpParam = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                  const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
    // A child window.
    virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr);
    // The object may be gone when this returns (PostNcDestroy of a
    // self-deleting window).
    virtual BOOL DestroyWindow();
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer);
    BOOL KillTimer(UINT_PTR nIDEvent);
    CWnd* GetParent() const;
    int GetDlgCtrlID() const;

    // Place, size and show state.
    BOOL ShowWindow(int nCmdShow);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    void BringWindowToTop();
    BOOL IsWindowVisible() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    void GetWindowRect(LPRECT lpRect) const;
    void GetClientRect(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    // Removes, then adds style bits; with flags, SetWindowPos(nFlags) follows.
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    void SetWindowText(LPCSTR lpszString);
    int GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const;
    int GetWindowTextLength() const;

    // Painting.
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT lpRect);
    void UpdateWindow();
    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, HRGN hrgnUpdate = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);

    // Focus, activation and capture; the windows are as FromHandle answers
    // them (temporary objects for windows without their own).
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetActiveWindow();
    static CWnd* GetActiveWindow();
    BOOL SetForegroundWindow();
    static CWnd* GetForegroundWindow();
    CWnd* SetCapture();
    static CWnd* GetCapture();

    // A modal loop for this window (the base of modal dialogs): posted
    // messages go through the thread's PreTranslateMessage first. Answers the
    // result given to EndModalLoop, or -1.
    virtual int RunModalLoop(DWORD dwFlags = 0);
    virtual void EndModalLoop(int nResult);

    // Offers a message to PreTranslateMessage of its window and of each parent
    // up to hWndStop; TRUE once one of them has handled it.
    static BOOL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);

    // Menus of the window (WndMenu.cpp): the system menu (null after a
    // revert) and the menu bar, as menu objects (temporary ones unless the
    // caller bound its own).
    CMenu* GetSystemMenu(BOOL bRevert) const;
    CMenu* GetMenu() const;
    BOOL SetMenu(CMenu* pMenu);
    void DrawMenuBar();
    // ---- Frames, views and message maps ----
    // The nearest frame among the parents (not this window itself); null
    // when there is none.
    CFrameWnd* GetParentFrame() const;
    // The outermost frame among this window and its parents.
    CFrameWnd* GetTopLevelFrame() const;
    // Sends the message to every child, top child first, and with bDeep to
    // their children after each child; with bOnlyPerm only to windows bound
    // to an object.
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE,
                                  BOOL bOnlyPerm = FALSE);
    // The first descendant with the id: a child first, where a child's own
    // descendant with the same id wins over the child; then deeper.
    CWnd* GetDescendantWindow(int nID, BOOL bOnlyPerm = FALSE) const;

protected:
    // WM_CONTEXTMENU: the window the user right-clicked (or pressed the menu
    // key in, then the point is (-1, -1)) and the point on the screen.
    virtual void OnContextMenu(CWnd* pWnd, CPoint pos);

public:
    // ---- end of frames, views and message maps ----

    // ---- Dialog windows and their controls ----
    // Makes the window from a dialog template, bound to this object before
    // its first message: a top-level dialog owned by pParentWnd's top-level
    // window, or, for a WS_CHILD template, a child of pParentWnd (form views
    // and dialog bars). When no window is made PostNcDestroy has run.
    BOOL CreateDlg(LPCSTR lpszTemplateName, CWnd* pParentWnd);
    virtual BOOL CreateDlgIndirect(const platform::res::DialogTemplate* lpDialogTemplate, CWnd* pParentWnd,
                                   HINSTANCE hInst = nullptr);
    // The control's object (FromHandle: a temporary one for a control
    // without its own), or null when there is no such control.
    CWnd* GetDlgItem(int nID) const;
    void SetDlgItemText(int nID, LPCSTR lpszString);
    int GetDlgItemText(int nID, LPSTR lpStr, int nMaxCount) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
    void CheckDlgButton(int nIDButton, UINT nCheck);
    UINT IsDlgButtonChecked(int nIDButton) const;
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    CWnd* GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
    void MapDialogRect(LPRECT lpRect) const;
    // Centres a top-level window on its owner (or pAlternateOwner), or on
    // the work area when the owner is hidden or minimised; a child window in
    // its parent. A top-level window stays on the work area.
    void CenterWindow(CWnd* pAlternateOwner = nullptr);
    // A message box owned by this window; the caption defaults to the
    // application's name.
    int MessageBox(LPCSTR lpszText, LPCSTR lpszCaption = nullptr, UINT nType = MB_OK);

protected:
    // The dialog window of a template bound to this object; a modal one is
    // made hidden, for RunModalDialog.
    BOOL CreateDlgWindow(const platform::res::DialogTemplate& dialogTemplate, HWND hWndParent, HINSTANCE hInst,
                         bool bModal);
    // ---- end of dialog windows ----

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Calls the handler of a message; FALSE when it has none.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The default handling of the message being handled.
    LRESULT Default();
    // Runs after the window has gone; a self-deleting window deletes itself here.
    virtual void PostNcDestroy();

    virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);
    virtual void OnDestroy();
    // Ends the thread's message loop when this is the thread's main window,
    // unbinds the object, then PostNcDestroy.
    virtual void OnNcDestroy();
    virtual void OnClose();
    virtual void OnTimer(UINT_PTR nIDEvent);
    virtual BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
    virtual void OnSize(UINT nType, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnShowWindow(BOOL bShow, UINT nStatus);
    virtual void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    virtual void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    virtual void OnPaint();
    // Answer TRUE when the background was erased (or needs no erasing).
    virtual BOOL OnEraseBkgnd(CDC* pDC);
    virtual void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    virtual int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    virtual void OnEnable(BOOL bEnable);
    virtual void OnSetFocus(CWnd* pOldWnd);
    virtual void OnKillFocus(CWnd* pNewWnd);
    virtual BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    virtual void OnMouseMove(UINT nFlags, CPoint point);
    virtual void OnMouseLeave();
    // The point is on the screen.
    virtual BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    virtual void OnLButtonDown(UINT nFlags, CPoint point);
    virtual void OnLButtonUp(UINT nFlags, CPoint point);
    virtual void OnLButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnRButtonDown(UINT nFlags, CPoint point);
    virtual void OnRButtonUp(UINT nFlags, CPoint point);
    virtual void OnRButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnMButtonDown(UINT nFlags, CPoint point);
    virtual void OnMButtonUp(UINT nFlags, CPoint point);
    virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnCaptureChanged(CWnd* pWnd);
    virtual void OnCancelMode();
    virtual void OnSysColorChange();
    // Messages from WM_USER up: answer TRUE with the result for a message
    // handled, FALSE to leave it to the default handling.
    virtual BOOL OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

    // ---- Controls: notifications, reflection and subclassing ----------------
public:
    // Binds the object to a window without taking over its messages; FALSE
    // when the object already has a window, the window has an object, or the
    // object is a temporary one of FromHandle.
    BOOL Attach(HWND hWndNew);
    // Unbinds the object and answers its window, which lives on.
    HWND Detach();
    // Binds the object to an existing window and takes over its messages
    // (PreSubclassWindow runs first); what the object leaves alone goes to the
    // window's former procedure.
    BOOL SubclassWindow(HWND hWnd);
    // The same for the parent's child with the id (0 is a valid id: a list
    // view's header has it).
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    // Gives the window its former procedure back and unbinds the object.
    HWND UnsubclassWindow();
    // Runs once the object is bound to its window, by creation or by
    // subclassing, before the object handles any message of it.
    virtual void PreSubclassWindow();
    // Offers the message being handled to the control's own object first
    // (OnChildNotify); TRUE with the result when the control handled it.
    static BOOL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = nullptr);

protected:
    // WM_COMMAND: a control's notification (lParam the control, HIWORD(wParam)
    // the code) is reflected to the control first; TRUE once handled. The base
    // handles nothing else; command routing builds on this.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // WM_NOTIFY (lParam an NMHDR): reflected to the control first; TRUE with
    // *pResult once handled.
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // WM_CTLCOLOR*: the brush that paints the control's background; the
    // control's own CtlColor answers first, else the default colours.
    virtual HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    // Owner draw of a control: reflected to the control's class (DrawItem,
    // MeasureItem of the wrappers), else the default handling.
    virtual void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual UINT OnGetDlgCode();

    // A notification this control sent to its parent, handed back to it
    // before the parent sees it; TRUE when the control handled it (the parent
    // then does nothing more). The base calls ReflectChildNotify.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Calls the reflected handlers below by message.
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // A WM_COMMAND notification code of this control (BN_CLICKED, EN_CHANGE,
    // ...); TRUE when handled.
    virtual BOOL OnReflectedCommand(UINT nCode);
    // A WM_NOTIFY of this control; TRUE with *pResult when handled.
    virtual BOOL OnReflectedNotify(NMHDR* pNMHDR, LRESULT* pResult);
    // The control's own background brush for its WM_CTLCOLOR*; null leaves
    // it to the parent.
    virtual HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);

private:
    static LRESULT CALLBACK WndProcThunk(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    static void BindCreatingWindow(HWND hWnd);
    // A window made by CreateEx gets PreSubclassWindow once WM_NCCREATE is done.
    bool m_preSubclassPending = false;
    // ---- end of the controls block ------------------------------------------

    // The window procedure the window had before the object took it over.
    WNDPROC m_pfnSuper = nullptr;
};

// The name of a window class with DefWindowProc and the given attributes,
// registered on first use; the same attributes give the same class.
LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr,
                           HICON hIcon = nullptr);
