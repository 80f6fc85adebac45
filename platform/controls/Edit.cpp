// The "EDIT" window class: the text model is EditText; this file adds keys,
// mouse, clipboard, notifications and drawing.

#include "platform/controls/Edit.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>

#include "platform/base/Gbk.h"
#include "platform/controls/ControlWindow.h"
#include "platform/controls/EditText.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/Icon.h"
#include "platform/gdi/Rect.h"
#include "platform/gdi/StockObjects.h"
#include "platform/gdi/SystemMetrics.h"
#include "platform/gdi/Text.h"
#include "platform/user/Focus.h"
#include "platform/user/Input.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"

namespace platform {

namespace {
// The clipboard is a process-wide string guarded by this mutex. SetClipboardText and ClipboardText
// are its only readers and writers here.
std::mutex g_clipboardLock;
std::string g_clipboard;
} // namespace

void SetClipboardText(const std::string& text) {
    std::lock_guard<std::mutex> guard(g_clipboardLock);
    g_clipboard = text;
}

std::string ClipboardText() {
    std::lock_guard<std::mutex> guard(g_clipboardLock);
    return g_clipboard;
}

} // namespace platform

namespace platform::controls {

namespace {

// The limit that EM_LIMITTEXT 0 stands for.
constexpr size_t kNoLimit = 0x7FFFFFFE;
// One extra pixel inside the client on the left, right and top of the text area.
constexpr int kMargin = 1;

// Text, selection, caret, limit and undo live in m_text. This class adds view state in pixels
// (horizontal scroll, first visible line) and turns edits into notifications to the parent.
class EditControl : public ControlWindow {
public:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_NCCREATE: {
            const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
            // The creation text seeds the model. An ES_PASSWORD style at creation time masks with
            // '*'.
            if (create && create->lpszName)
                m_text.SetText(create->lpszName);
            if (Style() & ES_PASSWORD)
                m_passwordChar = '*';
            return ::DefWindowProc(hwnd, message, wParam, lParam);
        }
        case WM_SETTEXT:
            // A null lParam sets empty text. The modified flag and both scroll positions reset,
            // whatever the text.
            m_text.SetText(lParam ? reinterpret_cast<const char*>(lParam) : "");
            m_modified = false;
            m_scrollX = 0;
            m_firstLine = 0;
            Redraw();
            // A multi-line edit does not report text set from outside.
            if (!(Style() & ES_MULTILINE))
                Changed();
            return TRUE;
        case WM_GETTEXT:
            if (!lParam || wParam == 0)
                return 0;
            // wParam is the buffer size in bytes; GbkCopyTerminated fills the buffer and its
            // result is returned as the count.
            return static_cast<LRESULT>(
                platform::GbkCopyTerminated(reinterpret_cast<char*>(lParam), wParam, m_text.Text()));
        case WM_GETTEXTLENGTH:
            // The length is in bytes, so a double-byte character counts as two.
            return static_cast<LRESULT>(m_text.Text().size());
        case WM_GETDLGCODE: {
            LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
            // Every key is claimed only when both ES_MULTILINE and ES_WANTRETURN are set.
            if ((Style() & (ES_MULTILINE | ES_WANTRETURN)) == (ES_MULTILINE | ES_WANTRETURN))
                code |= DLGC_WANTALLKEYS;
            return code;
        }
        case WM_SETFOCUS:
            Redraw();
            NotifyCommand(EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            // A lead byte still waiting is dropped, so it cannot pair with a character typed after
            // focus returns.
            m_pendingLead = 0;
            Redraw();
            NotifyCommand(EN_KILLFOCUS);
            return 0;
        case WM_LBUTTONDOWN:
            ::SetFocus(hwnd);
            ::SetCapture(hwnd);
            m_dragging = true;
            // Shift extends the selection from its anchor instead of collapsing it.
            MoveCaret(PositionAt(lParam), (wParam & MK_SHIFT) != 0);
            return 0;
        case WM_LBUTTONDBLCLK:
            SelectWordAt(PositionAt(lParam));
            return 0;
        case WM_MOUSEMOVE:
            if (m_dragging)
                MoveCaret(PositionAt(lParam), true);
            return 0;
        case WM_LBUTTONUP:
        case WM_CAPTURECHANGED:
            // Capture is released only on button-up while this window still holds it. A capture
            // change just ends the drag.
            if (m_dragging && message == WM_LBUTTONUP && ::GetCapture() == hwnd)
                ::ReleaseCapture();
            m_dragging = false;
            return 0;
        case WM_KEYDOWN:
            KeyDown(static_cast<UINT>(wParam));
            return 0;
        case WM_CHAR:
            Char(static_cast<unsigned char>(wParam));
            return 0;
        case WM_COPY:
            Copy();
            return 0;
        case WM_CUT:
            // The selection is cleared only if Copy succeeded, so an empty selection or a password
            // is never cut.
            if (Copy())
                Clear();
            return 0;
        case WM_PASTE:
            if (!ReadOnly())
                Insert(platform::ClipboardText());
            return 0;
        case WM_CLEAR:
            Clear();
            return 0;
        case WM_UNDO:
        case EM_UNDO:
            // Undo is refused on a read-only control or when the model has nothing to undo; only a
            // real undo notifies.
            if (ReadOnly() || !m_text.Undo())
                return FALSE;
            Edited();
            return TRUE;
        case EM_CANUNDO:
            return m_text.CanUndo();
        case EM_GETSEL: {
            const DWORD start = static_cast<DWORD>(m_text.SelectionStart());
            const DWORD end = static_cast<DWORD>(m_text.SelectionEnd());
            if (wParam)
                *reinterpret_cast<DWORD*>(wParam) = start;
            if (lParam)
                *reinterpret_cast<DWORD*>(lParam) = end;
            // The out-parameters get the full values, while the return packs each one clamped to
            // 0xFFFF. A start of 70000 gives a low word of 0xFFFF.
            return static_cast<LRESULT>(
                MAKELONG(std::min<DWORD>(start, 0xFFFF), std::min<DWORD>(end, 0xFFFF)));
        }
        case EM_SETSEL:
            // wParam is the start and lParam the end, each cast to int, so -1 reaches SetSelection
            // as a negative value.
            SetSelection(static_cast<int>(wParam), static_cast<int>(lParam));
            return 0;
        case EM_REPLACESEL:
            Insert(lParam ? reinterpret_cast<const char*>(lParam) : "");
            return 0;
        case EM_LIMITTEXT: {
            const size_t limit = static_cast<size_t>(wParam);
            // 0, or any value above kNoLimit, sets kNoLimit; EM_LIMITTEXT 100 sets 100.
            m_text.SetLimit(limit == 0 || limit > kNoLimit ? kNoLimit : limit);
            return 0;
        }
        case EM_GETLIMITTEXT:
            return static_cast<LRESULT>(m_text.Limit());
        case EM_GETMODIFY:
            return m_modified;
        case EM_SETMODIFY:
            m_modified = wParam != 0;
            return 0;
        case EM_EMPTYUNDOBUFFER:
            return 0;
        case EM_GETLINECOUNT:
            return static_cast<LRESULT>(m_text.LineCount());
        case EM_LINEINDEX: {
            // wParam read as a negative int means the caret's line. A line index that LineIndex
            // rejects (npos) returns -1.
            const size_t line =
                static_cast<int>(wParam) < 0 ? m_text.LineFromPosition(m_text.Caret()) : wParam;
            const size_t index = m_text.LineIndex(line);
            return index == std::string::npos ? -1 : static_cast<LRESULT>(index);
        }
        case EM_LINELENGTH: {
            // A negative wParam measures the caret's line; otherwise it is a character position,
            // not a line number.
            const size_t at = static_cast<int>(wParam) < 0 ? m_text.Caret() : wParam;
            return static_cast<LRESULT>(m_text.LineLength(m_text.LineFromPosition(at)));
        }
        case EM_LINEFROMCHAR: {
            // A negative wParam reports the line of the selection start.
            const size_t at = static_cast<int>(wParam) < 0 ? m_text.SelectionStart() : wParam;
            return static_cast<LRESULT>(m_text.LineFromPosition(at));
        }
        case EM_GETLINE:
            return CopyLine(wParam, reinterpret_cast<char*>(lParam));
        case EM_GETFIRSTVISIBLELINE:
            return static_cast<LRESULT>(Multiline() ? m_firstLine : 0);
        case EM_SETREADONLY:
            ::SetWindowLongPtr(
                hwnd, GWL_STYLE,
                static_cast<LONG_PTR>(wParam ? Style() | ES_READONLY : Style() & ~ES_READONLY));
            Redraw();
            return TRUE;
        case EM_SETPASSWORDCHAR:
            m_passwordChar = static_cast<char>(wParam);
            ::SetWindowLongPtr(
                hwnd, GWL_STYLE,
                static_cast<LONG_PTR>(wParam ? Style() | ES_PASSWORD : Style() & ~ES_PASSWORD));
            Redraw();
            return 0;
        case EM_GETPASSWORDCHAR:
            return static_cast<unsigned char>(m_passwordChar);
        case EM_SETMARGINS:
            if (wParam & EC_LEFTMARGIN)
                m_leftMargin = LOWORD(lParam) == EC_USEFONTINFO ? 2 : LOWORD(lParam);
            if (wParam & EC_RIGHTMARGIN)
                m_rightMargin = HIWORD(lParam) == EC_USEFONTINFO ? 2 : HIWORD(lParam);
            Redraw();
            return 0;
        case EM_GETMARGINS:
            return MAKELONG(m_leftMargin, m_rightMargin);
        case EM_GETRECT:
            if (lParam)
                *reinterpret_cast<RECT*>(lParam) = TextArea();
            return 0;
        case EM_SCROLLCARET:
            ScrollToCaret();
            return TRUE;
        case EM_POSFROMCHAR: {
            const POINT point = PointOf(static_cast<size_t>(wParam));
            // Both coordinates are cut to 16 bits, so a negative y (a line above the first visible
            // one) wraps.
            return MAKELONG(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
        }
        case EM_CHARFROMPOS: {
            const size_t position = PositionAt(lParam);
            // The low word is the character position and the high word its line, each cut to 16
            // bits.
            return MAKELONG(static_cast<WORD>(position),
                            static_cast<WORD>(m_text.LineFromPosition(position)));
        }
        default:
            return ControlWindow::Handle(message, wParam, lParam);
        }
    }

private:
    bool Multiline() const { return (Style() & ES_MULTILINE) != 0; }
    bool ReadOnly() const { return (Style() & ES_READONLY) != 0; }
    // Masking needs all three: a single line, ES_PASSWORD, and a nonzero mask character.
    // EM_SETPASSWORDCHAR 0 therefore turns it off.
    bool Password() const { return !Multiline() && (Style() & ES_PASSWORD) && m_passwordChar; }

    // ---- editing -----------------------------------------------------------

    void KeyDown(UINT key) {
        // GetKeyState is negative while the key is down.
        const bool shift = ::GetKeyState(VK_SHIFT) < 0;
        const bool control = ::GetKeyState(VK_CONTROL) < 0;
        const size_t caret = m_text.Caret();
        switch (key) {
        case VK_LEFT:
            // Left without Shift on a selection collapses it to its start instead of moving one
            // character.
            if (!shift && m_text.HasSelection())
                MoveCaret(m_text.SelectionStart(), false);
            else
                MoveCaret(m_text.Previous(caret), shift);
            break;
        case VK_RIGHT:
            if (!shift && m_text.HasSelection())
                MoveCaret(m_text.SelectionEnd(), false);
            else
                MoveCaret(m_text.Next(caret), shift);
            break;
        case VK_HOME:
            // Ctrl+Home goes to the start of the text; Home goes to the start of the caret's line.
            MoveCaret(control ? 0 : m_text.LineIndex(m_text.LineFromPosition(caret)), shift);
            break;
        case VK_END: {
            const size_t line = m_text.LineFromPosition(caret);
            // Ctrl+End goes to the end of the text; End goes to the line start plus its length.
            MoveCaret(control ? m_text.Text().size() : m_text.LineIndex(line) + m_text.LineLength(line),
                      shift);
            break;
        }
        case VK_UP:
        case VK_DOWN:
            if (Multiline())
                MoveLine(key == VK_UP ? -1 : 1, shift);
            break;
        case VK_DELETE:
            if (ReadOnly())
                break;
            // Shift+Delete cuts; plain Delete removes the character after the caret.
            if (shift) {
                if (Copy())
                    Clear();
            } else if (m_text.DeleteForward()) {
                Edited();
            }
            break;
        case VK_INSERT:
            // Ctrl+Insert copies and Shift+Insert pastes, as in the Ctrl+C and Ctrl+V handling in
            // Char.
            if (control)
                Copy();
            else if (shift && !ReadOnly())
                Insert(platform::ClipboardText());
            break;
        default:
            break;
        }
    }

    void Char(unsigned char c) {
        // The two bytes of a double-byte character come as two WM_CHAR.
        if (m_pendingLead) {
            // The stored lead byte and this byte form one character and are inserted together.
            const char bytes[2] = {static_cast<char>(m_pendingLead), static_cast<char>(c)};
            m_pendingLead = 0;
            // If the second byte is below 0x40, or is 0x7F or 0xFF, both bytes are dropped without
            // inserting anything.
            if (c >= 0x40 && c != 0x7F && c != 0xFF)
                TypeText(std::string(bytes, 2));
            return;
        }
        // A lead byte is held back until the next WM_CHAR arrives.
        if (platform::IsGbkLeadByte(c)) {
            m_pendingLead = c;
            return;
        }
        switch (c) {
        case 0x01: // Ctrl+A
            m_text.Select(0, m_text.Text().size());
            Redraw();
            return;
        case 0x03: // Ctrl+C
            Copy();
            return;
        case 0x16: // Ctrl+V
            if (!ReadOnly())
                Insert(platform::ClipboardText());
            return;
        case 0x18: // Ctrl+X
            if (Copy())
                Clear();
            return;
        case 0x1A: // Ctrl+Z
            // Ctrl+Z goes through the EM_UNDO handling, so it gets the same read-only check and
            // notifications.
            SendToSelf(EM_UNDO);
            return;
        case VK_BACK:
            if (!ReadOnly() && m_text.DeleteBackward())
                Edited();
            return;
        case '\r':
            // Enter inserts CR LF only in a multi-line edit; a single-line edit drops it, as it
            // drops Tab.
            if (Multiline())
                TypeText("\r\n");
            return;
        case '\t':
            if (Multiline())
                TypeText("\t");
            return;
        default:
            break;
        }
        // Control characters not handled above, and DEL, are dropped.
        if (c < 0x20 || c == 0x7F)
            return;
        char typed = static_cast<char>(c);
        // ES_NUMBER rejects a non-digit before any case mapping is applied.
        if ((Style() & ES_NUMBER) && !std::isdigit(c))
            return;
        if (Style() & ES_UPPERCASE)
            typed = static_cast<char>(std::toupper(c));
        else if (Style() & ES_LOWERCASE)
            typed = static_cast<char>(std::tolower(c));
        TypeText(std::string(1, typed));
    }

    void TypeText(const std::string& text) {
        if (!ReadOnly())
            Insert(text);
    }

    void SendToSelf(UINT message) { Handle(message, 0, 0); }

    // Replaces the selection, as far as the limit allows; the parent hears of
    // a change and of a cut (EN_MAXTEXT).
    void Insert(std::string_view text) {
        std::string cleaned(text);
        if (!Multiline()) // a single line keeps only its first line
            cleaned = cleaned.substr(0, cleaned.find_first_of("\r\n"));
        const bool hadSelection = m_text.HasSelection();
        const EditText::Inserted inserted = m_text.ReplaceSelection(cleaned);
        // An insert counts as an edit if bytes went in or a selection was removed, so pasting
        // empty text over a selection still notifies.
        if (inserted.bytes > 0 || hadSelection)
            Edited();
        // EN_MAXTEXT follows the change notifications when the limit cut the text short.
        if (inserted.truncated)
            NotifyCommand(EN_MAXTEXT);
    }

    void Clear() {
        if (!ReadOnly() && m_text.HasSelection()) {
            m_text.ReplaceSelection({});
            Edited();
        }
    }

    // Copies the selection; a password is never copied.
    bool Copy() {
        if (!m_text.HasSelection() || Password())
            return false;
        platform::SetClipboardText(m_text.SelectedText());
        return true;
    }

    void Edited() {
        // Scrolling comes before the repaint and the notifications, so the parent sees the view
        // already following the caret.
        m_modified = true;
        ScrollToCaret();
        Redraw();
        Changed();
    }

    void Changed() {
        // EN_UPDATE is always sent before EN_CHANGE.
        NotifyCommand(EN_UPDATE);
        NotifyCommand(EN_CHANGE);
    }

    void SetSelection(int start, int end) {
        const size_t size = m_text.Text().size();
        // A start of -1 keeps the caret and removes the selection. Any other negative start or end
        // means the end of the text, so (0, -1) selects all.
        if (start == -1) { // deselect, the caret stays
            m_text.Select(m_text.Caret(), m_text.Caret());
        } else {
            const size_t from = start < 0 ? size : static_cast<size_t>(start);
            const size_t to = end < 0 ? size : static_cast<size_t>(end);
            m_text.Select(from, to);
        }
        ScrollToCaret();
        Redraw();
    }

    void MoveCaret(size_t position, bool extend) {
        m_text.MoveCaret(position, extend);
        ScrollToCaret();
        Redraw();
    }

    void MoveLine(int delta, bool extend) {
        const size_t caret = m_text.Caret();
        const size_t line = m_text.LineFromPosition(caret);
        // The caret does not move above the first line or below the last one.
        if ((delta < 0 && line == 0) || (delta > 0 && line + 1 >= m_text.LineCount()))
            return;
        // The pixel x is kept across lines, so moving down from x=40 lands on the boundary nearest
        // 40 on the next line.
        const int x = XOnLine(caret);
        const size_t target = line + static_cast<size_t>(static_cast<long>(delta));
        MoveCaret(PositionOnLine(target, x), extend);
    }

    void SelectWordAt(size_t position) {
        const std::string& text = m_text.Text();
        size_t start = position;
        // The word's edges are found by stepping with Previous and Next, so a double-byte
        // character is never split.
        while (start > 0 && text[start - 1] != ' ' && text[start - 1] != '\n')
            start = m_text.Previous(start);
        size_t end = position;
        while (end < text.size() && text[end] != ' ' && text[end] != '\r' && text[end] != '\n')
            end = m_text.Next(end);
        m_text.Select(start, end);
        Redraw();
    }

    LRESULT CopyLine(WPARAM line, char* buffer) const {
        // The first word of the buffer holds its size; the line is not
        // terminated.
        if (!buffer)
            return 0;
        WORD size = 0;
        // The size is read with memcpy because the buffer need not be aligned for a WORD.
        std::memcpy(&size, buffer, sizeof size);
        // A line past the last returns 0 and leaves the buffer as it is.
        if (line >= m_text.LineCount())
            return 0;
        const size_t start = m_text.LineIndex(line);
        // A 10-byte line with a size word of 4 copies 4 bytes and returns 4.
        const size_t length = std::min<size_t>(m_text.LineLength(line), size);
        std::memcpy(buffer, m_text.Text().data() + start, length);
        return static_cast<LRESULT>(length);
    }

    // ---- geometry ----------------------------------------------------------

    RECT TextArea() const {
        RECT area = Client();
        // The bottom keeps the client edge; only the left, right and top get margins.
        area.left += m_leftMargin + kMargin;
        area.right -= m_rightMargin + kMargin;
        area.top += kMargin;
        return area;
    }

    // What is shown of a line: the text, or the password character once per
    // character.
    std::string Shown(size_t start, size_t end) const {
        const std::string& text = m_text.Text();
        if (!Password())
            return text.substr(start, end - start);
        std::string mask;
        // Next steps over whole characters, so a double-byte character shows a single mask
        // character.
        for (size_t at = start; at < end; at = m_text.Next(at))
            mask += m_passwordChar;
        return mask;
    }

    int Width(HDC dc, const std::string& text) const {
        SIZE size{0, 0};
        if (!text.empty())
            ::GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), &size);
        return size.cx;
    }

    // The x of a position, from its line's start (without scrolling).
    int XOnLine(size_t position) const {
        const size_t lineStart = m_text.LineIndex(m_text.LineFromPosition(position));
        Measure measure(this);
        // Measuring the shown string makes masked passwords measure as they are drawn.
        return Width(measure.dc, Shown(lineStart, position));
    }

    // The character boundary of a line nearest to x.
    size_t PositionOnLine(size_t line, int x) const {
        const size_t start = m_text.LineIndex(line);
        const size_t end = start + m_text.LineLength(line);
        Measure measure(this);
        size_t best = start;
        int previous = 0;
        for (size_t at = start; at < end;) {
            const size_t next = m_text.Next(at);
            const int width = Width(measure.dc, Shown(start, next));
            // Snaps to the nearer edge. With the previous width 0 and the next 8, an x below 4
            // returns this boundary; otherwise the search moves past the character.
            if (x < (previous + width) / 2)
                return at;
            best = next;
            previous = width;
            at = next;
        }
        // An x beyond the line's text returns the line's end.
        return best;
    }

    size_t PositionAt(LPARAM lParam) const {
        const RECT area = TextArea();
        // Client coordinates are turned into offsets within the scrolled text.
        const int x = GET_X_LPARAM(lParam) - area.left + m_scrollX;
        const int y = GET_Y_LPARAM(lParam) - area.top;
        size_t line = 0;
        if (Multiline()) {
            // A y above the area gives row 0. The row is clamped to the last line, and a line
            // height below 1 is treated as 1.
            const int row = y < 0 ? 0 : y / std::max(1, LineHeight());
            line = std::min(m_firstLine + static_cast<size_t>(row), m_text.LineCount() - 1);
        }
        return PositionOnLine(line, x);
    }

    POINT PointOf(size_t position) const {
        const RECT area = TextArea();
        const size_t line = m_text.LineFromPosition(position);
        const int row = static_cast<int>(line) - static_cast<int>(m_firstLine);
        // Rows count from m_firstLine, so a line above the view gets a negative y.
        return {area.left + XOnLine(position) - m_scrollX, area.top + row * LineHeight()};
    }

    void ScrollToCaret() {
        const RECT area = TextArea();
        const int width = std::max(1, static_cast<int>(area.right - area.left));
        const int x = XOnLine(m_text.Caret());
        // When the caret leaves the view, the scroll jumps so the caret sits a third of the width
        // inside. With width 300, scroll 0 and x 350, the scroll becomes 150.
        if (x < m_scrollX)
            m_scrollX = std::max(0, x - width / 3);
        else if (x > m_scrollX + width)
            m_scrollX = x - width + width / 3;
        if (!Multiline())
            return;
        const size_t line = m_text.LineFromPosition(m_text.Caret());
        // At least one row counts as visible, even in a very short control.
        const size_t rows = static_cast<size_t>(
            std::max(1, static_cast<int>(area.bottom - area.top) / std::max(1, LineHeight())));
        // Vertical scrolling is minimal: the caret's line becomes the top row or the bottom row.
        if (line < m_firstLine)
            m_firstLine = line;
        else if (line >= m_firstLine + rows)
            m_firstLine = line - rows + 1;
    }

    // A screen context with the control's font, for measuring.
    struct Measure {
        // GetDC takes a window context and the destructor returns it, so measuring works in const
        // code with no paint context at hand.
        explicit Measure(const EditControl* edit) : hwnd(edit->hwnd) {
            dc = ::GetDC(hwnd);
            old = ::SelectObject(dc, edit->Font());
        }
        ~Measure() {
            ::SelectObject(dc, old);
            ::ReleaseDC(hwnd, dc);
        }
        HWND hwnd;
        HDC dc = nullptr;
        HGDIOBJ old = nullptr;
    };

    // ---- drawing -----------------------------------------------------------

    void Paint(HDC dc, const RECT& client) override {
        const bool grey = ReadOnly() || !Enabled();
        // A read-only or disabled edit asks for the static colours, so it is drawn grey.
        const HBRUSH brush = Background(dc, grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
        if (brush)
            ::FillRect(dc, &client, brush);
        if (!Enabled())
            ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
        const RECT area = TextArea();
        const int height = LineHeight();
        // The selection is drawn only while focused, unless ES_NOHIDESEL is set.
        const bool showSelection = Focused() || (Style() & ES_NOHIDESEL);
        const size_t lines = Multiline() ? m_text.LineCount() : 1;
        ::IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
        for (size_t line = Multiline() ? m_firstLine : 0; line < lines; ++line) {
            const int y = area.top + static_cast<int>(line - (Multiline() ? m_firstLine : 0)) * height;
            // Drawing stops at the first row that starts below the text area.
            if (y >= area.bottom)
                break;
            const size_t start = m_text.LineIndex(line);
            const size_t end = start + m_text.LineLength(line);
            const int x = area.left - m_scrollX;
            const std::string shown = Shown(start, end);
            ::SetBkMode(dc, TRANSPARENT);
            ::TextOut(dc, x, y, shown.data(), static_cast<int>(shown.size()));
            // The selected part of the line is drawn again over its highlight band.
            if (showSelection && m_text.HasSelection())
                PaintSelection(dc, start, end, x, y, height);
        }
        if (Focused())
            PaintCaret(dc, height);
    }

    void PaintSelection(HDC dc, size_t start, size_t end, int x, int y, int height) {
        // The selection is clamped to this line, so a selection spanning several lines paints a
        // band on each of them.
        const size_t from = std::max(start, m_text.SelectionStart());
        const size_t to = std::min(end, m_text.SelectionEnd());
        if (from >= to)
            return;
        // The band starts after the shown text that comes before the selection on this line.
        const int left = x + Width(dc, Shown(start, from));
        const std::string selected = Shown(from, to);
        const RECT band{left, y, left + Width(dc, selected), y + height};
        ::FillRect(dc, &band, ::GetSysColorBrush(COLOR_HIGHLIGHT));
        const COLORREF old = ::SetTextColor(dc, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
        ::TextOut(dc, left, y, selected.data(), static_cast<int>(selected.size()));
        ::SetTextColor(dc, old);
    }

    void PaintCaret(HDC dc, int height) {
        const POINT at = PointOf(m_text.Caret());
        // The caret is a one-pixel-wide bar as tall as a line.
        const RECT caret{at.x, at.y, at.x + 1, at.y + height};
        ::FillRect(dc, &caret, ::GetSysColorBrush(COLOR_WINDOWTEXT));
    }

    EditText m_text;
    bool m_modified = false;
    bool m_dragging = false;
    // 0 means no lead byte is waiting.
    unsigned char m_pendingLead = 0;
    // 0 means no masking.
    char m_passwordChar = 0;
    int m_leftMargin = 1;
    int m_rightMargin = 1;
    // Horizontal scroll in pixels, applied to every line.
    int m_scrollX = 0;
    // Index of the top visible line; it is used only in multi-line mode.
    size_t m_firstLine = 0;
};

} // namespace

WNDPROC EditProc() {
    // Each EDIT window gets its own EditControl through ControlProc and Dispatch.
    return &ControlProc<EditControl>;
}

} // namespace platform::controls
