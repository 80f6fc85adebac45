#pragma once
// CMJGameFrameWnd, the mahjong level of the main window: the dialog bar
// docked at the top, the outer splitter (the table pane on the left, the
// right column on the right) and the right column's splitter of four rows
// (operate bar, advert pane, player list, chat). Everyone finds a pane
// through the getters here; nobody keeps pane pointers of their own. The
// panes are child windows that delete themselves with their windows, so a
// getter asks the splitter for the window that lives now.

#include "app/MJDialogBar.h"
#include "client/GameFrameWnd.h"
#include "widgets/FlatSplitterWnd.h"

class CMJGameInfo;
class CMJOperateView;

class CMJGameFrameWnd : public CGameFrameWnd {
    DECLARE_DYNCREATE(CMJGameFrameWnd)
public:
    // The dialog bar's template and child id.
    static constexpr UINT kDialogBarId = 141;
    // The dialog bar's button that opens the skin menu: at the bar's right
    // end, below which the menu opens, with a text a person can find.
    static constexpr UINT kSkinButtonId = 1046;
    static constexpr int kSkinButtonWidth = 48;
    static constexpr int kSkinButtonMargin = 3;
    static constexpr const char* kSkinButtonText = "皮肤";
    // The skin's bitmaps of the bars between columns and between rows.
    static constexpr const char* kVerticalBarBitmap = "SplitterVerBK";
    static constexpr const char* kHorizontalBarBitmap = "SplitterHorBK";
    // The right column's rows.
    enum RightRow { kOperateRow = 0, kAdvertRow = 1, kPlayerRow = 2, kChatRow = 3, kRightRows = 4 };

    CMJGameFrameWnd() = default;

    CDialogBar* GetDialogBar() override;
    // The outer splitter's pane (0, 0).
    GameTablePane* GetTableView() override;
    // Null when the application goes without a chat pane.
    GameChatPane* GetChatView() override;
    GamePlayerPane* GetPlayerView() override;
    // The splitters' tiled bars from the skin, the operate bar's skin and the
    // table pane's skin pictures.
    void OnSkinApplied() override;

    // ---- Mahjong-level getters, in slot order ----
    virtual CMJGameInfo* GetGameInfo();
    virtual CWnd* GetAdvertView();
    virtual CMJOperateView* GetOperateView();
    // The mahjong level's advert pane; the product's frame has none.
    virtual CWnd* GetAdvertBetView();
    // ---- end of the getters ----

    // Where the skin button stands in a dialog bar of that client rectangle.
    static CRect SkinButtonRect(const CRect& bar);
    // The bars first, then the skin button at the dialog bar's right end.
    void RecalcLayout(BOOL bNotify = TRUE) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // The window of a pane, null while there is none.
    CWnd* GetTablePaneWnd() const;
    CWnd* GetRightPane(int row) const;

    CFlatSplitterWnd& GetOuterSplitter() { return m_wndSplitter; }
    CFlatSplitterWnd& GetRightSplitter() { return m_wndRightSplitter; }

protected:
    // The platform frame, then the dialog bar; -1 when either fails.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    // WM_APP+1657: the hall's player-details record goes to the application.
    BOOL OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // A player-details record of the hall, checked for its length first.
    void OnPlayerDetails(const BYTE* record, size_t length);
    // The skin menu below the skin button, as the skin's own menu button gives it.
    void OpenSkinMenu();

    CMJDialogBar m_wndDialogBar;
    CFlatSplitterWnd m_wndSplitter;
    CFlatSplitterWnd m_wndRightSplitter;
};
