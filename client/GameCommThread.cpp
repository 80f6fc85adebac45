#include "client/GameCommThread.h"

#include <cstring>
#include <mutex>
#include <string>

#include "net/VxlLog.h"
#include "net/VxlMessage.h"

IMPLEMENT_DYNCREATE(CGameCommThread, CWinThread)

namespace {

// How long a starter waits for the new thread's windows.
constexpr DWORD kReadyWaitMs = 10000;

// The running thread. Posting goes by thread id, which stays harmless after
// the object has deleted itself.
struct RunningThread {
    std::mutex lock;
    CGameCommThread* thread = nullptr;
    DWORD threadId = 0;
    HWND bannerWnd = nullptr;
    std::shared_ptr<CommThreadSignals> signals;
};

RunningThread& Current() {
    static RunningThread running;
    return running;
}

} // namespace

CommThreadSignals::~CommThreadSignals() {
    if (ready)
        CloseHandle(ready);
    if (ended)
        CloseHandle(ended);
}

CGameCommThread::~CGameCommThread() {
    if (m_signals) {
        // Ended first: a starter woken by ready (when InitInstance failed)
        // then sees at once that the thread is gone.
        SetEvent(m_signals->ended);
        SetEvent(m_signals->ready);
    }
}

char* CGameCommThread::NewBannerText(LPCSTR text) {
    const size_t length = text ? std::strlen(text) : 0;
    char* block = new char[length + 2]();
    if (length)
        std::memcpy(block, text, length);
    return block;
}

void CGameCommThread::FreeBannerText(char* block) {
    delete[] block;
}

BOOL CGameCommThread::InitInstance() {
    BOOL ok = m_wndHidden.CreateEx(0, nullptr, "", 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                   nullptr, nullptr);
    if (ok) {
        m_pMainWnd = &m_wndHidden;
        ok = m_dlgBanner.Create(CCommWaitDlg::IDD, &m_wndHidden);
        if (ok)
            m_hBannerWnd = m_dlgBanner.m_hWnd;
        else
            VxlLogWrite("communication thread: the banner could not be made\r\n");
    }
    if (m_signals) {
        m_signals->bannerWnd = m_hBannerWnd;
        SetEvent(m_signals->ready);
    }
    return ok;
}

int CGameCommThread::ExitInstance() {
    // Whatever is still queued goes with the thread: free what it carries.
    // Posts are refused first, so that nothing (a connection still posting
    // server messages) arrives after the last look and goes unfreed; its
    // poster keeps and frees what a refused post carries.
    platform::RefusePostedMessages();
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        if (!msg.hwnd)
            FreeCarried(msg);
    return CWinThread::ExitInstance();
}

void CGameCommThread::FreeCarried(const MSG& msg) {
    if (msg.message == WM_VXL_MESSAGE)
        FreePostedVxlMessage(reinterpret_cast<VxlMessageContext*>(msg.wParam),
                             reinterpret_cast<VxlMessage*>(msg.lParam));
    else if (msg.message == WM_COMM_BANNER)
        FreeBannerText(reinterpret_cast<char*>(msg.wParam));
}

BOOL CGameCommThread::DispatchThreadMessageEx(MSG* pMsg) {
    switch (pMsg->message) {
    case WM_COMM_SET_TARGET:
        m_hTargetWnd = reinterpret_cast<HWND>(pMsg->wParam);
        return TRUE;
    case WM_COMM_END:
        OnEnd();
        return TRUE;
    case WM_COMM_BANNER:
        OnBanner(reinterpret_cast<char*>(pMsg->wParam), static_cast<int>(pMsg->lParam));
        return TRUE;
    case WM_VXL_MESSAGE:
        RelayMessage(pMsg->wParam, pMsg->lParam);
        return TRUE;
    default:
        return CWinThread::DispatchThreadMessageEx(pMsg);
    }
}

void CGameCommThread::RelayMessage(WPARAM wParam, LPARAM lParam) {
    // The frame owns the pair once the post succeeds; a message that arrives
    // before the frame exists, after it has gone, or that cannot be posted
    // is freed here.
    if (m_hTargetWnd && ::IsWindow(m_hTargetWnd) && ::PostMessage(m_hTargetWnd, WM_VXL_MESSAGE, wParam, lParam))
        return;
    FreePostedVxlMessage(reinterpret_cast<VxlMessageContext*>(wParam), reinterpret_cast<VxlMessage*>(lParam));
}

void CGameCommThread::OnBanner(char* block, int seconds) {
    if (!block) {
        if (m_dlgBanner.m_hWnd)
            m_dlgBanner.ShowWindow(SW_HIDE);
        return;
    }
    const std::string text(block);
    FreeBannerText(block);
    m_dlgBanner.ShowBanner(text.c_str(), seconds);
}

void CGameCommThread::OnEnd() {
    if (m_dlgBanner.m_hWnd)
        m_dlgBanner.DestroyWindow();
    if (m_wndHidden.m_hWnd)
        m_wndHidden.DestroyWindow();
    ::PostQuitMessage(0);
}

// ---- The running thread ----

BOOL CGameCommThread::BeginRunning(CRuntimeClass* threadClass) {
    if (!threadClass || !threadClass->IsDerivedFrom(RUNTIME_CLASS(CGameCommThread)))
        return FALSE;
    RunningThread& running = Current();
    {
        std::lock_guard<std::mutex> guard(running.lock);
        if (running.thread)
            return TRUE;
    }
    auto signals = std::make_shared<CommThreadSignals>();
    if (!signals->ready || !signals->ended)
        return FALSE;
    auto* thread = static_cast<CGameCommThread*>(
        AfxBeginThread(threadClass, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
    if (!thread)
        return FALSE;
    thread->SetSignals(signals);
    const DWORD threadId = thread->m_nThreadID;
    thread->ResumeThread();
    // From here the object may delete itself at any time: only the signals
    // and the id are used.
    if (WaitForSingleObject(signals->ready, kReadyWaitMs) != WAIT_OBJECT_0)
        VxlLogWrite("communication thread: slow to start\r\n");
    if (WaitForSingleObject(signals->ended, 0) == WAIT_OBJECT_0)
        return FALSE;
    std::lock_guard<std::mutex> guard(running.lock);
    running.thread = thread;
    running.threadId = threadId;
    running.bannerWnd = signals->bannerWnd;
    running.signals = std::move(signals);
    return TRUE;
}

void CGameCommThread::EndRunning(DWORD timeoutMs) {
    RunningThread& running = Current();
    DWORD threadId = 0;
    std::shared_ptr<CommThreadSignals> signals;
    {
        std::lock_guard<std::mutex> guard(running.lock);
        if (!running.thread)
            return;
        threadId = running.threadId;
        signals = std::move(running.signals);
        running.thread = nullptr;
        running.threadId = 0;
        running.bannerWnd = nullptr;
    }
    ::PostThreadMessage(threadId, WM_COMM_END, 0, 0);
    if (WaitForSingleObject(signals->ended, timeoutMs) != WAIT_OBJECT_0)
        VxlLogPrintf("communication thread %lu did not end within %lu ms; left to end by itself\r\n",
                     static_cast<unsigned long>(threadId), static_cast<unsigned long>(timeoutMs));
}

CGameCommThread* CGameCommThread::Running() {
    RunningThread& running = Current();
    std::lock_guard<std::mutex> guard(running.lock);
    return running.thread;
}

BOOL CGameCommThread::PostToRunning(UINT message, WPARAM wParam, LPARAM lParam) {
    const DWORD threadId = RunningThreadId();
    return threadId && ::PostThreadMessage(threadId, message, wParam, lParam);
}

DWORD CGameCommThread::RunningThreadId() {
    RunningThread& running = Current();
    std::lock_guard<std::mutex> guard(running.lock);
    return running.threadId;
}

HWND CGameCommThread::RunningBannerWnd() {
    RunningThread& running = Current();
    std::lock_guard<std::mutex> guard(running.lock);
    return running.bannerWnd;
}
