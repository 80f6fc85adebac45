#include "client/FixHtmlView.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "client/UrlListFile.h"

namespace {

constexpr char kHttpPrefix[] = "http://";
constexpr char kScriptPrefix[] = "javascript:";

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    const size_t length = std::strlen(prefix);
    return text.size() >= length && platform::GbkEqualsNoCase(std::string_view(text).substr(0, length), prefix);
}

// The host part of a URL as the allow-list compares it: the text after
// "http://" (any other scheme stays) up to the first '/'.
std::string HostPart(const std::string& url) {
    std::string host = StartsWithNoCase(url, kHttpPrefix) ? url.substr(std::strlen(kHttpPrefix)) : url;
    const size_t slash = platform::GbkFind(host, '/');
    if (slash != std::string::npos)
        host.resize(slash);
    return host;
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
    std::string host = HostPart(lpszURL ? lpszURL : "");
    if (host.empty())
        return FALSE;
    if (StartsWithNoCase(host, kScriptPrefix))
        return TRUE;
    std::vector<std::string> list;
    if (LoadUrlList(list) == 0)
        return FALSE;
    host = platform::GbkFoldCase(host);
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
