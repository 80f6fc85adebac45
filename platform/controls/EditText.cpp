/*
 * Holds GBK text with an anchor and caret, and passes positions through Snap, which walks from the
 * start of the text with CharLength so that a trail byte is never taken for a lead byte. Previous
 * and Next step over whole characters and treat "\r\n" as one step. ReplaceSelection is the one
 * editing path: it cuts the new text to the byte limit, takes an undo snapshot with Remember, then
 * splices. DeleteBackward and DeleteForward widen an empty selection by one character and call
 * ReplaceSelection with empty text, and Undo swaps the snapshot with the current text.
 */
#include "platform/controls/EditText.h"

#include <algorithm>

#include "platform/base/Gbk.h"

namespace platform::controls {

namespace {

bool IsLead(char c) {
    return platform::IsGbkLeadByte(static_cast<unsigned char>(c));
}

// The length of the character at the position: 2 for a lead byte that has
// a byte behind it, else 1.
size_t CharLength(std::string_view text, size_t position) {
    // A lead byte in the last position counts as 1, so no read goes past the end.
    return IsLead(text[position]) && position + 1 < text.size() ? 2 : 1;
}

} // namespace

void EditText::SetText(std::string_view text) {
    m_text.assign(text);
    m_anchor = m_caret = 0;
    m_canUndo = false;
}

std::string EditText::SelectedText() const {
    return m_text.substr(SelectionStart(), SelectionEnd() - SelectionStart());
}

size_t EditText::Snap(size_t position) const {
    if (position >= m_text.size())
        return m_text.size();
    size_t at = 0;
    // Stops at the last boundary not beyond position: for "A" followed by a two-byte character,
    // position 2 gives at 0 then 1, next is 3 > 2, so 1 is returned.
    while (at < position) {
        const size_t next = at + CharLength(m_text, at);
        if (next > position)
            break;
        at = next;
    }
    return at;
}

size_t EditText::Previous(size_t position) const {
    position = Snap(position);
    if (position == 0)
        return 0;
    // Walk from the start: a trail byte can look like a lead byte, so only a
    // walk from a known boundary tells them apart.
    size_t at = 0;
    size_t previous = 0;
    while (at < position) {
        previous = at;
        at += CharLength(m_text, at);
    }
    // A line break is one step.
    if (previous > 0 && m_text[previous] == '\n' && m_text[previous - 1] == '\r')
        --previous;
    return previous;
}

size_t EditText::Next(size_t position) const {
    position = Snap(position);
    if (position >= m_text.size())
        return m_text.size();
    // Fewer than two bytes left makes compare unequal, so only a full "\r\n" is stepped over as
    // one.
    if (m_text.compare(position, 2, "\r\n") == 0)
        return position + 2;
    return position + CharLength(m_text, position);
}

void EditText::Select(size_t anchor, size_t caret) {
    m_anchor = Snap(anchor);
    m_caret = Snap(caret);
}

void EditText::MoveCaret(size_t position, bool extend) {
    m_caret = Snap(position);
    if (!extend)
        m_anchor = m_caret;
}

void EditText::Remember() {
    m_undoText = m_text;
    m_undoCaret = m_caret;
    m_canUndo = true;
}

EditText::Inserted EditText::ReplaceSelection(std::string_view text) {
    const size_t start = SelectionStart();
    const size_t removed = SelectionEnd() - start;
    const size_t kept = m_text.size() - removed;
    // Room is what the limit leaves once the selection is gone: limit 10, 8 bytes, 3 selected
    // gives kept 5 and room 5; text over the limit from SetText gives 0.
    const size_t room = m_limit > kept ? m_limit - kept : 0;
    Inserted result;
    result.bytes = platform::GbkCutLength(text, room);
    result.truncated = result.bytes < text.size();
    // Nothing removed and nothing inserted changes nothing, so no snapshot is taken and the
    // earlier undo state survives.
    if (removed == 0 && result.bytes == 0)
        return result;
    Remember();
    m_text.replace(start, removed, text.substr(0, result.bytes));
    m_anchor = m_caret = start + result.bytes;
    return result;
}

bool EditText::DeleteBackward() {
    if (!HasSelection()) {
        if (m_caret == 0)
            return false;
        // The anchor moves back one character so the selection covers it; a "\r\n" before the
        // caret goes as a whole.
        m_anchor = Previous(m_caret);
    }
    ReplaceSelection({});
    return true;
}

bool EditText::DeleteForward() {
    if (!HasSelection()) {
        if (m_caret >= m_text.size())
            return false;
        m_anchor = Next(m_caret);
    }
    ReplaceSelection({});
    return true;
}

size_t EditText::LineCount() const {
    // Empty text has one line, and a trailing '\n' adds an empty last line.
    return static_cast<size_t>(std::count(m_text.begin(), m_text.end(), '\n')) + 1;
}

size_t EditText::LineIndex(size_t line) const {
    size_t at = 0;
    for (size_t i = 0; i < line; ++i) {
        const size_t end = m_text.find('\n', at);
        if (end == std::string::npos)
            return std::string::npos;
        at = end + 1;
    }
    return at;
}

size_t EditText::LineLength(size_t line) const {
    const size_t start = LineIndex(line);
    if (start == std::string::npos)
        return 0;
    size_t end = m_text.find('\n', start);
    if (end == std::string::npos)
        end = m_text.size();
    // A '\r' just before the line's end is not counted in the length.
    if (end > start && m_text[end - 1] == '\r')
        --end;
    return end - start;
}

size_t EditText::LineFromPosition(size_t position) const {
    // A position just after '\n' counts as the next line.
    position = std::min(position, m_text.size());
    return static_cast<size_t>(
        std::count(m_text.begin(), m_text.begin() + static_cast<long>(position), '\n'));
}

bool EditText::Undo() {
    if (!m_canUndo)
        return false;
    // Copied before Remember overwrites the snapshot with the current state, so a second Undo
    // brings that state back.
    std::string text = m_undoText;
    const size_t caret = m_undoCaret;
    Remember(); // undo of an undo restores
    m_text = std::move(text);
    m_anchor = m_caret = Snap(caret);
    return true;
}

} // namespace platform::controls
