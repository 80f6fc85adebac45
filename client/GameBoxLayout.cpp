/*
 * Helpers shared by the message box and the notice box, all static and acting only on the window
 * passed in, so they keep no state between calls. ShowContent and StartCountdown fill the box
 * during initialisation, FocusAndAnnounce ends it, and each timer tick goes to CountdownTick,
 * which answers IDOK or IDCANCEL once the count reaches 0. The sizing helpers read and place
 * controls in the dialog's client coordinates through ItemRect and PlaceItem, so growing the box
 * and shifting its buttons use one coordinate space. A control missing from the template is
 * skipped, not treated as an error.
 */
#include "client/GameBoxLayout.h"

#include <string>

#include "client/GameApp.h"

namespace {

// A control's rectangle in its dialog's client coordinates, empty when the
// control is missing.
CRect ItemRect(CWnd& box, int id) {
    CRect rect;
    if (CWnd* item = box.GetDlgItem(id)) {
        item->GetWindowRect(&rect);
        // GetWindowRect answers screen coordinates; converting them to the dialog's client space
        // lets the result go straight back to MoveWindow, which places a child relative to its
        // parent.
        box.ScreenToClient(&rect);
    }
    return rect;
}

void PlaceItem(CWnd& box, int id, const CRect& rect) {
    if (CWnd* item = box.GetDlgItem(id))
        item->MoveWindow(&rect);
}

// For a missing control, ItemRect's empty rectangle is offset but PlaceItem then moves nothing.
void MoveItemBy(CWnd& box, int id, int dx, int dy) {
    CRect rect = ItemRect(box, id);
    rect.OffsetRect(dx, dy);
    PlaceItem(box, id, rect);
}

// The whole box grows by dx and dy, its top-left corner staying.
void GrowBox(CWnd& box, int dx, int dy) {
    CRect rect;
    box.GetWindowRect(&rect);
    // SWP_NOMOVE makes the position arguments ignored, so only the size changes; the window
    // rectangle includes border and caption, so adding dx and dy to it grows the client area by
    // the same amounts.
    box.SetWindowPos(nullptr, 0, 0, rect.Width() + dx, rect.Height() + dy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

BOOL GameBoxLayout::StyleDisablesCancel(UINT style) {
    // The question and info-ask styles answer FALSE and keep Cancel usable.
    return style == kStyleInfo || style == kStyleStop || style == kStyleExclamation;
}

void GameBoxLayout::ShowStyleIcon(CWnd& box, UINT style) {
    // Any style not matched below, kStyleInfo and kStyleInfoAsk included, keeps the information
    // icon.
    LPCSTR icon = IDI_INFORMATION;
    switch (style) {
    case kStyleStop:
        icon = IDI_HAND;
        break;
    case kStyleExclamation:
        icon = IDI_EXCLAMATION;
        break;
    case kStyleQuestion:
        icon = IDI_QUESTION;
        break;
    default:
        break;
    }
    // The control is a plain static of the template, not a CStatic object.
    box.SendDlgItemMessage(kIconId, STM_SETICON, reinterpret_cast<WPARAM>(::LoadIcon(nullptr, icon)), 0);
}

// CountdownAnswer reads Cancel's enabled state, so once this runs an expired countdown answers
// IDOK; the caption's Close is greyed as well as the button being disabled.
void GameBoxLayout::DisableCancel(CWnd& box) {
    if (CWnd* cancel = box.GetDlgItem(IDCANCEL))
        cancel->EnableWindow(FALSE);
    if (CMenu* menu = box.GetSystemMenu(FALSE))
        menu->EnableMenuItem(SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
}

int GameBoxLayout::MeasureExtraHeight(CWnd& box, const std::string& text) {
    CWnd* item = box.GetDlgItem(kTextId);
    if (!item)
        return 0;
    const CRect control = ItemRect(box, kTextId);
    CClientDC dc(item);
    HGDIOBJ oldFont = nullptr;
    if (HFONT font = reinterpret_cast<HFONT>(item->SendMessage(WM_GETFONT)))
        oldFont = ::SelectObject(dc.GetSafeHdc(), font);
    // With DT_CALCRECT and DT_WORDBREAK the width is kept and only the bottom is written, so
    // measured ends up as the wrapped text's height at the control's width, measured in the
    // control's own font.
    RECT measured{0, 0, control.Width(), 0};
    ::DrawText(dc.GetSafeHdc(), text.c_str(), static_cast<int>(text.size()), &measured,
               DT_CALCRECT | DT_WORDBREAK | DT_LEFT);
    if (oldFont)
        ::SelectObject(dc.GetSafeHdc(), oldFont);
    const int needed = measured.bottom - measured.top;
    // A control 40 pixels high whose text needs 58 answers 18; text needing 30 answers 0.
    return needed > control.Height() ? needed - control.Height() : 0;
}

void GameBoxLayout::GrowHeight(CWnd& box, int h) {
    // Zero or negative amounts do nothing, so the box never shrinks here.
    if (h <= 0)
        return;
    GrowBox(box, 0, h);
    // The buttons and the countdown move down by the same h that the box grew, keeping their
    // distance from the bottom edge while the text control stretches into the gap.
    for (int id : {IDOK, IDCANCEL, kCountdownId})
        MoveItemBy(box, id, 0, h);
    CRect text = ItemRect(box, kTextId);
    text.bottom += h;
    PlaceItem(box, kTextId, text);
}

void GameBoxLayout::GrowWidth(CWnd& box, int w) {
    if (w <= 0)
        return;
    // The text widens by w and everything to its right moves by w, so the right-hand controls keep
    // their margin.
    GrowBox(box, w, 0);
    CRect text = ItemRect(box, kTextId);
    text.right += w;
    PlaceItem(box, kTextId, text);
    for (int id : {kCountdownId, IDOK, IDCANCEL})
        MoveItemBy(box, id, w, 0);
}

void GameBoxLayout::ApplySingleButton(CWnd& box) {
    if (CWnd* cancel = box.GetDlgItem(IDCANCEL))
        cancel->ShowWindow(SW_HIDE);
    CRect client;
    box.GetClientRect(&client);
    CRect ok = ItemRect(box, IDOK);
    // The offset is the centred left minus the current left: in a 300-wide client with an 80-wide
    // OK at left 200, it moves by (300 - 80) / 2 - 200 = -90, to left 110.
    ok.OffsetRect((client.Width() - ok.Width()) / 2 - ok.left, 0);
    PlaceItem(box, IDOK, ok);
}

int GameBoxLayout::CountdownAnswer(CWnd& box) {
    CWnd* cancel = box.GetDlgItem(IDCANCEL);
    // Without a Cancel control, or with it disabled, the answer is IDOK.
    return cancel && cancel->IsWindowEnabled() ? IDCANCEL : IDOK;
}

void GameBoxLayout::ShowCountdown(CWnd& box, int seconds) {
    // Zero or negative seconds empty the control instead of showing a number.
    box.SetDlgItemText(kCountdownId, seconds > 0 ? std::to_string(seconds).c_str() : "");
}

UINT_PTR GameBoxLayout::StartCountdown(CWnd& box, int countdown) {
    // Without a countdown a first tick would answer for the player at once.
    if (countdown <= 0)
        return 0;
    // SetTimer answers 0 when it fails, so a 0 from here means either no countdown or no timer.
    return box.SetTimer(kCountdownTimer, kCountdownMs, nullptr);
}

BOOL GameBoxLayout::IsOkKey(const MSG& msg, HWND box) {
    // Only key-down messages for Enter or Space qualify, and only when aimed at the box itself or
    // any of its descendants.
    if (msg.message != WM_KEYDOWN || (msg.wParam != VK_RETURN && msg.wParam != VK_SPACE))
        return FALSE;
    return msg.hwnd == box || ::IsChild(box, msg.hwnd);
}

void GameBoxLayout::ShowContent(CWnd& box, UINT style, const std::string& text, const std::string& okCaption,
                                const std::string& cancelCaption, int countdown) {
    // Without an app the template's own caption stays.
    if (CGameApp* app = CGameApp::GetApp())
        box.SetWindowText(app->GetTitleText().c_str());
    ShowStyleIcon(box, style);
    box.SetDlgItemText(kTextId, text.c_str());
    // An empty caption leaves the template's button text as it is.
    if (!okCaption.empty())
        box.SetDlgItemText(IDOK, okCaption.c_str());
    if (!cancelCaption.empty())
        box.SetDlgItemText(IDCANCEL, cancelCaption.c_str());
    ShowCountdown(box, countdown);
}

BOOL GameBoxLayout::FocusAndAnnounce(CDialog& box, BOOL focusOk) {
    // OnInitDialog answers FALSE when it placed the focus itself and TRUE to let the dialog
    // manager focus the first control; defaultFocus follows that rule.
    BOOL defaultFocus = TRUE;
    if (focusOk) {
        if (CWnd* ok = box.GetDlgItem(IDOK)) {
            box.GotoDlgCtrl(ok);
            defaultFocus = FALSE;
        }
    }
    if (CGameApp* app = CGameApp::GetApp())
        app->PlaySoundRes(kOpenSound, 0);
    return defaultFocus;
}

int GameBoxLayout::CountdownTick(CWnd& box, int& countdown) {
    // The decrement comes before the test: starting from 10, ticks one to nine show 9 down to 1
    // and the tenth tick answers.
    --countdown;
    if (countdown > 0) {
        ShowCountdown(box, countdown);
        return 0;
    }
    return CountdownAnswer(box);
}

void GameBoxLayout::ColorText(CDC* pDC, CWnd* pWnd, COLORREF color) {
    // Only the text control gets the colour; every other control keeps the DC's settings.
    if (pDC && pWnd && pWnd->GetDlgCtrlID() == kTextId)
        ::SetTextColor(pDC->GetSafeHdc(), color);
}

HBRUSH GameBoxLayout::TransparentStaticOrLink(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    LRESULT reflected = 0;
    // ReflectLastMsg lets the control answer its own reflected WM_CTLCOLOR; a nonzero brush from
    // it wins, else the hollow-brush treatment below applies.
    if (nCtlColor == CTLCOLOR_STATIC && pWnd && CWnd::ReflectLastMsg(pWnd->m_hWnd, &reflected) && reflected)
        return reinterpret_cast<HBRUSH>(reflected);
    return TransparentStatic(pDC, nCtlColor);
}

HBRUSH GameBoxLayout::TransparentStatic(CDC* pDC, UINT nCtlColor) {
    if (nCtlColor != CTLCOLOR_STATIC || !pDC)
        return nullptr;
    ::SetBkMode(pDC->GetSafeHdc(), TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}
