#include "app/MJOperateView.h"

#include "client/GameApp.h"
#include "client/GameFrameWnd.h"
#include "client/GamePanes.h"
#include "client/GamePaths.h"
#include "client/GameTableView.h"
#include "client/GameUtil.h"
#include "client/SkinManager.h"
#include "net/SaturatedInt.h"
#include "platform/skin/Skin.h"
#include "table/MJGameApp.h"
#include "table/MJGameInfo.h"

IMPLEMENT_DYNCREATE(CMJOperateView, CGameFormView)

namespace {

// The view mode word whose operate bar stacks its buttons on a small screen.
constexpr int kStackingModeWord = 2;

int ButtonIndex(UINT id) {
    return static_cast<int>(id - CMJOperateView::kRulesButton);
}

} // namespace

CMJOperateView::CMJOperateView() : CGameFormView(IDD) {}

void CMJOperateView::OnInitialUpdate() {
    CGameFormView::OnInitialUpdate();
    for (UINT id = kRulesButton; id <= kLeaveButton; ++id) {
        CButton& button = m_buttons[ButtonIndex(id)];
        if (!button.m_hWnd)
            button.SubclassDlgItem(id, this);
    }
    SetScrollSizes(MM_TEXT, CSize(0, 0));
}

void CMJOperateView::LoadSkin() {
    // The skin library owns the bitmap and hands the same one out again when
    // its skin comes back: it is borrowed, never deleted here. A skin without
    // the picture leaves the bar to the table's colour.
    m_hBackground = skinppGetBitmapRes("OperateBK");
    CGameApp* app = GetApp();
    CSkinManager* skin = app ? app->GetSkinManager() : nullptr;
    if (!skin)
        return;
    // A skin without the keys keeps the default size rather than buttons of
    // no size; a side larger than a window can be is that largest side.
    if (const int width = skin->GetButtonWidth(); width > 0)
        m_nButtonWidth = SaturateInt(width, "skin: DLGBAR BTNWidth", 1, kMaxButtonSide);
    if (const int height = skin->GetButtonHeight(); height > 0)
        m_nButtonHeight = SaturateInt(height, "skin: DLGBAR BTNHeight", 1, kMaxButtonSide);
}

// ---- Layout ----

CMJOperateView::Layout CMJOperateView::ComputeLayout(int cx, int cy, int buttonWidth, int buttonHeight,
                                                     bool stacked) {
    Layout layout;
    const CSize size(buttonWidth, buttonHeight);
    if (stacked) {
        // Settings, leave, rules, then the idle button, top down.
        const UINT order[] = {kSettingsButton, kLeaveButton, kRulesButton, kIdleButton};
        for (int row = 0; row < 4; ++row)
            layout.buttons[ButtonIndex(order[row])] = CRect(CPoint(0, row * buttonHeight), size);
        return layout;
    }
    const int gap = (cx - 4 * buttonWidth) / 5;
    const int y = (cy - buttonHeight) / 2;
    for (int i = 0; i < 4; ++i)
        layout.buttons[i] = CRect(CPoint(gap + i * (buttonWidth + gap), y), size);
    return layout;
}

bool CMJOperateView::IsStacked() {
    CMJGameApp* app = GetMJGameApp();
    CMJGameInfo* info = app ? app->GetGameInfo() : nullptr;
    return info && info->m_nModeWord == kStackingModeWord && app->IsSmallScreen();
}

void CMJOperateView::LayoutButtons(int cx, int cy) {
    const Layout layout = ComputeLayout(cx, cy, m_nButtonWidth, m_nButtonHeight, IsStacked());
    for (int i = 0; i < 4; ++i) {
        if (m_buttons[i].m_hWnd)
            m_buttons[i].MoveWindow(&layout.buttons[i]);
    }
}

void CMJOperateView::OnSize(UINT nType, int cx, int cy) {
    CGameFormView::OnSize(nType, cx, cy);
    Invalidate(TRUE);
    if (cx != 0 && m_buttons[0].m_hWnd)
        LayoutButtons(cx, cy);
}

BOOL CMJOperateView::OnEraseBkgnd(CDC* pDC) {
    if (!AfxGetMainWnd())
        return TRUE;
    CRect client;
    GetClientRect(&client);
    COLORREF color = 0;
    if (auto* table = dynamic_cast<CGameTableView*>(GetTableViewWnd()))
        color = table->m_crBackground;
    TileBitmap(pDC->m_hDC, client, m_hBackground, color);
    return TRUE;
}

// ---- Buttons ----

BOOL CMJOperateView::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kRulesButton:
            OnRulesButton();
            return TRUE;
        case kSettingsButton:
            OnSettingsButton();
            return TRUE;
        case kIdleButton:
            return TRUE;
        case kLeaveButton:
            OnLeaveButton();
            return TRUE;
        default:
            break;
        }
    }
    return CGameFormView::OnCommand(wParam, lParam);
}

void CMJOperateView::OnRulesButton() {
    CGameApp* app = GetApp();
    if (!app)
        return;
    CWaitCursor wait;
    app->OpenWebPage(GetRulesUrl(app->GetShortName().c_str()).c_str(), FALSE);
}

void CMJOperateView::OnSettingsButton() {
    if (CMJGameApp* app = GetMJGameApp())
        app->ShowSettingsDialog();
}

void CMJOperateView::OnLeaveButton() {
    if (CWnd* main = AfxGetMainWnd())
        main->SendMessage(WM_CLOSE, 0, 0);
}

BOOL CMJOperateView::OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // The welcome needs nothing of the operate bar.
    if (message == WM_GAME_ENTERED) {
        *pResult = 0;
        return TRUE;
    }
    return CGameFormView::OnUserMessage(message, wParam, lParam, pResult);
}
