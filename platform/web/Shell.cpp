/*
 * Implements ShellExecute and ShellExecuteEx for web pages only. Both call Execute, which uses
 * PageOfCall to take an http or https URL from the file or, when the file names the browser, from
 * the parameters, and refuses anything else with a log line. An accepted page goes to the opener
 * installed by SetUrlOpener, read under a mutex, or else to OpenUrlWithDesktop, which spawns
 * xdg-open.
 */
#include "platform/web/Shell.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/base/Gbk.h"
#include "platform/web/HttpRequest.h"
#include "platform/web/WebLog.h"

extern char** environ;

namespace platform::web {

namespace {

// Any value above 32 means success to the callers; this one is ours.
constexpr INT_PTR kOpened = 42;

std::mutex g_lock;
UrlOpener g_opener;

bool IsOpenVerb(LPCSTR verb) {
    // A null or empty verb counts as "open"; the comparison ignores case.
    return !verb || !*verb || GbkEqualsNoCase(verb, "open");
}

// "iexplore", "iexplore.exe", "C:\\Program Files\\Internet Explorer\\iexplore.exe", quoted or not.
bool NamesBrowser(std::string file) {
    // Only one pair of quotes wrapping the whole name is removed before the path is cut off.
    if (file.size() >= 2 && file.front() == '"' && file.back() == '"')
        file = file.substr(1, file.size() - 2);
    const size_t slash = file.find_last_of("\\/");
    if (slash != std::string::npos)
        file = file.substr(slash + 1);
    return GbkEqualsNoCase(file, "iexplore") || GbkEqualsNoCase(file, "iexplore.exe");
}

std::string Trimmed(const char* text) {
    std::string s = text ? text : "";
    const size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    s = s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
    // After trimming whitespace, one pair of surrounding quotes is removed.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"')
        s = s.substr(1, s.size() - 2);
    return s;
}

// The page a call asks for, or empty when the call is not one we carry out.
std::string PageOfCall(LPCSTR verb, LPCSTR file, LPCSTR parameters) {
    if (!IsOpenVerb(verb) || !file)
        return {};
    const std::string target = Trimmed(file);
    // A file that is itself a web URL is opened directly and the parameters are not looked at.
    if (IsWebUrl(target))
        return target;
    if (NamesBrowser(target)) {
        const std::string page = Trimmed(parameters);
        // The parameters must be exactly one URL once trimmed; a browser given extra switches is
        // refused.
        if (IsWebUrl(page))
            return page;
    }
    return {};
}

INT_PTR Execute(LPCSTR verb, LPCSTR file, LPCSTR parameters, int showCmd) {
    const std::string page = PageOfCall(verb, file, parameters);
    if (page.empty()) {
        WebLog("refused to open \"%s\" (verb \"%s\", parameters \"%s\"): only http and https pages are opened",
               file ? file : "", verb ? verb : "", parameters ? parameters : "");
        // A missing or empty file gives file-not-found, any other refusal gives no-association;
        // both are 32 or less.
        return file && *file ? SE_ERR_NOASSOC : SE_ERR_FNF;
    }
    UrlOpener opener;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        // The opener is copied under the lock and called after releasing it, so a slow opener
        // never blocks SetUrlOpener.
        opener = g_opener;
    }
    const bool opened = opener ? opener(page, showCmd) : OpenUrlWithDesktop(page, showCmd);
    if (!opened) {
        WebLog("could not open %s in a browser", page.c_str());
        return SE_ERR_NOASSOC;
    }
    return kOpened;
}

} // namespace

UrlOpener SetUrlOpener(UrlOpener opener) {
    std::lock_guard<std::mutex> hold(g_lock);
    UrlOpener old = std::move(g_opener);
    g_opener = std::move(opener);
    return old;
}

bool OpenUrlWithDesktop(const std::string& url, int) {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // With neither an X11 nor a Wayland display set there is no desktop to open into.
    if ((!x11 || !*x11) && (!wayland || !*wayland))
        return false;
    // Percent-encoded, the URL is plain ASCII whatever the GBK text held.
    std::string wire = WireUrl(url);
    // The program name and the URL sit in writable buffers because posix_spawnp takes a non-const
    // argument vector.
    char program[] = "xdg-open";
    char* argv[] = {program, wire.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp searches PATH; success means xdg-open started, not that a browser showed the
    // page. The show command is not used.
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0)
        return false;
    // xdg-open hands the page to the browser and ends; reap it off this thread.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

} // namespace platform::web

HINSTANCE ShellExecute(HWND, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR, INT showCmd) {
    // The numeric result is carried in the handle, as callers read it back with ShellResult.
    return reinterpret_cast<HINSTANCE>(platform::web::Execute(operation, file, parameters, showCmd));
}

BOOL ShellExecuteEx(SHELLEXECUTEINFO* info) {
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The same rules as ShellExecute apply; the mask, window and directory fields are not read.
    const INT_PTR result = platform::web::Execute(info->lpVerb, info->lpFile, info->lpParameters, info->nShow);
    info->hInstApp = reinterpret_cast<HINSTANCE>(result);
    // No process handle is ever returned, even when one is asked for through the mask.
    info->hProcess = nullptr;
    if (result <= 32) {
        // Failure sets a matching last error, and the call answers FALSE.
        SetLastError(static_cast<DWORD>(result == SE_ERR_NOASSOC ? 1155 /* no association */ : result));
        return FALSE;
    }
    return TRUE;
}
