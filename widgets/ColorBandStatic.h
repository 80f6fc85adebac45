#pragma once
// CColorBandStatic, a progress bar without progress: a static control
// divided into six bands whose colours run from a peak colour down to a
// background colour; a timer rotates the colours so that the peak seems to
// run along the bar.

#include "platform/classlib.h"

class CColorBandStatic : public CStatic {
    DECLARE_DYNAMIC(CColorBandStatic)
    DECLARE_MESSAGE_MAP()
public:
    static constexpr int kBandCount = 6;
    static constexpr UINT_PTR kTimerId = 1;

    CColorBandStatic() = default;
    ~CColorBandStatic() override;

    // Stores both colours and builds the gradient and the brushes; the
    // control is drawn again only by the next tick or paint.
    void SetColors(COLORREF crPeak, COLORREF crBackground);
    // (Re)starts the timer with the interval in milliseconds.
    void Start(UINT nInterval);
    void Stop();
    // Draws the control at once through a client device context.
    void DrawBands();
    COLORREF GetBandColor(int nBand) const;

    // The part of the client rectangle that a band covers: equal whole parts
    // side by side (or stacked), the last one reaching the far edge.
    static CRect BandRect(const CRect& client, int nBand, BOOL bHorizontal);

protected:
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnPaint() override;

    void PaintBands(HDC hDC);
    // One band further towards the end (direction 1) or the start.
    void Rotate();
    void MakeBrushes();
    void FreeBrushes();

    COLORREF m_bandColors[kBandCount] = {};
    COLORREF m_peak = 0;
    COLORREF m_background = 0xFFFFFF;
    HBRUSH m_brushes[kBandCount] = {};
    BOOL m_horizontal = TRUE;
    BOOL m_direction = TRUE;
    int m_peakBand = 3;
    int m_steps[3] = {};
};
