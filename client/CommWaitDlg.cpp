#include "client/CommWaitDlg.h"

#include <cstring>

#include "client/GameApp.h"

void CCommWaitDlg::ShowBanner(LPCSTR text, int seconds) {
    if (!m_hWnd)
        return;
    // The hide timer first, so that whoever sees the text also sees its time
    // counting.
    if (seconds > 0) {
        m_nHideTimer = SetTimer(kHideTimer, static_cast<UINT>(seconds) * 1000, nullptr);
    } else if (m_nHideTimer) {
        // A banner without a time stays until the next hide, even when an
        // earlier one had asked to go.
        KillTimer(kHideTimer);
        m_nHideTimer = 0;
    }
    Invalidate();
    SetDlgItemText(kTextId, text ? text : "");
    SetForegroundWindow();
    ShowWindow(SW_SHOW);
}

void CCommWaitDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kHideTimer) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    ShowWindow(SW_HIDE);
    KillTimer(kHideTimer);
    m_nHideTimer = 0;
}

BOOL CCommWaitDlg::OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct) {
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
    char* block = new char[kSkinPathBlockSize]();
    if (path)
        std::strncpy(block, path, kSkinPathBlockSize - 1);
    return block;
}

void CCommWaitDlg::FreeSkinPathBlock(char* block) {
    delete[] block;
}

BOOL CCommWaitDlg::OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_COMM_SKIN_PATH && wParam) {
        OnSkinPath(reinterpret_cast<char*>(wParam));
        *pResult = TRUE;
        return TRUE;
    }
    return CDialog::OnUserMessage(message, wParam, lParam, pResult);
}

void CCommWaitDlg::OnSkinPath(char* block) {
    m_strSkinPath = block;
    FreeSkinPathBlock(block);
    Invalidate();
}
