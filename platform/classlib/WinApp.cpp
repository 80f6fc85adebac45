#include "platform/classlib/WinApp.h"

#include <atomic>

#include "platform/classlib/Wnd.h"

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {
std::atomic<CWinApp*> g_app{nullptr};
} // namespace

CWinApp::CWinApp(LPCSTR lpszAppName) : m_pszAppName(lpszAppName) {
    // The application lives as long as the program; it never deletes itself.
    m_bAutoDelete = FALSE;
    m_nThreadID = GetCurrentThreadId();
    g_app = this;
    SetCurrent(this);
}

CWinApp::~CWinApp() {
    CWinApp* self = this;
    g_app.compare_exchange_strong(self, nullptr);
}

int CWinApp::Run() {
    if (!m_pMainWnd)
        ::PostQuitMessage(0);
    return CWinThread::Run();
}

CWinApp* AfxGetApp() {
    return g_app.load();
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int nCmdShow) {
    CWinApp* app = AfxGetApp();
    if (!app)
        return -1;
    app->m_hInstance = hInstance;
    app->m_lpCmdLine = lpCmdLine;
    app->m_nCmdShow = nCmdShow;
    app->m_nThreadID = GetCurrentThreadId();
    app->SetCurrent(app);
    if (!app->InitInstance()) {
        if (app->m_pMainWnd)
            app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}
