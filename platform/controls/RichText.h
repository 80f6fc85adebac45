#pragma once
// The document of a rich-edit control: paragraphs of runs (GBK text or an
// inline picture) with interned character formats, and the layout of each
// paragraph in lines. Positions count characters: a double-byte character,
// a picture and a paragraph break are one position each.
//
// The layout is kept per paragraph with prefix sums of positions, lines and
// heights; an edit marks only the paragraphs it touched, and the sums are
// brought up to date from the first touched paragraph on, so that appending
// at the end costs the same whatever the length of the document.
// Internal to platform/controls.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/GdiTypes.h"

namespace platform::controls {

constexpr int kTwipsPerInch = 1440;

// One character format with every field present.
struct RichFormat {
    DWORD effects = 0x40000000; // CFE_AUTOCOLOR
    LONG height = 180;          // twips
    LONG offset = 0;
    COLORREF color = 0;
    BYTE charset = 134; // GB2312_CHARSET
    BYTE pitchAndFamily = 0;
    std::array<char, LF_FACESIZE> face{};

    bool operator<(const RichFormat& other) const;
    bool operator==(const RichFormat& other) const;
};

// A copy of a picture inserted in the text; the document owns the bitmap.
struct RichPicture {
    RichPicture(HBITMAP bitmap, int width, int height) : bitmap(bitmap), width(width), height(height) {}
    ~RichPicture();
    RichPicture(const RichPicture&) = delete;
    RichPicture& operator=(const RichPicture&) = delete;
    HBITMAP bitmap = nullptr;
    int width = 0;
    int height = 0;
};

// What layout needs to know of a format's font.
class RichMeasure {
public:
    virtual ~RichMeasure() = default;
    virtual int Ascent(int format) = 0;
    virtual int Descent(int format) = 0;
    // The advance of one character (one or two GBK bytes).
    virtual int CharWidth(int format, std::string_view character) = 0;
};

class RichText {
public:
    struct Run {
        int format = 0;
        std::string bytes; // empty for a picture
        int chars = 0;
        std::shared_ptr<RichPicture> picture;
    };
    struct Line {
        int start = 0; // positions within the paragraph, the break excluded
        int end = 0;
        int y = 0; // within the paragraph
        int height = 0;
        int ascent = 0;
        int width = 0;
    };
    struct Paragraph {
        std::vector<Run> runs;
        int chars = 0; // without the break
        bool hasBreak = false;
        int breakFormat = 0;
        std::vector<Line> lines;
        int height = 0;
        bool dirty = true;
    };
    // A position as paragraph and offset within it.
    struct Place {
        size_t paragraph = 0;
        int offset = 0;
    };

    RichText();

    // ---- formats -----------------------------------------------------------
    // Format 0 is the default format; the others never change once made.
    const RichFormat& Format(int index) const { return m_formats[static_cast<size_t>(index)]; }
    int FormatCount() const { return static_cast<int>(m_formats.size()); }
    int Intern(const RichFormat& format);
    // Changes the default format; every paragraph is laid out again.
    void SetDefaultFormat(const RichFormat& format);

    // ---- text --------------------------------------------------------------
    long Length() const;
    void Clear();
    // Replaces [from, to) by the text (breaks "\r\n", "\r" or "\n") in the
    // format; answers the position after the inserted text.
    long Replace(long from, long to, std::string_view text, int format);
    long ReplaceWithPicture(long from, long to, std::shared_ptr<RichPicture> picture, int format);
    // The bytes of [from, to): breaks as "\r" or as "\r\n", a picture as a
    // blank.
    std::string Text(long from, long to, bool crlf) const;
    // Byte length of Text(0, Length(), true).
    size_t CrlfByteLength() const { return m_byteStart.back(); }
    // The format of the character at a position (the break's at a paragraph's
    // end); the format new text takes when typed at a position.
    int FormatAt(long position) const;
    int InsertionFormat(long position) const;
    // Applies the function to the format of every character of [from, to).
    template <class Change> void ChangeFormats(long from, long to, Change change);
    // Calls visit(format) for each character format in [from, to).
    template <class Visit> void VisitFormats(long from, long to, Visit visit) const;
    // The start and end of the run of link characters around a position
    // (false when the character there is no link).
    bool LinkRange(long position, long& start, long& end, DWORD linkEffect) const;

    Place Locate(long position) const;
    long PositionOf(size_t paragraph, int offset) const { return m_charStart[paragraph] + offset; }
    // Character boundaries within a paragraph's content.
    static size_t CharBytes(std::string_view bytes, size_t at);
    static int CountChars(std::string_view bytes);

    // ---- layout ------------------------------------------------------------
    void SetMeasure(RichMeasure* measure) { m_measure = measure; }
    // The width lines wrap at; below 1 nothing wraps.
    void SetWrapWidth(int width);
    void InvalidateLayout();
    // Lays out what changed and brings the sums up to date.
    void Update();
    size_t ParagraphCount() const { return m_paragraphs.size(); }
    const Paragraph& At(size_t paragraph) const { return m_paragraphs[paragraph]; }
    long LineCount() { Update(); return m_lineStart.back(); }
    long TotalHeight() { Update(); return m_yStart.back(); }
    long ParagraphY(size_t paragraph) const { return m_yStart[paragraph]; }
    long ParagraphFirstLine(size_t paragraph) const { return m_lineStart[paragraph]; }
    // The paragraph and line of a global line index (clamped).
    std::pair<size_t, size_t> LineAt(long line);
    // The global line index of a line at or containing y (clamped).
    long LineAtY(long y);
    long LineTop(long line);
    long LineOfPosition(long position);
    // The position of a line's first character.
    long LineStartPosition(long line);
    // The x of each character boundary of a line, from its start.
    std::vector<int> LineEdges(size_t paragraph, const Line& line);
    // Calls visit(offset, format, character, picture) for each item
    // (character or picture; a picture has an empty character) of a
    // paragraph's content in [from, to), walking the runs once.
    template <class Visit> void ForEachItem(size_t paragraph, int from, int to, Visit visit) const;
    // The item (character or picture) of a paragraph at an offset.
    std::string_view CharacterAt(size_t paragraph, int offset, int& format, const RichPicture** picture) const;

private:
    void Touch(size_t paragraph);
    // Splits runs so that one begins at the offset; answers its index.
    size_t SplitAt(Paragraph& paragraph, int offset);
    void Erase(Paragraph& paragraph, int from, int to);
    void InsertRun(Paragraph& paragraph, int offset, Run run);
    void Merge(Paragraph& paragraph);
    void Delete(long from, long to);
    long InsertText(long at, std::string_view text, int format);
    // Brings the position sums up to date from a paragraph on.
    void Recount(size_t from);
    void LayOut(Paragraph& paragraph);

    std::vector<RichFormat> m_formats;
    std::map<RichFormat, int> m_formatIndex;
    std::vector<Paragraph> m_paragraphs;
    // Prefix sums by paragraph (one more entry than paragraphs): first
    // position (always current), first line and top (current after Update).
    std::vector<long> m_charStart;
    std::vector<size_t> m_byteStart; // bytes before each paragraph, breaks as "\r\n"
    std::vector<long> m_lineStart;
    std::vector<long> m_yStart;
    size_t m_validFrom = 0; // the line and height sums are right before this paragraph
    RichMeasure* m_measure = nullptr;
    int m_wrapWidth = 0;
};

template <class Change> void RichText::ChangeFormats(long from, long to, Change change) {
    from = std::max(0L, from);
    to = std::min(Length(), to);
    if (from >= to)
        return;
    const Place first = Locate(from);
    const Place last = Locate(to);
    for (size_t p = first.paragraph; p <= last.paragraph; ++p) {
        Paragraph& paragraph = m_paragraphs[p];
        const int begin = p == first.paragraph ? first.offset : 0;
        const int end = p == last.paragraph ? last.offset : paragraph.chars + 1;
        const int contentEnd = std::min(end, paragraph.chars);
        if (begin < contentEnd) {
            const size_t a = SplitAt(paragraph, begin);
            const size_t b = SplitAt(paragraph, contentEnd);
            for (size_t r = a; r < b; ++r)
                paragraph.runs[r].format = change(paragraph.runs[r].format);
        }
        if (end > paragraph.chars && paragraph.hasBreak)
            paragraph.breakFormat = change(paragraph.breakFormat);
        Merge(paragraph);
        Touch(p);
    }
}

template <class Visit> void RichText::ForEachItem(size_t paragraphIndex, int from, int to, Visit visit) const {
    const Paragraph& paragraph = m_paragraphs[paragraphIndex];
    int start = 0;
    for (const Run& run : paragraph.runs) {
        if (start >= to)
            break;
        if (start + run.chars > from) {
            if (run.picture) {
                visit(start, run.format, std::string_view(), run.picture.get());
            } else {
                int offset = start;
                for (size_t at = 0; at < run.bytes.size() && offset < to; ++offset) {
                    const size_t size = CharBytes(run.bytes, at);
                    if (offset >= from)
                        visit(offset, run.format, std::string_view(run.bytes).substr(at, size),
                              static_cast<const RichPicture*>(nullptr));
                    at += size;
                }
            }
        }
        start += run.chars;
    }
}

template <class Visit> void RichText::VisitFormats(long from, long to, Visit visit) const {
    from = std::max(0L, from);
    to = std::min(Length(), to);
    if (from >= to)
        return;
    const Place first = Locate(from);
    const Place last = Locate(to);
    for (size_t p = first.paragraph; p <= last.paragraph; ++p) {
        const Paragraph& paragraph = m_paragraphs[p];
        const int begin = p == first.paragraph ? first.offset : 0;
        const int end = p == last.paragraph ? last.offset : paragraph.chars + 1;
        int start = 0;
        for (const Run& run : paragraph.runs) {
            if (start < end && start + run.chars > begin)
                visit(run.format);
            start += run.chars;
        }
        if (end > paragraph.chars && paragraph.hasBreak)
            visit(paragraph.breakFormat);
    }
}

} // namespace platform::controls
