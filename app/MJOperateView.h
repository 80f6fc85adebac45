#pragma once
// CMJOperateView, the operate bar at the top of the frame's right column:
// four flat buttons pictured by the skin (the rules page, the settings, an
// inactive one, leaving) over the skin's "OperateBK" background.

#include "client/GameFormView.h"

class CMJOperateView : public CGameFormView {
    DECLARE_DYNCREATE(CMJOperateView)
public:
    enum { IDD = 139 };
    static constexpr UINT kRulesButton = 1001;
    static constexpr UINT kSettingsButton = 1002;
    static constexpr UINT kIdleButton = 1003;
    static constexpr UINT kLeaveButton = 1004;
    // The button size while the skin has none.
    static constexpr int kDefaultButtonWidth = 50;
    static constexpr int kDefaultButtonHeight = 36;
    // The largest side a skin may give a button: the largest coordinate a
    // window takes. Four sides and the gaps of the row then stay in range.
    static constexpr int kMaxButtonSide = 32767;

    CMJOperateView();

    // The background bitmap and the button size from the skin; the frame
    // calls it once its panes exist.
    virtual void LoadSkin();
    // Places the four buttons in a client area of cx x cy.
    virtual void LayoutButtons(int cx, int cy);

    // Where the buttons go: one row centred with equal gaps, or a stack at
    // the left edge (the small screen of the compact view mode). Indexed by
    // button id - 1001.
    struct Layout {
        CRect buttons[4];
    };
    static Layout ComputeLayout(int cx, int cy, int buttonWidth, int buttonHeight, bool stacked);

    void OnInitialUpdate() override;

    int GetButtonWidth() const { return m_nButtonWidth; }
    int GetButtonHeight() const { return m_nButtonHeight; }
    HBITMAP GetBackground() const { return m_hBackground; }

protected:
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    virtual void OnRulesButton();
    virtual void OnSettingsButton();
    virtual void OnLeaveButton();

    // The stacked layout applies in the compact view mode on a small screen.
    bool IsStacked();

    CButton m_buttons[4];
    // The skin library's bitmap, borrowed.
    HBITMAP m_hBackground = nullptr;
    int m_nButtonWidth = kDefaultButtonWidth;
    int m_nButtonHeight = kDefaultButtonHeight;
};
