#pragma once
// CWnd, the class library's window object: one object bound to one window
// handle. Every message of the window goes through WindowProc to a small
// virtual handler (OnCreate, OnTimer, ...) or, for the WM_USER and WM_APP
// ranges, to OnUserMessage; what a handler leaves alone goes to the window
// procedure the window had before the object took it over (Default).

#include "platform/classlib/Object.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Timer.h"
#include "platform/user/Window.h"

struct CCreateContext;

class CWnd : public CObject {
    DECLARE_DYNCREATE(CWnd)
public:
    CWnd() = default;
    // Destroys a window that is still bound to the object.
    ~CWnd() override;

    HWND m_hWnd = nullptr;
    operator HWND() const { return m_hWnd; }

    // The object bound to a window, or null: a window made without an object
    // (or by another program) has none.
    static CWnd* FromHandle(HWND hWnd);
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

    // A modal loop for this window (the base of modal dialogs): posted
    // messages go through the thread's PreTranslateMessage first. Answers the
    // result given to EndModalLoop, or -1.
    virtual int RunModalLoop(DWORD dwFlags = 0);
    virtual void EndModalLoop(int nResult);

    // Offers a message to PreTranslateMessage of its window and of each parent
    // up to hWndStop; TRUE once one of them has handled it.
    static BOOL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);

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
    // Messages from WM_USER up: answer TRUE with the result for a message
    // handled, FALSE to leave it to the default handling.
    virtual BOOL OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

private:
    static LRESULT CALLBACK WndProcThunk(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    static void BindCreatingWindow(HWND hWnd);
    void Attach(HWND hWnd);
    void Detach();

    // The window procedure the window had before the object took it over.
    WNDPROC m_pfnSuper = nullptr;
};

// The name of a window class with DefWindowProc and the given attributes,
// registered on first use; the same attributes give the same class.
LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr,
                           HICON hIcon = nullptr);
