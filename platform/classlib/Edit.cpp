/*
 * Wraps an edit control window. Every member sends one edit or clipboard message to m_hWnd and
 * converts the reply, so each call needs a created window. Create makes the control through
 * CWnd::Create under the class name WC_EDITA.
 */
#include "platform/classlib/Edit.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CEdit, CWnd)

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(WC_EDITA, nullptr, dwStyle, rect, pParentWnd, nID);
}

void CEdit::LimitText(int nChars) {
    ::SendMessage(m_hWnd, EM_LIMITTEXT, static_cast<WPARAM>(std::max(0, nChars)), 0);
}

void CEdit::SetLimitText(UINT nMax) {
    ::SendMessage(m_hWnd, EM_SETLIMITTEXT, nMax, 0);
}

UINT CEdit::GetLimitText() const {
    return static_cast<UINT>(::SendMessage(m_hWnd, EM_GETLIMITTEXT, 0, 0));
}

DWORD CEdit::GetSel() const {
    // The start is in the low word and the end in the high word, each cut to 16 bits; the two-int
    // overload reads full DWORDs through pointers instead.
    return static_cast<DWORD>(::SendMessage(m_hWnd, EM_GETSEL, 0, 0));
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
    DWORD start = 0;
    DWORD end = 0;
    ::SendMessage(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    nStartChar = static_cast<int>(start);
    nEndChar = static_cast<int>(end);
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll) {
    ::SendMessage(m_hWnd, EM_SETSEL, static_cast<WPARAM>(nStartChar), nEndChar);
    // EM_SCROLLCARET brings the caret into view unless bNoScroll asks otherwise.
    if (!bNoScroll)
        ::SendMessage(m_hWnd, EM_SCROLLCARET, 0, 0);
}

void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll) {
    // The words are read as signed shorts, so 0xFFFF becomes -1. For example, MAKELONG(0, 0xFFFF)
    // gives SetSel(0, -1), which EM_SETSEL treats as selecting all the text.
    SetSel(static_cast<short>(LOWORD(dwSelection)), static_cast<short>(HIWORD(dwSelection)), bNoScroll);
}

void CEdit::ReplaceSel(LPCSTR lpszNewText, BOOL bCanUndo) {
    ::SendMessage(m_hWnd, EM_REPLACESEL, static_cast<WPARAM>(bCanUndo),
                  reinterpret_cast<LPARAM>(lpszNewText));
}

BOOL CEdit::SetReadOnly(BOOL bReadOnly) {
    return static_cast<BOOL>(::SendMessage(m_hWnd, EM_SETREADONLY, static_cast<WPARAM>(bReadOnly), 0));
}

void CEdit::SetPasswordChar(char ch) {
    ::SendMessage(m_hWnd, EM_SETPASSWORDCHAR, static_cast<unsigned char>(ch), 0);
}

char CEdit::GetPasswordChar() const {
    return static_cast<char>(::SendMessage(m_hWnd, EM_GETPASSWORDCHAR, 0, 0));
}

int CEdit::GetLineCount() const {
    return static_cast<int>(::SendMessage(m_hWnd, EM_GETLINECOUNT, 0, 0));
}

int CEdit::GetLine(int nIndex, LPSTR lpszBuffer, int nMaxLength) const {
    // The first word of the buffer carries its size; a buffer smaller than
    // that word gets nothing.
    if (!lpszBuffer || nMaxLength < static_cast<int>(sizeof(WORD)))
        return 0;
    // The size word is capped at 0xFFFF: nMaxLength 70000 writes 65535, and 10 writes 10. The
    // control then overwrites the buffer from its start, size word included, and returns the count
    // copied.
    const WORD size = static_cast<WORD>(std::min(nMaxLength, 0xFFFF));
    std::memcpy(lpszBuffer, &size, sizeof size);
    return static_cast<int>(
        ::SendMessage(m_hWnd, EM_GETLINE, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}

int CEdit::LineIndex(int nLine) const {
    // An nLine of -1 means the line that holds the caret; the same convention applies to
    // LineLength and LineFromChar.
    return static_cast<int>(::SendMessage(m_hWnd, EM_LINEINDEX, static_cast<WPARAM>(nLine), 0));
}

int CEdit::LineLength(int nLine) const {
    return static_cast<int>(::SendMessage(m_hWnd, EM_LINELENGTH, static_cast<WPARAM>(nLine), 0));
}

int CEdit::LineFromChar(int nIndex) const {
    return static_cast<int>(::SendMessage(m_hWnd, EM_LINEFROMCHAR, static_cast<WPARAM>(nIndex), 0));
}

BOOL CEdit::GetModify() const {
    return static_cast<BOOL>(::SendMessage(m_hWnd, EM_GETMODIFY, 0, 0));
}

void CEdit::SetModify(BOOL bModified) {
    ::SendMessage(m_hWnd, EM_SETMODIFY, static_cast<WPARAM>(bModified), 0);
}

BOOL CEdit::CanUndo() const {
    return static_cast<BOOL>(::SendMessage(m_hWnd, EM_CANUNDO, 0, 0));
}

BOOL CEdit::Undo() {
    return static_cast<BOOL>(::SendMessage(m_hWnd, EM_UNDO, 0, 0));
}

void CEdit::Copy() {
    ::SendMessage(m_hWnd, WM_COPY, 0, 0);
}

void CEdit::Cut() {
    ::SendMessage(m_hWnd, WM_CUT, 0, 0);
}

void CEdit::Paste() {
    ::SendMessage(m_hWnd, WM_PASTE, 0, 0);
}

void CEdit::Clear() {
    ::SendMessage(m_hWnd, WM_CLEAR, 0, 0);
}

void CEdit::SetMargins(UINT nLeft, UINT nRight) {
    ::SendMessage(m_hWnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                  MAKELONG(static_cast<WORD>(nLeft), static_cast<WORD>(nRight)));
}
