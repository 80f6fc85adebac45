#pragma once
// CAdvertBetViewEx, the pane with two tabs below the operate bar: a web page
// (adverts, later the ranking page the server names) and the list of the
// table's players with their total score and the score of every hand. The
// mouse over a tab selects it; timer 1 brings the web page back.

#include <string>
#include <vector>

#include "client/AdvertHtmlCtrl.h"
#include "client/GameFormView.h"
#include "widgets/ReportListCtrl.h"

struct UserRecord;

// To the pane: wParam a heap text (new[]) with the page to show; the pane frees it.
constexpr UINT WM_ADVERT_NAVIGATE = WM_APP + 1466;

class CAdvertBetViewEx : public CGameFormView {
    DECLARE_DYNCREATE(CAdvertBetViewEx)
public:
    enum { IDD = 132 };
    static constexpr UINT kWebPlaceId = 135;
    static constexpr UINT kListId = 1;
    static constexpr UINT_PTR kSwitchTimer = 1;
    static constexpr int kWebTab = 0;
    static constexpr int kListTab = 1;
    static constexpr int kDefaultTabHeight = 24;
    static constexpr int kHandColumnWidth = 75;
    static constexpr int kTabTextMargin = 10;
    static constexpr int kChairs = 4;
    static constexpr int kRingSize = 100;
    static constexpr int kDefaultSwitchSeconds = 10;
    // The longest period the ini may ask for: a day, so that the period in
    // milliseconds always fits the timer's word.
    static constexpr int kMaxSwitchSeconds = 24 * 3600;
    static constexpr int kDefaultSwitchCount = 3;
    static constexpr COLORREF kDefaultSelColor = 0x658820;
    static constexpr COLORREF kDefaultUnselColor = 0x576F18;
    static constexpr COLORREF kStripColor = 0x4D5F10;
    static constexpr COLORREF kListColor = 0xFFFFF0;

    CAdvertBetViewEx();
    ~CAdvertBetViewEx() override;

    void OnInitialUpdate() override;

    virtual void SetupTabs();
    virtual void AddTab(LPCSTR caption);
    // The tab under (x, y): an unselected tab whose region holds the point,
    // else the selected tab; -1 only without tabs.
    virtual int HitTestTab(int x, int y);
    virtual void SetTabHeight(int pixels);
    virtual void DrawTabs(CDC* pDC);

    // A hand's result record (notification 211080): the hand's scores go
    // into the ring and a column of the hand is added.
    virtual void OnRoundResult(const BYTE* result, int length);
    // A new hand started (notification 211040): its result may be counted.
    virtual void OnHandStart();
    virtual void AddPlayer(const UserRecord* user);
    virtual void RemovePlayer(const UserRecord* user);
    virtual void ReloadPlayers();

    CAdvertHtmlCtrl* GetWebControl() { return &m_web; }
    CReportListCtrl& GetList() { return m_list; }

    // Tab geometry: left edge x(i) of tab i, its drawn trapezoid and its hit
    // region (a pentagon for every tab but the last).
    int TabCount() const { return static_cast<int>(m_tabWidths.size()); }
    int TabLeft(int index) const;
    std::vector<POINT> TabShape(int index) const;
    std::vector<POINT> TabHitRegion(int index) const;
    void SetTabWidths(const std::vector<int>& widths) { m_tabWidths = widths; }

    int GetSelectedTab() const { return m_nSelectedTab; }
    int GetTabHeight() const { return m_nTabHeight; }
    int GetRemainingSwitches() const { return m_nRemainingSwitches; }
    int GetSwitchSeconds() const { return m_nSwitchSeconds; }
    COLORREF GetSelColor() const { return m_crSel; }
    COLORREF GetUnselColor() const { return m_crUnsel; }
    int GetHandScore(int chair, int ringIndex) const;
    int GetTotal(int chair) const;
    // The ring entry of hand n (from 1): (n - 1) mod 100.
    static int RingIndex(int handNumber);

protected:
    void OnSize(UINT nType, int cx, int cy) override;
    void OnDraw(CDC* pDC) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    BOOL OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    virtual void OnWelcome(char* address);
    virtual void OnNavigate(char* address);

    void SelectTab(int index);
    // Shows the selected tab's window and hides the other.
    void ShowSelectedWindow();
    void StartSwitchTimer();
    void SetupListColumns();
    // Column 2 titled with the hand number.
    void InsertHandColumn(int handNumber);
    // Deletes the hand columns and writes "0" as every row's total.
    void ResetScores();
    // The chair whose player a row lists; -1 when the row's user has no chair.
    int RowChair(int row);
    // The chair in which the user sits at this table; -1 when none.
    int SeatedChair(int userId);
    // The stored scores and total of a chair belong to the player who sits
    // in it: they start at 0 when another player takes the chair, and stay
    // when the same player sits down again. An empty chair changes nothing.
    void TakeChair(int chair, int userId);
    // Copies the score ring and totals of a running game from the state area
    // and shows the hands played so far.
    void ShowPlayedHands();

    CAdvertHtmlCtrl m_web;
    CReportListCtrl m_list;
    CImageList m_imageList;
    int m_nSelectedTab = kListTab;
    std::vector<std::string> m_tabCaptions;
    std::vector<int> m_tabWidths;
    int m_nTabHeight = kDefaultTabHeight;
    int m_nHandColumnWidth = kHandColumnWidth;
    CFont m_fontNormal;
    CFont m_fontBold;
    int m_nSwitchSeconds = kDefaultSwitchSeconds;
    int m_nRemainingSwitches = kDefaultSwitchCount;
    COLORREF m_crSel = kDefaultSelColor;
    COLORREF m_crUnsel = kDefaultUnselColor;
    int m_handScores[kChairs][kRingSize] = {};
    int m_totals[kChairs] = {};
    // The user whose scores each chair's ring row and total hold; 0 before
    // anyone sat there.
    int m_chairUsers[kChairs] = {};
    // The hand whose result was counted last (0: none): a second result of
    // the same hand before the next one starts is not counted again.
    int m_nCountedHand = 0;
};
