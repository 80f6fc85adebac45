#include "app/ExitReplyPopup.h"

#include "client/GameApp.h"
#include "client/GamePaths.h"
#include "client/PayloadReader.h"

BEGIN_MESSAGE_MAP(CExitReplyPopup, CTrayPopupDlg)
ON_STN_CLICKED(CExitReplyPopup::kAgreeId, OnAgree)
ON_STN_CLICKED(CExitReplyPopup::kRefuseId, OnRefuse)
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

} // namespace

CExitReplyPopup::CExitReplyPopup(CWnd* owner, DWORD requester, const BYTE* reason)
    : m_pOwner(owner), m_dwRequester(requester), m_strReason(PayloadReader(reason, static_cast<int>(kReasonField)).Text(0)) {}

BOOL CExitReplyPopup::OnInitDialog() {
    CTrayPopupDlg::OnInitDialog();
    LoadPortrait();
    m_refuse.SubclassDlgItem(kRefuseId, this);
    m_agree.SubclassDlgItem(kAgreeId, this);
    m_name.SubclassDlgItem(kNameId, this);
    m_refuse.SetColors(0, 0, kWhite);
    m_agree.SetColors(0, 0, kWhite);
    m_name.SetColors(kWhite, kWhite, kWhite);
    m_name.SetLinkCursor(nullptr);
    CGameApp* app = CGameApp::GetApp();
    m_name.SetWindowText(app ? app->GetUserName(static_cast<int>(m_dwRequester)).c_str() : "");
    if (CWnd* reason = GetDlgItem(kReasonId)) {
        reason->EnableWindow(FALSE);
        reason->SetWindowText(m_strReason.c_str());
    }
    return TRUE;
}

// The requester's portrait file when it loads, else the built-in picture.
void CExitReplyPopup::LoadPortrait() {
    CGameApp* app = CGameApp::GetApp();
    const int portrait = app ? app->GetUserPortrait(static_cast<int>(m_dwRequester)) : 0;
    const std::string path = GetPortraitFilePath(portrait);
    if (HANDLE picture = ::LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE))
        m_portrait.Attach(picture);
    else
        m_portrait.LoadBitmap(kDefaultPortraitBitmap);
    if (m_portrait.m_hObject)
        SendDlgItemMessage(kPortraitId, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_portrait.m_hObject));
}

void CExitReplyPopup::OnAgree() {
    Answer(1);
}

void CExitReplyPopup::OnRefuse() {
    Answer(0);
}

// One answer per request: once the popup has begun to slide out (answered,
// or its show time over) its links take no more clicks, so that a second
// click, or the other link clicked as it goes, sends nothing.
void CExitReplyPopup::Answer(int agree) {
    if (!IsSlidingIn())
        return;
    ::ReleaseCapture();
    if (CGameApp* app = CGameApp::GetApp())
        app->PlaySoundRes(kClickSound, SND_ASYNC);
    BeginHide();
    // The pane may have gone while the popup was showing.
    if (m_pOwner && ::IsWindow(m_pOwner->m_hWnd))
        m_pOwner->PostMessage(kAnswerMessage, m_dwRequester, agree);
}
