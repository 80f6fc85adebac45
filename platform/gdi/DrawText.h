#pragma once
// DrawText: text laid out in a rectangle (alignment, line breaks, word
// breaks, end ellipsis, prefix underlines, clipping) and its measurement with
// DT_CALCRECT.

#include <string>
#include <vector>

#include "platform/gdi/FontEngine.h"
#include "platform/gdi/GdiTypes.h"

namespace platform::gdi {

struct TextLine {
    std::u32string text;
    std::vector<bool> underlined;
    int width = 0;
};

// The lines of a DrawText call with these format flags in a rectangle of the
// given width. Needs FontEngine::Lock() held.
std::vector<TextLine> LayoutText(RealizedFont& font, std::u32string text, int width, UINT format,
                                 int charExtra);
// The text with "&" prefixes taken out ("&&" stays one "&"); marked holds the
// characters that the prefixes underline (none with hidePrefix).
std::u32string StripPrefixes(const std::u32string& text, std::vector<bool>& marked, bool hidePrefix);

} // namespace platform::gdi

// Answers the height of the text; with DT_VCENTER or DT_BOTTOM the offset from
// the rectangle's top to the bottom of the text. count -1: up to the zero.
int DrawText(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format);
int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format);
inline int DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format) {
    return DrawText(dc, text, count, rect, format);
}
