#pragma once
// Opening a web page in the user's browser: ShellExecute and ShellExecuteEx
// with the verb "open" (or none) on an http or https URL, or naming a
// browser program ("iexplore", with or without path and ".exe") with the URL
// as its parameter. The page goes to the URL opener: xdg-open when a desktop
// exists, a recorder under tests. Targets come from the server and the
// notice board, so nothing else is opened: another scheme, a file or a
// program is refused with a log line and a result of 32 or less. A call that
// names the browser either opens the page (result above 32) or fails, never
// both, so a caller's fall-back to "open" never opens a page twice.

#include <functional>
#include <string>

#include "platform/base/Types.h"

#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31

#define SEE_MASK_DEFAULT 0x00000000
#define SEE_MASK_NOCLOSEPROCESS 0x00000040
#define SEE_MASK_FLAG_NO_UI 0x00000400

struct SHELLEXECUTEINFO {
    DWORD cbSize = sizeof(SHELLEXECUTEINFO);
    ULONG fMask = 0;
    HWND hwnd = nullptr;
    LPCSTR lpVerb = nullptr;
    LPCSTR lpFile = nullptr;
    LPCSTR lpParameters = nullptr;
    LPCSTR lpDirectory = nullptr;
    int nShow = 0;
    // The result as ShellExecute gives it (above 32 on success).
    HINSTANCE hInstApp = nullptr;
    HANDLE hProcess = nullptr;
};
typedef SHELLEXECUTEINFO SHELLEXECUTEINFOA;
typedef SHELLEXECUTEINFO* LPSHELLEXECUTEINFO;

HINSTANCE ShellExecute(HWND hwnd, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT showCmd);
inline HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                               INT showCmd) {
    return ShellExecute(hwnd, operation, file, parameters, directory, showCmd);
}
BOOL ShellExecuteEx(SHELLEXECUTEINFO* info);
inline BOOL ShellExecuteExA(SHELLEXECUTEINFO* info) {
    return ShellExecuteEx(info);
}

namespace platform::web {

// Opens an http or https URL (GBK) with the given show command; answers
// whether it did.
using UrlOpener = std::function<bool(const std::string& url, int showCmd)>;
// Installs an opener (null: the system's, xdg-open); answers the previous one.
UrlOpener SetUrlOpener(UrlOpener opener);
// The system's opener: xdg-open when a desktop exists (false otherwise).
bool OpenUrlWithDesktop(const std::string& url, int showCmd);

// The result of ShellExecute as a number (above 32 on success).
inline INT_PTR ShellResult(HINSTANCE result) {
    return reinterpret_cast<INT_PTR>(result);
}

} // namespace platform::web
