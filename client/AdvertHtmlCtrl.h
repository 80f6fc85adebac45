#pragma once
// CAdvertHtmlCtrl, the web control of the advert pane: it also records
// whether its page failed and whether a real page (not "about:blank") has
// finished loading without a failure.

#include "client/LinkHtmlCtrl.h"

class CAdvertHtmlCtrl : public CLinkHtmlCtrl {
public:
    CAdvertHtmlCtrl() = default;

    BOOL IsNavigateFailed() const { return m_bNavigateFailed; }
    BOOL IsDocumentComplete() const { return m_bDocumentComplete; }

    void OnBeforeNavigate2(LPCSTR lpszURL, DWORD nFlags, LPCSTR lpszTargetFrameName, CByteArray& baPostedData,
                           LPCSTR lpszHeaders, BOOL* pbCancel) override;
    void OnDocumentComplete(LPCSTR lpszURL) override;
    // Marks the navigation failed; leaves *pbCancel at FALSE (the error page
    // shows).
    void OnNavigateError(LPCSTR lpszURL, LPCSTR lpszFrame, DWORD dwError, BOOL* pbCancel) override;

protected:
    BOOL m_bNavigateFailed = FALSE;
    BOOL m_bDocumentComplete = FALSE;
};
