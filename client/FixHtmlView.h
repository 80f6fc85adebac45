#pragma once
// CFixHtmlView, the web view of the client's web controls: navigation with
// post data given as a plain buffer, and an optional allow-list of hosts
// (an enciphered file) that every navigation must pass while the filter is
// on.

#include <string>
#include <vector>

#include "platform/classlib.h"

class CFixHtmlView : public CHtmlView {
public:
    CFixHtmlView() = default;

    // Navigates with the flags, the target frame and the headers; with post
    // data the page is asked for with a POST of its first dwPostDataLen bytes
    // (of its string length when dwPostDataLen is 0).
    void Navigate(LPCSTR lpszURL, DWORD dwFlags = 0, LPCSTR lpszTargetFrameName = nullptr,
                  LPCSTR lpszHeaders = nullptr, LPCVOID lpvPostData = nullptr, DWORD dwPostDataLen = 0);

    void EnableUrlFilter(BOOL bEnable) { m_bUrlFilter = bEnable; }
    void SetUrlListFile(LPCSTR lpszPath) { m_strUrlListFile = lpszPath ? lpszPath : ""; }
    BOOL IsUrlFilterEnabled() const { return m_bUrlFilter; }
    const std::string& GetUrlListFile() const { return m_strUrlListFile; }

    // Whether the allow-list lets the URL through: its host, the host less
    // its first label or its last two labels must be listed; an http URL's
    // host is the one the fetcher connects to (with ":port" when the URL
    // names one), any other scheme's its text up to the first '/';
    // "javascript:" links always pass, anything without a host never does.
    virtual BOOL IsUrlAllowed(LPCSTR lpszURL);
    // Appends the host names of the allow-list file (lower case) to the list;
    // answers the list's size, 0 when the file cannot be opened.
    virtual int LoadUrlList(std::vector<std::string>& list);

    void OnBeforeNavigate2(LPCSTR lpszURL, DWORD nFlags, LPCSTR lpszTargetFrameName, CByteArray& baPostedData,
                           LPCSTR lpszHeaders, BOOL* pbCancel) override;

protected:
    BOOL m_bUrlFilter = FALSE;
    std::string m_strUrlListFile;
};
