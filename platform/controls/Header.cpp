// The "SysHeader32" window class.

#include "platform/controls/Header.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/Gbk.h"
#include "platform/controls/ControlWindow.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/ImageList.h"
#include "platform/gdi/Rect.h"
#include "platform/gdi/SystemMetrics.h"
#include "platform/user/Input.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Window.h"
#include "platform/user/WindowPos.h"

namespace platform::controls {

namespace {

// How near a divider the mouse must be to drag it.
constexpr int kDividerReach = 4;

// Header control window. Items sit left to right from x = 0, and an item's left edge is the sum of
// the widths before it. The mouse either drags a divider to resize an item or presses an item as a
// button. Width changes and clicks are reported to the parent as notifications, some of which the
// parent can refuse.
class HeaderControl : public ControlWindow {
public:
    // wParam is read as an item index for every message, and each case checks it against the count
    // taken here before touching m_items.
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        const int count = static_cast<int>(m_items.size());
        const int index = static_cast<int>(wParam);
        switch (message) {
        case HDM_GETITEMCOUNT:
            return count;
        case HDM_INSERTITEMA:
            // Insert rejects a null item or a negative index; an index past the end appends, so
            // inserting at 100 into 3 items lands at 3.
            return Insert(index, reinterpret_cast<const HDITEMA*>(lParam));
        case HDM_DELETEITEM:
            if (index < 0 || index >= count)
                return FALSE;
            // Later items move one place left, so their rectangles shift left by the removed
            // item's width.
            m_items.erase(m_items.begin() + index);
            Redraw();
            return TRUE;
        case HDM_GETITEMA:
            // A null HDITEMA pointer or an out-of-range index gives FALSE and leaves the caller's
            // structure untouched.
            return index >= 0 && index < count && lParam ? GetItem(index, reinterpret_cast<HDITEMA*>(lParam))
                                                         : FALSE;
        case HDM_SETITEMA:
            return index >= 0 && index < count && lParam
                       ? SetItem(index, reinterpret_cast<const HDITEMA*>(lParam))
                       : FALSE;
        case HDM_GETITEMRECT:
            if (index < 0 || index >= count || !lParam)
                return FALSE;
            *reinterpret_cast<RECT*>(lParam) = ItemRect(index);
            return TRUE;
        case HDM_LAYOUT:
            // Layout gives the header a place at the top of the caller's area and moves that
            // area's top down by the header height.
            return Layout(reinterpret_cast<HDLAYOUT*>(lParam));
        case HDM_HITTEST: {
            auto* info = reinterpret_cast<HDHITTESTINFO*>(lParam);
            if (!info)
                return -1;
            // iItem stays -1 when the point is on no item and no divider, so the message then
            // returns -1.
            HitTest(info);
            return info->iItem;
        }
        case HDM_SETIMAGELIST: {
            // Only the handle is stored; the previous list goes back to the caller and nothing
            // here frees it.
            const HIMAGELIST previous = m_images;
            m_images = reinterpret_cast<HIMAGELIST>(lParam);
            Redraw();
            return reinterpret_cast<LRESULT>(previous);
        }
        case HDM_GETIMAGELIST:
            return reinterpret_cast<LRESULT>(m_images);
        case HDM_ORDERTOINDEX:
            // Items are never reordered here, so display order equals index and the order is
            // returned unchanged.
            return index;
        case WM_LBUTTONDOWN:
            ButtonDown({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_MOUSEMOVE:
            MouseMove({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_LBUTTONUP:
            ButtonUp({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_LBUTTONDBLCLK: {
            HDHITTESTINFO info;
            info.pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            HitTest(&info);
            // A divider takes precedence, since HitTest never reports both HHT_ONDIVIDER and
            // HHT_ONHEADER.
            if (info.flags & HHT_ONDIVIDER)
                Notify(HDN_DIVIDERDBLCLICKA, info.iItem);
            else if (info.flags & HHT_ONHEADER)
                Notify(HDN_ITEMDBLCLICKA, info.iItem);
            return 0;
        }
        case WM_CAPTURECHANGED:
            // The lParam of WM_CAPTURECHANGED is the window gaining capture; if capture goes to
            // any other window, a running drag ends with HDN_ENDTRACKA.
            if (m_tracking >= 0 && reinterpret_cast<HWND>(lParam) != hwnd)
                EndTrack();
            // Any pressed button pops back up on a capture change, so no item is left drawn
            // sunken.
            m_pressed = -1;
            Redraw();
            return 0;
        case WM_SETCURSOR:
            // Goes straight to the default window procedure rather than ControlWindow::Handle.
            return ::DefWindowProc(hwnd, message, wParam, lParam);
        default:
            return ControlWindow::Handle(message, wParam, lParam);
        }
    }

private:
    // One header item. The format defaults to left-aligned text, and an image of -1 means none.
    struct Item {
        std::string text;
        int width = 0;
        int format = HDF_LEFT | HDF_STRING;
        LPARAM data = 0;
        int image = -1;
        HBITMAP bitmap = nullptr;
    };

    // Returns the index used, or -1. The new item starts from the Item defaults, and SetItem then
    // copies in the fields named by the caller's mask.
    int Insert(int index, const HDITEMA* item) {
        if (!item || index < 0)
            return -1;
        index = std::min(index, static_cast<int>(m_items.size()));
        m_items.insert(m_items.begin() + index, Item{});
        SetItem(index, item);
        return index;
    }

    // Only fields whose HDI_ bit is set change; the others keep their values. A negative width
    // becomes 0 and a null text pointer becomes empty text. The caller has already checked the
    // index.
    BOOL SetItem(int index, const HDITEMA* item) {
        Item& target = m_items[static_cast<size_t>(index)];
        if (item->mask & HDI_WIDTH)
            target.width = std::max(0, item->cxy);
        if (item->mask & HDI_TEXT)
            target.text = item->pszText ? item->pszText : "";
        if (item->mask & HDI_FORMAT)
            target.format = item->fmt;
        if (item->mask & HDI_LPARAM)
            target.data = item->lParam;
        if (item->mask & HDI_IMAGE)
            target.image = item->iImage;
        if (item->mask & HDI_BITMAP)
            target.bitmap = item->hbm;
        Redraw();
        return TRUE;
    }

    // Fills only the masked fields. Text is copied only into a buffer with a positive size, cut to
    // fit by GbkCopyTerminated. HDI_ORDER reports the index because order equals index here.
    BOOL GetItem(int index, HDITEMA* item) const {
        const Item& source = m_items[static_cast<size_t>(index)];
        if (item->mask & HDI_WIDTH)
            item->cxy = source.width;
        if ((item->mask & HDI_TEXT) && item->pszText && item->cchTextMax > 0)
            platform::GbkCopyTerminated(item->pszText, static_cast<size_t>(item->cchTextMax), source.text);
        if (item->mask & HDI_FORMAT)
            item->fmt = source.format;
        if (item->mask & HDI_LPARAM)
            item->lParam = source.data;
        if (item->mask & HDI_IMAGE)
            item->iImage = source.image;
        if (item->mask & HDI_BITMAP)
            item->hbm = source.bitmap;
        if (item->mask & HDI_ORDER)
            item->iOrder = index;
        return TRUE;
    }

    // Sums the widths before index, so widths 50, 80, 40 give item 2 the span 130 to 170; the cost
    // grows with the index.
    RECT ItemRect(int index) const {
        int left = 0;
        for (int i = 0; i < index; ++i)
            left += m_items[static_cast<size_t>(i)].width;
        const RECT client = Client();
        return {left, 0, left + m_items[static_cast<size_t>(index)].width, client.bottom};
    }

    // The height is the line height plus 8 pixels. HDS_HIDDEN makes it 0, so Layout takes no room
    // from the caller's area.
    int Height() const { return (Style() & HDS_HIDDEN) ? 0 : LineHeight() + 8; }

    BOOL Layout(HDLAYOUT* layout) {
        if (!layout || !layout->prc || !layout->pwpos)
            return FALSE;
        RECT* area = layout->prc;
        WINDOWPOS* pos = layout->pwpos;
        // The proposed position covers the full width of the area at its top, without changing the
        // z-order or activation.
        pos->hwnd = hwnd;
        pos->hwndInsertAfter = nullptr;
        pos->x = area->left;
        pos->y = area->top;
        pos->cx = area->right - area->left;
        pos->cy = Height();
        pos->flags = SWP_NOZORDER | SWP_NOACTIVATE;
        // The caller's remaining space now starts just below the header.
        area->top += pos->cy;
        return TRUE;
    }

    // A divider is the right edge of an item; the item to its left is the
    // one that changes width (the last of several at one place: a hidden
    // column of width 0 can be pulled open again).
    void HitTest(HDHITTESTINFO* info) const {
        // Points outside the client area get direction flags; these also keep the item-body test
        // below from matching.
        const RECT client = Client();
        info->iItem = -1;
        info->flags = 0;
        if (info->pt.y < client.top)
            info->flags |= HHT_ABOVE;
        if (info->pt.y >= client.bottom)
            info->flags |= HHT_BELOW;
        if (info->pt.x < client.left)
            info->flags |= HHT_TOLEFT;
        // The loop does not stop at the first divider. A later edge within kDividerReach (4
        // pixels) replaces an earlier one, so with widths 50 and 0 a point at 52 picks item 1, the
        // empty item, which can then be dragged open.
        int left = 0;
        for (size_t i = 0; i < m_items.size(); ++i) {
            const int right = left + m_items[i].width;
            if (std::abs(info->pt.x - right) <= kDividerReach) {
                info->iItem = static_cast<int>(i);
                info->flags |= HHT_ONDIVIDER;
            } else if (info->flags == 0 && info->pt.x >= left && info->pt.x < right && info->iItem < 0) {
                info->iItem = static_cast<int>(i);
                info->flags = HHT_ONHEADER;
            }
            left = right;
        }
        // A point 4 or more pixels past the last edge is to the right; points closer than that
        // were already counted as the last divider.
        if (info->pt.x >= left + kDividerReach)
            info->flags |= HHT_TORIGHT;
        // Keeps the two flags exclusive: a point reported on a divider is not also reported on the
        // header.
        if (info->flags & HHT_ONDIVIDER)
            info->flags &= ~HHT_ONHEADER;
        // A point inside the client area that touches nothing, such as x = 2 with no items,
        // becomes HHT_NOWHERE.
        if (info->flags == 0)
            info->flags = HHT_NOWHERE;
    }

    // Sends NMHEADERA with the item and an optional HDITEMA and returns the parent's answer; for
    // the begin-track, track and item-changing codes a nonzero answer refuses the change.
    LRESULT Notify(UINT code, int item, HDITEMA* data = nullptr) {
        NMHEADERA header;
        header.iItem = item;
        header.pitem = data;
        return NotifyParent(header.hdr, code);
    }

    // A press on a divider starts a width drag, and a press on an item body with HDS_BUTTONS
    // pushes that item. Both take capture so later moves and the release still arrive here.
    void ButtonDown(POINT point) {
        HDHITTESTINFO info;
        info.pt = point;
        HitTest(&info);
        if (info.flags & HHT_ONDIVIDER) {
            HDITEMA item;
            item.mask = HDI_WIDTH;
            item.cxy = m_items[static_cast<size_t>(info.iItem)].width;
            // The owner may refuse the drag.
            if (Notify(HDN_BEGINTRACKA, info.iItem, &item))
                return;
            m_tracking = info.iItem;
            // The grab offset is the distance between the pointer and the divider: a press at 132
            // on a divider at 130 gives 2, so the divider stays 2 pixels left of the pointer
            // during the drag.
            m_trackOffset = point.x - ItemRect(info.iItem).right;
            ::SetCapture(hwnd);
            return;
        }
        if ((info.flags & HHT_ONHEADER) && (Style() & HDS_BUTTONS)) {
            m_pressed = info.iItem;
            ::SetCapture(hwnd);
            Redraw();
        }
    }

    // Only a drag in progress reacts. The new width is pointer x minus offset minus the item's
    // left, not below 0: left 50, offset 2 and pointer 160 give 108.
    void MouseMove(POINT point) {
        if (m_tracking < 0)
            return;
        const RECT rect = ItemRect(m_tracking);
        HDITEMA item;
        item.mask = HDI_WIDTH;
        item.cxy = std::max(0, static_cast<int>(point.x - m_trackOffset - rect.left));
        // A nonzero HDN_TRACKA answer drops this one move; the drag itself continues.
        if (Notify(HDN_TRACKA, m_tracking, &item))
            return;
        ChangeWidth(m_tracking, item.cxy);
    }

    void ButtonUp(POINT point) {
        // A drag ends on release without a click notification.
        if (m_tracking >= 0) {
            if (::GetCapture() == hwnd)
                ::ReleaseCapture();
            // EndTrack clears m_tracking before notifying, so reaching it twice for one drag sends
            // HDN_ENDTRACKA once.
            EndTrack();
            return;
        }
        if (m_pressed >= 0) {
            // m_pressed is cleared before capture is released, so the capture-change handler sees
            // no pressed item.
            const int pressed = m_pressed;
            m_pressed = -1;
            if (::GetCapture() == hwnd)
                ::ReleaseCapture();
            Redraw();
            const RECT rect = ItemRect(pressed);
            // A release outside the pressed item's rectangle cancels the click without a
            // notification.
            if (::PtInRect(&rect, point))
                Notify(HDN_ITEMCLICKA, pressed);
        }
    }

    // Reports the final width with HDN_ENDTRACKA; nothing is sent if the tracked index no longer
    // names an item.
    void EndTrack() {
        const int item = m_tracking;
        m_tracking = -1;
        if (item < 0 || item >= static_cast<int>(m_items.size()))
            return;
        HDITEMA data;
        data.mask = HDI_WIDTH;
        data.cxy = m_items[static_cast<size_t>(item)].width;
        Notify(HDN_ENDTRACKA, item, &data);
    }

    // An unchanged width returns early, so a drag that does not move sends nothing. Otherwise
    // HDN_ITEMCHANGINGA may refuse the change, and HDN_ITEMCHANGEDA follows the redraw.
    void ChangeWidth(int index, int width) {
        Item& item = m_items[static_cast<size_t>(index)];
        if (item.width == width)
            return;
        HDITEMA data;
        data.mask = HDI_WIDTH;
        data.cxy = width;
        if (Notify(HDN_ITEMCHANGINGA, index, &data))
            return;
        item.width = width;
        Redraw();
        Notify(HDN_ITEMCHANGEDA, index, &data);
    }

    void Paint(HDC dc, const RECT& client) override {
        ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
        for (size_t i = 0; i < m_items.size(); ++i) {
            RECT rect = ItemRect(static_cast<int>(i));
            // Items start at increasing x, so once one starts at or past the right edge, the rest
            // are off-screen too.
            if (rect.left >= client.right)
                break;
            const bool pressed = static_cast<int>(i) == m_pressed;
            // An owner-drawn item goes to the parent as WM_DRAWITEM with ODT_HEADER, its pressed
            // state marked as selected; the built-in edge, image and text are skipped for it.
            if (m_items[i].format & HDF_OWNERDRAW) {
                DRAWITEMSTRUCT item;
                item.CtlType = ODT_HEADER;
                item.CtlID = static_cast<UINT>(Id());
                item.itemID = static_cast<UINT>(i);
                item.itemAction = ODA_DRAWENTIRE;
                item.itemState = pressed ? ODS_SELECTED : 0;
                item.hwndItem = hwnd;
                item.hDC = dc;
                item.rcItem = rect;
                item.itemData = static_cast<ULONG_PTR>(m_items[i].data);
                if (const HWND parent = Parent())
                    ::SendMessage(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
                continue;
            }
            RECT edge = rect;
            ::DrawEdge(dc, &edge, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
            RECT label = rect;
            ::InflateRect(&label, -6, 0);
            if (pressed)
                ::OffsetRect(&label, 1, 1);
            // An image is drawn only with a list set, a non-negative image index and HDF_IMAGE;
            // the text then starts 2 pixels past the icon.
            if (m_images && m_items[i].image >= 0 && (m_items[i].format & HDF_IMAGE)) {
                int width = 0, height = 0;
                ::ImageList_GetIconSize(m_images, &width, &height);
                ::ImageList_Draw(m_images, m_items[i].image, dc, label.left,
                                 label.top + (label.bottom - label.top - height) / 2, ILD_TRANSPARENT);
                label.left += width + 2;
            }
            // Alignment comes from the justify bits; anything other than centre or right stays
            // left-aligned.
            UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
            if ((m_items[i].format & HDF_JUSTIFYMASK) == HDF_CENTER)
                format |= DT_CENTER;
            else if ((m_items[i].format & HDF_JUSTIFYMASK) == HDF_RIGHT)
                format |= DT_RIGHT;
            const std::string& text = m_items[i].text;
            // An item narrower than 12 pixels has no room left after the insets, so its text is
            // skipped.
            if (label.right > label.left)
                ::DrawText(dc, text.c_str(), static_cast<int>(text.size()), &label, format);
        }
    }

    // Vector order is display order. m_pressed and m_tracking are -1 when no button is pressed and
    // no drag is running; m_trackOffset holds the grab distance while m_tracking is set.
    std::vector<Item> m_items;
    HIMAGELIST m_images = nullptr;
    int m_pressed = -1;
    int m_tracking = -1;
    int m_trackOffset = 0;
};

} // namespace

// Window procedure for this class: ControlProc instantiated for HeaderControl.
WNDPROC HeaderProc() {
    return &ControlProc<HeaderControl>;
}

} // namespace platform::controls
