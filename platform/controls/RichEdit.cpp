// The "RichEdit20A" window class: the document and its layout are RichText;
// this file adds the messages, formats, fonts, scrolling, selection, mouse,
// keys, link notices and drawing.

#include "platform/controls/RichEdit.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/base/Gbk.h"
#include "platform/controls/ControlWindow.h"
#include "platform/controls/Controls.h"
#include "platform/controls/RichFonts.h"
#include "platform/controls/RichFormatRecord.h"
#include "platform/controls/RichText.h"
#include "platform/controls/RichUrls.h"
#include "platform/controls/ScrollBar.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/StockObjects.h"
#include "platform/gdi/SystemMetrics.h"
#include "platform/gdi/Text.h"
#include "platform/user/Focus.h"
#include "platform/user/Input.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Paint.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"

namespace platform::controls {

namespace {

// What EM_EXLIMITTEXT 0 stands for, the limit before any is set, and the
// largest limit.
constexpr long kDefaultLimit = 65536;
// A new control starts with this limit until EM_LIMITTEXT or EM_EXLIMITTEXT sets one; a limit of
// zero or less set later becomes kDefaultLimit instead, through SetLimit.
constexpr long kInitialLimit = 32767;
// Both limit messages clamp their argument to this value before the cast to long. For example,
// EM_LIMITTEXT with wParam 0xFFFFFFFF stores 0x7FFFFFFE.
constexpr long kLargestLimit = 0x7FFFFFFE;
// Space between the client edge and the text.
constexpr int kMarginX = 2;
// TextArea adds this only at the top; the bottom edge keeps the client bottom.
constexpr int kMarginY = 1;
// The largest picture side that EM_INSERTBITMAP takes.
constexpr int kLargestPicture = 4096;
// Each WM_MOUSEWHEEL scrolls this many lines, in the direction of the delta's sign only, so a
// delta of 240 scrolls three lines just as 120 does.
constexpr int kWheelLines = 3;
// The colour of a detected web address (0x00BBGGRR).
constexpr COLORREF kAddressColor = 0xFF0000;

// A copy of a bitmap's pixels in a bitmap of our own.
std::shared_ptr<RichPicture> CopyPicture(HBITMAP source) {
    // A null handle yields nullptr, and InsertPicture then answers FALSE.
    if (!source)
        return nullptr;
    BITMAP info;
    // GetObject must fill the whole BITMAP; a handle that is not a bitmap is turned away here.
    if (::GetObject(source, sizeof info, &info) != sizeof info)
        return nullptr;
    // Both sides must lie in 1..4096, so the pixel vector holds at most 4096*4096 = 16,777,216
    // words (64 MiB).
    if (info.bmWidth <= 0 || info.bmHeight <= 0 || info.bmWidth > kLargestPicture || info.bmHeight > kLargestPicture)
        return nullptr;
    BITMAPINFO header;
    header.bmiHeader.biSize = sizeof header.bmiHeader;
    header.bmiHeader.biWidth = info.bmWidth;
    // A negative height asks GetDIBits for top-down rows, so row 0 of the vector is the top row,
    // the order CreateBitmap takes its bits in.
    header.bmiHeader.biHeight = -info.bmHeight;
    header.bmiHeader.biPlanes = 1;
    // At 32 bits per pixel, uncompressed, each pixel fills one uint32_t, which matches the
    // vector's size of width*height.
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> pixels(static_cast<size_t>(info.bmWidth) * static_cast<size_t>(info.bmHeight));
    // GetDIBits needs a device context for the conversion; the screen DC is released at once,
    // before any early return.
    const HDC screen = ::GetDC(nullptr);
    const int rows = ::GetDIBits(screen, source, 0, static_cast<UINT>(info.bmHeight), pixels.data(), &header,
                                 DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    // GetDIBits returns the number of rows it copied; a partial copy is rejected.
    if (rows != info.bmHeight)
        return nullptr;
    // CreateBitmap copies the pixels into a new bitmap, so the caller's bitmap is not referred to
    // after EM_INSERTBITMAP returns.
    const HBITMAP copy = ::CreateBitmap(info.bmWidth, info.bmHeight, 1, 32, pixels.data());
    if (!copy)
        return nullptr;
    return std::make_shared<RichPicture>(copy, info.bmWidth, info.bmHeight);
}

// The state of one rich edit window. m_text holds the paragraphs, formats and layout; m_fonts
// gives the fonts that layout and drawing use. The selection is two character positions (anchor
// and caret), and m_scrollY is the document pixel at the top of the text area. Handle routes each
// message to a member, and every edit ends in Changed, which updates the bar, repaints and may
// send EN_CHANGE.
class RichEditControl : public ControlWindow {
public:
    // The layout measures text through m_fonts, which is itself built over m_text; m_text is
    // declared first, so it exists when m_fonts is built.
    RichEditControl() { m_text.SetMeasure(&m_fonts); }

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_CREATE:
            OnCreate(reinterpret_cast<const CREATESTRUCT*>(lParam));
            return 0;
        case WM_SIZE:
            OnSize();
            return 0;
        case WM_ERASEBKGND:
            // The window is not erased separately: Paint fills the whole client, outside the bar,
            // with Background().
            return TRUE; // the paint fills the background
        case WM_SETFONT:
            OnSetFont(reinterpret_cast<HFONT>(wParam));
            // The base handler also sees WM_SETFONT after the format change.
            return ControlWindow::Handle(message, wParam, lParam);
        case WM_SETTEXT:
            // A null string clears the control, just as an empty one does.
            SetText(lParam ? reinterpret_cast<const char*>(lParam) : "");
            return TRUE;
        case WM_GETTEXT:
            // With no buffer or a zero size nothing is copied, and the answer is 0.
            if (!lParam || wParam == 0)
                return 0;
            // The text is read with the third argument true, the same form that Copy puts on the
            // clipboard; WM_GETTEXTLENGTH counts with CrlfByteLength to match it.
            return static_cast<LRESULT>(platform::GbkCopyTerminated(reinterpret_cast<char*>(lParam), wParam,
                                                                    m_text.Text(0, m_text.Length(), true)));
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(m_text.CrlfByteLength());
        case WM_GETDLGCODE:
            // With ES_WANTRETURN the control asks for all keys, so Enter reaches WM_CHAR as "\r"
            // instead of going to the dialog.
            return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS |
                   ((Style() & ES_WANTRETURN) ? DLGC_WANTALLKEYS : 0);
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // A lead byte still waiting for its trail is dropped on any change of focus, so a
            // later byte is not paired with it.
            m_pendingLead = 0;
            Redraw();
            return 0;
        case WM_SETCURSOR:
            // Only the client area over a link, with ENM_LINK set, gets the control's own cursor;
            // everything else goes to DefWindowProc.
            if (OnSetCursor(wParam, lParam))
                return TRUE;
            return ::DefWindowProc(hwnd, message, wParam, lParam);
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            // A nonzero answer from the parent to EN_LINK takes the mouse message, and selection
            // does not see it.
            if (NotifyLink(message, wParam, lParam))
                return 0;
            OnMouse(message, wParam, lParam);
            return 0;
        case WM_CAPTURECHANGED:
            // Losing capture ends the drag, so later mouse moves no longer extend the selection.
            m_dragging = false;
            return 0;
        case WM_MOUSEWHEEL:
            for (int i = 0; i < kWheelLines; ++i)
                Scroll(GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? SB_LINEUP : SB_LINEDOWN);
            return 0;
        case WM_VSCROLL:
            // The HIWORD position has only 16 bits; for the child bar OnVScroll reads the full
            // track position instead.
            OnVScroll(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
            return 0;
        case WM_KEYDOWN:
            OnKeyDown(static_cast<UINT>(wParam));
            return 0;
        case WM_CHAR:
            // The byte stays unsigned so that values above 0x7F reach the GBK lead-byte test in
            // OnChar.
            OnChar(static_cast<unsigned char>(wParam));
            return 0;
        case WM_COPY:
            Copy();
            return 0;
        case WM_CUT:
            // On a read-only control nothing is copied either. The text is deleted only when Copy
            // found a selection, so a cut with an empty selection changes nothing.
            if (!ReadOnly() && Copy())
                ReplaceSelection({}, true);
            return 0;
        case WM_PASTE:
            if (!ReadOnly())
                ReplaceSelection(platform::ClipboardText(), true);
            return 0;
        case WM_CLEAR:
            if (!ReadOnly())
                ReplaceSelection({}, false);
            return 0;
        case EM_REPLACESEL:
            // wParam is not read, and with byUser false the text goes in whole, even past the
            // limit.
            ReplaceSelection(lParam ? reinterpret_cast<const char*>(lParam) : "", false);
            return 0;
        case EM_INSERTBITMAP:
            // The answer is InsertPicture's TRUE or FALSE.
            return InsertPicture(reinterpret_cast<HBITMAP>(lParam));
        case EM_GETSEL: {
            // Both are character positions, not byte offsets.
            const auto start = static_cast<DWORD>(SelectionStart());
            const auto end = static_cast<DWORD>(SelectionEnd());
            if (wParam)
                *reinterpret_cast<DWORD*>(wParam) = start;
            if (lParam)
                *reinterpret_cast<DWORD*>(lParam) = end;
            // Each half of the answer is capped at 0xFFFF; the full values go through the
            // pointers. For example, a selection 70000..70010 answers MAKELONG(0xFFFF, 0xFFFF).
            return static_cast<LRESULT>(MAKELONG(std::min<DWORD>(start, 0xFFFF), std::min<DWORD>(end, 0xFFFF)));
        }
        case EM_SETSEL:
            // The cast through int turns an all-ones WPARAM or LPARAM into -1, which Select reads
            // as "end of text" or "caret at end".
            Select(static_cast<long>(static_cast<int>(wParam)), static_cast<long>(static_cast<int>(lParam)));
            return 0;
        case EM_EXGETSEL:
            if (auto* range = reinterpret_cast<CHARRANGE*>(lParam)) {
                range->cpMin = SelectionStart();
                range->cpMax = SelectionEnd();
            }
            return 0;
        case EM_EXSETSEL:
            if (const auto* range = reinterpret_cast<const CHARRANGE*>(lParam))
                Select(range->cpMin, range->cpMax);
            // The answer is the selection end after Select has kept it within the text.
            return SelectionEnd();
        case EM_HIDESELECTION:
            // wParam hides or shows the selection; a nonzero lParam also changes the ES_NOHIDESEL
            // style.
            HideSelection(wParam != 0, lParam != 0);
            return 0;
        case EM_SELECTIONTYPE:
            return SelectionType();
        case EM_GETSELTEXT:
            // The selection is copied with "\r" paragraph breaks, and the answer is the number of
            // bytes without the terminator.
            return CopyOut(reinterpret_cast<char*>(lParam), SelectionStart(), SelectionEnd());
        case EM_GETTEXTRANGE: {
            auto* range = reinterpret_cast<TEXTRANGEA*>(lParam);
            if (!range || !range->lpstrText)
                return 0;
            // Any negative cpMax stands for the end of the text.
            const long end = range->chrg.cpMax < 0 ? m_text.Length() : range->chrg.cpMax;
            return CopyOut(range->lpstrText, range->chrg.cpMin, end);
        }
        case EM_SETCHARFORMAT:
            return SetCharFormat(static_cast<UINT>(wParam), reinterpret_cast<const CHARFORMATA*>(lParam));
        case EM_GETCHARFORMAT:
            return GetCharFormat(static_cast<UINT>(wParam), reinterpret_cast<CHARFORMATA*>(lParam));
        case EM_SETBKGNDCOLOR: {
            const COLORREF previous = Background();
            // While the system colour is in use, lParam is still stored, and it takes effect once
            // a later call passes wParam 0.
            m_systemBackground = wParam != 0;
            m_background = static_cast<COLORREF>(lParam);
            // The effective colours are compared, so switching to an equal colour causes no
            // repaint.
            if (previous != Background())
                Redraw();
            // The answer is the previous effective colour, which may be the system colour.
            return static_cast<LRESULT>(previous);
        }
        case EM_SETEVENTMASK: {
            const DWORD previous = m_eventMask;
            // Only the ENM_CHANGE and ENM_LINK bits are read by this control.
            m_eventMask = static_cast<DWORD>(lParam);
            return static_cast<LRESULT>(previous);
        }
        case EM_GETEVENTMASK:
            return static_cast<LRESULT>(m_eventMask);
        case EM_AUTOURLDETECT:
            // Setting the current state again does nothing and returns at once.
            if (m_autoUrlDetect == (wParam != 0))
                return 0;
            m_autoUrlDetect = wParam != 0;
            // Turning detection on scans the whole text; turning it off reaches MarkAddresses,
            // which returns at once.
            MarkAddresses(0, m_text.Length());
            Redraw();
            return 0;
        case EM_GETAUTOURLDETECT:
            return m_autoUrlDetect;
        case EM_LIMITTEXT:
            // WPARAM is unsigned, so only the upper bound is needed; 0 becomes kDefaultLimit in
            // SetLimit.
            SetLimit(static_cast<long>(std::min<WPARAM>(wParam, kLargestLimit)));
            return 0;
        case EM_EXLIMITTEXT:
            // A negative lParam is clamped to 0 and so also gives kDefaultLimit.
            SetLimit(static_cast<long>(std::clamp<LPARAM>(lParam, 0, kLargestLimit)));
            return 0;
        case EM_GETLIMITTEXT:
            return m_limit;
        // Only the style bit changes; ReadOnly() reads it back on each edit.
        case EM_SETREADONLY:
            ::SetWindowLongPtr(hwnd, GWL_STYLE,
                               static_cast<LONG_PTR>(wParam ? Style() | ES_READONLY : Style() & ~ES_READONLY));
            Redraw();
            return TRUE;
        case EM_GETMODIFY:
            return m_modified;
        case EM_SETMODIFY:
            m_modified = wParam != 0;
            return 0;
        case EM_CANUNDO:
        case EM_UNDO:
        case WM_UNDO:
        case EM_EMPTYUNDOBUFFER:
        case EM_SETUNDOLIMIT:
            return 0; // the control keeps no undo
        case EM_CANPASTE:
            // The answer is nonzero only when the control is writable and the clipboard holds
            // text.
            return !ReadOnly() && !platform::ClipboardText().empty();
        case EM_GETLINECOUNT:
            return m_text.LineCount();
        case EM_GETFIRSTVISIBLELINE:
            // The answer is the line that holds the top pixel of the view, even when that line is
            // partly hidden.
            return m_text.LineAtY(m_scrollY);
        case EM_LINEINDEX: {
            // A negative wParam picks the caret's line; a line past the last one answers -1.
            const long line = static_cast<int>(wParam) < 0 ? m_text.LineOfPosition(m_caret) : static_cast<long>(wParam);
            return line < m_text.LineCount() ? m_text.LineStartPosition(line) : -1;
        }
        case EM_LINELENGTH:
            // wParam is a character position, not a line number. The answer is the length in
            // characters of the layout line that holds it, and a negative wParam uses the
            // selection start.
            return LineLengthAt(static_cast<int>(wParam) < 0 ? SelectionStart() : static_cast<long>(wParam));
        case EM_LINEFROMCHAR:
            return m_text.LineOfPosition(static_cast<int>(wParam) < 0 ? SelectionStart() : static_cast<long>(wParam));
        case EM_EXLINEFROMCHAR:
            // This is the same lookup as EM_LINEFROMCHAR, but the position comes from lParam.
            return m_text.LineOfPosition(lParam < 0 ? SelectionStart() : static_cast<long>(lParam));
        case EM_GETLINE:
            // wParam is a layout line number; lParam is the buffer, whose first WORD gives its
            // size.
            return CopyLine(static_cast<long>(wParam), reinterpret_cast<char*>(lParam));
        case EM_LINESCROLL:
            // lParam is the number of lines to move the view; wParam is not read.
            LineScroll(static_cast<long>(lParam));
            return TRUE;
        case EM_SCROLL: {
            const long before = m_text.LineAtY(m_scrollY);
            // Only SB_LINEUP through SB_PAGEDOWN (0 to 3) are taken; any other code answers 0 and
            // does not scroll.
            if (wParam > SB_PAGEDOWN)
                return 0;
            Scroll(static_cast<int>(wParam));
            // The low word is the number of lines moved, as a 16-bit value. For example, moving up
            // two lines gives 0xFFFE, and the high word is TRUE.
            return MAKELONG(static_cast<WORD>(m_text.LineAtY(m_scrollY) - before), TRUE);
        }
        case EM_SCROLLCARET:
            ScrollToCaret();
            return 0;
        case EM_GETRECT:
            if (lParam)
                *reinterpret_cast<RECT*>(lParam) = TextArea();
            return 0;
        default:
            return ControlWindow::Handle(message, wParam, lParam);
        }
    }

private:
    bool ReadOnly() const { return (Style() & ES_READONLY) != 0; }
    // The anchor is where a selection began and the caret is where it moves; either one may be the
    // larger, so start and end take the min and the max.
    long SelectionStart() const { return std::min(m_anchor, m_caret); }
    long SelectionEnd() const { return std::max(m_anchor, m_caret); }
    bool HasSelection() const { return m_anchor != m_caret; }
    // While m_systemBackground is true, the stored m_background is not used.
    COLORREF Background() const { return m_systemBackground ? ::GetSysColor(COLOR_WINDOW) : m_background; }

    // ---- geometry ----------------------------------------------------------

    int BarWidth() const { return m_scrollBar ? ::GetSystemMetrics(SM_CXVSCROLL) : 0; }

    // The client rectangle, less the child bar on the right, kMarginX on each side and kMarginY at
    // the top; the max calls keep right >= left. For example, a client 100 wide with a 17-pixel
    // bar gives left 2 and right 81.
    RECT TextArea() const {
        RECT area = Client();
        area.right = std::max(area.left, area.right - BarWidth());
        area.left += kMarginX;
        area.right = std::max(area.left, area.right - kMarginX);
        area.top += kMarginY;
        return area;
    }

    // A window shorter than the top margin gives 0, never a negative height.
    int ViewHeight() const {
        const RECT area = TextArea();
        return std::max(0, static_cast<int>(area.bottom - area.top));
    }

    // The largest scroll offset, at which the last text pixel sits at the bottom of the view. For
    // example, text 500 high in a view 200 high gives 300; text that fits gives 0.
    long MaxScroll() { return std::max(0L, m_text.TotalHeight() - ViewHeight()); }

    // The top of a line on the screen.
    int ScreenY(long documentY) const { return TextArea().top + static_cast<int>(documentY - m_scrollY); }

    // The nearest character boundary to a point (selection), and whether
    // the point lies on a character (exact), with that character.
    long PositionAt(POINT point, long* exactHit = nullptr) {
        const RECT area = TextArea();
        // y is in document pixels: the distance below the text top plus the scroll offset.
        const long y = point.y - area.top + m_scrollY;
        const long line = m_text.LineAtY(y);
        const auto [paragraph, index] = m_text.LineAt(line);
        const RichText::Line& layout = m_text.At(paragraph).lines[index];
        const std::vector<int> edges = m_text.LineEdges(paragraph, layout);
        const int x = point.x - area.left;
        // A point to the right of every midpoint lands after the line's last character.
        int offset = layout.end;
        for (size_t i = 0; i + 1 < edges.size(); ++i) {
            // Each character is split at the middle of its edges. For example, with edges 0, 8 and
            // 16, x = 5 is not left of 4 but is left of 12, so the answer is the boundary after
            // the first character.
            if (x < (edges[i] + edges[i + 1]) / 2) {
                offset = layout.start + static_cast<int>(i);
                break;
            }
        }
        if (exactHit) {
            *exactHit = -1;
            const long top = m_text.ParagraphY(paragraph) + layout.y;
            // An exact hit needs the point inside the line's vertical band and not left of or
            // above the text area; a boundary found from a nearby point is not a hit.
            if (y >= top && y < top + layout.height && x >= 0 && point.y >= area.top) {
                for (size_t i = 0; i + 1 < edges.size(); ++i)
                    if (x >= edges[i] && x < edges[i + 1])
                        *exactHit = m_text.PositionOf(paragraph, layout.start + static_cast<int>(i));
            }
        }
        // PositionOf turns the paragraph and the offset into a position in the whole text.
        return m_text.PositionOf(paragraph, offset);
    }

    // ---- creation and size -------------------------------------------------

    void OnCreate(const CREATESTRUCT* create) {
        // The vertical bar is a separate SBS_VERT child that OnSize places on the right. UpdateBar
        // also sets the window's own SB_VERT information.
        if (create && (create->style & WS_VSCROLL)) {
            m_scrollBar = ::CreateWindowEx(0, WC_SCROLLBARA, nullptr, WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 0, 0,
                                           hwnd, nullptr, nullptr, nullptr);
        }
        // The window name, when not empty, is the first text.
        if (create && create->lpszName && *create->lpszName)
            SetText(create->lpszName);
        // OnSize sets the wrap width and places the bar before the first paint.
        OnSize();
    }

    void OnSize() {
        if (m_scrollBar) {
            const RECT client = Client();
            // The bar is never wider than the client.
            const int width = std::min(BarWidth(), static_cast<int>(client.right - client.left));
            ::MoveWindow(m_scrollBar, client.right - width, client.top, width, client.bottom - client.top, TRUE);
        }
        const RECT area = TextArea();
        // Re-wrapping changes line heights, so the scroll offset is clamped again against the new
        // MaxScroll.
        m_text.SetWrapWidth(area.right - area.left);
        m_scrollY = std::clamp(m_scrollY, 0L, MaxScroll());
        UpdateBar();
        Redraw();
    }

    // ---- scrolling ---------------------------------------------------------

    void UpdateBar() {
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        // The range is in pixels and the page is the view height, so the highest thumb position
        // equals MaxScroll. For example, a total of 500 and a view of 200 give a range of 0..499
        // with a page of 200, so the top position is 300.
        info.nMax = static_cast<int>(std::max(0L, m_text.TotalHeight() - 1));
        info.nPage = static_cast<UINT>(ViewHeight());
        info.nPos = static_cast<int>(m_scrollY);
        ::SetScrollInfo(hwnd, SB_VERT, &info, FALSE);
        if (m_scrollBar) {
            ::SetScrollInfo(m_scrollBar, SB_CTL, &info, TRUE);
            ::EnableWindow(m_scrollBar, m_text.TotalHeight() > ViewHeight());
        }
    }

    // Every scroll goes through here: clamped to 0..MaxScroll, with no bar update or repaint when
    // the offset does not change.
    void ScrollTo(long y) {
        y = std::clamp(y, 0L, MaxScroll());
        if (y == m_scrollY)
            return;
        m_scrollY = y;
        UpdateBar();
        Redraw();
    }

    void Scroll(int code, int thumb = 0) {
        const long first = m_text.LineAtY(m_scrollY);
        switch (code) {
        case SB_LINEUP: {
            const long top = m_text.LineTop(first);
            // When the first visible line is partly above the view, a line up shows its top;
            // otherwise the view moves to the top of the line before it.
            ScrollTo(top < m_scrollY ? top : (first > 0 ? m_text.LineTop(first - 1) : 0));
            break;
        }
        case SB_LINEDOWN:
            // On the last line, a line down goes to the bottom of the text.
            ScrollTo(first + 1 < m_text.LineCount() ? m_text.LineTop(first + 1) : MaxScroll());
            break;
        case SB_PAGEUP:
            // A page is the view height, at least one pixel, so an empty view still moves.
            ScrollTo(m_scrollY - std::max(1, ViewHeight()));
            break;
        case SB_PAGEDOWN:
            ScrollTo(m_scrollY + std::max(1, ViewHeight()));
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // The bar's range is in pixels, so the thumb value is a scroll offset as it stands.
            ScrollTo(thumb);
            break;
        case SB_TOP:
            ScrollTo(0);
            break;
        case SB_BOTTOM:
            ScrollTo(MaxScroll());
            break;
        default:
            break;
        }
    }

    void OnVScroll(int code, int position, HWND bar) {
        int thumb = position;
        // Only the child bar is asked for its full track position; other senders keep the 16-bit
        // value.
        if (bar && bar == m_scrollBar && (code == SB_THUMBTRACK || code == SB_THUMBPOSITION)) {
            // The bar's own value is not cut to 16 bits.
            SCROLLINFO info;
            info.fMask = SIF_TRACKPOS;
            if (::GetScrollInfo(m_scrollBar, SB_CTL, &info))
                thumb = info.nTrackPos;
        }
        Scroll(code, thumb);
    }

    void LineScroll(long lines) {
        // The target line is kept within the existing lines, and the view then aligns to that
        // line's top.
        const long target = std::clamp(m_text.LineAtY(m_scrollY) + lines, 0L, std::max(0L, m_text.LineCount() - 1));
        ScrollTo(m_text.LineTop(target));
    }

    void ScrollToCaret() {
        // Scrolls only when the caret's line is not fully in view: a line above puts its top at
        // the view top, a line below puts its bottom at the view bottom.
        const long line = m_text.LineOfPosition(m_caret);
        const long top = m_text.LineTop(line);
        const auto [paragraph, index] = m_text.LineAt(line);
        const long bottom = top + m_text.At(paragraph).lines[index].height;
        if (top < m_scrollY)
            ScrollTo(top);
        else if (bottom > m_scrollY + ViewHeight())
            ScrollTo(bottom - ViewHeight());
    }

    // ---- text --------------------------------------------------------------

    void SetText(std::string_view text) {
        // The text is rebuilt from nothing in format 0, with no length limit applied; the
        // selection, pending format, scroll and modified flag are all reset.
        m_text.Clear();
        m_text.Replace(0, 0, text, 0);
        m_anchor = m_caret = 0;
        m_pendingFormat = -1;
        m_scrollY = 0;
        m_modified = false;
        MarkAddresses(0, m_text.Length());
        Changed();
    }

    // Replaces the selection by text in the insertion format. What the user
    // types or pastes stays within the limit; what a program sends does not,
    // so that a long-running display never stops taking lines.
    void ReplaceSelection(std::string_view text, bool byUser) {
        std::string inserted(text);
        if (byUser) {
            // The room is the limit less the text that stays after the selection is removed. For
            // example, a limit of 10, a length of 8 and 3 characters selected leave room for 5.
            const long room = std::max(0L, m_limit - (m_text.Length() - (SelectionEnd() - SelectionStart())));
            inserted = Truncated(inserted, room);
        }
        // With nothing to insert and nothing to remove, there is no change and no EN_CHANGE.
        if (inserted.empty() && !HasSelection())
            return;
        // The view follows the new text down only if it was at the bottom and the edit reaches the
        // end of the text, as when lines are appended.
        const bool follow = AtEnd() && SelectionEnd() >= m_text.Length();
        // The format is taken before Replace, while the selection start still points at the text
        // being replaced.
        const int format = InsertionFormat();
        const long start = SelectionStart();
        // Replace answers the position after the inserted text; the selection collapses there.
        m_caret = m_anchor = m_text.Replace(start, SelectionEnd(), inserted, format);
        m_pendingFormat = -1;
        // Only the paragraphs from the start to the end of the insertion are scanned for addresses
        // again.
        MarkAddresses(start, m_caret);
        Edited(follow, byUser);
    }

    BOOL InsertPicture(HBITMAP bitmap) {
        std::shared_ptr<RichPicture> picture = CopyPicture(bitmap);
        if (!picture)
            return FALSE;
        const bool follow = AtEnd() && SelectionEnd() >= m_text.Length();
        const int format = InsertionFormat();
        // The picture is inserted the way text is: in the insertion format, in place of the
        // selection.
        m_caret = m_anchor = m_text.ReplaceWithPicture(SelectionStart(), SelectionEnd(), std::move(picture), format);
        m_pendingFormat = -1;
        Edited(follow, false);
        return TRUE;
    }

    // At most `room` characters of the text, whole characters only.
    static std::string Truncated(const std::string& text, long room) {
        // A "\r\n" pair counts as one character and other characters take CharBytes bytes each.
        // For example, "a\r\nb" with room 2 gives "a\r\n".
        size_t at = 0;
        for (long chars = 0; at < text.size() && chars < room; ++chars) {
            const size_t breakLength = text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 0;
            at += breakLength ? breakLength : RichText::CharBytes(text, at);
        }
        return text.substr(0, at);
    }

    // This is also true when the text fits the view, since MaxScroll is then 0.
    bool AtEnd() { return m_scrollY >= MaxScroll(); }

    // A format set for an empty selection applies only while the selection stays empty; otherwise
    // the text supplies the format at the selection start.
    int InsertionFormat() const {
        if (m_pendingFormat >= 0 && !HasSelection())
            return m_pendingFormat;
        return m_text.InsertionFormat(SelectionStart());
    }

    // A following view goes to the bottom, a user edit brings the caret into view, and a program
    // edit keeps its offset, clamped to the new height.
    void Edited(bool follow, bool byUser) {
        if (byUser)
            m_modified = true;
        if (follow)
            m_scrollY = MaxScroll();
        else if (byUser)
            ScrollToCaret();
        m_scrollY = std::clamp(m_scrollY, 0L, MaxScroll());
        Changed();
    }

    // Every change ends here, and the parent gets EN_CHANGE only when ENM_CHANGE is in the mask.
    void Changed() {
        UpdateBar();
        Redraw();
        if (m_eventMask & ENM_CHANGE)
            NotifyCommand(EN_CHANGE);
    }

    // Zero or a negative limit becomes kDefaultLimit (65536).
    void SetLimit(long limit) { m_limit = limit <= 0 ? kDefaultLimit : limit; }

    // Copies [from, to) with a terminator; paragraph breaks as "\r".
    LRESULT CopyOut(char* buffer, long from, long to) const {
        // The answer counts bytes without the terminator; a null buffer answers 0.
        if (!buffer)
            return 0;
        const std::string text = m_text.Text(from, to, false);
        std::memcpy(buffer, text.data(), text.size());
        buffer[text.size()] = '\0';
        return static_cast<LRESULT>(text.size());
    }

    // The length is that of the wrapped layout line holding the position, not of its paragraph.
    long LineLengthAt(long position) {
        const long line = m_text.LineOfPosition(position);
        const auto [paragraph, index] = m_text.LineAt(line);
        const RichText::Line& layout = m_text.At(paragraph).lines[index];
        return layout.end - layout.start;
    }

    LRESULT CopyLine(long line, char* buffer) {
        // The first word of the buffer holds its size; the line is not
        // terminated.
        if (!buffer || line < 0 || line >= m_text.LineCount())
            return 0;
        WORD size = 0;
        // The size is read with memcpy, so the buffer needs no WORD alignment.
        std::memcpy(&size, buffer, sizeof size);
        const long start = m_text.LineStartPosition(line);
        const std::string text = m_text.Text(start, start + LineLengthAt(start), false);
        // The buffer's size caps the copy. For example, a size of 5 and the line "hello world"
        // give 5 bytes.
        const size_t length = std::min<size_t>(text.size(), size);
        std::memcpy(buffer, text.data(), length);
        return static_cast<LRESULT>(length);
    }

    // The clipboard gets the same form as WM_GETTEXT; with no selection nothing is copied, and
    // false tells WM_CUT not to delete.
    bool Copy() {
        if (!HasSelection())
            return false;
        platform::SetClipboardText(m_text.Text(SelectionStart(), SelectionEnd(), true));
        return true;
    }

    // ---- selection ---------------------------------------------------------

    // EM_SETSEL and EM_EXSETSEL: -1 as the end is the end of the text; a
    // start of -1 puts the caret at the end of the range; everything else is
    // kept within the text.
    void Select(long start, long end) {
        const long length = m_text.Length();
        if (end < 0 || end > length)
            end = length;
        if (start < 0)
            start = end;
        // The start may end up after the end; the anchor then follows the caret, which
        // SelectionStart and SelectionEnd allow.
        start = std::min(start, length);
        SetSelection(start, end);
    }

    // An unchanged selection keeps the pending format and causes no repaint; any change drops the
    // pending format.
    void SetSelection(long anchor, long caret) {
        if (anchor == m_anchor && caret == m_caret)
            return;
        m_anchor = anchor;
        m_caret = caret;
        m_pendingFormat = -1;
        Redraw();
    }

    // The flag hides the selection at once; the permanent form also clears or sets ES_NOHIDESEL.
    void HideSelection(bool hide, bool permanent) {
        m_hideSelection = hide;
        if (permanent)
            ::SetWindowLongPtr(hwnd, GWL_STYLE,
                               static_cast<LONG_PTR>(hide ? Style() & ~ES_NOHIDESEL : Style() | ES_NOHIDESEL));
        Redraw();
    }

    // A selection is painted only when it is not empty and not hidden, and the control has focus
    // or ES_NOHIDESEL.
    bool SelectionShown() const {
        return HasSelection() && !m_hideSelection && (Focused() || (Style() & ES_NOHIDESEL));
    }

    // Each selected position is counted as a picture or as a character. For example, two
    // characters and one picture give SEL_TEXT | SEL_MULTICHAR | SEL_OBJECT.
    LRESULT SelectionType() const {
        if (!HasSelection())
            return SEL_EMPTY;
        long pictures = 0;
        long characters = 0;
        for (long at = SelectionStart(); at < SelectionEnd(); ++at) {
            const RichText::Place place = m_text.Locate(at);
            int format = 0;
            const RichPicture* picture = nullptr;
            m_text.CharacterAt(place.paragraph, place.offset, format, &picture);
            ++(picture ? pictures : characters);
        }
        LRESULT type = 0;
        if (characters)
            type |= SEL_TEXT | (characters > 1 ? SEL_MULTICHAR : 0);
        if (pictures)
            type |= SEL_OBJECT | (pictures > 1 ? SEL_MULTIOBJECT : 0);
        return type;
    }

    // ---- formats -----------------------------------------------------------

    LRESULT SetCharFormat(UINT target, const CHARFORMATA* record) {
        // A record that ValidRecord rejects answers FALSE and changes nothing.
        if (!ValidRecord(record))
            return FALSE;
        // A view at the end stays there when the text grows taller.
        const bool follow = AtEnd();
        // SCF_ALL wins over SCF_SELECTION; with neither flag only the default format changes.
        if (target & SCF_ALL) {
            ChangeAll(*record);
            MarkAddresses(0, m_text.Length());
        } else if (target & SCF_SELECTION) {
            if (HasSelection()) {
                m_text.ChangeFormats(SelectionStart(), SelectionEnd(),
                                     [&](int format) { return m_text.Intern(Applied(m_text.Format(format), *record)); });
                MarkAddresses(SelectionStart(), SelectionEnd());
            } else {
                // Text typed or inserted here next takes this format.
                m_pendingFormat = m_text.Intern(Applied(m_text.Format(InsertionFormat()), *record));
                return TRUE;
            }
        } else {
            SetDefault(Applied(m_text.Format(0), *record));
        }
        // The view stays at the bottom when it was there; otherwise the offset is only clamped,
        // since the heights may have changed.
        m_scrollY = follow ? MaxScroll() : std::clamp(m_scrollY, 0L, MaxScroll());
        UpdateBar();
        Redraw();
        return TRUE;
    }

    // Runs in format 0 stay 0 and so take on the new default; every other format gets the record
    // applied on top of it.
    void ChangeAll(const CHARFORMATA& record) {
        SetDefault(Applied(m_text.Format(0), record));
        m_text.ChangeFormats(0, m_text.Length(), [&](int format) {
            return format == 0 ? 0 : m_text.Intern(Applied(m_text.Format(format), record));
        });
    }

    // An equal default changes nothing; any other one resets the font cache, since format 0's font
    // may differ.
    void SetDefault(const RichFormat& format) {
        if (format == m_text.Format(0))
            return;
        m_text.SetDefaultFormat(format);
        m_fonts.Reset();
    }

    // The answer is the mask that is also written into the record.
    LRESULT GetCharFormat(UINT target, CHARFORMATA* record) {
        if (!ValidRecord(record))
            return 0;
        // Without SCF_SELECTION, the default format comes back with every field valid.
        if (!(target & SCF_SELECTION)) {
            Describe(m_text.Format(0), *record);
            record->dwMask = CFM_ALL;
            return static_cast<LRESULT>(record->dwMask);
        }
        if (!HasSelection()) {
            Describe(m_text.Format(InsertionFormat()), *record);
            record->dwMask = CFM_ALL;
            return static_cast<LRESULT>(record->dwMask);
        }
        // The first character's format, with the fields that vary across
        // the selection left out of the mask.
        const RichFormat& first = m_text.Format(m_text.FormatAt(SelectionStart()));
        DWORD mask = CFM_ALL;
        m_text.VisitFormats(SelectionStart(), SelectionEnd(),
                            [&](int format) { mask &= SameFields(first, m_text.Format(format)); });
        Describe(first, *record);
        record->dwMask = mask;
        return static_cast<LRESULT>(mask);
    }

    // A null handle, or one that GetObject does not fill as a LOGFONT, is ignored.
    void OnSetFont(HFONT font) {
        LOGFONT logFont;
        if (!font || ::GetObject(font, sizeof logFont, &logFont) != sizeof logFont)
            return;
        const HDC screen = ::GetDC(nullptr);
        // The screen's vertical DPI goes with the LOGFONT to RecordOfFont to build the format
        // record.
        const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
        ::ReleaseDC(nullptr, screen);
        const CHARFORMATA record = RecordOfFont(logFont, dpi);
        // The font becomes the default and the font of all the text.
        ChangeAll(record);
        // A new font changes line heights, so the offset is clamped and the bar updated.
        m_scrollY = std::clamp(m_scrollY, 0L, MaxScroll());
        UpdateBar();
    }

    // ---- web addresses -----------------------------------------------------

    // With automatic detection on, every web address in the paragraphs of
    // [from, to] becomes a link run, shown as a link is (underlined, in the
    // link colour). A format set later over an address (the chat sets one
    // for each appended segment) is marked again, so an address stays a
    // link; the marks are not taken back when detection is turned off.
    void MarkAddresses(long from, long to) {
        if (!m_autoUrlDetect || m_text.Length() == 0)
            return;
        // `to` is kept within the text, and the paragraphs from the one holding `from` to the one
        // holding `to` are scanned whole.
        const size_t last = m_text.Locate(std::min(to, m_text.Length())).paragraph;
        for (size_t paragraph = m_text.Locate(std::max(from, 0L)).paragraph; paragraph <= last; ++paragraph) {
            const long start = m_text.PositionOf(paragraph, 0);
            // The addresses are found as byte spans in the paragraph's text and turned into
            // character positions, since a GBK character can take two bytes.
            const std::string text = m_text.Text(start, start + m_text.At(paragraph).chars, false);
            for (const ByteSpan& span : FindWebAddresses(text))
                m_text.ChangeFormats(start + CharsBefore(text, span.begin), start + CharsBefore(text, span.end),
                                     [this](int format) { return m_text.Intern(AsAddress(m_text.Format(format))); });
        }
    }

    // Counts the characters in the first `bytes` bytes. For example, one two-byte character before
    // byte 2 gives 1.
    static long CharsBefore(std::string_view text, size_t bytes) {
        return RichText::CountChars(text.substr(0, bytes));
    }

    // CFE_AUTOCOLOR is cleared so that PaintText uses kAddressColor instead of the system text
    // colour.
    static RichFormat AsAddress(RichFormat format) {
        format.effects = (format.effects | CFE_LINK | CFE_UNDERLINE) & ~static_cast<DWORD>(CFE_AUTOCOLOR);
        format.color = kAddressColor;
        return format;
    }

    // ---- mouse and links ---------------------------------------------------

    static POINT PointOf(LPARAM lParam) { return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

    // The link run under a point.
    bool LinkAt(POINT point, CHARRANGE& range) {
        // Points in the margins, under the bar or outside the text area never hit a link.
        const RECT area = TextArea();
        if (point.x < area.left || point.x >= area.right || point.y < area.top || point.y >= area.bottom)
            return false;
        long hit = -1;
        PositionAt(point, &hit);
        long start = 0;
        long end = 0;
        // LinkRange grows the hit character to its whole CFE_LINK run.
        if (hit < 0 || !m_text.LinkRange(hit, start, end, CFE_LINK))
            return false;
        range.cpMin = start;
        range.cpMax = end;
        return true;
    }

    // EN_LINK for a mouse message over a link; true when the parent took it.
    bool NotifyLink(UINT message, WPARAM wParam, LPARAM lParam, POINT point) {
        // Dragging a selection over a link is no message for the link.
        if (!(m_eventMask & ENM_LINK) || (m_dragging && message == WM_MOUSEMOVE))
            return false;
        ENLINK link;
        // LinkAt writes the run straight into the record's chrg.
        if (!LinkAt(point, link.chrg))
            return false;
        link.msg = message;
        link.wParam = wParam;
        link.lParam = lParam;
        // A nonzero answer from the parent means it took the message.
        return NotifyParent(link.nmhdr, EN_LINK) != 0;
    }

    // The point comes from lParam, so this form serves mouse messages only; WM_SETCURSOR passes
    // the cursor position to the other form.
    bool NotifyLink(UINT message, WPARAM wParam, LPARAM lParam) {
        return NotifyLink(message, wParam, lParam, PointOf(lParam));
    }

    bool OnSetCursor(WPARAM wParam, LPARAM lParam) {
        // The cursor is only for this window's client area, and only while link notices are on.
        if (reinterpret_cast<HWND>(wParam) != hwnd || LOWORD(lParam) != HTCLIENT || !(m_eventMask & ENM_LINK))
            return false;
        POINT point{0, 0};
        if (!::GetCursorPos(&point) || !::ScreenToClient(hwnd, &point))
            return false;
        CHARRANGE range;
        if (!LinkAt(point, range))
            return false;
        if (!NotifyLink(WM_SETCURSOR, wParam, lParam, point))
            ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
        return true;
    }

    // The right-button messages reach here only to be ignored.
    void OnMouse(UINT message, WPARAM wParam, LPARAM lParam) {
        const POINT point = PointOf(lParam);
        switch (message) {
        case WM_LBUTTONDOWN: {
            ::SetFocus(hwnd);
            ::SetCapture(hwnd);
            m_dragging = true;
            const long position = PositionAt(point);
            // Shift keeps the old anchor, so the click extends the selection.
            SetSelection((wParam & MK_SHIFT) ? m_anchor : position, position);
            break;
        }
        case WM_LBUTTONDBLCLK:
            // A double-click replaces the selection with the word under the point.
            SelectWordAt(PositionAt(point));
            break;
        case WM_MOUSEMOVE:
            if (m_dragging) {
                const RECT area = TextArea();
                // While dragging above or below the text, each mouse move scrolls one line and
                // extends the selection.
                if (point.y < area.top)
                    Scroll(SB_LINEUP);
                else if (point.y >= area.bottom)
                    Scroll(SB_LINEDOWN);
                SetSelection(m_anchor, PositionAt(point));
            }
            break;
        case WM_LBUTTONUP:
            // Capture is released only if this window still holds it.
            if (m_dragging && ::GetCapture() == hwnd)
                ::ReleaseCapture();
            m_dragging = false;
            break;
        default:
            break;
        }
    }

    void SelectWordAt(long position) {
        // A space, a "\r" or the end of the text (an empty string) ends a word.
        const auto isBlank = [&](long at) {
            const std::string character = m_text.Text(at, at + 1, false);
            return character.empty() || character == " " || character == "\r";
        };
        long start = position;
        // For example, in "ab cd", position 4 gives a start of 3 and an end of 5, which selects
        // "cd".
        while (start > 0 && !isBlank(start - 1))
            --start;
        long end = position;
        while (end < m_text.Length() && !isBlank(end))
            ++end;
        SetSelection(start, end);
    }

    // ---- keys --------------------------------------------------------------

    void OnKeyDown(UINT key) {
        // GetKeyState is negative while a key is down.
        const bool shift = ::GetKeyState(VK_SHIFT) < 0;
        const bool control = ::GetKeyState(VK_CONTROL) < 0;
        const long length = m_text.Length();
        switch (key) {
        case VK_LEFT:
            // Left without Shift collapses a selection to its start; otherwise the caret moves one
            // character, stopping at 0.
            MoveCaret(!shift && HasSelection() ? SelectionStart() : std::max(0L, m_caret - 1), shift);
            break;
        case VK_RIGHT:
            MoveCaret(!shift && HasSelection() ? SelectionEnd() : std::min(length, m_caret + 1), shift);
            break;
        case VK_HOME:
            // Home goes to the start of the wrapped line; with Ctrl it goes to the start of the
            // text.
            MoveCaret(control ? 0 : m_text.LineStartPosition(m_text.LineOfPosition(m_caret)), shift);
            break;
        case VK_END: {
            const long line = m_text.LineOfPosition(m_caret);
            const long start = m_text.LineStartPosition(line);
            // End goes to the last boundary of the wrapped line; with Ctrl it goes to the end of
            // the text.
            MoveCaret(control ? length : start + LineLengthAt(start), shift);
            break;
        }
        case VK_UP:
        case VK_DOWN:
            MoveLine(key == VK_UP ? -1 : 1, shift);
            break;
        case VK_PRIOR:
            // Page keys move only the view; the caret stays where it is.
            Scroll(SB_PAGEUP);
            break;
        case VK_NEXT:
            Scroll(SB_PAGEDOWN);
            break;
        case VK_DELETE:
            if (!ReadOnly()) {
                // An empty selection is widened one character forward, which ReplaceSelection then
                // removes; at the end of the text ReplaceSelection finds nothing and returns.
                if (!HasSelection() && m_caret < length)
                    m_caret = m_caret + 1;
                ReplaceSelection({}, true);
            }
            break;
        case VK_INSERT:
            // Ctrl+Insert copies; Insert alone does nothing.
            if (control)
                Copy();
            break;
        default:
            break;
        }
    }

    // Every caret key ends by bringing the caret into view.
    void MoveCaret(long position, bool extend) {
        SetSelection(extend ? m_anchor : position, position);
        ScrollToCaret();
    }

    void MoveLine(int delta, bool extend) {
        // There is no move above the first line or below the last one.
        const long line = m_text.LineOfPosition(m_caret) + delta;
        if (line < 0 || line >= m_text.LineCount())
            return;
        // PositionAt reads the screen: bring the line into view first.
        POINT caret = CaretPoint();
        const long top = m_text.LineTop(line);
        if (top < m_scrollY || top >= m_scrollY + ViewHeight())
            ScrollTo(top);
        // The caret keeps its x on the target line's screen row, and PositionAt picks the nearest
        // boundary there.
        caret.y = ScreenY(top);
        MoveCaret(PositionAt(caret), extend);
    }

    void OnChar(unsigned char c) {
        // The two bytes of a double-byte character come as two WM_CHAR.
        if (m_pendingLead) {
            const char bytes[2] = {static_cast<char>(m_pendingLead), static_cast<char>(c)};
            m_pendingLead = 0;
            // The trail byte must be 0x40..0xFE and not 0x7F; otherwise both bytes are dropped.
            if (c >= 0x40 && c != 0x7F && c != 0xFF && !ReadOnly())
                ReplaceSelection(std::string_view(bytes, 2), true);
            return;
        }
        // A lead byte is held until the next WM_CHAR.
        if (platform::IsGbkLeadByte(c)) {
            m_pendingLead = c;
            return;
        }
        switch (c) {
        case 0x01: // Ctrl+A
            SetSelection(0, m_text.Length());
            return;
        case 0x03: // Ctrl+C
            Copy();
            return;
        case 0x16: // Ctrl+V
            // Going through Handle keeps the read-only check and the user limit of the paste and
            // cut paths.
            Handle(WM_PASTE, 0, 0);
            return;
        case 0x18: // Ctrl+X
            Handle(WM_CUT, 0, 0);
            return;
        case VK_BACK:
            if (!ReadOnly()) {
                if (!HasSelection() && m_caret > 0)
                    m_anchor = m_caret - 1;
                ReplaceSelection({}, true);
            }
            return;
        case '\r':
            if (!ReadOnly())
                ReplaceSelection("\r", true);
            return;
        default:
            break;
        }
        // Control characters other than tab are ignored, as is DEL.
        if ((c < 0x20 && c != '\t') || c == 0x7F || ReadOnly())
            return;
        const char typed = static_cast<char>(c);
        ReplaceSelection(std::string_view(&typed, 1), true);
    }

    // ---- drawing -----------------------------------------------------------

    POINT CaretPoint() {
        // x is the caret's edge in its wrapped line, and y is the screen top of that line.
        const long line = m_text.LineOfPosition(m_caret);
        const auto [paragraph, index] = m_text.LineAt(line);
        const RichText::Line& layout = m_text.At(paragraph).lines[index];
        const std::vector<int> edges = m_text.LineEdges(paragraph, layout);
        const RichText::Place place = m_text.Locate(m_caret);
        // The clamp keeps the index within the edges, so a caret at or past the line's end uses
        // the last edge.
        const int offset = std::clamp(place.offset - layout.start, 0, static_cast<int>(edges.size()) - 1);
        return {TextArea().left + edges[static_cast<size_t>(offset)], ScreenY(m_text.LineTop(line))};
    }

    void Paint(HDC dc, const RECT& client) override {
        RECT fill = client;
        fill.right = std::max(fill.left, fill.right - BarWidth());
        // The brush is created for each paint and deleted at once.
        const HBRUSH background = ::CreateSolidBrush(Background());
        ::FillRect(dc, &fill, background);
        ::DeleteObject(background);
        const RECT area = TextArea();
        ::IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
        ::SetBkMode(dc, TRANSPARENT);
        // A text with no height draws only the background.
        if (m_text.TotalHeight() == 0)
            return;
        // Drawing starts at the line holding the top pixel of the view and stops at the first line
        // whose top is below the text area.
        for (long line = m_text.LineAtY(m_scrollY); line < m_text.LineCount(); ++line) {
            const long top = m_text.LineTop(line);
            if (ScreenY(top) >= area.bottom)
                break;
            const auto [paragraph, index] = m_text.LineAt(line);
            PaintLine(dc, paragraph, m_text.At(paragraph).lines[index], ScreenY(top));
        }
        // The caret is a one-pixel bar as tall as its line, drawn only with focus, an empty
        // selection and the selection not hidden.
        if (Focused() && !HasSelection() && !m_hideSelection) {
            const POINT caret = CaretPoint();
            const long line = m_text.LineOfPosition(m_caret);
            const auto [paragraph, index] = m_text.LineAt(line);
            const RECT bar{caret.x, caret.y, caret.x + 1, caret.y + m_text.At(paragraph).lines[index].height};
            ::FillRect(dc, &bar, ::GetSysColorBrush(COLOR_WINDOWTEXT));
        }
    }

    // Draws a line: pieces of equal format and selection state, pictures
    // one by one.
    void PaintLine(HDC dc, size_t paragraph, const RichText::Line& line, int y) {
        // The edges are the x offsets of the character boundaries; pieces and pictures are placed
        // by them.
        const std::vector<int> edges = m_text.LineEdges(paragraph, line);
        const int left = TextArea().left;
        const bool showSelection = SelectionShown();
        const long lineStart = m_text.PositionOf(paragraph, 0);
        // The positions are taken against the paragraph start, since the offsets given are
        // paragraph offsets.
        const auto selected = [&](int offset) {
            const long position = lineStart + offset;
            return showSelection && position >= SelectionStart() && position < SelectionEnd();
        };
        // Gather pieces of equal format and selection state; a picture is
        // a piece of its own.
        std::string bytes;
        int pieceStart = line.start;
        int pieceFormat = -1;
        bool pieceSelected = false;
        // A piece spans from its first edge to the edge of `end`, which gives the width of its
        // selection band.
        const auto flush = [&](int end) {
            if (!bytes.empty())
                PaintText(dc, pieceFormat, bytes, left + edges[static_cast<size_t>(pieceStart - line.start)],
                          left + edges[static_cast<size_t>(end - line.start)], y, line, pieceSelected);
            bytes.clear();
            pieceFormat = -1;
        };
        m_text.ForEachItem(paragraph, line.start, line.end,
                           [&](int offset, int format, std::string_view character, const RichPicture* picture) {
                               const bool isSelected = selected(offset);
                               // A picture, a new format or a change of selection state closes the
                               // current piece. For example, "ab" in bold followed by "c" plain
                               // gives two TextOut calls.
                               if (picture || format != pieceFormat || isSelected != pieceSelected)
                                   flush(offset);
                               if (picture) {
                                   const int x = left + edges[static_cast<size_t>(offset - line.start)];
                                   // The picture's bottom sits on the line's baseline.
                                   PaintPicture(dc, *picture, x, y + line.ascent - picture->height, isSelected);
                                   return;
                               }
                               if (bytes.empty()) {
                                   pieceStart = offset;
                                   pieceFormat = format;
                                   pieceSelected = isSelected;
                               }
                               bytes.append(character);
                           });
        // The last piece still open is drawn at the line end.
        flush(line.end);
    }

    void PaintText(HDC dc, int format, const std::string& bytes, int x, int right, int y, const RichText::Line& line,
                   bool isSelected) {
        const RichFormat& style = m_text.Format(format);
        // CFE_AUTOCOLOR uses the system text colour rather than the stored colour.
        COLORREF color = (style.effects & CFE_AUTOCOLOR) ? ::GetSysColor(COLOR_WINDOWTEXT) : style.color;
        if (isSelected) {
            // The band covers the whole line height, from the piece's left edge to its right edge.
            const RECT band{x, y, right, y + line.height};
            ::FillRect(dc, &band, ::GetSysColorBrush(COLOR_HIGHLIGHT));
            color = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
        }
        const HGDIOBJ old = ::SelectObject(dc, m_fonts.FontOf(format));
        ::SetTextColor(dc, color);
        // Pieces share the line's baseline: each is drawn at the baseline minus its own font's
        // ascent. For example, a line ascent of 14 and a font ascent of 10 put the text 4 pixels
        // below the line top.
        const int baseline = y + line.ascent;
        ::TextOut(dc, x, baseline - m_fonts.Ascent(format), bytes.data(), static_cast<int>(bytes.size()));
        ::SelectObject(dc, old);
    }

    // The bitmap is copied through a memory DC; a selected picture is shown inverted.
    void PaintPicture(HDC dc, const RichPicture& picture, int x, int y, bool isSelected) {
        const HDC source = ::CreateCompatibleDC(dc);
        const HGDIOBJ old = ::SelectObject(source, picture.bitmap);
        ::BitBlt(dc, x, y, picture.width, picture.height, source, 0, 0, SRCCOPY);
        ::SelectObject(source, old);
        ::DeleteDC(source);
        if (isSelected) {
            const RECT box{x, y, x + picture.width, y + picture.height};
            ::InvertRect(dc, &box);
        }
    }

    RichText m_text;
    // Built over m_text, so it must stay declared after m_text.
    RichFonts m_fonts{m_text};
    // The fixed end of the selection; with m_caret it gives the selection in characters.
    long m_anchor = 0;
    long m_caret = 0;
    int m_pendingFormat = -1; // the format set for an empty selection
    bool m_hideSelection = false;
    // Only ENM_CHANGE and ENM_LINK are tested.
    DWORD m_eventMask = 0;
    bool m_systemBackground = true;
    // Used only while m_systemBackground is false.
    COLORREF m_background = 0xFFFFFF;
    bool m_autoUrlDetect = false;
    // Applies only to user edits in ReplaceSelection.
    long m_limit = kInitialLimit;
    bool m_modified = false;
    // The document pixel at the top of the text area, kept within 0..MaxScroll.
    long m_scrollY = 0;
    // Null unless the window was created with WS_VSCROLL.
    HWND m_scrollBar = nullptr;
    bool m_dragging = false;
    // Nonzero while the first byte of a double-byte character waits for its second.
    unsigned char m_pendingLead = 0;
};

} // namespace

// The window procedure for the class: the ControlProc template instantiated for RichEditControl.
WNDPROC RichEditProc() {
    return &ControlProc<RichEditControl>;
}

} // namespace platform::controls
