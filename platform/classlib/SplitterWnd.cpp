/*
 * Divides a child window into a grid of panes separated by draggable bars. CreateStatic fixes the
 * row and column counts and makes the window; CreateView then puts one view in each cell, found
 * again by its control ID. On each size, RecalcLayout turns the ideal and minimum sizes into
 * current sizes with LayoutRowCol, moves the panes in one deferred batch and invalidates the bars,
 * which OnPaint draws. A left click on a bar starts tracking: an inverted tracker follows the
 * mouse under capture, and release turns its position back into an ideal size. Escape, cancel-mode
 * or losing the capture drops the drag.
 */
#include "platform/classlib/SplitterWnd.h"

#include <algorithm>
#include <climits>

#include "platform/classlib/FrameWnd.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/StockObjects.h"
#include "platform/gdi/SystemMetrics.h"

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_SETCURSOR()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_KEYDOWN()
ON_WM_CANCELMODE()
ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

namespace {

constexpr int kMaxPanes = 16;

// The rectangle a child has in its parent's client area.
CRect ChildRect(HWND child) {
    // Both corners are converted from screen to the parent's client coordinates, so the result can
    // be compared with layout rectangles.
    CRect rect;
    ::GetWindowRect(child, &rect);
    ::ScreenToClient(::GetParent(child), reinterpret_cast<LPPOINT>(&rect.left));
    ::ScreenToClient(::GetParent(child), reinterpret_cast<LPPOINT>(&rect.right));
    return rect;
}

// A 50% grey pattern for the tracker, as the class library draws it.
HBRUSH HalftoneBrush() {
    static const WORD pattern[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
    // An 8 x 8 monochrome bitmap carries the pattern; it is deleted once the brush is made, and
    // the caller owns and deletes the brush.
    const HBITMAP bitmap = ::CreateBitmap(8, 8, 1, 1, pattern);
    const HBRUSH brush = bitmap ? ::CreatePatternBrush(bitmap) : nullptr;
    if (bitmap)
        ::DeleteObject(bitmap);
    return brush;
}

} // namespace

CSplitterWnd::CSplitterWnd() = default;

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID) {
    // Fails for a missing parent, an already created window, or counts outside 1 to kMaxPanes.
    if (!pParentWnd || m_hWnd || nRows < 1 || nCols < 1 || nRows > kMaxPanes || nCols > kMaxPanes)
        return FALSE;
    m_nRows = m_nMaxRows = nRows;
    m_nCols = m_nMaxCols = nCols;
    // Each call starts the row and column info afresh with default entries.
    m_pRowInfo.assign(static_cast<size_t>(nRows), CRowColInfo{});
    m_pColInfo.assign(static_cast<size_t>(nCols), CRowColInfo{});
    // Made empty: the parent's layout gives it its place, and the first size
    // lays the panes out.
    const CRect rect(0, 0, 0, 0);
    // Registers a class with double-click messages, the arrow cursor and the system button-face
    // colour as background (colour index + 1 stands for that system brush).
    const LPCSTR className = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                                 reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
    return CreateEx(0, className, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit,
                              CCreateContext* pContext) {
    // Refuses a cell out of range, a cell that already has a pane, or a call before CreateStatic.
    if (!m_hWnd || row < 0 || row >= m_nRows || col < 0 || col >= m_nCols || GetPane(row, col))
        return FALSE;
    if (!pViewClass || !pViewClass->IsDerivedFrom(RUNTIME_CLASS(CWnd)))
        return FALSE;
    // The initial size becomes the ideal width of the column and the ideal height of the row,
    // whether or not the view is then made.
    m_pColInfo[static_cast<size_t>(col)].nIdealSize = sizeInit.cx;
    m_pRowInfo[static_cast<size_t>(row)].nIdealSize = sizeInit.cy;
    // The check above means the object is a CWnd; CreateObject gives null for a class without a
    // factory.
    auto* view = static_cast<CWnd*>(pViewClass->CreateObject());
    if (!view)
        return FALSE;
    // A view that fails to be made deletes itself (PostNcDestroy).
    const CRect rect(0, 0, sizeInit.cx, sizeInit.cy);
    // The control ID encodes the cell, which GetPane and IsChildPane read back.
    if (!view->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, rect, this, static_cast<UINT>(IdFromRowCol(row, col)),
                      pContext))
        return FALSE;
    return TRUE;
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const {
    if (row < 0 || row >= m_nRows)
        return;
    cyCur = m_pRowInfo[static_cast<size_t>(row)].nCurSize;
    cyMin = m_pRowInfo[static_cast<size_t>(row)].nMinSize;
}

void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin) {
    if (row < 0 || row >= m_nRows)
        return;
    // Only the stored sizes change; they take effect at the next RecalcLayout.
    m_pRowInfo[static_cast<size_t>(row)].nIdealSize = cyIdeal;
    m_pRowInfo[static_cast<size_t>(row)].nMinSize = cyMin;
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const {
    if (col < 0 || col >= m_nCols)
        return;
    cxCur = m_pColInfo[static_cast<size_t>(col)].nCurSize;
    cxMin = m_pColInfo[static_cast<size_t>(col)].nMinSize;
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin) {
    if (col < 0 || col >= m_nCols)
        return;
    m_pColInfo[static_cast<size_t>(col)].nIdealSize = cxIdeal;
    m_pColInfo[static_cast<size_t>(col)].nMinSize = cxMin;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const {
    if (!m_hWnd || row < 0 || row >= m_nRows || col < 0 || col >= m_nCols)
        return nullptr;
    const int id = IdFromRowCol(row, col);
    // Walks the direct children and takes the first whose control ID matches the cell.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (::GetDlgCtrlID(child) == id)
            return FromHandlePermanent(child);
    return nullptr;
}

BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol) const {
    if (!pWnd || !pWnd->m_hWnd || ::GetParent(pWnd->m_hWnd) != m_hWnd)
        return FALSE;
    // Decodes the cell from the ID: offset 17 from AFX_IDW_PANE_FIRST gives row 1, column 1.
    const int offset = pWnd->GetDlgCtrlID() - AFX_IDW_PANE_FIRST;
    const int row = offset / 16;
    const int col = offset % 16;
    if (offset < 0 || row >= m_nRows || col >= m_nCols)
        return FALSE;
    if (pRow)
        *pRow = row;
    if (pCol)
        *pCol = col;
    return TRUE;
}

void CSplitterWnd::GetInsideRect(CRect& rect) const {
    GetClientRect(&rect);
    rect.DeflateRect(m_cxBorder, m_cyBorder);
    // The client area minus the border on every side; when the client is too small, for example 10
    // wide with a border of 6, the width is clamped to 0 rather than going negative.
    if (rect.right < rect.left)
        rect.right = rect.left;
    if (rect.bottom < rect.top)
        rect.bottom = rect.top;
}

CWnd* CSplitterWnd::GetSizingParent() const {
    CFrameWnd* frame = GetTopLevelFrame();
    if (!frame || !(frame->GetStyle() & WS_THICKFRAME) || frame->IsZoomed())
        return nullptr;
    return frame;
}

int CSplitterWnd::ColumnLeft(int col) const {
    CRect inside;
    GetInsideRect(inside);
    int x = inside.left;
    // Adds each earlier column's width (a negative width counts as 0) and one gap: inside.left 2,
    // widths 100 and 50 and gap 7 put column 2 at 2 + 107 + 57 = 166.
    for (int i = 0; i < col && i < m_nCols; ++i)
        x += std::max(0, m_pColInfo[static_cast<size_t>(i)].nCurSize) + m_cxSplitterGap;
    return x;
}

int CSplitterWnd::RowTop(int row) const {
    CRect inside;
    GetInsideRect(inside);
    int y = inside.top;
    for (int i = 0; i < row && i < m_nRows; ++i)
        y += std::max(0, m_pRowInfo[static_cast<size_t>(i)].nCurSize) + m_cySplitterGap;
    return y;
}

CRect CSplitterWnd::ColumnBarRect(int col) const {
    CRect client;
    GetClientRect(&client);
    // The bar starts just past the column, shifted by the border share, and spans the full client
    // height.
    const int left = ColumnLeft(col) + std::max(0, m_pColInfo[static_cast<size_t>(col)].nCurSize) + m_cxBorderShare;
    return CRect(left, client.top, left + m_cxSplitter, client.bottom);
}

CRect CSplitterWnd::RowBarRect(int row) const {
    CRect client;
    GetClientRect(&client);
    const int top = RowTop(row) + std::max(0, m_pRowInfo[static_cast<size_t>(row)].nCurSize) + m_cyBorderShare;
    return CRect(client.left, top, client.right, top + m_cySplitter);
}

// Turns ideal sizes into current sizes that fill size, with a gap between entries. Entries before
// the last start at their ideal size, or 0 when it is below the minimum, and the last starts
// unbounded so it takes whatever remains. For example, three entries with ideals 100 and 100, size
// 300 and gap 7 give 100, 100 and 86.
void CSplitterWnd::LayoutRowCol(std::vector<CRowColInfo>& info, int size, int gap) {
    if (info.empty())
        return;
    // A negative extent is treated as none, which makes every entry 0.
    if (size < 0)
        size = 0;
    const size_t last = info.size() - 1;
    for (size_t i = 0; i < last; ++i)
        info[i].nCurSize = info[i].nIdealSize < info[i].nMinSize ? 0 : info[i].nIdealSize;
    info[last].nCurSize = INT_MAX;
    for (size_t i = 0; i < info.size(); ++i) {
        CRowColInfo& entry = info[i];
        if (size == 0) {
            entry.nCurSize = 0;
        } else if (size < entry.nMinSize && i != 0) {
            // Too little room for this one: the previous entry takes it.
            entry.nCurSize = 0;
            info[i - 1].nCurSize += size + 2;
            size = 0;
        } else {
            if (entry.nCurSize > size)
                entry.nCurSize = size;
            size -= entry.nCurSize;
        }
        if (i == last)
            break;
        if (size > gap) {
            size -= gap;
        } else {
            // When no more than a gap remains, this entry absorbs it, less gap - 2 if it is big
            // enough, and later entries get 0.
            entry.nCurSize += size;
            if (entry.nCurSize > gap - 2)
                entry.nCurSize -= gap - 2;
            size = 0;
        }
    }
}

HDWP CSplitterWnd::DeferPanePos(HDWP list, CWnd* pWnd, CRect rect) const {
    // A null list from an earlier failed defer passes through, so one failure skips the remaining
    // panes.
    if (!list || !pWnd || !pWnd->m_hWnd)
        return list;
    // A pane with a sunken edge (or a splitter inside a splitter) lays its
    // edge over the border around it.
    if ((pWnd->GetExStyle() & WS_EX_CLIENTEDGE) || pWnd->IsKindOf(RUNTIME_CLASS(CSplitterWnd)))
        rect.InflateRect(m_cxBorder, m_cyBorder);
    if (rect == ChildRect(pWnd->m_hWnd))
        return list;
    return ::DeferWindowPos(list, pWnd->m_hWnd, nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                            SWP_NOZORDER | SWP_NOACTIVATE);
}

void CSplitterWnd::RecalcLayout() {
    if (!m_hWnd || m_nRows == 0 || m_nCols == 0)
        return;
    CRect inside;
    GetInsideRect(inside);
    LayoutRowCol(m_pColInfo, inside.Width(), m_cxSplitterGap);
    LayoutRowCol(m_pRowInfo, inside.Height(), m_cySplitterGap);

    HDWP list = ::BeginDeferWindowPos((m_nCols + 1) * (m_nRows + 1) + 1);
    int x = inside.left;
    for (int col = 0; col < m_nCols; ++col) {
        const int cx = m_pColInfo[static_cast<size_t>(col)].nCurSize;
        int y = inside.top;
        for (int row = 0; row < m_nRows; ++row) {
            const int cy = m_pRowInfo[static_cast<size_t>(row)].nCurSize;
            // Each pane sits at the running x and y; an empty cell has no pane, and DeferPanePos
            // skips it.
            list = DeferPanePos(list, GetPane(row, col), CRect(x, y, x + cx, y + cy));
            y += cy + m_cySplitterGap;
        }
        x += cx + m_cxSplitterGap;
    }
    if (list)
        ::EndDeferWindowPos(list);
    // With no DC, the bars are only invalidated; OnPaint draws them.
    DrawAllSplitBars(nullptr, inside.right, inside.bottom);
}

void CSplitterWnd::DrawAllSplitBars(CDC* pDC, int cxInside, int cyInside) {
    // Bars sit only between columns, so n columns have n - 1 bars; drawing stops at the first bar
    // that starts beyond the inside edge.
    for (int col = 0; col + 1 < m_nCols; ++col) {
        const CRect bar = ColumnBarRect(col);
        if (bar.left > cxInside)
            break;
        OnDrawSplitter(pDC, splitBar, bar);
    }
    for (int row = 0; row + 1 < m_nRows; ++row) {
        const CRect bar = RowBarRect(row);
        if (bar.top > cyInside)
            break;
        OnDrawSplitter(pDC, splitBar, bar);
    }
    // The border around each pane.
    for (int col = 0; col < m_nCols; ++col) {
        for (int row = 0; row < m_nRows; ++row) {
            const int left = ColumnLeft(col);
            const int top = RowTop(row);
            CRect border(left, top, left + std::max(0, m_pColInfo[static_cast<size_t>(col)].nCurSize),
                         top + std::max(0, m_pRowInfo[static_cast<size_t>(row)].nCurSize));
            // Each border frames the pane's cell, grown by the border width on every side.
            border.InflateRect(m_cxBorder, m_cyBorder);
            OnDrawSplitter(pDC, splitBorder, border);
        }
    }
}

void CSplitterWnd::OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect) {
    // Without a DC the area is invalidated, children excluded, and drawn at the next paint.
    if (!pDC) {
        RedrawWindow(&rect, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
        return;
    }
    const HDC dc = pDC->m_hDC;
    CRect inner = rect;
    switch (nType) {
    // A border is two nested 3-D frames; it returns before the fill, so the pane's area is left
    // untouched.
    case splitBorder:
        ::Draw3dRect(dc, &inner, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
        inner.DeflateRect(1, 1);
        ::Draw3dRect(dc, &inner, ::GetSysColor(COLOR_WINDOWFRAME), ::GetSysColor(COLOR_BTNFACE));
        return;
    case splitBox:
        ::Draw3dRect(dc, &inner, ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_WINDOWFRAME));
        inner.DeflateRect(1, 1);
        ::Draw3dRect(dc, &inner, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
        inner.DeflateRect(1, 1);
        break;
    case splitIntersection:
    case splitBar:
        break;
    }
    ::FillSolidRect(dc, &inner, ::GetSysColor(COLOR_BTNFACE));
}

void CSplitterWnd::OnInvertTracker(const CRect& rect) {
    if (!m_hWnd || rect.IsRectEmpty())
        return;
    // Drawn over the panes: the splitter does not clip its children.
    const HDC dc = ::GetDC(m_hWnd);
    if (!dc)
        return;
    // PATINVERT with the halftone brush toggles the pixels, so drawing the same rectangle twice
    // erases the tracker; without a brush the code falls back to a plain inversion.
    const HBRUSH brush = HalftoneBrush();
    const HGDIOBJ old = brush ? ::SelectObject(dc, brush) : nullptr;
    if (brush)
        ::PatBlt(dc, rect.left, rect.top, rect.Width(), rect.Height(), PATINVERT);
    else
        ::InvertRect(dc, &rect);
    if (old)
        ::SelectObject(dc, old);
    if (brush)
        ::DeleteObject(brush);
    ::ReleaseDC(m_hWnd, dc);
}

int CSplitterWnd::HitTest(CPoint pt) const {
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(pt))
        return noHit;
    int hitCol = -1;
    for (int col = 0; col + 1 < m_nCols; ++col) {
        const int x = ColumnLeft(col) + std::max(0, m_pColInfo[static_cast<size_t>(col)].nCurSize);
        // A column bar is hit within the gap right after the column: inside.left 2, width 100 and
        // gap 7 hit x from 102 to 108.
        if (pt.x >= x && pt.x < x + m_cxSplitterGap) {
            hitCol = col;
            break;
        }
    }
    int hitRow = -1;
    for (int row = 0; row + 1 < m_nRows; ++row) {
        const int y = RowTop(row) + std::max(0, m_pRowInfo[static_cast<size_t>(row)].nCurSize);
        if (pt.y >= y && pt.y < y + m_cySplitterGap) {
            hitRow = row;
            break;
        }
    }
    // A hit on both makes an intersection code with 15 per row: row 1, column 2 gives
    // splitterIntersection1 + 17.
    if (hitCol >= 0 && hitRow >= 0)
        return splitterIntersection1 + hitRow * 15 + hitCol;
    if (hitCol >= 0)
        return hSplitterBar1 + hitCol;
    if (hitRow >= 0)
        return vSplitterBar1 + hitRow;
    return noHit;
}

void CSplitterWnd::GetHitRect(int ht, CRect& rect) const {
    CRect inside;
    GetInsideRect(inside);
    rect.SetRectEmpty();
    if (ht >= hSplitterBar1 && ht <= hSplitterBar15) {
        const int col = ht - hSplitterBar1;
        if (col + 1 < m_nCols)
            rect = CRect(ColumnBarRect(col).left, inside.top, ColumnBarRect(col).right, inside.bottom);
    } else if (ht >= vSplitterBar1 && ht <= vSplitterBar15) {
        const int row = ht - vSplitterBar1;
        if (row + 1 < m_nRows)
            rect = CRect(inside.left, RowBarRect(row).top, inside.right, RowBarRect(row).bottom);
    }
}

void CSplitterWnd::StartTracking(int ht) {
    if (ht == noHit || m_bTracking)
        return;
    // An intersection tracks two rectangles, the row bar in m_rectTracker and the column bar in
    // m_rectTracker2, decoded as offset / 15 and offset % 15.
    if (ht >= splitterIntersection1 && ht <= splitterIntersection225) {
        const int offset = ht - splitterIntersection1;
        GetHitRect(vSplitterBar1 + offset / 15, m_rectTracker);
        GetHitRect(hSplitterBar1 + offset % 15, m_rectTracker2);
        m_bTracking2 = !m_rectTracker2.IsRectEmpty();
    } else {
        GetHitRect(ht, m_rectTracker);
        m_bTracking2 = FALSE;
    }
    // An empty tracker, meaning no bar at that code, starts nothing.
    if (m_rectTracker.IsRectEmpty())
        return;
    // The tracker is kept inside this rectangle while it moves.
    GetInsideRect(m_rectLimit);
    m_htTrack = ht;
    m_bTracking = TRUE;
    // The tracker is drawn over the panes: the splitter must not clip them
    // while it tracks.
    m_bRestoreClipChildren = (GetStyle() & WS_CLIPCHILDREN) ? TRUE : FALSE;
    if (m_bRestoreClipChildren)
        ModifyStyle(WS_CLIPCHILDREN, 0);
    SetCapture();
    // The first inversion shows the tracker; StopTracking inverts again to erase it.
    OnInvertTracker(m_rectTracker);
    if (m_bTracking2)
        OnInvertTracker(m_rectTracker2);
}

void CSplitterWnd::StopTracking(BOOL bAccept) {
    if (!m_bTracking)
        return;
    // Cleared first: giving up the capture comes back here.
    m_bTracking = FALSE;
    OnInvertTracker(m_rectTracker);
    if (m_bTracking2)
        OnInvertTracker(m_rectTracker2);
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (m_bRestoreClipChildren) {
        ModifyStyle(0, WS_CLIPCHILDREN);
        m_bRestoreClipChildren = FALSE;
    }
    if (!bAccept)
        return;
    const int ht = m_htTrack;
    // Decodes as StartTracking does: the row tracker's top and the column tracker's left become
    // the new ideal sizes.
    if (ht >= splitterIntersection1 && ht <= splitterIntersection225) {
        const int offset = ht - splitterIntersection1;
        TrackRowSize(m_rectTracker.top, offset / 15);
        TrackColumnSize(m_rectTracker2.left, offset % 15);
    } else if (ht >= hSplitterBar1 && ht <= hSplitterBar15) {
        TrackColumnSize(m_rectTracker.left, ht - hSplitterBar1);
    } else if (ht >= vSplitterBar1 && ht <= vSplitterBar15) {
        TrackRowSize(m_rectTracker.top, ht - vSplitterBar1);
    }
    RecalcLayout();
}

void CSplitterWnd::TrackRowSize(int y, int row) {
    if (row < 0 || row >= m_nRows)
        return;
    CRowColInfo& info = m_pRowInfo[static_cast<size_t>(row)];
    // The inverse of RowBarRect: row top 2, border share 1 and tracker top 150 give an ideal of
    // 147.
    info.nIdealSize = y - m_cyBorderShare - RowTop(row);
    if (info.nIdealSize < info.nMinSize || info.nIdealSize < 0)
        info.nIdealSize = 0;
}

void CSplitterWnd::TrackColumnSize(int x, int col) {
    if (col < 0 || col >= m_nCols)
        return;
    CRowColInfo& info = m_pColInfo[static_cast<size_t>(col)];
    info.nIdealSize = x - m_cxBorderShare - ColumnLeft(col);
    if (info.nIdealSize < info.nMinSize || info.nIdealSize < 0)
        info.nIdealSize = 0;
}

void CSplitterWnd::OnPaint() {
    CPaintDC dc(this);
    CRect inside;
    GetInsideRect(inside);
    // Bars and borders are drawn with the paint DC, then each crossing of a row bar and a column
    // bar is filled as an intersection.
    DrawAllSplitBars(&dc, inside.right, inside.bottom);
    for (int row = 0; row + 1 < m_nRows; ++row) {
        const CRect rowBar = RowBarRect(row);
        for (int col = 0; col + 1 < m_nCols; ++col) {
            const CRect colBar = ColumnBarRect(col);
            OnDrawSplitter(&dc, splitIntersection, CRect(colBar.left, rowBar.top, colBar.right, rowBar.bottom));
        }
    }
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    if (nType != SIZE_MINIMIZED && cx > 0 && cy > 0)
        RecalcLayout();
}

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    // Only the splitter's own client area, and never during a drag, gets a sizing cursor; anything
    // else goes to the base class.
    if (nHitTest == HTCLIENT && pWnd == this && !m_bTracking) {
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        const int ht = HitTest(point);
        LPCSTR cursor = nullptr;
        if (ht >= hSplitterBar1 && ht <= hSplitterBar15)
            cursor = IDC_SIZEWE;
        else if (ht >= vSplitterBar1 && ht <= vSplitterBar15)
            cursor = IDC_SIZENS;
        else if (ht >= splitterIntersection1 && ht <= splitterIntersection225)
            cursor = IDC_SIZEALL;
        if (cursor) {
            ::SetCursor(::LoadCursor(nullptr, cursor));
            return TRUE;
        }
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint point) {
    if (m_bTracking)
        return;
    StartTracking(HitTest(point));
    // The click's offset into the tracker keeps the bar from jumping to the pointer; for an
    // intersection the x offset is taken from the column tracker.
    m_ptTrackOffset = CPoint(point.x - m_rectTracker.left, point.y - m_rectTracker.top);
    if (m_bTracking2)
        m_ptTrackOffset.x = point.x - m_rectTracker2.left;
}

void CSplitterWnd::OnMouseMove(UINT, CPoint point) {
    if (!m_bTracking)
        return;
    const bool rows = m_htTrack >= vSplitterBar1 && m_htTrack <= vSplitterBar15;
    const bool both = m_htTrack >= splitterIntersection1 && m_htTrack <= splitterIntersection225;
    if (rows || both) {
        // The tracker's top stays within the limit: a limit of 2 to 302 and a height of 7 allow 2
        // to 295; the max keeps the range valid when the limit is shorter than the tracker.
        const int top = std::clamp(point.y - m_ptTrackOffset.y, m_rectLimit.top,
                                   std::max(m_rectLimit.top, m_rectLimit.bottom - m_rectTracker.Height()));
        if (top != m_rectTracker.top) {
            // Erase at the old place, move, then draw at the new place.
            OnInvertTracker(m_rectTracker);
            m_rectTracker.OffsetRect(0, top - m_rectTracker.top);
            OnInvertTracker(m_rectTracker);
        }
    }
    // For an intersection the column part moves m_rectTracker2; for a column bar it moves
    // m_rectTracker.
    CRect& columnTracker = both ? m_rectTracker2 : m_rectTracker;
    // Column motion applies to column bars, and to intersections only when a column tracker
    // exists.
    if (!rows && (!both || m_bTracking2)) {
        const int left = std::clamp(point.x - m_ptTrackOffset.x, m_rectLimit.left,
                                    std::max(m_rectLimit.left, m_rectLimit.right - columnTracker.Width()));
        if (left != columnTracker.left) {
            OnInvertTracker(columnTracker);
            columnTracker.OffsetRect(left - columnTracker.left, 0);
            OnInvertTracker(columnTracker);
        }
    }
}

void CSplitterWnd::OnLButtonUp(UINT, CPoint) {
    StopTracking(TRUE);
}

void CSplitterWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (m_bTracking && nChar == VK_ESCAPE) {
        StopTracking(FALSE);
        return;
    }
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CSplitterWnd::OnCancelMode() {
    StopTracking(FALSE);
    CWnd::OnCancelMode();
}

void CSplitterWnd::OnCaptureChanged(CWnd* pWnd) {
    // Someone else took the mouse: the drag is off.
    if (pWnd != this)
        StopTracking(FALSE);
    CWnd::OnCaptureChanged(pWnd);
}
