#pragma once
// The text of an edit control and its selection, as GBK bytes: every
// position it hands out or accepts lies on a character boundary, so that no
// move, deletion, limit or selection ever splits a double-byte character.
// Internal to platform/controls.

#include <string>
#include <string_view>

namespace platform::controls {

class EditText {
public:
    // What an insertion did: the bytes that went in and whether the limit
    // cut it short.
    struct Inserted {
        size_t bytes = 0;
        bool truncated = false;
    };

    const std::string& Text() const { return m_text; }
    // Replaces everything (the limit does not apply, as with WM_SETTEXT); the
    // caret goes to the start.
    void SetText(std::string_view text);

    size_t Limit() const { return m_limit; }
    void SetLimit(size_t limit) { m_limit = limit; }

    // The selection: anchor and caret (the caret is the end that moves).
    size_t Anchor() const { return m_anchor; }
    size_t Caret() const { return m_caret; }
    size_t SelectionStart() const { return m_anchor < m_caret ? m_anchor : m_caret; }
    size_t SelectionEnd() const { return m_anchor < m_caret ? m_caret : m_anchor; }
    bool HasSelection() const { return m_anchor != m_caret; }
    std::string SelectedText() const;
    // Positions past the end are taken as the end; a position inside a
    // character moves back to the character's start.
    void Select(size_t anchor, size_t caret);
    // Moves the caret; with extend the anchor stays, else it follows.
    void MoveCaret(size_t position, bool extend);

    // Boundaries of the characters next to a position.
    size_t Previous(size_t position) const;
    size_t Next(size_t position) const;
    size_t Snap(size_t position) const;

    // Replaces the selection by as much of the text as the limit allows
    // (whole characters only); the caret ends behind what went in.
    Inserted ReplaceSelection(std::string_view text);
    // Backspace and Delete: the selection, else one whole character.
    bool DeleteBackward();
    bool DeleteForward();

    // Lines end at "\r\n" (or a lone "\n").
    size_t LineCount() const;
    size_t LineIndex(size_t line) const;
    size_t LineLength(size_t line) const;
    size_t LineFromPosition(size_t position) const;

    // A copy of the state before the last change, for undo.
    bool CanUndo() const { return m_canUndo; }
    bool Undo();

private:
    void Remember();

    std::string m_text;
    size_t m_limit = 30000;
    size_t m_anchor = 0;
    size_t m_caret = 0;
    std::string m_undoText;
    size_t m_undoCaret = 0;
    bool m_canUndo = false;
};

} // namespace platform::controls
