#pragma once
// CCommandLineInfo: what the program's command line asks the application to
// do at start (the shell command) and the file it names.

#include <string>
#include <vector>

#include "platform/classlib/Object.h"

class CCommandLineInfo : public CObject {
public:
    enum {
        FileNew,
        FileOpen,
        FilePrint,
        FilePrintTo,
        FileDDE,
        AppRegister,
        AppUnregister,
        FileNothing = -1
    } m_nShellCommand = FileNew;
    BOOL m_bShowSplash = TRUE;
    std::string m_strFileName;

    // One parameter of the command line (a flag without its leading '/' or
    // '-'): the first plain parameter is the file to open; "nologo" hides the
    // splash screen; other flags are not used by the client and are ignored.
    virtual void ParseParam(LPCSTR pszParam, BOOL bFlag, BOOL bLast);
};

// The parameters of a command line as the C runtime splits it: blanks
// separate them, double quotes group (and are dropped), \" is a quote.
std::vector<std::string> AfxSplitCommandLine(LPCSTR lpCmdLine);
