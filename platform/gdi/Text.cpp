/*
 * Converts GBK or wide strings into UTF-32 character lists, measures them with a realized font's
 * glyph advances, and paints them onto a device context's surface. Each exported call decodes its
 * input and hands it to a helper in the anonymous namespace. The helper finds the DC, takes the
 * font engine lock, trims the glyph cache, resolves alignment or tab stops, and then calls
 * DrawTextLine. Without explicit advances, a width is the sum of glyph advances plus the DC's
 * per-character extra, so measuring and drawing agree. The lock object lives until the helper
 * returns, so it covers every glyph fetch and draw.
 */
#include "platform/gdi/Text.h"

#include <algorithm>
#include <cstring>

#include "platform/base/Gbk.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/Rect.h"

namespace platform::gdi {

// Goes through UTF-16 and then joins surrogate pairs, so a character outside the basic plane
// becomes one element; a lone or reversed surrogate is kept as its own 16-bit value. Null text
// gives an empty string, and a negative count measures up to the terminating zero.
std::u32string DecodeGbk(const char* text, int count) {
    std::u32string out;
    if (!text)
        return out;
    size_t length = count < 0 ? std::strlen(text) : static_cast<size_t>(count);
    std::u16string wide = platform::GbkToUtf16(std::string_view(text, length));
    out.reserve(wide.size());
    for (size_t i = 0; i < wide.size(); ++i) {
        char32_t c = wide[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
            wide[i + 1] <= 0xDFFF) {
            // Example: 0xD83D followed by 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
            // Skips the low half that was just folded in.
            ++i;
        }
        out.push_back(c);
    }
    return out;
}

// Copies each wchar_t as one character with no surrogate joining. Values above 0x10FFFF, which
// only a 32-bit wchar_t can hold, become U+FFFD.
std::u32string DecodeWide(const wchar_t* text, int count) {
    std::u32string out;
    if (!text)
        return out;
    size_t length = count < 0 ? std::wcslen(text) : static_cast<size_t>(count);
    for (size_t i = 0; i < length; ++i) {
        auto c = static_cast<char32_t>(text[i]);
        out.push_back(c > 0x10FFFF ? U'\xFFFD' : c);
    }
    return out;
}

// Adds charExtra after every character, including the last, so an n-character string is
// n*charExtra wider than its bare advances. An empty string is 0 wide.
int TextWidth(RealizedFont& font, std::u32string_view text, int charExtra) {
    int width = 0;
    for (char32_t c : text)
        width += font.GetGlyph(c).advance + charExtra;
    return width;
}

// Paints in a fixed order: background, then glyphs, then decorations, so underline and strike-out
// lie over the ink. The origin is converted to surface coordinates once, and every later position
// is an offset from it.
void DrawTextLine(DeviceContext& dc, RealizedFont& font, int x, int y, std::u32string_view text,
                  const std::vector<bool>& underlined, const RECT* limit) {
    const DcState& state = dc.State();
    Canvas canvas = dc.MakeCanvas();
    // A DC without a surface draws nothing.
    if (!canvas.surface)
        return;
    POINT origin = dc.ToSurface(x, y);
    RECT bound;
    const RECT* boundPtr = nullptr;
    if (limit) {
        POINT a = dc.ToSurface(limit->left, limit->top);
        POINT b = dc.ToSurface(limit->right, limit->bottom);
        // Only the two corners are mapped, so limit becomes an axis-aligned rectangle in surface
        // space.
        SetRect(&bound, a.x, a.y, b.x, b.y);
        boundPtr = &bound;
    }
    // This width sizes the background cell and the font's own decorations. When OutputText draws
    // with explicit advances, it is the width of the single character passed.
    int width = TextWidth(font, text, state.textCharExtra);
    // The text colour is converted once to the surface's pixel format, with mono surfaces mapped
    // separately.
    uint32_t fore = TargetPixel(state.textColor, canvas.mono);
    // Every fill is clipped to the limit first and skipped when nothing of it remains. Glyphs get
    // the limit through BlendCoverage instead.
    auto fill = [&](RECT r, uint32_t pixel) {
        if (boundPtr && !ClipTo(r, *boundPtr, r))
            return;
        FillArea(canvas, r, Paint::Solid(pixel), R2_COPYPEN);
    };
    RECT cell;
    // The cell spans the full font height from the top, so an OPAQUE background covers ascent and
    // descent, not just the inked glyphs.
    SetRect(&cell, origin.x, origin.y, origin.x + width, origin.y + font.Height());
    if (state.bkMode == OPAQUE)
        fill(cell, TargetPixel(state.bkColor, canvas.mono));
    int baseline = origin.y + font.Ascent();
    // The underline takes the first row below the baseline row when the cell
    // has room for it, else the cell's last row.
    int underlineY = baseline + (font.Descent() >= 2 ? 1 : 0);
    // A twentieth of the em height, capped at one less than the descent and never below 1. For
    // example, em 40 with descent 8 gives min(2, 7) = 2, while descent 1 gives min(2, 0) = 0,
    // raised to 1.
    int thickness = std::max(1, std::min(font.EmHeight() / 20, font.Descent() - 1));
    int penX = origin.x;
    for (size_t i = 0; i < text.size(); ++i) {
        const Glyph& glyph = font.GetGlyph(text[i]);
        // Each glyph bitmap is placed relative to the pen and the baseline: left shifts it right
        // of the pen, and top raises it above the baseline.
        BlendCoverage(canvas, penX + glyph.left, baseline - glyph.top, glyph.coverage.data(), glyph.width,
                      glyph.height, fore, boundPtr);
        // Per-character underlines are one pixel thick and span only the glyph advance, not the
        // char extra. An underlined vector shorter than the text leaves the rest plain.
        if (i < underlined.size() && underlined[i]) {
            RECT r;
            SetRect(&r, penX, underlineY, penX + glyph.advance, underlineY + 1);
            fill(r, fore);
        }
        // The pen moves by the same amount TextWidth counts, so the last glyph's cell ends
        // charExtra short of origin.x + width.
        penX += glyph.advance + state.textCharExtra;
    }
    // Underline and strike-out flags come from the DC's selected font object, not from the
    // realized font passed in.
    auto font0 = state.font;
    if (font0 && font0->Underline()) {
        RECT r;
        SetRect(&r, origin.x, underlineY, origin.x + width, underlineY + thickness);
        fill(r, fore);
    }
    if (font0 && font0->StrikeOut()) {
        // Strike-out sits a third of the ascent above the baseline; for example, ascent 12 puts it
        // 4 rows above.
        int strikeY = baseline - font.Ascent() / 3;
        RECT r;
        SetRect(&r, origin.x, strikeY, origin.x + width, strikeY + thickness);
        fill(r, fore);
    }
}

} // namespace platform::gdi

using namespace platform::gdi;

namespace {

// Draws text at (x, y) honouring the text alignment and TA_UPDATECP, with
// explicit advances (may be empty) and a clip rectangle (may be null).
BOOL OutputText(HDC hdc, int x, int y, const std::u32string& text, const std::vector<int>& advances,
                const RECT* limit) {
    // Fails with FALSE when the handle is unknown or no font is selected.
    auto dc = FindDc(hdc);
    if (!dc || !dc->State().font)
        return FALSE;
    auto realized = dc->State().font->Realized();
    // The lock is held until return, and TrimCache runs under it before any glyph is fetched.
    auto lock = FontEngine::Instance().Lock();
    realized->TrimCache();
    DcState& state = dc->State();
    int width = 0;
    if (advances.empty()) {
        width = TextWidth(*realized, text, state.textCharExtra);
    } else {
        // With explicit advances, the total width is their sum. Characters beyond the list fall
        // back to the glyph's own advance, without char extra.
        for (size_t i = 0; i < text.size(); ++i)
            width += i < advances.size() ? advances[i] : realized->GetGlyph(text[i]).advance;
    }
    UINT align = state.textAlign;
    // TA_UPDATECP ignores the passed point and draws from the DC's current position.
    if (align & TA_UPDATECP) {
        x = state.currentPos.x;
        y = state.currentPos.y;
    }
    int left = x;
    // TA_CENTER shares a bit with TA_RIGHT, so the masked value is compared whole. For example,
    // width 50 at x 100 starts centred text at 75 and right-aligned text at 50.
    if ((align & TA_CENTER) == TA_CENTER)
        left = x - width / 2;
    else if ((align & TA_CENTER) == TA_RIGHT)
        left = x - width;
    int top = y;
    // TA_BASELINE likewise contains the TA_BOTTOM bit. Baseline alignment lifts the cell top by
    // the ascent; bottom alignment lifts it by the full height.
    if ((align & TA_BASELINE) == TA_BASELINE)
        top = y - realized->Ascent();
    else if ((align & TA_BASELINE) == TA_BOTTOM)
        top = y - realized->Height();
    if (advances.empty()) {
        DrawTextLine(*dc, *realized, left, top, text, {}, limit);
    } else {
        // With explicit advances, each character is drawn as its own one-character line at its own
        // pen position. An OPAQUE background and the font underline are therefore painted per
        // character, each as wide as that glyph plus char extra.
        int penX = left;
        for (size_t i = 0; i < text.size(); ++i) {
            DrawTextLine(*dc, *realized, penX, top, std::u32string_view(text).substr(i, 1), {}, limit);
            penX += i < advances.size() ? advances[i] : realized->GetGlyph(text[i]).advance;
        }
    }
    // The current position moves only for left or right alignment: left alignment moves it right
    // by the width, right alignment moves it left, and centred text leaves it where it was. The y
    // coordinate is never updated.
    if ((align & TA_UPDATECP) && (align & TA_CENTER) != TA_CENTER)
        state.currentPos.x = (align & TA_CENTER) == TA_RIGHT ? x - width : x + width;
    return TRUE;
}

// ExtTextOut: optional opaque rectangle, clipping to it, explicit advances.
BOOL OutputTextEx(HDC hdc, int x, int y, UINT options, const RECT* rect, const std::u32string& text,
                  const std::vector<int>& advances) {
    auto dc = FindDc(hdc);
    if (!dc)
        return FALSE;
    // The rectangle is filled in the background colour whatever the background mode, before and
    // independent of any text.
    if ((options & ETO_OPAQUE) && rect) {
        Canvas canvas = dc->MakeCanvas();
        POINT a = dc->ToSurface(rect->left, rect->top);
        POINT b = dc->ToSurface(rect->right, rect->bottom);
        RECT r;
        // Normalising the mapped corners keeps the fill rectangle ordered even when the mapping
        // flips an axis.
        SetRect(&r, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
        FillArea(canvas, r, Paint::Solid(TargetPixel(dc->State().bkColor, canvas.mono)), R2_COPYPEN);
    }
    // Empty text succeeds after the fill even with no font selected, where OutputText would return
    // FALSE.
    if (text.empty())
        return TRUE;
    // ETO_CLIPPED without a rectangle passes nullptr, which means no extra clip.
    return OutputText(hdc, x, y, text, advances, (options & ETO_CLIPPED) ? rect : nullptr);
}

// Per-character advances from per-byte ones: a two-byte character takes the
// sum of its bytes' entries.
std::vector<int> AdvancesPerChar(const char* text, UINT count, const INT* dx) {
    std::vector<int> out;
    if (!dx || !text)
        return out;
    std::string_view bytes(text, count);
    size_t i = 0;
    while (i < bytes.size()) {
        // GbkCharLength gives the byte span of the next character, and its dx entries are summed.
        // For example, a one-byte character followed by a two-byte one, with dx {7, 8, 8}, yields
        // {7, 16}.
        size_t n = platform::GbkCharLength(bytes.substr(i));
        int advance = 0;
        for (size_t k = 0; k < n; ++k)
            advance += dx[i + k];
        out.push_back(advance);
        i += n;
    }
    return out;
}

// Reports the TextWidth width, char extra included for every character, and the font's full
// height. Alignment and current position play no part. A missing font or a null size fails.
BOOL Extent(HDC hdc, const std::u32string& text, LPSIZE size) {
    auto dc = FindDc(hdc);
    if (!dc || !size || !dc->State().font)
        return FALSE;
    auto realized = dc->State().font->Realized();
    auto lock = FontEngine::Instance().Lock();
    realized->TrimCache();
    size->cx = TextWidth(*realized, text, dc->State().textCharExtra);
    size->cy = realized->Height();
    return TRUE;
}

// Lays text out on tab stops; draws when draw is set. Answers the extent.
LONG Tabbed(HDC hdc, int x, int y, const std::u32string& text, int tabCount, const INT* tabs, int tabOrigin,
            bool draw) {
    auto dc = FindDc(hdc);
    if (!dc || !dc->State().font)
        return 0;
    auto realized = dc->State().font->Realized();
    auto lock = FontEngine::Instance().Lock();
    realized->TrimCache();
    int extra = dc->State().textCharExtra;
    // Without usable tab stops, the step is eight average character widths.
    int defaultStop = 8 * realized->AveCharWidth();
    // Returns the next stop strictly right of pos, measured from tabOrigin. With several stops,
    // the first one beyond pos is used. Past the last stop, or with one stop or none, stops repeat
    // at a fixed step. For example, tabs {40} and origin 0 move pos 45 to (45/40 + 1)*40 = 80.
    auto nextStop = [&](int pos) {
        int rel = pos - tabOrigin;
        if (tabCount > 1 && tabs) {
            for (int i = 0; i < tabCount; ++i)
                if (tabs[i] > rel)
                    return tabOrigin + tabs[i];
        }
        // A single positive entry is the repeat interval; otherwise the default step is used. The
        // step is raised to 1 when it is not positive, so a zero average width cannot reach the
        // division.
        int step = (tabCount == 1 && tabs && tabs[0] > 0) ? tabs[0] : defaultStop;
        if (step <= 0)
            step = 1;
        return tabOrigin + (rel / step + 1) * step;
    };
    int penX = x;
    size_t start = 0;
    // The loop runs one past the end so that the text after the last tab, or the whole text when
    // there is none, is handled as a final segment. Each tab ends a segment and then moves the pen
    // to the next stop.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != U'\t')
            continue;
        std::u32string_view segment(text.data() + start, i - start);
        if (draw)
            DrawTextLine(*dc, *realized, penX, y, segment, {}, nullptr);
        penX += TextWidth(*realized, segment, extra);
        if (i < text.size())
            penX = nextStop(penX);
        start = i + 1;
    }
    // The low word is the distance from x to the final pen position and the high word is the font
    // height; MAKELONG keeps 16 bits of each.
    return MAKELONG(penX - x, realized->Height());
}

} // namespace

// A negative count is refused here, although DecodeGbk itself would read up to the terminating
// zero.
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count) {
    if (!text || count < 0)
        return FALSE;
    return OutputText(dc, x, y, DecodeGbk(text, count), {}, nullptr);
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count) {
    if (!text || count < 0)
        return FALSE;
    return OutputText(dc, x, y, DecodeWide(text, count), {}, nullptr);
}

// A null text decodes to nothing, so the call can still paint an ETO_OPAQUE rectangle. dx holds
// one entry per byte, and these are folded into per-character advances.
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                const INT* dx) {
    std::u32string decoded = text ? DecodeGbk(text, static_cast<int>(count)) : std::u32string();
    return OutputTextEx(dc, x, y, options, rect, decoded, AdvancesPerChar(text, text ? count : 0, dx));
}

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const INT* dx) {
    std::u32string decoded = text ? DecodeWide(text, static_cast<int>(count)) : std::u32string();
    std::vector<int> advances;
    // One dx entry is read for each decoded character, which here is one per wchar_t.
    if (dx)
        advances.assign(dx, dx + decoded.size());
    return OutputTextEx(dc, x, y, options, rect, decoded, advances);
}

BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int count, LPSIZE size) {
    if (!text || count < 0)
        return FALSE;
    return Extent(dc, DecodeGbk(text, count), size);
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE size) {
    if (!text || count < 0)
        return FALSE;
    return Extent(dc, DecodeWide(text, count), size);
}

// Unlike TextOut, a count of -1 is passed through and means up to the terminating zero.
LONG TabbedTextOut(HDC dc, int x, int y, LPCSTR text, int count, int tabCount, const INT* tabs,
                   int tabOrigin) {
    if (!text)
        return 0;
    return Tabbed(dc, x, y, DecodeGbk(text, count), tabCount, tabs, tabOrigin, true);
}

DWORD GetTabbedTextExtent(HDC dc, LPCSTR text, int count, int tabCount, const INT* tabs) {
    if (!text)
        return 0;
    // Measures with both the start and the tab origin at 0. This equals the width TabbedTextOut
    // returns when its tabOrigin equals its x.
    return static_cast<DWORD>(Tabbed(dc, 0, 0, DecodeGbk(text, count), tabCount, tabs, 0, false));
}
