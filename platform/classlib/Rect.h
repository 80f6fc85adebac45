/*
 * Value types that extend RECT, POINT and SIZE by inheritance, so each can be passed to the GDI
 * and user calls that take the plain structs. Most CRect members forward to those calls with this
 * object as the rectangle. Default construction leaves the fields uninitialised.
 */
#pragma once
// CRect and its companions CPoint and CSize: the class library's value types
// over RECT, POINT and SIZE, usable wherever those are.

#include "platform/gdi/Rect.h"
#include "platform/user/UserTypes.h"

class CSize : public SIZE {
public:
    CSize() = default;
    CSize(int x, int y) {
        cx = x;
        cy = y;
    }
    bool operator==(const SIZE& other) const { return cx == other.cx && cy == other.cy; }
};

class CPoint : public POINT {
public:
    CPoint() = default;
    CPoint(int px, int py) {
        x = px;
        y = py;
    }
    CPoint(POINT point) : POINT(point) {}
    // From a mouse message's lParam: signed 16-bit x and y.
    explicit CPoint(LPARAM lParam) {
        // GET_X_LPARAM keeps the sign, so a point left of or above the window comes out negative.
        x = GET_X_LPARAM(lParam);
        y = GET_Y_LPARAM(lParam);
    }
    void Offset(int dx, int dy) {
        x += dx;
        y += dy;
    }
    bool operator==(const POINT& other) const { return x == other.x && y == other.y; }
    bool operator!=(const POINT& other) const { return !(*this == other); }
};

class CRect : public RECT {
public:
    CRect() = default;
    CRect(int l, int t, int r, int b) { ::SetRect(this, l, t, r, b); }
    CRect(const RECT& rect) : RECT(rect) {}
    CRect(POINT topLeft, SIZE size) {
        ::SetRect(this, topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy);
    }

    // No ordering of the edges is enforced, so a rectangle with right < left gives a negative
    // width.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer halves round toward zero: left 10 and right 21 give x 15.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
    BOOL PtInRect(POINT point) const { return ::PtInRect(this, point); }
    void SetRect(int l, int t, int r, int b) { ::SetRect(this, l, t, r, b); }
    void SetRectEmpty() { ::SetRectEmpty(this); }
    void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
    void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
    // Deflating is inflating by the negatives: DeflateRect(2, 3) on (0,0,10,10) gives (2,3,8,7).
    void DeflateRect(int dx, int dy) { ::InflateRect(this, -dx, -dy); }
    BOOL IntersectRect(const RECT* a, const RECT* b) { return ::IntersectRect(this, a, b); }
    BOOL UnionRect(const RECT* a, const RECT* b) { return ::UnionRect(this, a, b); }

    // These conversions let a CRect go wherever an LPRECT or LPCRECT parameter is expected.
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }
    bool operator==(const RECT& other) const { return ::EqualRect(this, &other) != FALSE; }
    bool operator!=(const RECT& other) const { return !(*this == other); }
    // Two CRects compare by this one: the RECT form is as good either way round.
    bool operator==(const CRect& other) const { return *this == static_cast<const RECT&>(other); }
};
