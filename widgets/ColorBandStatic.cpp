/*
 * Paints a static control as kBandCount stripes whose colours fade from the peak band toward the
 * background. While its timer runs, the colours rotate one band per tick so the gradient travels.
 * SetColors computes the band colours and their brushes. Each tick rotates the colours, rebuilds
 * the brushes and draws at once, and OnPaint repaints from the same brushes. m_horizontal chooses
 * the stripe direction and m_direction the rotation direction.
 */
#include "widgets/ColorBandStatic.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CColorBandStatic, CStatic)

BEGIN_MESSAGE_MAP(CColorBandStatic, CStatic)
    ON_WM_TIMER()
    ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {

// Channel 0 is red, 1 green and 2 blue, as COLORREF holds them as 0x00BBGGRR.
int Part(COLORREF color, int channel) {
    return static_cast<int>((color >> (8 * channel)) & 0xFF);
}

// A neighbour's colour one step further from the peak, never past the
// background colour.
COLORREF StepAway(COLORREF from, const int steps[3], COLORREF background) {
    // The sign of a channel's step decides from which side the background clamps it. From 200 with
    // step 50 and a background of 30 the result is 150, and from 60 it is 30, not 10.
    int parts[3];
    for (int channel = 0; channel < 3; ++channel) {
        const int floor = Part(background, channel);
        const int step = steps[channel];
        const int value = Part(from, channel) - step;
        parts[channel] = step >= 0 ? std::max(value, floor) : std::min(value, floor);
    }
    return RGB(parts[0], parts[1], parts[2]);
}

} // namespace

CColorBandStatic::~CColorBandStatic() {
    FreeBrushes();
}

void CColorBandStatic::SetColors(COLORREF crPeak, COLORREF crBackground) {
    m_peak = crPeak;
    m_background = crBackground;
    m_bandColors[m_peakBand] = crPeak;
    for (int channel = 0; channel < 3; ++channel)
        m_steps[channel] = (Part(crPeak, channel) - Part(crBackground, channel)) / m_peakBand;
    // Both sides of the peak use the same steps, so the fade is mirrored around m_peakBand.
    for (int band = m_peakBand - 1; band >= 0; --band)
        m_bandColors[band] = StepAway(m_bandColors[band + 1], m_steps, m_background);
    for (int band = m_peakBand + 1; band < kBandCount; ++band)
        m_bandColors[band] = StepAway(m_bandColors[band - 1], m_steps, m_background);
    MakeBrushes();
}

COLORREF CColorBandStatic::GetBandColor(int nBand) const {
    // CLR_INVALID for a band outside 0 to kBandCount - 1.
    return nBand >= 0 && nBand < kBandCount ? m_bandColors[nBand] : CLR_INVALID;
}

void CColorBandStatic::FreeBrushes() {
    for (HBRUSH& brush : m_brushes) {
        if (brush)
            ::DeleteObject(brush);
        // Nulled so that a second free does nothing and PaintBands skips bands that have no brush.
        brush = nullptr;
    }
}

void CColorBandStatic::MakeBrushes() {
    FreeBrushes();
    for (int band = 0; band < kBandCount; ++band)
        m_brushes[band] = ::CreateSolidBrush(m_bandColors[band]);
}

void CColorBandStatic::Start(UINT nInterval) {
    // Killed first so that a second Start only changes the interval.
    KillTimer(kTimerId);
    SetTimer(kTimerId, nInterval, nullptr);
}

void CColorBandStatic::Stop() {
    KillTimer(kTimerId);
}

void CColorBandStatic::Rotate() {
    // With m_direction, the last colour wraps to band 0 and every other colour moves one band up.
    // Otherwise band 0's colour wraps to the end.
    if (m_direction)
        std::rotate(m_bandColors, m_bandColors + kBandCount - 1, m_bandColors + kBandCount);
    else
        std::rotate(m_bandColors, m_bandColors + 1, m_bandColors + kBandCount);
}

CRect CColorBandStatic::BandRect(const CRect& client, int nBand, BOOL bHorizontal) {
    // Uses right and bottom as the length, which equal the width and height because client
    // rectangles start at 0. The last band absorbs the remainder: a width of 103 with 10 bands
    // gives 10 each, and the last runs from 90 to 103.
    const int length = bHorizontal ? client.right : client.bottom;
    const int part = length / kBandCount;
    const int start = (bHorizontal ? client.left : client.top) + nBand * part;
    const int end = nBand == kBandCount - 1 ? length : start + part;
    return bHorizontal ? CRect(start, client.top, end, client.bottom) : CRect(client.left, start, client.right, end);
}

void CColorBandStatic::PaintBands(HDC hDC) {
    CRect client;
    GetClientRect(&client);
    // The background is filled first, so it shows wherever a band has no brush.
    HBRUSH background = ::CreateSolidBrush(m_background);
    ::FillRect(hDC, &client, background);
    ::DeleteObject(background);
    for (int band = 0; band < kBandCount; ++band) {
        if (!m_brushes[band])
            continue;
        const CRect rect = BandRect(client, band, m_horizontal);
        ::FillRect(hDC, &rect, m_brushes[band]);
    }
}

void CColorBandStatic::DrawBands() {
    if (!m_hWnd)
        return;
    // Draws right away through a client DC instead of waiting for WM_PAINT.
    CClientDC dc(this);
    PaintBands(dc.m_hDC);
}

void CColorBandStatic::OnTimer(UINT_PTR nIDEvent) {
    Rotate();
    // Rotate moves only the colours, so the brushes are rebuilt to match them before drawing.
    MakeBrushes();
    DrawBands();
    CStatic::OnTimer(nIDEvent);
}

void CColorBandStatic::OnPaint() {
    CPaintDC dc(this);
    PaintBands(dc.m_hDC);
}
