/*
 * Implements an owner-drawn button that can light up under the mouse, toggle like a check box,
 * drop a menu, open a URL and play sounds. PreSubclassWindow makes the control owner-drawn and
 * remembers its kind. The setters only store state and, when asked, invalidate. Mouse, focus,
 * activation and enable messages keep m_hover up to date, and it is set only on flat buttons.
 * DrawItem reads m_hover with the item state to choose colours, edges and the lit or resting icon.
 * Reflected clicks reach OnClicked.
 */
#include "widgets/HoverButton.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/Gbk.h"
#include "platform/classlib/ResourceHandle.h"
#include "platform/sound/PlaySound.h"
#include "platform/web/Shell.h"
#include "widgets/GreyIcon.h"

// The check state lives in m_checked rather than in the control, so BM_SETCHECK and BM_GETCHECK
// are answered here. BM_SETSTYLE is intercepted so that the owner-draw style survives changes to
// the default button.
IMPLEMENT_DYNAMIC(CHoverButton, CButton)

BEGIN_MESSAGE_MAP(CHoverButton, CButton)
    ON_WM_SETCURSOR()
    ON_WM_KILLFOCUS()
    ON_WM_MOUSEMOVE()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_ACTIVATE()
    ON_WM_ENABLE()
    ON_WM_CANCELMODE()
    ON_WM_GETDLGCODE()
    ON_WM_CTLCOLOR_REFLECT()
    ON_MESSAGE(BM_SETSTYLE, OnSetStyle)
    ON_WM_MOUSELEAVE()
    ON_MESSAGE(BM_SETCHECK, OnSetCheck)
    ON_MESSAGE(BM_GETCHECK, OnGetCheck)
END_MESSAGE_MAP()

namespace {

// The style bits that say what kind of button it is.
constexpr UINT kKindBits = 0x1F;

// The size of an icon: twice its hot spot, which lies at its centre. False
// when the icon cannot be read.
bool IconSize(HICON icon, int* width, int* height) {
    // GetIconInfo hands back copies of both bitmaps, which must be deleted. For example, a hot
    // spot at (16, 16) gives a size of 32 by 32.
    ICONINFO info;
    if (!::GetIconInfo(icon, &info))
        return false;
    *width = static_cast<int>(info.xHotspot) * 2;
    *height = static_cast<int>(info.yHotspot) * 2;
    if (info.hbmColor)
        ::DeleteObject(info.hbmColor);
    if (info.hbmMask)
        ::DeleteObject(info.hbmMask);
    return true;
}

// A line through three points in one colour, as LineTo draws it (the last
// point left out).
void Line3(HDC dc, COLORREF color, POINT a, POINT b, POINT c) {
    HPEN pen = ::CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = ::SelectObject(dc, pen);
    ::MoveToEx(dc, a.x, a.y, nullptr);
    ::LineTo(dc, b.x, b.y);
    ::LineTo(dc, c.x, c.y);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
}

// Copies a text into a field, cut between characters; none for null.
void CopyField(char* field, size_t size, LPCSTR text) {
    platform::GbkCopyTerminated(field, size, text ? std::string_view(text) : std::string_view());
}

} // namespace

CHoverButton::CHoverButton() {
    SetDefaultColors(FALSE);
}

CHoverButton::~CHoverButton() {
    // Releases every handle the button owns: both icons, the cursor, the menu and the cached
    // parent background.
    FreeIcons();
    if (m_cursor)
        ::DestroyCursor(m_cursor);
    if (m_menu)
        ::DestroyMenu(m_menu);
    FreeBackground();
}

// ---- Setters ----------------------------------------------------------------

void CHoverButton::Redraw(BOOL bRepaint) {
    // Setters may run before the window exists; in that case they only store their value.
    if (bRepaint && m_hWnd)
        Invalidate();
}

DWORD CHoverButton::SetIcons(int nIconIn, int nIconOut, BOOL bRepaint) {
    const HINSTANCE module = AfxGetResourceHandle();
    // Width and height 0 without LR_DEFAULTSIZE load the icon at the resource's own size. A failed
    // load leaves a null handle, which SetIconHandles reports as kInvalidResource.
    HICON in = static_cast<HICON>(::LoadImage(module, MAKEINTRESOURCE(nIconIn), IMAGE_ICON, 0, 0, 0));
    HICON out = nullptr;
    // kGreyIconId asks for a grey copy of the lit icon, made in SetIconHandles. An id of 0 means
    // no resting icon, so the lit icon is drawn in both states.
    if (nIconOut == kGreyIconId)
        out = kGreyIcon;
    else if (nIconOut != 0)
        out = static_cast<HICON>(::LoadImage(module, MAKEINTRESOURCE(nIconOut), IMAGE_ICON, 0, 0, 0));
    return SetIconHandles(in, out, bRepaint);
}

DWORD CHoverButton::SetIconHandles(HICON hIconIn, HICON hIconOut, BOOL bRepaint) {
    // The button takes ownership of both handles. The kGreyIcon marker is the exception and is
    // never destroyed.
    FreeIcons();
    if (!hIconIn) {
        if (hIconOut && hIconOut != kGreyIcon)
            ::DestroyIcon(hIconOut);
        Redraw(bRepaint);
        return kInvalidResource;
    }
    if (hIconOut == kGreyIcon)
        hIconOut = CreateGreyIcon(hIconIn);
    m_icons[0].hIcon = hIconIn;
    m_icons[1].hIcon = hIconOut;
    DWORD result = kOk;
    for (IconSlot& slot : m_icons) {
        // If either icon cannot be measured, both are released and the button is left with no
        // icon.
        if (slot.hIcon && !IconSize(slot.hIcon, &slot.width, &slot.height)) {
            FreeIcons();
            result = kInvalidResource;
            break;
        }
    }
    Redraw(bRepaint);
    return result;
}

void CHoverButton::FreeIcons() {
    for (IconSlot& slot : m_icons) {
        if (slot.hIcon)
            ::DestroyIcon(slot.hIcon);
        slot = IconSlot();
    }
}

DWORD CHoverButton::SetPressStyle(int nStyle, BOOL bRepaint) {
    // While the button is pressed, the offset moves the image and the title, except in check mode.
    // kPressLeftRight gives (1, 1) and kPressTopBottom gives (0, 2); any other value leaves the
    // offset unchanged.
    switch (nStyle) {
    case kPressLeftRight:
        m_pressOffset = CPoint(1, 1);
        break;
    case kPressTopBottom:
        m_pressOffset = CPoint(0, 2);
        break;
    default:
        return kInvalidPressStyle;
    }
    Redraw(bRepaint);
    return kOk;
}

DWORD CHoverButton::SetCheck(int nCheck, BOOL bRepaint) {
    // Outside check mode the call changes nothing, yet it still returns kOk.
    if (m_checkMode) {
        m_checked = nCheck != 0;
        Redraw(bRepaint);
    }
    return kOk;
}

DWORD CHoverButton::SetDefaultColors(BOOL bRepaint) {
    // Even slots get the button face colour and odd slots the button text colour.
    for (int slot = 0; slot < kColorCount; ++slot)
        m_colors[slot] = ::GetSysColor(slot % 2 == 0 ? COLOR_BTNFACE : COLOR_BTNTEXT);
    Redraw(bRepaint);
    return kOk;
}

DWORD CHoverButton::SetColor(int nIndex, COLORREF crColor, BOOL bRepaint) {
    if (nIndex < 0 || nIndex >= kColorCount)
        return kInvalidIndex;
    m_colors[nIndex] = crColor;
    Redraw(bRepaint);
    return kOk;
}

DWORD CHoverButton::GetColor(int nIndex, COLORREF* crpColor) const {
    if (nIndex < 0 || nIndex >= kColorCount)
        return kInvalidIndex;
    if (crpColor)
        *crpColor = m_colors[nIndex];
    return kOk;
}

DWORD CHoverButton::ShiftColor(int nIndex, int nOffset, BOOL bRepaint) {
    if (nIndex < 0 || nIndex >= kColorCount)
        return kInvalidIndex;
    if (nOffset < -255 || nOffset > 255)
        return kBadParam;
    const COLORREF color = m_colors[nIndex];
    const int parts[3] = {GetRValue(color), GetGValue(color), GetBValue(color)};
    // The offset is clamped against each component in turn, so one shared offset keeps all three
    // within 0 to 255. For (200, 100, 50), +80 becomes 55, giving (255, 155, 105). An offset of
    // -80 is cut to -50 by the blue part, giving (150, 50, 0).
    for (int part : parts)
        nOffset = nOffset > 0 ? std::min(nOffset, 255 - part) : std::max(nOffset, -part);
    m_colors[nIndex] = RGB(parts[0] + nOffset, parts[1] + nOffset, parts[2] + nOffset);
    Redraw(bRepaint);
    return kOk;
}

void CHoverButton::CreateToolTip() {
    // The tooltip is created on first need once the window exists. It stays inactive until
    // SetTooltipText turns it on.
    if (m_toolTip.m_hWnd || !m_hWnd)
        return;
    m_toolTip.Create(this);
    m_toolTip.Activate(FALSE);
    m_toolTip.SetMaxTipWidth(400);
}

void CHoverButton::SetTooltipText(LPCSTR lpszText, BOOL bActivate) {
    if (!lpszText)
        return;
    CreateToolTip();
    if (!m_toolTip.m_hWnd)
        return;
    // There is a single tool, with id 1, covering the client rectangle as it was at the first
    // call. Later calls only replace the text and the active state.
    if (m_toolTip.GetToolCount() == 0) {
        CRect client;
        GetClientRect(&client);
        m_toolTip.AddTool(this, lpszText, &client, 1);
    }
    m_toolTip.UpdateTipText(lpszText, this, 1);
    m_toolTip.Activate(bActivate);
}

DWORD CHoverButton::SetUrl(LPCSTR lpszUrl) {
    // A non-empty URL is opened on click only when the button is not in check mode and has no
    // menu.
    CopyField(m_url, sizeof m_url, lpszUrl);
    return kOk;
}

DWORD CHoverButton::SetFlat(BOOL bFlat, BOOL bRepaint) {
    m_flat = bFlat;
    Redraw(bRepaint);
    return kOk;
}

DWORD CHoverButton::SetAlign(int nAlign, BOOL bRepaint) {
    if (nAlign != kAlignHoriz && nAlign != kAlignVert && nAlign != kAlignHorizRight)
        return kInvalidAlign;
    m_align = nAlign;
    Redraw(bRepaint);
    return kOk;
}

DWORD CHoverButton::SetDrawBorder(BOOL bEnable, BOOL bRepaint) {
    m_drawBorder = bEnable;
    Redraw(bRepaint);
    return kOk;
}

DWORD CHoverButton::SetFlatFocus(BOOL bDraw, BOOL bRepaint) {
    m_flatFocus = bDraw;
    Redraw(bRepaint);
    return kOk;
}

DWORD CHoverButton::SetTransparent(BOOL bRepaint) {
    // The cached parent copy is dropped, so the next paint captures the parent afresh.
    m_transparent = TRUE;
    FreeBackground();
    Redraw(bRepaint);
    return kOk;
}

DWORD CHoverButton::SetTrackAlways(BOOL bAlways) {
    m_trackAlways = bAlways;
    return kOk;
}

DWORD CHoverButton::SetButtonCursor(int nCursorId, BOOL bRepaint) {
    // The previous cursor is destroyed first. An id of 0 leaves no cursor, and OnSetCursor then
    // falls back to the base class.
    if (m_cursor) {
        ::DestroyCursor(m_cursor);
        m_cursor = nullptr;
    }
    DWORD result = kOk;
    if (nCursorId != 0) {
        m_cursor = static_cast<HCURSOR>(
            ::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(nCursorId), IMAGE_CURSOR, 0, 0, 0));
        if (!m_cursor)
            result = kInvalidResource;
    }
    Redraw(bRepaint);
    return result;
}

DWORD CHoverButton::SetMenu(UINT nMenu, HWND hParentWnd, BOOL bRepaint) {
    if (m_menu) {
        ::DestroyMenu(m_menu);
        m_menu = nullptr;
    }
    // The owner is stored even when no menu is loaded; it receives the chosen command as
    // WM_COMMAND.
    m_menuOwner = hParentWnd;
    DWORD result = kOk;
    if (nMenu != 0) {
        m_menu = ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(nMenu));
        if (!m_menu)
            result = kInvalidResource;
    }
    Redraw(bRepaint);
    return result;
}

DWORD CHoverButton::SetMenuCallback(HWND hWnd, UINT nMessage, LPARAM lParam) {
    // Just before the menu shows, the callback window gets the message with the submenu handle in
    // wParam, so it can adjust the items.
    m_menuCallback = MenuCallback{hWnd, nMessage, lParam};
    return kOk;
}

DWORD CHoverButton::SetSound(LPCSTR lpszSound, HMODULE hModule, BOOL bPlayOnClick) {
    // The slot is cleared first, so passing a null sound switches that sound off.
    SoundSlot& slot = m_sounds[bPlayOnClick ? kClickSound : kHoverSound];
    slot = SoundSlot();
    if (!lpszSound)
        return kOk;
    slot.module = hModule;
    slot.flags = SND_ASYNC | SND_NODEFAULT;
    // An integer resource id is kept as the pointer itself and looked up in the module.
    if (IS_INTRESOURCE(lpszSound)) {
        slot.name = lpszSound;
        slot.flags |= SND_RESOURCE;
        return kOk;
    }
    // The text is copied into the slot, so the caller's string need not outlive the call. With a
    // module the text names a resource; without one it names a file.
    CopyField(slot.text, sizeof slot.text, lpszSound);
    slot.name = slot.text;
    slot.flags |= hModule ? SND_RESOURCE : SND_FILENAME;
    return kOk;
}

void CHoverButton::PlaySoundOf(int nWhich, DWORD dwExtraFlags) {
    const SoundSlot& slot = m_sounds[nWhich];
    // An empty slot plays nothing. Sounds play asynchronously and never fall back to the system
    // default sound.
    if (slot.name)
        ::PlaySound(slot.name, slot.module, slot.flags | dwExtraFlags);
}

// ---- Subclassing and messages -------------------------------------------------

void CHoverButton::PreSubclassWindow() {
    const UINT style = GetButtonStyle() & kKindBits;
    m_style = style;
    // The check-box kinds become check mode; every other kind a push button.
    if (style == BS_CHECKBOX || style == BS_AUTOCHECKBOX)
        m_checkMode = TRUE;
    if (style == BS_DEFPUSHBUTTON) {
        m_default = TRUE;
        m_style = BS_PUSHBUTTON;
    }
    // The kind bits are replaced by BS_OWNERDRAW, so the system sends WM_DRAWITEM and DrawItem
    // paints every state.
    ModifyStyle(kKindBits, BS_OWNERDRAW, SWP_FRAMECHANGED);
    CButton::PreSubclassWindow();
}

LRESULT CHoverButton::OnSetStyle(WPARAM wParam, LPARAM lParam) {
    m_default = (wParam & kKindBits) == BS_DEFPUSHBUTTON;
    // The dialog manager moves the default look with BM_SETSTYLE. The request is recorded in
    // m_default, and the kind bits are swapped for BS_OWNERDRAW so the button stays owner-drawn.
    return DefWindowProc(BM_SETSTYLE, (wParam & ~static_cast<WPARAM>(kKindBits)) | BS_OWNERDRAW, lParam);
}

LRESULT CHoverButton::OnSetCheck(WPARAM wParam, LPARAM) {
    // The indeterminate state counts as checked.
    SetCheck(wParam == BST_CHECKED || wParam == BST_INDETERMINATE ? 1 : 0);
    return 0;
}

LRESULT CHoverButton::OnGetCheck(WPARAM, LPARAM) {
    return GetCheck();
}

BOOL CHoverButton::PreTranslateMessage(MSG* pMsg) {
    // Each message pretranslated for the button is relayed to the tooltip, so the tooltip sees
    // mouse moves.
    CreateToolTip();
    if (m_toolTip.m_hWnd)
        m_toolTip.RelayEvent(pMsg);
    // A double click acts as a second click.
    if (pMsg->message == WM_LBUTTONDBLCLK)
        pMsg->message = WM_LBUTTONDOWN;
    return CButton::PreTranslateMessage(pMsg);
}

BOOL CHoverButton::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    if (m_cursor) {
        ::SetCursor(m_cursor);
        return TRUE;
    }
    return CButton::OnSetCursor(pWnd, nHitTest, message);
}

void CHoverButton::CancelHover() {
    if (!m_flat || !m_hover)
        return;
    m_hover = FALSE;
    Invalidate();
}

void CHoverButton::OnKillFocus(CWnd* pNewWnd) {
    CButton::OnKillFocus(pNewWnd);
    CancelHover();
}

void CHoverButton::OnMouseMove(UINT nFlags, CPoint point) {
    CButton::OnMouseMove(nFlags, point);
    CPoint screen = point;
    ClientToScreen(&screen);
    const HWND under = ::WindowFromPoint(screen);
    // While the left button is held, a pointer that arrived without hover, such as a drag begun
    // elsewhere, lights nothing.
    if ((nFlags & MK_LBUTTON) && !m_hover)
        return;
    if (!m_flat)
        return;
    // Hover needs the pointer over this very window rather than a covering one. It also needs
    // either m_trackAlways or an active window in this thread.
    if (under == m_hWnd && (m_trackAlways || ::GetActiveWindow())) {
        if (m_hover)
            return;
        m_hover = TRUE;
        Invalidate();
        PlaySoundOf(kHoverSound, SND_NOSTOP);
        // TME_LEAVE asks for one WM_MOUSELEAVE, which clears the hover through OnMouseLeave.
        TRACKMOUSEEVENT track;
        track.cbSize = sizeof track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = m_hWnd;
        ::TrackMouseEvent(&track);
        return;
    }
    CancelHover();
}

void CHoverButton::OnMouseLeave() {
    CancelHover();
    CButton::OnMouseLeave();
}

void CHoverButton::OnSysColorChange() {
    CButton::OnSysColorChange();
    // The system colours have changed, so the parent copy is stale. Every colour slot returns to
    // its default, which drops any colours set by SetColor.
    FreeBackground();
    SetDefaultColors();
}

void CHoverButton::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    CButton::OnActivate(nState, pWndOther, bMinimized);
    if (nState == WA_INACTIVE)
        CancelHover();
}

void CHoverButton::OnEnable(BOOL bEnable) {
    CButton::OnEnable(bEnable);
    if (bEnable)
        return;
    // Disabling took the focus from the button: it goes on to the next tab
    // item. Focus held by another window stays there (the player may be
    // typing in it).
    const HWND focus = ::GetFocus();
    if (!focus || focus == m_hWnd) {
        if (CWnd* parent = GetParent()) {
            CWnd* next = parent->GetNextDlgTabItem(this);
            // If no other tab item exists, the parent takes the focus instead.
            if (next && next->m_hWnd != m_hWnd)
                next->SetFocus();
            else
                parent->SetFocus();
        }
    }
    CancelHover();
}

void CHoverButton::OnCancelMode() {
    CButton::OnCancelMode();
    CancelHover();
}

UINT CHoverButton::OnGetDlgCode() {
    // Tells the dialog manager whether this owner-drawn button is the default one, so Enter and
    // default-button moves treat it as a push button.
    return CButton::OnGetDlgCode() | (m_default ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

HBRUSH CHoverButton::CtlColor(CDC*, UINT) {
    // A hollow brush means the reflected colour request paints nothing and leaves all drawing to
    // DrawItem.
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

BOOL CHoverButton::OnReflectedCommand(UINT nCode) {
    if (nCode != BN_CLICKED)
        return CButton::OnReflectedCommand(nCode);
    OnClicked();
    // The parent hears the click too.
    return FALSE;
}

void CHoverButton::OnClicked() {
    // The button takes the focus first, and the click sound plays in every mode.
    SetFocus();
    PlaySoundOf(kClickSound, 0);
    // The actions exclude one another: check mode toggles, otherwise a menu shows, otherwise the
    // URL opens.
    if (m_checkMode) {
        m_checked = !m_checked;
        Invalidate();
        return;
    }
    if (m_menu) {
        ShowMenu();
        return;
    }
    if (m_url[0]) {
        SHELLEXECUTEINFO info;
        info.fMask = SEE_MASK_FLAG_NO_UI;
        info.hwnd = m_hWnd;
        info.lpVerb = "open";
        info.lpFile = m_url;
        info.nShow = SW_SHOWMAXIMIZED;
        ::ShellExecuteEx(&info);
    }
}

void CHoverButton::ShowMenu() {
    // Only the first submenu of the loaded menu is shown.
    HMENU submenu = ::GetSubMenu(m_menu, 0);
    if (!submenu)
        return;
    // m_menuOpen makes DrawItem draw the button pressed while the menu is up.
    m_menuOpen = TRUE;
    Invalidate();
    if (m_menuCallback.hWnd)
        ::SendMessage(m_menuCallback.hWnd, m_menuCallback.nMessage, reinterpret_cast<WPARAM>(submenu),
                      m_menuCallback.lParam);
    CRect window;
    GetWindowRect(&window);
    const HWND self = m_hWnd;
    const HWND owner = m_menuOwner;
    // The menu drops from the button's lower-left corner in screen coordinates. TPM_RETURNCMD with
    // TPM_NONOTIFY returns the chosen id instead of sending it, and returns 0 when the menu is
    // dismissed.
    const int command = static_cast<int>(::TrackPopupMenuEx(
        submenu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, window.left, window.bottom, owner, nullptr));
    // The menu's loop went on dispatching: the button may be gone by now,
    // and the command needs only its owner.
    if (::IsWindow(self)) {
        m_menuOpen = FALSE;
        Invalidate();
    }
    // The id is posted to the owner as a menu command with notification code 0.
    if (command != 0 && owner)
        ::PostMessage(owner, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

// ---- Drawing ------------------------------------------------------------------

void CHoverButton::FreeBackground() {
    // The original bitmap is selected back before the DC is deleted, and only then can the
    // captured bitmap be deleted.
    if (m_backgroundDC) {
        ::SelectObject(m_backgroundDC, m_backgroundOld);
        ::DeleteDC(m_backgroundDC);
        m_backgroundDC = nullptr;
        m_backgroundOld = nullptr;
    }
    if (m_backgroundBitmap) {
        ::DeleteObject(m_backgroundBitmap);
        m_backgroundBitmap = nullptr;
    }
}

void CHoverButton::PaintParentBackground(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    // The parent's pixels under the button are captured once, at the first transparent paint, and
    // reused until FreeBackground drops them. The button's rectangle is converted to the parent's
    // client coordinates to find those pixels.
    if (!m_backgroundDC) {
        CWnd* parent = GetParent();
        if (!parent)
            return;
        CRect place;
        GetWindowRect(&place);
        parent->ScreenToClient(&place);
        HDC parentDC = ::GetDC(parent->m_hWnd);
        m_backgroundDC = ::CreateCompatibleDC(parentDC);
        m_backgroundBitmap = ::CreateCompatibleBitmap(parentDC, client.Width(), client.Height());
        m_backgroundOld = ::SelectObject(m_backgroundDC, m_backgroundBitmap);
        ::BitBlt(m_backgroundDC, 0, 0, client.Width(), client.Height(), parentDC, place.left, place.top,
                 SRCCOPY);
        ::ReleaseDC(parent->m_hWnd, parentDC);
    }
    ::BitBlt(pDC->m_hDC, 0, 0, client.Width(), client.Height(), m_backgroundDC, 0, 0, SRCCOPY);
}

DWORD CHoverButton::OnDrawBackground(CDC* pDC, CRect* pRect) {
    // Hover or press wins over focus: the In colour is used first, then the Focus colour, then the
    // Out colour.
    const COLORREF color = m_hover || m_pressed ? m_colors[kColorBkIn]
                           : m_focused          ? m_colors[kColorBkFocus]
                                                : m_colors[kColorBkOut];
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(pDC->m_hDC, pRect, brush);
    ::DeleteObject(brush);
    return kOk;
}

// Draws nothing. DrawItem calls it only for flat buttons with borders enabled, when they are
// pressed or hovered.
DWORD CHoverButton::OnDrawBorder(CDC*, CRect*) {
    return kOk;
}

void CHoverButton::Draw3DEdge(HDC dc, const CRect& r) const {
    // Draws a raised edge: highlight and light on the left and top, dark shadow and shadow on the
    // bottom and right. Because LineTo leaves out the last point, a rectangle of (0, 0, 10, 10)
    // gets a dark-shadow right column that runs from row 9 up to row 0.
    Line3(dc, ::GetSysColor(COLOR_3DHILIGHT), {r.left, r.bottom - 1}, {r.left, r.top}, {r.right, r.top});
    Line3(dc, ::GetSysColor(COLOR_3DLIGHT), {r.left + 1, r.bottom - 1}, {r.left + 1, r.top + 1},
          {r.right, r.top + 1});
    Line3(dc, ::GetSysColor(COLOR_3DDKSHADOW), {r.left, r.bottom - 1}, {r.right - 1, r.bottom - 1},
          {r.right - 1, r.top - 1});
    Line3(dc, ::GetSysColor(COLOR_3DSHADOW), {r.left + 1, r.bottom - 2}, {r.right - 2, r.bottom - 2},
          {r.right - 2, r.top});
}

void CHoverButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    CDC dc;
    dc.Attach(lpDrawItemStruct->hDC);
    const UINT state = lpDrawItemStruct->itemState;
    // The pressed look also covers a checked check-mode button and an open menu.
    m_pressed = (state & ODS_SELECTED) || (m_checkMode && m_checked) || m_menuOpen;
    m_focused = (state & ODS_FOCUS) != 0;
    m_disabled = (state & ODS_DISABLED) != 0;
    ::SetBkMode(dc.m_hDC, TRANSPARENT);

    CRect item = lpDrawItemStruct->rcItem;
    // A non-flat button that has the focus or is the default gets a black frame, and everything
    // inside shrinks by one pixel.
    if (!m_flat && (m_focused || m_default)) {
        ::FrameRect(dc.m_hDC, &item, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        item.DeflateRect(1, 1);
    }

    if (m_transparent)
        PaintParentBackground(&dc);
    else
        OnDrawBackground(&dc, &item);

    // A pressed non-flat button gets a shadow frame instead of the raised edge.
    if (m_pressed) {
        if (!m_flat)
            ::FrameRect(dc.m_hDC, &item, ::GetSysColorBrush(COLOR_BTNSHADOW));
        else if (m_drawBorder)
            OnDrawBorder(&dc, &item);
    } else if (!m_flat) {
        Draw3DEdge(dc.m_hDC, item);
    } else if (m_hover && m_drawBorder) {
        OnDrawBorder(&dc, &item);
    }

    const std::string title = platform::WindowText(m_hWnd);
    const BOOL hasTitle = !title.empty();
    // The title area starts as the whole item. Drawing the image narrows it before the text is
    // placed.
    CRect titleRect = lpDrawItemStruct->rcItem;
    if (m_icons[0].hIcon)
        DrawIcon(&dc, hasTitle, &lpDrawItemStruct->rcItem, &titleRect, m_pressed, m_disabled);
    else
        DrawBitmap(&dc, hasTitle, &lpDrawItemStruct->rcItem, &titleRect, m_pressed, m_disabled);
    if (hasTitle)
        DrawText(&dc, title.c_str(), &lpDrawItemStruct->rcItem, &titleRect, m_pressed, m_disabled);

    // Flat buttons show the focus rectangle only with SetFlatFocus. The rectangle lies 3 pixels
    // inside the item.
    if (m_focused && (!m_flat || m_flatFocus)) {
        CRect focus = item;
        focus.DeflateRect(3, 3);
        ::DrawFocusRect(dc.m_hDC, &focus);
    }
    dc.Detach();
}

CRect CHoverButton::ImageRect(BOOL bHasTitle, const RECT& rcItem, CRect* rpTitle, BOOL bIsPressed,
                              SIZE image) const {
    const CRect item = rcItem;
    // Without a title the image is centred. For example, with a margin of 4, a 16 by 16 icon
    // aligned horizontally in a 100 by 30 item sits at (4, 7), and the title starts at x = 20.
    const int centredX = item.left + (item.Width() - image.cx) / 2;
    const int centredY = item.top + (item.Height() - image.cy) / 2;
    int x = centredX;
    int y = centredY;
    switch (m_align) {
    case kAlignVert:
        if (bHasTitle) {
            // With vertical alignment the image sits at the top margin, and the title begins one
            // image height lower.
            y = item.top + m_imageMargin.y;
            rpTitle->top += image.cy;
        }
        break;
    case kAlignHorizRight:
        if (bHasTitle) {
            CRect client;
            GetClientRect(&client);
            // With right alignment the title spans from the margin up to the image, and the image
            // sits at the client's right edge less the margin.
            rpTitle->right = rpTitle->Width() - m_imageMargin.x - image.cx;
            rpTitle->left = m_imageMargin.x;
            x = client.right - m_imageMargin.x - image.cx;
        }
        break;
    case kAlignHoriz:
    default:
        if (bHasTitle) {
            x = item.left + m_imageMargin.x;
            rpTitle->left += m_imageMargin.x + image.cx;
        }
        break;
    }
    if (bIsPressed && !m_checkMode) {
        x += m_pressOffset.x;
        y += m_pressOffset.y;
    }
    return CRect(x, y, x + image.cx, y + image.cy);
}

void CHoverButton::DrawIcon(CDC* pDC, BOOL bHasTitle, RECT* rpItem, CRect* rpTitle, BOOL bIsPressed,
                            BOOL bIsDisabled) {
    // Icon 1 is the resting look; in check mode only the check state counts.
    const bool lit = m_checkMode ? bIsPressed : (bIsPressed || m_hover);
    const IconSlot& slot = !lit && m_icons[1].hIcon ? m_icons[1] : m_icons[0];
    // DSS_DISABLED draws the icon embossed when the button is disabled.
    const CRect place = ImageRect(bHasTitle, *rpItem, rpTitle, bIsPressed, SIZE{slot.width, slot.height});
    ::DrawState(pDC->m_hDC, nullptr, nullptr, reinterpret_cast<LPARAM>(slot.hIcon), 0, place.left, place.top,
                place.Width(), place.Height(), DST_ICON | (bIsDisabled ? DSS_DISABLED : DSS_NORMAL));
}

void CHoverButton::DrawBitmap(CDC*, BOOL, RECT*, CRect*, BOOL, BOOL) {}

void CHoverButton::DrawText(CDC* pDC, LPCSTR lpszText, RECT*, CRect* rpTitle, BOOL bIsPressed,
                            BOOL bIsDisabled) {
    const HDC dc = pDC->m_hDC;
    if (bIsPressed && !m_checkMode)
        rpTitle->OffsetRect(m_pressOffset.x, m_pressOffset.y);
    // Measured in the title rectangle, then centred in it.
    CRect text = *rpTitle;
    ::DrawText(dc, lpszText, -1, &text, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
    // The text is centred in the title area. For example, a title rectangle from 20 to 100 holding
    // text 40 wide puts the text at 20 + (80 - 40) / 2 = 40.
    text.OffsetRect(rpTitle->left - text.left + (rpTitle->Width() - text.Width()) / 2,
                    rpTitle->top - text.top + (rpTitle->Height() - text.Height()) / 2);
    // Disabled text is engraved: a highlight copy one pixel down and to the right, then the shadow
    // copy on top at the true place.
    if (bIsDisabled) {
        text.OffsetRect(1, 1);
        ::SetTextColor(dc, ::GetSysColor(COLOR_3DHILIGHT));
        ::DrawText(dc, lpszText, -1, &text, DT_WORDBREAK | DT_CENTER);
        text.OffsetRect(-1, -1);
        ::SetTextColor(dc, ::GetSysColor(COLOR_3DSHADOW));
        ::DrawText(dc, lpszText, -1, &text, DT_WORDBREAK | DT_CENTER);
        return;
    }
    const bool lit = m_hover || m_pressed;
    ::SetTextColor(dc, m_colors[lit ? kColorFgIn : kColorFgOut]);
    ::SetBkColor(dc, m_colors[lit ? kColorBkIn : kColorBkOut]);
    ::DrawText(dc, lpszText, -1, &text, DT_WORDBREAK | DT_CENTER);
}
