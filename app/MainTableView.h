#pragma once
// CMainTableView, the product's table pane for now: the framework's table
// view on the table template, with the skin's table picture ("TableBK") as
// its background (a plain colour when the skin has none).

#include "client/GameTableView.h"

class CMainTableView : public CGameTableView {
    DECLARE_DYNCREATE(CMainTableView)
public:
    enum { IDD = 140 };
    // The skin's bitmap of the table, and the colour without one.
    static constexpr const char* kBackgroundBitmap = "TableBK";
    static constexpr COLORREF kBackgroundColor = RGB(0, 96, 64);

    CMainTableView();

    // Takes the current skin's picture again (after a skin switch).
    void ReloadSkin();
    // WM_GAME_ENTERED has arrived: the table is running.
    BOOL IsStarted() const { return m_bStarted; }

protected:
    void OnInitialUpdate() override;
    // The background is the whole picture for now.
    void OnDraw(CDC* pDC) override;
    BOOL OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    BOOL m_bStarted = FALSE;
};
