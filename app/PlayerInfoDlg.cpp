/*
 * Fills and paints the modeless player-details dialog. Fill keeps a copy of the record, reloads
 * the single portrait and sets each field's text. OnEraseBkgnd then paints the dialog white and
 * draws that portrait. Cancel and the close link only hide the window; the refresh link posts the
 * kept user id to the hall window. Both rates divide by wins plus losses plus draws, summed in 64
 * bits.
 */
#include "app/PlayerInfoDlg.h"

#include <cstdio>

#include "client/GameApp.h"
#include "client/GameBoxLayout.h"
#include "client/GamePaths.h"
#include "client/GameUtil.h"
#include "platform/skin/Skin.h"

IMPLEMENT_DYNAMIC(CPlayerInfoDlg, CDialog)

BEGIN_MESSAGE_MAP(CPlayerInfoDlg, CDialog)
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
ON_STN_CLICKED(CPlayerInfoDlg::kRefreshId, OnRefresh)
ON_STN_CLICKED(CPlayerInfoDlg::kCloseId, OnCloseLink)
END_MESSAGE_MAP()

namespace {

// The details' fields.
constexpr int kNameId = 1040;
constexpr int kNicknameId = 1042;
constexpr int kWealthId = 1043;
constexpr int kSilverId = 1044;
constexpr int kExperienceId = 1045;
constexpr int kNetSpeedId = 1046;
constexpr int kLevelId = 1047;
constexpr int kDisconnectRateId = 1048;
constexpr int kScoreId = 1049;
constexpr int kWinsId = 1050;
constexpr int kLossesId = 1051;
constexpr int kDrawsId = 1052;
constexpr int kWinRateId = 1053;
constexpr int kFriendId = 1054;
constexpr int kUnwelcomeId = 1055;
constexpr int kWatchingId = 1056;

constexpr char kYes[] = "是";

// The 32-byte buffer holds any int in these formats; snprintf would truncate longer text.
std::string Format(const char* format, int value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Games the player finished; never negative, whatever the record says.
long long FinishedGames(const UserRecord& user) {
    // Summed as long long, so three large ints cannot overflow; a negative total, e.g. wins 1 and
    // losses -3, clamps to 0 below.
    const long long games = static_cast<long long>(user.wins) + user.losses + user.draws;
    return games > 0 ? games : 0;
}

// part of the finished games as "%.2f%%"; noGames when there are none.
std::string Rate(long long part, const UserRecord& user, const char* noGames) {
    const long long games = FinishedGames(user);
    if (games == 0)
        return noGames;
    char text[48];
    // Example: 3 wins, 1 loss, 0 draws gives 3 / 4 * 100 = "75.00%".
    std::snprintf(text, sizeof text, "%.2f%%", static_cast<double>(part) / static_cast<double>(games) * 100.0);
    return text;
}

} // namespace

std::string CPlayerInfoDlg::DisconnectRateText(const UserRecord& user) {
    return Rate(user.disconnects, user, "0.00%");
}

std::string CPlayerInfoDlg::WinRateText(const UserRecord& user) {
    // With no finished games, the win rate reads "100%".
    return Rate(user.wins, user, "100%");
}

BOOL CPlayerInfoDlg::Create(CWnd* owner) {
    return CDialog::Create(IDD, owner);
}

BOOL CPlayerInfoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    skinppSetDialogEraseBkgnd(m_hWnd, TRUE);
    // One 32 by 32, 24-bit masked image is reserved, growing by one.
    m_portraits.Create(kPortraitSize, kPortraitSize, ILC_COLOR24 | ILC_MASK, 1, 1);
    // The links are subclassed after the base OnInitDialog, once the dialog's controls exist.
    m_refresh.SubclassDlgItem(kRefreshId, this);
    m_close.SubclassDlgItem(kCloseId, this);
    return TRUE;
}

// One image in the list: the previous player's goes first.
void CPlayerInfoDlg::LoadPortrait(int portrait) {
    // Clearing the list keeps this player's portrait at index 0, which OnEraseBkgnd draws.
    while (m_portraits.GetImageCount() > 0)
        m_portraits.Remove(0);
    const std::string path = GetPortraitFilePath(portrait);
    int added = -1;
    if (HANDLE picture = ::LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)) {
        CBitmap bitmap;
        // The attached CBitmap deletes the loaded bitmap when it leaves scope; the image list
        // keeps its own copy.
        bitmap.Attach(picture);
        added = m_portraits.Add(&bitmap, CGameApp::kPortraitMask);
    }
    // If the file is missing or Add fails, the default icon is used; if that also fails, the list
    // stays empty and no portrait is drawn.
    if (added < 0) {
        if (HICON icon = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(CGameApp::kDefaultPortraitIcon)))
            m_portraits.Add(icon);
    }
}

void CPlayerInfoDlg::Fill(const UserRecord* user) {
    // A null record or a window not yet created leaves the shown texts unchanged.
    if (!user || !m_hWnd)
        return;
    // The copy outlives the caller's record; OnRefresh reads its userId.
    m_user = *user;
    LoadPortrait(m_user.portrait);
    char wealth[WEALTH_TITLE_SIZE];
    const struct {
        int id;
        std::string text;
    } fields[] = {
        {kNameId, m_user.userName},
        {kNicknameId, m_user.nickname},
        {kWealthId, GetWealthTitle(m_user.silver, wealth, sizeof wealth)},
        {kSilverId, Format("%d两", m_user.silver)},
        {kLevelId, m_user.levelText},
        {kScoreId, Format("%d", m_user.score)},
        {kExperienceId, Format("%d", m_user.experienceHours)},
        {kDisconnectRateId, DisconnectRateText(m_user)},
        {kNetSpeedId, Format("%d", m_user.netSpeed)},
        {kWinsId, Format("%d", m_user.wins)},
        {kLossesId, Format("%d", m_user.losses)},
        {kDrawsId, Format("%d", m_user.draws)},
        {kWinRateId, WinRateText(m_user)},
        {kFriendId, m_user.friendFlag ? kYes : ""},
        {kUnwelcomeId, m_user.unwelcomeFlag ? kYes : ""},
        {kWatchingId, m_user.watchedName},
    };
    for (const auto& field : fields)
        SetDlgItemText(field.id, field.text.c_str());
    // Invalidating makes OnEraseBkgnd draw the new portrait.
    Invalidate();
}

BOOL CPlayerInfoDlg::OnEraseBkgnd(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    ::FillRect(pDC->GetSafeHdc(), &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    if (m_portraits.GetImageCount() > 0)
        m_portraits.DrawEx(pDC, 0, kPortraitAt, SIZE{kPortraitSize, kPortraitSize}, CLR_NONE, CLR_NONE,
                           ILD_TRANSPARENT);
    // TRUE tells the framework the background is already erased.
    return TRUE;
}

HBRUSH CPlayerInfoDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    // The links colour themselves.
    if (HBRUSH brush = GameBoxLayout::TransparentStaticOrLink(pDC, pWnd, nCtlColor))
        return brush;
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CPlayerInfoDlg::OnCancel() {
    // The window stays alive for the next Fill.
    ShowWindow(SW_HIDE);
}

void CPlayerInfoDlg::OnCloseLink() {
    ::ReleaseCapture();
    if (CGameApp* app = CGameApp::GetApp())
        app->PlaySoundRes(kClickSound, SND_ASYNC);
    ShowWindow(SW_HIDE);
}

// The hall answers with a new details record, which the frame shows here.
void CPlayerInfoDlg::OnRefresh() {
    ::ReleaseCapture();
    CGameApp* app = CGameApp::GetApp();
    // Without an application object, nothing happens, not even the sound.
    if (!app)
        return;
    app->PlaySoundRes(kClickSound, SND_ASYNC);
    CWnd* mainWnd = AfxGetMainWnd();
    // Without a hall window, only the click sound plays; the main window's handle is sent as null
    // when there is none.
    if (HWND hall = app->GetHallWnd())
        ::PostMessage(hall, kHallDetailsMessage, reinterpret_cast<WPARAM>(mainWnd ? mainWnd->m_hWnd : nullptr),
                      static_cast<LPARAM>(m_user.userId));
}

void CPlayerInfoDlg::PostNcDestroy() {
    // The object must be allocated with new, because it deletes itself once its window is
    // destroyed.
    delete this;
}
