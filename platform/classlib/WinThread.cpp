/*
 * Implements the class library's thread object. Each thread records its object in a thread-local
 * pointer for AfxGetThread. ThreadEntry runs a new thread's InitInstance, then Run or
 * ExitInstance, then calls platform::DestroyThreadWindows before Delete. Run is an idle-aware
 * message pump built on PumpMessage, OnIdle and IsIdleMessage, and AfxBeginThread makes the object
 * from its run-time class and starts it through CreateThread.
 */
#include "platform/classlib/WinThread.h"

#include "platform/base/Sync.h"
#include "platform/classlib/HandleMap.h"
#include "platform/classlib/Wnd.h"

IMPLEMENT_DYNAMIC(CWinThread, CObject)

namespace {
thread_local CWinThread* t_currentThread = nullptr;
} // namespace

CWinThread::~CWinThread() {
    if (m_hThread)
        CloseHandle(m_hThread);
    if (t_currentThread == this)
        t_currentThread = nullptr;
}

void CWinThread::SetCurrent(CWinThread* pThread) {
    t_currentThread = pThread;
}

DWORD CWinThread::ThreadEntry(LPVOID parameter) {
    auto* thread = static_cast<CWinThread*>(parameter);
    t_currentThread = thread;
    int code = 0;
    if (thread->InitInstance()) {
        code = thread->Run();
    } else {
        if (thread->m_pMainWnd)
            thread->m_pMainWnd->DestroyWindow();
        code = thread->ExitInstance();
    }
    // Windows left behind go on their own thread while the object still exists.
    platform::DestroyThreadWindows();
    // Delete may free the object, so afterwards only the exit code, held in a local, is used.
    thread->Delete();
    t_currentThread = nullptr;
    return static_cast<DWORD>(code);
}

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
    DWORD id = 0;
    HANDLE handle = ::CreateThread(lpSecurityAttrs, nStackSize, &CWinThread::ThreadEntry, this,
                                   dwCreateFlags | CREATE_SUSPENDED, &id);
    if (!handle)
        return FALSE;
    m_hThread = handle;
    m_nThreadID = id;
    platform::CreateMessageQueue(id);
    if (!(dwCreateFlags & CREATE_SUSPENDED))
        ::ResumeThread(handle);
    return TRUE;
}

DWORD CWinThread::ResumeThread() {
    return ::ResumeThread(m_hThread);
}

BOOL CWinThread::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostThreadMessage(m_nThreadID, message, wParam, lParam);
}

CWnd* CWinThread::GetMainWnd() {
    return m_pMainWnd;
}

BOOL CWinThread::InitInstance() {
    return FALSE;
}

int CWinThread::Run() {
    // Idle phase: while the queue is empty, OnIdle is called with counts 0, 1, 2 and so on until
    // it answers FALSE, after which the loop blocks in GetMessage. Example: an OnIdle that answers
    // TRUE once is called with 0 and 1, then the thread waits.
    bool idle = true;
    LONG idleCount = 0;
    for (;;) {
        while (idle && !::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE))
            if (!OnIdle(idleCount++))
                idle = false;
        do {
            if (!PumpMessage())
                return ExitInstance();
            // Any message other than WM_PAINT reopens the idle phase with the count back at 0.
            if (IsIdleMessage(&m_msgCur)) {
                idle = true;
                idleCount = 0;
            }
        } while (::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinThread::PumpMessage() {
    // GetMessage answers 0 for WM_QUIT and -1 on error, and both end the loop.
    if (::GetMessage(&m_msgCur, nullptr, 0, 0) <= 0)
        return FALSE;
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessage(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
    if (!pMsg->hwnd)
        return DispatchThreadMessageEx(pMsg);
    CWnd* mainWnd = GetMainWnd();
    // Without a main window the walk has no stop and climbs to the top-level ancestor.
    return CWnd::WalkPreTranslateTree(mainWnd ? mainWnd->m_hWnd : nullptr, pMsg);
}

BOOL CWinThread::OnIdle(LONG) {
    // Temporary objects of FromHandle live until the thread is idle.
    AfxDeleteTempMaps();
    return FALSE;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg) {
    // Painting does not count as activity that would call for idle work.
    return pMsg->message != WM_PAINT;
}

int CWinThread::ExitInstance() {
    return static_cast<int>(m_msgCur.wParam);
}

BOOL CWinThread::DispatchThreadMessageEx(MSG*) {
    return FALSE;
}

void CWinThread::Delete() {
    if (m_bAutoDelete)
        delete this;
}

CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int, UINT nStackSize, DWORD dwCreateFlags,
                           LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
    if (!pThreadClass || !pThreadClass->IsDerivedFrom(RUNTIME_CLASS(CWinThread)))
        return nullptr;
    auto* thread = static_cast<CWinThread*>(pThreadClass->CreateObject());
    if (!thread)
        return nullptr;
    if (!thread->CreateThread(dwCreateFlags, nStackSize, lpSecurityAttrs)) {
        delete thread;
        return nullptr;
    }
    return thread;
}

CWinThread* AfxGetThread() {
    return t_currentThread;
}

CWnd* AfxGetMainWnd() {
    CWinThread* thread = AfxGetThread();
    return thread ? thread->GetMainWnd() : nullptr;
}
