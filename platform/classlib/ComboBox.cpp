/*
 * Implements the combo box and list box wrappers by sending one control message per method to the
 * wrapped handle m_hWnd and casting the LRESULT back to the method's return type. The objects keep
 * no state of their own beyond that handle, and two local helpers shorten the calls. Both classes
 * handle owner drawing the same way. When WM_DRAWITEM or WM_MEASUREITEM reaches OnChildNotify,
 * ReflectOwnerDraw hands it to the virtual DrawItem or MeasureItem, and every other message falls
 * back to CWnd.
 */
#include "platform/classlib/ComboBox.h"

// Registers the runtime class of both wrappers with CWnd as base, so IsKindOf and RUNTIME_CLASS
// checks recognise them.
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)

namespace {

// Sends synchronously and returns the control's answer unchanged; wParam and lParam default to 0
// for messages that take no arguments.
LRESULT Send(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendMessage(hWnd, message, wParam, lParam);
}

// Casts a string pointer to lParam for the messages that carry text.
LPARAM Text(LPCSTR text) {
    return reinterpret_cast<LPARAM>(text);
}

} // namespace

// Creates the control by its ANSI class name with no window text; style, rectangle, parent and id
// go to CWnd::Create unchanged.
BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(WC_COMBOBOXA, nullptr, dwStyle, rect, pParentWnd, nID);
}
int CComboBox::AddString(LPCSTR lpszString) {
    return static_cast<int>(Send(m_hWnd, CB_ADDSTRING, 0, Text(lpszString)));
}
int CComboBox::InsertString(int nIndex, LPCSTR lpszString) {
    // A negative index is cast to WPARAM, so -1 reaches the control as an all-ones value; the same
    // cast is used by every int index below.
    return static_cast<int>(Send(m_hWnd, CB_INSERTSTRING, static_cast<WPARAM>(nIndex), Text(lpszString)));
}
int CComboBox::DeleteString(UINT nIndex) {
    return static_cast<int>(Send(m_hWnd, CB_DELETESTRING, nIndex));
}
void CComboBox::ResetContent() {
    Send(m_hWnd, CB_RESETCONTENT);
}
int CComboBox::GetCount() const {
    return static_cast<int>(Send(m_hWnd, CB_GETCOUNT));
}
int CComboBox::GetCurSel() const {
    return static_cast<int>(Send(m_hWnd, CB_GETCURSEL));
}
int CComboBox::SetCurSel(int nSelect) {
    return static_cast<int>(Send(m_hWnd, CB_SETCURSEL, static_cast<WPARAM>(nSelect)));
}
int CComboBox::GetLBText(int nIndex, LPSTR lpszText) const {
    return static_cast<int>(
        Send(m_hWnd, CB_GETLBTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszText)));
}
int CComboBox::GetLBTextLen(int nIndex) const {
    return static_cast<int>(Send(m_hWnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex)));
}
int CComboBox::FindString(int nStartAfter, LPCSTR lpszString) const {
    return static_cast<int>(Send(m_hWnd, CB_FINDSTRING, static_cast<WPARAM>(nStartAfter), Text(lpszString)));
}
int CComboBox::FindStringExact(int nIndexStart, LPCSTR lpszFind) const {
    return static_cast<int>(
        Send(m_hWnd, CB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), Text(lpszFind)));
}
int CComboBox::SelectString(int nStartAfter, LPCSTR lpszString) {
    return static_cast<int>(
        Send(m_hWnd, CB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), Text(lpszString)));
}
DWORD_PTR CComboBox::GetItemData(int nIndex) const {
    return static_cast<DWORD_PTR>(Send(m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(nIndex)));
}
int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
    return static_cast<int>(
        Send(m_hWnd, CB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData)));
}
void* CComboBox::GetItemDataPtr(int nIndex) const {
    // Round-trips a pointer through the item's DWORD_PTR data, so the value SetItemDataPtr stored
    // comes back bit for bit; nothing here frees what it points to.
    return reinterpret_cast<void*>(GetItemData(nIndex));
}
int CComboBox::SetItemDataPtr(int nIndex, void* pData) {
    return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData));
}
BOOL CComboBox::LimitText(int nMaxChars) {
    return static_cast<BOOL>(Send(m_hWnd, CB_LIMITTEXT, static_cast<WPARAM>(nMaxChars)));
}
DWORD CComboBox::GetEditSel() const {
    return static_cast<DWORD>(Send(m_hWnd, CB_GETEDITSEL));
}
BOOL CComboBox::SetEditSel(int nStartChar, int nEndChar) {
    // Packs the selection into lParam: nStartChar in the low word and nEndChar in the high word,
    // each cut to 16 bits; for example (2, 5) gives 0x00050002, and -1 becomes 0xFFFF in its word.
    return static_cast<BOOL>(
        Send(m_hWnd, CB_SETEDITSEL, 0, MAKELONG(static_cast<WORD>(nStartChar), static_cast<WORD>(nEndChar))));
}
void CComboBox::ShowDropDown(BOOL bShowIt) {
    // bShowIt goes to the control as wParam unchanged.
    Send(m_hWnd, CB_SHOWDROPDOWN, static_cast<WPARAM>(bShowIt));
}
BOOL CComboBox::GetDroppedState() const {
    return static_cast<BOOL>(Send(m_hWnd, CB_GETDROPPEDSTATE));
}
void CComboBox::GetDroppedControlRect(LPRECT lprect) const {
    // The control writes into lprect, which must point to a RECT the caller provides.
    Send(m_hWnd, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(lprect));
}
int CComboBox::SetItemHeight(int nIndex, UINT cyItemHeight) {
    // The height goes in the low word of lParam with a zero high word, so only its low 16 bits
    // reach the control; for example 20 gives lParam 20.
    return static_cast<int>(
        Send(m_hWnd, CB_SETITEMHEIGHT, static_cast<WPARAM>(nIndex), MAKELONG(cyItemHeight, 0)));
}
int CComboBox::GetItemHeight(int nIndex) const {
    return static_cast<int>(Send(m_hWnd, CB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex)));
}
int CComboBox::SetDroppedWidth(UINT nWidth) {
    return static_cast<int>(Send(m_hWnd, CB_SETDROPPEDWIDTH, nWidth));
}
// Empty defaults: an owner-drawn combo box that does not override them draws and measures nothing.
void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
// ReflectOwnerDraw runs first; when it takes the message the || short-circuits and
// CWnd::OnChildNotify is never called, otherwise CWnd's handling decides the answer.
BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return ReflectOwnerDraw(*this, message, lParam, pResult) ||
           CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// Same pattern as the combo box: ANSI list box class name, no window text.
BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(WC_LISTBOXA, nullptr, dwStyle, rect, pParentWnd, nID);
}
int CListBox::AddString(LPCSTR lpszItem) {
    return static_cast<int>(Send(m_hWnd, LB_ADDSTRING, 0, Text(lpszItem)));
}
int CListBox::InsertString(int nIndex, LPCSTR lpszItem) {
    return static_cast<int>(Send(m_hWnd, LB_INSERTSTRING, static_cast<WPARAM>(nIndex), Text(lpszItem)));
}
int CListBox::DeleteString(UINT nIndex) {
    return static_cast<int>(Send(m_hWnd, LB_DELETESTRING, nIndex));
}
void CListBox::ResetContent() {
    Send(m_hWnd, LB_RESETCONTENT);
}
int CListBox::GetCount() const {
    return static_cast<int>(Send(m_hWnd, LB_GETCOUNT));
}
int CListBox::GetCurSel() const {
    return static_cast<int>(Send(m_hWnd, LB_GETCURSEL));
}
int CListBox::SetCurSel(int nSelect) {
    return static_cast<int>(Send(m_hWnd, LB_SETCURSEL, static_cast<WPARAM>(nSelect)));
}
int CListBox::GetText(int nIndex, LPSTR lpszBuffer) const {
    return static_cast<int>(
        Send(m_hWnd, LB_GETTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}
int CListBox::GetTextLen(int nIndex) const {
    return static_cast<int>(Send(m_hWnd, LB_GETTEXTLEN, static_cast<WPARAM>(nIndex)));
}
int CListBox::FindString(int nStartAfter, LPCSTR lpszItem) const {
    return static_cast<int>(Send(m_hWnd, LB_FINDSTRING, static_cast<WPARAM>(nStartAfter), Text(lpszItem)));
}
int CListBox::FindStringExact(int nIndexStart, LPCSTR lpszFind) const {
    return static_cast<int>(
        Send(m_hWnd, LB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart), Text(lpszFind)));
}
int CListBox::SelectString(int nStartAfter, LPCSTR lpszItem) {
    return static_cast<int>(Send(m_hWnd, LB_SELECTSTRING, static_cast<WPARAM>(nStartAfter), Text(lpszItem)));
}
DWORD_PTR CListBox::GetItemData(int nIndex) const {
    return static_cast<DWORD_PTR>(Send(m_hWnd, LB_GETITEMDATA, static_cast<WPARAM>(nIndex)));
}
int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
    return static_cast<int>(
        Send(m_hWnd, LB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData)));
}
int CListBox::GetTopIndex() const {
    return static_cast<int>(Send(m_hWnd, LB_GETTOPINDEX));
}
int CListBox::SetTopIndex(int nIndex) {
    return static_cast<int>(Send(m_hWnd, LB_SETTOPINDEX, static_cast<WPARAM>(nIndex)));
}
int CListBox::GetItemRect(int nIndex, LPRECT lpRect) const {
    // The control writes the item's rectangle into lpRect.
    return static_cast<int>(
        Send(m_hWnd, LB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect)));
}
int CListBox::SetItemHeight(int nIndex, UINT cyItemHeight) {
    // As for the combo box, the height reaches the control in the low 16 bits of lParam.
    return static_cast<int>(
        Send(m_hWnd, LB_SETITEMHEIGHT, static_cast<WPARAM>(nIndex), MAKELONG(cyItemHeight, 0)));
}
int CListBox::GetItemHeight(int nIndex) const {
    return static_cast<int>(Send(m_hWnd, LB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex)));
}
// Empty defaults for owner-drawn list boxes; subclasses override them to draw and measure their
// items.
void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
// Same order as the combo box: owner-draw messages first, then CWnd.
BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return ReflectOwnerDraw(*this, message, lParam, pResult) ||
           CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
