/*
 * Classifies a URL by a prefix compared without regard to case. For the two platform schemes, the
 * link posts itself to its owner control. When the control later calls Open, the URL's scheme is
 * replaced by http and the page is opened either in the user's browser or, signed, in the control
 * itself.
 */
#include "client/LinkScheme.h"

#include <cstring>

#include "client/GameApp.h"
#include "client/LinkHtmlCtrl.h"

namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    const size_t length = std::strlen(prefix);
    // Only the first strlen(prefix) bytes are compared, so "KWEOLD:x" matches "kweold:"; a text
    // shorter than the prefix never matches.
    return text.size() >= length && platform::GbkEqualsNoCase(std::string_view(text).substr(0, length), prefix);
}

} // namespace

CLinkScheme::CLinkScheme(LPCSTR lpszURL, CLinkHtmlCtrl* pOwner) : m_strUrl(lpszURL ? lpszURL : ""), m_pOwner(pOwner) {}

CLinkScheme::~CLinkScheme() = default;

BOOL CLinkScheme::IsOld() {
    return StartsWithNoCase(m_strUrl, "kweold:");
}

BOOL CLinkScheme::IsNew() {
    return StartsWithNoCase(m_strUrl, "kwenew:");
}

BOOL CLinkScheme::IsBlank() {
    // Unlike the other tests, this compares the whole URL, not a prefix.
    return platform::GbkEqualsNoCase(m_strUrl, "about:blank");
}

BOOL CLinkScheme::IsHttp() {
    return StartsWithNoCase(m_strUrl, "http:");
}

BOOL CLinkScheme::IsApp() {
    return StartsWithNoCase(m_strUrl, "kweapp:");
}

BOOL CLinkScheme::Handle() {
    if (!IsOld() && !IsNew())
        return FALSE;
    // Without an owner window there is nowhere to post, so the link is not taken and navigation
    // goes on normally.
    if (!m_pOwner || !m_pOwner->m_hWnd)
        return FALSE;
    return m_pOwner->PostMessage(WM_LINK_SCHEME_OPEN, reinterpret_cast<WPARAM>(this), 0) ? TRUE : FALSE;
}

BOOL CLinkScheme::Open() {
    const std::string url = ToHttp();
    CGameApp* app = CGameApp::GetApp();
    // Signing is turned off only when the app exists and is in offline mode.
    const BOOL sign = app && app->IsOfflineMode() ? FALSE : TRUE;
    if (IsNew()) {
        if (app)
            app->OpenWebPage(url.c_str(), sign);
    } else if (IsOld() && m_pOwner && m_pOwner->m_hWnd) {
        const std::string signedUrl = app ? app->GetSignedUrl(url.c_str(), sign) : url;
        m_pOwner->Navigate(signedUrl.c_str());
    }
    return TRUE;
}

std::string CLinkScheme::ToHttp() {
    const size_t colon = m_strUrl.find(':');
    return colon == std::string::npos ? std::string("http") : "http" + m_strUrl.substr(colon);
}

std::string CLinkScheme::AppendQuery(const std::string& url, const std::string& query) {
    if (query.empty())
        return url;
    // "a?x=1" with "y=2" gives "a?x=1&y=2"; "a" with "y=2" gives "a?y=2".
    return url + (url.find('?') != std::string::npos ? "&" : "?") + query;
}
