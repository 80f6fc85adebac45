/*
 * Declares CListCtrl, a CWnd that sends list-view messages for items, columns, styles, image
 * lists, colours, scrolling and sorting. It stores none of the control's contents, so every call
 * needs the window to be created first.
 */
#pragma once
// CListCtrl, the class library's object for a "SysListView32" control.

#include "platform/classlib/HeaderCtrl.h"
#include "platform/classlib/Wnd.h"
#include "platform/controls/Controls.h"
#include "platform/controls/ListView.h"

class CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    ~CListCtrl() override;

    using CWnd::Create;
    // Creates the window with the list-view class name; the using declaration keeps the CWnd
    // overloads visible.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // The header's own object when it has been subclassed, else an object
    // that only speaks to it.
    CHeaderCtrl* GetHeaderCtrl();

    int GetItemCount() const;
    int InsertItem(const LVITEM* pItem);
    int InsertItem(int nItem, LPCSTR lpszItem);
    int InsertItem(int nItem, LPCSTR lpszItem, int nImage);
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    BOOL GetItem(LVITEM* pItem) const;
    BOOL SetItem(const LVITEM* pItem);
    BOOL SetItemText(int nItem, int nSubItem, LPCSTR lpszText);
    // Copies at most nLen - 1 bytes and terminates them; answers the length.
    int GetItemText(int nItem, int nSubItem, LPSTR lpszText, int nLen) const;
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    // Answers 0 both for stored data of 0 and for a failed lookup.
    DWORD_PTR GetItemData(int nItem) const;
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    UINT GetItemState(int nItem, UINT nMask) const;
    int GetNextItem(int nItem, int nFlags) const;
    UINT GetSelectedCount() const;
    int GetSelectionMark() const;
    int SetSelectionMark(int iIndex);
    // An nStart of -1 searches from the first item.
    int FindItem(LVFINDINFO* pFindInfo, int nStart = -1) const;
    BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
    BOOL GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const;
    int HitTest(LVHITTESTINFO* pHitTestInfo) const;
    int HitTest(CPoint pt, UINT* pFlags = nullptr) const;
    int SubItemHitTest(LPLVHITTESTINFO pInfo);

    int InsertColumn(int nCol, const LVCOLUMN* pColumn);
    // An nWidth or nSubItem of -1 leaves that field out of the column sent to the control.
    int InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                     int nSubItem = -1);
    BOOL DeleteColumn(int nCol);
    BOOL GetColumn(int nCol, LVCOLUMN* pColumn) const;
    BOOL SetColumn(int nCol, const LVCOLUMN* pColumn);
    int GetColumnWidth(int nCol) const;
    BOOL SetColumnWidth(int nCol, int cx);

    DWORD GetExtendedStyle() const;
    DWORD SetExtendedStyle(DWORD dwNewStyle);
    HIMAGELIST SetImageList(HIMAGELIST hImageList, int nImageListType);
    HIMAGELIST GetImageList(int nImageList) const;
    BOOL SetBkColor(COLORREF cr);
    BOOL SetTextColor(COLORREF cr);
    BOOL SetTextBkColor(COLORREF cr);
    BOOL EnsureVisible(int nItem, BOOL bPartialOK);
    BOOL Scroll(CSize size);
    int GetTopIndex() const;
    int GetCountPerPage() const;
    BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData);
    BOOL RedrawItems(int nFirst, int nLast);
    BOOL Update(int nItem);

private:
    // Re-pointed by each GetHeaderCtrl call that finds no permanent header object, and set back to
    // null in the destructor.
    CHeaderCtrl m_headerView;
};
