#pragma once
// CGamePlayerView, the pane that lists everyone at the table: the seated
// players in chair order, then the lookers-on, each with portrait, name,
// level, score and silver. A click puts the name into the chat input, a
// double click asks the hall for the player's details, and the context menu
// offers the details, the figures and calling the player. The notification
// dispatcher keeps the rows current through GamePlayerPane; the mahjong
// level derives its player pane from this one.

#include <string>
#include <unordered_set>

#include "client/GameFormView.h"
#include "client/GamePanes.h"
#include "widgets/ReportListCtrl.h"

class COwnerDrawMenu;

// Sent after a successful enter: the pane fills itself from the records.
constexpr UINT WM_PLAYER_VIEW_WELCOME = WM_APP + 1457;

class CGamePlayerView : public CGameFormView, public GamePlayerPane {
    DECLARE_DYNAMIC(CGamePlayerView)
public:
    static constexpr UINT kListId = 1;
    static constexpr UINT kContextMenuId = 130;
    // Context menu commands.
    static constexpr UINT kCmdName = 1900;
    static constexpr UINT kCmdDetails = 1901;
    static constexpr UINT kCmdLevel = 1902;
    static constexpr UINT kCmdScore = 1903;
    static constexpr UINT kCmdSilver = 1904;
    static constexpr UINT kCmdCall = 1905;
    // Sounds of a call and of the look-on request popup.
    static constexpr UINT kCallSound = 29013;
    static constexpr UINT kPlayerCardSound = 29015;
    // Relation colours when the user file has none.
    static constexpr COLORREF kDefaultFriendColor = 0x808040;
    static constexpr COLORREF kDefaultKnowColor = 0xA3835C;
    static constexpr COLORREF kDefaultUnwelcomeColor = 0x303030;
    // The application option bit that puts silver before level and score.
    static constexpr int kSilverFirstOption = 4;

    ~CGamePlayerView() override;

    // ---- Added slots, in order ----
    void AddUser(const UserRecord& record) override;
    void RemoveUser(UserRecord& record) override;
    // The table's game-over record: chair count, old figures, changes, levels.
    virtual void ApplyGameResult(const BYTE* record, int length);
    virtual void AddOrUpdateRow(const UserRecord& record);
    virtual void RemoveRow(const UserRecord& record);
    void UpdateScores(const BYTE* list, int length) override;
    void ReloadSeatRows() override;
    void ReloadSeatRowsFor(const BYTE* payload, int length) override;
    void OnSilverChanged(const BYTE* record, int length) override;
    virtual void CreateFonts();
    virtual void PutNameInChatInput(int nRow);
    virtual void ShowUserDetails(int nRow);
    virtual void ShowContextMenu(int nRow, CPoint point);
    // A derived pane adjusts its own items of the menu before it is shown.
    virtual void OnContextMenuHook(int nRowUser, COwnerDrawMenu* pMenu);
    virtual BOOL CreateList();
    virtual void SetupColumns();
    // ---- end of slots ----

    void OnInitialUpdate() override;

    BOOL HasUser(int userId) const { return m_userSet.count(userId) != 0; }
    void ShowPlayerCard(int userId);

    CReportListCtrl& GetList() { return m_wndList; }
    int GetContextRow() const { return m_nContextRow; }
    int GetContextUser() const { return m_nContextUser; }

    // The column spec by the application's option bits.
    static LPCSTR ColumnSpecFor(int optionBits);

protected:
    explicit CGamePlayerView(UINT nIDTemplate);

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnContextMenu(CWnd* pWnd, CPoint pos) override;
    BOOL OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The welcome: fresh columns, every seat and looker-on record.
    virtual void OnWelcome();
    // A click or double click on the list's row (-1: on no row).
    virtual void OnListClick(int row);
    virtual void OnListDblClk(int row);
    virtual LRESULT OnListCustomDraw(NMHDR* pNMHDR);
    virtual void CallContextUser();
    // The row of a list click's notification; -1 for a click on no row.
    static int ClickedRow(const NMHDR* header);

    COLORREF m_crKnow = kDefaultKnowColor;
    COLORREF m_crFriend = kDefaultFriendColor;
    COLORREF m_crUnwelcome = kDefaultUnwelcomeColor;
    int m_nRelationColoring = 0;
    CFont m_fontNormal;
    CFont m_fontBold;
    int m_nContextRow = -1;
    int m_nContextUser = 0;
    CReportListCtrl m_wndList;
    // Users the derived pane keeps (e.g. lookers-on allowed to see the hand).
    // 17 buckets to start with (braces would make 17 a member).
    std::unordered_set<int> m_userSet = std::unordered_set<int>(17);

private:
    // Reads the relation colours from the own user file.
    void LoadUserColours();
    // The row of the user's id, -1 when none.
    int FindUserRow(int userId) const;
    // Where a seated player of the chair goes: before the first looker-on or
    // higher chair.
    int SeatedInsertRow(int chair) const;
    // Sets the text of the titled column in the row (nothing without such a column).
    void SetCellText(int nRow, LPCSTR title, const std::string& text);
    std::string CellText(int nRow, LPCSTR title) const;
    // 级别, 积分 and 银子 of the row from the record.
    void ShowFigures(int nRow, const UserRecord& record);
    void SendNameToChat(const std::string& name);
    void PostUserDetails(int userId);
};
