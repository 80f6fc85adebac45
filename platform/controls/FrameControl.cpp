/*
 * Draws frame controls with GDI: push buttons as a raised or sunken edge around a face, check
 * boxes and radio buttons as a sunken box with a tick or a square dot, and scroll parts as a face
 * with a filled triangle. Types other than buttons and scroll parts are not drawn and give FALSE.
 */
#include "platform/controls/FrameControl.h"

#include <algorithm>

#include "platform/gdi/Brush.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/Icon.h"
#include "platform/gdi/Rect.h"
#include "platform/gdi/StockObjects.h"
#include "platform/gdi/SystemMetrics.h"
#include "platform/gdi/Text.h"

namespace {

void FillColor(HDC dc, int left, int top, int right, int bottom, int colorIndex) {
    const RECT rect{left, top, right, bottom};
    ::FillRect(dc, &rect, ::GetSysColorBrush(colorIndex));
}

// A sunken box with a tick or a dot in it.
void DrawMarkBox(HDC dc, const RECT& rect, UINT state, bool round) {
    // BF_ADJUST shrinks the box to the inside of the edge, so the fill and the mark stay within
    // it.
    RECT box = rect;
    ::DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    ::FillRect(dc, &box,
               ::GetSysColorBrush(state & (DFCS_INACTIVE | DFCS_PUSHED) ? COLOR_BTNFACE : COLOR_WINDOW));
    if (!(state & DFCS_CHECKED))
        return;
    const int colour = state & DFCS_INACTIVE ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT;
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    if (round) {
        // The dot is a centred square half the smaller side, at least 2: a 9 by 9 box gives size 4
        // at left plus 2.
        const int size = std::max(2, std::min(width, height) / 2);
        const int x = box.left + (width - size) / 2;
        const int y = box.top + (height - size) / 2;
        FillColor(dc, x, y, x + size, y + size, colour);
        return;
    }
    // A tick of three-pixel strokes: down to the right, then up to the right.
    const int x0 = box.left + width / 5;
    const int y0 = box.top + height / 2 - 1;
    const int down = std::max(2, width / 3);
    for (int i = 0; i < down; ++i)
        FillColor(dc, x0 + i, y0 + i, x0 + i + 1, y0 + i + 3, colour);
    const int up = std::max(3, width - width / 5 - down - 1);
    // The rising stroke stops before any column would start above the box.
    for (int i = 0; i < up && y0 + down - 2 - i >= box.top; ++i)
        FillColor(dc, x0 + down + i, y0 + down - 2 - i, x0 + down + i + 1, y0 + down + 1 - i, colour);
}

// A filled triangle pointing in a direction (0 up, 1 down, 2 left, 3 right).
void DrawArrow(HDC dc, const RECT& rect, int direction, int colour) {
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // The side is a quarter of the smaller dimension, at least 1; row i is 2 * row + 1 pixels
    // wide, so up and left start at the tip, down and right end at it: a 16 by 16 rect gives
    // widths 1, 3, 5, 7 for up.
    const int size = std::max(1, std::min(width, height) / 4);
    const int cx = rect.left + width / 2;
    const int cy = rect.top + height / 2;
    for (int i = 0; i < size; ++i) {
        const int row = direction == 0 || direction == 2 ? i : size - 1 - i;
        if (direction < 2)
            FillColor(dc, cx - row, cy - size / 2 + i, cx + row + 1, cy - size / 2 + i + 1, colour);
        else
            FillColor(dc, cx - size / 2 + i, cy - row, cx - size / 2 + i + 1, cy + row + 1, colour);
    }
}

} // namespace

BOOL DrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state) {
    if (!dc || !rect)
        return FALSE;
    switch (type) {
    case DFC_BUTTON:
        if (state & DFCS_BUTTONPUSH) {
            RECT face = *rect;
            ::DrawEdge(dc, &face, state & DFCS_PUSHED ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
            ::FillRect(dc, &face, ::GetSysColorBrush(COLOR_BTNFACE));
            return TRUE;
        }
        // Only the DFCS_BUTTONRADIO part gets a dot; every other non-push part gets a tick box.
        DrawMarkBox(dc, *rect, state, (state & 0x000F) == DFCS_BUTTONRADIO);
        return TRUE;
    case DFC_SCROLL: {
        RECT face = *rect;
        ::DrawEdge(dc, &face, state & DFCS_PUSHED ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
        ::FillRect(dc, &face, ::GetSysColorBrush(COLOR_BTNFACE));
        const UINT part = state & 0x000F;
        // The part values for up, down, left and right match DrawArrow's directions; the combo box
        // part is drawn as a down arrow.
        const int direction = part == DFCS_SCROLLCOMBOBOX ? 1 : static_cast<int>(part);
        DrawArrow(dc, face, direction, state & DFCS_INACTIVE ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
        return TRUE;
    }
    default:
        return FALSE;
    }
}
