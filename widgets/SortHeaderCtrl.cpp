#include "widgets/SortHeaderCtrl.h"

namespace {

// The room around a title and the unit of the arrow's geometry: twice the
// width of a space in the header's font.
int TitleMargin(HDC dc) {
    SIZE space = {0, 0};
    ::GetTextExtentPoint32(dc, " ", 1, &space);
    return 2 * space.cx;
}

// Where the title goes: inside the item, pushed down and right while the
// item is pressed, leaving room for the arrow in the sort column.
RECT TitleRect(const RECT& item, bool pressed, bool sortColumn, int margin) {
    RECT rect = item;
    if (pressed) {
        rect.left += 1;
        rect.top += 2;
        rect.right += 1;
    }
    if (sortColumn)
        rect.right -= 3 * margin;
    rect.left += margin;
    rect.right -= margin;
    return rect;
}

UINT TitleFormat(int headerFormat) {
    UINT format = DT_END_ELLIPSIS | DT_NOPREFIX | DT_NOCLIP | DT_SINGLELINE | DT_VCENTER;
    if ((headerFormat & HDF_JUSTIFYMASK) == HDF_CENTER)
        format |= DT_CENTER;
    else if ((headerFormat & HDF_JUSTIFYMASK) == HDF_RIGHT)
        format |= DT_RIGHT;
    return format;
}

// A polyline of one-pixel lines in a system colour.
void DrawLines(HDC dc, int colorIndex, std::initializer_list<POINT> points) {
    const HPEN pen = ::CreatePen(PS_SOLID, 1, ::GetSysColor(colorIndex));
    const HGDIOBJ old = ::SelectObject(dc, pen);
    bool first = true;
    for (const POINT& point : points) {
        if (first)
            ::MoveToEx(dc, point.x, point.y, nullptr);
        else
            ::LineTo(dc, point.x, point.y);
        first = false;
    }
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
}

// The triangle near the item's right edge, lit from the top left: pointing
// up for an ascending sort, down for a descending one.
void DrawSortArrow(HDC dc, const RECT& item, int o, bool ascending) {
    const int r = item.right;
    const int b = item.bottom;
    if (ascending) {
        DrawLines(dc, COLOR_3DHILIGHT, {{r - 2 * o, o - 1}, {r - 3 * o / 2, b - o}, {r - 5 * o / 2 - 2, b - o}});
        DrawLines(dc, COLOR_3DSHADOW, {{r - 5 * o / 2 - 1, b - o - 1}, {r - 2 * o, o - 2}});
    } else {
        DrawLines(dc, COLOR_3DHILIGHT, {{r - 3 * o / 2, o - 1}, {r - 2 * o - 1, b - o + 1}});
        DrawLines(dc, COLOR_3DSHADOW, {{r - 2 * o - 1, b - o}, {r - 5 * o / 2 - 1, o - 1}, {r - 3 * o / 2, o - 1}});
    }
}

} // namespace

void CSortHeaderCtrl::SetSortColumn(int column, BOOL ascending) {
    ascending = ascending ? TRUE : FALSE;
    if (column == m_nSortColumn && ascending == m_bSortAscending)
        return;
    if (column != m_nSortColumn)
        SetOwnerDrawn(m_nSortColumn, false);
    m_nSortColumn = column < 0 ? -1 : column;
    m_bSortAscending = ascending;
    SetOwnerDrawn(m_nSortColumn, true);
    if (m_hWnd)
        Invalidate();
}

void CSortHeaderCtrl::SetOwnerDrawn(int column, bool ownerDrawn) {
    if (!m_hWnd || column < 0 || column >= GetItemCount())
        return;
    HDITEM item;
    item.mask = HDI_FORMAT;
    if (!GetItem(column, &item))
        return;
    item.fmt = ownerDrawn ? (item.fmt | HDF_OWNERDRAW) : (item.fmt & ~HDF_OWNERDRAW);
    SetItem(column, &item);
}

void CSortHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (!lpDrawItemStruct || !lpDrawItemStruct->hDC)
        return;
    const HDC dc = lpDrawItemStruct->hDC;
    const RECT& itemRect = lpDrawItemStruct->rcItem;
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, itemRect.left, itemRect.top, itemRect.right, itemRect.bottom);
    ::FillRect(dc, &itemRect, ::GetSysColorBrush(COLOR_BTNFACE));

    const int margin = TitleMargin(dc);
    char title[256] = {};
    HDITEM item;
    item.mask = HDI_TEXT | HDI_FORMAT;
    item.pszText = title;
    item.cchTextMax = 255;
    const int index = static_cast<int>(lpDrawItemStruct->itemID);
    ::SendMessage(lpDrawItemStruct->hwndItem, HDM_GETITEM, static_cast<WPARAM>(index),
                  reinterpret_cast<LPARAM>(&item));

    const bool sortColumn = index == m_nSortColumn;
    RECT text = TitleRect(itemRect, (lpDrawItemStruct->itemState & ODS_SELECTED) != 0, sortColumn, margin);
    if (!::IsRectEmpty(&text))
        ::DrawText(dc, title, -1, &text, TitleFormat(item.fmt));
    if (sortColumn)
        DrawSortArrow(dc, itemRect, margin, m_bSortAscending != FALSE);
    ::RestoreDC(dc, saved);
}
