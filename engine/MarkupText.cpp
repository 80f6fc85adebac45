// The markup layout of CMarkupFont: tags, the two passes per line, the fixed
// advances and the glyph blending; and FitLabel.
#include "engine/MarkupText.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/EngineUtil.h"

namespace {

// The measuring target: wide and tall enough never to be reached.
constexpr int kMeasureWidth = 9999999;
constexpr int kMeasureHeight = 999999;
// The largest pitch, row space or margin a tag may set.
constexpr int kSpacingLimit = 65535;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

int MarkupCharLength(const char* text) {
    auto lead = static_cast<unsigned char>(text[0]);
    if (lead == 0)
        return 0;
    if (lead < 129)
        return 1;
    return text[1] == '\0' ? 0 : 2;
}

int CutOnCharBoundary(char* text, int maxBytes) {
    int pos = 0;
    for (;;) {
        int length = MarkupCharLength(text + pos);
        if (length == 0 || pos + length > maxBytes)
            break;
        pos += length;
    }
    text[pos] = '\0';
    return pos;
}

// ---- Tags.

// A "<" at pos starts a tag when a ">" follows within kTagLimit bytes with at
// least one byte between them and no terminator before it.
bool CMarkupFont::ReadTag(const char* text, int pos, int* tagEnd) {
    for (int i = 1; i <= kTagLimit; ++i) {
        char c = text[pos + i];
        if (c == '\0')
            return false;
        if (c == '>') {
            if (i < 2)
                return false;
            *tagEnd = pos + i;
            return true;
        }
    }
    return false;
}

bool CMarkupFont::ApplyTag(char* tag) {
    LowerAscii(tag);
    const char* p = tag;
    while (IsBlank(*p))
        ++p;
    const char* colon = strchr(p, ':');
    std::string head = colon != nullptr ? std::string(p, colon) : std::string(p);
    if (head == "script") {
        // Each line is read twice; the tag is kept once, from the pass that
        // draws (or from the only pass of a measuring).
        if (m_secondPass || m_measureOnly)
            m_scripts.emplace_back(tag);
        m_scriptIndex = 0;
        return true;
    }
    if (strncmp(p, "//", 2) == 0)
        return true; // a comment

    bool applied = false;
    const char* cursor = tag;
    while (*cursor != '\0') {
        while (IsBlank(*cursor) || *cursor == ';')
            ++cursor;
        if (*cursor == '\0')
            break;
        const char* keyStart = cursor;
        while (*cursor != '\0' && *cursor != '=' && *cursor != ';' && *cursor != '>')
            ++cursor;
        std::string key(keyStart, cursor);
        if (*cursor == '\0') {
            if (!ApplyAttribute(key, std::string()))
                return applied;
            return true;
        }
        while (IsBlank(*cursor) || *cursor == '=')
            ++cursor;
        const char* valueStart = cursor;
        while (*cursor != '\0' && *cursor != ';' && *cursor != '>')
            ++cursor;
        if (!ApplyAttribute(key, std::string(valueStart, cursor)))
            return applied;
        applied = true;
    }
    return applied;
}

bool CMarkupFont::ApplyAttribute(const std::string& key, const std::string& value) {
    // Spacings and margins from the text are held to a range that the layout
    // can add up without overflowing; colours and weights are taken whole.
    const int number = ParseInt(value.c_str());
    const int spacing = std::clamp(number, -kSpacingLimit, kSpacingLimit);
    TextStyle& s = m_style;
    if (key == "color" || key == "c") {
        m_savedStyle.color = s.color;
        SetColor(static_cast<DWORD>(number));
    } else if (key == "rgb") {
        std::vector<std::string> parts;
        if (SplitByComma(value.c_str(), &parts) != 3)
            return false;
        m_savedStyle.color = s.color;
        DWORD red = static_cast<DWORD>(ParseInt(parts[0].c_str())) & 0xFF;
        DWORD green = static_cast<DWORD>(ParseInt(parts[1].c_str())) & 0xFF;
        DWORD blue = static_cast<DWORD>(ParseInt(parts[2].c_str())) & 0xFF;
        SetColor(red + green * 256 + blue * 65536);
    } else if (key == "/color") {
        SetColor(m_savedStyle.color);
    } else if (key == "size") {
        SetSize(number);
    } else if (key == "/size") {
        SetSize(m_savedStyle.size);
    } else if (key == "fontname") {
        std::string face = GetQuotedText(value.c_str());
        SetFont(s.size, s.weight, face.c_str(), 0, 0);
    } else if (key == "/fontname") {
        SetFont(s.size, s.weight, m_savedStyle.faceName, 0, 0);
    } else if (key == "bold") {
        SetFont(s.size, value.empty() ? 700 : number, s.faceName, 0, 0);
    } else if (key == "/bold") {
        SetFont(s.size, m_savedStyle.weight, s.faceName, 0, 0);
    } else if (key == "underline" || key == "/underline") {
        SetFont(s.size, s.weight, s.faceName, s.italic, key[0] == '/' ? 0 : 1);
    } else if (key == "italic" || key == "/italic") {
        SetFont(s.size, s.weight, s.faceName, key[0] == '/' ? 0 : 1, s.underline);
    } else if (key == "rowspace") {
        s.rowSpace = spacing;
    } else if (key == "/rowspace") {
        s.rowSpace = m_savedStyle.rowSpace;
    } else if (key == "pitch") {
        s.pitch = spacing;
    } else if (key == "/pitch") {
        s.pitch = m_savedStyle.pitch;
    } else if (key == "rightmargin") {
        s.rightMargin = spacing;
    } else if (key == "/rightmargin") {
        s.rightMargin = m_savedStyle.rightMargin;
    } else if (key == "leftmargin") {
        s.leftMargin = spacing;
        if (m_lineStartX < spacing)
            m_lineStartX = spacing;
    } else if (key == "/leftmargin") {
        s.leftMargin = m_savedStyle.leftMargin;
    } else if (key == "break") {
        m_x = m_width - s.rightMargin;
    } else {
        return false;
    }
    return true;
}

// ---- Layout.

void CMarkupFont::DrawMarkupText(DWORD* pixels, int width, int height, int x, int y, const char* text) {
    if (m_style.size >= m_sizeCap || text == nullptr)
        return;
    m_pixels = pixels;
    m_width = width;
    m_height = height;
    m_x = x;
    m_y = y;
    RunLayout(text);
}

void CMarkupFont::MeasureMarkupText(int x, int y, const char* text, int* width, int* height) {
    m_maxX = 0;
    m_finalBaseY = 0;
    if (m_style.size < m_sizeCap && text != nullptr) {
        m_measureOnly = 1;
        m_pixels = nullptr;
        m_width = kMeasureWidth;
        m_height = kMeasureHeight;
        m_x = x;
        m_y = y;
        RunLayout(text);
        m_measureOnly = 0;
        // Measuring is no drawing: the tags it read must not change the
        // style that the following drawing starts with.
        SetStyle(m_savedStyle);
    }
    if (width != nullptr)
        *width = m_maxX;
    if (height != nullptr)
        *height = m_finalBaseY;
}

void CMarkupFont::StopEarly() {
    SetStyle(m_savedStyle);
}

void CMarkupFont::RunLayout(const char* text) {
    m_text = text;
    m_savedStyle = m_style;
    m_drawColor = m_style.color;
    m_maxX = 0;
    if (m_y + m_style.size > m_height) {
        StopEarly();
        return;
    }
    if (m_style.leftMargin >= 1 && m_x < m_style.leftMargin)
        m_x = m_style.leftMargin;
    m_lineStartX = m_x;
    m_lineHeight = 1;
    m_baseY = m_y + 1;
    m_lineStartStyle = m_style;
    m_secondPass = 0;
    m_pos = 0;
    m_lineStartPos = 0;
    for (;;) {
        Step step = ReadCharacter(text);
        if (step == Step::Stop) {
            m_finalBaseY = m_baseY;
            StopEarly();
            return;
        }
        if (step == Step::Done) {
            m_finalBaseY = m_baseY;
            return;
        }
    }
}

CMarkupFont::Step CMarkupFont::ReadCharacter(const char* text) {
    const char* at = text + m_pos;
    int length = MarkupCharLength(at);
    if (length == 0) {
        // The end of the text (a lead byte before the terminator ends it too).
        if (!m_secondPass && !m_measureOnly) {
            LineBreak();
            return Step::Continue;
        }
        return Step::Done;
    }
    int tagEnd = 0;
    if (*at == '<' && ReadTag(text, m_pos, &tagEnd)) {
        char tag[kTagLimit] = {};
        memcpy(tag, at + 1, static_cast<size_t>(tagEnd - m_pos - 1));
        if (ApplyTag(tag)) {
            m_pos = tagEnd + 1;
            return AfterTag();
        }
    }
    Step step = length == 1 ? PlaceCharacter(m_halfAdvance, 1, 1) : PlaceCharacter(m_style.curSize, 2, 2);
    if (step == Step::Continue && m_x + m_style.rightMargin > m_maxX)
        m_maxX = m_x + m_style.rightMargin;
    return step;
}

CMarkupFont::Step CMarkupFont::AfterTag() {
    if (m_x >= m_width - m_style.rightMargin)
        LineBreak();
    return Step::Continue;
}

// Places the character at the read position: breaks the line when it does not
// fit, or advances x and draws it. pitchCount: how many pitches go before it.
CMarkupFont::Step CMarkupFont::PlaceCharacter(int advance, int count, int pitchCount) {
    const TextStyle& s = m_style;
    int next = m_x + s.pitch * pitchCount;
    if (next + advance > m_width - s.rightMargin) {
        if (s.wrap == 0) {
            // The line ends here and so does the text; the first pass hands
            // over to the second, which draws the line up to this character.
            if (!m_secondPass && !m_measureOnly) {
                LineBreak();
                return Step::Continue;
            }
            return Step::Stop;
        }
        bool newLine = m_secondPass || m_measureOnly;
        if (m_secondPass && m_y + m_lineHeight + s.rowSpace + s.size > m_height)
            return Step::Stop;
        // A character that is first on a line at the left margin fits no
        // line: the next one would start the same way. Stop rather than
        // breaking lines until the height runs out (or for ever, measuring).
        bool fitsNowhere = newLine && m_x == m_lineStartX && m_lineStartX == s.leftMargin;
        LineBreak();
        // Only a new line can show that the character is wider than the
        // target; the first pass's break hands over to the second pass,
        // which draws the line up to here.
        if (newLine && (fitsNowhere || m_x + advance > m_width))
            return Step::Stop;
        return Step::Continue; // the same character again, on the new line or pass
    }
    if (m_x != m_lineStartX)
        m_x = next;
    DrawCharacter(advance, count, m_baseY - s.size);
    m_pos += count;
    return Step::Continue;
}

void CMarkupFont::LineBreak() {
    const TextStyle& s = m_style;
    if (m_measureOnly) {
        m_y += m_lineHeight + s.rowSpace;
        m_x = m_lineStartX = s.leftMargin;
        m_lineHeight = 1;
        m_baseY = m_y + 1;
        m_lineStartPos = m_pos;
        m_lineStartStyle = m_style;
        return;
    }
    if (!m_secondPass) {
        m_secondPass = 1;
        m_pos = m_lineStartPos;
        m_x = m_lineStartX;
        SetStyle(m_lineStartStyle);
        return;
    }
    m_y += m_lineHeight + s.rowSpace;
    m_x = m_lineStartX = s.leftMargin;
    m_lineHeight = s.size;
    m_baseY = m_y + s.size;
    m_secondPass = 0;
    m_lineStartPos = m_pos;
    m_lineStartStyle = m_style;
}

// ---- Drawing one character.

void CMarkupFont::DrawCharacter(int advance, int count, int top) {
    const TextStyle& s = m_style;
    if (m_x + advance >= m_width) {
        advance = m_width - m_x;
        if (advance < 1)
            return;
    }
    if (s.size > m_lineHeight) {
        m_lineHeight = s.size;
        m_baseY = m_y + s.size;
    }
    if (!m_secondPass) {
        m_x += advance;
        return;
    }
    if (m_x < s.leftMargin || top < 0) {
        m_x += s.pitch * count + advance;
        return;
    }
    const char* bytes = m_text + m_pos;
    if (*bytes == ' ' && !s.underline) {
        m_x += advance;
        return;
    }
    if (m_data != nullptr && m_pixels != nullptr) {
        int rows = m_glyphSource != nullptr ? m_glyphSource->DrawGlyph(s, bytes, count, m_data, kCellSize)
                                            : DrawSystemGlyph(bytes, count);
        BlendGlyph(advance, top);
        ClearCellRows(std::max(rows, std::min(s.size, kCellSize)));
    }
    m_x += advance;
}

// Blends the glyph cell's coverage (its red byte) in the drawing colour into
// the target at (x, top), clipped to the target on every side.
void CMarkupFont::BlendGlyph(int advance, int top) {
    const int rows = std::min(m_style.size, kCellSize);
    const int columns = std::min(advance, kCellSize);
    const DWORD blue = (m_drawColor >> 16) & 0xFF;
    const DWORD green = (m_drawColor >> 8) & 0xFF;
    const DWORD red = m_drawColor & 0xFF;
    const int firstColumn = std::max(0, -m_x);
    const int firstRow = std::max(0, -top);
    for (int r = firstRow; r < rows && top + r < m_height; ++r) {
        const DWORD* cell = m_data + static_cast<size_t>(r) * kCellSize;
        DWORD* row = m_pixels + static_cast<size_t>(top + r) * static_cast<size_t>(m_width);
        for (int c = firstColumn; c < columns && m_x + c < m_width; ++c) {
            DWORD glyph = cell[c];
            if (glyph == 0)
                continue;
            DWORD k = (glyph >> 16) & 0xFF;
            DWORD& target = row[m_x + c];
            DWORD alpha = target >> 24;
            if (alpha == 0) {
                target = (k << 24) | (red << 16) | (green << 8) | blue;
                continue;
            }
            DWORD tb = target & 0xFF;
            DWORD tg = (target >> 8) & 0xFF;
            DWORD tr = (target >> 16) & 0xFF;
            DWORD nb = (blue * k + tb * (255 - k)) / 256;
            DWORD ng = (green * k + tg * (255 - k)) / 256;
            DWORD nr = (red * k + tr * (255 - k)) / 256;
            target = (std::max(alpha, k) << 24) | (nr << 16) | (ng << 8) | nb;
        }
    }
}

void CMarkupFont::ClearCellRows(int rows) {
    rows = std::clamp(rows, 0, kCellSize);
    memset(m_data, 0, sizeof(DWORD) * kCellSize * static_cast<size_t>(rows));
}

// ---- FitLabel.

namespace {

// Shortens a label that does not fit: below 3 bytes it becomes empty, below 5
// only its first character stays, else its end gives way to "..".
int ShortenLabel(char* text, int length) {
    if (length < 3) {
        text[0] = '\0';
        return 0;
    }
    if (length < 5)
        return CutOnCharBoundary(text, MarkupCharLength(text));
    int kept = CutOnCharBoundary(text, length - 3);
    memcpy(text + kept, "..", 3);
    return kept + 2;
}

struct CharCounts {
    int single = 0; // single-byte characters after the first
    int dual = 0;   // double-byte characters after the first
};

CharCounts CountCharacters(const char* text) {
    CharCounts counts;
    int pos = MarkupCharLength(text);
    for (int length; (length = MarkupCharLength(text + pos)) != 0; pos += length)
        (length == 1 ? counts.single : counts.dual) += 1;
    return counts;
}

bool HasSingleByte(const char* text) {
    for (int pos = 0, length; (length = MarkupCharLength(text + pos)) != 0; pos += length)
        if (length == 1)
            return true;
    return false;
}

int DivideOrZero(int a, int b) {
    return b != 0 ? a / b : 0;
}

int TextLength(const char* text) {
    int pos = 0;
    for (int length; (length = MarkupCharLength(text + pos)) != 0;)
        pos += length;
    return pos;
}

} // namespace

POINT FitLabel(int W, int H, char* text, TextStyle* style, int padX, int padY, int fixed) {
    POINT at = {0, 0};
    if (text == nullptr || style == nullptr)
        return at;
    int n = TextLength(text);
    if (n == 0)
        return at;
    int size = 0;
    int pitch = 0;
    int rowSpace = 0;
    int leftMargin = 0;
    for (;;) {
        int px = padX;
        int py = padY;
        int s = 0;
        if (n > 0) {
            s = padX != 0 ? 2 * (W - 2 * px) / n : 2 * W / (n + 2);
            int t = padY != 0 ? H - 2 * py : static_cast<int>(H / 1.5);
            s = std::min(s, t);
        }
        if (padX == 0)
            px = s / 2;
        if (padY == 0)
            py = s / 4;
        size = (fixed != 0 ? fixed : s) & ~1;
        int smallest = std::max(std::min(W, H) / 5, 12);
        if (fixed != 0) {
            while (n > 0 && W - 2 * px - size * n / 2 < 0)
                n = ShortenLabel(text, n);
        }
        CharCounts counts = CountCharacters(text);
        int c1 = counts.single;
        int c2 = counts.dual;
        int w = size * n / 2;
        int gap = std::max((W - w) / (c1 + 2 + 2 * c2), px);
        at.y = (H - size) / 2;
        bool single = HasSingleByte(text);
        pitch = (n > 2 || (n > 1 && single)) ? DivideOrZero(W - 2 * gap - w, c1 + 2 * c2) : 0;
        rowSpace = 0;
        at.x = (W - (c1 + 2 * c2) * pitch - w) / 2;
        leftMargin = at.x;

        // Two rows for a longer label of double-byte characters only.
        if (fixed == 0 && !single && n > 0 && n % 4 == 0) {
            int s2 = padX != 0 ? 4 * (W - 2 * padX) / n : 2 * W / (n / 2 + 2);
            int t2 = padY != 0 ? (H - 2 * padY) / 2 : H / 3;
            s2 = std::min(s2, t2);
            int px2 = padX != 0 ? padX : s2 / 2;
            if (s2 >= size) {
                size = s2 & ~1;
                int c = 2 * c2 - 2;
                int x = std::max(px2, (W - size * n / 4) / (c / 2 + 2));
                int top = std::max(padY, (H - 4 * (s2 / 2)) / 3);
                pitch = n < 5 ? 0 : DivideOrZero(W - 2 * x - size * n / 4, c / 2);
                at.x = (W - (c / 2) * pitch - size * n / 4) / 2;
                at.y = top;
                rowSpace = H - 2 * (size + top);
                leftMargin = at.x;
            }
        }
        if (size < smallest && n > 4 && fixed == 0) {
            n = ShortenLabel(text, n);
            continue;
        }
        break;
    }
    style->size = size;
    style->pitch = pitch;
    style->rowSpace = rowSpace;
    style->leftMargin = leftMargin;
    return at;
}
