#pragma once
// CHyperLinkStatic, a static text drawn as a web-style link: link, visited
// and hover colours, an optional underline, a hand cursor and a tooltip
// naming the link. Its clicks reach the parent as commands (STN_CLICKED).

#include <string>

#include "platform/classlib.h"

class CHyperLinkStatic : public CStatic {
    DECLARE_DYNAMIC(CHyperLinkStatic)
    DECLARE_MESSAGE_MAP()
public:
    // The hover colour of SetColors that means the system highlight colour.
    static constexpr COLORREF kSystemHighlight = static_cast<COLORREF>(-1);
    static constexpr COLORREF kDefaultLinkColor = 0xEE0000;
    static constexpr COLORREF kDefaultVisitedColor = 0x8B1A55;

    CHyperLinkStatic();
    ~CHyperLinkStatic() override = default;

    // Stores the colours and repaints when the window exists.
    void SetColors(COLORREF crLink, COLORREF crVisited, COLORREF crHover = kSystemHighlight);
    // The cursor shown over the control (not owned); null leaves the cursor alone.
    void SetLinkCursor(HCURSOR hCursor);
    HCURSOR GetLinkCursor() const { return m_hLinkCursor; }
    // Makes the control's font again with or without the underline.
    void SetUnderline(BOOL bUnderline, BOOL bRepaint = TRUE);
    BOOL GetUnderline() const { return m_bUnderline; }
    // Drawn in the visited colour (unless hovered).
    void SetVisited(BOOL bVisited, BOOL bRepaint = TRUE);
    BOOL GetVisited() const { return m_bVisited; }
    // Before the control is attached: shrink it to its text then.
    void SetFitToText(BOOL bFit) { m_bFitToText = bFit; }
    // Before the control is attached: the tooltip's text (else the window text).
    void SetLinkText(LPCSTR lpszLink) { m_strLink = lpszLink ? lpszLink : ""; }
    const std::string& GetLinkText() const { return m_strLink; }
    // The colour the text is drawn in now.
    COLORREF CurrentColor() const;
    BOOL IsHovering() const { return m_bHover; }

    // Moves and sizes the control to its text in its font.
    void FitToText();

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    // Another window took the mouse: the control no longer knows where it
    // is, so it stops hovering rather than keep the hover colour.
    void OnCaptureChanged(CWnd* pWnd) override;

    // The control's font again with the underline flag.
    void RecreateFont();
    void CreateToolTip();
    // The text's rectangle within the control's rectangle, by its alignment.
    static CRect FittedRect(const CRect& rcControl, SIZE text, DWORD dwStyle);

    COLORREF m_crLink = kDefaultLinkColor;
    COLORREF m_crVisited = kDefaultVisitedColor;
    COLORREF m_crHover = 0;
    int m_bHover = 0;
    int m_bVisited = 0;
    int m_bUnderline = 0;
    int m_bFitToText = 0;
    std::string m_strLink;
    CFont m_font;
    HCURSOR m_hLinkCursor = nullptr;
    CToolTipCtrl m_toolTip;
};
