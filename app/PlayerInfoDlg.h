#pragma once
// CPlayerInfoDlg, "详细信息": the modeless details window of a player: the
// portrait, the name and the record's numbers, with the links "刷新" (asks
// the hall for the player's details again) and "关闭" (hides the window).
// Made once with new; it lives until the process ends and deletes itself
// when its window goes.

#include "client/HallRecords.h"
#include "client/HyperLinkStatic.h"
#include "platform/classlib.h"

class CPlayerInfoDlg : public CDialog {
    DECLARE_DYNAMIC(CPlayerInfoDlg)
    DECLARE_MESSAGE_MAP()
public:
    static constexpr UINT IDD = 146;
    static constexpr int kRefreshId = 1035;
    static constexpr int kCloseId = 1034;
    static constexpr UINT kClickSound = 29010;
    // To the hall: wParam the main window, lParam the user id.
    static constexpr UINT kHallDetailsMessage = WM_APP + 4360;
    static constexpr int kPortraitSize = 32;
    static constexpr POINT kPortraitAt = {10, 4};

    CPlayerInfoDlg() = default;
    ~CPlayerInfoDlg() override = default;

    using CDialog::Create;
    BOOL Create(CWnd* owner);
    // Shows the record's texts and portrait (the window must exist).
    void Fill(const UserRecord* user);

    const UserRecord& GetUser() const { return m_user; }
    // The texts of the rates as the window shows them: "%.2f%%" of the
    // finished games, "0.00%" and "100%" when there are none.
    static std::string DisconnectRateText(const UserRecord& user);
    static std::string WinRateText(const UserRecord& user);

protected:
    BOOL OnInitDialog() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnCancel() override;
    void PostNcDestroy() override;
    virtual void OnRefresh();
    virtual void OnCloseLink();

private:
    void LoadPortrait(int portrait);

    UserRecord m_user;
    CImageList m_portraits;
    CHyperLinkStatic m_refresh;
    CHyperLinkStatic m_close;
};
