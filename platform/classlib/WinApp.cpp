/*
 * Implements the application object. Its constructor publishes it both as the process-wide
 * AfxGetApp and as the constructing thread's current thread object. AfxWinMain then stores the
 * start-up parameters and drives InitInstance, then Run or ExitInstance. The application also owns
 * the document templates, carries out the shell command of a parsed command line (mostly through
 * the first template), and passes wait-cursor requests on to AfxDoWaitCursor.
 */
#include "platform/classlib/WinApp.h"

#include <atomic>

#include "platform/classlib/DocTemplate.h"
#include "platform/classlib/FrameIds.h"
#include "platform/classlib/WaitCursor.h"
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
    for (CDocTemplate* docTemplate : m_templateList)
        delete docTemplate;
    m_templateList.clear();
    CWinApp* self = this;
    // The global is cleared only if it still points at this object, so destroying a second
    // application object does not erase the one that replaced it.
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

// ---- Documents, the shell command and the wait cursor ----

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
    if (pTemplate)
        m_templateList.push_back(pTemplate);
}

void CWinApp::OnFileNew() {
    if (!m_templateList.empty())
        m_templateList.front()->OpenDocumentFile(nullptr);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
    const std::vector<std::string> params = AfxSplitCommandLine(m_lpCmdLine);
    for (size_t i = 0; i < params.size(); ++i) {
        const std::string& param = params[i];
        // A lone "/" or "-" is not a flag, because at least one character must follow the sign.
        // Example: "/p" reaches ParseParam as "p" with bFlag TRUE, while "-" stays "-" with FALSE;
        // bLast is TRUE only for the final parameter.
        const bool flag = param.size() > 1 && (param[0] == '/' || param[0] == '-');
        rCmdInfo.ParseParam(flag ? param.c_str() + 1 : param.c_str(), flag ? TRUE : FALSE,
                            i + 1 == params.size() ? TRUE : FALSE);
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        if (!OnCmdMsg(ID_FILE_NEW, 0, nullptr, nullptr))
            OnFileNew();
        // FileNew counts as success only if making the document left a main window; a new document
        // without a frame answers FALSE.
        return m_pMainWnd ? TRUE : FALSE;
    case CCommandLineInfo::FileOpen:
        if (m_templateList.empty() || !m_templateList.front()->OpenDocumentFile(rCmdInfo.m_strFileName.c_str()))
            return FALSE;
        return m_pMainWnd ? TRUE : FALSE;
    case CCommandLineInfo::FileNothing:
        return TRUE;
    default:
        // Printing, DDE and registration are not offered.
        return FALSE;
    }
}

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
    for (CDocTemplate* docTemplate : m_templateList)
        docTemplate->CloseAllDocuments(bEndSession);
}

void CWinApp::DoWaitCursor(int nCode) {
    AfxDoWaitCursor(nCode);
}
