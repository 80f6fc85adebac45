/*
 * Keeps one entry per screen seat, filled from the application's seat records and marked ready or
 * dealer as rounds start and chairs get ready. Each change redraws the seat, either as GDI text in
 * view mode 1 or through the game object's buff panel in any other mode. Eight fonts are built at
 * construction and chosen by seat, plus four when the seat is the dealer; they are freed before a
 * rebuild and at destruction. Chairs map to seats through the helper base: the own chair is seat
 * 3, the next chair 0, the opposite one 1 and the previous one 2. With three chairs, seat 1 counts
 * as unused.
 */
#include "table/MJSeatPanel.h"

#include "client/GameApp.h"
#include "client/GamePanes.h"
#include "platform/classlib.h"
#include "table/MJGame.h"
#include "table/MJGameApp.h"
#include "table/MJGameInfo.h"

namespace {

// Turn of each relative seat's text, in tenths of a degree.
constexpr int kSeatEscapement[kSeats] = {2700, 0, 900, 0};
// Negative LOGFONT heights ask for the character height rather than the cell height; 700 is bold
// and 400 normal.
constexpr int kNormalHeight = -16, kNormalWeight = 400;
constexpr int kDealerHeight = -20, kDealerWeight = 700;
// The classic name plate.
constexpr int kPlateLength = 128, kPlateThickness = 24;
constexpr COLORREF kReadyColor = 0x00ffff;
constexpr COLORREF kNameColor = 0xffffff;

// Text of at most max bytes comes back whole; longer text keeps its first max bytes.
std::string Cut(const std::string& text, size_t max) {
    return text.size() > max ? text.substr(0, max) : text;
}

} // namespace

CMJSeatPanel::CMJSeatPanel() {
    CreateSeatFonts();
}

CMJSeatPanel::~CMJSeatPanel() {
    // The dealer bitmap is the skin library's: it frees what it hands out.
    DeleteFonts();
}

// Each slot is reset to null, so the call from CreateSeatFonts followed by the one from the
// destructor never deletes a handle twice.
void CMJSeatPanel::DeleteFonts() {
    for (HFONT& font : m_hFonts) {
        if (font)
            DeleteObject(font);
        font = nullptr;
    }
}

CMJGameInfo* CMJSeatPanel::GetGameInfo() {
    CMJGameApp* app = GetMJGameApp();
    return app ? app->GetGameInfo() : nullptr;
}

void CMJSeatPanel::CreateSeatFonts() {
    DeleteFonts();
    LOGFONT base = {};
    // Starting from the stock GUI font keeps its face and character set; only size, weight and
    // turn change.
    GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof base, &base);
    for (int i = 0; i < kFontCount; ++i) {
        LOGFONT font = base;
        // Indexes 0-3 are the normal fonts and 4-7 the dealer fonts. With i % kSeats, fonts i and
        // i + 4 share a turn: i = 6 is seat 2, turned 900, which is 90 degrees.
        const bool dealer = i >= kSeats;
        font.lfHeight = dealer ? kDealerHeight : kNormalHeight;
        font.lfWeight = dealer ? kDealerWeight : kNormalWeight;
        font.lfEscapement = kSeatEscapement[i % kSeats];
        font.lfOrientation = font.lfEscapement;
        m_hFonts[i] = CreateFontIndirect(&font);
    }
}

void CMJSeatPanel::DrawAllSeatNames(CDC* dc) {
    for (int seat = 0; seat < kSeats; ++seat) {
        if (IsSeatUsed(seat))
            DrawClassicSeatName(dc, seat);
    }
}

void CMJSeatPanel::LoadDealerBitmap() {
    m_hDealerBitmap = skinppGetBitmapRes("MJ_ZHUANG");
}

void CMJSeatPanel::LoadSeatPlayers() {
    CGameApp* app = CGameApp::GetApp();
    if (!app)
        return;
    const int own = app->GetChairNo();
    const struct {
        int seat;
        int chair;
    } places[] = {{3, own}, {0, GetNextChair(own)}, {1, GetOppositeChair(own)}, {2, GetPrevChair(own)}};
    for (const auto& place : places) {
        // Seat 1 at a three-chair table is skipped, so its entry keeps whatever it held.
        if (!IsSeatUsed(place.seat))
            continue;
        MJSeatEntry& entry = m_seats[place.seat];
        entry.chair = place.chair;
        const UserRecord* record = app->GetSeatRecord(place.chair);
        // A chair without a record leaves userId 0 and an empty name, which DrawClassicSeatName
        // then skips.
        entry.userId = record ? record->userId : 0;
        entry.sex = record ? record->word5 : 0; // the word at byte 68
        entry.name = record ? Cut(record->userName, MJSeatEntry::kNameMax) : std::string();
    }
    AssignVoiceFolders();
}

void CMJSeatPanel::AssignVoiceFolders() {}

// Classic plates lie along the edges of the table view, each seat on its side.
void CMJSeatPanel::GetClassicSeatRect(int seat, RECT* rect) {
    const int width = GetTableViewWidth();
    const int height = GetTableViewHeight();
    const bool upright = seat == 1 || seat == 3;
    const int w = upright ? kPlateLength : kPlateThickness;
    const int h = upright ? kPlateThickness : kPlateLength;
    // Plates start centred on both axes, then one coordinate is pinned to the seat's edge. For
    // example, a width of 800 with seat 1 gives w = 128, x = (800 - 128) / 2 = 336 and y = 0.
    int x = (width - w) / 2, y = (height - h) / 2;
    if (seat == 0)
        x = 0;
    else if (seat == 1)
        y = 0;
    else if (seat == 2)
        x = width - w;
    else
        y = height - h;
    *rect = {x, y, x + w, y + h};
}

void CMJSeatPanel::DrawClassicSeatName(CDC* dc, int seat) {
    const MJSeatEntry* entry = GetSeatEntry(seat);
    if (!dc || !dc->m_hDC || !entry || entry->name.empty())
        return;
    RECT rect;
    GetClassicSeatRect(seat, &rect);
    // A dealer seat adds kSeats to reach its bold font of the same turn.
    HFONT font = m_hFonts[seat + (entry->dealer ? kSeats : 0)];
    // A null font leaves the DC's current font, and nothing is restored afterwards.
    HGDIOBJ old = font ? SelectObject(dc->m_hDC, font) : nullptr;
    SetBkMode(dc->m_hDC, TRANSPARENT);
    SetTextColor(dc->m_hDC, entry->ready ? kReadyColor : kNameColor);
    // The rectangle only supplies the text origin; the text is not clipped to it.
    TextOut(dc->m_hDC, rect.left, rect.top, entry->name.c_str(), static_cast<int>(entry->name.size()));
    if (old)
        SelectObject(dc->m_hDC, old);
}

void CMJSeatPanel::SetAllReady(int value) {
    for (MJSeatEntry& entry : m_seats)
        entry.ready = value;
}

void CMJSeatPanel::SetAllDealer(int value) {
    for (MJSeatEntry& entry : m_seats)
        entry.dealer = value;
}

void CMJSeatPanel::SetDealer(int chair, int value) {
    if (MJSeatEntry* entry = GetSeatEntry(GetRelativeSeat(chair)))
        entry->dealer = value;
}

void CMJSeatPanel::DrawSeat(int seat) {
    if (!GetSeatEntry(seat))
        return;
    // Mode 1 paints at once into a client DC of the table view; without a view window, nothing is
    // drawn.
    if (m_nViewMode == 1) {
        CWnd* view = GetTableViewWnd();
        if (view && view->m_hWnd) {
            CClientDC dc(view);
            DrawClassicSeatName(&dc, seat);
        }
        return;
    }
    CMJGameApp* app = GetMJGameApp();
    if (CMJGameEx* game = app ? app->GetGame() : nullptr)
        game->DrawBuffPanel(seat);
}

void CMJSeatPanel::OnRoundStart() {
    // Clearing every dealer mark first leaves only the chair reported by the game information as
    // dealer. Without game information there is no dealer, yet all entries, unused ones too,
    // become ready.
    SetAllDealer(0);
    SetAllReady(1);
    if (CMJGameInfo* info = GetGameInfo())
        SetDealer(info->GetDealerChair(), 1);
    for (int seat = 0; seat < kSeats; ++seat) {
        if (IsSeatUsed(seat))
            DrawSeat(seat);
    }
}

void CMJSeatPanel::SetChairReady(int chair) {
    const int seat = GetRelativeSeat(chair);
    MJSeatEntry* entry = GetSeatEntry(seat);
    if (!entry)
        return;
    entry->ready = 1;
    DrawSeat(seat);
}

void CMJSeatPanel::RedrawAfterRestore() {
    // A restore repeats the round-start marks and redraws.
    OnRoundStart();
}

MJSeatEntry* CMJSeatPanel::GetSeatEntry(int seat) {
    return seat >= 0 && seat < kSeats ? &m_seats[seat] : nullptr;
}

bool CMJSeatPanel::IsSeatUsed(int seat) const {
    // Seats outside 0-3 are unused, as is seat 1 when there are three chairs.
    return seat >= 0 && seat < kSeats && !(m_nChairCount == 3 && seat == 1);
}

void CMJSeatPanel::ClearSeatEntries() {
    for (MJSeatEntry& entry : m_seats)
        entry = MJSeatEntry();
}
