/*
 * Shows a two-tab pane: a web control and a report list of the table's players with their total
 * and per-hand scores. SetupTabs and AddTab measure the tabs, and OnDraw and DrawTabs draw them as
 * overlapping trapezoids. Hovering selects a tab through OnMouseMove and HitTestTab, and a timer
 * turns the pane from the list back to the web page a limited number of times. Scores live in a
 * 100-entry ring per chair plus a running total: OnRoundResult adds one hand and ShowPlayedHands
 * adopts a running game's scores. List rows map to chairs through the user id kept as each row's
 * item data, and OnWelcome sets up the columns and rows that later results fill.
 */
#include "app/AdvertBetViewEx.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "client/GameApp.h"
#include "client/GameFrameWnd.h"
#include "client/GamePaths.h"
#include "client/GameUtil.h"
#include "net/SaturatedInt.h"
#include "net/VxlLog.h"
#include "table/MJGameApp.h"
#include "table/MJGameInfo.h"
#include "table/TableState.h"

IMPLEMENT_DYNCREATE(CAdvertBetViewEx, CGameFormView)

namespace {

// Pipe-separated fields, three per column, for the name and total columns only; the hand columns
// are inserted later from column 2.
constexpr char kColumnSpec[] = "用户名|100|0|总输赢|75|2|";
constexpr char kWebCaption[] = "岚驿坊";
constexpr char kListCaption[] = "银子榜";
constexpr char kIniSection[] = "GAMESET";
// The list's columns: the name, the total, then one per hand (newest first).
constexpr int kTotalColumn = 1;
constexpr int kFirstHandColumn = 2;
// The rows' height, set by a one-pixel-wide image list.
constexpr int kRowHeight = 24;
constexpr int kSmallRowHeight = 16;
// Words of the result record holding each chair's score of the hand.
constexpr int kScoreWord = 72;
constexpr int kSilverScoreWord = 80;

CMJGameInfo* GameInfo() {
    CMJGameApp* app = GetMJGameApp();
    return app ? app->GetGameInfo() : nullptr;
}

// Little-endian 32-bit read: bytes 10 00 00 00 give 16, and FF FF FF FF give -1.
int ReadWord(const BYTE* at) {
    return static_cast<int>(static_cast<unsigned>(at[0]) | static_cast<unsigned>(at[1]) << 8 |
                            static_cast<unsigned>(at[2]) << 16 | static_cast<unsigned>(at[3]) << 24);
}

// Sixteen bytes hold any int with its sign: "-2147483648" is 11 characters plus the terminator.
std::string Number(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

} // namespace

CAdvertBetViewEx::CAdvertBetViewEx() : CGameFormView(IDD) {}

CAdvertBetViewEx::~CAdvertBetViewEx() = default;

// Hand 1 maps to 0, hand 100 to 99 and hand 101 back to 0; callers pass hands from 1, since hand 0
// would give -1.
int CAdvertBetViewEx::RingIndex(int handNumber) {
    // Hands count from 1; the ring holds the last 100 of them.
    return (handNumber - 1) % kRingSize;
}

// An out-of-range chair or ring index reads as 0 instead of indexing past the arrays.
int CAdvertBetViewEx::GetHandScore(int chair, int ringIndex) const {
    if (chair < 0 || chair >= kChairs || ringIndex < 0 || ringIndex >= kRingSize)
        return 0;
    return m_handScores[chair][ringIndex];
}

int CAdvertBetViewEx::GetTotal(int chair) const {
    return chair >= 0 && chair < kChairs ? m_totals[chair] : 0;
}

// ---- Set-up ----

void CAdvertBetViewEx::OnInitialUpdate() {
    CGameFormView::OnInitialUpdate();
    // The web control takes the place of the template's static kWebPlaceId and is made only once;
    // a failure is only logged, and every later use checks m_hWnd.
    if (!m_web.m_hWnd && !m_web.CreateFromStatic(kWebPlaceId, this))
        VxlLogPrintf("advert pane: no web control\r\n");
    SetupTabs();
    if (!m_list.m_hWnd) {
        const DWORD style = WS_CHILD | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
        // The list starts hidden and zero-sized; OnSize places it below the strip and
        // ShowSelectedWindow shows it.
        if (m_list.Create(style, CRect(0, 0, 0, 0), this, kListId)) {
            m_list.AddExtendedStyle(LVS_EX_FULLROWSELECT);
            m_list.SetBkColor(kListColor);
            m_list.SetTextBkColor(kListColor);
        }
    }
}

void CAdvertBetViewEx::SetupTabs() {
    LOGFONT font{};
    // The pane's window font (the template's), else the GUI font.
    auto windowFont = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT, 0, 0));
    const HGDIOBJ source = windowFont ? windowFont : ::GetStockObject(DEFAULT_GUI_FONT);
    ::GetObject(source, sizeof font, &font);
    m_fontNormal.DeleteObject();
    m_fontBold.DeleteObject();
    // Both fonts share the face and size; only the weight differs.
    m_fontNormal.CreateFontIndirect(&font);
    font.lfWeight = FW_BOLD;
    m_fontBold.CreateFontIndirect(&font);

    SetTabHeight(kDefaultTabHeight);
    // Captions and widths are rebuilt from empty, so a repeated SetupTabs does not add the tabs
    // twice.
    m_tabCaptions.clear();
    m_tabWidths.clear();
    AddTab(kWebCaption);
    AddTab(kListCaption);
    m_nSelectedTab = kListTab;

    CGameApp* app = GetApp();
    if (!app)
        return;
    const std::string ini = GetGameIniPath(app->GetShortName().c_str());
    // The period is held between 0 and kMaxSwitchSeconds, so StartSwitchTimer's seconds times 1000
    // stays within UINT.
    m_nSwitchSeconds = SaturateInt(static_cast<int>(GetPrivateProfileInt(kIniSection, "AdvertACSencond",
                                                                         kDefaultSwitchSeconds, ini.c_str())),
                                   "advert pane: AdvertACSencond", 0, kMaxSwitchSeconds);
    // The switch count is taken as read; zero or less means hovering over the list never starts
    // the timer.
    m_nRemainingSwitches = static_cast<int>(GetPrivateProfileInt(kIniSection, "AdvertACMaxCount", kDefaultSwitchCount, ini.c_str()));
    // A missing key or a value of 0 gives the default, so pure black cannot be chosen from the
    // ini.
    const auto colour = [&ini](LPCSTR key, COLORREF fallback) {
        const auto value = static_cast<COLORREF>(GetPrivateProfileInt(kIniSection, key, 0, ini.c_str()));
        return value != 0 ? value : fallback;
    };
    m_crSel = colour("TabSelColor", kDefaultSelColor);
    m_crUnsel = colour("TabUnSelColor", kDefaultUnselColor);
}

void CAdvertBetViewEx::AddTab(LPCSTR caption) {
    const char* text = caption ? caption : "";
    HDC dc = ::GetDC(m_hWnd);
    // Widths are measured in the bold font that the selected tab uses, so a caption fits however
    // it is drawn; text 50 wide gives a tab 60 wide.
    const SIZE extent = GetTextSize(dc, static_cast<HFONT>(m_fontBold.m_hObject), text);
    ::ReleaseDC(m_hWnd, dc);
    m_tabCaptions.emplace_back(text);
    m_tabWidths.push_back(extent.cx + kTabTextMargin);
}

void CAdvertBetViewEx::SetTabHeight(int pixels) {
    m_nTabHeight = pixels;
}

// ---- Tab geometry ----

int CAdvertBetViewEx::TabLeft(int index) const {
    // Tabs overlap by half the height: with height 24 and widths 60 and 70, tab 0's top edge
    // starts at 12 and tab 1's at 12 + 60 + 12 = 84.
    const int half = m_nTabHeight / 2;
    int x = half;
    for (int i = 0; i < index && i < TabCount(); ++i)
        x += m_tabWidths[static_cast<size_t>(i)] + half;
    return x;
}

std::vector<POINT> CAdvertBetViewEx::TabShape(int index) const {
    if (index < 0 || index >= TabCount())
        return {};
    const int h = m_nTabHeight;
    const int x = TabLeft(index);
    const int w = m_tabWidths[static_cast<size_t>(index)];
    // The bottom corners jut out by half the height; tab 0 above is (0,24), (12,0), (72,0),
    // (84,24), so its base starts at the strip's left edge.
    return {{x - h / 2, h}, {x, 0}, {x + w, 0}, {x + w + h / 2, h}};
}

std::vector<POINT> CAdvertBetViewEx::TabHitRegion(int index) const {
    if (index < 0 || index >= TabCount())
        return {};
    if (index == TabCount() - 1)
        return TabShape(index);
    // The part under the next tab's slanted edge belongs to the next tab.
    const int h = m_nTabHeight;
    const int x = TabLeft(index);
    const int w = m_tabWidths[static_cast<size_t>(index)];
    // Tab 0's right slant (72,0)-(84,24) crosses tab 1's left slant (84,0)-(72,24) at (78,12),
    // which is (x+w+h/4, h/2); the pentagon turns back there to (72,24) and leaves the lower
    // triangle to tab 1.
    return {{x - h / 2, h}, {x, 0}, {x + w, 0}, {x + w + h / 4, h / 2}, {x + w, h}};
}

int CAdvertBetViewEx::HitTestTab(int x, int y) {
    if (TabCount() == 0)
        return -1;
    // Only unselected tabs are tested, in order; a point over none of them counts as the selected
    // tab, so OnMouseMove then sees no change.
    for (int i = 0; i < TabCount(); ++i) {
        if (i == m_nSelectedTab)
            continue;
        const std::vector<POINT> region = TabHitRegion(i);
        // The region is made and freed for each test; a failed CreatePolygonRgn counts as a miss.
        HRGN rgn = ::CreatePolygonRgn(region.data(), static_cast<int>(region.size()), ALTERNATE);
        const BOOL inside = rgn && ::PtInRegion(rgn, x, y);
        if (rgn)
            ::DeleteObject(rgn);
        if (inside)
            return i;
    }
    return m_nSelectedTab;
}

// ---- Drawing ----

void CAdvertBetViewEx::DrawTabs(CDC* pDC) {
    if (!pDC)
        return;
    HDC dc = pDC->m_hDC;
    // Transparent mode keeps the captions from painting a box over the tab colour.
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const auto drawTab = [&](int i, COLORREF colour, CFont& font) {
        const std::vector<POINT> shape = TabShape(i);
        HBRUSH brush = ::CreateSolidBrush(colour);
        HGDIOBJ oldBrush = ::SelectObject(dc, brush);
        ::Polygon(dc, shape.data(), static_cast<int>(shape.size()));
        ::SelectObject(dc, oldBrush);
        ::DeleteObject(brush);
        HGDIOBJ oldFont = font.m_hObject ? ::SelectObject(dc, font.m_hObject) : nullptr;
        const int x = TabLeft(i);
        // The caption is centred over the tab's top edge, x to x + w, not over the slanted parts.
        RECT text{x, 0, x + m_tabWidths[static_cast<size_t>(i)], m_nTabHeight};
        ::DrawText(dc, m_tabCaptions[static_cast<size_t>(i)].c_str(), -1, &text,
                   DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (oldFont)
            ::SelectObject(dc, oldFont);
    };
    // The selected tab last, so that it lies on top of its neighbours.
    for (int i = 0; i < TabCount(); ++i)
        if (i != m_nSelectedTab)
            drawTab(i, m_crUnsel, m_fontNormal);
    if (m_nSelectedTab >= 0 && m_nSelectedTab < TabCount())
        drawTab(m_nSelectedTab, m_crSel, m_fontBold);
    ::SetBkMode(dc, oldMode);
}

void CAdvertBetViewEx::OnDraw(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    const int width = client.Width();
    // A zero-width client or a zero tab height skips the strip, but the shown window is still
    // brought up to date.
    if (width > 0 && m_nTabHeight > 0) {
        CDC memory;
        CBitmap strip;
        // The strip is filled with kStripColor so that the gaps between tabs show it, then drawn
        // off-screen and copied in one BitBlt.
        if (memory.CreateCompatibleDC(pDC) && strip.CreateCompatibleBitmap(pDC, width, m_nTabHeight)) {
            CBitmap* old = memory.SelectObject(&strip);
            const RECT area{0, 0, width, m_nTabHeight};
            ::FillSolidRect(memory.m_hDC, &area, kStripColor);
            DrawTabs(&memory);
            ::BitBlt(pDC->m_hDC, 0, 0, width, m_nTabHeight, memory.m_hDC, 0, 0, SRCCOPY);
            // The old bitmap is put back before memory and strip are destroyed at the end of the
            // scope.
            memory.SelectObject(old);
        }
    }
    // Every paint makes the shown window follow m_nSelectedTab, which is how SelectTab followed by
    // an invalidate takes effect.
    ShowSelectedWindow();
}

void CAdvertBetViewEx::ShowSelectedWindow() {
    const bool web = m_nSelectedTab == kWebTab;
    if (m_web.m_hWnd)
        m_web.ShowWindow(web ? SW_SHOW : SW_HIDE);
    if (m_list.m_hWnd)
        m_list.ShowWindow(web ? SW_HIDE : SW_SHOW);
}

void CAdvertBetViewEx::SelectTab(int index) {
    m_nSelectedTab = index;
}

void CAdvertBetViewEx::OnSize(UINT nType, int cx, int cy) {
    if (UpdateClientSize(nType, cx, cy) != 1)
        return;
    // Both windows share the area below the strip; max keeps the bottom from rising above the top,
    // so with cy 10 and tab height 24 the rectangle runs from 24 to 24 and is empty.
    const CRect below(0, m_nTabHeight, cx, std::max(cy, m_nTabHeight));
    if (m_web.m_hWnd)
        m_web.MoveWindow(&below);
    if (m_list.m_hWnd)
        m_list.MoveWindow(&below);
}

// ---- Switching between the tabs ----

void CAdvertBetViewEx::StartSwitchTimer() {
    // Setting the same timer id again replaces a running timer instead of adding a second one.
    SetTimer(kSwitchTimer, static_cast<UINT>(m_nSwitchSeconds) * 1000, nullptr);
}

void CAdvertBetViewEx::OnMouseMove(UINT nFlags, CPoint point) {
    const int index = HitTestTab(point.x, point.y);
    if (index >= 0 && index != m_nSelectedTab) {
        SelectTab(index);
        // Only a move onto the list tab, any index above the web tab, spends one remaining switch
        // to start the timer; with none left the list stays until the player hovers back.
        if (index > kWebTab && m_nRemainingSwitches > 0) {
            StartSwitchTimer();
            --m_nRemainingSwitches;
        }
        CRect strip;
        GetClientRect(&strip);
        strip.bottom = m_nTabHeight;
        // Only the strip is invalidated, without erasing; OnDraw then shows the matching window.
        InvalidateRect(&strip, FALSE);
    }
    CGameFormView::OnMouseMove(nFlags, point);
}

void CAdvertBetViewEx::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kSwitchTimer) {
        CGameFormView::OnTimer(nIDEvent);
        return;
    }
    // The switch back waits until the list is selected and the web page has finished loading;
    // until then the timer keeps ticking and tries again.
    if (m_nSelectedTab == kListTab && m_web.m_hWnd && m_web.IsDocumentComplete()) {
        POINT cursor{};
        ::GetCursorPos(&cursor);
        CRect window;
        GetWindowRect(&window);
        // While the player points at the pane, the list stays.
        if (!window.PtInRect(cursor)) {
            SelectTab(kWebTab);
            Invalidate(FALSE);
            // The timer is killed after the switch, so each start brings the web page back once.
            KillTimer(kSwitchTimer);
        }
    } else if (m_nSelectedTab == kWebTab) {
        // The player already hovered back to the web tab, so the timer has nothing left to do.
        KillTimer(kSwitchTimer);
    }
}

// ---- Messages ----

BOOL CAdvertBetViewEx::OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    switch (message) {
    case WM_GAME_ENTERED:
        // wParam carries a heap text that OnNavigate takes over and frees.
        OnWelcome(reinterpret_cast<char*>(wParam));
        break;
    case WM_ADVERT_NAVIGATE:
        OnNavigate(reinterpret_cast<char*>(wParam));
        break;
    default:
        return CGameFormView::OnUserMessage(message, wParam, lParam, pResult);
    }
    *pResult = 0;
    return TRUE;
}

void CAdvertBetViewEx::OnNavigate(char* address) {
    // The text is copied before delete[] frees it, so it is freed on every path, including an
    // empty text or a missing web control; a null wParam gives an empty page.
    const std::string page = address ? address : "";
    delete[] address;
    if (!page.empty() && m_web.m_hWnd)
        m_web.Navigate(page.c_str());
}

void CAdvertBetViewEx::SetupListColumns() {
    if (!m_list.m_hWnd)
        return;
    m_list.SetColumnSpec(kColumnSpec);
    m_list.ApplyColumnSpec();
    if (!m_imageList.GetSafeHandle()) {
        CGameApp* app = GetApp();
        const int height = app && app->IsSmallScreen() ? kSmallRowHeight : kRowHeight;
        // The image list is made once and kept; its one-pixel-wide images only set the row height,
        // 16 on small screens and 24 otherwise.
        m_imageList.Create(1, height, ILC_COLOR24, 1, 1);
    }
    m_list.SetImageList(m_imageList.GetSafeHandle(), LVSIL_SMALL);
    m_list.AddExtendedStyle(LVS_EX_FULLROWSELECT);
    m_list.DeleteAllItems();
}

void CAdvertBetViewEx::OnWelcome(char* address) {
    OnNavigate(address);
    SetupListColumns();
    if (CGameApp* app = GetApp()) {
        for (int chair = 0; chair < CGameApp::kChairs; ++chair)
            AddPlayer(app->GetSeatRecord(chair));
    }
    ShowSelectedWindow();
    // Starting the timer here does not spend a switch.
    StartSwitchTimer();
    CGameApp* app = GetApp();
    // A player entering a game already running, or looking on, gets the hands played so far from
    // the state area.
    if (app && (app->IsEnteredRunningGame() || app->IsLookOn()))
        ShowPlayedHands();
}

// ---- Players and scores ----

int CAdvertBetViewEx::RowChair(int row) {
    if (row < 0 || row >= m_list.GetItemCount())
        return -1;
    // The chair is looked up each time from the row's user id, so a row whose user has left the
    // table gets -1.
    return SeatedChair(static_cast<int>(m_list.GetItemData(row)));
}

int CAdvertBetViewEx::SeatedChair(int userId) {
    CGameApp* app = GetApp();
    if (!app || userId == 0)
        return -1;
    for (int chair = 0; chair < kChairs; ++chair) {
        const UserRecord* seat = app->GetSeatRecord(chair);
        if (seat && seat->userId == userId)
            return chair;
    }
    return -1;
}

void CAdvertBetViewEx::TakeChair(int chair, int userId) {
    if (chair < 0 || chair >= kChairs || userId == 0 || m_chairUsers[chair] == userId)
        return;
    // The first player seen in the chair keeps what is stored (the scores a
    // running game brought along); a different one starts from nothing.
    if (m_chairUsers[chair] != 0) {
        // Chair 2 held user 7's scores: when user 9 sits there, its ring row and total become 0
        // before 9 is stored, and user 7 returning later starts at 0 too, since only the last user
        // is remembered.
        std::fill(std::begin(m_handScores[chair]), std::end(m_handScores[chair]), 0);
        m_totals[chair] = 0;
    }
    m_chairUsers[chair] = userId;
}

void CAdvertBetViewEx::InsertHandColumn(int handNumber) {
    char title[32];
    std::snprintf(title, sizeof title, "第%d局", handNumber);
    // Inserting at column 2 puts the newest hand first and pushes the older columns right.
    m_list.InsertColumn(kFirstHandColumn, title, LVCFMT_CENTER, m_nHandColumnWidth);
}

void CAdvertBetViewEx::ShowPlayedHands() {
    CMJGameInfo* info = GameInfo();
    const BYTE* area = info ? info->GetStartRecord() : nullptr;
    if (!area || !m_list.m_hWnd)
        return;
    for (int chair = 0; chair < kChairs; ++chair) {
        // Each chair's ring lies kHandScoreRingWords words after the previous chair's, and its
        // first kRingSize words are read.
        for (int i = 0; i < kRingSize; ++i)
            m_handScores[chair][i] =
                ReadWord(area + tablestate::kHandScoresOffset + 4 * (chair * tablestate::kHandScoreRingWords + i));
        m_totals[chair] = ReadWord(area + tablestate::kTotalScoresOffset + 4 * chair);
        // The running game's scores are those of the players seated now.
        const UserRecord* seat = GetApp() ? GetApp()->GetSeatRecord(chair) : nullptr;
        // The owner is set directly rather than through TakeChair, so the copied scores are kept
        // for whoever sits now; an empty chair gets 0.
        m_chairUsers[chair] = seat ? seat->userId : 0;
    }
    // The hands played: the hand number, less the one running. The server's
    // word may be the least there is, so the difference is made wide.
    const long long played =
        static_cast<long long>(info->GetStartField8()) - (info->IsHandInProgress() ? 1 : 0);
    // With no finished hand, the stored scores are still taken but the list is left unchanged.
    if (played < 1)
        return;
    const int n = static_cast<int>(played);
    const int rows = m_list.GetItemCount();
    for (int row = 0; row < rows; ++row)
        if (const int chair = RowChair(row); chair >= 0)
            m_list.SetItemText(row, kTotalColumn, Number(m_totals[chair]).c_str());
    // The ring keeps the last 100 hands; older ones are not shown.
    const int shown = std::min(n, kRingSize);
    for (int k = 0; k < shown; ++k) {
        const int hand = n - k;
        const int column = kFirstHandColumn + k;
        char title[32];
        std::snprintf(title, sizeof title, "第%d局", hand);
        m_list.InsertColumn(column, title, LVCFMT_CENTER, m_nHandColumnWidth);
        const int ring = RingIndex(hand);
        for (int row = 0; row < rows; ++row)
            if (const int chair = RowChair(row); chair >= 0)
                m_list.SetItemText(row, column, Number(m_handScores[chair][ring]).c_str());
    }
}

void CAdvertBetViewEx::OnRoundResult(const BYTE* result, int length) {
    CMJGameInfo* info = GameInfo();
    if (!info || !result)
        return;
    const int n = info->GetStartField8();
    if (n < 1)
        return;
    if (n == m_nCountedHand) {
        VxlLogPrintf("round result: hand %d is counted already\r\n", n);
        return;
    }
    // With GetStartField21 nonzero the scores start at word 80, otherwise at word 72; four words
    // follow, one per chair.
    const int firstWord = info->GetStartField21() ? kSilverScoreWord : kScoreWord;
    // Word 72 needs 4 * 76 = 304 bytes and word 80 needs 336; a shorter record is dropped before
    // m_nCountedHand is set, so a full record of the same hand is still counted.
    if (length < 4 * (firstWord + kChairs)) {
        VxlLogPrintf("round result: %d bytes, the scores need %d\r\n", length, 4 * (firstWord + kChairs));
        return;
    }
    m_nCountedHand = n;
    const int ring = RingIndex(n);
    CGameApp* app = GetApp();
    for (int chair = 0; chair < kChairs; ++chair) {
        // A chair's new occupant has the old scores cleared before this hand's score is written.
        if (const UserRecord* seat = app ? app->GetSeatRecord(chair) : nullptr)
            TakeChair(chair, seat->userId);
        const int score = ReadWord(result + 4 * (firstWord + chair));
        m_handScores[chair][ring] = score;
        m_totals[chair] =
            SaturateInt(static_cast<long long>(m_totals[chair]) + score, "advert pane: total of the hands");
    }
    // The stored scores are updated even when the list window does not exist.
    if (!m_list.m_hWnd)
        return;
    InsertHandColumn(n);
    // Rows follow the players' arrival, not their chairs.
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        const int chair = RowChair(row);
        // Rows of users who no longer have a chair are left blank in the new column.
        if (chair < 0)
            continue;
        m_list.SetItemText(row, kTotalColumn, Number(m_totals[chair]).c_str());
        m_list.SetItemText(row, kFirstHandColumn, Number(m_handScores[chair][ring]).c_str());
    }
}

void CAdvertBetViewEx::ResetScores() {
    if (!m_list.m_hWnd)
        return;
    CHeaderCtrl* header = m_list.GetHeaderCtrl();
    // Columns from 2 on are deleted one at a time; a failed delete ends the loop instead of
    // repeating forever.
    while (header && header->GetItemCount() > kFirstHandColumn)
        if (!m_list.DeleteColumn(kFirstHandColumn))
            break;
    // Only the shown text is reset: the stored rings, totals and owners stay, so the next result
    // adds to the old total unless the chair has changed hands.
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        m_list.SetItemText(row, kTotalColumn, "0");
}

void CAdvertBetViewEx::OnHandStart() {
    // Resetting to 0 lets the next result be counted, even one with the same hand number.
    m_nCountedHand = 0;
}

void CAdvertBetViewEx::AddPlayer(const UserRecord* user) {
    if (!user || user->userId == 0 || user->userName.empty())
        return;
    // SeatedChair gives -1 for an unseated user, which TakeChair ignores, so the row is still
    // added.
    TakeChair(SeatedChair(user->userId), user->userId);
    if (!m_list.m_hWnd)
        return;
    const auto data = static_cast<DWORD_PTR>(static_cast<unsigned>(user->userId));
    // A user already listed is removed and added again at the end, so a repeated call moves the
    // row instead of doubling it.
    if (const int existing = m_list.FindItemByData(data); existing >= 0)
        m_list.DeleteItem(existing);
    const int row = m_list.InsertItem(m_list.GetItemCount(), user->userName.c_str());
    if (row < 0)
        return;
    // A new row shows a total of 0 even when its chair holds a stored total, until the next result
    // writes the real one.
    m_list.SetItemText(row, kTotalColumn, "0");
    // The id passes through unsigned, so FindItemByData and RowChair's cast back to int see the
    // same value for any id.
    m_list.SetItemData(row, data);
}

void CAdvertBetViewEx::RemovePlayer(const UserRecord* user) {
    if (!user)
        return;
    // Removing one player clears every hand column and every shown total before that player's row
    // goes.
    ResetScores();
    if (const int row = m_list.FindItemByData(static_cast<DWORD_PTR>(static_cast<unsigned>(user->userId))); row >= 0)
        m_list.DeleteItem(row);
}

void CAdvertBetViewEx::ReloadPlayers() {
    ResetScores();
    if (m_list.m_hWnd)
        m_list.DeleteAllItems();
    if (CGameApp* app = GetApp()) {
        for (int chair = 0; chair < CGameApp::kChairs; ++chair)
            AddPlayer(app->GetSeatRecord(chair));
    }
    // If the web page is showing, the pane turns to the refreshed list and restarts the timer
    // without spending a switch.
    if (m_nSelectedTab == kWebTab) {
        SelectTab(kListTab);
        StartSwitchTimer();
        Invalidate(FALSE);
    }
}
