/*
 * Implements CListCtrl by turning each call into one list-view message sent to m_hWnd and casting
 * the answer back; some overloads first fill an LVITEM, LVCOLUMN, RECT or LVHITTESTINFO on the
 * stack. The object keeps no copy of items, columns or selection, so every answer comes from the
 * control at the moment of the call and every call needs a created window. The one piece of state
 * is m_headerView, a borrowed wrapper that GetHeaderCtrl points at the control's header and that
 * the destructor lets go of.
 */
#include "platform/classlib/ListCtrl.h"

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

namespace {

// Goes through ::SendMessage, so the call returns only after the control has handled the message;
// unused parameters default to 0.
LRESULT Send(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendMessage(hWnd, message, wParam, lParam);
}

template <class T> LPARAM Ptr(T* pointer) {
    return reinterpret_cast<LPARAM>(pointer);
}

// A negative index becomes an all-ones WPARAM; for the messages that start a search, -1 passed
// this way means starting before the first item.
WPARAM Index(int index) {
    return static_cast<WPARAM>(index);
}

} // namespace

// The destructor body runs before the members are destroyed, so m_headerView's own destructor
// finds a null handle instead of the header's.
CListCtrl::~CListCtrl() {
    // The header view never owned its window.
    m_headerView.m_hWnd = nullptr;
}

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(WC_LISTVIEWA, nullptr, dwStyle, rect, pParentWnd, nID);
}

// Asks the control for its header on each call. If the header already has a permanent CHeaderCtrl
// object, that object is returned; otherwise the single member wrapper is re-pointed and returned.
// Every such call hands back that one wrapper, and the pointer is valid only as long as this list
// control.
CHeaderCtrl* CListCtrl::GetHeaderCtrl() {
    const HWND header = reinterpret_cast<HWND>(Send(m_hWnd, LVM_GETHEADER));
    if (!header)
        return nullptr;
    if (auto* own = dynamic_cast<CHeaderCtrl*>(FromHandlePermanent(header)))
        return own;
    m_headerView.m_hWnd = header;
    return &m_headerView;
}

int CListCtrl::GetItemCount() const {
    return static_cast<int>(Send(m_hWnd, LVM_GETITEMCOUNT));
}

int CListCtrl::InsertItem(const LVITEM* pItem) {
    return static_cast<int>(Send(m_hWnd, LVM_INSERTITEM, 0, Ptr(pItem)));
}

int CListCtrl::InsertItem(int nItem, LPCSTR lpszItem) {
    LVITEM item;
    // Only the text is asked for, so the item is inserted with no image or item data; the answer
    // is the new item's index, or -1 on failure.
    item.mask = LVIF_TEXT;
    item.iItem = nItem;
    item.pszText = const_cast<LPSTR>(lpszItem);
    return InsertItem(&item);
}

int CListCtrl::InsertItem(int nItem, LPCSTR lpszItem, int nImage) {
    LVITEM item;
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = nItem;
    item.pszText = const_cast<LPSTR>(lpszItem);
    item.iImage = nImage;
    return InsertItem(&item);
}

BOOL CListCtrl::DeleteItem(int nItem) {
    return static_cast<BOOL>(Send(m_hWnd, LVM_DELETEITEM, Index(nItem)));
}

BOOL CListCtrl::DeleteAllItems() {
    return static_cast<BOOL>(Send(m_hWnd, LVM_DELETEALLITEMS));
}

BOOL CListCtrl::GetItem(LVITEM* pItem) const {
    return static_cast<BOOL>(Send(m_hWnd, LVM_GETITEM, 0, Ptr(pItem)));
}

BOOL CListCtrl::SetItem(const LVITEM* pItem) {
    return static_cast<BOOL>(Send(m_hWnd, LVM_SETITEM, 0, Ptr(pItem)));
}

// LVM_SETITEMTEXT takes the item from wParam and reads only the subitem and the text from the
// structure, so mask and iItem are left unset.
BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCSTR lpszText) {
    LVITEM item;
    item.iSubItem = nSubItem;
    item.pszText = const_cast<LPSTR>(lpszText);
    return static_cast<BOOL>(Send(m_hWnd, LVM_SETITEMTEXT, Index(nItem), Ptr(&item)));
}

int CListCtrl::GetItemText(int nItem, int nSubItem, LPSTR lpszText, int nLen) const {
    LVITEM item;
    item.iSubItem = nSubItem;
    item.pszText = lpszText;
    item.cchTextMax = nLen;
    return static_cast<int>(Send(m_hWnd, LVM_GETITEMTEXT, Index(nItem), Ptr(&item)));
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
    LVITEM item;
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    item.lParam = static_cast<LPARAM>(dwData);
    return SetItem(&item);
}

// A failed GetItem answers 0, which cannot be told apart from an item whose stored data is 0.
DWORD_PTR CListCtrl::GetItemData(int nItem) const {
    LVITEM item;
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

// Only the bits set in nMask change. For example, nState LVIS_SELECTED with nMask LVIS_SELECTED |
// LVIS_FOCUSED selects the item and clears its focus. Item -1 applies the change to every item.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
    LVITEM item;
    item.state = nState;
    item.stateMask = nMask;
    return static_cast<BOOL>(Send(m_hWnd, LVM_SETITEMSTATE, Index(nItem), Ptr(&item)));
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const {
    return static_cast<UINT>(Send(m_hWnd, LVM_GETITEMSTATE, Index(nItem), nMask));
}

// MAKELPARAM keeps only the low 16 bits of nFlags; nItem -1 starts the search before the first
// item.
int CListCtrl::GetNextItem(int nItem, int nFlags) const {
    return static_cast<int>(Send(m_hWnd, LVM_GETNEXTITEM, Index(nItem), MAKELPARAM(nFlags, 0)));
}

UINT CListCtrl::GetSelectedCount() const {
    return static_cast<UINT>(Send(m_hWnd, LVM_GETSELECTEDCOUNT));
}

int CListCtrl::GetSelectionMark() const {
    return static_cast<int>(Send(m_hWnd, LVM_GETSELECTIONMARK));
}

// The new mark travels in lParam, not wParam; the answer is the previous mark.
int CListCtrl::SetSelectionMark(int iIndex) {
    return static_cast<int>(Send(m_hWnd, LVM_SETSELECTIONMARK, 0, iIndex));
}

int CListCtrl::FindItem(LVFINDINFO* pFindInfo, int nStart) const {
    return static_cast<int>(Send(m_hWnd, LVM_FINDITEM, Index(nStart), Ptr(pFindInfo)));
}

// On input the control reads left as the portion of the item to measure, so nCode is stored there
// and then overwritten with the rectangle. A null rectangle fails before any message is sent.
BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const {
    if (!lpRect)
        return FALSE;
    lpRect->left = static_cast<LONG>(nCode);
    return static_cast<BOOL>(Send(m_hWnd, LVM_GETITEMRECT, Index(nItem), Ptr(lpRect)));
}

// The input is packed into the rectangle: top carries the subitem and left the area code. ref is
// assigned only when the control succeeds, so on FALSE it keeps its old value.
BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const {
    RECT rect;
    rect.top = iSubItem;
    rect.left = nArea;
    if (!Send(m_hWnd, LVM_GETSUBITEMRECT, Index(iItem), Ptr(&rect)))
        return FALSE;
    ref = rect;
    return TRUE;
}

int CListCtrl::HitTest(LVHITTESTINFO* pHitTestInfo) const {
    return static_cast<int>(Send(m_hWnd, LVM_HITTEST, 0, Ptr(pHitTestInfo)));
}

// Only pt is set before the message. The control fills flags, which is copied out when pFlags is
// given. The answer is the item index, or -1 when the point hits no item.
int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const {
    LVHITTESTINFO info;
    info.pt = pt;
    const int item = HitTest(&info);
    if (pFlags)
        *pFlags = info.flags;
    return item;
}

int CListCtrl::SubItemHitTest(LPLVHITTESTINFO pInfo) {
    return static_cast<int>(Send(m_hWnd, LVM_SUBITEMHITTEST, 0, Ptr(pInfo)));
}

int CListCtrl::InsertColumn(int nCol, const LVCOLUMN* pColumn) {
    return static_cast<int>(Send(m_hWnd, LVM_INSERTCOLUMN, Index(nCol), Ptr(pColumn)));
}

// A width or subitem of -1 leaves its flag out of mask, so the control never reads that field. For
// example, nWidth 80 with nSubItem -1 sends mask LVCF_TEXT | LVCF_FMT | LVCF_WIDTH and cx 80.
int CListCtrl::InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem) {
    LVCOLUMN column;
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.pszText = const_cast<LPSTR>(lpszColumnHeading);
    column.fmt = nFormat;
    if (nWidth != -1) {
        column.mask |= LVCF_WIDTH;
        column.cx = nWidth;
    }
    if (nSubItem != -1) {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &column);
}

BOOL CListCtrl::DeleteColumn(int nCol) {
    return static_cast<BOOL>(Send(m_hWnd, LVM_DELETECOLUMN, Index(nCol)));
}

BOOL CListCtrl::GetColumn(int nCol, LVCOLUMN* pColumn) const {
    return static_cast<BOOL>(Send(m_hWnd, LVM_GETCOLUMN, Index(nCol), Ptr(pColumn)));
}

BOOL CListCtrl::SetColumn(int nCol, const LVCOLUMN* pColumn) {
    return static_cast<BOOL>(Send(m_hWnd, LVM_SETCOLUMN, Index(nCol), Ptr(pColumn)));
}

int CListCtrl::GetColumnWidth(int nCol) const {
    return static_cast<int>(Send(m_hWnd, LVM_GETCOLUMNWIDTH, Index(nCol)));
}

// MAKELPARAM passes only the low 16 bits of cx to the control.
BOOL CListCtrl::SetColumnWidth(int nCol, int cx) {
    return static_cast<BOOL>(Send(m_hWnd, LVM_SETCOLUMNWIDTH, Index(nCol), MAKELPARAM(cx, 0)));
}

DWORD CListCtrl::GetExtendedStyle() const {
    return static_cast<DWORD>(Send(m_hWnd, LVM_GETEXTENDEDLISTVIEWSTYLE));
}

// wParam 0 gives no mask, so the whole extended style is replaced by dwNewStyle; the answer is the
// previous style.
DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle) {
    return static_cast<DWORD>(Send(m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(dwNewStyle)));
}

// Answers the list of that type that was set before, or null; this object destroys neither list.
HIMAGELIST CListCtrl::SetImageList(HIMAGELIST hImageList, int nImageListType) {
    return reinterpret_cast<HIMAGELIST>(
        Send(m_hWnd, LVM_SETIMAGELIST, Index(nImageListType), Ptr(hImageList)));
}

HIMAGELIST CListCtrl::GetImageList(int nImageList) const {
    return reinterpret_cast<HIMAGELIST>(Send(m_hWnd, LVM_GETIMAGELIST, Index(nImageList)));
}

BOOL CListCtrl::SetBkColor(COLORREF cr) {
    return static_cast<BOOL>(Send(m_hWnd, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(cr)));
}

BOOL CListCtrl::SetTextColor(COLORREF cr) {
    return static_cast<BOOL>(Send(m_hWnd, LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(cr)));
}

BOOL CListCtrl::SetTextBkColor(COLORREF cr) {
    return static_cast<BOOL>(Send(m_hWnd, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(cr)));
}

BOOL CListCtrl::EnsureVisible(int nItem, BOOL bPartialOK) {
    return static_cast<BOOL>(Send(m_hWnd, LVM_ENSUREVISIBLE, Index(nItem), bPartialOK));
}

// The horizontal amount goes in wParam and the vertical amount in lParam.
BOOL CListCtrl::Scroll(CSize size) {
    return static_cast<BOOL>(Send(m_hWnd, LVM_SCROLL, static_cast<WPARAM>(size.cx), size.cy));
}

int CListCtrl::GetTopIndex() const {
    return static_cast<int>(Send(m_hWnd, LVM_GETTOPINDEX));
}

int CListCtrl::GetCountPerPage() const {
    return static_cast<int>(Send(m_hWnd, LVM_GETCOUNTPERPAGE));
}

// dwData travels in wParam and the compare function in lParam. The control calls the function with
// the lParam values of two items, plus dwData.
BOOL CListCtrl::SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) {
    return static_cast<BOOL>(
        Send(m_hWnd, LVM_SORTITEMS, static_cast<WPARAM>(dwData), reinterpret_cast<LPARAM>(pfnCompare)));
}

// Marks the items from nFirst to nLast for repainting.
BOOL CListCtrl::RedrawItems(int nFirst, int nLast) {
    return static_cast<BOOL>(Send(m_hWnd, LVM_REDRAWITEMS, Index(nFirst), nLast));
}

BOOL CListCtrl::Update(int nItem) {
    return static_cast<BOOL>(Send(m_hWnd, LVM_UPDATE, Index(nItem)));
}
