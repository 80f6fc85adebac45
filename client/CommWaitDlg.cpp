/*
 * Drives the waiting banner dialog. OnInitDialog starts the colour band and sends the dialog
 * itself a heap copy of the skin ini path; OnUserMessage passes that block to OnSkinPath, which
 * keeps the path, frees the block and calls LoadSkinLook to load the background bitmap and the
 * band colours. Painting stretches that bitmap over the client area, or fills it with the
 * button-face colour, and then redraws the band. ShowBanner sets or kills the hide timer before it
 * shows the text, and OnTimer hides the dialog. Sign replies that arrive as WM_COPYDATA go to the
 * application.
 */
#include "client/CommWaitDlg.h"

#include <cstring>

#include "client/GameApp.h"
#include "client/GameBoxLayout.h"
#include "client/GamePaths.h"
#include "client/GameUtil.h"
#include "net/VxlUtil.h"

namespace {

// A missing key reads as the empty default, which stays "" after trimming.
std::string ReadSkinValue(const std::string& skinPath, const char* section, const char* key) {
    char value[MAX_PATH] = {};
    GetPrivateProfileString(section, key, "", value, sizeof value, skinPath.c_str());
    return TrimSpaces(value);
}

// Keeps the drive and directory only, so a picture named in the skin is looked up beside the skin
// ini.
std::string FolderOf(const std::string& path) {
    char folder[MAX_PATH] = {};
    GetPathParts(path.c_str(), PATH_DRIVE | PATH_DIR, folder, sizeof folder);
    return folder;
}

} // namespace

CCommWaitDlg::~CCommWaitDlg() {
    if (m_hBackground)
        DeleteObject(m_hBackground);
}

BOOL CCommWaitDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_band.SubclassDlgItem(kBandId, this);
    m_band.Start(kBandStepMs);
    CGameApp* app = CGameApp::GetApp();
    // Without an application object the path is empty, and LoadSkinLook then keeps the default
    // colours and shows no background.
    const std::string skin = app ? GetSkinIniPath(app->GetShortName().c_str()) : std::string();
    char* block = NewSkinPathBlock(skin.c_str());
    // If the handler does not take the block it answers FALSE, and the block is freed here
    // instead. The block is therefore freed on both paths.
    if (!SendMessage(WM_COMM_SKIN_PATH, reinterpret_cast<WPARAM>(block), 0))
        FreeSkinPathBlock(block);
    return TRUE;
}

void CCommWaitDlg::OnShowWindow(BOOL bShow, UINT nStatus) {
    CDialog::OnShowWindow(bShow, nStatus);
    // Before the band has been subclassed it has no window, so there is nothing to start or stop.
    if (!m_band.m_hWnd)
        return;
    if (bShow)
        m_band.Start(kBandStepMs);
    else
        m_band.Stop();
}

// Stretches the whole bitmap, at its own size from GetObject, onto the full client rectangle. The
// memory DC's old object is selected back before the DC is deleted, so the bitmap can later be
// deleted.
void CCommWaitDlg::StretchBackground(HDC hDC) {
    BITMAP info{};
    GetObject(m_hBackground, sizeof info, &info);
    CRect client;
    GetClientRect(&client);
    HDC memory = CreateCompatibleDC(hDC);
    HGDIOBJ old = SelectObject(memory, m_hBackground);
    SetStretchBltMode(hDC, COLORONCOLOR);
    StretchBlt(hDC, 0, 0, client.Width(), client.Height(), memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

// With a background, the stretched picture replaces the default erase, and TRUE marks the
// background as done.
BOOL CCommWaitDlg::OnEraseBkgnd(CDC* pDC) {
    if (!m_hBackground || !pDC)
        return CDialog::OnEraseBkgnd(pDC);
    StretchBackground(pDC->GetSafeHdc());
    return TRUE;
}

void CCommWaitDlg::OnPaint() {
    {
        // The paint DC lives in its own block, so painting has ended before the band draws itself.
        CPaintDC dc(this);
        if (m_hBackground) {
            StretchBackground(dc.GetSafeHdc());
        } else {
            CRect client;
            GetClientRect(&client);
            FillRect(dc.GetSafeHdc(), &client, GetSysColorBrush(COLOR_BTNFACE));
        }
    }
    if (m_band.m_hWnd)
        m_band.DrawBands();
}

HBRUSH CCommWaitDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    // A non-null brush from TransparentStatic wins; a null one falls back to the dialog's default
    // colouring.
    if (HBRUSH brush = GameBoxLayout::TransparentStatic(pDC, nCtlColor))
        return brush;
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CCommWaitDlg::ShowBanner(LPCSTR text, int seconds) {
    if (!m_hWnd)
        return;
    // The hide timer first, so that whoever sees the text also sees its time
    // counting.
    if (seconds > 0) {
        // SetTimer with an id already in use replaces that timer, so each timed banner restarts
        // the count. For example, 3 seconds gives 3000 ms.
        m_nHideTimer = SetTimer(kHideTimer, static_cast<UINT>(seconds) * 1000, nullptr);
    } else if (m_nHideTimer) {
        // A banner without a time stays until the next hide, even when an
        // earlier one had asked to go.
        KillTimer(kHideTimer);
        m_nHideTimer = 0;
    }
    Invalidate();
    // A null text shows as an empty line.
    SetDlgItemText(kTextId, text ? text : "");
    SetForegroundWindow();
    ShowWindow(SW_SHOW);
}

void CCommWaitDlg::OnTimer(UINT_PTR nIDEvent) {
    // The hide timer is killed once it fires, so it does not fire again over a hidden banner.
    if (nIDEvent != kHideTimer) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    ShowWindow(SW_HIDE);
    KillTimer(kHideTimer);
    m_nHideTimer = 0;
}

BOOL CCommWaitDlg::OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct) {
    // The reply is consumed, and TRUE returned, even when there is no application object.
    if (pCopyDataStruct && pCopyDataStruct->dwData == kSignReplyCode) {
        // The application keeps the queries; it lives until after this
        // thread has been stopped.
        if (CGameApp* app = CGameApp::GetApp())
            app->OnHallSignReply(pCopyDataStruct);
        return TRUE;
    }
    return CDialog::OnCopyData(pWnd, pCopyDataStruct);
}

char* CCommWaitDlg::NewSkinPathBlock(LPCSTR path) {
    // The array is zero-filled, and strncpy copies at most MAX_PATH − 1 bytes, so the last byte
    // stays zero even for a longer path. A null path gives an empty string.
    char* block = new char[kSkinPathBlockSize]();
    if (path)
        std::strncpy(block, path, kSkinPathBlockSize - 1);
    return block;
}

// Uses delete[] to match the allocation in NewSkinPathBlock, so any block passed here must come
// from there.
void CCommWaitDlg::FreeSkinPathBlock(char* block) {
    delete[] block;
}

BOOL CCommWaitDlg::OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // A null block is not taken and goes to the base handler.
    if (message == WM_COMM_SKIN_PATH && wParam) {
        OnSkinPath(reinterpret_cast<char*>(wParam));
        *pResult = TRUE;
        return TRUE;
    }
    return CDialog::OnUserMessage(message, wParam, lParam, pResult);
}

void CCommWaitDlg::OnSkinPath(char* block) {
    // The path is copied out before its block is freed.
    m_strSkinPath = block;
    FreeSkinPathBlock(block);
    LoadSkinLook();
    Invalidate();
}

void CCommWaitDlg::LoadSkinLook() {
    // The previous bitmap is deleted first, so reloading a skin does not leave it behind.
    if (m_hBackground) {
        DeleteObject(m_hBackground);
        m_hBackground = nullptr;
    }
    COLORREF fg = kDefaultBarFg;
    COLORREF bg = kDefaultBarBg;
    if (!m_strSkinPath.empty()) {
        const std::string picture = ReadSkinValue(m_strSkinPath, "BitmapResource", "CommDlgBK");
        // If the picture fails to load, m_hBackground stays null and painting uses the plain fill.
        if (!picture.empty())
            m_hBackground = static_cast<HBITMAP>(
                LoadImage(nullptr, (FolderOf(m_strSkinPath) + picture).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
        // A missing colour key reads as empty text, which is passed to ParseRgb together with the
        // matching default.
        fg = ParseRgb(ReadSkinValue(m_strSkinPath, "CommColors", "WaitBarfg").c_str(), kDefaultBarFg);
        bg = ParseRgb(ReadSkinValue(m_strSkinPath, "CommColors", "WaitBarbg").c_str(), kDefaultBarBg);
    }
    // The band always receives colours, the defaults included.
    m_band.SetColors(fg, bg);
}
