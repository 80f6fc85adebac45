#pragma once
// CCommWaitDlg, the waiting banner: a small modeless dialog of the
// communication thread that shows one line ("正在连接游戏服务器......") while
// the user-interface thread is blocked in a connect or a request, and hides
// itself after a given time. Being a window of the communication thread it
// also receives the hall's answer to a sign query (WM_COPYDATA code 14).

#include <string>

#include "platform/classlib.h"
#include "widgets/ColorBandStatic.h"

// To the banner: wParam a skin path block (NewSkinPathBlock). The banner
// answers TRUE once it has taken (and freed) the block; a sender that gets
// FALSE still owns it.
constexpr UINT WM_COMM_SKIN_PATH = WM_APP + 1460;

class CCommWaitDlg : public CDialog {
public:
    enum { IDD = 142 };
    // Controls of template 142.
    static constexpr int kTextId = 1009;
    static constexpr int kBandId = 1008;
    // The timer that hides the banner.
    static constexpr UINT_PTR kHideTimer = 100;
    // WM_COPYDATA code of the hall's sign reply.
    static constexpr ULONG_PTR kSignReplyCode = 14;

    // The skin path block: a zeroed heap copy of MAX_PATH bytes.
    static constexpr size_t kSkinPathBlockSize = MAX_PATH;

    // The colour band's step, in milliseconds.
    static constexpr UINT kBandStepMs = 200;
    // The band's colours when the skin names none.
    static constexpr COLORREF kDefaultBarFg = 0x1A462E;
    static constexpr COLORREF kDefaultBarBg = 0x429473;

    CCommWaitDlg() : CDialog(IDD) {}
    ~CCommWaitDlg() override;

    static char* NewSkinPathBlock(LPCSTR path);
    static void FreeSkinPathBlock(char* block);
    // The skin the banner was last told about.
    const std::string& GetSkinPath() const { return m_strSkinPath; }
    // The skin's background picture ("CommDlgBK"), null when there is none.
    HBITMAP GetBackground() const { return m_hBackground; }
    const CColorBandStatic& GetBand() const { return m_band; }

    // Shows the text in front of everything; with seconds above 0 the banner
    // hides itself after that time, otherwise it stays until hidden.
    virtual void ShowBanner(LPCSTR text, int seconds);

    UINT_PTR m_nHideTimer = 0;

protected:
    BOOL OnInitDialog() override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    // Enter and Escape do not close the banner.
    void OnOK() override {}
    void OnCancel() override {}
    void OnTimer(UINT_PTR nIDEvent) override;
    BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct) override;
    BOOL OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // WM_COMM_SKIN_PATH: takes the block.
    virtual void OnSkinPath(char* block);
    // Reads the background picture and the band's colours from the skin.
    virtual void LoadSkinLook();

    HBITMAP m_hBackground = nullptr;
    CColorBandStatic m_band;
    std::string m_strSkinPath;

private:
    // The background picture stretched over the client area.
    void StretchBackground(HDC hDC);
};
