/*
 * Paints the bar's background from the skin's picture in two strips. When the picture is missing
 * or has no size, the base class erase runs instead.
 */
#include "app/MJDialogBar.h"

#include <algorithm>

#include "client/GameApp.h"
#include "client/SkinManager.h"
#include "platform/skin/Skin.h"

bool CMJDialogBar::PaintSkinPicture(HDC dc, const RECT& rect) {
    HBITMAP picture = skinppGetBitmapRes(kBackgroundBitmap);
    BITMAP info = {};
    if (!picture || !::GetObject(picture, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0)
        return false;
    CGameApp* app = CGameApp::GetApp();
    CSkinManager* skins = app ? app->GetSkinManager() : nullptr;
    const int width = static_cast<int>(rect.right - rect.left);
    const int height = static_cast<int>(rect.bottom - rect.top);
    // The emblem keeps its width; a bar narrower than it shows what fits.
    const int left =
        std::clamp(skins ? skins->GetDlgBarBkLeftWidth() : 0, 0, std::min(info.bmWidth - 1, width));
    // Example: an emblem width of 200 with a 150-pixel picture and a 300-pixel bar gives left =
    // 149. The first blit then copies 149 columns unchanged, and the second stretches the one
    // remaining column over 151 pixels; the bound bmWidth - 1 keeps that source width above zero.
    HDC source = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(source, picture);
    ::StretchBlt(dc, rect.left, rect.top, left, height, source, 0, 0, left, info.bmHeight, SRCCOPY);
    ::StretchBlt(dc, rect.left + left, rect.top, width - left, height, source, left, 0, info.bmWidth - left,
                 info.bmHeight, SRCCOPY);
    ::SelectObject(source, old);
    ::DeleteDC(source);
    return true;
}

BOOL CMJDialogBar::OnEraseBkgnd(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    if (PaintSkinPicture(pDC->m_hDC, client))
        return TRUE;
    return CDialogBar::OnEraseBkgnd(pDC);
}
