#pragma once
// CToolBar, a control bar holding a row of buttons made from a toolbar
// resource: each button a command id and an image of the resource's bitmap
// (separators take no image). It keeps what the program asks of it (which
// button carries a command, and that button's image); it draws its face and
// borders as a control bar does, not the buttons.

#include <vector>

#include "platform/classlib/ControlBar.h"

// The toolbar's child id in its frame.
#define AFX_IDW_TOOLBAR 0xE800
// Button styles (GetButtonInfo).
#define TBBS_BUTTON 0x0000
#define TBBS_SEPARATOR 0x0001
// The control's own styles (CreateEx).
#define TBSTYLE_FLAT 0x0800

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar() = default;
    ~CToolBar() override;

    using CControlBar::Create;
    using CControlBar::CreateEx;
    // dwStyle: window styles with the CBRS_ alignment and border bits. The
    // bar is not laid out into its frame until the frame lays out its bars.
    // CreateEx accepts the control style and the borders and keeps neither
    // (no button is drawn).
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                  UINT nID = AFX_IDW_TOOLBAR);

    // The buttons and image size of the RT_TOOLBAR resource and the bitmap of
    // the same name; FALSE (the bar unchanged) when either is missing or bad.
    BOOL LoadToolBar(LPCSTR lpszResourceName);
    BOOL LoadToolBar(UINT nIDResource);
    // One button per id (0 makes a separator); images are
    // numbered in order over the buttons that are not separators.
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);

    int GetCount() const { return static_cast<int>(m_buttons.size()); }
    // The index of the first button with the command id, -1 when none.
    int CommandToIndex(UINT nIDFind) const;
    // 0 for an index out of range.
    UINT GetItemID(int nIndex) const;
    // The button's command, style (TBBS_) and image index (-1 for a
    // separator); zeros and -1 for an index out of range.
    void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
    CSize GetImageSize() const { return m_sizeImage; }
    HBITMAP GetImageWell() const { return m_hbmImageWell; }

private:
    struct Button {
        UINT id = 0;
        UINT style = TBBS_BUTTON;
        int image = -1;
    };

    std::vector<Button> m_buttons;
    CSize m_sizeImage{16, 15};
    HBITMAP m_hbmImageWell = nullptr;
};
