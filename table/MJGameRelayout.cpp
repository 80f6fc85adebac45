// The re-layout of the whole table or of one kind of record, the table's own
// tile coding, fixed-size tile lists, the sorting of hand records, the
// face-up display of every hand at the end of a hand and the own hand's
// small operations that the tile controls use.
#include "table/MJGame.h"

#include <algorithm>
#include <vector>

#include "engine/Entity.h"
#include "rules/TileCoding.h"
#include "table/MJGameEvents.h"
#include "table/MJGameInfo.h"

namespace {

// Own tiles rest this far below the raised line.
constexpr int kOwnRestDrop = 10;

// The table's own coding of a tile id.
int SuitOf(int tile) {
    // Ids below 0 or from 152 up have suit -1. Ids 0..107 form suits 0 to 2 with 36 ids each, so
    // tile 40 is suit 1. Ids 108..135 are suit 3, 136..143 suit 4 and 144..151 suit 5.
    if (tile < 0)
        return -1;
    if (tile < 108)
        return tile / 36;
    if (tile < 136)
        return 3;
    if (tile < 144)
        return 4;
    if (tile < 152)
        return 5;
    return -1;
}

// Values start at 1. Suits 0 to 2 repeat every 9 ids (tile 40 gives 40 % 9 + 1 = 5). Suit 3
// repeats every 7 ids from 108. Suits 4 and 5 run 1..8 from their first id. A tile with suit -1
// gets value 0.
int ValueOf(int tile) {
    switch (SuitOf(tile)) {
    case 0:
    case 1:
    case 2: return tile % 9 + 1;
    case 3: return (tile - 108) % 7 + 1;
    case 4: return (tile - 136) % 8 + 1;
    case 5: return (tile - 144) % 8 + 1;
    default: return 0;
    }
}

} // namespace

// ---- Re-layout.

void CMJGame::RelayoutAll(int kind) {
    // kRelayoutEverything also redraws the background, the clock and each seat's buff panel. Any
    // other kind lays out only its own rows and refreshes only entities of that kind.
    const bool all = kind == kRelayoutEverything;
    std::vector<int> seats;
    // Only chairs 0..kSeats-1 are walked, and a relative seat outside 0..kSeats-1 is dropped, so
    // no layout call gets a bad seat.
    const int chairs = std::clamp(m_seatModel.m_nChairCount, 0, kSeats);
    for (int chair = 0; chair < chairs; ++chair) {
        const int seat = GetRelativeSeat(chair);
        if (seat >= 0 && seat < kSeats)
            seats.push_back(seat);
    }
    if (all)
        RedrawTiledBackground();
    if (all || kind == kTileKindWall)
        LayoutWall();
    if (all || kind == kTileKindHand)
        for (int seat : seats)
            LayoutHand(seat);
    if (all || kind == kTileKindDiscard)
        for (int seat : seats)
            LayoutDiscardRows(seat);
    if (all || kind == kTileKindFlower)
        for (int seat : seats)
            LayoutFlowerRows(seat);
    if (all || kind == kTileKindLastDiscard)
        for (int seat : seats)
            LayoutLastDiscards(seat);
    if (all) {
        DrawClock();
        for (int seat : seats)
            DrawBuffPanel(seat);
    }
    // Slot 0 is never refreshed. Entries of kind 0 or without an entity are skipped.
    for (int n = 1; n < kTileEntityCount; ++n) {
        const MJENTITY& entry = m_tileEntities[n];
        if (entry.kind != 0 && entry.entity != nullptr && (all || entry.kind == kind))
            entry.entity->Refresh();
    }
}

// ---- Tile coding.

int CMJGame::GetTileSuit(int tile) { return SuitOf(tile); }

int CMJGame::GetTileValue(int tile) { return ValueOf(tile); }

// The index is suit * 10 + value, so tile 40 gives 15. An id with suit -1 gives -10.
int CMJGame::GetTileIndex(int tile) {
    CMJGameInfo* info = GetGameInfo();
    // Only when start field 31 is 0 does a joker substitute take the index of joker tile A, and
    // then only if that joker's suit is valid. Otherwise the substitute keeps its own index.
    if (info != nullptr && info->GetStartField31() == 0 && IsJokerSubstitute(tile)) {
        // Without a wild tile in play nothing stands for it.
        const int joker = info->GetJokerTileA();
        if (SuitOf(joker) >= 0)
            return SuitOf(joker) * 10 + ValueOf(joker);
    }
    return SuitOf(tile) * 10 + ValueOf(tile);
}

// The caller must pass four ints. Suits 0 to 3 get the four ids sharing the tile's face, the
// lowest first, spaced 9 apart (7 for suit 3). Tile 40 gives 40, 49, 58, 67, and tile 115 gives
// 108, 115, 122, 129. Suits 4 and 5 get only the tile itself, and an invalid id gets four -1.
void CMJGameScene::GetFaceTiles(int tile, int* faces) {
    if (faces == nullptr)
        return;
    const int s = SuitOf(tile);
    faces[1] = faces[2] = faces[3] = -1;
    if (s < 0) {
        faces[0] = -1;
        return;
    }
    if (s > 3) {
        faces[0] = tile; // every flower is a face of its own
        return;
    }
    faces[0] = 36 * s + ValueOf(tile) - 1;
    const int step = s == 3 ? 7 : 9;
    for (int k = 1; k < 4; ++k)
        faces[k] = faces[0] + step * k;
}

// The caller must pass three ints. It receives the face's ids other than the tile, with -1 filling
// the rest. Tile 40 gives 49, 58, 67, and a tile of suit 4 gives three -1.
void CMJGame::GetOtherFaceTiles(int tile, int* others) {
    if (others == nullptr)
        return;
    others[0] = others[1] = others[2] = -1;
    int faces[4];
    GetFaceTiles(tile, faces);
    int n = 0;
    for (int face : faces)
        if (face != tile && face != -1 && n < 3)
            others[n++] = face;
}

// ---- Tile lists.

void CMJGameScene::ClearTileList(int* list) {
    // A tile list always holds kHandRecords ints, with -1 marking an empty entry.
    if (list != nullptr)
        std::fill(list, list + kHandRecords, -1);
}

// Every entry equal to the tile becomes -1, not just the first.
void CMJGameScene::RemoveFromTileList(int* list, int tile) {
    if (list != nullptr)
        std::replace(list, list + kHandRecords, tile, -1);
}

// Counts the entries that are not -1. A null list counts 0.
int CMJGameScene::CountTileList(const int* list) {
    return list != nullptr ? static_cast<int>(kHandRecords - std::count(list, list + kHandRecords, -1)) : 0;
}

namespace {

// Loads the list's tiles into the places from `first` on, stopping below the
// lowest meld group in use (groups of four places from 17 down) and at the
// last hand place.
int LoadTiles(CMJGameScene& scene, int seat, const int* list, int first) {
    if (list == nullptr)
        return 0;
    // Tiles never go past the last place left free by the meld groups.
    const int limit = scene.GetLastStandingPlace(seat);
    int n = 0;
    for (int e = 0; e < kHandRecords; ++e) {
        // Empty entries are skipped, so gaps in the list are closed up in the places.
        if (list[e] == -1)
            continue;
        MJTILE* record = scene.GetTileRecord(kTileKindHand, seat, first + n);
        if (record == nullptr || first + n > limit)
            break;
        record->nFace = list[e];
        ++n;
    }
    return n;
}

} // namespace

// Walks the top place of each group of four downward. Each group top that is shown but not in hand
// lowers the limit to the place below that group. With no such group the limit stays
// kLastHandPlace.
int CMJGameScene::GetLastStandingPlace(int seat) {
    int limit = kLastHandPlace;
    for (int top = kLayoutPlaces - 1; top > 1; top -= 4) {
        const MJTILE* record = GetTileRecord(kTileKindHand, seat, top);
        if (record != nullptr && record->shown && !record->inHand)
            limit = std::min(limit, top - 4);
    }
    return limit;
}

// Loading starts at place 1 and leaves place 0 untouched.
int CMJGameScene::LoadHandTiles(int seat, const int* list) { return LoadTiles(*this, seat, list, 1); }

int CMJGameScene::LoadHandTilesFromStart(int seat, const int* list) { return LoadTiles(*this, seat, list, 0); }

// ---- Sorting.

void CMJGame::SortHandTiles(MJTILE* records, int first, int last) {
    if (records == nullptr)
        return;
    // The range is clamped to the records. A range of fewer than two records stays as it is.
    first = std::max(first, 0);
    last = std::min(last, kHandRecords - 1);
    if (first >= last)
        return;
    CMJGameInfo* info = GetGameInfo();
    // Jokers sort apart when there is no game information or when start field 30 is 0.
    const bool wildApart = info == nullptr || info->GetStartField30() == 0;
    // A tile's lock and pick are the tile's: they move with its face.
    struct Keyed {
        int key;
        int face;
        int locked;
        int raised;
    };
    std::vector<Keyed> keyed;
    int nextWild = -1;
    for (int r = first; r <= last; ++r) {
        const int face = records[r].nFace;
        // Separated jokers get keys -1, -2 and so on. These fall below every valid tile's index,
        // so the jokers end up last in the order they were met. Other tiles sort by falling index,
        // so indices 15, 3, 27 become 27, 15, 3.
        const int key = wildApart && IsJoker(face) ? nextWild-- : GetTileIndex(face);
        keyed.push_back({key, face, records[r].locked, records[r].raised});
    }
    // Falling key; equal keys keep their order, so no face is lost.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key > b.key; });
    for (int r = first; r <= last; ++r) {
        const Keyed& tile = keyed[static_cast<size_t>(r - first)];
        records[r].nFace = tile.face;
        records[r].locked = tile.locked;
        records[r].raised = tile.raised;
    }
}

// ---- The hands at the end of a hand.

namespace {

struct RevealPlace {
    int x;
    int y;
    int pose;
};

} // namespace

void CMJGame::RevealHand(int seat, const int* list) {
    if (seat < 0 || seat >= kSeats)
        return;
    // The list goes into places 1..n, and an empty list changes nothing.
    const int n = LoadHandTiles(seat, list);
    if (n == 0)
        return;
    MJTILE* hand = m_handTiles[seat];
    SortHandTiles(hand, 1, n);
    // All layout places turn face up, not only the loaded ones.
    for (int place = 1; place < kLayoutPlaces; ++place)
        hand[place].faceUp = 1;
    const int length = GetHandLength(seat);
    const int depth = GetHandDepth(seat);
    const int sideStep = m_geometry.poses[kPoseA].a;  // lying tile of seats 0 and 2 along the row
    const int sideWidth = m_geometry.poses[kPoseA].b; // and across it
    const int topStep = m_geometry.poses[kPoseB].a;   // lying tile of seats 1 and 3 along the row
    // Tile j lies at a seat-dependent spot. For seat 0, y shrinks as j grows, while for seat 1 x
    // grows, for seat 2 y grows and for seat 3 x shrinks.
    for (int j = 1; j <= n; ++j) {
        RevealPlace p{};
        switch (seat) {
        case 0: p = {0, length - 30 - sideStep * (j + 1), 2}; break;
        case 1: p = {topStep * j + 10, GetMeldInsetY(1), 3}; break;
        case 2: p = {depth - sideWidth, sideStep * j + 19, 0}; break;
        default: p = {length - 12 - topStep * (j + 5), GetMeldInsetY(3), 1}; break;
        }
        MJTILE& record = hand[j];
        record.shown = 1;
        record.inHand = 0;
        record.x = p.x;
        record.y = p.y;
        record.pose = p.pose;
    }
}

void CMJGame::SetSeparateTile(int seat, int tile) {
    if (seat < 0 || seat >= kSeats)
        return;
    // The set-apart tile always uses place 0.
    MJTILE& record = m_handTiles[seat][0];
    const int length = GetHandLength(seat);
    record.faceUp = 1;
    record.shown = 1;
    record.nFace = tile;
    // The pose becomes 2, 3, 0 or 1 for seats 0 to 3, matching the poses RevealHand gives each
    // seat's row.
    record.pose = (seat + 2) % 4;
    record.inHand = 0;
    switch (seat) {
    case 0: record.x = 0; record.y = length - 32; break;
    case 1: record.x = 0; record.y = GetMeldInsetY(1); break;
    case 2: record.x = GetMeldInsetX(2); record.y = 0; break;
    default: record.x = length - 130; record.y = GetMeldInsetY(3); break;
    }
}

void CMJGame::RevealHandWithDrawnTile(int seat, const int* list) {
    if (seat < 0 || seat >= kSeats)
        return;
    // The list fills places from 0, so all n tiles are sorted together, and after the sort place 0
    // is the one set apart.
    const int n = LoadHandTilesFromStart(seat, list);
    if (n == 0)
        return;
    MJTILE* hand = m_handTiles[seat];
    SortHandTiles(hand, 0, n - 1);
    for (int place = 0; place < kLayoutPlaces; ++place)
        hand[place].faceUp = 1;
    // Places 1..n-1 as a revealed hand of n - 1 tiles, place 0 set apart.
    int rest[kHandRecords];
    std::fill(rest, rest + kHandRecords, -1);
    for (int j = 1; j < n; ++j)
        rest[j - 1] = hand[j].nFace;
    const int separate = hand[0].nFace;
    // When n is 1 only the set-apart tile is shown. RevealHand reloads places 1.. from rest, so
    // place 0 keeps its face.
    if (n > 1)
        RevealHand(seat, rest);
    SetSeparateTile(seat, separate);
}

// ---- The own hand.

BOOL CMJGame::HasDimmedOwnTile() {
    // True as soon as one locked own tile is standing in hand.
    for (int place = 0; place <= kLastHandPlace; ++place) {
        const MJTILE& record = m_handTiles[kOwnSeat][place];
        if (record.shown && record.inHand && record.locked)
            return TRUE;
    }
    return FALSE;
}

void CMJGame::ReplaceOwnHandTiles() {
    RECT area{};
    GetHandArea(kOwnSeat, &area);
    const int w = m_geometry.ownWidth;
    const int h = m_geometry.ownHeight;
    for (int place = 0; place < kLayoutPlaces; ++place) {
        const MJTILE& record = m_handTiles[kOwnSeat][place];
        // Only standing own tiles outside a meld are moved.
        if (!record.shown || !record.inHand || record.meldState != 0)
            continue;
        const MJENTITY* entry = GetTileEntity(record.nObject);
        if (entry != nullptr && entry->entity != nullptr)
            MoveObjectTo(entry->entity, area.left + record.x + w / 2, area.top + record.y + h / 2);
    }
}

int CMJGame::CountOwnHandByIndex(int* counts) {
    // The counts are only added to, never cleared, so the caller zeroes them. The result is the
    // number of tiles counted.
    if (counts == nullptr)
        return 0;
    int n = 0;
    for (int place = 0; place <= kLastHandPlace; ++place) {
        const MJTILE& record = m_handTiles[kOwnSeat][place];
        if (!record.shown || !record.inHand)
            continue;
        // Tiles whose index falls outside the counts are not counted.
        const mj::TileIndex index = mj::CountsIndexOfTile(record.nFace, GetRuleFlags());
        if (index == 0)
            continue;
        ++counts[index];
        ++n;
    }
    return n;
}

// Appends the own standing tiles to list from position count on, leaving out only the first one
// equal to tile. Writes stop at the list's end while count still rises, so the result is capped at
// kHandRecords. A null list returns count unchanged.
int CMJGame::ListOwnHandTiles(int* list, int count, int tile) {
    if (list == nullptr)
        return count;
    bool skipped = false;
    for (int place = 0; place <= kLastHandPlace; ++place) {
        const MJTILE& record = m_handTiles[kOwnSeat][place];
        if (!record.shown || !record.inHand)
            continue;
        if (!skipped && record.nFace == tile) {
            skipped = true;
            continue;
        }
        if (count >= 0 && count < kHandRecords)
            list[count] = record.nFace;
        ++count;
    }
    return std::min(count, kHandRecords);
}

int CMJGame::GetRaisedTileY() {
    RECT area{};
    GetHandArea(kOwnSeat, &area);
    // The raised line runs through the middle of the own hand area's tile height.
    return area.top + m_geometry.ownHeight / 2;
}

int CMJGame::GetRestingTileY() { return GetRaisedTileY() + kOwnRestDrop; }

// CMJGame reports score extras and CMJGameEx, below, does not.
int CMJGame::HasScoreExtras() { return 1; }

int CMJGameEx::HasScoreExtras() { return 0; }
