// The game object's side of the seats: the seat list fills the seat panel,
// and each seat's name is written on its buff panel beside the seat's hand.
#include "client/GameApp.h"
#include "engine/LittleEndian.h"
#include "engine/Plane.h"
#include "net/VxlLog.h"
#include "table/MJGame.h"
#include "table/MJGameApp.h"
#include "table/MJSeatPanel.h"

namespace {

// State word of each chair in the seat list: word 5 + chair.
constexpr int kSeatStateWord = 5;
constexpr int kSeatReadyBit = 0x2;
// The name plate: 200 x 50, the name centred in it.
constexpr int kPlateHalfWidth = 100;
constexpr int kPlateHalfHeight = 25;
constexpr COLORREF kReadyNameColor = 0x00ffff;
constexpr COLORREF kNameColor = 0xffffff;
// Distance of a plate's centre from the seat's hand area.
constexpr int kPlateGap = 25;
constexpr int kSmallScreenPlateGap = 5;

CMJSeatPanel* SeatPanel() {
    CMJGameApp* app = GetMJGameApp();
    return app ? app->GetSeatPanel() : nullptr;
}

// The chair's state word, 0 when the payload does not hold it.
int SeatState(const BYTE* payload, int length, int chair) {
    const int offset = 4 * (kSeatStateWord + chair);
    if (!payload || offset + 4 > length)
        return 0;
    return static_cast<int>(ReadLe32(payload + offset));
}

// Centre of a seat's name plate: beside the hand, on the side away from the
// table's middle; a small screen puts it on the inner side, closer.
POINT PlateCentre(int seat, const RECT& area, bool smallScreen) {
    const int midX = (area.left + area.right) / 2;
    const int midY = (area.top + area.bottom) / 2;
    if (smallScreen) {
        const int gap = kSmallScreenPlateGap;
        switch (seat) {
        case 0: return {area.right + gap, midY};
        case 1: return {midX, area.bottom + gap};
        case 2: return {area.left - gap, midY};
        default: return {midX, area.top - gap};
        }
    }
    switch (seat) {
    case 0: return {area.left - kPlateGap, midY};
    case 1: return {midX, area.top - kPlateGap};
    case 2: return {area.right + kPlateGap, midY};
    default: return {midX, area.bottom + kPlateGap};
    }
}

} // namespace

void CMJGame::RefreshSeatPlayers(const BYTE* payload, int length) {
    CMJSeatPanel* panel = SeatPanel();
    CGameApp* app = CGameApp::GetApp();
    if (!panel || !app)
        return;
    panel->ClearSeatEntries();
    panel->SetAllReady(0);
    for (int chair = 0; chair < kSeats; ++chair) {
        const int seat = panel->GetRelativeSeat(chair);
        if (panel->GetSeatEntry(seat))
            panel->DrawSeat(seat);
    }
    for (int chair = 0; chair < kSeats; ++chair) {
        const UserRecord* record = app->GetSeatRecord(chair);
        const int seat = panel->GetRelativeSeat(chair);
        MJSeatEntry* entry = panel->GetSeatEntry(seat);
        if (!record || record->userId == 0 || record->userName.empty() || !entry)
            continue;
        if (SeatState(payload, length, chair) & kSeatReadyBit)
            panel->SetChairReady(chair);
        entry->name = record->userName.substr(0, MJSeatEntry::kNameMax);
        panel->DrawSeat(seat);
    }
}

void CMJGame::DrawBuffPanel(int seat) {
    if (seat < 0 || seat >= kSeats || !m_pBuffPanels[seat])
        return;
    CMJSeatPanel* panel = SeatPanel();
    const MJSeatEntry* entry = panel ? panel->GetSeatEntry(seat) : nullptr;
    if (!entry)
        return;
    Entity* plate = m_pBuffPanels[seat];
    Plane::Clear(plate);
    const int size = GetFontSize();
    const int textWidth = size * static_cast<int>(entry->name.size()) / 2;
    SetFontColor(entry->ready ? kReadyNameColor : kNameColor);
    WriteText(plate->GetId(), kPlateHalfWidth - textWidth / 2, kPlateHalfHeight - size / 2, entry->name.c_str(),
              nullptr);

    RECT area = {};
    GetHandArea(seat, &area);
    CGameApp* app = CGameApp::GetApp();
    const POINT centre = PlateCentre(seat, area, app && app->IsSmallScreen());
    MoveObjectTo(plate, centre.x, centre.y);
    // (icon row refresh joins here once the game object declares it)
    ShowObject(plate, 1);
}
