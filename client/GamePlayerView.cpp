/*
 * Shows the table's users in a report list, with seated players first in chair order and
 * lookers-on after them. Each row is tied to its user by the user id kept as item data. Rows are
 * rebuilt from the application's seat and looker records on the welcome message, and updated from
 * server records that are read within their length through PayloadReader. A click sends a name to
 * the chat input and a double click asks the hall for details. The context menu stores its row and
 * user, which OnCommand uses after the menu closes.
 */
#include "client/GamePlayerView.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "client/GameApp.h"
#include "client/GameChatView.h"
#include "client/GamePaths.h"
#include "client/GameSession.h"
#include "client/GameUtil.h"
#include "client/HallLink.h"
#include "client/PayloadReader.h"
#include "client/PlayerCardPopup.h"
#include "net/SaturatedInt.h"
#include "net/VxlLog.h"
#include "widgets/OwnerDrawMenu.h"

IMPLEMENT_DYNAMIC(CGamePlayerView, CGameFormView)

namespace {

// Column titles: columns are found by title, so both orders of the specs work.
constexpr char kNameColumn[] = "用户名";
constexpr char kLevelColumn[] = "级别";
constexpr char kScoreColumn[] = "积分";
constexpr char kSilverColumn[] = "银子";
constexpr char kWatchedColumn[] = "旁观对象";

// Each spec is a run of title|width|0 triples. The titles must equal the constants above exactly,
// because SetCellText and CellText look columns up by title and skip a title they do not find.
constexpr char kSilverFirstSpec[] = "用户名|140|0|银子|80|0|级别|60|0|积分|60|0|旁观对象|100|0|";
constexpr char kLevelFirstSpec[] = "用户名|140|0|级别|60|0|积分|80|0|银子|60|0|旁观对象|100|0|";

// The game-over record of the table: the chair count and arrays of eight.
namespace result {
// These are byte offsets: a word at offset o is read as Word(o / 4) and indexed by chair. kSize
// reaches the end of the last chair's level text.
constexpr int kChairCountAt = 8;
constexpr int kOldScoresAt = 160;
constexpr int kOldSilverAt = 192;
constexpr int kScoreChangesAt = 288;
constexpr int kSilverChangesAt = 320;
constexpr int kLevelsAt = 384;
constexpr int kLevelTextsAt = 416;
constexpr int kLevelTextSize = 16;
constexpr int kSize = kLevelTextsAt + CGameApp::kChairs * kLevelTextSize;
} // namespace result

// The score list: a count, then entries that each start with a user id.
namespace scores {
constexpr int kCountAt = 0;
constexpr int kEntriesAt = 20;
// Entry i starts at byte 20 + 52*i, so a 124-byte list holds (124 - 20) / 52 = 2 whole entries.
constexpr int kEntrySize = 52;
} // namespace scores

// The silver record: {user id, chair, two words, silver}.
namespace silver {
constexpr int kUserWord = 0;
constexpr int kChairWord = 1;
constexpr int kSilverWord = 4;
constexpr int kSize = 20;
} // namespace silver

// The record the own chat pane gets for a call it made.
constexpr int kCallRecordWords = 6;

// The look-on request popup.
namespace card {
constexpr COLORREF kColour = 0x808000;
constexpr int kWidth = 160;
constexpr int kHeight = 80;
constexpr int kMargin = 10;
constexpr int kShowSeconds = 30;
} // namespace card

std::string Number(int value) {
    return std::to_string(value);
}

// The bytes are little-endian: 0x01020304 is written as 04 03 02 01. A negative value keeps its
// two's-complement bits through the unsigned cast.
void PutWord(BYTE* at, int value) {
    const auto bits = static_cast<unsigned>(value);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<BYTE>(bits >> (8 * i));
}

// The bottom of the work area, where a sliding popup starts.
int WorkAreaBottom() {
    RECT area{};
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    return area.bottom;
}

} // namespace

CGamePlayerView::CGamePlayerView(UINT nIDTemplate) : CGameFormView(nIDTemplate) {}

CGamePlayerView::~CGamePlayerView() = default;

LPCSTR CGamePlayerView::ColumnSpecFor(int optionBits) {
    // The silver-first option bit picks the spec with silver in the second column; without the
    // bit, level comes second.
    return (optionBits & kSilverFirstOption) ? kSilverFirstSpec : kLevelFirstSpec;
}

// ---- Creation and layout ----

int CGamePlayerView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CGameFormView::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!CreateList())
        return -1;
    CreateFonts();
    return 0;
}

BOOL CGamePlayerView::CreateList() {
    const DWORD style = WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS;
    if (!m_wndList.Create(style, CRect(0, 0, 0, 0), this, kListId))
        return FALSE;
    m_wndList.AddExtendedStyle(LVS_EX_FULLROWSELECT);
    if (CGameApp* app = GetApp()) {
        // Rows use whichever application portrait list fits the screen size, so the indexes from
        // GetPortraitImage refer to this same list.
        CImageList& portraits = app->IsSmallScreen() ? app->GetSmallPortraits() : app->GetLargePortraits();
        m_wndList.SetImageList(portraits.GetSafeHandle(), LVSIL_SMALL);
    }
    return TRUE;
}

void CGamePlayerView::CreateFonts() {
    LOGFONT font{};
    ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    // Deleting first lets a second call replace the fonts. The bold font is the GUI font with only
    // its weight changed.
    m_fontNormal.DeleteObject();
    m_fontBold.DeleteObject();
    m_fontNormal.CreateFontIndirect(&font);
    font.lfWeight = FW_BOLD;
    m_fontBold.CreateFontIndirect(&font);
}

void CGamePlayerView::OnSize(UINT nType, int cx, int cy) {
    CGameFormView::OnSize(nType, cx, cy);
    if (m_wndList.m_hWnd)
        m_wndList.MoveWindow(0, 0, cx, cy);
}

void CGamePlayerView::OnInitialUpdate() {
    CGameFormView::OnInitialUpdate();
    LoadUserColours();
}

void CGamePlayerView::LoadUserColours() {
    CGameApp* app = GetApp();
    if (!app)
        return;
    const std::string file = GetUserFilePath(app->GetUserId());
    // The colours come from [PLAYER] of the signed-in user's platform file, falling back to the
    // defaults when a key or the file is absent. They are read only here, at the initial update.
    m_crFriend = ::GetPrivateProfileInt("PLAYER", "FriendColor", kDefaultFriendColor, file.c_str());
    m_crKnow = ::GetPrivateProfileInt("PLAYER", "KnowColor", kDefaultKnowColor, file.c_str());
    m_crUnwelcome = ::GetPrivateProfileInt("PLAYER", "UnwelcomeColor", kDefaultUnwelcomeColor, file.c_str());
}

void CGamePlayerView::SetupColumns() {
    CGameApp* app = GetApp();
    m_wndList.SetColumnSpec(ColumnSpecFor(app ? app->GetOptionBits() : 0));
    m_wndList.ApplyColumnSpec();
    // Zero turns off the friend, known and unwelcome backgrounds in OnListCustomDraw.
    m_nRelationColoring = 0;
}

// ---- Rows ----

int CGamePlayerView::FindUserRow(int userId) const {
    if (!m_wndList.m_hWnd)
        return -1;
    // The id is cast through unsigned just as AddOrUpdateRow stores it, so the two values match
    // for any id. The result is -1 when the list or the row is absent.
    return m_wndList.FindItemByData(static_cast<DWORD_PTR>(static_cast<unsigned>(userId)));
}

void CGamePlayerView::SetCellText(int nRow, LPCSTR title, const std::string& text) {
    const int column = m_wndList.FindColumn(title);
    // A row or column of -1 is skipped, so callers pass FindUserRow's result without checking it.
    if (nRow >= 0 && column >= 0)
        m_wndList.SetItemText(nRow, column, text.c_str());
}

std::string CGamePlayerView::CellText(int nRow, LPCSTR title) const {
    const int column = m_wndList.FindColumn(title);
    if (nRow < 0 || column < 0)
        return std::string();
    char text[256] = {};
    m_wndList.GetItemText(nRow, column, text, sizeof text);
    return text;
}

void CGamePlayerView::ShowFigures(int nRow, const UserRecord& record) {
    SetCellText(nRow, kLevelColumn, record.levelText);
    SetCellText(nRow, kScoreColumn, Number(record.score));
    SetCellText(nRow, kSilverColumn, Number(record.silver));
}

// Returns the index of the first row whose user is unknown, looking on or at a higher chair. With
// rows for chairs 0 and 2 and one looker-on, chair 1 gets row 1 and chair 3 gets row 2; an equal
// chair goes after the existing row.
int CGamePlayerView::SeatedInsertRow(int chair) const {
    CGameApp* app = CGameApp::GetApp();
    const int count = m_wndList.GetItemCount();
    for (int row = 0; row < count; ++row) {
        const int userId = static_cast<int>(m_wndList.GetItemData(row));
        const UserRecord* user = app ? app->FindUser(userId) : nullptr;
        // A row whose user the application no longer knows counts as a
        // looker-on: seated players go above it.
        if (!user || user->lookOn || user->chair > chair)
            return row;
    }
    return count;
}

void CGamePlayerView::AddOrUpdateRow(const UserRecord& record) {
    // An empty seat (id 0 or no name) adds no row, so the reload loops can pass every chair and
    // slot.
    if (record.userId == 0 || record.userName.empty() || !m_wndList.m_hWnd)
        return;
    // Deleting the old row and inserting the user again puts them where their current chair and
    // look-on state place them.
    if (const int existing = FindUserRow(record.userId); existing >= 0)
        m_wndList.DeleteItem(existing);

    CGameApp* app = GetApp();
    const bool lookingOn = record.lookOn != 0;
    // Lookers-on get no image. A seated player's portrait is loaded first when the image list does
    // not hold it yet.
    int image = -1;
    if (!lookingOn && app) {
        image = app->GetPortraitImage(record.portrait);
        if (image < 0) {
            app->LoadPortrait(record.portrait);
            image = app->GetPortraitImage(record.portrait);
        }
    }
    const int position = lookingOn ? m_wndList.GetItemCount() : SeatedInsertRow(record.chair);
    const int row = m_wndList.InsertItem(position, record.userName.c_str(), image);
    if (row < 0)
        return;
    ShowFigures(row, record);
    // SeatedInsertRow and FindUserRow rely on every row carrying its user id here.
    m_wndList.SetItemData(row, static_cast<DWORD_PTR>(static_cast<unsigned>(record.userId)));
    // For a looker-on, record.chair is the chair being watched, so this cell names the user seated
    // there.
    if (lookingOn && app)
        SetCellText(row, kWatchedColumn, app->GetChairUserName(record.chair));
}

void CGamePlayerView::AddUser(const UserRecord& record) {
    AddOrUpdateRow(record);
}

void CGamePlayerView::RemoveRow(const UserRecord& record) {
    if (const int row = FindUserRow(record.userId); row >= 0)
        m_wndList.DeleteItem(row);
}

void CGamePlayerView::RemoveUser(UserRecord& record) {
    RemoveRow(record);
    m_userSet.erase(record.userId);
    record = UserRecord();
}

void CGamePlayerView::ReloadSeatRows() {
    if (!m_wndList.m_hWnd)
        return;
    // Every row goes, lookers-on included; only the seated players are added back.
    m_wndList.DeleteAllItems();
    CGameApp* app = GetApp();
    if (!app)
        return;
    for (int chair = 0; chair < CGameApp::kChairs; ++chair)
        AddOrUpdateRow(*app->GetSeatRecord(chair));
}

void CGamePlayerView::ReloadSeatRowsFor(const BYTE*, int) {
    // The payload is not read: every seat row is rebuilt from the application's records.
    ReloadSeatRows();
}

void CGamePlayerView::OnWelcome() {
    // Columns are rebuilt from the current option bits before any rows. Seats are then added in
    // chair order and lookers-on in slot order; lookers-on are appended at the end, so they follow
    // the seats.
    SetupColumns();
    m_wndList.DeleteAllItems();
    CGameApp* app = GetApp();
    if (!app)
        return;
    for (int chair = 0; chair < CGameApp::kChairs; ++chair)
        AddOrUpdateRow(*app->GetSeatRecord(chair));
    for (int slot = 0; slot < CGameApp::kLookers; ++slot)
        AddOrUpdateRow(*app->GetLookerRecord(slot));
}

// ---- Figures from the server ----

void CGamePlayerView::ApplyGameResult(const BYTE* record, int length) {
    const PayloadReader reader(record, length);
    // Nothing changes unless the whole record is present; a shorter one is only logged.
    if (!reader.Holds(result::kSize)) {
        VxlLogPrintf("game result: %d bytes ignored, %d needed\r\n", reader.Length(), result::kSize);
        return;
    }
    CGameApp* app = GetApp();
    if (!app)
        return;
    // The announced count is clamped to 0..kChairs, so a negative count reads no chair and a large
    // one stops at the last chair.
    const int count = std::clamp(reader.Word(result::kChairCountAt / 4), 0, CGameApp::kChairs);
    for (int chair = 0; chair < count; ++chair) {
        UserRecord* seat = app->GetSeatRecord(chair);
        // An empty chair has neither a record to change nor a row.
        if (!seat || seat->userId == 0)
            continue;
        // The application's seat record itself is changed here, not only its row, so later redraws
        // show the new figures.
        seat->level = reader.Word(result::kLevelsAt / 4 + chair);
        seat->levelText = reader.Text(result::kLevelTextsAt + chair * result::kLevelTextSize, result::kLevelTextSize);
        // A rich player meets the edge of the field at every hand's end: the
        // sums are made wide and shown as far as the field goes.
        seat->score = SaturateInt(static_cast<long long>(reader.Word(result::kOldScoresAt / 4 + chair)) +
                                      reader.Word(result::kScoreChangesAt / 4 + chair),
                                  "game result: score");
        // For example, old silver 2,000,000,000 plus a change of 500,000,000 is summed as long
        // long to 2,500,000,000, which is beyond int, and is saturated before it is stored.
        seat->silver = SaturateInt(static_cast<long long>(reader.Word(result::kOldSilverAt / 4 + chair)) +
                                       reader.Word(result::kSilverChangesAt / 4 + chair),
                                   "game result: silver");
        // Rows are not in chair order when a chair is empty: find the row by its user.
        ShowFigures(FindUserRow(seat->userId), *seat);
    }
}

void CGamePlayerView::UpdateScores(const BYTE* list, int length) {
    const PayloadReader reader(list, length);
    CGameApp* app = GetApp();
    if (!app || !reader.Holds(scores::kEntriesAt))
        return;
    // Entries are read only for their user ids: each listed user's row is redrawn from the
    // application's record, not from the entry.
    const int announced = reader.Word(scores::kCountAt / 4);
    const int held = (reader.Length() - scores::kEntriesAt) / scores::kEntrySize;
    // The count is clamped to the whole entries that fit. For example, 5 announced in 124 bytes
    // gives 2 and logs the difference, and a negative count reads none.
    const int count = std::clamp(announced, 0, held);
    if (announced != count)
        VxlLogPrintf("score list: %d entries announced, %d read\r\n", announced, count);
    for (int i = 0; i < count; ++i) {
        const int userId = reader.Word((scores::kEntriesAt + i * scores::kEntrySize) / 4);
        // Unknown users are skipped. A known user without a row changes nothing, since SetCellText
        // ignores row -1.
        if (const UserRecord* user = app->FindUser(userId))
            ShowFigures(FindUserRow(userId), *user);
    }
}

void CGamePlayerView::OnSilverChanged(const BYTE* record, int length) {
    const PayloadReader reader(record, length);
    CGameApp* app = GetApp();
    if (!app || !reader.Holds(silver::kSize))
        return;
    // Only the record of the chair's own player: another user's silver (a
    // looker-on's, whose chair is the one watched) is not the seat's.
    UserRecord* seat = app->GetSeatRecord(reader.Word(silver::kChairWord));
    // The record applies only when the chair holds a player who is the record's user. The new
    // silver replaces the stored amount rather than adding to it.
    const int userId = reader.Word(silver::kUserWord);
    if (!seat || seat->userId == 0 || seat->userId != userId)
        return;
    seat->silver = reader.Word(silver::kSilverWord);
    SetCellText(FindUserRow(userId), kSilverColumn, Number(seat->silver));
}

// ---- Chat input, details and the player card ----

void CGamePlayerView::SendNameToChat(const std::string& name) {
    // The chat pane's window comes from the application's pane seams; without a seam or a window
    // the name is dropped.
    const GamePaneSeams& seams = CGameApp::PaneSeams();
    HWND chat = seams.chatPane ? seams.chatPane() : nullptr;
    if (!chat)
        return;
    // SendMessage returns only after the chat pane has handled the message, so the pointer into
    // text stays valid for the whole call.
    const std::string text = name + ",";
    ::SendMessage(chat, WM_CHAT_SET_INPUT, reinterpret_cast<WPARAM>(text.c_str()), 0);
}

void CGamePlayerView::PutNameInChatInput(int nRow) {
    // The name is taken from the row's displayed name cell, not from the application's record.
    if (nRow >= 0 && nRow < m_wndList.GetItemCount())
        SendNameToChat(CellText(nRow, kNameColumn));
}

void CGamePlayerView::PostUserDetails(int userId) {
    CGameApp* app = GetApp();
    CWnd* main = AfxGetMainWnd();
    // This needs the hall's window. The request is posted, carrying the main window's handle in
    // wParam (null without one) and the user id in lParam.
    if (!app || !app->GetHallWnd())
        return;
    ::PostMessage(app->GetHallWnd(), HALL_MSG_USER_DETAILS, reinterpret_cast<WPARAM>(main ? main->m_hWnd : nullptr),
                  static_cast<LPARAM>(userId));
}

void CGamePlayerView::ShowUserDetails(int nRow) {
    if (nRow >= 0 && nRow < m_wndList.GetItemCount())
        PostUserDetails(static_cast<int>(m_wndList.GetItemData(nRow)));
}

void CGamePlayerView::ShowPlayerCard(int userId) {
    CGameApp* app = GetApp();
    if (app)
        app->PlaySoundRes(kPlayerCardSound, SND_ASYNC);
    auto* popup = new CPlayerCardPopup(this);
    popup->SetUserId(userId);
    popup->SetEdgeColor(card::kColour);
    popup->SetBackColor(card::kColour);
    const int width = ScaleDpiX(card::kWidth);
    popup->SetSize(width, ScaleDpiY(card::kHeight));
    // Without a main window, SetLeft and RaiseBottom are skipped. For example, a work area bottom
    // of 1040, a frame bottom of 900 and a margin of 10 give a raise of 1040 - 890 = 150.
    if (CWnd* main = AfxGetMainWnd()) {
        CRect frame;
        main->GetWindowRect(&frame);
        // With a frame right edge of 1000, a margin of 10 and a width of 160 at unscaled DPI, the
        // popup's left edge is 830.
        popup->SetLeft(frame.right - ScaleDpiX(card::kMargin) - width);
        // The popup starts at the work area's bottom; raise it to the frame's.
        popup->RaiseBottom(WorkAreaBottom() - (frame.bottom - ScaleDpiY(card::kMargin)));
    }
    popup->SetShowTime(card::kShowSeconds);
    // On failure the popup has deleted itself.
    popup->Popup(CPlayerCardPopup::IDD, CWnd::GetForegroundWindow(), this);
}

// ---- Messages ----

BOOL CGamePlayerView::OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_PLAYER_VIEW_WELCOME) {
        OnWelcome();
        *pResult = 0;
        return TRUE;
    }
    return CGameFormView::OnUserMessage(message, wParam, lParam, pResult);
}

BOOL CGamePlayerView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    // Only the list's own notifications are handled here; those of other controls go to the base
    // view.
    if (!header || header->hwndFrom != m_wndList.m_hWnd)
        return CGameFormView::OnNotify(wParam, lParam, pResult);
    switch (header->code) {
    case NM_CLICK:
        OnListClick(ClickedRow(header));
        *pResult = 0;
        return TRUE;
    case NM_DBLCLK:
        OnListDblClk(ClickedRow(header));
        *pResult = 0;
        return TRUE;
    case NM_CUSTOMDRAW:
        *pResult = OnListCustomDraw(header);
        return TRUE;
    default:
        return CGameFormView::OnNotify(wParam, lParam, pResult);
    }
}

int CGamePlayerView::ClickedRow(const NMHDR* header) {
    // A click on the empty part of the list names no row, whichever row
    // kept the focus.
    return reinterpret_cast<const NMITEMACTIVATE*>(header)->iItem;
}

void CGamePlayerView::OnListClick(int row) {
    if (row >= 0 && row < m_wndList.GetItemCount())
        PutNameInChatInput(row);
}

void CGamePlayerView::OnListDblClk(int row) {
    if (row < 0 || row >= m_wndList.GetItemCount())
        return;
    m_nContextRow = row;
    m_nContextUser = static_cast<int>(m_wndList.GetItemData(row));
    ShowUserDetails(row);
}

LRESULT CGamePlayerView::OnListCustomDraw(NMHDR* pNMHDR) {
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
    // Asking for item and then subitem notifications makes the control call back for every cell,
    // which is where the font and background are chosen.
    switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
        return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        CGameApp* app = GetApp();
        const int userId = static_cast<int>(draw->nmcd.lItemlParam);
        // The signed-in user's row is bold. Other rows use the normal font and, only while
        // m_nRelationColoring is non-zero, a background by relation, checked in the order friend,
        // known, unwelcome.
        if (app && userId == app->GetUserId()) {
            ::SelectObject(draw->nmcd.hdc, m_fontBold.GetSafeHandle());
        } else {
            ::SelectObject(draw->nmcd.hdc, m_fontNormal.GetSafeHandle());
            if (m_nRelationColoring && app) {
                if (app->IsFriendUser(userId))
                    draw->clrTextBk = m_crFriend;
                else if (app->IsKnownUser(userId))
                    draw->clrTextBk = m_crKnow;
                else if (app->IsUnwelcomeUser(userId))
                    draw->clrTextBk = m_crUnwelcome;
            }
        }
        return CDRF_NEWFONT;
    }
    default:
        return CDRF_DODEFAULT;
    }
}

void CGamePlayerView::OnContextMenu(CWnd* pWnd, CPoint pos) {
    if (!m_wndList.m_hWnd)
        return;
    int row = -1;
    if (pos.x == -1 && pos.y == -1) {
        // From the keyboard: at the centre of the selected row.
        row = m_wndList.GetNextItem(-1, LVNI_SELECTED);
        if (row < 0)
            return;
        CRect rect;
        m_wndList.GetItemRect(row, &rect, LVIR_BOUNDS);
        pos = rect.CenterPoint();
        m_wndList.ClientToScreen(&pos);
    } else {
        // A right-click from another window clears the list's selection and shows no menu.
        if (!pWnd || pWnd->m_hWnd != m_wndList.m_hWnd) {
            m_wndList.ClearSelection();
            return;
        }
        CPoint inList = pos;
        m_wndList.ScreenToClient(&inList);
        if (CHeaderCtrl* header = m_wndList.GetHeaderCtrl(); header && header->m_hWnd) {
            CRect headerRect;
            header->GetWindowRect(&headerRect);
            // Both the header rectangle and pos are in screen coordinates, while HitTest below
            // needs the list's client coordinates, hence inList.
            if (headerRect.PtInRect(pos))
                return;
        }
        row = m_wndList.HitTest(inList);
        if (row < 0)
            return;
    }
    // The row and user are kept for OnCommand, which runs after the menu closes; a double click
    // stores them too.
    m_nContextRow = row;
    m_nContextUser = static_cast<int>(m_wndList.GetItemData(row));
    ShowContextMenu(row, pos);
}

void CGamePlayerView::ShowContextMenu(int nRow, CPoint point) {
    CGameApp* app = GetApp();
    if (!app || nRow < 0 || nRow >= m_wndList.GetItemCount())
        return;
    COwnerDrawMenu menu;
    if (!menu.LoadMenu(kContextMenuId))
        return;
    auto* popup = dynamic_cast<COwnerDrawMenu*>(menu.GetSubMenu(0));
    if (!popup) {
        menu.DestroyMenu();
        return;
    }
    const int userId = static_cast<int>(m_wndList.GetItemData(nRow));

    CImageList& portraits = app->IsSmallScreen() ? app->GetSmallPortraits() : app->GetLargePortraits();
    // The name item shows the user's display name with a portrait from the same image list as the
    // rows.
    popup->ModifyItem(app->GetUserDisplayName(userId).c_str(), kCmdName, &portraits,
                      app->GetPortraitImage(app->GetUserPortrait(userId)));

    if (app->GetOptionBits() & kSilverFirstOption) {
        // Silver before level and score, as in the columns.
        int position = -1;
        // Silver is removed and then inserted at the level item's position with empty text. Its
        // text is set below, so the texts must be filled in after this reordering.
        if (popup->FindItemById(kCmdLevel, position) == popup && position >= 0) {
            popup->RemoveMenu(kCmdSilver, MF_BYCOMMAND);
            popup->InsertItem(static_cast<UINT>(position), MF_BYPOSITION | MF_STRING, kCmdSilver, "");
        }
    }

    char text[300];
    // The figures come from the row's cells, so the menu shows what the list shows.
    std::snprintf(text, sizeof text, "级别：%s", CellText(nRow, kLevelColumn).c_str());
    popup->SetItemText(kCmdLevel, text);
    std::snprintf(text, sizeof text, "积分：%s分", CellText(nRow, kScoreColumn).c_str());
    popup->SetItemText(kCmdScore, text);
    std::snprintf(text, sizeof text, "银子：%s两", CellText(nRow, kSilverColumn).c_str());
    popup->SetItemText(kCmdSilver, text);

    // Calling is greyed out for oneself, while one is only looking on, and for a looker-on.
    if (userId == app->GetUserId() || app->IsLookOn() || app->IsLookerOnUser(userId))
        popup->EnableMenuItem(kCmdCall, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
    popup->SetDefaultItem(kCmdDetails);

    // A derived view can change the menu here before it is tracked; the base hook does nothing.
    OnContextMenuHook(userId, popup);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
    menu.DestroyMenu();
}

void CGamePlayerView::OnContextMenuHook(int, COwnerDrawMenu*) {}

BOOL CGamePlayerView::OnCommand(WPARAM wParam, LPARAM lParam) {
    CGameApp* app = GetApp();
    // Every command acts on m_nContextUser, the user saved when the menu was opened or the row was
    // double-clicked.
    switch (LOWORD(wParam)) {
    case kCmdName:
        if (app)
            SendNameToChat(app->GetUserName(m_nContextUser));
        return TRUE;
    case kCmdDetails:
        PostUserDetails(m_nContextUser);
        return TRUE;
    case kCmdCall:
        CallContextUser();
        return TRUE;
    default:
        return CGameFormView::OnCommand(wParam, lParam);
    }
}

void CGamePlayerView::CallContextUser() {
    CGameApp* app = GetApp();
    if (!app || !app->FindUser(m_nContextUser))
        return;
    CGameSession* session = app->GetSession();
    // A call that never left is not shown as made.
    if (!session || !session->CallUser(m_nContextUser))
        return;
    app->PlaySoundRes(kCallSound, SND_ASYNC);
    GamePanes* panes = GetGamePanes();
    GameChatPane* chat = panes ? panes->GetChatView() : nullptr;
    if (!chat)
        return;
    // The words are written little-endian into 24 bytes and passed to the own chat pane as a call
    // that was made.
    const int words[kCallRecordWords] = {app->GetUserId(), app->GetRoomId(), app->GetTableNo(),
                                         app->GetChairNo(), m_nContextUser, app->GetUserChair(m_nContextUser)};
    BYTE record[kCallRecordWords * 4] = {};
    for (int i = 0; i < kCallRecordWords; ++i)
        PutWord(record + i * 4, words[i]);
    chat->OnCallUser(record, sizeof record);
}
