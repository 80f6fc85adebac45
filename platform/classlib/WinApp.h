#pragma once
// CWinApp, the application: the one global object of the program and the
// thread object of its main thread. AfxWinMain runs it: InitInstance, then the
// message loop, then ExitInstance.

#include <vector>

#include "platform/classlib/CommandLineInfo.h"
#include "platform/classlib/WinThread.h"

class CDocTemplate;

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    // Becomes the application (AfxGetApp) and the thread object of the
    // constructing thread.
    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    ~CWinApp() override;

    // Without a main window there is nothing to run: the loop ends at once.
    int Run() override;

    LPCSTR m_pszAppName = nullptr;
    HINSTANCE m_hInstance = nullptr;
    LPSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = 0;

    // ---- Documents, the shell command and the wait cursor ----
    // The application owns the templates and deletes them when it goes.
    void AddDocTemplate(CDocTemplate* pTemplate);
    // A new document of the first template (ID_FILE_NEW).
    virtual void OnFileNew();
    // Splits m_lpCmdLine and hands each parameter to rCmdInfo.ParseParam.
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    // Does what the command line asks: FileNew makes a new document (a
    // handler of ID_FILE_NEW first, else OnFileNew), FileOpen opens the file;
    // FALSE when that leaves the application without a main window.
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);
    // Closes every document of every template (and with them their frames).
    virtual void CloseAllDocuments(BOOL bEndSession);
    // The wait cursor (AfxDoWaitCursor).
    virtual void DoWaitCursor(int nCode);

protected:
    std::vector<CDocTemplate*> m_templateList;
    // ---- end of documents, the shell command and the wait cursor ----

private:
    friend int AfxWinMain(HINSTANCE, HINSTANCE, LPSTR, int);
};

CWinApp* AfxGetApp();

// Runs the application on the calling thread: InitInstance; when it answers
// FALSE the main window (if any) is destroyed and ExitInstance runs without a
// loop; otherwise Run. Answers the exit code, -1 without an application.
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
