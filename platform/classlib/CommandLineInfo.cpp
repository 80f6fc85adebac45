/*
 * Splits a command line into parameters and records from them the file to open and whether to show
 * the splash screen.
 */
#include "platform/classlib/CommandLineInfo.h"

#include <strings.h>

void CCommandLineInfo::ParseParam(LPCSTR pszParam, BOOL bFlag, BOOL) {
    if (!pszParam)
        return;
    if (bFlag) {
        // strcasecmp ignores case, so NoLogo also matches.
        if (::strcasecmp(pszParam, "nologo") == 0)
            m_bShowSplash = FALSE;
        return;
    }
    // Only the first plain parameter counts; later ones leave the file name and shell command
    // alone.
    if (m_strFileName.empty()) {
        m_strFileName = pszParam;
        m_nShellCommand = FileOpen;
    }
}

std::vector<std::string> AfxSplitCommandLine(LPCSTR lpCmdLine) {
    std::vector<std::string> params;
    if (!lpCmdLine)
        return params;
    const char* p = lpCmdLine;
    while (*p) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (!*p)
            break;
        std::string param;
        bool quoted = false;
        // Example: x "a b" c\"d splits into x, a b and c"d; an unclosed quote keeps blanks to the
        // end.
        for (; *p && (quoted || (*p != ' ' && *p != '\t')); ++p) {
            if (p[0] == '\\' && p[1] == '"') {
                param += '"';
                ++p;
            } else if (*p == '"') {
                quoted = !quoted;
            } else {
                param += *p;
            }
        }
        params.push_back(param);
    }
    return params;
}
