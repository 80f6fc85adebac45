// The "SysListView32" window class, report view. The columns live in the
// header (a "SysHeader32" child with id 0); the rows keep one text per column.

#include "platform/controls/ListView.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/Gbk.h"
#include "platform/controls/ControlWindow.h"
#include "platform/controls/Controls.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/ImageList.h"
#include "platform/gdi/Pen.h"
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

namespace platform::controls {

namespace {

// Pixels left blank on each side of a cell's text; an autosized column adds it twice.
constexpr int kTextPad = 6;

// Report-view list. Rows and their texts live in m_rows, while column titles, widths and alignment
// live in the child header and are asked for by message each time they are needed. As a result,
// widths dragged in the header take effect at the next paint.
class ListViewControl : public ControlWindow {
public:
    // wParam is read as an item or column index wherever a message takes one.
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        const int index = static_cast<int>(wParam);
        switch (message) {
        case WM_NCCREATE:
            // The header exists from the start: whoever takes the list over
            // can take its header over too.
            return CreateHeader() ? ::DefWindowProc(hwnd, message, wParam, lParam) : FALSE;
        case WM_CREATE:
            // The header is laid out again on creation and on every resize, so it keeps the client
            // width.
            LayoutHeader();
            return 0;
        case WM_SIZE:
            LayoutHeader();
            return 0;
        case WM_SETFONT:
            // The font goes to the header too. The header's height follows the line height, so the
            // header is laid out again.
            m_font = reinterpret_cast<HFONT>(wParam);
            if (m_header)
                ::SendMessage(m_header, WM_SETFONT, wParam, lParam);
            LayoutHeader();
            Redraw();
            return 0;
        case WM_NOTIFY:
            // Only notifications from this list's own header are handled; others return 0.
            return HeaderNotification(reinterpret_cast<NMHDR*>(lParam));
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
            // Owner-draw requests, such as those from the header's owner-drawn titles, go on to
            // the list's parent.
            return Parent() ? ::SendMessage(Parent(), message, wParam, lParam) : 0;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            ButtonDown(message, wParam, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_LBUTTONUP:
            // NM_CLICK is sent only for a release that follows a left press inside this list.
            if (m_clickPending) {
                m_clickPending = false;
                Activate(NM_CLICK, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            }
            return 0;
        case WM_RBUTTONUP:
            RightButtonUp({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_LBUTTONDBLCLK:
            Activate(NM_DBLCLK, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_CONTEXTMENU:
            // What the list leaves alone goes to its parent.
            return Parent() ? ::SendMessage(Parent(), message, wParam, lParam) : 0;
        case WM_MOUSEWHEEL:
            // Each wheel step moves three rows, up for a positive delta.
            ScrollRows(GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? -3 : 3);
            return 0;
        case WM_KEYDOWN:
            KeyDown(static_cast<UINT>(wParam));
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            Redraw();
            NMHDR header;
            NotifyParent(header, message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
            return 0;
        }
        case LVM_GETITEMCOUNT:
            return Count();
        case LVM_INSERTITEMA:
            // A null pointer gives -1.
            return lParam ? InsertItem(*reinterpret_cast<const LVITEMA*>(lParam)) : -1;
        case LVM_DELETEITEM:
            return DeleteItem(index);
        case LVM_DELETEALLITEMS:
            return DeleteAllItems();
        case LVM_GETITEMA:
            return lParam ? GetItem(reinterpret_cast<LVITEMA*>(lParam)) : FALSE;
        case LVM_SETITEMA:
            return lParam ? SetItem(*reinterpret_cast<const LVITEMA*>(lParam)) : FALSE;
        case LVM_GETITEMTEXTA: {
            auto* item = reinterpret_cast<LVITEMA*>(lParam);
            if (!item || !Valid(index))
                return 0;
            // A subitem beyond the row's stored texts reads as empty.
            const std::string& text = TextOf(index, item->iSubItem);
            if (!item->pszText || item->cchTextMax <= 0)
                return 0;
            // Returns the count from GbkCopyTerminated, or 0 without a usable buffer.
            return static_cast<LRESULT>(
                platform::GbkCopyTerminated(item->pszText, static_cast<size_t>(item->cchTextMax), text));
        }
        case LVM_SETITEMTEXTA: {
            const auto* item = reinterpret_cast<const LVITEMA*>(lParam);
            if (!item || !Valid(index))
                return FALSE;
            // The item index comes from wParam, and the mask is reduced to text, so the other
            // fields of the caller's structure are ignored.
            LVITEMA change = *item;
            change.iItem = index;
            change.mask = LVIF_TEXT;
            return SetItem(change);
        }
        case LVM_GETITEMSTATE:
            // Only the state bits named in lParam are returned.
            return Valid(index) ? static_cast<LRESULT>(m_rows[static_cast<size_t>(index)].state & lParam) : 0;
        case LVM_SETITEMSTATE: {
            const auto* item = reinterpret_cast<const LVITEMA*>(lParam);
            if (!item)
                return FALSE;
            // Index -1 changes each row in turn, each with its own notifications, and returns TRUE
            // even if some changes are refused.
            if (index == -1) {
                for (int i = 0; i < Count(); ++i)
                    ChangeState(i, item->state, item->stateMask);
                return TRUE;
            }
            return Valid(index) ? (ChangeState(index, item->state, item->stateMask), TRUE) : FALSE;
        }
        case LVM_GETNEXTITEM:
            // The search flags are in lParam's low word.
            return NextItem(index, static_cast<UINT>(LOWORD(lParam)));
        case LVM_GETSELECTEDCOUNT:
            return static_cast<LRESULT>(std::count_if(
                m_rows.begin(), m_rows.end(), [](const Row& row) { return row.state & LVIS_SELECTED; }));
        case LVM_GETSELECTIONMARK:
            return m_mark;
        case LVM_SETSELECTIONMARK: {
            const int previous = m_mark;
            // The mark is stored without a range check; the previous one is returned.
            m_mark = static_cast<int>(lParam);
            return previous;
        }
        case LVM_FINDITEMA:
            return lParam ? Find(index, *reinterpret_cast<const LVFINDINFOA*>(lParam)) : -1;
        case LVM_GETITEMRECT:
            if (!Valid(index) || !lParam)
                return FALSE;
            *reinterpret_cast<RECT*>(lParam) = ItemRect(index, reinterpret_cast<RECT*>(lParam)->left);
            return TRUE;
        case LVM_GETSUBITEMRECT: {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            // On input, top holds the subitem and left the part; the subitem must be an existing
            // column.
            if (!Valid(index) || !rect || rect->top < 0 || rect->top >= Columns())
                return FALSE;
            *rect = SubItemRect(index, rect->top, rect->left);
            return TRUE;
        }
        case LVM_HITTEST:
        case LVM_SUBITEMHITTEST: {
            auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
            if (!info)
                return -1;
            // LVM_HITTEST counts only the first column as the item unless full-row selection is
            // on; LVM_SUBITEMHITTEST reports any column.
            HitTest(info, message == LVM_SUBITEMHITTEST);
            return info->iItem;
        }
        case LVM_INSERTCOLUMNA:
            return lParam ? InsertColumn(index, *reinterpret_cast<const LVCOLUMNA*>(lParam)) : -1;
        case LVM_DELETECOLUMN:
            return DeleteColumn(index);
        case LVM_GETCOLUMNA:
            return lParam ? GetColumn(index, reinterpret_cast<LVCOLUMNA*>(lParam)) : FALSE;
        case LVM_SETCOLUMNA:
            return lParam ? SetColumn(index, *reinterpret_cast<const LVCOLUMNA*>(lParam)) : FALSE;
        case LVM_GETCOLUMNWIDTH:
            return ColumnWidth(index);
        case LVM_SETCOLUMNWIDTH:
            // The width is read as a signed short, so the negative LVSCW_ autosize values arrive
            // intact.
            return SetColumnWidth(index, static_cast<short>(LOWORD(lParam)));
        case LVM_GETHEADER:
            return reinterpret_cast<LRESULT>(m_header);
        case LVM_GETIMAGELIST:
            // Any wParam other than LVSIL_SMALL or LVSIL_STATE means the normal list.
            return reinterpret_cast<LRESULT>(wParam == LVSIL_SMALL   ? m_smallImages
                                             : wParam == LVSIL_STATE ? m_stateImages
                                                                     : m_normalImages);
        case LVM_SETIMAGELIST: {
            HIMAGELIST& slot = wParam == LVSIL_SMALL   ? m_smallImages
                               : wParam == LVSIL_STATE ? m_stateImages
                                                       : m_normalImages;
            const HIMAGELIST previous = slot;
            slot = reinterpret_cast<HIMAGELIST>(lParam);
            Redraw();
            return reinterpret_cast<LRESULT>(previous);
        }
        case LVM_GETEXTENDEDLISTVIEWSTYLE:
            return static_cast<LRESULT>(m_extended);
        case LVM_SETEXTENDEDLISTVIEWSTYLE: {
            const DWORD previous = m_extended;
            // A zero mask replaces every bit; mask LVS_EX_GRIDLINES changes only that bit,
            // whatever else lParam holds.
            const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
            m_extended = (m_extended & ~mask) | (static_cast<DWORD>(lParam) & mask);
            Redraw();
            return static_cast<LRESULT>(previous);
        }
        case LVM_GETBKCOLOR:
            return static_cast<LRESULT>(m_bkColor);
        case LVM_SETBKCOLOR:
            m_bkColor = static_cast<COLORREF>(lParam);
            Redraw();
            return TRUE;
        case LVM_GETTEXTCOLOR:
            return static_cast<LRESULT>(m_textColor);
        case LVM_SETTEXTCOLOR:
            m_textColor = static_cast<COLORREF>(lParam);
            Redraw();
            return TRUE;
        case LVM_GETTEXTBKCOLOR:
            return static_cast<LRESULT>(m_textBkColor);
        case LVM_SETTEXTBKCOLOR:
            m_textBkColor = static_cast<COLORREF>(lParam);
            Redraw();
            return TRUE;
        case LVM_GETTOPINDEX:
            return m_top;
        case LVM_GETCOUNTPERPAGE:
            return RowsPerPage();
        case LVM_ENSUREVISIBLE:
            if (!Valid(index))
                return FALSE;
            EnsureVisible(index);
            return TRUE;
        case LVM_SCROLL:
            ScrollBy(static_cast<int>(wParam), static_cast<int>(lParam));
            return TRUE;
        case LVM_GETSTRINGWIDTHA:
            return lParam ? TextWidth(reinterpret_cast<const char*>(lParam)) : 0;
        case LVM_GETVIEWRECT:
            if (!lParam)
                return FALSE;
            *reinterpret_cast<RECT*>(lParam) = {0, 0, TotalWidth(), Count() * RowHeight()};
            return TRUE;
        case LVM_SORTITEMS:
            return SortItems(static_cast<LPARAM>(wParam), reinterpret_cast<PFNLVCOMPARE>(lParam));
        case LVM_REDRAWITEMS:
        case LVM_UPDATE:
            Redraw();
            return TRUE;
        case LVM_SETITEMCOUNT:
            // Accepted with no effect; rows exist only as they are inserted.
            return TRUE;
        default:
            return ControlWindow::Handle(message, wParam, lParam);
        }
    }

private:
    // One row. texts can be shorter than the column count, and missing entries read as empty;
    // state holds LVIS_ bits.
    struct Row {
        std::vector<std::string> texts; // one per column
        LPARAM data = 0;
        int image = -1;
        UINT state = 0;
    };

    int Count() const { return static_cast<int>(m_rows.size()); }
    bool Valid(int index) const { return index >= 0 && index < Count(); }
    // The count is asked from the header on each call; without a header it is 0.
    int Columns() const {
        return m_header ? static_cast<int>(::SendMessage(m_header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    }
    bool FullRow() const { return (m_extended & LVS_EX_FULLROWSELECT) != 0; }

    const std::string& TextOf(int row, int column) const {
        // The static empty string lets a missing text be returned by reference and still outlive
        // the call.
        static const std::string empty;
        const Row& data = m_rows[static_cast<size_t>(row)];
        return column >= 0 && column < static_cast<int>(data.texts.size())
                   ? data.texts[static_cast<size_t>(column)]
                   : empty;
    }

    // ---- header and geometry ------------------------------------------------

    bool CreateHeader() {
        // The header gets button titles unless LVS_NOSORTHEADER is set, and is visible only in
        // report view without LVS_NOCOLUMNHEADER.
        DWORD style = WS_CHILD | HDS_HORZ;
        if (!(Style() & LVS_NOSORTHEADER))
            style |= HDS_BUTTONS;
        if (!(Style() & LVS_NOCOLUMNHEADER) && (Style() & LVS_TYPEMASK) == LVS_REPORT)
            style |= WS_VISIBLE;
        // The header has a null id and no size yet; LayoutHeader gives it its place at the top of
        // the list.
        m_header = ::CreateWindowEx(0, WC_HEADERA, "", style, 0, 0, 0, 0, hwnd, nullptr, nullptr, nullptr);
        LayoutHeader();
        return m_header != nullptr;
    }

    void LayoutHeader() {
        if (!m_header)
            return;
        // The header is asked, through HDM_LAYOUT, for its place at the top of the client area.
        RECT area = Client();
        WINDOWPOS pos;
        HDLAYOUT layout;
        layout.prc = &area;
        layout.pwpos = &pos;
        ::SendMessage(m_header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
        const bool shown = !(Style() & LVS_NOCOLUMNHEADER);
        // Rows leave room for the header unless LVS_NOCOLUMNHEADER is set. The header is shifted
        // left by m_scrollX and widened by the same amount, so its titles scroll with the columns:
        // a 40-pixel scroll in a 300-pixel list puts it at x = -40 with width 340.
        m_headerHeight = shown ? pos.cy : 0;
        ::SetWindowPos(m_header, nullptr, pos.x - m_scrollX, pos.y, pos.cx + m_scrollX, pos.cy,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }

    int RowHeight() const {
        // The row height is the line height plus 4, or the small icon height plus 1 if that is
        // taller: a line of 16 gives 20, and a 24-pixel icon gives 25.
        int height = LineHeight() + 4;
        if (m_smallImages) {
            int width = 0, imageHeight = 0;
            ::ImageList_GetIconSize(m_smallImages, &width, &imageHeight);
            height = std::max(height, imageHeight + 1);
        }
        return height;
    }

    int RowsPerPage() const {
        const RECT client = Client();
        // The client height below the header, divided by the row height, and at least 1: (300 -
        // 24) / 20 = 13.
        return std::max(1, static_cast<int>(client.bottom - client.top - m_headerHeight) / RowHeight());
    }

    int ColumnLeft(int column) const {
        // The rectangle stays at 0 if the header refuses the request.
        RECT rect{0, 0, 0, 0};
        ::SendMessage(m_header, HDM_GETITEMRECT, static_cast<WPARAM>(column),
                      reinterpret_cast<LPARAM>(&rect));
        return rect.left;
    }

    int ColumnWidth(int column) const {
        HDITEMA item;
        item.mask = HDI_WIDTH;
        // 0 when the header rejects the column index.
        return ::SendMessage(m_header, HDM_GETITEMA, static_cast<WPARAM>(column),
                             reinterpret_cast<LPARAM>(&item))
                   ? item.cxy
                   : 0;
    }

    // One header message per column on each call.
    int TotalWidth() const {
        int width = 0;
        for (int i = 0; i < Columns(); ++i)
            width += ColumnWidth(i);
        return width;
    }

    int SmallImageWidth() const {
        if (!m_smallImages)
            return 0;
        int width = 0, height = 0;
        ::ImageList_GetIconSize(m_smallImages, &width, &height);
        return width;
    }

    RECT RowRect(int row) const {
        // Rows start below the header and move with both scroll positions: with a 24-pixel header,
        // 20-pixel rows and top 5, row 7 starts at y = 64.
        const int top = m_headerHeight + (row - m_top) * RowHeight();
        return {-m_scrollX, top, TotalWidth() - m_scrollX, top + RowHeight()};
    }

    // The cell of a column in a row.
    RECT CellRect(int row, int column) const {
        const RECT bounds = RowRect(row);
        // The cell takes the column's left edge and width from the header, inside the row's
        // scrolled bounds.
        RECT rect{bounds.left + ColumnLeft(column), bounds.top, 0, bounds.bottom};
        rect.right = rect.left + ColumnWidth(column);
        return rect;
    }

    // As LVM_GETSUBITEMRECT answers: subitem 0 with LVIR_BOUNDS is the row.
    RECT SubItemRect(int row, int column, int part) const {
        // Only column 0 splits into an icon part as wide as a small image and a label part after
        // it; other columns and parts give the whole cell.
        if (column == 0 && part == LVIR_BOUNDS)
            return RowRect(row);
        RECT rect = CellRect(row, column);
        if (column == 0) {
            const int icon = SmallImageWidth();
            if (part == LVIR_ICON)
                rect.right = rect.left + icon;
            else if (part == LVIR_LABEL)
                rect.left += icon;
        }
        return rect;
    }

    RECT ItemRect(int row, int part) const {
        // LVIR_SELECTBOUNDS is the whole row only with full-row selection, otherwise the first
        // cell; LVIR_BOUNDS and any other value give the row.
        switch (part) {
        case LVIR_ICON:
        case LVIR_LABEL:
            return SubItemRect(row, 0, part);
        case LVIR_SELECTBOUNDS:
            return FullRow() ? RowRect(row) : CellRect(row, 0);
        default:
            return RowRect(row);
        }
    }

    void HitTest(LVHITTESTINFO* info, bool subItems) const {
        const RECT client = Client();
        info->iItem = -1;
        info->iSubItem = 0;
        info->flags = 0;
        const POINT point = info->pt;
        // A point over the header or beside the client area is flagged and ends the test with no
        // item.
        if (point.y < m_headerHeight)
            info->flags |= LVHT_ABOVE;
        if (point.x < client.left)
            info->flags |= LVHT_TOLEFT;
        if (point.x >= client.right)
            info->flags |= LVHT_TORIGHT;
        if (info->flags) {
            return;
        }
        // With a 24-pixel header, 20-pixel rows and top 5, y = 70 gives row 5 + 2 = 7.
        const int row = m_top + (point.y - m_headerHeight) / RowHeight();
        if (row >= Count()) {
            // Past the last row there is no item, and LVHT_BELOW is added only when the point is
            // also below the client area.
            info->flags = LVHT_NOWHERE | (point.y >= client.bottom ? LVHT_BELOW : 0);
            return;
        }
        // The column under the point.
        int column = -1;
        // The first column whose cell contains x is the one under the point; x past the last
        // column gives no item.
        for (int i = 0; i < Columns(); ++i) {
            const RECT rect = CellRect(row, i);
            if (point.x >= rect.left && point.x < rect.right) {
                column = i;
                break;
            }
        }
        if (column < 0) {
            info->flags = LVHT_NOWHERE;
            return;
        }
        const RECT icon = SubItemRect(row, 0, LVIR_ICON);
        // Points in column 0 left of the icon's right edge count as on the icon; with no image
        // list the icon width is 0, so it is always the label.
        const bool onIcon = column == 0 && point.x < icon.right;
        // Without full-row selection only the first column is the item.
        if (column > 0 && !FullRow() && !subItems) {
            info->flags = LVHT_NOWHERE;
            return;
        }
        info->iItem = row;
        info->iSubItem = subItems ? column : 0;
        info->flags = onIcon ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
    }

    int TextWidth(const char* text) const {
        // Measures with the list's font on a window DC, and puts the old object back before
        // releasing the DC.
        HDC dc = ::GetDC(hwnd);
        const HGDIOBJ old = ::SelectObject(dc, Font());
        SIZE size{0, 0};
        ::GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &size);
        ::SelectObject(dc, old);
        ::ReleaseDC(hwnd, dc);
        return size.cx;
    }

    // ---- scrolling ----------------------------------------------------------

    void ScrollRows(int rows) {
        // The top row stays between 0 and count - RowsPerPage(); a list shorter than a page keeps
        // top 0.
        const int top = std::clamp(m_top + rows, 0, std::max(0, Count() - RowsPerPage()));
        if (top == m_top)
            return;
        m_top = top;
        Redraw();
    }

    void ScrollBy(int dx, int dy) {
        // Pixels are rounded away from zero to whole rows: with 20-pixel rows, dy = 25 scrolls 2
        // rows and dy = -5 scrolls 1 up. The horizontal offset is then clamped to 0 through total
        // width minus client width, and the header moves with it.
        ScrollRows(dy / RowHeight() + (dy % RowHeight() != 0 ? (dy > 0 ? 1 : -1) : 0));
        const RECT client = Client();
        const int maxX = std::max(0, TotalWidth() - static_cast<int>(client.right - client.left));
        const int x = std::clamp(m_scrollX + dx, 0, maxX);
        if (x != m_scrollX) {
            m_scrollX = x;
            LayoutHeader();
            Redraw();
        }
    }

    // Scrolls as little as needed: with top 0 and 13 rows per page, row 20 gives a scroll of 8,
    // making it the last visible row.
    void EnsureVisible(int row) {
        if (row < m_top)
            ScrollRows(row - m_top);
        else if (row >= m_top + RowsPerPage())
            ScrollRows(row - (m_top + RowsPerPage()) + 1);
    }

    // ---- items ---------------------------------------------------------------

    int InsertItem(const LVITEMA& item) {
        // Only whole items can be inserted; subitem text is set afterwards with LVM_SETITEMTEXTA.
        if (item.iSubItem != 0)
            return -1;
        Row row;
        // Every row has at least one text, even before any column exists.
        row.texts.resize(static_cast<size_t>(std::max(1, Columns())));
        if ((item.mask & LVIF_TEXT) && item.pszText)
            row.texts[0] = item.pszText;
        if (item.mask & LVIF_PARAM)
            row.data = item.lParam;
        if (item.mask & LVIF_IMAGE)
            row.image = item.iImage;
        if (item.mask & LVIF_STATE)
            row.state = item.state & item.stateMask;
        // The requested position is clamped to 0 through Count().
        int at = std::clamp(item.iItem, 0, Count());
        // A sort style overrides the requested position. The new row goes before the first row
        // that sorts after it (or before it, when descending), comparing case-folded first-column
        // texts, so it lands after any equal rows.
        if (Style() & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
            const bool ascending = (Style() & LVS_SORTASCENDING) != 0;
            const std::string key = platform::GbkFoldCase(row.texts[0]);
            at = 0;
            while (at < Count()) {
                const std::string other = platform::GbkFoldCase(m_rows[static_cast<size_t>(at)].texts[0]);
                if (ascending ? key < other : key > other)
                    break;
                ++at;
            }
        }
        m_rows.insert(m_rows.begin() + at, std::move(row));
        // The selection mark follows its row when a row is inserted at or above it.
        if (m_mark >= at)
            ++m_mark;
        Redraw();
        NMLISTVIEW note;
        note.iItem = at;
        // The parent learns the index the row actually got.
        NotifyParent(note.hdr, LVN_INSERTITEM);
        return at;
    }

    BOOL DeleteItem(int index) {
        if (!Valid(index))
            return FALSE;
        NMLISTVIEW note;
        note.iItem = index;
        note.lParam = m_rows[static_cast<size_t>(index)].data;
        // The parent is told before removal and receives the row's data, so it can release what
        // the data refers to.
        NotifyParent(note.hdr, LVN_DELETEITEM);
        if (!Valid(index)) // the parent may have changed the list meanwhile
            return FALSE;
        m_rows.erase(m_rows.begin() + index);
        if (m_mark == index)
            m_mark = -1;
        else if (m_mark > index)
            --m_mark;
        // The top row is clamped into the shorter list.
        m_top = std::clamp(m_top, 0, std::max(0, Count() - 1));
        Redraw();
        return TRUE;
    }

    BOOL DeleteAllItems() {
        NMLISTVIEW note;
        note.iItem = -1;
        // FALSE asks for LVN_DELETEITEM of every item as well.
        if (!NotifyParent(note.hdr, LVN_DELETEALLITEMS)) {
            // Rows are reported in index order; nothing is removed until every notice has been
            // sent.
            for (int i = 0; i < Count(); ++i) {
                NMLISTVIEW each;
                each.iItem = i;
                each.lParam = m_rows[static_cast<size_t>(i)].data;
                NotifyParent(each.hdr, LVN_DELETEITEM);
            }
        }
        // Rows are cleared whatever the parent answered.
        m_rows.clear();
        m_top = 0;
        m_mark = -1;
        Redraw();
        return TRUE;
    }

    BOOL GetItem(LVITEMA* item) const {
        // Text comes from the requested subitem, while data, image and state always come from the
        // row.
        if (!Valid(item->iItem))
            return FALSE;
        const Row& row = m_rows[static_cast<size_t>(item->iItem)];
        if ((item->mask & LVIF_TEXT) && item->pszText && item->cchTextMax > 0)
            platform::GbkCopyTerminated(item->pszText, static_cast<size_t>(item->cchTextMax),
                                        TextOf(item->iItem, item->iSubItem));
        if (item->mask & LVIF_PARAM)
            item->lParam = row.data;
        if (item->mask & LVIF_IMAGE)
            item->iImage = row.image;
        if (item->mask & LVIF_STATE)
            item->state = row.state & item->stateMask;
        return TRUE;
    }

    BOOL SetItem(const LVITEMA& item) {
        // Subitem 0 is accepted even with no columns; any later subitem must be an existing
        // column.
        if (!Valid(item.iItem) || item.iSubItem < 0 || (item.iSubItem > 0 && item.iSubItem >= Columns()))
            return FALSE;
        Row& row = m_rows[static_cast<size_t>(item.iItem)];
        if (item.mask & LVIF_TEXT) {
            // The row's text list grows to reach the subitem; the gap in between reads as empty.
            if (static_cast<int>(row.texts.size()) <= item.iSubItem)
                row.texts.resize(static_cast<size_t>(item.iSubItem) + 1);
            row.texts[static_cast<size_t>(item.iSubItem)] = item.pszText ? item.pszText : "";
        }
        // Data and image belong to the row, so only subitem 0 changes them.
        if (item.iSubItem == 0) {
            if (item.mask & LVIF_PARAM)
                row.data = item.lParam;
            if (item.mask & LVIF_IMAGE)
                row.image = item.iImage;
        }
        Redraw();
        // State goes through ChangeState, with its notifications and the single-selection and
        // single-focus rules.
        if (item.mask & LVIF_STATE)
            ChangeState(item.iItem, item.state, item.stateMask);
        return TRUE;
    }

    // Changes an item's state bits, with LVN_ITEMCHANGING (which may refuse)
    // and LVN_ITEMCHANGED; a single-selection list keeps one selected item,
    // and one item has the focus.
    void ChangeState(int index, UINT state, UINT mask) {
        Row& row = m_rows[static_cast<size_t>(index)];
        const UINT old = row.state;
        // Only the masked bits change: old state SELECTED|FOCUSED with state 0 and mask SELECTED
        // gives FOCUSED.
        const UINT wanted = (old & ~mask) | (state & mask);
        if (wanted == old)
            return;
        NMLISTVIEW note;
        note.iItem = index;
        note.uOldState = old;
        note.uNewState = wanted;
        note.uChanged = LVIF_STATE;
        note.lParam = row.data;
        // A nonzero answer to LVN_ITEMCHANGING leaves the row as it was.
        if (NotifyParent(note.hdr, LVN_ITEMCHANGING))
            return;
        // The parent may have removed rows while handling the notification.
        if (!Valid(index))
            return;
        // In a single-selection list, other rows are deselected first, each through ChangeState
        // with its own notifications, which the parent may refuse.
        if ((wanted & LVIS_SELECTED) && !(old & LVIS_SELECTED) && (Style() & LVS_SINGLESEL))
            for (int i = 0; i < Count(); ++i)
                if (i != index && (m_rows[static_cast<size_t>(i)].state & LVIS_SELECTED))
                    ChangeState(i, 0, LVIS_SELECTED);
        // Only one row keeps LVIS_FOCUSED: gaining focus takes it from every other row.
        if ((wanted & LVIS_FOCUSED) && !(old & LVIS_FOCUSED))
            for (int i = 0; i < Count(); ++i)
                if (i != index && (m_rows[static_cast<size_t>(i)].state & LVIS_FOCUSED))
                    ChangeState(i, 0, LVIS_FOCUSED);
        // Checked again because the nested changes notified the parent too.
        if (!Valid(index))
            return;
        // The new state is the one computed before the notifications, and the same record is sent
        // as LVN_ITEMCHANGED.
        m_rows[static_cast<size_t>(index)].state = wanted;
        Redraw();
        NotifyParent(note.hdr, LVN_ITEMCHANGED);
    }

    int NextItem(int start, UINT flags) const {
        // LVNI_ABOVE and LVNI_BELOW return the neighbour regardless of state. Otherwise the first
        // row after start with every wanted bit is returned; with neither bit requested, any row
        // matches, so start -1 gives 0.
        const UINT wanted =
            (flags & LVNI_SELECTED ? LVIS_SELECTED : 0) | (flags & LVNI_FOCUSED ? LVIS_FOCUSED : 0);
        if (flags & LVNI_ABOVE)
            return start > 0 && Valid(start - 1) ? start - 1 : -1;
        if (flags & LVNI_BELOW)
            return Valid(start + 1) ? start + 1 : -1;
        for (int i = std::max(0, start + 1); i < Count(); ++i)
            if ((m_rows[static_cast<size_t>(i)].state & wanted) == wanted)
                return i;
        return -1;
    }

    int Find(int start, const LVFINDINFOA& info) const {
        const int count = Count();
        // A start of -1 searches from row 0; otherwise the search begins after start.
        const int first = start < 0 ? 0 : start + 1;
        // Without LVFI_WRAP the search stops at the end: with 10 rows and start 6 it checks 7, 8
        // and 9. With the flag it takes count steps, wrapping around.
        const int steps = (info.flags & LVFI_WRAP) ? count : count - std::min(first, count);
        for (int step = 0; step < steps; ++step) {
            // The max keeps the modulo from dividing by zero on an empty list.
            const int i = (first + step) % std::max(1, count);
            const Row& row = m_rows[static_cast<size_t>(i)];
            // LVFI_PARAM compares only the row data, ignoring any string.
            if (info.flags & LVFI_PARAM) {
                if (row.data == info.lParam)
                    return i;
                continue;
            }
            // With neither string flag, or with a null string, no row matches.
            if (!(info.flags & (LVFI_STRING | LVFI_PARTIAL)) || !info.psz)
                continue;
            const std::string wanted = info.psz;
            const std::string& text = row.texts[0];
            // Both compare the first column ignoring case: LVFI_PARTIAL needs only a matching
            // prefix, otherwise the whole text must match.
            const bool match = (info.flags & LVFI_PARTIAL)
                                   ? text.size() >= wanted.size() &&
                                         platform::GbkEqualsNoCase(text.substr(0, wanted.size()), wanted)
                                   : platform::GbkEqualsNoCase(text, wanted);
            if (match)
                return i;
        }
        return -1;
    }

    BOOL SortItems(LPARAM sortParam, PFNLVCOMPARE compare) {
        if (!compare)
            return FALSE;
        // The caller's function compares row data; the stable sort keeps rows it finds equal in
        // their order.
        std::stable_sort(m_rows.begin(), m_rows.end(),
                         [&](const Row& a, const Row& b) { return compare(a.data, b.data, sortParam) < 0; });
        Redraw();
        return TRUE;
    }

    // ---- columns --------------------------------------------------------------

    int InsertColumn(int index, const LVCOLUMNA& column) {
        if (index < 0)
            return -1;
        index = std::min(index, Columns());
        HDITEMA item;
        item.mask = HDI_FORMAT | HDI_WIDTH | HDI_TEXT;
        // Only the justification bits are taken from the column, left if none is given; the header
        // item always has text.
        item.fmt = HDF_STRING | ((column.mask & LVCF_FMT) ? (column.fmt & LVCFMT_JUSTIFYMASK) : HDF_LEFT);
        item.cxy = (column.mask & LVCF_WIDTH) ? column.cx : 0;
        // Width 0 and no title unless the mask supplies them.
        item.pszText = (column.mask & LVCF_TEXT) ? column.pszText : nullptr;
        const int at = static_cast<int>(::SendMessage(m_header, HDM_INSERTITEMA, static_cast<WPARAM>(index),
                                                      reinterpret_cast<LPARAM>(&item)));
        if (at < 0)
            return -1;
        // The rows make room for the new column's texts.
        for (Row& row : m_rows)
            if (static_cast<int>(row.texts.size()) >= at && Columns() > 1)
                row.texts.insert(row.texts.begin() + at, std::string());
        Redraw();
        return at;
    }

    // Removes the header item and the matching text of each row; a row left with no texts gets one
    // empty text back.
    BOOL DeleteColumn(int index) {
        if (index < 0 || index >= Columns())
            return FALSE;
        ::SendMessage(m_header, HDM_DELETEITEM, static_cast<WPARAM>(index), 0);
        for (Row& row : m_rows) {
            if (index < static_cast<int>(row.texts.size()))
                row.texts.erase(row.texts.begin() + index);
            if (row.texts.empty())
                row.texts.emplace_back();
        }
        Redraw();
        return TRUE;
    }

    BOOL GetColumn(int index, LVCOLUMNA* column) const {
        if (index < 0 || index >= Columns())
            return FALSE;
        HDITEMA item;
        // Asks the header for format and width, and for the title only when the caller wants text,
        // into the caller's buffer.
        item.mask = HDI_FORMAT | HDI_WIDTH | ((column->mask & LVCF_TEXT) ? HDI_TEXT : 0);
        item.pszText = column->pszText;
        item.cchTextMax = column->cchTextMax;
        ::SendMessage(m_header, HDM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        if (column->mask & LVCF_FMT)
            column->fmt = item.fmt & LVCFMT_JUSTIFYMASK;
        if (column->mask & LVCF_WIDTH)
            column->cx = item.cxy;
        if (column->mask & LVCF_SUBITEM)
            column->iSubItem = index;
        // Column order equals index here.
        if (column->mask & LVCF_ORDER)
            column->iOrder = index;
        return TRUE;
    }

    BOOL SetColumn(int index, const LVCOLUMNA& column) {
        if (index < 0 || index >= Columns())
            return FALSE;
        HDITEMA item;
        if (column.mask & LVCF_FMT) {
            item.mask |= HDI_FORMAT;
            item.fmt = HDF_STRING | (column.fmt & LVCFMT_JUSTIFYMASK);
        }
        if (column.mask & LVCF_WIDTH) {
            item.mask |= HDI_WIDTH;
            item.cxy = column.cx;
        }
        if (column.mask & LVCF_TEXT) {
            item.mask |= HDI_TEXT;
            item.pszText = column.pszText;
        }
        ::SendMessage(m_header, HDM_SETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        Redraw();
        return TRUE;
    }

    // Autosizing takes the widest text in the column over all rows, and also the title (up to 255
    // bytes) with LVSCW_AUTOSIZE_USEHEADER, then adds both pads and, for column 0, the icon:
    // widest 80 with a 16-pixel icon gives 80 + 12 + 16 = 108.
    BOOL SetColumnWidth(int index, int width) {
        if (index < 0 || index >= Columns())
            return FALSE;
        if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
            int widest = 0;
            for (int i = 0; i < Count(); ++i)
                widest = std::max(widest, TextWidth(TextOf(i, index).c_str()));
            if (width == LVSCW_AUTOSIZE_USEHEADER) {
                char title[256] = {};
                LVCOLUMNA column;
                column.mask = LVCF_TEXT;
                column.pszText = title;
                column.cchTextMax = sizeof title;
                GetColumn(index, &column);
                widest = std::max(widest, TextWidth(title));
            }
            width = widest + 2 * kTextPad + (index == 0 ? SmallImageWidth() : 0);
        }
        HDITEMA item;
        item.mask = HDI_WIDTH;
        // A negative width that is not an autosize value becomes 0.
        item.cxy = std::max(0, width);
        ::SendMessage(m_header, HDM_SETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        Redraw();
        return TRUE;
    }

    // ---- input and notifications ---------------------------------------------

    // The header's notifications go on to the list's parent (which may veto a
    // drag); a click on a title becomes LVN_COLUMNCLICK.
    LRESULT HeaderNotification(NMHDR* header) {
        // Ignores notifications from any window other than its own header, and all of them when
        // there is no parent.
        if (!header || header->hwndFrom != m_header || !Parent())
            return 0;
        // The header's notification goes to the parent unchanged with the header's id, and the
        // parent's answer goes back, so the parent can refuse a column drag or a width change.
        const LRESULT answer = ::SendMessage(Parent(), WM_NOTIFY, static_cast<WPARAM>(header->idFrom),
                                             reinterpret_cast<LPARAM>(header));
        const UINT code = header->code;
        if (code == HDN_ITEMCLICKA || code == HDN_ITEMCLICKW) {
            NMLISTVIEW note;
            // A title click is reported again as LVN_COLUMNCLICK, with the column in iSubItem.
            note.iSubItem = reinterpret_cast<NMHEADERA*>(header)->iItem;
            NotifyParent(note.hdr, LVN_COLUMNCLICK);
        } else if (code == HDN_ITEMCHANGEDA || code == HDN_ITEMCHANGEDW || code == HDN_ENDTRACKA ||
                   code == HDN_ENDTRACKW) {
            // Rows are repainted once a column width has settled.
            Redraw();
        }
        return answer;
    }

    // With Ctrl the row's selection toggles; with Shift every row from the mark to the row is
    // selected; otherwise only the row. Both keys are ignored in single-selection lists, and Shift
    // also needs a valid mark.
    void Select(int row, WPARAM keys) {
        const bool control = (keys & MK_CONTROL) && !(Style() & LVS_SINGLESEL);
        const bool shift = (keys & MK_SHIFT) && !(Style() & LVS_SINGLESEL) && Valid(m_mark);
        if (control) {
            ChangeState(row, m_rows[static_cast<size_t>(row)].state ^ LVIS_SELECTED, LVIS_SELECTED);
        } else {
            // Mark 3 and row 6 select rows 3 to 6 and clear every other row.
            const int from = shift ? std::min(m_mark, row) : row;
            const int to = shift ? std::max(m_mark, row) : row;
            for (int i = 0; i < Count(); ++i)
                if (i < from || i > to)
                    ChangeState(i, 0, LVIS_SELECTED);
            for (int i = from; i <= to && Valid(i); ++i)
                ChangeState(i, LVIS_SELECTED, LVIS_SELECTED);
        }
        // The clicked row takes the focus from whichever row had it.
        if (Valid(row))
            ChangeState(row, LVIS_FOCUSED, LVIS_FOCUSED);
        // Shift keeps the mark, so later Shift-clicks extend from the same anchor.
        if (!shift)
            m_mark = row;
        EnsureVisible(row);
    }

    void ButtonDown(UINT message, WPARAM keys, POINT point) {
        ::SetFocus(hwnd);
        LVHITTESTINFO info;
        info.pt = point;
        // Whether the point is on an item follows the LVM_HITTEST rule, so without full-row
        // selection a press on a later column counts as empty space.
        HitTest(&info, false);
        if (info.iItem >= 0) {
            // A right click keeps a selection that holds the item.
            if (message == WM_LBUTTONDOWN || !(m_rows[static_cast<size_t>(info.iItem)].state & LVIS_SELECTED))
                Select(info.iItem, keys);
        } else if (message == WM_LBUTTONDOWN && !(keys & (MK_CONTROL | MK_SHIFT))) {
            for (int i = 0; i < Count(); ++i)
                ChangeState(i, 0, LVIS_SELECTED);
        }
        // The pending flags tie the button-up handlers to a press inside this list.
        if (message == WM_LBUTTONDOWN)
            m_clickPending = true;
        else
            m_rightPending = true;
    }

    void RightButtonUp(POINT point) {
        if (!m_rightPending)
            return;
        m_rightPending = false;
        // A nonzero answer to NM_RCLICK stops the context menu.
        if (Activate(NM_RCLICK, point))
            return;
        // The point goes to screen coordinates for WM_CONTEXTMENU, which Handle passes on to the
        // parent.
        POINT screen = point;
        ::ClientToScreen(hwnd, &screen);
        ::SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd),
                      MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
    }

    // Uses the subitem hit test. A miss reports item -1 and no row data; the parent's answer is
    // returned.
    LRESULT Activate(UINT code, POINT point) {
        LVHITTESTINFO info;
        info.pt = point;
        HitTest(&info, true);
        NMITEMACTIVATE note;
        note.iItem = info.iItem;
        note.iSubItem = info.iSubItem;
        note.ptAction = point;
        if (info.iItem >= 0)
            note.lParam = m_rows[static_cast<size_t>(info.iItem)].data;
        note.uKeyFlags = 0;
        return NotifyParent(note.hdr, code);
    }

    void KeyDown(UINT key) {
        NMLVKEYDOWN note;
        note.wVKey = static_cast<WORD>(key);
        // LVN_KEYDOWN is sent for every key, even on an empty list, before any navigation.
        NotifyParent(note.hdr, LVN_KEYDOWN);
        if (Count() == 0)
            return;
        // With no focused row (-1), VK_UP and VK_DOWN both move to row 0.
        const int focus = NextItem(-1, LVNI_FOCUSED);
        int target = focus;
        switch (key) {
        case VK_UP:
            target = std::max(0, focus - 1);
            break;
        case VK_DOWN:
            target = std::min(Count() - 1, focus + 1);
            break;
        case VK_HOME:
            target = 0;
            break;
        case VK_END:
            target = Count() - 1;
            break;
        case VK_PRIOR:
            target = std::max(0, focus - RowsPerPage());
            break;
        case VK_NEXT:
            target = std::min(Count() - 1, focus + RowsPerPage());
            break;
        case VK_RETURN: {
            NMHDR header;
            NotifyParent(header, NM_RETURN);
            return;
        }
        default:
            return;
        }
        // The new row is selected as if clicked without Ctrl or Shift, which also scrolls it into
        // view.
        if (target >= 0 && target != focus)
            Select(target, 0);
    }

    // ---- drawing --------------------------------------------------------------

    COLORREF Resolve(COLORREF colour, int fallback) const {
        // CLR_DEFAULT and CLR_NONE both fall back to the given system colour.
        return colour == CLR_DEFAULT || colour == CLR_NONE ? ::GetSysColor(fallback) : colour;
    }

    // Sets the stage and returns the parent's NM_CUSTOMDRAW answer.
    LRESULT CustomDraw(NMLVCUSTOMDRAW& draw, DWORD stage) {
        draw.nmcd.dwDrawStage = stage;
        return NotifyParent(draw.nmcd.hdr, NM_CUSTOMDRAW);
    }

    void Paint(HDC dc, const RECT& client) override {
        // The background is filled before the parent is asked, so it is painted even when the
        // parent skips the default drawing.
        const COLORREF background = Resolve(m_bkColor, COLOR_WINDOW);
        ::FillSolidRect(dc, &client, background);
        NMLVCUSTOMDRAW draw;
        draw.nmcd.hdc = dc;
        draw.nmcd.rc = client;
        // The whole-list answer decides the rest: CDRF_SKIPDEFAULT stops here, and
        // CDRF_NOTIFYITEMDRAW and CDRF_NOTIFYPOSTPAINT ask for the later stages.
        const LRESULT whole = CustomDraw(draw, CDDS_PREPAINT);
        if (whole & CDRF_SKIPDEFAULT)
            return;
        // The font selected now is put back before each subitem notification and after each row.
        const HGDIOBJ listFont = ::GetCurrentObject(dc, OBJ_FONT);
        ::SetBkMode(dc, TRANSPARENT);
        const int bottom = client.bottom;
        for (int row = m_top; row < Count(); ++row) {
            const RECT bounds = RowRect(row);
            if (bounds.top >= bottom)
                break;
            PaintRow(dc, row, whole, listFont);
        }
        // Grid lines are drawn over the rows.
        if (m_extended & LVS_EX_GRIDLINES)
            PaintGrid(dc, client);
        if (whole & CDRF_NOTIFYPOSTPAINT) {
            draw.nmcd.rc = client;
            CustomDraw(draw, CDDS_POSTPAINT);
        }
    }

    void PaintRow(HDC dc, int row, LRESULT whole, HGDIOBJ listFont) {
        const Row& data = m_rows[static_cast<size_t>(row)];
        // Selection shows only while the list has focus or has LVS_SHOWSELALWAYS.
        const bool showSelection = Focused() || (Style() & LVS_SHOWSELALWAYS);
        NMLVCUSTOMDRAW draw;
        draw.nmcd.hdc = dc;
        draw.nmcd.rc = RowRect(row);
        draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(row);
        draw.nmcd.lItemlParam = data.data;
        draw.nmcd.uItemState = ((data.state & LVIS_SELECTED) && showSelection ? CDIS_SELECTED : 0) |
                               (data.state & LVIS_FOCUSED && Focused() ? CDIS_FOCUS : 0);
        draw.clrText = Resolve(m_textColor, COLOR_WINDOWTEXT);
        // CLR_NONE is kept for the text background, meaning cells get no fill.
        draw.clrTextBk = m_textBkColor == CLR_NONE ? CLR_NONE : Resolve(m_textBkColor, COLOR_WINDOW);
        LRESULT item = CDRF_DODEFAULT;
        if (whole & CDRF_NOTIFYITEMDRAW) {
            item = CustomDraw(draw, CDDS_ITEMPREPAINT);
            if (item & CDRF_SKIPDEFAULT)
                return;
        }
        // Each cell starts from this copy of the row's record, so what one cell changes does not
        // carry to the next.
        const NMLVCUSTOMDRAW itemDraw = draw;
        for (int column = 0; column < Columns(); ++column) {
            NMLVCUSTOMDRAW sub = itemDraw;
            sub.iSubItem = column;
            sub.nmcd.rc = CellRect(row, column);
            // Subitem notifications are sent only when the item stage asked for them with
            // CDRF_NOTIFYSUBITEMDRAW.
            if (item & CDRF_NOTIFYSUBITEMDRAW) {
                // Each subitem starts with the list's font; the parent may
                // select another one for it.
                ::SelectObject(dc, listFont);
                const LRESULT answer = CustomDraw(sub, CDDS_ITEMPREPAINT | CDDS_SUBITEM);
                if (answer & CDRF_SKIPDEFAULT)
                    continue;
            }
            PaintSubItem(dc, row, column, sub);
        }
        ::SelectObject(dc, listFont);
        // The post-paint stage gets the row's own rectangle again.
        if (item & CDRF_NOTIFYPOSTPAINT) {
            draw.nmcd.rc = RowRect(row);
            CustomDraw(draw, CDDS_ITEMPOSTPAINT);
        }
    }

    void PaintSubItem(HDC dc, int row, int column, const NMLVCUSTOMDRAW& draw) {
        const Row& data = m_rows[static_cast<size_t>(row)];
        // The highlight covers only column 0 unless full-row selection is on.
        const bool selected = (draw.nmcd.uItemState & CDIS_SELECTED) && (column == 0 || FullRow());
        RECT cell = draw.nmcd.rc;
        // With a small image list, column 0's text starts after the icon area even in a row with
        // no image.
        if (column == 0 && m_smallImages) {
            const RECT icon = SubItemRect(row, 0, LVIR_ICON);
            int width = 0, height = 0;
            ::ImageList_GetIconSize(m_smallImages, &width, &height);
            if (data.image >= 0)
                ::ImageList_Draw(m_smallImages, data.image, dc, icon.left,
                                 icon.top + (icon.bottom - icon.top - height) / 2, ILD_TRANSPARENT);
            cell.left = icon.right;
        }
        COLORREF text = draw.clrText;
        if (selected) {
            ::FillSolidRect(dc, &cell, ::GetSysColor(Focused() ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
            text = ::GetSysColor(Focused() ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
        } else if (draw.clrTextBk != CLR_NONE) {
            ::FillSolidRect(dc, &cell, draw.clrTextBk);
        }
        ::SetTextColor(dc, text);
        RECT label = cell;
        label.left += kTextPad;
        label.right -= kTextPad;
        UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
        HDITEMA header;
        header.mask = HDI_FORMAT;
        ::SendMessage(m_header, HDM_GETITEMA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&header));
        if ((header.fmt & HDF_JUSTIFYMASK) == HDF_CENTER)
            format |= DT_CENTER;
        else if ((header.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT)
            format |= DT_RIGHT;
        const std::string& value = TextOf(row, column);
        if (label.right > label.left && !value.empty())
            ::DrawText(dc, value.c_str(), static_cast<int>(value.size()), &label, format);
        // The focus rectangle is drawn with column 0: the whole row with full-row selection,
        // otherwise the first cell.
        if (column == 0 && (draw.nmcd.uItemState & CDIS_FOCUS)) {
            RECT focus = FullRow() ? RowRect(row) : cell;
            ::DrawFocusRect(dc, &focus);
        }
    }

    void PaintGrid(HDC dc, const RECT& client) {
        const HBRUSH line = ::GetSysColorBrush(COLOR_BTNFACE);
        // A horizontal rule sits on the last pixel of each row from the top row on, including one
        // past the last row, and stops at the client bottom.
        for (int row = m_top; row <= Count(); ++row) {
            const int y = m_headerHeight + (row - m_top + 1) * RowHeight() - 1;
            if (y >= client.bottom)
                break;
            const RECT rule{client.left, y, client.right, y + 1};
            ::FillRect(dc, &rule, line);
        }
        // Vertical rules sit on the last pixel of each column, shifted with the horizontal scroll.
        int x = -m_scrollX;
        for (int column = 0; column < Columns(); ++column) {
            x += ColumnWidth(column);
            const RECT rule{x - 1, m_headerHeight, x, client.bottom};
            ::FillRect(dc, &rule, line);
        }
    }

    // m_mark is the anchor for Shift selection (-1 none), m_top the first visible row, and
    // m_scrollX the horizontal scroll in pixels; the pending flags pair each button release with a
    // press inside the list.
    HWND m_header = nullptr;
    std::vector<Row> m_rows;
    HIMAGELIST m_smallImages = nullptr;
    HIMAGELIST m_normalImages = nullptr;
    HIMAGELIST m_stateImages = nullptr;
    DWORD m_extended = 0;
    COLORREF m_bkColor = CLR_DEFAULT;
    COLORREF m_textColor = CLR_DEFAULT;
    COLORREF m_textBkColor = CLR_DEFAULT;
    int m_headerHeight = 0;
    int m_top = 0;
    int m_scrollX = 0;
    int m_mark = -1;
    bool m_clickPending = false;
    bool m_rightPending = false;
};

} // namespace

// Window procedure for the "SysListView32" class.
WNDPROC ListViewProc() {
    return &ControlProc<ListViewControl>;
}

} // namespace platform::controls
