/*
 * Builds the popup asking whether a looker-on may see the hand, and keeps a registry of live
 * popups so that a view can withdraw all of its own at once. A click on the agree or refuse label
 * becomes one posted answer. Answer and WithdrawAll both set the answered flag before hiding, so
 * once either has run, no further answer is posted.
 */
#include "client/PlayerCardPopup.h"

#include <algorithm>
#include <vector>

#include "client/GameApp.h"
#include "client/GamePaths.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The popups that exist; only the user-interface thread makes them.
std::vector<CPlayerCardPopup*>& LivePopups() {
    // Pointers are added in the constructor and removed in the destructor, so the list holds only
    // popups that still exist.
    static std::vector<CPlayerCardPopup*> popups;
    return popups;
}

} // namespace

CPlayerCardPopup::CPlayerCardPopup(CWnd* pOwnerView)
    : m_pOwnerView(pOwnerView), m_hOwnerView(pOwnerView ? pOwnerView->m_hWnd : nullptr) {
    m_bmpDefault.LoadBitmap(kDefaultPortrait);
    LivePopups().push_back(this);
}

CPlayerCardPopup::~CPlayerCardPopup() {
    std::erase(LivePopups(), this);
    if (m_hPortrait)
        DeleteObject(m_hPortrait);
}

void CPlayerCardPopup::WithdrawAll(const CWnd* pOwnerView) {
    for (CPlayerCardPopup* popup : LivePopups()) {
        if (popup->m_pOwnerView != pOwnerView)
            continue;
        // Setting the flag first turns a click during the slide-out into a no-op in Answer.
        popup->m_bAnswered = TRUE;
        popup->BeginHide();
    }
}

BOOL CPlayerCardPopup::OnInitDialog() {
    // The base runs first so the dialog's controls exist before the portrait is set and the labels
    // are subclassed.
    CTrayPopupDlg::OnInitDialog();
    ShowPortrait();
    m_stcAgree.SubclassDlgItem(kAgreeId, this);
    m_stcRefuse.SubclassDlgItem(kRefuseId, this);
    m_stcName.SubclassDlgItem(kNameId, this);
    m_stcAgree.SetColors(kBlack, kBlack, kWhite);
    m_stcRefuse.SetColors(kBlack, kBlack, kWhite);
    // The name is no link: white in every state, and the arrow over it.
    m_stcName.SetColors(kWhite, kWhite, kWhite);
    m_stcName.SetLinkCursor(nullptr);
    CGameApp* app = CGameApp::GetApp();
    m_stcName.SetWindowText(app ? app->GetUserName(m_nUserId).c_str() : "");
    return TRUE;
}

void CPlayerCardPopup::ShowPortrait() {
    CGameApp* app = CGameApp::GetApp();
    const int portrait = app ? app->GetUserPortrait(m_nUserId) : 0;
    // The previously loaded bitmap is deleted before loading again, so repeated calls do not leak
    // it.
    if (m_hPortrait) {
        DeleteObject(m_hPortrait);
        m_hPortrait = nullptr;
    }
    // A picture that is missing or cannot be read leaves the built-in one.
    m_hPortrait = static_cast<HBITMAP>(
        LoadImage(nullptr, GetPortraitFilePath(portrait).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    // m_bmpDefault keeps ownership of the built-in bitmap; only a bitmap loaded from the file is
    // deleted by this class.
    const HBITMAP shown = m_hPortrait ? m_hPortrait : static_cast<HBITMAP>(m_bmpDefault.GetSafeHandle());
    SendDlgItemMessage(kPortraitId, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(shown));
}

BOOL CPlayerCardPopup::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Only STN_CLICKED from the agree and refuse labels is answered here; every other command,
    // including clicks on the name label, goes to the base.
    if (HIWORD(wParam) == STN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kAgreeId:
            Answer(TRUE);
            return TRUE;
        case kRefuseId:
            Answer(FALSE);
            return TRUE;
        default:
            break;
        }
    }
    return CTrayPopupDlg::OnCommand(wParam, lParam);
}

void CPlayerCardPopup::Answer(BOOL agree) {
    if (m_bAnswered)
        return;
    m_bAnswered = TRUE;
    // Any mouse capture is released before the sound, the slide-out and the posted answer.
    ReleaseCapture();
    if (CGameApp* app = CGameApp::GetApp())
        app->PlaySoundRes(kAnswerSound, 0);
    BeginHide();
    if (m_hOwnerView && ::IsWindow(m_hOwnerView))
        ::PostMessage(m_hOwnerView, WM_PLAYER_CARD_ANSWER, static_cast<WPARAM>(m_nUserId), agree ? 1 : 0);
}
