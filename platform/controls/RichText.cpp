/*
 * Keeps the text of a rich-edit control as paragraphs of runs and lays each paragraph out in
 * lines. Edits go through Delete and InsertText, which split runs with SplitAt, join equal
 * neighbours with Merge, mark changed paragraphs with Touch and end with Recount to rebuild the
 * position and byte sums. The line and height sums are only rebuilt by Update, which lays out
 * dirty paragraphs from m_validFrom on, so every line query calls it first. Position queries rely
 * on Recount having run at the end of each edit.
 */
#include "platform/controls/RichText.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "platform/gdi/StockObjects.h"

namespace platform::controls {

namespace {

// The field order fixes the order of m_formatIndex; face compares as a whole array, bytes after
// the terminator included.
auto Key(const RichFormat& f) {
    return std::tie(f.effects, f.height, f.offset, f.color, f.charset, f.pitchAndFamily, f.face);
}

// Lead bytes are 0x81 to 0xFE; a trail byte is 0x40 to 0xFE except 0x7F.
bool IsLeadByte(unsigned char c) {
    return c >= 0x81 && c <= 0xFE;
}

bool IsTrailByte(unsigned char c) {
    return c >= 0x40 && c <= 0xFE && c != 0x7F;
}

// The byte offset of a character offset within a run's bytes.
size_t ByteOf(std::string_view bytes, int chars) {
    // A count past the run's last character stops at its byte size.
    size_t at = 0;
    for (int i = 0; i < chars && at < bytes.size(); ++i)
        at += RichText::CharBytes(bytes, at);
    return at;
}

// The length of the paragraph break at the start of the text, 0 for none.
size_t BreakLength(std::string_view text, size_t at) {
    // A CR LF pair is one break of two bytes; a lone CR or LF is one byte.
    if (text[at] == '\r')
        return at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
    return text[at] == '\n' ? 1 : 0;
}

// A lead byte without its trail byte becomes "?", so that a character
// never changes its size when runs are joined.
std::string Sanitized(std::string_view text) {
    // For example a lead byte followed by a space, which is no trail byte, becomes "?" and the
    // space stays a character of its own.
    std::string bytes(text);
    for (size_t at = 0; at < bytes.size();) {
        const size_t size = RichText::CharBytes(bytes, at);
        if (size == 1 && IsLeadByte(static_cast<unsigned char>(bytes[at])))
            bytes[at] = '?';
        at += size;
    }
    return bytes;
}

bool IsBlank(std::string_view character) {
    return character.size() == 1 && (character[0] == ' ' || character[0] == '\t');
}

} // namespace

bool RichFormat::operator<(const RichFormat& other) const {
    return Key(*this) < Key(other);
}

bool RichFormat::operator==(const RichFormat& other) const {
    return Key(*this) == Key(other);
}

RichPicture::~RichPicture() {
    if (bitmap)
        ::DeleteObject(bitmap);
}

// Format 0 is placed in m_formats but never in m_formatIndex, so Intern never answers 0 and
// SetDefaultFormat can change it in place without leaving the index stale.
RichText::RichText() {
    RichFormat initial;
    std::strncpy(initial.face.data(), "宋体", initial.face.size() - 1);
    m_formats.push_back(initial);
    Clear();
}

int RichText::CountChars(std::string_view bytes) {
    int chars = 0;
    // A lead byte at the end, or one not followed by a trail byte, counts as one character.
    for (size_t at = 0; at < bytes.size(); at += CharBytes(bytes, at))
        ++chars;
    return chars;
}

size_t RichText::CharBytes(std::string_view bytes, size_t at) {
    if (at + 1 < bytes.size() && IsLeadByte(static_cast<unsigned char>(bytes[at])) &&
        IsTrailByte(static_cast<unsigned char>(bytes[at + 1])))
        return 2;
    return 1;
}

// ---- formats ---------------------------------------------------------------

int RichText::Intern(const RichFormat& format) {
    // Equal formats share one index, which lets Merge compare runs by index alone.
    const auto found = m_formatIndex.find(format);
    if (found != m_formatIndex.end())
        return found->second;
    const int index = static_cast<int>(m_formats.size());
    m_formats.push_back(format);
    m_formatIndex.emplace(format, index);
    return index;
}

void RichText::SetDefaultFormat(const RichFormat& format) {
    // An unchanged default skips laying out every paragraph again.
    if (m_formats[0] == format)
        return;
    m_formats[0] = format;
    InvalidateLayout();
}

// ---- text ------------------------------------------------------------------

long RichText::Length() const {
    // The last prefix entry, which Recount brings up to date at the end of every edit.
    return m_charStart.back();
}

void RichText::Clear() {
    // An empty document still has one paragraph, without a break, and two zero entries in each
    // sum.
    m_paragraphs.assign(1, Paragraph{});
    m_charStart.assign(2, 0);
    m_byteStart.assign(2, 0);
    m_lineStart.assign(2, 0);
    m_yStart.assign(2, 0);
    m_validFrom = 0;
}

RichText::Place RichText::Locate(long position) const {
    // Example: paragraphs "ab" with a break and "c" give m_charStart {0, 3, 4}; position 3 lands
    // in paragraph 1 at offset 0, while 2 is paragraph 0 at offset 2, its break. Leaving the last
    // entry out of the search maps Length() to the last paragraph.
    position = std::clamp(position, 0L, Length());
    const auto next = std::upper_bound(m_charStart.begin(), m_charStart.end() - 1, position);
    const size_t paragraph = static_cast<size_t>(next - m_charStart.begin()) - 1;
    return {paragraph, static_cast<int>(position - m_charStart[paragraph])};
}

void RichText::Recount(size_t from) {
    // Entries up to from are taken as right; the loop writes the entry after each later paragraph.
    m_charStart.resize(m_paragraphs.size() + 1);
    m_byteStart.resize(m_paragraphs.size() + 1);
    for (size_t p = from; p < m_paragraphs.size(); ++p) {
        const Paragraph& paragraph = m_paragraphs[p];
        m_charStart[p + 1] = m_charStart[p] + paragraph.chars + (paragraph.hasBreak ? 1 : 0);
        // A break counts two bytes, as CR LF, and a picture one, the blank Text writes for it, so
        // m_byteStart.back() matches CrlfByteLength.
        size_t bytes = paragraph.hasBreak ? 2 : 0;
        for (const Run& run : paragraph.runs)
            bytes += run.picture ? 1 : run.bytes.size();
        m_byteStart[p + 1] = m_byteStart[p] + bytes;
    }
    m_lineStart.resize(m_paragraphs.size() + 1);
    m_yStart.resize(m_paragraphs.size() + 1);
    // Lowering m_validFrom makes Update redo the line and height sums from here, since later
    // paragraphs have moved even if untouched.
    m_validFrom = std::min(m_validFrom, from);
}

void RichText::Touch(size_t paragraph) {
    m_paragraphs[paragraph].dirty = true;
    m_validFrom = std::min(m_validFrom, paragraph);
}

size_t RichText::SplitAt(Paragraph& paragraph, int offset) {
    // Example: runs "ab" and "cde" with offset 3 split "cde" into "c" and "de" and answer 2; an
    // offset at a run's start answers that run unsplit, one at the end answers runs.size().
    int start = 0;
    for (size_t r = 0; r < paragraph.runs.size(); ++r) {
        Run& run = paragraph.runs[r];
        if (offset == start)
            return r;
        if (offset < start + run.chars) {
            // Only text runs are longer than one position.
            const size_t byte = ByteOf(run.bytes, offset - start);
            Run tail;
            tail.format = run.format;
            tail.bytes = run.bytes.substr(byte);
            tail.chars = run.chars - (offset - start);
            run.bytes.resize(byte);
            run.chars = offset - start;
            paragraph.runs.insert(paragraph.runs.begin() + static_cast<std::ptrdiff_t>(r) + 1, std::move(tail));
            return r + 1;
        }
        start += run.chars;
    }
    return paragraph.runs.size();
}

void RichText::Erase(Paragraph& paragraph, int from, int to) {
    if (from >= to)
        return;
    // The second split only inserts after index a, so a stays valid.
    const size_t a = SplitAt(paragraph, from);
    const size_t b = SplitAt(paragraph, to);
    paragraph.runs.erase(paragraph.runs.begin() + static_cast<std::ptrdiff_t>(a),
                         paragraph.runs.begin() + static_cast<std::ptrdiff_t>(b));
    paragraph.chars -= to - from;
    Merge(paragraph);
}

void RichText::InsertRun(Paragraph& paragraph, int offset, Run run) {
    // An empty piece, such as the text before a leading break, adds no run.
    if (run.chars == 0)
        return;
    const size_t at = SplitAt(paragraph, offset);
    paragraph.chars += run.chars;
    paragraph.runs.insert(paragraph.runs.begin() + static_cast<std::ptrdiff_t>(at), std::move(run));
    Merge(paragraph);
}

void RichText::Merge(Paragraph& paragraph) {
    auto& runs = paragraph.runs;
    for (size_t r = 1; r < runs.size();) {
        Run& previous = runs[r - 1];
        Run& run = runs[r];
        // Pictures never merge, even with an equal format, because each must stay one position;
        // joined text is counted again.
        if (!previous.picture && !run.picture && previous.format == run.format) {
            // A lead byte at the end of one run never pairs with the next.
            previous.bytes += run.bytes;
            previous.chars = RichText::CountChars(previous.bytes);
            runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(r));
        } else {
            ++r;
        }
    }
}

void RichText::Delete(long from, long to) {
    // to is clamped to at least from, so a reversed range deletes nothing.
    from = std::clamp(from, 0L, Length());
    to = std::clamp(to, from, Length());
    if (from == to)
        return;
    const Place first = Locate(from);
    const Place last = Locate(to);
    Paragraph& head = m_paragraphs[first.paragraph];
    if (first.paragraph == last.paragraph) {
        Erase(head, first.offset, last.offset);
    } else {
        // Across paragraphs the head loses its content after the offset, takes the tail's
        // remaining runs and the tail's break, and every paragraph from the one after the head
        // through the tail is dropped.
        Erase(head, first.offset, head.chars);
        Paragraph& tail = m_paragraphs[last.paragraph];
        Erase(tail, 0, last.offset);
        for (Run& run : tail.runs)
            head.runs.push_back(std::move(run));
        head.chars += tail.chars;
        head.hasBreak = tail.hasBreak;
        head.breakFormat = tail.breakFormat;
        Merge(head);
        m_paragraphs.erase(m_paragraphs.begin() + static_cast<std::ptrdiff_t>(first.paragraph) + 1,
                           m_paragraphs.begin() + static_cast<std::ptrdiff_t>(last.paragraph) + 1);
    }
    // The head needs layout again, and every paragraph after it has moved, so the sums are rebuilt
    // from it.
    Touch(first.paragraph);
    Recount(first.paragraph);
}

long RichText::InsertText(long at, std::string_view text, int format) {
    const Place place = Locate(at);
    size_t paragraphIndex = place.paragraph;
    int offset = place.offset;
    size_t pieceStart = 0;
    // The loop runs on to i == text.size() so the piece after the last break is inserted too.
    for (size_t i = 0; i <= text.size();) {
        const size_t breakLength = i < text.size() ? BreakLength(text, i) : 0;
        if (i < text.size() && breakLength == 0) {
            i += CharBytes(text, i);
            continue;
        }
        // The paragraph is fetched again on each pass because inserting a paragraph can move the
        // vector's storage.
        Paragraph* paragraph = &m_paragraphs[paragraphIndex];
        Run run;
        run.format = format;
        run.bytes = Sanitized(text.substr(pieceStart, i - pieceStart));
        run.chars = RichText::CountChars(run.bytes);
        // offset moves past the piece first, so after InsertRun it names the position just after
        // the inserted text.
        offset += run.chars;
        InsertRun(*paragraph, offset - run.chars, std::move(run));
        Touch(paragraphIndex);
        if (i == text.size())
            break;
        // A break: what follows the offset moves to a new paragraph.
        Paragraph next;
        // What follows the offset moves to the new paragraph, which takes over the old break and
        // its format; the current paragraph now ends with a break in the inserted format.
        const size_t split = SplitAt(*paragraph, offset);
        next.runs.assign(std::make_move_iterator(paragraph->runs.begin() + static_cast<std::ptrdiff_t>(split)),
                         std::make_move_iterator(paragraph->runs.end()));
        paragraph->runs.erase(paragraph->runs.begin() + static_cast<std::ptrdiff_t>(split), paragraph->runs.end());
        next.chars = paragraph->chars - offset;
        next.hasBreak = paragraph->hasBreak;
        next.breakFormat = paragraph->breakFormat;
        paragraph->chars = offset;
        paragraph->hasBreak = true;
        paragraph->breakFormat = format;
        m_paragraphs.insert(m_paragraphs.begin() + static_cast<std::ptrdiff_t>(paragraphIndex) + 1, std::move(next));
        ++paragraphIndex;
        Touch(paragraphIndex);
        offset = 0;
        i += breakLength;
        pieceStart = i;
    }
    // Recount must run before PositionOf reads m_charStart. Example: "a", CR LF, "b" into an empty
    // document gives "a" with a break and "b", and the answer PositionOf(1, 1) = 2 + 1 = 3.
    Recount(place.paragraph);
    return PositionOf(paragraphIndex, offset);
}

long RichText::Replace(long from, long to, std::string_view text, int format) {
    from = std::clamp(from, 0L, Length());
    // from is clamped first so the insertion lands where the deletion began.
    Delete(from, to);
    return InsertText(from, text, format);
}

long RichText::ReplaceWithPicture(long from, long to, std::shared_ptr<RichPicture> picture, int format) {
    from = std::clamp(from, 0L, Length());
    Delete(from, to);
    const Place place = Locate(from);
    Run run;
    run.format = format;
    // A picture is one position, held as a run with no bytes.
    run.chars = 1;
    run.picture = std::move(picture);
    InsertRun(m_paragraphs[place.paragraph], place.offset, std::move(run));
    Touch(place.paragraph);
    Recount(place.paragraph);
    // The picture adds exactly one position.
    return from + 1;
}

std::string RichText::Text(long from, long to, bool crlf) const {
    from = std::clamp(from, 0L, Length());
    to = std::clamp(to, from, Length());
    std::string text;
    if (from == to)
        return text;
    const Place first = Locate(from);
    const Place last = Locate(to);
    for (size_t p = first.paragraph; p <= last.paragraph; ++p) {
        const Paragraph& paragraph = m_paragraphs[p];
        const int begin = p == first.paragraph ? first.offset : 0;
        // Paragraphs before the last reach one past their content, so their break is included.
        const int end = p == last.paragraph ? last.offset : paragraph.chars + 1;
        int start = 0;
        for (const Run& run : paragraph.runs) {
            const int a = std::max(begin, start) - start;
            const int b = std::min(end, start + run.chars) - start;
            if (a < b) {
                if (run.picture) {
                    // One blank per picture, matching the one byte Recount counts for it.
                    text += ' ';
                } else {
                    const size_t byteA = ByteOf(run.bytes, a);
                    text.append(run.bytes, byteA, ByteOf(run.bytes, b) - byteA);
                }
            }
            start += run.chars;
        }
        if (end > paragraph.chars && paragraph.hasBreak)
            text += crlf ? "\r\n" : "\r";
    }
    return text;
}

int RichText::FormatAt(long position) const {
    const Place place = Locate(position);
    const Paragraph& paragraph = m_paragraphs[place.paragraph];
    int start = 0;
    for (const Run& run : paragraph.runs) {
        // Only content runs are scanned; an offset past them is the break.
        if (place.offset < start + run.chars)
            return run.format;
        start += run.chars;
    }
    if (paragraph.hasBreak)
        return paragraph.breakFormat;
    // With no break the position is the end of the document.
    return InsertionFormat(position);
}

int RichText::InsertionFormat(long position) const {
    const Place place = Locate(position);
    const Paragraph& paragraph = m_paragraphs[place.paragraph];
    // At offset above 0 the run holding the character before the position wins; the <= picks a run
    // that ends there, so typing after "ab" takes its format.
    if (place.offset > 0) {
        int start = 0;
        for (const Run& run : paragraph.runs) {
            if (place.offset <= start + run.chars)
                return run.format;
            start += run.chars;
        }
    }
    // At a paragraph's start the first run's format is used; an empty paragraph falls back to its
    // own break, then the previous paragraph's break, then format 0.
    if (!paragraph.runs.empty())
        return paragraph.runs.front().format;
    if (paragraph.hasBreak)
        return paragraph.breakFormat;
    if (place.paragraph > 0)
        return m_paragraphs[place.paragraph - 1].breakFormat;
    return 0;
}

bool RichText::LinkRange(long position, long& start, long& end, DWORD linkEffect) const {
    // Length() itself has no character under it, so it is never a link.
    if (position < 0 || position >= Length())
        return false;
    const Place place = Locate(position);
    const Paragraph& paragraph = m_paragraphs[place.paragraph];
    // The run under the position, then its link neighbours.
    size_t hit = paragraph.runs.size();
    int runStart = 0;
    for (size_t r = 0; r < paragraph.runs.size(); ++r) {
        if (place.offset < runStart + paragraph.runs[r].chars) {
            hit = r;
            break;
        }
        runStart += paragraph.runs[r].chars;
    }
    // Neighbours are only followed within the paragraph, so a break ends a link. A link can span
    // several runs whose other fields differ, since Merge joins only equal formats.
    const auto isLink = [&](size_t r) { return (Format(paragraph.runs[r].format).effects & linkEffect) != 0; };
    if (hit == paragraph.runs.size() || !isLink(hit))
        return false;
    int first = runStart;
    for (size_t r = hit; r > 0 && isLink(r - 1); --r)
        first -= paragraph.runs[r - 1].chars;
    int last = runStart + paragraph.runs[hit].chars;
    for (size_t r = hit + 1; r < paragraph.runs.size() && isLink(r); ++r)
        last += paragraph.runs[r].chars;
    start = PositionOf(place.paragraph, first);
    end = PositionOf(place.paragraph, last);
    return true;
}

std::string_view RichText::CharacterAt(size_t paragraphIndex, int offset, int& format,
                                       const RichPicture** picture) const {
    const Paragraph& paragraph = m_paragraphs[paragraphIndex];
    int start = 0;
    for (const Run& run : paragraph.runs) {
        if (offset < start + run.chars) {
            format = run.format;
            *picture = run.picture.get();
            // A picture answers an empty view with *picture set.
            if (run.picture)
                return {};
            const size_t byte = ByteOf(run.bytes, offset - start);
            return std::string_view(run.bytes).substr(byte, CharBytes(run.bytes, byte));
        }
        start += run.chars;
    }
    // An offset past the content is the break: its format, no picture and an empty view.
    format = paragraph.breakFormat;
    *picture = nullptr;
    return {};
}

// ---- layout ----------------------------------------------------------------

void RichText::SetWrapWidth(int width) {
    if (width == m_wrapWidth)
        return;
    m_wrapWidth = width;
    InvalidateLayout();
}

void RichText::InvalidateLayout() {
    for (Paragraph& paragraph : m_paragraphs)
        paragraph.dirty = true;
    m_validFrom = 0;
}

void RichText::Update() {
    // Every sum is already current.
    if (m_validFrom >= m_paragraphs.size())
        return;
    for (size_t p = m_validFrom; p < m_paragraphs.size(); ++p) {
        Paragraph& paragraph = m_paragraphs[p];
        // Clean paragraphs are not laid out again, but their sums still move with those before
        // them.
        if (paragraph.dirty)
            LayOut(paragraph);
        m_lineStart[p + 1] = m_lineStart[p] + static_cast<long>(paragraph.lines.size());
        m_yStart[p + 1] = m_yStart[p] + paragraph.height;
    }
    m_validFrom = m_paragraphs.size();
}

void RichText::LayOut(Paragraph& paragraph) {
    paragraph.dirty = false;
    paragraph.lines.clear();
    // Every item (character or picture) with its width and how it may break.
    struct Item {
        int format;
        int width;
        int ascent;
        int descent;
        bool wide; // a double-byte character or a picture
        bool blank;
    };
    std::vector<Item> items;
    items.reserve(static_cast<size_t>(paragraph.chars));
    for (const Run& run : paragraph.runs) {
        if (run.picture) {
            // A picture stands on the baseline: its height is all ascent.
            items.push_back({run.format, run.picture->width, run.picture->height, 0, true, false});
            continue;
        }
        // Without a measure every width and height is 0, and each line gets the least height of 1.
        const int ascent = m_measure ? m_measure->Ascent(run.format) : 0;
        const int descent = m_measure ? m_measure->Descent(run.format) : 0;
        for (size_t at = 0; at < run.bytes.size();) {
            const size_t size = CharBytes(run.bytes, at);
            const std::string_view character(run.bytes.data() + at, size);
            const int width = m_measure ? m_measure->CharWidth(run.format, character) : 0;
            items.push_back({run.format, width, ascent, descent, size == 2, IsBlank(character)});
            at += size;
        }
    }
    const auto addLine = [&](int start, int end, int width) {
        Line line;
        line.start = start;
        line.end = end;
        line.width = width;
        int ascent = 0;
        int descent = 0;
        for (int i = start; i < end; ++i) {
            ascent = std::max(ascent, items[static_cast<size_t>(i)].ascent);
            descent = std::max(descent, items[static_cast<size_t>(i)].descent);
        }
        if (start == end && m_measure) { // an empty line has the height of its break
            ascent = m_measure->Ascent(paragraph.breakFormat);
            descent = m_measure->Descent(paragraph.breakFormat);
        }
        line.ascent = ascent;
        // At least 1, so every line takes up some height.
        line.height = std::max(1, ascent + descent);
        // Lines stack from y 0 within the paragraph.
        line.y = paragraph.lines.empty() ? 0 : paragraph.lines.back().y + paragraph.lines.back().height;
        paragraph.lines.push_back(line);
    };
    const int count = static_cast<int>(items.size());
    int lineStart = 0;
    int x = 0;               // width of [lineStart, i)
    int lastBreak = -1;      // a break may come before this item
    int widthAtBreak = 0;    // width of [lineStart, lastBreak)
    for (int i = 0; i < count; ++i) {
        const Item& item = items[static_cast<size_t>(i)];
        if (i > lineStart) {
            const Item& previous = items[static_cast<size_t>(i - 1)];
            // A break may come after a blank that precedes a non-blank, and on either side of a
            // wide item, so double-byte text can wrap between any two characters.
            if ((previous.blank && !item.blank) || previous.wide || item.wide) {
                lastBreak = i;
                widthAtBreak = x;
            }
        }
        // Blanks may hang over the edge; anything else starts a new line.
        if (m_wrapWidth > 0 && !item.blank && i > lineStart && x + item.width > m_wrapWidth) {
            // Example: wrap width 35, every item 10 wide, "ab cd": at c the break is at 3 with
            // widthAtBreak 30, and 30 + 10 > 35 makes line [0, 3) of width 30, trailing blank
            // included; x drops to 0 and c opens the next line.
            if (lastBreak > lineStart) {
                addLine(lineStart, lastBreak, widthAtBreak);
                x -= widthAtBreak;
                lineStart = lastBreak;
            } else { // one overlong word: cut it where it must be
                addLine(lineStart, i, x);
                x = 0;
                lineStart = i;
            }
            // A new break can only be found past the new lineStart.
            lastBreak = -1;
        }
        x += item.width;
    }
    // The last line is always added, so an empty paragraph still gets one line with the height of
    // its break format.
    addLine(lineStart, count, x);
    paragraph.height = paragraph.lines.back().y + paragraph.lines.back().height;
}

std::vector<int> RichText::LineEdges(size_t paragraphIndex, const Line& line) {
    std::vector<int> edges;
    // One edge more than items: entry k is the x before the line's k-th item.
    edges.reserve(static_cast<size_t>(line.end - line.start) + 1);
    edges.push_back(0);
    ForEachItem(paragraphIndex, line.start, line.end,
                [&](int, int format, std::string_view character, const RichPicture* picture) {
                    int width = 0;
                    if (picture)
                        width = picture->width;
                    else if (m_measure)
                        width = m_measure->CharWidth(format, character);
                    edges.push_back(edges.back() + width);
                });
    return edges;
}

std::pair<size_t, size_t> RichText::LineAt(long line) {
    Update();
    // After Update every paragraph has at least one line, so the search finds the paragraph as
    // Locate does for positions.
    line = std::clamp(line, 0L, std::max(0L, m_lineStart.back() - 1));
    const auto next = std::upper_bound(m_lineStart.begin(), m_lineStart.end() - 1, line);
    const size_t paragraph = static_cast<size_t>(next - m_lineStart.begin()) - 1;
    return {paragraph, static_cast<size_t>(line - m_lineStart[paragraph])};
}

long RichText::LineAtY(long y) {
    Update();
    y = std::clamp(y, 0L, std::max(0L, m_yStart.back() - 1));
    const auto next = std::upper_bound(m_yStart.begin(), m_yStart.end() - 1, y);
    const size_t paragraph = static_cast<size_t>(next - m_yStart.begin()) - 1;
    const auto& lines = m_paragraphs[paragraph].lines;
    const long within = y - m_yStart[paragraph];
    // The first line starting below within is found; the one before it holds y, and lines[0].y is
    // 0 so the result never falls before the paragraph.
    const auto line = std::upper_bound(lines.begin(), lines.end(), within,
                                       [](long value, const Line& l) { return value < l.y; });
    return m_lineStart[paragraph] + static_cast<long>(line - lines.begin()) - 1;
}

long RichText::LineTop(long line) {
    const auto [paragraph, index] = LineAt(line);
    // LineAt has already run Update, so m_yStart is current.
    return m_yStart[paragraph] + m_paragraphs[paragraph].lines[index].y;
}

long RichText::LineOfPosition(long position) {
    Update();
    const Place place = Locate(position);
    const auto& lines = m_paragraphs[place.paragraph].lines;
    size_t index = 0;
    // An offset equal to a line's start belongs to that line, so a position at a wrap goes to the
    // next line; the break's offset falls in the last line.
    while (index + 1 < lines.size() && place.offset >= lines[index + 1].start)
        ++index;
    return m_lineStart[place.paragraph] + static_cast<long>(index);
}

long RichText::LineStartPosition(long line) {
    const auto [paragraph, index] = LineAt(line);
    return PositionOf(paragraph, m_paragraphs[paragraph].lines[index].start);
}

} // namespace platform::controls
