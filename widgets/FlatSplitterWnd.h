#pragma once
// CFlatSplitterWnd, the splitter of the client's main frame: narrow bars and
// a thin border, drawn in one of five styles, among them bars tiled with the
// skin's bitmaps. The panes are laid out by the class library's splitter
// (RecalcLayout): with this splitter's 1-pixel border, a pane with a sunken
// edge or an inner splitter grows by 1 pixel on every side over it.

#include "platform/classlib.h"

class CFlatSplitterWnd : public CSplitterWnd {
public:
    // How the bars and the borders around the panes are drawn.
    enum DrawStyle {
        styleClassic = 0,     // the class library's look, with a thin sunken border
        styleFlat = 1,        // bars filled with the colour, a grey border
        styleTiled = 2,       // bars tiled with the bar bitmaps, no border
        styleTiledGrip = 3,   // as styleTiled, and the grip bitmap on every bar
        styleFlatFramed = 4,  // bars filled with the colour, a border of the colour
    };

    CFlatSplitterWnd();

    // Styles outside 0 to 4 draw as the classic style.
    void SetDrawStyle(int nStyle);
    int GetDrawStyle() const { return m_nDrawStyle; }
    // The bitmaps stay the caller's (the skin's): a bar at most as wide as
    // it is high is tiled with the vertical one, a wider bar with the
    // horizontal one.
    void SetBarBitmaps(HBITMAP hVerticalBar, HBITMAP hHorizontalBar);

    void OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect) override;

protected:
    int m_nDrawStyle = styleClassic;
    COLORREF m_crBar = ::GetSysColor(COLOR_BTNSHADOW);
    HBITMAP m_hVerticalBar = nullptr;
    HBITMAP m_hHorizontalBar = nullptr;
    HBITMAP m_hGrip = nullptr;

private:
    // What the current style adds to the border and to a bar.
    void DrawBorder(HDC dc, const CRect& rect) const;
    void DrawBar(HDC dc, const CRect& rect) const;
};
