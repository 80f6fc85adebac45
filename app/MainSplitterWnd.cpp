/*
 * Draws the main frame's splitter bars from skin bitmaps and can hold the second column at a kept
 * width. Column 0 gets the rest of the width on resize, and a drag of bar 0 sets a new kept width.
 */
#include "app/MainSplitterWnd.h"

#include <algorithm>

#include "platform/skin/Skin.h"

CMainSplitterWnd::CMainSplitterWnd() {
    SetDrawStyle(styleTiled);
}

void CMainSplitterWnd::SetBarSizes(int cxBar, int cyBar) {
    // Each bar is at least one pixel wide.
    m_cxSplitter = m_cxSplitterGap = std::max(cxBar, 1);
    m_cySplitter = m_cySplitterGap = std::max(cyBar, 1);
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    FitFirstColumn(client.Width());
    RecalcLayout();
}

void CMainSplitterWnd::ReloadSkin() {
    // The bitmaps stay the skin library's; they are taken again after every
    // skin switch, so the splitter never keeps a released one.
    HBITMAP vertical = skinppGetBitmapRes(kVerticalBarBitmap);
    HBITMAP horizontal = skinppGetBitmapRes(kHorizontalBarBitmap);
    SetBarBitmaps(vertical, horizontal);
    SetDrawStyle(vertical || horizontal ? styleTiled : styleFlat);
    if (m_hWnd)
        Invalidate();
}

void CMainSplitterWnd::SetKeptLastColumnWidth(int cx) {
    m_cxKeptLast = std::max(cx, 0);
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    FitFirstColumn(client.Width());
    RecalcLayout();
}

void CMainSplitterWnd::FitFirstColumn(int cx) {
    // A zero kept width leaves the columns' ideal sizes alone.
    if (m_cxKeptLast <= 0 || m_nCols != 2)
        return;
    // With a client width of 800, a border of 2, a gap of 6 and a kept width of 200, column 0 gets
    // 800-4-6-200 = 590, but never less than its minimum.
    m_pColInfo[0].nIdealSize = std::max(cx - 2 * m_cxBorder - m_cxSplitterGap - m_cxKeptLast, m_pColInfo[0].nMinSize);
}

void CMainSplitterWnd::OnSize(UINT nType, int cx, int cy) {
    if (nType != SIZE_MINIMIZED)
        FitFirstColumn(cx);
    CFlatSplitterWnd::OnSize(nType, cx, cy);
}

void CMainSplitterWnd::TrackColumnSize(int x, int col) {
    CFlatSplitterWnd::TrackColumnSize(x, col);
    if (m_cxKeptLast <= 0 || m_nCols != 2 || col != 0)
        return;
    CRect inside;
    GetInsideRect(inside);
    // The kept width becomes the second column's new width, but never less than its minimum.
    m_cxKeptLast = std::max(inside.Width() - m_cxSplitterGap - m_pColInfo[0].nIdealSize, m_pColInfo[1].nMinSize);
}
