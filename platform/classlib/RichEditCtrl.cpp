/*
 * Drives a rich-edit control by sending it messages: each member packs its arguments into the
 * wParam and lParam the message expects and casts the LRESULT back. The two string-returning
 * readers first size a buffer with RangeBufferSize, then let the control fill it and keep only the
 * length it reports. The character-format calls set cbSize before every send. Start-up registers
 * the standard controls.
 */
#include "platform/classlib/RichEditCtrl.h"

#include <algorithm>
#include <vector>

#include "platform/controls/Controls.h"

IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

BOOL CRichEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // Uses the rich-edit class name and gives the window no text.
    return CWnd::Create(RICHEDIT_CLASSA, nullptr, dwStyle, rect, pParentWnd, nID);
}

// Packs the pair into a CHARRANGE and sends it through the CHARRANGE overload, unchanged.
void CRichEditCtrl::SetSel(long nStartChar, long nEndChar) {
    CHARRANGE range;
    range.cpMin = nStartChar;
    range.cpMax = nEndChar;
    SetSel(range);
}

void CRichEditCtrl::SetSel(CHARRANGE& cr) {
    ::SendMessage(m_hWnd, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr));
}

void CRichEditCtrl::GetSel(long& nStartChar, long& nEndChar) const {
    CHARRANGE range;
    GetSel(range);
    nStartChar = range.cpMin;
    nEndChar = range.cpMax;
}

void CRichEditCtrl::GetSel(CHARRANGE& cr) const {
    ::SendMessage(m_hWnd, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr));
}

// bCanUndo travels in wParam and the text pointer in lParam.
void CRichEditCtrl::ReplaceSel(LPCSTR lpszNewText, BOOL bCanUndo) {
    ::SendMessage(m_hWnd, EM_REPLACESEL, static_cast<WPARAM>(bCanUndo), reinterpret_cast<LPARAM>(lpszNewText));
}

void CRichEditCtrl::HideSelection(BOOL bHide, BOOL bPerm) {
    ::SendMessage(m_hWnd, EM_HIDESELECTION, static_cast<WPARAM>(bHide), static_cast<LPARAM>(bPerm));
}

WORD CRichEditCtrl::GetSelectionType() const {
    return static_cast<WORD>(::SendMessage(m_hWnd, EM_SELECTIONTYPE, 0, 0));
}

long CRichEditCtrl::GetSelText(LPSTR lpBuf) const {
    return static_cast<long>(::SendMessage(m_hWnd, EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(lpBuf)));
}

namespace {

// Room for the text of a range: a position is at most two bytes, and never
// more than the whole text.
size_t RangeBufferSize(HWND hWnd, long first, long last) {
    // A negative text length from the control counts as zero.
    const auto whole = static_cast<size_t>(std::max<LRESULT>(0, ::SendMessage(hWnd, WM_GETTEXTLENGTH, 0, 0)));
    // A reversed range or a last of -1 means "to the end": room for the whole text, so 100
    // characters give 101 bytes.
    if (last < 0 || last < first)
        return whole + 1;
    // A negative first counts from 0; for example first 10, last 20 and text 100 give a span of
    // 20, then min(20, 100) + 1 = 21 bytes.
    const size_t span = static_cast<size_t>(last - std::max(0L, first)) * 2;
    // The +1 leaves room for the terminator.
    return std::min(span, whole) + 1;
}

} // namespace

std::string CRichEditCtrl::GetSelText() const {
    CHARRANGE range;
    GetSel(range);
    // The buffer is zero-filled and sized from the current selection.
    std::vector<char> buffer(RangeBufferSize(m_hWnd, range.cpMin, range.cpMax), '\0');
    const long length = GetSelText(buffer.data());
    // Only the length the control reports is kept; a negative answer yields an empty string.
    return std::string(buffer.data(), static_cast<size_t>(std::max(0L, length)));
}

long CRichEditCtrl::GetTextLength() const {
    return static_cast<long>(::SendMessage(m_hWnd, WM_GETTEXTLENGTH, 0, 0));
}

int CRichEditCtrl::GetTextRange(int nFirst, int nLast, std::string& refString) const {
    std::vector<char> buffer(RangeBufferSize(m_hWnd, nFirst, nLast), '\0');
    TEXTRANGE range;
    range.chrg.cpMin = nFirst;
    range.chrg.cpMax = nLast;
    range.lpstrText = buffer.data();
    // The control writes into the buffer through lpstrText and answers the count of characters
    // copied.
    const auto length = static_cast<int>(::SendMessage(m_hWnd, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range)));
    // A negative count gives an empty string, but that count is still returned as it came.
    refString.assign(buffer.data(), static_cast<size_t>(std::max(0, length)));
    return length;
}

// nChars travels in lParam; the default of 0 is passed to the control as it is.
void CRichEditCtrl::LimitText(long nChars) {
    ::SendMessage(m_hWnd, EM_EXLIMITTEXT, 0, nChars);
}

long CRichEditCtrl::GetLimitText() const {
    return static_cast<long>(::SendMessage(m_hWnd, EM_GETLIMITTEXT, 0, 0));
}

BOOL CRichEditCtrl::SetReadOnly(BOOL bReadOnly) {
    return static_cast<BOOL>(::SendMessage(m_hWnd, EM_SETREADONLY, static_cast<WPARAM>(bReadOnly), 0));
}

BOOL CRichEditCtrl::InsertBitmap(HBITMAP hBitmap) {
    return static_cast<BOOL>(::SendMessage(m_hWnd, EM_INSERTBITMAP, 0, reinterpret_cast<LPARAM>(hBitmap)));
}

DWORD CRichEditCtrl::GetDefaultCharFormat(CHARFORMAT& cf) const {
    // cbSize is set before each send so the control knows which CHARFORMAT layout it has; callers
    // need not set it.
    cf.cbSize = sizeof(CHARFORMAT);
    return static_cast<DWORD>(::SendMessage(m_hWnd, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf)));
}

DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMAT& cf) const {
    cf.cbSize = sizeof(CHARFORMAT);
    return static_cast<DWORD>(
        ::SendMessage(m_hWnd, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)));
}

BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMAT& cf) {
    cf.cbSize = sizeof(CHARFORMAT);
    return static_cast<BOOL>(::SendMessage(m_hWnd, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf)));
}

BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMAT& cf) {
    cf.cbSize = sizeof(CHARFORMAT);
    return static_cast<BOOL>(
        ::SendMessage(m_hWnd, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)));
}

BOOL CRichEditCtrl::SetWordCharFormat(CHARFORMAT& cf) {
    cf.cbSize = sizeof(CHARFORMAT);
    return static_cast<BOOL>(
        ::SendMessage(m_hWnd, EM_SETCHARFORMAT, SCF_SELECTION | SCF_WORD, reinterpret_cast<LPARAM>(&cf)));
}

COLORREF CRichEditCtrl::SetBackgroundColor(BOOL bSysColor, COLORREF cr) {
    // bSysColor travels in wParam and the colour in lParam; the previous background colour is
    // returned.
    return static_cast<COLORREF>(::SendMessage(m_hWnd, EM_SETBKGNDCOLOR, static_cast<WPARAM>(bSysColor), cr));
}

int CRichEditCtrl::GetLineCount() const {
    return static_cast<int>(::SendMessage(m_hWnd, EM_GETLINECOUNT, 0, 0));
}

int CRichEditCtrl::GetFirstVisibleLine() const {
    return static_cast<int>(::SendMessage(m_hWnd, EM_GETFIRSTVISIBLELINE, 0, 0));
}

int CRichEditCtrl::LineIndex(int nLine) const {
    return static_cast<int>(::SendMessage(m_hWnd, EM_LINEINDEX, static_cast<WPARAM>(nLine), 0));
}

int CRichEditCtrl::LineLength(int nLine) const {
    return static_cast<int>(::SendMessage(m_hWnd, EM_LINELENGTH, static_cast<WPARAM>(nLine), 0));
}

long CRichEditCtrl::LineFromChar(long nIndex) const {
    // Uses the extended message, whose character index travels in lParam.
    return static_cast<long>(::SendMessage(m_hWnd, EM_EXLINEFROMCHAR, 0, nIndex));
}

// EM_LINESCROLL takes the horizontal count in wParam and the line count in lParam, the reverse of
// this method's parameter order.
void CRichEditCtrl::LineScroll(int nLines, int nChars) {
    ::SendMessage(m_hWnd, EM_LINESCROLL, static_cast<WPARAM>(nChars), nLines);
}

long CRichEditCtrl::GetEventMask() const {
    return static_cast<long>(::SendMessage(m_hWnd, EM_GETEVENTMASK, 0, 0));
}

DWORD CRichEditCtrl::SetEventMask(DWORD dwEventMask) {
    return static_cast<DWORD>(::SendMessage(m_hWnd, EM_SETEVENTMASK, 0, static_cast<LPARAM>(dwEventMask)));
}

void CRichEditCtrl::Copy() {
    ::SendMessage(m_hWnd, WM_COPY, 0, 0);
}

void CRichEditCtrl::Cut() {
    ::SendMessage(m_hWnd, WM_CUT, 0, 0);
}

void CRichEditCtrl::Paste() {
    ::SendMessage(m_hWnd, WM_PASTE, 0, 0);
}

void CRichEditCtrl::Clear() {
    ::SendMessage(m_hWnd, WM_CLEAR, 0, 0);
}

BOOL CRichEditCtrl::CanUndo() const {
    return static_cast<BOOL>(::SendMessage(m_hWnd, EM_CANUNDO, 0, 0));
}

void CRichEditCtrl::EmptyUndoBuffer() {
    ::SendMessage(m_hWnd, EM_EMPTYUNDOBUFFER, 0, 0);
}

BOOL CRichEditCtrl::GetModify() const {
    return static_cast<BOOL>(::SendMessage(m_hWnd, EM_GETMODIFY, 0, 0));
}

void CRichEditCtrl::SetModify(BOOL bModified) {
    ::SendMessage(m_hWnd, EM_SETMODIFY, static_cast<WPARAM>(bModified), 0);
}

// Registration goes through the shared control setup, so the answer is always TRUE.
BOOL AfxInitRichEdit2() {
    platform::RegisterStandardControls();
    return TRUE;
}

// Both start-up names do the same thing.
BOOL AfxInitRichEdit() {
    return AfxInitRichEdit2();
}
