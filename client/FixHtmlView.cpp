#include "client/FixHtmlView.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "client/UrlListFile.h"
#include "platform/web/HttpRequest.h"

namespace {

constexpr char kHttpScheme[] = "http";
constexpr char kScriptScheme[] = "javascript";

// The host part of a URL as the allow-list compares it, lower case; FALSE
// when there is none. An http URL's is the host (with ":port" when the URL
// names a port) that the fetcher connects to, read by the same URL parser:
// a '?', '#', '@' or '\\' before the first '/' does not make another host
// look listed. Any other scheme keeps its text up to the first '/' (nothing
// of it is fetched, and a secure page's text is its bare scheme).
BOOL HostPart(const std::string& url, std::string& host) {
    if (platform::web::UrlScheme(url) != kHttpScheme) {
        host = platform::GbkFoldCase(url.substr(0, platform::GbkFind(url, '/')));
        return !host.empty();
    }
    platform::web::UrlHost place;
    if (!platform::web::WebUrlHost(url, place))
        return FALSE;
    host = platform::GbkFoldCase(place.host);
    // "good.test." names the host "good.test".
    if (host.size() > 1 && host.back() == '.')
        host.pop_back();
    if (host.empty() || host.back() == '.')
        return FALSE;
    if (!place.port.empty())
        host += ":" + place.port;
    return TRUE;
}

bool Listed(const std::vector<std::string>& list, const std::string& host) {
    for (const std::string& entry : list)
        if (entry == host)
            return true;
    return false;
}

} // namespace

void CFixHtmlView::Navigate(LPCSTR lpszURL, DWORD dwFlags, LPCSTR lpszTargetFrameName, LPCSTR lpszHeaders,
                            LPCVOID lpvPostData, DWORD dwPostDataLen) {
    DWORD length = dwPostDataLen;
    if (lpvPostData && length == 0)
        length = static_cast<DWORD>(std::strlen(static_cast<const char*>(lpvPostData)));
    CHtmlView::Navigate2(lpszURL, dwFlags, lpszTargetFrameName, lpszHeaders, const_cast<LPVOID>(lpvPostData),
                         length);
}

void CFixHtmlView::OnBeforeNavigate2(LPCSTR lpszURL, DWORD nFlags, LPCSTR lpszTargetFrameName,
                                     CByteArray& baPostedData, LPCSTR lpszHeaders, BOOL* pbCancel) {
    if (m_bUrlFilter && !IsUrlAllowed(lpszURL)) {
        if (pbCancel)
            *pbCancel = TRUE;
        return;
    }
    CHtmlView::OnBeforeNavigate2(lpszURL, nFlags, lpszTargetFrameName, baPostedData, lpszHeaders, pbCancel);
}

BOOL CFixHtmlView::IsUrlAllowed(LPCSTR lpszURL) {
    const std::string url = lpszURL ? lpszURL : "";
    if (platform::web::UrlScheme(url) == kScriptScheme)
        return TRUE;
    std::string host;
    if (!HostPart(url, host))
        return FALSE;
    std::vector<std::string> list;
    if (LoadUrlList(list) == 0)
        return FALSE;
    // The host itself, the host less its first label, or its last two
    // labels: each a listed name or a name under it.
    if (Listed(list, host))
        return TRUE;
    const size_t firstDot = platform::GbkFind(host, '.');
    if (firstDot == std::string::npos)
        return FALSE;
    if (Listed(list, host.substr(firstDot + 1)))
        return TRUE;
    // The last two labels: after the second-to-last dot (the whole host when
    // it has one dot only, which was checked above).
    const size_t lastDot = host.rfind('.');
    const size_t secondLast = lastDot == 0 ? std::string::npos : host.rfind('.', lastDot - 1);
    return secondLast != std::string::npos && Listed(list, host.substr(secondLast + 1)) ? TRUE : FALSE;
}

int CFixHtmlView::LoadUrlList(std::vector<std::string>& list) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(platform::OpenFile(m_strUrlListFile.c_str(), "rb"), &std::fclose);
    if (!file)
        return 0;
    BYTE record[URL_LIST_RECORD_SIZE];
    while (std::fread(record, 1, sizeof record, file.get()) == sizeof record)
        list.push_back(platform::GbkFoldCase(DecodeUrlListRecord(record)));
    return static_cast<int>(list.size());
}
