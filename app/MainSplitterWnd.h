#pragma once
// CMainSplitterWnd, the main frame's splitter: the flat splitter with the
// skin's bar bitmaps and the skin's bar sizes.

#include "widgets/FlatSplitterWnd.h"

class CMainSplitterWnd : public CFlatSplitterWnd {
public:
    // The skin's bitmap of a vertical bar (between columns) and of a
    // horizontal bar (between rows).
    static constexpr const char* kVerticalBarBitmap = "SplitterVerBK";
    static constexpr const char* kHorizontalBarBitmap = "SplitterHorBK";

    CMainSplitterWnd();

    // The width of a vertical bar and the height of a horizontal one, in
    // pixels; sizes below 1 count as 1. The panes are laid out again.
    void SetBarSizes(int cxBar, int cyBar);
    // Takes the current skin's bar bitmaps (tiled when the skin has them,
    // the flat colour when not) and redraws.
    void ReloadSkin();

    // With two columns the second one keeps this width when the splitter
    // is sized (the first takes the rest) until the player drags the bar;
    // then it keeps the dragged width. 0: the class library's sizing.
    void SetKeptLastColumnWidth(int cx);
    int GetKeptLastColumnWidth() const { return m_cxKeptLast; }

    int GetBarWidth() const { return m_cxSplitter; }
    int GetBarHeight() const { return m_cySplitter; }

protected:
    void OnSize(UINT nType, int cx, int cy) override;
    void TrackColumnSize(int x, int col) override;

private:
    // Sizes the first of two columns so that the second keeps its width in
    // a splitter of the client width cx.
    void FitFirstColumn(int cx);

    int m_cxKeptLast = 0;
};
