#pragma once
// CSplitterWnd, a window split into a fixed grid of panes (a static
// splitter): each pane is a child with the id IdFromRowCol(row, col), laid
// out by the rows' and columns' ideal and minimum sizes, with bars between
// them that the user drags to size the rows and columns.
//
// The sizes of bars, gaps and borders are members that a derived splitter
// sets in its constructor; drawing, hit testing and tracking are virtual so
// that a derived splitter can change its look. Scroll bars and split boxes
// (dynamic splitting) are not offered: the client's splitters have none.

#include <vector>

#include "platform/classlib/CreateContext.h"
#include "platform/classlib/FrameIds.h"
#include "platform/classlib/Wnd.h"

class CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)
    DECLARE_MESSAGE_MAP()
public:
    CSplitterWnd();

    // The grid, made as a child of pParentWnd with the id (a frame's pane,
    // or a pane of another splitter). At most 16 rows and 16 columns.
    BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                      UINT nID = AFX_IDW_PANE_FIRST);
    // A view of the class in a pane; sizeInit becomes the pane's column's
    // ideal width and its row's ideal height.
    virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);

    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    // Current and minimum size; the ideal size takes effect at RecalcLayout.
    void GetRowInfo(int row, int& cyCur, int& cyMin) const;
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
    void SetColumnInfo(int col, int cxIdeal, int cxMin);

    CWnd* GetPane(int row, int col) const;
    BOOL IsChildPane(CWnd* pWnd, int* pRow, int* pCol) const;
    int IdFromRowCol(int row, int col) const { return AFX_IDW_PANE_FIRST + row * 16 + col; }

    // Sizes the rows and columns to the window and places the panes.
    virtual void RecalcLayout();
    // The client area less the border.
    virtual void GetInsideRect(CRect& rect) const;
    // The frame that a size grip in the splitter's corner would size: the
    // top-level frame when it has a sizing border and is not maximised.
    CWnd* GetSizingParent() const;

    enum ESplitType { splitBox, splitBar, splitIntersection, splitBorder };
    // Draws one part; with no device context it only invalidates the part.
    virtual void OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect);
    // Inverts the tracker's rectangle (twice restores the picture).
    virtual void OnInvertTracker(const CRect& rect);

    struct CRowColInfo {
        int nMinSize = 0;
        int nIdealSize = 0;
        int nCurSize = -1;  // -1 until the first layout
    };

protected:
    enum HitTestValue {
        noHit = 0,
        vSplitterBox = 1,
        hSplitterBox = 2,
        bothSplitterBox = 3,
        vSplitterBar1 = 101,  // the bar below row 0 (+ row)
        vSplitterBar15 = 115,
        hSplitterBar1 = 201,  // the bar right of column 0 (+ column)
        hSplitterBar15 = 215,
        splitterIntersection1 = 301,  // + row * 15 + column
        splitterIntersection225 = 525
    };

    // The part of the splitter under a client point.
    virtual int HitTest(CPoint pt) const;
    // The rectangle a hit value stands for (a bar across the inside).
    virtual void GetHitRect(int ht, CRect& rect) const;
    virtual void StartTracking(int ht);
    // With bAccept the tracked place becomes the new size (TrackRowSize or
    // TrackColumnSize) and the panes are laid out again.
    virtual void StopTracking(BOOL bAccept);
    // A bar dropped with its top (left) at y (x): the row (column) above it
    // gets the height (width) up to there; less than its minimum hides it.
    virtual void TrackRowSize(int y, int row);
    virtual void TrackColumnSize(int x, int col);
    virtual void DrawAllSplitBars(CDC* pDC, int cxInside, int cyInside);

    // Sizes the entries of one axis (columns or rows) to the room: every
    // entry but the last gets its ideal size (none below its minimum), the
    // last the rest; entries that do not fit shrink or vanish, a gap follows
    // every entry but the last, and the room of an entry below its minimum
    // goes to the one before it.
    static void LayoutRowCol(std::vector<CRowColInfo>& info, int size, int gap);
    // Adds a pane's move to the list (unless its rectangle is unchanged); a
    // pane with a sunken edge, or a splitter, grows by the border.
    HDWP DeferPanePos(HDWP list, CWnd* pWnd, CRect rect) const;
    // Where a row or column starts inside the client area, by the current sizes.
    int RowTop(int row) const;
    int ColumnLeft(int col) const;
    // The bar below a row or right of a column, across the whole client area.
    CRect RowBarRect(int row) const;
    CRect ColumnBarRect(int col) const;

    void OnPaint() override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnCancelMode() override;
    void OnCaptureChanged(CWnd* pWnd) override;

    // Sizes of the parts in pixels: the bar, the bar's overlap with the
    // panes' borders, the gap between two panes, and the border around them.
    int m_cxSplitter = 7;
    int m_cySplitter = 7;
    int m_cxBorderShare = 1;
    int m_cyBorderShare = 1;
    int m_cxSplitterGap = 9;
    int m_cySplitterGap = 9;
    int m_cxBorder = 2;
    int m_cyBorder = 2;

    int m_nMaxRows = 0;
    int m_nMaxCols = 0;
    int m_nRows = 0;
    int m_nCols = 0;
    BOOL m_bHasHScroll = FALSE;
    BOOL m_bHasVScroll = FALSE;
    std::vector<CRowColInfo> m_pColInfo;
    std::vector<CRowColInfo> m_pRowInfo;

    // Tracking a bar: the hit value, the tracker (and for an intersection the
    // second one), where the cursor holds it, and where it may go.
    BOOL m_bTracking = FALSE;
    BOOL m_bTracking2 = FALSE;
    int m_htTrack = noHit;
    CPoint m_ptTrackOffset{0, 0};
    CRect m_rectTracker{0, 0, 0, 0};
    CRect m_rectTracker2{0, 0, 0, 0};
    CRect m_rectLimit{0, 0, 0, 0};
    BOOL m_bRestoreClipChildren = FALSE;
};
