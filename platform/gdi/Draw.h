#pragma once
// Lines and shapes drawn with the selected pen and brush, rectangles filled
// and framed with a brush, 3D edges, focus rectangles and single pixels.
// Lines exclude their end point; shapes cover [left, right) x [top, bottom).

#include "platform/gdi/GdiTypes.h"

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL Polygon(HDC dc, const POINT* points, int count);
// brush may also be a system colour index + 1, as Win32 allows.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);
BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush);
BOOL PaintRgn(HDC dc, HRGN rgn);
BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags);
// Inverts every other pixel of the rectangle's border; a second call undoes it.
BOOL DrawFocusRect(HDC dc, const RECT* rect);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
BOOL SetPixelV(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);

// The class library's solid fills: FillSolidRect sets the background colour
// and fills with it; Draw3dRect frames with a top-left and a bottom-right colour.
void FillSolidRect(HDC dc, const RECT* rect, COLORREF color);
void FillSolidRect(HDC dc, int x, int y, int cx, int cy, COLORREF color);
void Draw3dRect(HDC dc, const RECT* rect, COLORREF topLeft, COLORREF bottomRight);
void Draw3dRect(HDC dc, int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
