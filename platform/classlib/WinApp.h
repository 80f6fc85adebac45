#pragma once
// CWinApp, the application: the one global object of the program and the
// thread object of its main thread. AfxWinMain runs it: InitInstance, then the
// message loop, then ExitInstance.

#include "platform/classlib/WinThread.h"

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

private:
    friend int AfxWinMain(HINSTANCE, HINSTANCE, LPSTR, int);
};

CWinApp* AfxGetApp();

// Runs the application on the calling thread: InitInstance; when it answers
// FALSE the main window (if any) is destroyed and ExitInstance runs without a
// loop; otherwise Run. Answers the exit code, -1 without an application.
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
