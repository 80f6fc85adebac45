// The "COMBOBOX" window class and its drop-down list ("ComboLBox"). The items
// live in the list, a hidden popup owned by the combo box; an edit field
// (CBS_DROPDOWN, CBS_SIMPLE) is a child "EDIT" with id IDC_COMBOEDIT.

#include "platform/controls/ComboBox.h"

#include <algorithm>

#include "platform/base/Gbk.h"
#include "platform/controls/Controls.h"
#include "platform/controls/CtlColor.h"
#include "platform/controls/Edit.h"
#include "platform/controls/FrameControl.h"
#include "platform/controls/ListBox.h"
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

// Called directly by ComboEditProc for the edit field's messages that the combo box does not keep.
WNDPROC EditProc();

namespace {

// The drop-down button sits 2 pixels in from the right edge, and Layout leaves room for it beside
// the edit field.
constexpr int kButtonWidth = 17;

class ComboControl;
ComboControl* ComboOf(HWND hWnd);

// The popup list. Its owner-draw requests and style queries go to the combo box and the combo
// box's parent, and a chosen item closes the combo box.
class ComboListControl : public ListBoxControl {
public:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The list follows the mouse while it is shown.
    void StartTracking() { m_tracking = true; }

protected:
    // The popup is created with the combo box as its owner, and GetParent returns that owner for a
    // popup.
    HWND Combo() const { return ::GetParent(hwnd); } // the owner of the popup
    // Owner-draw messages go to the combo box's parent with the combo box's id and ODT_COMBOBOX.
    HWND Owner() const override { return ::GetParent(Combo()); }
    int OwnerId() const override { return ::GetDlgCtrlID(Combo()); }
    UINT OwnerDrawType() const override { return ODT_COMBOBOX; }
    // Sorting and owner drawing follow the combo box's CBS_ styles, not the list's own.
    bool Sorted() const override { return (ComboStyle() & CBS_SORT) != 0; }
    bool OwnerDrawn() const override {
        return (ComboStyle() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
    }
    // The list sends no list-box notifications; the combo box sends CBN_ ones instead.
    bool Notifies() const override { return false; }
    void ItemClicked(int) override;

private:
    DWORD ComboStyle() const { return static_cast<DWORD>(::GetWindowLongPtr(Combo(), GWL_STYLE)); }
};

// m_dropped changes only in Drop and CloseUp, and the list reaches back through ComboOf to end a
// drop. The field height, the list's height and the list's width are kept here, not in the list.
class ComboControl : public ControlWindow {
public:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_CREATE:
            return Create(reinterpret_cast<const CREATESTRUCT*>(lParam));
        case WM_WINDOWPOSCHANGING: {
            // The height given is the field and the list together: the
            // window keeps the field's height, the rest is the list's.
            auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
            // Example: with FieldHeight 24 and cy 150, m_dropHeight becomes 126 and cy becomes 24.
            // A cy of 20 leaves m_dropHeight alone but still becomes 24. CBS_SIMPLE keeps whatever
            // height it is given.
            if (pos && !(pos->flags & SWP_NOSIZE) && Type() != CBS_SIMPLE && pos->cy != FieldHeight()) {
                if (pos->cy > FieldHeight())
                    m_dropHeight = pos->cy - FieldHeight();
                pos->cy = FieldHeight();
            }
            return ::DefWindowProc(hwnd, message, wParam, lParam);
        }
        case WM_SIZE:
            // Resizing moves the edit field to fit the new width.
            Layout();
            return 0;
        case WM_SETFONT:
            // The font goes to the edit field and to the list as well, so items are drawn in it;
            // the list gets lParam 0.
            m_font = reinterpret_cast<HFONT>(wParam);
            if (m_edit)
                ::SendMessage(m_edit, WM_SETFONT, wParam, lParam);
            ::SendMessage(m_list, WM_SETFONT, wParam, 0);
            return 0;
        case WM_COMMAND:
            // Only the edit field's notifications are handled; every other WM_COMMAND is dropped.
            if (reinterpret_cast<HWND>(lParam) == m_edit && m_edit)
                EditNotification(HIWORD(wParam));
            return 0;
        case WM_SETTEXT:
            return SetText(reinterpret_cast<const char*>(lParam));
        case WM_GETTEXT:
        case WM_GETTEXTLENGTH:
            // With an edit field, the field holds the text; a drop-down list reports the current
            // item's text.
            if (m_edit)
                return ::SendMessage(m_edit, message, wParam, lParam);
            return ItemText(message, wParam, lParam);
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETFOCUS:
            // With an edit field, focus moves into it and its text is selected; CBN_SETFOCUS then
            // comes from its EN_SETFOCUS. Without one, the combo box redraws its highlighted field
            // and notifies the parent itself.
            if (m_edit) {
                ::SetFocus(m_edit);
                ::SendMessage(m_edit, EM_SETSEL, 0, -1);
            } else {
                Redraw();
                NotifyCommand(CBN_SETFOCUS);
            }
            return 0;
        case WM_KILLFOCUS:
            // With an edit field, EN_KILLFOCUS does the closing and the notification instead.
            if (!m_edit) {
                CloseUp(false);
                Redraw();
                NotifyCommand(CBN_KILLFOCUS);
            }
            return 0;
        case WM_LBUTTONDOWN:
            ::SetFocus(m_edit ? m_edit : hwnd);
            // With an edit field, only a press on the button toggles the list; a drop-down list
            // toggles on a press anywhere.
            if (const RECT button = ButtonRect();
                !m_edit || ::PtInRect(&button, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) {
                if (m_dropped)
                    CloseUp(false);
                else
                    Drop();
            }
            return 0;
        case WM_KEYDOWN:
            KeyDown(static_cast<UINT>(wParam));
            return 0;
        case WM_ENABLE:
            if (m_edit)
                ::EnableWindow(m_edit, static_cast<BOOL>(wParam));
            Redraw();
            return 0;
        case CB_ADDSTRING:
        case CB_INSERTSTRING:
        case CB_DELETESTRING:
        case CB_GETCOUNT:
        case CB_GETCURSEL:
        case CB_GETLBTEXT:
        case CB_GETLBTEXTLEN:
        case CB_FINDSTRING:
        case CB_FINDSTRINGEXACT:
        case CB_GETITEMDATA:
        case CB_SETITEMDATA:
        case CB_GETTOPINDEX:
        case CB_SETTOPINDEX:
            // These map one-to-one onto list-box messages through ListMessage, with wParam and
            // lParam passed unchanged.
            return ::SendMessage(m_list, ListMessage(message), wParam, lParam);
        case CB_RESETCONTENT:
            ::SendMessage(m_list, LB_RESETCONTENT, 0, 0);
            // Clearing the items also clears the field.
            SetFieldText("");
            return CB_OKAY;
        case CB_SETCURSEL: {
            const LRESULT result = ::SendMessage(m_list, LB_SETCURSEL, wParam, 0);
            // The field is refreshed even when LB_SETCURSEL fails, so a call that leaves no
            // current item empties the field.
            ShowCurrentInField();
            return result;
        }
        case CB_SELECTSTRING: {
            const LRESULT result = ::SendMessage(m_list, LB_SELECTSTRING, wParam, lParam);
            // A string that is not found leaves both the selection and the field unchanged.
            if (result != LB_ERR)
                ShowCurrentInField();
            return result;
        }
        case CB_LIMITTEXT:
            // A text limit and an edit selection exist only with an edit field; a drop-down list
            // returns CB_ERR.
            if (!m_edit)
                return CB_ERR;
            ::SendMessage(m_edit, EM_LIMITTEXT, wParam, 0);
            return TRUE;
        case CB_GETEDITSEL:
            return m_edit ? ::SendMessage(m_edit, EM_GETSEL, wParam, lParam) : CB_ERR;
        case CB_SETEDITSEL:
            // Start and end arrive as the low and high words of lParam; casting through short
            // turns the pattern 0xFFFF into -1 for EM_SETSEL.
            if (!m_edit)
                return CB_ERR;
            ::SendMessage(m_edit, EM_SETSEL, static_cast<WPARAM>(static_cast<short>(LOWORD(lParam))),
                          static_cast<LPARAM>(static_cast<short>(HIWORD(lParam))));
            return TRUE;
        case CB_SHOWDROPDOWN:
            if (wParam)
                Drop();
            else
                CloseUp(false);
            return TRUE;
        case CB_GETDROPPEDSTATE:
            return m_dropped;
        case CB_GETDROPPEDCONTROLRECT:
            // A null lParam is accepted, and TRUE is still returned.
            if (lParam)
                *reinterpret_cast<RECT*>(lParam) = DroppedRect();
            return TRUE;
        case CB_SETITEMHEIGHT:
            // A wParam of -1 sets the field height to the item height plus 6, at least 7: an item
            // height of 14 gives a field of 20. The window is resized so the WM_WINDOWPOSCHANGING
            // clamp agrees. Any other wParam sets the list's single item height.
            if (static_cast<int>(wParam) == -1) {
                m_fieldHeight = std::max(1, static_cast<int>(LOWORD(lParam))) + 6;
                ::SetWindowPos(hwnd, nullptr, 0, 0, Width(), m_fieldHeight, SWP_NOMOVE | SWP_NOZORDER);
                return CB_OKAY;
            }
            return ::SendMessage(m_list, LB_SETITEMHEIGHT, 0, lParam);
        case CB_GETITEMHEIGHT:
            // The inverse of CB_SETITEMHEIGHT: FieldHeight() minus 6, so the default field of
            // LineHeight() + 8 reports LineHeight() + 2.
            return static_cast<int>(wParam) == -1 ? FieldHeight() - 6
                                                  : ::SendMessage(m_list, LB_GETITEMHEIGHT, 0, 0);
        case CB_GETCOMBOBOXINFO: {
            auto* info = reinterpret_cast<COMBOBOXINFO*>(lParam);
            // cbSize must match exactly; otherwise FALSE is returned and nothing is written.
            if (!info || info->cbSize != sizeof(COMBOBOXINFO))
                return FALSE;
            const RECT button = ButtonRect();
            info->rcButton = button;
            // The item rectangle is the same area PaintSelection draws into.
            info->rcItem = {3, 3, button.left - 1, FieldHeight() - 3};
            info->stateButton = m_dropped ? 0x8 : 0; // STATE_SYSTEM_PRESSED
            info->hwndCombo = hwnd;
            // The edit field, or the combo box itself for a drop-down list.
            info->hwndItem = m_edit ? m_edit : hwnd;
            info->hwndList = m_list;
            return TRUE;
        }
        case CB_SETEXTENDEDUI:
            m_extendedUi = wParam != 0;
            return CB_OKAY;
        case CB_GETEXTENDEDUI:
            return m_extendedUi;
        case CB_SETDROPPEDWIDTH:
            m_droppedWidth = static_cast<int>(wParam);
            // Returns the effective width: setting 50 on a combo box 120 wide returns 120, and
            // setting 200 returns 200.
            return std::max(m_droppedWidth, Width());
        case CB_GETDROPPEDWIDTH:
            return std::max(m_droppedWidth, Width());
        default:
            return ControlWindow::Handle(message, wParam, lParam);
        }
    }

    // From the list: the item under the mouse was chosen.
    void ItemChosen() { CloseUp(true); }
    // A press outside the shown list, or capture taken elsewhere, cancels and restores the
    // selection from drop time.
    void ListLostMouse() { CloseUp(false); }
    bool Dropped() const { return m_dropped; }

    // Keys of the combo box, also those its edit field passes on.
    bool KeyDown(UINT key) {
        // A negative GetKeyState result, its high bit set, means Alt is down.
        const bool alt = ::GetKeyState(VK_MENU) < 0;
        // VK_F1 + 3, the F4 key, and Alt with an arrow toggle the list; closing this way commits
        // the current item.
        if (key == VK_F1 + 3 || (alt && (key == VK_DOWN || key == VK_UP))) {
            if (m_dropped)
                CloseUp(true);
            else
                Drop();
            return true;
        }
        // While the list is shown, Return commits and Escape restores the selection from the drop.
        if (m_dropped && (key == VK_RETURN || key == VK_ESCAPE)) {
            CloseUp(key == VK_RETURN);
            return true;
        }
        // Other keys return false, so the edit field handles them itself.
        if (key != VK_UP && key != VK_DOWN)
            return false;
        const int count = static_cast<int>(::SendMessage(m_list, LB_GETCOUNT, 0, 0));
        // An empty list swallows the arrow with no change.
        if (count == 0)
            return true;
        const int current = static_cast<int>(::SendMessage(m_list, LB_GETCURSEL, 0, 0));
        // With no current item, an arrow moves to item 0; otherwise it moves one step, clamped.
        // With 3 items, Down from item 2 stays at 2 and returns early without a notification.
        const int next = current < 0 ? 0 : std::clamp(current + (key == VK_UP ? -1 : 1), 0, count - 1);
        if (next == current)
            return true;
        ::SendMessage(m_list, LB_SETCURSEL, static_cast<WPARAM>(next), 0);
        // While the list is shown, the field and CBN_SELCHANGE wait for CloseUp, which compares
        // against m_atDrop.
        if (!m_dropped) {
            ShowCurrentInField();
            NotifyCommand(CBN_SELCHANGE);
        }
        return true;
    }

private:
    // The two low style bits carry the kind that is compared with CBS_SIMPLE and CBS_DROPDOWNLIST.
    DWORD Type() const { return Style() & 0x3; }
    int Width() const {
        const RECT client = Client();
        return client.right - client.left;
    }

    // A zero m_fieldHeight means unset, so the field follows the font's line height plus 8.
    int FieldHeight() const { return m_fieldHeight > 0 ? m_fieldHeight : LineHeight() + 8; }

    // Example: with a client 120 wide and a field 24 tall, the button spans x 101 to 118 and y 2
    // to 22.
    RECT ButtonRect() const {
        const RECT client = Client();
        return {client.right - kButtonWidth - 2, client.top + 2, client.right - 2,
                client.top + FieldHeight() - 2};
    }

    LRESULT Create(const CREATESTRUCT* create) {
        // The list is a hidden WS_POPUP owned by the combo box. Failing to create it fails
        // WM_CREATE with -1.
        m_list = ::CreateWindowEx(WS_EX_TOOLWINDOW, "ComboLBox", "", WS_POPUP | WS_BORDER, 0, 0, 10, 10, hwnd,
                                  nullptr, nullptr, nullptr);
        if (!m_list)
            return -1;
        // Every kind but CBS_DROPDOWNLIST gets an edit field, and its case and scrolling styles
        // follow the combo box's.
        if (Type() != CBS_DROPDOWNLIST) {
            DWORD editStyle = WS_CHILD | WS_VISIBLE;
            if (Style() & CBS_AUTOHSCROLL)
                editStyle |= ES_AUTOHSCROLL;
            if (Style() & CBS_UPPERCASE)
                editStyle |= ES_UPPERCASE;
            if (Style() & CBS_LOWERCASE)
                editStyle |= ES_LOWERCASE;
            m_edit = ::CreateWindowEx(
                0, WC_EDITA, create && create->lpszName ? create->lpszName : "", editStyle, 0, 0, 10, 10,
                hwnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_COMBOEDIT)), nullptr, nullptr);
            // A failed edit field fails creation too. Otherwise the field is subclassed so that
            // arrow, F4, Return and Escape keys reach KeyDown first.
            if (!m_edit)
                return -1;
            ::SetWindowLongPtr(m_edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ComboEditProc));
        }
        // Height given beyond the field at creation becomes the list height; otherwise the default
        // m_dropHeight of 100 stays.
        if (create && create->cy > FieldHeight())
            m_dropHeight = create->cy - FieldHeight();
        // Drop-down kinds shrink the window to the field's height, and the list shows below it as
        // a popup.
        if (Type() != CBS_SIMPLE)
            ::SetWindowPos(hwnd, nullptr, 0, 0, create ? create->cx : 0, FieldHeight(),
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        Layout();
        return 0;
    }

    // Example: in a combo box 120 wide, the edit field sits at 3,3 and is 120 - 17 - 7 = 96 wide
    // and FieldHeight() - 6 tall, clear of the button.
    void Layout() {
        if (!m_edit)
            return;
        const RECT client = Client();
        ::MoveWindow(m_edit, client.left + 3, client.top + 3, std::max(0, Width() - kButtonWidth - 7),
                     std::max(0, FieldHeight() - 6), TRUE);
    }

    // The edit field passes the keys of the list on to its combo box.
    static LRESULT CALLBACK ComboEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
        // The combo box is found from the edit field's parent; if it is not found, every message
        // goes to the edit procedure.
        ComboControl* combo = ComboOf(::GetParent(edit));
        if (combo && message == WM_KEYDOWN && combo->KeyDown(static_cast<UINT>(wParam)))
            return 0;
        // Return and Escape characters are swallowed while the list is shown.
        if (combo && message == WM_CHAR && combo->Dropped() && (wParam == VK_RETURN || wParam == VK_ESCAPE))
            return 0;
        return ::CallWindowProc(EditProc(), edit, message, wParam, lParam);
    }

    // The default case covers only CB_SETTOPINDEX, the one routed message without a case of its
    // own.
    static UINT ListMessage(UINT message) {
        switch (message) {
        case CB_ADDSTRING:
            return LB_ADDSTRING;
        case CB_INSERTSTRING:
            return LB_INSERTSTRING;
        case CB_DELETESTRING:
            return LB_DELETESTRING;
        case CB_GETCOUNT:
            return LB_GETCOUNT;
        case CB_GETCURSEL:
            return LB_GETCURSEL;
        case CB_GETLBTEXT:
            return LB_GETTEXT;
        case CB_GETLBTEXTLEN:
            return LB_GETTEXTLEN;
        case CB_FINDSTRING:
            return LB_FINDSTRING;
        case CB_FINDSTRINGEXACT:
            return LB_FINDSTRINGEXACT;
        case CB_GETITEMDATA:
            return LB_GETITEMDATA;
        case CB_SETITEMDATA:
            return LB_SETITEMDATA;
        case CB_GETTOPINDEX:
            return LB_GETTOPINDEX;
        default:
            return LB_SETTOPINDEX;
        }
    }

    // m_settingText mutes the edit field's notifications while SetFieldText writes to it.
    void EditNotification(WORD code) {
        if (m_settingText)
            return;
        switch (code) {
        case EN_UPDATE:
            NotifyCommand(CBN_EDITUPDATE);
            break;
        case EN_CHANGE:
            NotifyCommand(CBN_EDITCHANGE);
            break;
        case EN_SETFOCUS:
            NotifyCommand(CBN_SETFOCUS);
            break;
        case EN_KILLFOCUS:
            // The edit field losing focus closes the list without committing.
            CloseUp(false);
            NotifyCommand(CBN_KILLFOCUS);
            break;
        default:
            break;
        }
    }

    // Text set from outside is no edit of the user's.
    void SetFieldText(const char* text) {
        // A drop-down list has no field to write: its text comes from the current item, so it only
        // redraws.
        if (!m_edit) {
            Redraw();
            return;
        }
        // SetWindowText lets the edit field send its notifications back through WM_COMMAND while
        // the flag is set.
        m_settingText = true;
        ::SetWindowText(m_edit, text);
        m_settingText = false;
    }

    void ShowCurrentInField() {
        const int current = static_cast<int>(::SendMessage(m_list, LB_GETCURSEL, 0, 0));
        if (current < 0) {
            SetFieldText("");
            return;
        }
        // One extra byte holds the terminating null that LB_GETTEXT writes; it is trimmed
        // afterwards.
        std::string text(static_cast<size_t>(::SendMessage(m_list, LB_GETTEXTLEN, current, 0)) + 1, '\0');
        ::SendMessage(m_list, LB_GETTEXT, current, reinterpret_cast<LPARAM>(text.data()));
        text.resize(text.size() - 1);
        SetFieldText(text.c_str());
        // The whole new text is left selected in the edit field.
        if (m_edit)
            ::SendMessage(m_edit, EM_SETSEL, 0, -1);
    }

    // With an edit field, any text is taken. A drop-down list accepts only a string exactly
    // matching an item, searched from the start (wParam -1), and selects it; otherwise it returns
    // CB_ERR and nothing changes.
    LRESULT SetText(const char* text) {
        if (m_edit) {
            SetFieldText(text ? text : "");
            return TRUE;
        }
        // A drop-down list shows only its items.
        const LRESULT found = ::SendMessage(m_list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                            reinterpret_cast<LPARAM>(text ? text : ""));
        if (found == LB_ERR)
            return CB_ERR;
        ::SendMessage(m_list, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
        Redraw();
        return TRUE;
    }

    // With no current item, the length is 0 and the text is empty.
    LRESULT ItemText(UINT message, WPARAM wParam, LPARAM lParam) const {
        const int current = static_cast<int>(::SendMessage(m_list, LB_GETCURSEL, 0, 0));
        const LRESULT length = current < 0 ? 0 : ::SendMessage(m_list, LB_GETTEXTLEN, current, 0);
        if (message == WM_GETTEXTLENGTH)
            return length;
        // A null buffer or a zero size copies nothing and returns 0.
        if (!lParam || wParam == 0)
            return 0;
        // The text is read with room for its null, trimmed to length, and copied by
        // GbkCopyTerminated into the caller's buffer of wParam bytes; its result is returned.
        std::string text(static_cast<size_t>(length) + 1, '\0');
        if (current >= 0)
            ::SendMessage(m_list, LB_GETTEXT, current, reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<size_t>(length));
        return static_cast<LRESULT>(
            platform::GbkCopyTerminated(reinterpret_cast<char*>(lParam), wParam, text));
    }

    // Screen rectangle of the combo box with the list height added below it, and at least as wide
    // as the combo box.
    RECT DroppedRect() const {
        RECT rect;
        ::GetWindowRect(hwnd, &rect);
        rect.right = rect.left + std::max(m_droppedWidth, static_cast<int>(rect.right - rect.left));
        rect.bottom += ListHeight();
        return rect;
    }

    int ListHeight() const {
        const int itemHeight = static_cast<int>(::SendMessage(m_list, LB_GETITEMHEIGHT, 0, 0));
        const int count = static_cast<int>(::SendMessage(m_list, LB_GETCOUNT, 0, 0));
        // Example: with item height 16 and 3 items, wanted is 50, which is under the default 100,
        // so the list is 50 tall. An empty list still gets 18. Twenty items want 322 and are cut
        // to m_dropHeight.
        const int wanted = std::max(1, count) * itemHeight + 2;
        return std::max(itemHeight + 2, std::min(m_dropHeight, wanted));
    }

    void Drop() {
        if (m_dropped)
            return;
        // Sent before the list is placed and sized, so the parent can still fill it.
        NotifyCommand(CBN_DROPDOWN);
        // Remembered so CloseUp can restore it on cancel and tell whether a commit changed the
        // selection.
        m_atDrop = static_cast<int>(::SendMessage(m_list, LB_GETCURSEL, 0, 0));
        RECT rect;
        ::GetWindowRect(hwnd, &rect);
        // The list goes right under the window's bottom edge, which is the field's bottom. It is
        // made topmost and not activated, so focus stays where it is.
        const RECT dropped = DroppedRect();
        ::SetWindowPos(m_list, HWND_TOPMOST, dropped.left, rect.bottom, dropped.right - dropped.left,
                       ListHeight(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
        // Capture on the list makes presses outside it arrive there as WM_LBUTTONDOWN, which
        // closes it.
        m_dropped = true;
        ::SetCapture(m_list);
        if (auto* list = dynamic_cast<ComboListControl*>(FindControl(m_list).get()))
            list->StartTracking();
        Redraw();
    }

    void CloseUp(bool commit) {
        if (!m_dropped)
            return;
        // Cleared before capture is released, so the list's WM_CAPTURECHANGED finds Dropped()
        // false and does not call CloseUp again.
        m_dropped = false;
        if (::GetCapture() == m_list)
            ::ReleaseCapture();
        ::ShowWindow(m_list, SW_HIDE);
        const int current = static_cast<int>(::SendMessage(m_list, LB_GETCURSEL, 0, 0));
        // A commit sends CBN_SELCHANGE only if the item differs from the one at drop time, then
        // CBN_SELENDOK. A cancel restores that item. Both send CBN_CLOSEUP last.
        if (commit) {
            ShowCurrentInField();
            if (current != m_atDrop)
                NotifyCommand(CBN_SELCHANGE);
            NotifyCommand(CBN_SELENDOK);
        } else {
            ::SendMessage(m_list, LB_SETCURSEL, static_cast<WPARAM>(m_atDrop), 0);
            NotifyCommand(CBN_SELENDCANCEL);
        }
        NotifyCommand(CBN_CLOSEUP);
        Redraw();
    }

    // Only the field band at the top is painted, with the button pressed while the list is shown;
    // a drop-down list also paints its current item.
    void Paint(HDC dc, const RECT& client) override {
        RECT field{client.left, client.top, client.right, client.top + FieldHeight()};
        const HBRUSH brush = Background(dc, m_edit ? WM_CTLCOLOREDIT : WM_CTLCOLORLISTBOX);
        ::FillRect(dc, &field, brush);
        RECT edge = field;
        ::DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
        RECT button = ButtonRect();
        ::DrawFrameControl(dc, &button, DFC_SCROLL,
                           DFCS_SCROLLCOMBOBOX | (m_dropped ? DFCS_PUSHED : 0) |
                               (Enabled() ? 0 : DFCS_INACTIVE));
        if (!m_edit)
            PaintSelection(dc, {field.left + 3, field.top + 3, button.left - 1, field.bottom - 3});
    }

    // The field of a drop-down list: the current item, highlighted while
    // the combo box has the focus.
    void PaintSelection(HDC dc, RECT rect) {
        const int current = static_cast<int>(::SendMessage(m_list, LB_GETCURSEL, 0, 0));
        const bool focused = Focused() && !m_dropped;
        // With no current item, itemID carries -1 cast to UINT and itemData is 0.
        if (::GetWindowLongPtr(hwnd, GWL_STYLE) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
            DRAWITEMSTRUCT item;
            item.CtlType = ODT_COMBOBOX;
            item.CtlID = static_cast<UINT>(Id());
            item.itemID = static_cast<UINT>(current);
            item.itemAction = ODA_DRAWENTIRE;
            item.itemState = ODS_COMBOBOXEDIT | (focused ? ODS_SELECTED | ODS_FOCUS : 0);
            item.hwndItem = hwnd;
            item.hDC = dc;
            item.rcItem = rect;
            item.itemData =
                current < 0 ? 0 : static_cast<ULONG_PTR>(::SendMessage(m_list, LB_GETITEMDATA, current, 0));
            if (const HWND parent = Parent())
                ::SendMessage(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
            return;
        }
        // The item is highlighted only while focused and closed.
        if (focused) {
            ::FillRect(dc, &rect, ::GetSysColorBrush(COLOR_HIGHLIGHT));
            ::SetTextColor(dc, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
        }
        // WindowText goes through WM_GETTEXT, which a drop-down list answers from the current
        // item.
        const std::string text = platform::WindowText(hwnd);
        ::SetBkMode(dc, TRANSPARENT);
        ::TextOut(dc, rect.left + 1, rect.top, text.data(), static_cast<int>(text.size()));
    }

    // Null for CBS_DROPDOWNLIST, which has no edit field.
    HWND m_edit = nullptr;
    HWND m_list = nullptr;
    bool m_dropped = false;
    bool m_settingText = false;
    bool m_extendedUi = false;
    // Current item when the list was last shown, -1 for none.
    int m_atDrop = -1;
    // Zero means unset; see FieldHeight.
    int m_fieldHeight = 0;
    // Upper bound, in pixels, on the list's height.
    int m_dropHeight = 100;
    // Minimum list width; below the combo box's width, that width is used instead.
    int m_droppedWidth = 0;
};

// Null when the window is not a ComboControl.
ComboControl* ComboOf(HWND hWnd) {
    return dynamic_cast<ComboControl*>(FindControl(hWnd).get());
}

// point is read for every message but is meaningful only for mouse messages, which arrive in
// client coordinates.
LRESULT ComboListControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const RECT client = Client();
    switch (message) {
    case WM_LBUTTONDOWN:
        // A press outside the shown list closes it.
        if (!::PtInRect(&client, point)) {
            // The combo box cancels, restoring the selection from the drop.
            if (ComboControl* combo = ComboOf(Combo()))
                combo->ListLostMouse();
            return 0;
        }
        // A press inside keeps the list following the mouse.
        m_tracking = true;
        return 0;
    case WM_LBUTTONUP:
        // A release over an item chooses it; a release inside but on no item leaves the list open.
        if (::PtInRect(&client, point) && ItemAt(point) >= 0)
            ItemClicked(ItemAt(point));
        return 0;
    case WM_CAPTURECHANGED:
        // lParam names the window gaining capture; losing capture to any other window while the
        // list is shown cancels.
        if (ComboControl* combo = ComboOf(Combo());
            combo && combo->Dropped() && reinterpret_cast<HWND>(lParam) != hwnd)
            combo->ListLostMouse();
        return 0;
    case WM_MOUSEACTIVATE:
        // Clicks do not activate the popup, so the dialog keeps activation and the edit field
        // keeps focus.
        return MA_NOACTIVATE;
    default:
        return ListBoxControl::Handle(message, wParam, lParam);
    }
}

void ComboListControl::ItemClicked(int index) {
    // The item is made current first, so CloseUp(true) commits it.
    SetCurrent(index);
    if (ComboControl* combo = ComboOf(Combo()))
        combo->ItemChosen();
}

} // namespace

WNDPROC ComboBoxProc() {
    return &ControlProc<ComboControl>;
}

WNDPROC ComboListProc() {
    return &ControlProc<ComboListControl>;
}

} // namespace platform::controls

// TRUE only when cbSize equals sizeof(COMBOBOXINFO) and the combo box filled the structure.
BOOL GetComboBoxInfo(HWND combo, PCOMBOBOXINFO info) {
    return ::SendMessage(combo, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(info)) ? TRUE : FALSE;
}
