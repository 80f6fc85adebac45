#pragma once
// CLinkHtmlCtrl, a web control that understands the platform's link schemes:
// a clicked "kweold:" or "kwenew:" link does not navigate; it is posted to the
// control and opened from there (see CLinkScheme). Other links pass the
// allow-list as in any CFixHtmlView.

#include <string>

#include "client/HtmlCtrl.h"

class CLinkScheme;

class CLinkHtmlCtrl : public CHtmlCtrl {
public:
    CLinkHtmlCtrl() = default;

    // Clicks every link of the page shown whose inner text equals the text
    // byte for byte; answers how many were clicked.
    virtual int ClickLinkByText(LPCSTR lpszText);
    // The same operation under the name the application's panes use.
    int ClickElementByText(LPCSTR lpszText) { return ClickLinkByText(lpszText); }

    void OnBeforeNavigate2(LPCSTR lpszURL, DWORD nFlags, LPCSTR lpszTargetFrameName, CByteArray& baPostedData,
                           LPCSTR lpszHeaders, BOOL* pbCancel) override;

protected:
    BOOL OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnDestroy() override;
    // Opens and deletes a link taken before.
    virtual void OnOpenLinkScheme(CLinkScheme* pScheme);
};
