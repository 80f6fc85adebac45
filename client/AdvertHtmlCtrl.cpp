/*
 * Tracks failure and completion on top of the link web control. Each of the three overrides first
 * calls the CLinkHtmlCtrl handler, then updates m_bNavigateFailed or m_bDocumentComplete. A
 * navigation to the browser's cancel page, or any navigation error, sets the failure flag, and a
 * page counts as complete only while that flag is clear. Nothing in this code resets either flag.
 */
#include "client/AdvertHtmlCtrl.h"

#include <string>

namespace {

// A null text is searched as empty. Only the text is folded, so part must already be in folded
// form, as the lower-case literals here are.
bool ContainsNoCase(const char* text, const char* part) {
    return platform::GbkFoldCase(text ? text : "").find(part) != std::string::npos;
}

} // namespace

void CAdvertHtmlCtrl::OnBeforeNavigate2(LPCSTR lpszURL, DWORD nFlags, LPCSTR lpszTargetFrameName,
                                        CByteArray& baPostedData, LPCSTR lpszHeaders, BOOL* pbCancel) {
    CLinkHtmlCtrl::OnBeforeNavigate2(lpszURL, nFlags, lpszTargetFrameName, baPostedData, lpszHeaders, pbCancel);
    // The browser's own page for a navigation it cancelled.
    if (ContainsNoCase(lpszURL, "navcancl."))
        m_bNavigateFailed = TRUE;
}

void CAdvertHtmlCtrl::OnDocumentComplete(LPCSTR lpszURL) {
    CLinkHtmlCtrl::OnDocumentComplete(lpszURL);
    // A null or empty URL, "about:blank", or any failure seen earlier leaves completion unset, so
    // once a failure is recorded no later document counts.
    if (lpszURL && *lpszURL && !ContainsNoCase(lpszURL, "about:blank") && !m_bNavigateFailed)
        m_bDocumentComplete = TRUE;
}

void CAdvertHtmlCtrl::OnNavigateError(LPCSTR lpszURL, LPCSTR lpszFrame, DWORD dwError, BOOL* pbCancel) {
    CLinkHtmlCtrl::OnNavigateError(lpszURL, lpszFrame, dwError, pbCancel);
    m_bNavigateFailed = TRUE;
    if (pbCancel)
        *pbCancel = FALSE;
}
