#pragma once
// CWinThread, a thread of the class library with its own message loop: a
// user-interface thread runs InitInstance, then its loop (Run) until WM_QUIT,
// then ExitInstance, and deletes its object when it ends (m_bAutoDelete).

#include "platform/base/Thread.h"
#include "platform/classlib/CmdTarget.h"
#include "platform/user/UserTypes.h"

#define THREAD_PRIORITY_NORMAL 0

class CWnd;

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread() = default;
    // Closes the thread's handle.
    ~CWinThread() override;

    // Starts the thread. It has a message queue as soon as this returns, so
    // messages can be posted to it at once, even with CREATE_SUSPENDED.
    BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0,
                      LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
    DWORD ResumeThread();
    BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);
    virtual CWnd* GetMainWnd();

    // FALSE (the default) ends the thread without running the loop.
    virtual BOOL InitInstance();
    // The message loop: answers ExitInstance's result once WM_QUIT arrives.
    virtual int Run();
    // Thread messages go to DispatchThreadMessageEx; window messages to
    // PreTranslateMessage of their window and its parents up to the main window.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Takes and dispatches one message; FALSE on WM_QUIT.
    virtual BOOL PumpMessage();
    // Called while the queue is empty, with a count that restarts after each
    // message; answer TRUE for more idle calls.
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL IsIdleMessage(MSG* pMsg);
    // Answers the thread's exit code: the WM_QUIT's wParam.
    virtual int ExitInstance();
    // A message posted to the thread itself (no window); TRUE when handled.
    virtual BOOL DispatchThreadMessageEx(MSG* pMsg);
    // Deletes the object when m_bAutoDelete is set.
    virtual void Delete();

    CWnd* m_pMainWnd = nullptr;
    BOOL m_bAutoDelete = TRUE;
    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    // The message being handled by the loop.
    MSG m_msgCur;

protected:
    // Makes an object the calling thread's current thread object (AfxGetThread).
    static void SetCurrent(CWinThread* pThread);

private:
    static DWORD ThreadEntry(LPVOID parameter);
};

// Makes an object of a run-time class derived from CWinThread and starts it as
// a user-interface thread; null when the class is not such a class or the
// thread cannot start. The object deletes itself when the thread ends.
CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority = THREAD_PRIORITY_NORMAL,
                           UINT nStackSize = 0, DWORD dwCreateFlags = 0,
                           LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
// The calling thread's thread object: the application on the main thread.
CWinThread* AfxGetThread();
// The calling thread's main window.
CWnd* AfxGetMainWnd();
