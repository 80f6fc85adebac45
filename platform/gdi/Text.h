#pragma once
// Text output and measurement with the selected font: TextOut, ExtTextOut,
// TabbedTextOut and the extents. Narrow text is GBK (a broken last byte is
// drawn as a replacement character); the W calls take wide characters.

#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/FontEngine.h"
#include "platform/gdi/GdiTypes.h"

namespace platform::gdi {

class DeviceContext;

// GBK bytes (count -1: up to the terminating zero) as characters.
std::u32string DecodeGbk(const char* text, int count);
std::u32string DecodeWide(const wchar_t* text, int count);

// The helpers below need FontEngine::Lock() held.
int TextWidth(RealizedFont& font, std::u32string_view text, int charExtra);
// Draws a line of text whose cell has its top-left corner at the logical point
// (x, y): the background when the mode is OPAQUE, the glyphs, the font's
// underline and strike-out, and an underline below the characters marked in
// underlined (may be empty). limit (logical, may be null) clips further.
void DrawTextLine(DeviceContext& dc, RealizedFont& font, int x, int y, std::u32string_view text,
                  const std::vector<bool>& underlined, const RECT* limit);

} // namespace platform::gdi

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count);
BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);
inline BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count) {
    return TextOut(dc, x, y, text, count);
}
// dx, when given, holds the advance of every byte (A) or character (W).
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx);
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const INT* dx);
BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int count, LPSIZE size);
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size);
inline BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size) {
    return GetTextExtentPoint32(dc, text, count, size);
}
inline BOOL GetTextExtentPoint(HDC dc, LPCSTR text, int count, LPSIZE size) {
    return GetTextExtentPoint32(dc, text, count, size);
}
// Answers MAKELONG(width, height) of the drawn text.
LONG TabbedTextOut(HDC dc, int x, int y, LPCSTR text, int count, int tabCount, const INT* tabs,
                   int tabOrigin);
DWORD GetTabbedTextExtent(HDC dc, LPCSTR text, int count, int tabCount, const INT* tabs);
