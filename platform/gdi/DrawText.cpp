/*
 * Lays out text for DrawText and then measures or draws it. LayoutText turns the UTF-32 text into
 * lines in a fixed order: "&" prefixes become underline marks, tabs become spaces, the text is
 * split into paragraphs, long paragraphs are wrapped, and over-wide lines are cut with "...". A
 * parallel vector of marks follows every character through each stage, so text and marks must stay
 * the same length. LayOutAndDraw looks up the DC and its selected font, holds the font engine's
 * lock while glyphs are measured and drawn, and then either writes back the measured box
 * (DT_CALCRECT) or draws one line per font height.
 */
#include "platform/gdi/DrawText.h"

#include <algorithm>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Text.h"

namespace platform::gdi {

namespace {

// Characters of ideographic scripts may start or end a line anywhere.
bool BreaksFreely(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || c == 0xFFFD || c >= 0x20000;
}

bool IsSpace(char32_t c) {
    return c == U' ' || c == 0x3000;
}

// One paragraph; text and marks are index-parallel, with marks[i] telling whether text[i] is
// underlined.
struct Piece {
    std::u32string text;
    std::vector<bool> marks;
};

// Builds the line for text[from, to). The width is measured after trailing spaces are trimmed, so
// right or centre alignment is not pushed off by them.
TextLine MakeLine(RealizedFont& font, const Piece& piece, size_t from, size_t to, int extra) {
    // Spaces at the end of a line take no room.
    while (to > from && IsSpace(piece.text[to - 1]))
        --to;
    TextLine line;
    line.text = piece.text.substr(from, to - from);
    line.underlined.assign(piece.marks.begin() + static_cast<ptrdiff_t>(from),
                           piece.marks.begin() + static_cast<ptrdiff_t>(to));
    line.width = TextWidth(font, line.text, extra);
    return line;
}

// Greedy wrap. breakAt moves to i when a line may end before text[i]: before or after a character
// that BreaksFreely, or at the first non-space after a space. Example with advance 6 and width 30
// on "ab cd ef": at "e" the width would reach 42 while breakAt is 6, so the first line is "ab cd"
// and the next starts at "ef".
void WrapParagraph(RealizedFont& font, const Piece& piece, int width, bool breakWords, int extra,
                   std::vector<TextLine>& out) {
    const std::u32string& t = piece.text;
    size_t start = 0;
    while (start < t.size()) {
        int lineWidth = 0;
        size_t breakAt = start; // the last place before which the line may end
        size_t end = t.size();
        for (size_t i = start; i < t.size(); ++i) {
            char32_t c = t[i];
            if (i > start &&
                (BreaksFreely(c) || BreaksFreely(t[i - 1]) || (IsSpace(t[i - 1]) && !IsSpace(c))))
                breakAt = i;
            int advance = font.GetGlyph(c).advance + extra;
            // Spaces may hang past the edge; anything else wraps when it can.
            if (i > start && !IsSpace(c) && lineWidth + advance > width) {
                if (breakAt > start) {
                    end = breakAt;
                    break;
                }
                // With no break point and no DT_EDITCONTROL the word overflows: the scan goes on,
                // and the line ends at the next break point or at the paragraph's end.
                if (breakWords) {
                    end = i;
                    break;
                }
            }
            lineWidth += advance;
        }
        out.push_back(MakeLine(font, piece, start, end, extra));
        start = end;
        // Spaces at a wrap point do not start the next line.
        while (start < t.size() && IsSpace(t[start]))
            ++start;
    }
}

// Drops characters from the end until the kept prefix plus "..." fits. If nothing fits, keep
// reaches 0 and the line is just "...", which may still be wider than width. Kept characters keep
// their underline marks; the dots get none.
void ApplyEllipsis(RealizedFont& font, TextLine& line, int width, int extra) {
    if (line.width <= width)
        return;
    const std::u32string dots = U"...";
    int dotsWidth = TextWidth(font, dots, extra);
    size_t keep = line.text.size();
    while (keep > 0 &&
           TextWidth(font, std::u32string_view(line.text).substr(0, keep), extra) + dotsWidth > width)
        --keep;
    line.text = line.text.substr(0, keep) + dots;
    line.underlined.resize(keep);
    line.underlined.resize(line.text.size(), false);
    line.width = TextWidth(font, line.text, extra);
}

} // namespace

// Example: "&File" gives "File" with marks {1,0,0,0}, and "a&&b" gives "a&b" with no marks. With
// hidePrefix the prefixed characters are kept but not marked.
std::u32string StripPrefixes(const std::u32string& text, std::vector<bool>& marked, bool hidePrefix) {
    std::u32string out;
    marked.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != U'&') {
            out.push_back(text[i]);
            marked.push_back(false);
            continue;
        }
        if (i + 1 >= text.size())
            break; // a lone "&" at the end shows nothing
        out.push_back(text[i + 1]);
        marked.push_back(text[i + 1] != U'&' && !hidePrefix);
        ++i;
    }
    return out;
}

std::vector<TextLine> LayoutText(RealizedFont& font, std::u32string text, int width, UINT format, int extra) {
    std::vector<bool> marks;
    if (format & DT_NOPREFIX)
        marks.assign(text.size(), false);
    else
        text = StripPrefixes(text, marks, (format & DT_HIDEPREFIX) != 0);

    // Stops are charsPerTab average widths apart; under DT_TABSTOP, charsPerTab comes from bits 8
    // to 15 of format. x is the pen offset since the last line break. Example: average width 6
    // gives stop 48, and a tab at x 10 adds spaces of width 6 until x reaches 52, seven of them.
    // The do-while always adds at least one space, so a tab at x 48 runs on to 96.
    if (format & DT_EXPANDTABS) {
        int charsPerTab = (format & DT_TABSTOP) ? static_cast<int>((format >> 8) & 0xFF) : 8;
        int stop = std::max(1, charsPerTab * font.AveCharWidth());
        int spaceWidth = std::max(1, font.GetGlyph(U' ').advance + extra);
        std::u32string expanded;
        std::vector<bool> expandedMarks;
        int x = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            char32_t c = text[i];
            if (c == U'\n' || c == U'\r')
                x = 0;
            if (c == U'\t') {
                int next = (x / stop + 1) * stop;
                do {
                    expanded.push_back(U' ');
                    expandedMarks.push_back(false);
                    x += spaceWidth;
                } while (x < next);
                continue;
            }
            expanded.push_back(c);
            expandedMarks.push_back(marks[i]);
            x += font.GetGlyph(c).advance + extra;
        }
        text = std::move(expanded);
        marks = std::move(expandedMarks);
    }

    // Paragraphs: split at CR LF, LF or CR; one paragraph on a single line,
    // where line breaks take no room.
    std::vector<Piece> paragraphs(1);
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // Under DT_SINGLELINE, CR and LF are simply dropped. Otherwise CR LF counts as one break,
        // and each break opens a new, possibly empty, paragraph.
        if (c == U'\r' || c == U'\n') {
            if (format & DT_SINGLELINE)
                continue;
            if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n')
                ++i;
            paragraphs.emplace_back();
            continue;
        }
        paragraphs.back().text.push_back(c);
        paragraphs.back().marks.push_back(marks[i]);
    }

    // A line break at the very end ends the last line; it starts no new one.
    if (paragraphs.size() > 1 && paragraphs.back().text.empty())
        paragraphs.pop_back();

    std::vector<TextLine> lines;
    // An empty paragraph still yields one empty line, so a blank line keeps its height.
    bool wrap = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
    for (const Piece& piece : paragraphs) {
        if (wrap && !piece.text.empty())
            WrapParagraph(font, piece, width, (format & DT_EDITCONTROL) != 0, extra, lines);
        else
            lines.push_back(MakeLine(font, piece, 0, piece.text.size(), extra));
    }
    // All three ellipsis flags cut the end of each over-wide line in the same way.
    if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS))
        for (TextLine& line : lines)
            ApplyEllipsis(font, line, width, extra);
    return lines;
}

} // namespace platform::gdi

using namespace platform::gdi;

namespace {

// Answers 0 when the DC, the rectangle or a selected font is missing. Realized() is called before
// taking the engine lock because FontEngine::Realize locks that same mutex, and a std::mutex is
// not recursive.
int LayOutAndDraw(HDC hdc, const std::u32string& text, LPRECT rect, UINT format) {
    auto dc = FindDc(hdc);
    if (!dc || !rect || !dc->State().font)
        return 0;
    auto realized = dc->State().font->Realized();
    if (text.empty()) {
        // An empty text is one empty line: as high as a line, no wider than nothing.
        if (format & DT_CALCRECT) {
            rect->right = rect->left;
            rect->bottom = rect->top + realized->Height();
        }
        return realized->Height();
    }
    // TrimCache runs before layout, while no glyph references are held, because it may clear the
    // cache.
    auto lock = FontEngine::Instance().Lock();
    realized->TrimCache();
    int extra = dc->State().textCharExtra;
    int boxWidth = rect->right - rect->left;
    std::vector<TextLine> lines = LayoutText(*realized, text, boxWidth, format, extra);
    int lineHeight = realized->Height();
    int height = lineHeight * static_cast<int>(lines.size());
    // DT_CALCRECT only measures: right becomes left plus the widest line, and bottom becomes top
    // plus the line count times the font height. Nothing is drawn.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const TextLine& line : lines)
            widest = std::max(widest, line.width);
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }
    int y = rect->top;
    bool single = (format & DT_SINGLELINE) != 0;
    // Vertical alignment applies only to single lines. Example: a box from 0 to 20 with height 12
    // puts the line at y 4, and the answer is 4 + 12 = 16.
    if (single && (format & DT_VCENTER))
        y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (single && (format & DT_BOTTOM))
        y = rect->bottom - lineHeight;
    int firstY = y;
    const RECT* limit = (format & DT_NOCLIP) ? nullptr : rect;
    for (const TextLine& line : lines) {
        int x = rect->left;
        // A line wider than the box gets a negative offset under DT_CENTER or DT_RIGHT, so it
        // starts left of rect->left.
        if (format & DT_CENTER)
            x = rect->left + (boxWidth - line.width) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - line.width;
        DrawTextLine(*dc, *realized, x, y, line.text, line.underlined, limit);
        y += lineHeight;
    }
    if (single && (format & (DT_VCENTER | DT_BOTTOM)))
        return firstY - rect->top + height;
    return height;
}

} // namespace

// A count below -1 is rejected; the text is decoded from GBK to UTF-32 before layout.
int DrawText(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format) {
    if (!text || count < -1)
        return 0;
    return LayOutAndDraw(dc, DecodeGbk(text, count), rect, format);
}

int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format) {
    if (!text || count < -1)
        return 0;
    return LayOutAndDraw(dc, DecodeWide(text, count), rect, format);
}
