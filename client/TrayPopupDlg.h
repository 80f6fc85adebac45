#pragma once
// CTrayPopupDlg, a short-lived popup that slides up from the bottom right of
// the work area, stays for its show time and slides down again. Popups open
// together stack 10 pixels apart, the newest furthest left. Made with new;
// the popup deletes itself when its window goes.

#include "client/GradientPainter.h"
#include "platform/classlib.h"

class CTrayPopupDlg : public CDialog {
public:
    static constexpr UINT_PTR kSlideTimer = 10;
    static constexpr UINT kSlideMs = 20;
    static constexpr UINT_PTR kShowTimer = 100;
    static constexpr int kSlideStep = 5;
    // Each open popup shifts the next one this far to the left.
    static constexpr int kStackShift = 10;
    // The right edge's distance from the work area's right.
    static constexpr int kRightMargin = 250;

    CTrayPopupDlg();
    ~CTrayPopupDlg() override;

    void RaiseBottom(int n) { m_nBottom -= n; }
    void SetSize(int width, int height);
    void SetShowTime(int seconds) { m_nShowTime = seconds * 1000; }
    void SetEdgeColor(COLORREF color) { m_crEdge = color; }
    void SetBackColor(COLORREF color) { m_crBack = color; }
    void SetLeft(int left) { m_nLeft = left; }

    // Creates the popup from the template on the desktop and starts sliding
    // in; keepInFront (when it still exists) stays the foreground window.
    // The owner is not used. FALSE when the window cannot be made: the popup
    // has then deleted itself, as it does whenever its window goes.
    virtual BOOL Popup(UINT nIDTemplate, CWnd* pKeepInFront, CWnd* pOwner);
    // Stops the show time and starts sliding out.
    void BeginHide();

    // Popups whose window exists, in this process.
    static int OpenCount();
    // Lets each hook run once more (the hooks run once per process; tests
    // start from a fresh process's state).
    static void ResetHookFlags();

    const CRect& GetPopupRect() const { return m_rcWindow; }
    BOOL IsSlidingIn() const { return m_bSlidingIn; }

protected:
    // ---- Hooks, in slot order; each runs at most once per process ----
    virtual void OnSlideOutTwoThirds() {}
    virtual void OnSlideInHalf() {}
    virtual void OnSlideInDone() {}
    virtual void OnSlideOutHalf() {}
    // ---- end of hooks ----

    void OnTimer(UINT_PTR nIDEvent) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void PostNcDestroy() override;

    COLORREF m_crBack = RGB(255, 255, 255);
    COLORREF m_crEdge = 0;
    CRect m_rcWindow;
    CRect m_rcWorkArea;
    int m_nBottom = 0;
    int m_nLeft = 0;
    int m_nWidth = 240;
    int m_nHeight = 120;
    int m_nShowTime = 3000;
    int m_bSlidingIn = 1;
    CGradientPainter m_painter;

private:
    void SlideInStep();
    void SlideOutStep();
    // Moves the window to the rectangle and shows it without activation.
    void PlaceWindow();
    void FillGradient(CDC& dc);
    BOOL m_bCounted = FALSE;
};
