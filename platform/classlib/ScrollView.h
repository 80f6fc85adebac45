#pragma once
// CScrollView, a view with a logical size. The client's views never scroll
// (they set their sizes to 0 x 0 and lay themselves out on every size), so
// the view records its sizes and mapping mode and shows no scroll bars.

#include "platform/classlib/View.h"

class CScrollView : public CView {
    DECLARE_DYNAMIC(CScrollView)
public:
    // The size of the whole view, a page and a line, in logical units of the
    // mapping mode (MM_TEXT: pixels). A zero page or line size stands for a
    // tenth of the total (line) and the total (page).
    void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                        const SIZE& sizeLine = sizeDefault);
    CSize GetTotalSize() const { return m_totalLog; }
    int GetMapMode() const { return m_nMapMode; }
    void GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const;

    static const CSize sizeDefault;

protected:
    CScrollView() = default;

    int m_nMapMode = 0;  // 0 until SetScrollSizes
    CSize m_totalLog{0, 0};
    CSize m_pageDev{0, 0};
    CSize m_lineDev{0, 0};
};
