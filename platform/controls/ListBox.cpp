// The "LISTBOX" window class.

#include "platform/controls/ListBox.h"

#include <algorithm>
#include <cstring>

#include "platform/base/Gbk.h"
#include "platform/controls/CtlColor.h"
#include "platform/controls/ListBoxControl.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Rect.h"
#include "platform/gdi/SystemMetrics.h"
#include "platform/gdi/Text.h"
#include "platform/user/Focus.h"
#include "platform/user/Input.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"

namespace platform::controls {

namespace {

// Matches case-insensitively on the first prefix.size() bytes; an empty prefix matches every text.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && platform::GbkEqualsNoCase(text.substr(0, prefix.size()), prefix);
}

} // namespace

// wParam is read as an index for every message. count and valid are taken before any change, so
// each case works on the list as it was on entry.
LRESULT ListBoxControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    const int count = static_cast<int>(m_items.size());
    const int index = static_cast<int>(wParam);
    const bool valid = index >= 0 && index < count;
    switch (message) {
    case WM_CREATE:
        // An owner-drawn list asks its owner for the row height once, at creation, starting from
        // the default height; a reply of 0 is raised to 1.
        if (OwnerDrawn()) {
            MEASUREITEMSTRUCT measure;
            measure.CtlType = OwnerDrawType();
            measure.CtlID = static_cast<UINT>(OwnerId());
            measure.itemHeight = static_cast<UINT>(ItemHeight());
            if (const HWND owner = Owner())
                ::SendMessage(owner, WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
            m_itemHeight = std::max(1, static_cast<int>(measure.itemHeight));
        }
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING:
        return Insert(-1, reinterpret_cast<const char*>(lParam));
    case LB_INSERTSTRING:
        // An index equal to count appends. A negative index passes this check, and Insert turns it
        // into an append.
        if (index > count)
            return LB_ERR;
        return Insert(index, reinterpret_cast<const char*>(lParam));
    case LB_DELETESTRING:
        if (!valid)
            return LB_ERR;
        m_items.erase(m_items.begin() + index);
        // Keeps m_current on the same item: deleting the current item leaves no current item, and
        // deleting one above it moves it up by one.
        if (m_current == index)
            m_current = -1;
        else if (m_current > index)
            --m_current;
        // The top row is clamped to 0 through size - 1, which is 0 once the list is empty.
        m_top = std::max(0, std::min(m_top, static_cast<int>(m_items.size()) - 1));
        Redraw();
        // Returns the number of items left.
        return static_cast<LRESULT>(m_items.size());
    case LB_RESETCONTENT:
        m_items.clear();
        m_current = -1;
        m_top = 0;
        Redraw();
        return 0;
    case LB_GETCOUNT:
        return count;
    case LB_GETCURSEL:
        return m_current;
    case LB_SETCURSEL:
        if (index != -1 && !valid)
            return LB_ERR;
        SetCurrent(index);
        // -1 clears the current item but still returns LB_ERR; an out-of-range index returns
        // LB_ERR without changing anything.
        return index == -1 ? LB_ERR : index;
    case LB_GETSEL:
        if (!valid)
            return LB_ERR;
        // Lists with LBS_MULTIPLESEL or LBS_EXTENDEDSEL use each item's own flag; other lists
        // count only the current item as selected.
        return (Style() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) ? m_items[index].selected : index == m_current;
    case LB_SETSEL: {
        const int item = static_cast<int>(lParam);
        // lParam -1 sets every item's flag. Any other out-of-range value changes none, but the
        // list still redraws and the call returns LB_ERR.
        for (int i = 0; i < count; ++i)
            if (item == -1 || i == item)
                m_items[i].selected = wParam != 0;
        Redraw();
        return item >= -1 && item < count ? LB_OKAY : LB_ERR;
    }
    case LB_GETSELCOUNT:
        return static_cast<LRESULT>(
            std::count_if(m_items.begin(), m_items.end(), [](const Item& item) { return item.selected; }));
    case LB_GETTEXT:
        // CopyText writes the text and its terminator into lParam's buffer and returns the length.
        return valid ? CopyText(index, reinterpret_cast<char*>(lParam)) : LB_ERR;
    case LB_GETTEXTLEN:
        return valid ? static_cast<LRESULT>(m_items[index].text.size()) : LB_ERR;
    case LB_GETITEMDATA:
        return valid ? static_cast<LRESULT>(m_items[index].data) : LB_ERR;
    case LB_SETITEMDATA:
        if (!valid)
            return LB_ERR;
        m_items[index].data = static_cast<ULONG_PTR>(lParam);
        return LB_OKAY;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        // Both searches start after wParam and wrap around; the exact one compares whole texts and
        // the other compares prefixes.
        return Find(index, reinterpret_cast<const char*>(lParam), message == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
        const int found = Find(index, reinterpret_cast<const char*>(lParam), false);
        if (found != LB_ERR)
            SetCurrent(found);
        return found;
    }
    case LB_GETTOPINDEX:
        return m_top;
    case LB_SETTOPINDEX:
        // The top index must name an item, except 0 on an empty list.
        if (!valid && !(index == 0 && count == 0))
            return LB_ERR;
        m_top = index;
        Redraw();
        return LB_OKAY;
    case LB_GETCARETINDEX:
        return m_current;
    case LB_SETCARETINDEX:
        return valid ? (SetCurrent(index), LB_OKAY) : LB_ERR;
    case LB_GETITEMRECT:
        if (!valid || !lParam)
            return LB_ERR;
        *reinterpret_cast<RECT*>(lParam) = ItemRect(index);
        return LB_OKAY;
    case LB_SETITEMHEIGHT:
        // The height in lParam's low word must be 1 to 255.
        if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255)
            return LB_ERR;
        m_itemHeight = LOWORD(lParam);
        Redraw();
        return LB_OKAY;
    case LB_GETITEMHEIGHT:
        return ItemHeight();
    case LB_ITEMFROMPOINT: {
        const int item = ItemAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        // Outside the items, the high word is 1 and the low word is the last item (0 when the list
        // is empty); over an item, the high word is 0 and the low word is that item.
        return item < 0 ? MAKELONG(static_cast<WORD>(std::max(0, count - 1)), 1) : MAKELONG(item, 0);
    }
    // A press takes focus and capture and starts tracking, then falls through so the press itself
    // selects the item under the pointer.
    case WM_LBUTTONDOWN:
        ::SetFocus(hwnd);
        ::SetCapture(hwnd);
        m_tracking = true;
        [[fallthrough]];
    case WM_MOUSEMOVE:
        if (m_tracking) {
            const int item = ItemAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            // Selecting only when the item under the pointer differs from the current one sends
            // one LBN_SELCHANGE per item crossed.
            if (item >= 0 && item != m_current)
                Select(item, true);
        }
        return 0;
    case WM_LBUTTONUP:
        if (m_tracking) {
            m_tracking = false;
            if (::GetCapture() == hwnd)
                ::ReleaseCapture();
            const int item = ItemAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            // Only a release over an item counts as a click; ItemClicked does nothing in this
            // class.
            if (item >= 0)
                ItemClicked(item);
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        if (ItemAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) >= 0 && Notifies())
            Notify(LBN_DBLCLK);
        return 0;
    case WM_CAPTURECHANGED:
        m_tracking = false;
        return 0;
    case WM_MOUSEWHEEL: {
        // Wheel up moves 3 rows up. The top is clamped to 0 through count - VisibleRows(): with 20
        // items, 8 visible rows and top 10, scrolling down gives min(13, 12) = 12.
        const int rows = GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? -3 : 3;
        m_top = std::max(0, std::min(m_top + rows, count - VisibleRows()));
        Redraw();
        return 0;
    }
    case WM_KEYDOWN: {
        // With no current item (-1), both VK_UP and VK_DOWN land on item 0. On an empty list,
        // count - 1 is -1, so VK_DOWN, VK_END and VK_NEXT give -1 and nothing is selected.
        int target = m_current;
        switch (wParam) {
        case VK_UP:
            target = std::max(0, m_current - 1);
            break;
        case VK_DOWN:
            target = std::min(count - 1, m_current + 1);
            break;
        case VK_HOME:
            target = 0;
            break;
        case VK_END:
            target = count - 1;
            break;
        case VK_PRIOR:
            target = std::max(0, m_current - VisibleRows());
            break;
        case VK_NEXT:
            target = std::min(count - 1, m_current + VisibleRows());
            break;
        default:
            return 0;
        }
        if (target >= 0 && target != m_current)
            Select(target, true);
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        Redraw();
        if (Notifies())
            Notify(message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
        return 0;
    default:
        return ControlWindow::Handle(message, wParam, lParam);
    }
}

// Notifications and owner draw go to the parent by default; the class header makes these hooks
// virtual so another owner can receive them.
HWND ListBoxControl::Owner() const {
    return Parent();
}

int ListBoxControl::OwnerId() const {
    return Id();
}

bool ListBoxControl::Sorted() const {
    return (Style() & LBS_SORT) != 0;
}

bool ListBoxControl::OwnerDrawn() const {
    return (Style() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
}

bool ListBoxControl::Notifies() const {
    return (Style() & LBS_NOTIFY) != 0;
}

void ListBoxControl::Notify(WORD code) {
    NotifyCommand(code);
}

int ListBoxControl::ItemHeight() const {
    // An m_itemHeight of 0 means not yet measured or set, and the line height plus 2 is used
    // instead.
    return m_itemHeight > 0 ? m_itemHeight : LineHeight() + 2;
}

// An out-of-range index appends. Only an append into an LBS_SORT list is placed by sorted order;
// an explicit index inside a sorted list is kept as given.
int ListBoxControl::Insert(int index, const char* text) {
    Item item;
    item.text = text ? text : "";
    if (index < 0 || index > static_cast<int>(m_items.size()))
        index = static_cast<int>(m_items.size());
    if (Sorted() && index == static_cast<int>(m_items.size())) {
        const std::string key = platform::GbkFoldCase(item.text);
        // upper_bound compares case-folded texts, so a new "banana" goes after an existing
        // "Banana" and before "Cherry".
        index = static_cast<int>(std::upper_bound(m_items.begin(), m_items.end(), key,
                                                  [](const std::string& k, const Item& other) {
                                                      return k < platform::GbkFoldCase(other.text);
                                                  }) -
                                 m_items.begin());
    }
    m_items.insert(m_items.begin() + index, std::move(item));
    // The current item moves down when something is inserted at or above it.
    if (m_current >= index)
        ++m_current;
    Redraw();
    return index;
}

// Returns the first matching index, or LB_ERR for a null text or an empty list.
int ListBoxControl::Find(int start, const char* text, bool exact) const {
    const int count = static_cast<int>(m_items.size());
    if (!text || count == 0)
        return LB_ERR;
    const std::string wanted = text;
    // From the item after start, around to start itself.
    const int first = start < 0 || start >= count ? 0 : start + 1;
    for (int step = 0; step < count; ++step) {
        const int i = (first + step) % count;
        const std::string& candidate = m_items[i].text;
        // Both modes ignore case: exact compares whole texts, and the other only requires the item
        // to begin with the wanted text.
        if (exact ? platform::GbkEqualsNoCase(candidate, wanted) : StartsWithNoCase(candidate, wanted))
            return i;
    }
    return LB_ERR;
}

LRESULT ListBoxControl::CopyText(int index, char* buffer) const {
    // The caller's buffer is as large as LB_GETTEXTLEN says, plus one.
    if (!buffer)
        return LB_ERR;
    const std::string& text = m_items[index].text;
    // The terminator is copied too, but the returned length leaves it out, matching LB_GETTEXTLEN.
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<LRESULT>(text.size());
}

// An out-of-range index becomes -1. The list then scrolls to the item and redraws; no notification
// is sent.
void ListBoxControl::SetCurrent(int index) {
    if (index < -1 || index >= static_cast<int>(m_items.size()))
        index = -1;
    m_current = index;
    EnsureVisible(index);
    Redraw();
}

// The selection change is reported only when asked and when Notifies() allows it, which by default
// means LBS_NOTIFY.
void ListBoxControl::Select(int index, bool notify) {
    SetCurrent(index);
    if (notify && Notifies())
        Notify(LBN_SELCHANGE);
}

// At least one row: a client area 100 pixels high with 18-pixel rows gives 5.
int ListBoxControl::VisibleRows() const {
    const RECT client = Client();
    return std::max(1, static_cast<int>(client.bottom - client.top) / std::max(1, ItemHeight()));
}

// Scrolls as little as needed: with top 0 and 5 visible rows, index 7 makes the top 3, so item 7
// becomes the last visible row.
void ListBoxControl::EnsureVisible(int index) {
    if (index < 0)
        return;
    if (index < m_top)
        m_top = index;
    else if (index >= m_top + VisibleRows())
        m_top = index - VisibleRows() + 1;
}

RECT ListBoxControl::ItemRect(int index) const {
    const RECT client = Client();
    // Positions are relative to m_top, so items above the top row get negative tops.
    const int top = (index - m_top) * ItemHeight();
    return {client.left, top, client.right, top + ItemHeight()};
}

int ListBoxControl::ItemAt(POINT point) const {
    const RECT client = Client();
    if (point.x < client.left || point.x >= client.right || point.y < 0 || point.y >= client.bottom)
        return -1;
    // With 18-pixel rows, y = 40 and top 3, the item is 3 + 2 = 5; anything past the last item
    // gives -1.
    const int index = m_top + point.y / std::max(1, ItemHeight());
    return index < static_cast<int>(m_items.size()) ? index : -1;
}

void ListBoxControl::Paint(HDC dc, const RECT& client) {
    // The text colour is read after the brush is chosen; it is restored for unselected rows and at
    // the end, because selected rows switch to the highlight colour.
    const HBRUSH brush = platform::ControlBrushFor(hwnd, Owner(), dc, WM_CTLCOLORLISTBOX);
    ::FillRect(dc, &client, brush);
    const COLORREF text = ::GetTextColor(dc);
    ::SetBkMode(dc, TRANSPARENT);
    for (int i = m_top; i < static_cast<int>(m_items.size()); ++i) {
        RECT rect = ItemRect(i);
        if (rect.top >= client.bottom)
            break;
        // The same selection rule as LB_GETSEL: the item's own flag in multiple-selection lists,
        // otherwise the current item.
        const bool selected =
            (Style() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) ? m_items[i].selected : i == m_current;
        if (OwnerDrawn()) {
            DRAWITEMSTRUCT item;
            item.CtlType = OwnerDrawType();
            item.CtlID = static_cast<UINT>(OwnerId());
            item.itemID = static_cast<UINT>(i);
            item.itemAction = ODA_DRAWENTIRE;
            // Only the current item of a focused list is drawn with the focus mark.
            item.itemState = (selected ? ODS_SELECTED : 0) | (Enabled() ? 0 : ODS_DISABLED) |
                             (Focused() && i == m_current ? ODS_FOCUS : 0);
            item.hwndItem = hwnd;
            item.hDC = dc;
            item.rcItem = rect;
            item.itemData = m_items[i].data;
            if (const HWND owner = Owner())
                ::SendMessage(owner, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
            continue;
        }
        if (selected) {
            ::FillRect(dc, &rect, ::GetSysColorBrush(COLOR_HIGHLIGHT));
            ::SetTextColor(dc, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
            ::SetTextColor(dc, text);
        }
        // Text is drawn 2 pixels in and 1 pixel down from the row's corner, without clipping or an
        // ellipsis.
        const std::string& label = m_items[i].text;
        ::TextOut(dc, rect.left + 2, rect.top + 1, label.data(), static_cast<int>(label.size()));
    }
    ::SetTextColor(dc, text);
}

namespace {
// A plain subclass, so the "LISTBOX" class uses ListBoxControl's default hooks.
class ListBoxWindow : public ListBoxControl {};
} // namespace

// Window procedure for the "LISTBOX" class.
WNDPROC ListBoxProc() {
    return &ControlProc<ListBoxWindow>;
}

} // namespace platform::controls
