/*
 * Keeps the sizes SetScrollSizes is given and hands them back unchanged.
 */
#include "platform/classlib/ScrollView.h"

IMPLEMENT_DYNAMIC(CScrollView, CView)

const CSize CScrollView::sizeDefault(0, 0);

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine) {
    m_nMapMode = nMapMode;
    m_totalLog = CSize(sizeTotal.cx, sizeTotal.cy);
    m_pageDev = CSize(sizePage.cx ? sizePage.cx : sizeTotal.cx, sizePage.cy ? sizePage.cy : sizeTotal.cy);
    // A zero line size is a tenth of the page, and the page is the total when it is zero: a total
    // of 800 x 600 with both zero gives a page of 800 x 600 and a line of 80 x 60.
    m_lineDev = CSize(sizeLine.cx ? sizeLine.cx : m_pageDev.cx / 10, sizeLine.cy ? sizeLine.cy : m_pageDev.cy / 10);
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const {
    nMapMode = m_nMapMode;
    sizeTotal = m_totalLog;
    sizePage = m_pageDev;
    sizeLine = m_lineDev;
}
