/*
 * Gives the table pane the skin's table picture as its background. ReloadSkin swaps in a fresh
 * copy of the skin's bitmap that the view owns. When the skin has no picture, it also drops the
 * stretched copy so the plain colour shows. It then rebuilds the back buffer and redraws, and
 * OnDraw paints only that background. OnUserMessage consumes WM_GAME_ENTERED to mark the table as
 * started and passes every other message to the base view.
 */
#include "app/MainTableView.h"

#include "client/GameFrameWnd.h"
#include "platform/skin/Skin.h"

IMPLEMENT_DYNCREATE(CMainTableView, CGameTableView)

namespace {

// A copy of a bitmap that the caller owns; null for none. The skin keeps its
// own bitmaps, while the view frees its background.
HBITMAP CopyBitmap(HBITMAP source) {
    BITMAP info;
    // A null source, a handle GetObject cannot read, or a zero-sized bitmap all yield null, with
    // no DCs taken.
    if (!source || !::GetObject(source, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0)
        return nullptr;
    HDC screen = ::GetDC(nullptr);
    HDC from = ::CreateCompatibleDC(screen);
    HDC to = ::CreateCompatibleDC(screen);
    // Made compatible with the screen, so the copy has the display's format; if creation fails,
    // the DCs are still freed and null is returned.
    HBITMAP copy = ::CreateCompatibleBitmap(screen, info.bmWidth, info.bmHeight);
    if (copy) {
        // The DCs' original objects go back in before DeleteDC, so neither bitmap is left
        // selected.
        HGDIOBJ oldFrom = ::SelectObject(from, source);
        HGDIOBJ oldTo = ::SelectObject(to, copy);
        ::BitBlt(to, 0, 0, info.bmWidth, info.bmHeight, from, 0, 0, SRCCOPY);
        ::SelectObject(from, oldFrom);
        ::SelectObject(to, oldTo);
    }
    ::DeleteDC(from);
    ::DeleteDC(to);
    ::ReleaseDC(nullptr, screen);
    return copy;
}

} // namespace

CMainTableView::CMainTableView() : CGameTableView(IDD) {
    m_crBackground = kBackgroundColor;
}

void CMainTableView::OnInitialUpdate() {
    CGameTableView::OnInitialUpdate();
    ReloadSkin();
}

void CMainTableView::ReloadSkin() {
    // The previous copy is freed first, since each reload replaces it.
    if (m_hBackground)
        ::DeleteObject(m_hBackground);
    m_hBackground = CopyBitmap(skinppGetBitmapRes(kBackgroundBitmap));
    if (!m_hBackground && m_hStretched) {
        // Without a picture the colour shows, not the last skin's picture.
        ::DeleteObject(m_hStretched);
        m_hStretched = nullptr;
    }
    RebuildBackBuffer();
    Redraw();
}

void CMainTableView::OnDraw(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    DrawBackground(pDC, client);
}

BOOL CMainTableView::OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_GAME_ENTERED) {
        m_bStarted = TRUE;
        *pResult = 0;
        return TRUE;
    }
    return CGameTableView::OnUserMessage(message, wParam, lParam, pResult);
}
