/*
 * Builds the main frame's top dialog bar with the skin menu button and hands the panes of its two
 * splitters to the rest of the program by row. It turns the hall's player-details message into a
 * decoded record for the application and restyles the splitters and panes when a skin is applied.
 * The bar's button stands in for the skin's caption button: RecalcLayout keeps it at the bar's
 * right edge, and a click opens the skin menu below it.
 */
#include "app/MJGameFrameWnd.h"

#include <algorithm>

#include "app/MJGameTableView2.h"
#include "app/MJOperateView.h"
#include "net/VxlLog.h"
#include "platform/skin/Skin.h"
#include "table/MJGameApp.h"

IMPLEMENT_DYNCREATE(CMJGameFrameWnd, CGameFrameWnd)

namespace {
constexpr UINT kDialogBarStyle = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_FLYBY | CBRS_TOOLTIPS;
} // namespace

int CMJGameFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CGameFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Returning -1 here means the frame window is not created.
    if (!m_wndDialogBar.Create(this, kDialogBarId, kDialogBarStyle, kDialogBarId)) {
        VxlLogWrite("the dialog bar could not be made\r\n");
        return -1;
    }
    // The frame has no caption of its own to carry the skin's menu button:
    // the bar's button is it.
    if (CWnd* button = m_wndDialogBar.GetDlgItem(kSkinButtonId))
        button->SetWindowText(kSkinButtonText);
    return 0;
}

CRect CMJGameFrameWnd::SkinButtonRect(const CRect& bar) {
    // With margin m and width w, a bar 600 wide and 30 high gives left 600 - m - w, top m and
    // height 30 - 2m. A bar narrower than m + w pins the button to its left edge, and a bar lower
    // than 2m gives height 0.
    const int height = std::max(0, bar.Height() - 2 * kSkinButtonMargin);
    const int left = std::max(static_cast<int>(bar.left), bar.right - kSkinButtonMargin - kSkinButtonWidth);
    const int top = bar.top + kSkinButtonMargin;
    return CRect(left, top, left + kSkinButtonWidth, top + height);
}

void CMJGameFrameWnd::RecalcLayout(BOOL bNotify) {
    // The base layout runs first, so the bar has its new size before the button is placed.
    CGameFrameWnd::RecalcLayout(bNotify);
    CWnd* button = m_wndDialogBar.m_hWnd ? m_wndDialogBar.GetDlgItem(kSkinButtonId) : nullptr;
    if (!button)
        return;
    CRect bar;
    m_wndDialogBar.GetClientRect(&bar);
    const CRect place = SkinButtonRect(bar);
    CRect now;
    button->GetWindowRect(&now);
    m_wndDialogBar.ScreenToClient(&now);
    // The button moves only when its place changed, so repeated layouts do not repaint it.
    if (now != place)
        button->MoveWindow(&place);
}

BOOL CMJGameFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // Only the click notification is taken, and only when MFC is routing the command rather than
    // asking through pHandlerInfo whether a handler exists.
    if (nID == kSkinButtonId && nCode == BN_CLICKED && !pHandlerInfo) {
        OpenSkinMenu();
        return TRUE;
    }
    return CGameFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// The menu opens below the button at the window's right edge, as for the
// skin's menu button: its rectangle goes in window coordinates.
void CMJGameFrameWnd::OpenSkinMenu() {
    CWnd* button = m_wndDialogBar.m_hWnd ? m_wndDialogBar.GetDlgItem(kSkinButtonId) : nullptr;
    if (!button)
        return;
    CRect place;
    button->GetWindowRect(&place);
    CRect window;
    GetWindowRect(&window);
    // Screen to window coordinates: a button at screen (1500, 40) in a window at (100, 20) goes as
    // (1400, 20).
    place.OffsetRect(-window.left, -window.top);
    OnSkinMenu(&place);
}

BOOL CMJGameFrameWnd::OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_GAME_HALL_PRODUCT) {
        OnPlayerDetails(reinterpret_cast<const BYTE*>(wParam), static_cast<size_t>(lParam));
        *pResult = 0;
        return TRUE;
    }
    return CGameFrameWnd::OnUserMessage(message, wParam, lParam, pResult);
}

// The record lives only while the platform frame's send lasts: the
// application gets a decoded copy of its own.
void CMJGameFrameWnd::OnPlayerDetails(const BYTE* record, size_t length) {
    // Null records, or records shorter than UserRecord::kSize, are logged and dropped before
    // decoding.
    if (!record || length < UserRecord::kSize) {
        VxlLogPrintf("player details too short! len = %ld\r\n", static_cast<long>(length));
        return;
    }
    UserRecord user = UserRecord::Decode(record);
    if (CMJGameApp* app = GetMJGameApp())
        app->ShowPlayerInfo(&user);
}

// ---- Panes ----

CDialogBar* CMJGameFrameWnd::GetDialogBar() {
    return m_wndDialogBar.m_hWnd ? &m_wndDialogBar : nullptr;
}

CWnd* CMJGameFrameWnd::GetTablePaneWnd() const {
    return m_wndSplitter.GetPane(0, 0);
}

CWnd* CMJGameFrameWnd::GetRightPane(int row) const {
    return m_wndRightSplitter.GetPane(row, 0);
}

GameTablePane* CMJGameFrameWnd::GetTableView() {
    return dynamic_cast<GameTablePane*>(GetTablePaneWnd());
}

GameChatPane* CMJGameFrameWnd::GetChatView() {
    CGameApp* app = CGameApp::GetApp();
    // While the application marks the chat pane missing, no chat pane is reported, whatever window
    // holds the chat row.
    if (app && app->IsChatPaneMissing())
        return nullptr;
    return dynamic_cast<GameChatPane*>(GetRightPane(kChatRow));
}

GamePlayerPane* CMJGameFrameWnd::GetPlayerView() {
    return dynamic_cast<GamePlayerPane*>(GetRightPane(kPlayerRow));
}

CMJGameInfo* CMJGameFrameWnd::GetGameInfo() {
    CMJGameApp* app = GetMJGameApp();
    return app ? app->GetGameInfo() : nullptr;
}

CWnd* CMJGameFrameWnd::GetAdvertView() {
    return GetRightPane(kAdvertRow);
}

CMJOperateView* CMJGameFrameWnd::GetOperateView() {
    return dynamic_cast<CMJOperateView*>(GetRightPane(kOperateRow));
}

// Same row as GetAdvertView: both names give the one advert pane.
CWnd* CMJGameFrameWnd::GetAdvertBetView() {
    return GetRightPane(kAdvertRow);
}

// ---- Skin ----

void CMJGameFrameWnd::OnSkinApplied() {
    HBITMAP vertical = skinppGetBitmapRes(kVerticalBarBitmap);
    HBITMAP horizontal = skinppGetBitmapRes(kHorizontalBarBitmap);
    // A skin without the bars' pictures gets flat bars rather than unpainted ones.
    const int style = vertical && horizontal ? CFlatSplitterWnd::styleTiled : CFlatSplitterWnd::styleFlat;
    // Both splitters get the same style and bitmaps; only splitters whose window exists are
    // repainted.
    for (CFlatSplitterWnd* splitter : {&m_wndSplitter, &m_wndRightSplitter}) {
        splitter->SetDrawStyle(style);
        splitter->SetBarBitmaps(vertical, horizontal);
        if (splitter->m_hWnd)
            splitter->Invalidate();
    }
    if (CMJOperateView* operate = GetOperateView())
        operate->LoadSkin();
    // This client's table pane is always the engine's host.
    if (auto* table = dynamic_cast<CMJGameTableView2*>(GetTablePaneWnd()))
        table->ReloadSkin();
}
