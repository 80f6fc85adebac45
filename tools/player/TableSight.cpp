/*
 * Reads the live mahjong table for the scripted player, the way a person's eyes would: which
 * buttons show, whose turn it is, which own tiles can be clicked, what the settlement panel says,
 * and how many tiles each seat holds. FromApplication binds a sight to the application's game
 * object and table view. Every other look reads that game at the moment it is called and answers
 * null, -1, 0, false or empty when there is no game. The game's protected members are reached
 * through member pointers named via Seen. A seat's tiles are kept as kHandRecords records, some
 * standing in the hand and some laid in melds.
 */
#include "tools/player/TableSight.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "app/MJGameAppEx.h"
#include "engine/ControlRecord.h"
#include "engine/Entity.h"
#include "engine/FrameButton.h"
#include "engine/Sprite.h"
#include "engine/ZqGameTableView.h"
#include "table/MJGameEvents.h"
#include "table/TableState.h"

namespace {

// The table's members a person's eyes read. Naming them through a class
// derived from the game class with public using-declarations gives plain
// pointers to CMJGame's members, applied to the live object as it is.
struct Seen : CMJGameEx {
    using CMJGame::m_handTiles;
    using CMJGame::m_pAutoPlayFrameButton;
    using CMJGame::m_pOkButton;
    using CMJGame::m_pSettlementPlane;
    using CMJGame::m_pStartButton;
    using CMJGame::m_pStartFrameButton;
    using CMJGame::m_pSkinFrameButton;
    using CMJGame::m_dwHandEvent;
    using CMJGame::m_bPlaying;
    using CMJGame::m_bClockShown;
    using CMJGame::m_bClaimPending;
    using CMJGame::m_pictures;
    using GameBase::m_disposeList;
    using CMJGame::kStyles;
    // The bars journey.
    using CMJGame::m_pScreenshotFrameButton;
    using CMJGame::m_pMusicFrameButton;
    using CMJGame::m_discardTiles;
    using CMJGame::m_lastDiscards;
};
// A member pointer taken through a using-declaration has the type of a member of the class that
// declares it, so these apply to m_game with ->* and need no cast to Seen.
constexpr auto kHandTiles = &Seen::m_handTiles;
constexpr auto kStartButton = &Seen::m_pStartButton;
constexpr auto kStartFrameButton = &Seen::m_pStartFrameButton;
constexpr auto kOkButton = &Seen::m_pOkButton;
constexpr auto kAutoPlayButton = &Seen::m_pAutoPlayFrameButton;
constexpr auto kSettlementPlane = &Seen::m_pSettlementPlane;
constexpr auto kStyleButton = &Seen::m_pSkinFrameButton;
constexpr auto kHandEvent = &Seen::m_dwHandEvent;
constexpr auto kPlaying = &Seen::m_bPlaying;
constexpr auto kClockShown = &Seen::m_bClockShown;
constexpr auto kClaimPending = &Seen::m_bClaimPending;
constexpr auto kPictures = &Seen::m_pictures;
constexpr auto kDisposeList = &Seen::m_disposeList;
constexpr auto kScreenshotButton = &Seen::m_pScreenshotFrameButton;
constexpr auto kMusicButton = &Seen::m_pMusicFrameButton;
constexpr auto kDiscardTiles = &Seen::m_discardTiles;
constexpr auto kLastDiscards = &Seen::m_lastDiscards;

// The clock hand's position at the own seat.
constexpr int kClockAtOwnSeat = 6;

// A sprite that is visible but not attached counts as not shown, as does a null one.
bool Shows(const Entity* sprite) { return sprite != nullptr && sprite->IsVisible() && sprite->IsAttached(); }

// A frame button holds only a sprite id, so the entity is looked up on the game and returned only
// while it shows.
Entity* ShownSprite(CMJGameEx* game, FrameButton* button) {
    if (game == nullptr || button == nullptr)
        return nullptr;
    Entity* sprite = game->GetEntity(button->GetSpriteId());
    return Shows(sprite) ? sprite : nullptr;
}

// Melded records (inHand false) and locked records are never clickable, even when they show.
bool Clickable(const MJTILE& record) { return record.shown && record.inHand && !record.locked; }

// A panel text "<number><unit>"; false for any other text.
bool NumberBefore(const std::string& text, const std::string& unit, int* value) {
    // Example: "120积分" with unit "积分" gives 120. "积分" alone fails the size test. "x积分" fails
    // because strtol reads nothing. "12a积分" fails because characters are left after the number.
    if (text.size() <= unit.size() || text.compare(text.size() - unit.size(), unit.size(), unit) != 0)
        return false;
    const std::string number = text.substr(0, text.size() - unit.size());
    char* end = nullptr;
    const long parsed = std::strtol(number.c_str(), &end, 10);
    if (end == number.c_str() || *end != '\0')
        return false;
    *value = static_cast<int>(parsed);
    return true;
}

} // namespace

TableSight TableSight::FromApplication() {
    TableSight sight;
    // When the application is not a CMJGameAppEx, the sight comes back with no game or view set.
    auto* app = dynamic_cast<CMJGameAppEx*>(AfxGetApp());
    if (app == nullptr)
        return sight;
    sight.m_game = app->GetGame();
    CZqGameTableView* view = sight.m_game != nullptr ? sight.m_game->GetHostView() : nullptr;
    sight.m_view = view != nullptr ? view->GetSafeHwnd() : nullptr;
    return sight;
}

// The table shows one of its two start buttons: the toolbar's when a hand
// can start on entering, the panel's after a settlement.
Entity* TableSight::StartButton() const {
    if (m_game == nullptr)
        return nullptr;
    // The toolbar's record is tried first, and its entity is returned directly. The panel's start
    // button is a frame button whose sprite must be looked up.
    const ControlRecord* toolbar = m_game->*kStartButton;
    if (toolbar != nullptr && Shows(toolbar->entity))
        return toolbar->entity;
    return ShownSprite(m_game, m_game->*kStartFrameButton);
}
Entity* TableSight::OkButton() const { return m_game ? ShownSprite(m_game, m_game->*kOkButton) : nullptr; }
Entity* TableSight::AutoPlayButton() const {
    return m_game ? ShownSprite(m_game, m_game->*kAutoPlayButton) : nullptr;
}

Entity* TableSight::Claim(ClaimButton which) const {
    if (m_game == nullptr)
        return nullptr;
    // The pass index is the default, and the switch covers every ClaimButton value. The button is
    // returned only when its record exists, reports clickable and its entity shows.
    int k = CMJGame::kClaimPass;
    switch (which) {
    case ClaimButton::Hu: k = CMJGame::kClaimHu; break;
    case ClaimButton::Gang: k = CMJGame::kClaimKong; break;
    case ClaimButton::Peng: k = CMJGame::kClaimPeng; break;
    case ClaimButton::Chi: k = CMJGame::kClaimChi; break;
    case ClaimButton::Pass: k = CMJGame::kClaimPass; break;
    }
    ControlRecord* button = m_game->GetClaimButton(k);
    if (button == nullptr || !button->IsClickable() || !Shows(button->entity))
        return nullptr;
    return button->entity;
}

bool TableSight::AutoPlayOn() const { return m_game != nullptr && m_game->IsAutoPlayOn(); }

bool TableSight::SettlementShown() const { return m_game != nullptr && Shows(m_game->*kSettlementPlane); }

bool TableSight::OwnTurn() const {
    // OwnTurn needs the own seat to hold a drawn tile but not the clock to be shown.
    // ClockAtOwnSeat needs the clock shown but no drawn tile.
    return m_game != nullptr && m_game->KW_GetPointTo() == kClockAtOwnSeat && m_game->HasDrawnTile(kOwnSeat);
}

int TableSight::DiscardIndex() const {
    if (m_game == nullptr)
        return -1;
    const MJTILE* own = (m_game->*kHandTiles)[kOwnSeat];
    // Place 0 is tried first, then the places from the last one down. Example: place 0 locked and
    // places 3 and 9 clickable gives 9. It gives -1 when none is clickable.
    if (Clickable(own[0]))
        return 0;
    for (int i = kHandRecords - 1; i > 0; --i)
        if (Clickable(own[i]))
            return i;
    return -1;
}

Entity* TableSight::DiscardTile() const { return HandTile(DiscardIndex()); }

int TableSight::DiscardFace() const { return HandFace(DiscardIndex()); }

int TableSight::OperationMode() const { return m_game != nullptr ? m_game->GetOperationMode() : 0; }

bool TableSight::ClaimWaits() const { return m_game != nullptr && m_game->*kClaimPending != 0; }

bool TableSight::ClockAtOwnSeat() const {
    return m_game != nullptr && m_game->*kClockShown && m_game->KW_GetPointTo() == kClockAtOwnSeat;
}

std::vector<int> TableSight::ClickableHandPlaces() const {
    std::vector<int> places;
    if (m_game == nullptr)
        return places;
    // While the operation mode is 2 or 3, raised tiles are left out. A clickable record whose
    // entity does not show is always left out.
    const bool picking = OperationMode() == 2 || OperationMode() == 3;
    const MJTILE* own = (m_game->*kHandTiles)[kOwnSeat];
    for (int i = 0; i < kHandRecords; ++i)
        if (Clickable(own[i]) && !(picking && own[i].raised) && HandTile(i) != nullptr)
            places.push_back(i);
    return places;
}

Entity* TableSight::HandTile(int place) const {
    if (m_game == nullptr || place < 0 || place >= kHandRecords)
        return nullptr;
    // The record's nObject names the tile's entity. A place outside 0..kHandRecords-1 gives null
    // before the array is touched.
    const MJENTITY* entry = m_game->GetTileEntity((m_game->*kHandTiles)[kOwnSeat][place].nObject);
    return entry != nullptr && Shows(entry->entity) ? entry->entity : nullptr;
}

int TableSight::HandFace(int place) const {
    if (m_game == nullptr || place < 0 || place >= kHandRecords)
        return -1;
    return (m_game->*kHandTiles)[kOwnSeat][place].nFace;
}

int TableSight::HandIndex(int place) const {
    const int face = HandFace(place);
    // A negative face or a missing game gives 0, so 0 also stands for "no tile here".
    return face >= 0 && m_game != nullptr ? m_game->GetTileIndex(face) : 0;
}

bool TableSight::HandMoving() const { return m_game != nullptr && m_game->IsKeyBusy(m_game->*kHandEvent) != 0; }

void TableSight::HandOrder(std::vector<int>* faces, std::vector<int>* sorted) const {
    faces->clear();
    sorted->clear();
    if (m_game == nullptr)
        return;
    // Only places 1 through last are compared, so place 0 is never part of the order check. Both
    // lists stay empty when last is below 1 or out of range.
    const int last = m_game->GetLastHandIndex(kOwnSeat);
    if (last < 1 || last >= kHandRecords)
        return;
    MJTILE copy[kHandRecords];
    // The game's own sort runs on a copy, so the live hand is left unchanged. faces[i] and
    // sorted[i] belong to the same place.
    std::copy_n((m_game->*kHandTiles)[kOwnSeat], kHandRecords, copy);
    m_game->SortHandTiles(copy, 1, last);
    for (int i = 1; i <= last; ++i) {
        faces->push_back((m_game->*kHandTiles)[kOwnSeat][i].nFace);
        sorted->push_back(copy[i].nFace);
    }
}

Entity* TableSight::StyleButton() const { return m_game ? ShownSprite(m_game, m_game->*kStyleButton) : nullptr; }

PanelReading TableSight::ReadPanel() const {
    PanelReading reading;
    CMJGameInfo* info = m_game != nullptr ? m_game->GetGameInfo() : nullptr;
    const BYTE* result = info != nullptr ? info->GetResultRecord() : nullptr;
    // With no game, no info or no result record, the reading is returned empty: no rows, not
    // drawn.
    if (result == nullptr)
        return reading;
    CMJGameEx::SettlementContents panel;
    // The result record's head bytes are skipped by passing their count as the start.
    m_game->ComposeSettlement(result, static_cast<int>(tablestate::kResultHeadBytes), &panel);
    // A chair's row is the line of its points; the winner's mark stands on it.
    std::map<int, PanelRow> rows;
    // Texts are matched to rows by their y. A later points text at the same y overwrites an
    // earlier one. Example: "30积分" at y 100 and "胡" at y 100 give one row with 30 points marked as
    // the winner.
    for (const auto& text : panel.texts) {
        int points = 0;
        if (NumberBefore(text.text, "积分", &points))
            rows[text.y].points = points;
        else if (text.text == "流局")
            reading.drawn = true;
    }
    for (const auto& text : panel.texts) {
        auto row = rows.find(text.y);
        // A "胡" at a y with no points row is ignored, which is why this runs as a second pass
        // after every row is known.
        if (text.text == "胡" && row != rows.end())
            row->second.winner = true;
    }
    // The rows come out ordered by y, top to bottom, because they are kept in a std::map.
    for (const auto& row : rows)
        reading.rows.push_back(row.second);
    return reading;
}

// ---- The looks journey.

bool TableSight::Dealing() const {
    // The hand is being dealt while play is on, the clock is not yet shown and at least one own
    // tile is visible.
    return m_game != nullptr && m_game->*kPlaying && !(m_game->*kClockShown) && OwnTilesShown() > 0;
}

// The effect's sprite is made for the moment and left to be disposed of
// later: it is among those, showing one of the effect's two pictures.
Entity* TableSight::WildTileEffect() const {
    if (m_game == nullptr)
        return nullptr;
    const MJTablePictures& pictures = m_game->*kPictures;
    // The first shown sprite on the dispose list whose resource is either of the two joker
    // pictures is returned.
    for (DWORD id : m_game->*kDisposeList) {
        Entity* sprite = m_game->GetEntity(id);
        const SpriteRecord* record = sprite != nullptr ? Sprite::GetRecord(sprite) : nullptr;
        if (record != nullptr && Shows(sprite) &&
            (record->dwResId == pictures.jokerAnimation || record->dwResId == pictures.jokerAnimation800))
            return sprite;
    }
    return nullptr;
}

int TableSight::OwnTilesShown() const {
    int shown = 0;
    for (int place = 0; place < kHandRecords; ++place)
        shown += HandTile(place) != nullptr ? 1 : 0;
    return shown;
}

int TableSight::TableStyles() { return Seen::kStyles; }

// ---- The hand journey.

namespace {

// A seat's tile records that are on the table: standing in the hand, or
// laid in a meld.
std::vector<const MJTILE*> SeatRecords(CMJGameEx* game, int seat, bool inHand) {
    // With inHand true the standing records are returned, with false the melded ones. Only shown
    // records are included, and a seat outside 0..kSeats-1 gives none.
    std::vector<const MJTILE*> records;
    if (game == nullptr || seat < 0 || seat >= kSeats)
        return records;
    const MJTILE* hand = (game->*kHandTiles)[seat];
    for (int i = 0; i < kHandRecords; ++i)
        if (hand[i].shown && (hand[i].inHand != 0) == inHand)
            records.push_back(&hand[i]);
    return records;
}

std::vector<int> AscendingFaces(const std::vector<const MJTILE*>& records) {
    std::vector<int> faces;
    for (const MJTILE* record : records)
        faces.push_back(record->nFace);
    // The faces are sorted so that a comparison does not depend on the places the tiles stand in.
    std::sort(faces.begin(), faces.end());
    return faces;
}

// A meld group is four places (from place 17 down); a peng or chi fills three.
int MeldGroups(CMJGameEx* game, int seat) {
    std::set<int> groups;
    if (game == nullptr || seat < 0 || seat >= kSeats)
        return 0;
    const MJTILE* hand = (game->*kHandTiles)[seat];
    // Places 17-14 form group 0, 13-10 group 1, 9-6 group 2 and 5-2 group 3. Places 0 and 1 are
    // never counted, so at most four groups are found. A kong filling all four places is still one
    // group.
    for (int i = 2; i < kHandRecords && i <= 17; ++i)
        if (hand[i].shown && !hand[i].inHand)
            groups.insert((17 - i) / 4);
    return static_cast<int>(groups.size());
}

} // namespace

std::vector<int> TableSight::OwnHandFaces() const { return AscendingFaces(SeatRecords(m_game, kOwnSeat, true)); }

std::vector<int> TableSight::OwnMeldFaces() const { return AscendingFaces(SeatRecords(m_game, kOwnSeat, false)); }

int TableSight::OwnMeldGroups() const { return MeldGroups(m_game, kOwnSeat); }

int TableSight::SeatTiles(int seat) const {
    // Each meld counts as three tiles whatever its size, so a kong adds 3. Example: 7 standing
    // tiles and 2 melds give 13.
    return static_cast<int>(SeatRecords(m_game, seat, true).size()) + 3 * MeldGroups(m_game, seat);
}

int TableSight::OwnSeat() { return kOwnSeat; }

// ---- The bars journey.

Entity* TableSight::ScreenshotButton() const {
    return m_game ? ShownSprite(m_game, m_game->*kScreenshotButton) : nullptr;
}

Entity* TableSight::MusicButton() const { return m_game ? ShownSprite(m_game, m_game->*kMusicButton) : nullptr; }

int TableSight::OwnDiscardsShown() const {
    if (m_game == nullptr)
        return 0;
    // The record of the last discard is counted along with the seat's discard pile.
    int shown = (m_game->*kLastDiscards)[kOwnSeat].shown ? 1 : 0;
    for (const MJTILE& record : (m_game->*kDiscardTiles)[kOwnSeat])
        shown += record.shown ? 1 : 0;
    return shown;
}
