#pragma once
// CFormView, a view made from a child dialog template: the template's
// controls fill it, the dialog keys (Tab, Enter, Escape) work among them, and
// the template's size is the view's scroll size until the view sets another.

#include "platform/classlib/ScrollView.h"

class CFormView : public CScrollView {
    DECLARE_DYNAMIC(CFormView)
public:
    // The dialog made from the template, with the requested place, id and
    // style (WS_BORDER: a sunken edge; WS_VISIBLE: shown once placed). When
    // no window is made the view is gone (PostNcDestroy deletes it).
    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, CCreateContext* pContext = nullptr) override;
    // The controls draw themselves.
    void OnDraw(CDC* pDC) override;
    // Keys for the view's controls are the dialog's keys.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    LPCSTR GetTemplateName() const { return m_lpszTemplateName; }

protected:
    explicit CFormView(UINT nIDTemplate);
    explicit CFormView(LPCSTR lpszTemplateName);

    LPCSTR m_lpszTemplateName = nullptr;
};
