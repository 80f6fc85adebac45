/*
 * Intercepts the web control's navigations. Each URL is wrapped in a CLinkScheme. One that Handle
 * posts back to this window is cancelled here and opened when WM_LINK_SCHEME_OPEN arrives, which
 * also frees it. Any links still queued when the window is destroyed are freed in OnDestroy.
 */
#include "client/LinkHtmlCtrl.h"

#include <memory>

#include "client/LinkScheme.h"

void CLinkHtmlCtrl::OnBeforeNavigate2(LPCSTR lpszURL, DWORD nFlags, LPCSTR lpszTargetFrameName,
                                      CByteArray& baPostedData, LPCSTR lpszHeaders, BOOL* pbCancel) {
    // Ownership passes to the posted message only when Handle returns TRUE; if posting fails, the
    // object is freed and the navigation goes on as a plain one.
    auto scheme = std::make_unique<CLinkScheme>(lpszURL, this);
    if (scheme->Handle()) {
        scheme.release(); // the posted message owns it now
        if (pbCancel)
            *pbCancel = TRUE;
        return;
    }
    scheme.reset();
    CHtmlCtrl::OnBeforeNavigate2(lpszURL, nFlags, lpszTargetFrameName, baPostedData, lpszHeaders, pbCancel);
}

BOOL CLinkHtmlCtrl::OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message != WM_LINK_SCHEME_OPEN)
        return CHtmlCtrl::OnUserMessage(message, wParam, lParam, pResult);
    // wParam carries the pointer that CLinkScheme::Handle posted.
    OnOpenLinkScheme(reinterpret_cast<CLinkScheme*>(wParam));
    if (pResult)
        *pResult = 0;
    return TRUE;
}

void CLinkHtmlCtrl::OnOpenLinkScheme(CLinkScheme* pScheme) {
    // The unique_ptr deletes the link when this returns, after Open has run.
    std::unique_ptr<CLinkScheme> scheme(pScheme);
    if (scheme)
        scheme->Open();
}

void CLinkHtmlCtrl::OnDestroy() {
    // Links taken but not yet opened would be lost with the window's queue:
    // they are freed here instead.
    MSG msg;
    while (::PeekMessage(&msg, m_hWnd, WM_LINK_SCHEME_OPEN, WM_LINK_SCHEME_OPEN, PM_REMOVE))
        delete reinterpret_cast<CLinkScheme*>(msg.wParam);
    CHtmlCtrl::OnDestroy();
}

int CLinkHtmlCtrl::ClickLinkByText(LPCSTR lpszText) {
    // A null text becomes empty, so it then matches links whose inner text is empty.
    const std::string text = lpszText ? lpszText : "";
    int clicked = 0;
    for (const CHtmlElement& link : GetLinks())
        if (link.GetInnerText() == text && link.click())
            ++clicked;
    return clicked;
}
