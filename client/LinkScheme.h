#pragma once
// CLinkScheme, a link clicked in one of the client's web controls, read by
// its scheme: the platform's own schemes "kweold:" (a page signed and shown
// in the control itself), "kwenew:" (a page opened in the user's browser) and
// "kweapp:", and plain web addresses.

#include <string>

#include "platform/base/Types.h"
#include "platform/user/UserTypes.h"

class CLinkHtmlCtrl;

// Posted to the owner control with a taken link (wParam: the CLinkScheme,
// which the control opens and deletes).
constexpr UINT WM_LINK_SCHEME_OPEN = WM_APP + 1465;

class CLinkScheme {
public:
    CLinkScheme(LPCSTR lpszURL, CLinkHtmlCtrl* pOwner);
    CLinkScheme(const CLinkScheme&) = delete;
    CLinkScheme& operator=(const CLinkScheme&) = delete;
    virtual ~CLinkScheme();

    virtual BOOL IsOld();
    virtual BOOL IsNew();
    virtual BOOL IsBlank();
    virtual BOOL IsHttp();
    virtual BOOL IsApp();
    // An old or new link is taken: posted to the owner control to be opened
    // (the message owns this object from then on); TRUE. FALSE otherwise.
    virtual BOOL Handle();
    // Opens a taken link: a new one in the user's browser, an old one signed
    // in the owner control. TRUE.
    virtual BOOL Open();
    // The URL with its scheme replaced by "http".
    virtual std::string ToHttp();

    // The URL with "?query" appended ("&query" when it already has a query);
    // the URL alone for an empty query.
    static std::string AppendQuery(const std::string& url, const std::string& query);

    const std::string& GetUrl() const { return m_strUrl; }
    CLinkHtmlCtrl* GetOwner() const { return m_pOwner; }

protected:
    std::string m_strUrl;
    CLinkHtmlCtrl* m_pOwner = nullptr;
};
