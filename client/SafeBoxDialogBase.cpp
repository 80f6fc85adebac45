/*
 * Painting and helpers shared by the safe-box dialogs. The skin erases the background, then
 * OnEraseBkgnd draws a one-pixel line along the top edge of the separator control. Static controls
 * get a transparent mode and a null brush so their text sits over the skinned background. The
 * helpers place the separator, take a fraction of the client height, read bounded control text,
 * and set a font.
 */
#include "client/SafeBoxDialogBase.h"

#include <vector>

#include "platform/win.h"

IMPLEMENT_DYNAMIC(CSafeBoxDialogBase, CDialog)

BOOL CSafeBoxDialogBase::OnInitDialog() {
    CDialog::OnInitDialog();
    skinppSetDialogEraseBkgnd(m_hWnd, TRUE);
    return TRUE;
}

BOOL CSafeBoxDialogBase::OnEraseBkgnd(CDC* pDC) {
    CDialog::OnEraseBkgnd(pDC);
    CWnd* separator = GetDlgItem(kSeparatorId);
    // Without a separator nothing is drawn, but TRUE still reports the background as erased.
    if (!separator)
        return TRUE;
    CRect line;
    separator->GetWindowRect(&line);
    // The window rectangle is in screen coordinates and must be moved into client coordinates
    // before drawing on the dialog's DC.
    ScreenToClient(&line);
    HPEN pen = CreatePen(PS_SOLID, 1, SkinGetColor(kSeparatorColorIndex));
    HGDIOBJ old = ::SelectObject(pDC->GetSafeHdc(), pen);
    MoveToEx(pDC->GetSafeHdc(), line.left, line.top, nullptr);
    LineTo(pDC->GetSafeHdc(), line.right, line.top);
    ::SelectObject(pDC->GetSafeHdc(), old);
    DeleteObject(pen);
    return TRUE;
}

HBRUSH CSafeBoxDialogBase::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    if (nCtlColor == CTLCOLOR_STATIC) {
        SetBkMode(pDC->GetSafeHdc(), TRANSPARENT);
        return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CSafeBoxDialogBase::PlaceSeparator(int y) {
    CWnd* separator = GetDlgItem(kSeparatorId);
    if (!separator)
        return;
    CRect client;
    GetClientRect(&client);
    separator->MoveWindow(10, y, client.Width() - 20, 2);
}

int CSafeBoxDialogBase::ClientHeightPart(int num, int den) const {
    CRect client;
    GetClientRect(&client);
    // Integer division truncates: a client height of 301 with 2/3 gives 200.
    return client.Height() * num / den;
}

std::string CSafeBoxDialogBase::ControlText(UINT id, int maxChars) const {
    // The zeroed buffer holds maxChars characters plus the terminator that GetDlgItemText writes.
    std::vector<char> text(static_cast<size_t>(maxChars) + 1, '\0');
    GetDlgItemText(static_cast<int>(id), text.data(), maxChars + 1);
    return text.data();
}

void CSafeBoxDialogBase::ApplyFont(CWnd* control, const CFont& font) {
    if (control)
        control->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(font)), TRUE);
}
