// The melds: taking the claimer's tiles out of the hand and writing the meld
// into the top groups of the seat's hand array. Nothing is drawn here; the
// hand layout that follows draws what the records hold.
#include "table/MJGame.h"

#include "engine/EngineLog.h"
#include "table/MJGameApp.h"
#include "table/MJGameInfo.h"

namespace {

// Meld groups of a hand array: four records each, top record first.
constexpr int kMeldGroups = 4;
constexpr int kGroupTops[kMeldGroups] = {17, 13, 9, 5};
constexpr int kGroupSize = 4;

constexpr int kMeldPeng = 1;
constexpr int kMeldKong = 2;
constexpr int kMeldChi = 3;

// Words of the claim record.
constexpr int kClaimDiscarder = 4;
constexpr int kClaimTile = 5;
constexpr int kClaimOwn1 = 6;
constexpr int kClaimOwn2 = 7;
constexpr int kClaimOwn3 = 8;
constexpr int kClaimReplacement = 10;

// The face the walk of the drawn-tile merge leaves in the drawn-tile place.
constexpr int kMergeDoneFace = kBlankFace;

bool IsSeat(int seat) { return seat >= 0 && seat < kSeats; }

// The pose of a seat's upright lying tile: its top points at the seat
// across the table.
int UprightPose(int seat) { return (seat + 2) % kSeats; }

// The lying tile sizes of a seat's row: along the row for an upright and a
// sideways tile, and the edge by which a tile on top stands higher.
struct MeldRowSizes {
    int upright = 0;
    int sideways = 0;
    int thickness = 0;
    int across = 0; // how much wider across the row an upright tile is than a sideways one
    int Pitch() const { return sideways + 2 * upright; }
};

MeldRowSizes RowSizes(const MJTileGeometry& g, int seat) {
    const MJTilePose& own = g.poses[kPoseA + seat];
    const MJTilePose& crossing = g.poses[kPoseA + (seat + 1) % kSeats];
    MeldRowSizes s;
    s.upright = own.a;
    s.sideways = crossing.b;
    s.thickness = g.poses[kPoseB].c;
    s.across = own.b - crossing.a;
    return s;
}

// The place of the base tile i (0-2, from the row's start) of the group
// with top g, and the place of its fourth tile. Depths of the places fall
// with the place for seats 0 and 3 and rise for seats 1 and 2, so the
// fourth tile takes the place of greatest depth and is drawn on top.
int BasePlace(int seat, int g, int i, bool kong) {
    const bool fourthOnTop = kong && (seat == 1 || seat == 2);
    return (fourthOnTop ? g - 1 : g) - i;
}
int FourthPlace(int seat, int g) { return seat == 1 || seat == 2 ? g : g - 3; }

} // namespace

// ---- Hand upkeep.

int CMJGameScene::CompactHand(int seat) {
    MJTILE* first = GetTileRecord(kTileKindHand, seat, 0);
    MJTILE* second = GetTileRecord(kTileKindHand, seat, 1);
    if (first == nullptr || second == nullptr)
        return 0;
    if (first->shown)
        return 1;
    first->shown = 1;
    first->inHand = 1;
    first->faceUp = second->faceUp;
    first->pose = second->pose;
    for (int j = 0; j < GetMaxHandTiles(); ++j) {
        MJTILE* place = GetTileRecord(kTileKindHand, seat, j);
        MJTILE* next = GetTileRecord(kTileKindHand, seat, j + 1);
        if (place == nullptr || next == nullptr)
            break;
        if (!next->inHand) {
            place->shown = 0;
            place->inHand = 0;
            break;
        }
        place->nFace = next->nFace;
        place->locked = next->locked;
    }
    if (seat == 3)
        DimAllButFlowers();
    return 0;
}

// A hand is visible when its place 1 holds a known face.
static bool IsHandVisible(CMJGameScene& game, int seat) {
    const MJTILE* place = game.GetTileRecord(kTileKindHand, seat, 1);
    return place != nullptr && place->nFace != kBlankFace;
}

// A hidden hand shows three backs fewer in its top places and one in the
// drawn-tile place. Only standing places (1 and up) lose a back.
static void TakeHiddenTiles(CMJGame& game, int seat) {
    int last = game.GetLastHandIndex(seat);
    // A claim while the dice still roll comes before the deal stands the
    // hand: its places are held but none is shown yet, and the deal will
    // stand every held place, so the backs are taken from the held ones.
    if (last < 1) {
        for (last = kLastHandPlace; last >= 1; --last) {
            const MJTILE* place = game.GetTileRecord(kTileKindHand, seat, last);
            if (place != nullptr && place->inHand)
                break;
        }
    }
    for (int p = last; p >= 1 && p > last - 3; --p) {
        MJTILE* place = game.GetTileRecord(kTileKindHand, seat, p);
        place->shown = 0;
        place->inHand = 0;
    }
    MJTILE* drawn = game.GetTileRecord(kTileKindHand, seat, 0);
    drawn->shown = 1;
    drawn->inHand = 1;
}

// The replacement tile of a kong stands face up in the drawn-tile place.
static void ShowReplacement(CMJGameScene& game, int seat, int tile) {
    MJTILE* drawn = game.GetTileRecord(kTileKindHand, seat, 0);
    drawn->shown = 1;
    drawn->inHand = 1;
    drawn->faceUp = 1;
    drawn->nFace = tile;
    drawn->pose = UprightPose(seat);
}

void CMJGame::TakeChiPengTiles(int seat, const int* claim) {
    if (!IsSeat(seat) || claim == nullptr)
        return;
    if (!IsHandVisible(*this, seat)) {
        TakeHiddenTiles(*this, seat);
        return;
    }
    RemoveHandTile(seat, claim[kClaimOwn1]);
    RemoveHandTile(seat, claim[kClaimOwn2]);
    CompactHand(seat);
}

void CMJGame::TakeExposedKongTiles(int seat, const int* claim) {
    if (!IsSeat(seat) || claim == nullptr)
        return;
    if (!IsHandVisible(*this, seat)) {
        TakeHiddenTiles(*this, seat);
        return;
    }
    RemoveHandTile(seat, claim[kClaimOwn1]);
    RemoveHandTile(seat, claim[kClaimOwn2]);
    RemoveHandTile(seat, claim[kClaimOwn3]);
    ShowReplacement(*this, seat, claim[kClaimReplacement]);
}

void CMJGame::TakeConcealedKongTiles(int seat, const int* claim) {
    if (!IsSeat(seat) || claim == nullptr)
        return;
    if (!IsHandVisible(*this, seat)) {
        TakeHiddenTiles(*this, seat);
        return;
    }
    RemoveHandTile(seat, claim[kClaimOwn1]);
    RemoveHandTile(seat, claim[kClaimOwn2]);
    RemoveHandTile(seat, claim[kClaimOwn3]);
    RemoveHandTile(seat, claim[kClaimTile]);
    MergeDrawnTile(seat);
    ShowReplacement(*this, seat, claim[kClaimReplacement]);
}

void CMJGame::TakeAddedKongTiles(int seat, const int* claim) {
    if (!IsSeat(seat) || claim == nullptr)
        return;
    MJTILE* drawn = GetTileRecord(kTileKindHand, seat, 0);
    if (IsHandVisible(*this, seat)) {
        RemoveHandTile(seat, claim[kClaimTile]);
        MergeDrawnTile(seat);
        drawn->nFace = claim[kClaimReplacement];
    }
    drawn->shown = 1;
    drawn->inHand = 1;
}

void CMJGame::MergeDrawnTile(int seat) {
    MJTILE* drawn = GetTileRecord(kTileKindHand, seat, 0);
    if (drawn == nullptr || !drawn->shown)
        return;
    const int tile = drawn->nFace;
    const int last = GetLastHandIndex(seat);
    // The merged hand grows by one place; it may not reach past the standing
    // places nor into a laid meld.
    MJTILE* end = GetTileRecord(kTileKindHand, seat, last + 1);
    if (last < 0 || last + 1 >= GetHandPlaceCount() || end == nullptr || (end->shown && !end->inHand)) {
        WriteLog("MergeDrawnTile: seat %d has no free place after %d", seat, last);
        return;
    }
    drawn->shown = 0;
    drawn->inHand = 0;
    end->shown = 1;
    end->inHand = 1;
    CMJGameInfo* info = GetGameInfo();
    const bool wildApart = info == nullptr || info->GetStartField30() == 0;
    if (IsJoker(tile) && wildApart) {
        // Wild tiles sort apart: the drawn one goes to the end, tagged.
        end->nFace = tile;
        end->drag = 1;
        return;
    }
    // The hand stands in the order SortHandTiles gives: falling tile index
    // from place 1, the wild tiles (when they sort apart) after the lowest.
    // Walk down from the last place, past those wild tiles, to the first
    // place whose index is at least the drawn tile's (the drawn-tile place
    // ends every walk) and insert after it: after its equals, as a sort
    // with the drawn tile last would put it.
    const int key = GetTileIndex(tile);
    int k = last;
    for (; k > 0; --k) {
        const MJTILE* place = GetTileRecord(kTileKindHand, seat, k);
        if (wildApart && IsJoker(place->nFace))
            continue;
        if (GetTileIndex(place->nFace) >= key)
            break;
    }
    for (int p = last; p > k; --p) {
        MJTILE* from = GetTileRecord(kTileKindHand, seat, p);
        MJTILE* to = GetTileRecord(kTileKindHand, seat, p + 1);
        to->nFace = from->nFace;
        to->drag = from->drag;
    }
    MJTILE* place = GetTileRecord(kTileKindHand, seat, k + 1);
    place->nFace = tile;
    place->drag = 0;
    drawn->nFace = kMergeDoneFace;
}

// ---- The meld dispatchers.

void CMJGame::AddChiMeld(int seat, const int* claim) {
    if (IsSeat(seat))
        AddSeatChiMeld(seat, claim);
}
void CMJGame::AddPengMeld(int seat, const int* claim) {
    if (IsSeat(seat))
        AddSeatPengMeld(seat, claim);
}
void CMJGame::AddExposedKong(int seat, const int* claim) {
    if (IsSeat(seat))
        AddSeatExposedKong(seat, claim);
}
void CMJGame::AddConcealedKong(int seat, const int* claim) {
    if (IsSeat(seat))
        AddSeatConcealedKong(seat, claim);
}
void CMJGame::AddAddedKong(int seat, const int* claim) {
    if (IsSeat(seat))
        AddSeatAddedKong(seat, claim);
}

// ---- Writing a meld.

// The top place of the seat's first free group, or -1 when four melds lie.
int CMJGame::FindFreeMeldGroup(int seat) {
    for (int g : kGroupTops) {
        const MJTILE* top = GetTileRecord(kTileKindHand, seat, g);
        if (top != nullptr && !top->shown)
            return g;
    }
    return -1;
}

// The sideways base tile (0 first, 2 last, -1 none) of a meld claimed from
// the discarder's chair. A discarder that is none of the three other seats
// is laid out as the seat across the table: no tile lies sideways.
int CMJGame::GetSidewaysBaseTile(int seat, int discarder, int* pose) {
    const int d = GetRelativeSeat(discarder);
    *pose = d;
    if (d == (seat + 1) % kSeats)
        return 0;
    if (d == (seat + 3) % kSeats)
        return 2;
    if (d != (seat + 2) % kSeats)
        WriteLog("meld of seat %d: discarder chair %d is no other seat", seat, discarder);
    return -1;
}

void CMJGame::WriteMeld(int seat, int g, const MeldTiles& meld) {
    const MeldRowSizes sizes = RowSizes(m_geometry, seat);
    const int group = (kGroupTops[0] - g) / kGroupSize;
    const int length = GetHandLength(seat);
    const int start = (seat == 0 || seat == 3) ? sizes.Pitch() * group : length - sizes.Pitch() * group;
    const bool kong = meld.meldState == kMeldKong;
    int along = start;
    int previous = 0;
    MJTILE* middle = nullptr;
    for (int i = 0; i < 3; ++i) {
        const bool sideways = i == meld.sideways;
        const int e = sideways ? sizes.sideways : sizes.upright;
        MJTILE* r = GetTileRecord(kTileKindHand, seat, BasePlace(seat, g, i, kong));
        switch (seat) {
        case 0:
            along = i == 0 ? start : along + previous;
            r->x = 0;
            r->y = along;
            break;
        case 1:
            along = along - e;
            r->x = along;
            r->y = GetMeldInsetY(1);
            break;
        case 2:
            along = i == 0 ? start - sizes.thickness - e : along - e;
            r->x = GetMeldInsetX(2) + (sideways ? sizes.across : 0);
            r->y = along;
            break;
        default:
            along = i == 0 ? start : along + previous;
            r->x = along;
            r->y = GetMeldInsetY(3) + (sideways ? sizes.across : 0);
            break;
        }
        previous = e;
        r->nFace = meld.base[i];
        r->faceUp = meld.baseFaceUp;
        r->pose = sideways ? meld.sidewaysPose : UprightPose(seat);
        r->shown = 1;
        r->inHand = 0;
        r->meldState = meld.meldState;
        r->seat = seat;
        if (i == 1)
            middle = r;
    }
    if (!kong)
        return;
    MJTILE* top = GetTileRecord(kTileKindHand, seat, FourthPlace(seat, g));
    PlaceFourthTile(seat, top, middle, meld.fourth, meld.fourthFaceUp);
    top->meldState = kMeldKong;
}

// The fourth tile of a kong stands on the middle base tile, one edge higher.
void CMJGame::PlaceFourthTile(int seat, MJTILE* fourth, const MJTILE* middle, int tile, int faceUp) {
    fourth->nFace = tile;
    fourth->x = middle->x;
    fourth->y = middle->y - RowSizes(m_geometry, seat).thickness;
    fourth->faceUp = faceUp;
    fourth->pose = UprightPose(seat);
    fourth->shown = 1;
    fourth->inHand = 0;
    fourth->seat = seat;
}

// Chi and peng: the claimed tile lies sideways toward the discarder (or
// stands in the middle), the claimer's two tiles fill the other places.
void CMJGame::AddClaimedMeld(int seat, const int* claim, int meldState) {
    if (!IsSeat(seat) || claim == nullptr)
        return;
    TakeChiPengTiles(seat, claim);
    const int g = FindFreeMeldGroup(seat);
    if (g < 0)
        return;
    MeldTiles meld;
    meld.meldState = meldState;
    meld.sideways = GetSidewaysBaseTile(seat, claim[kClaimDiscarder], &meld.sidewaysPose);
    const int claimed = meld.sideways < 0 ? 1 : meld.sideways;
    int own = kClaimOwn1;
    for (int i = 0; i < 3; ++i)
        meld.base[i] = i == claimed ? claim[kClaimTile] : claim[own++];
    WriteMeld(seat, g, meld);
}

void CMJGame::AddSeatChiMeld(int seat, const int* claim) { AddClaimedMeld(seat, claim, kMeldChi); }
void CMJGame::AddSeatPengMeld(int seat, const int* claim) { AddClaimedMeld(seat, claim, kMeldPeng); }

void CMJGame::AddSeatExposedKong(int seat, const int* claim) {
    if (!IsSeat(seat) || claim == nullptr)
        return;
    TakeExposedKongTiles(seat, claim);
    const int g = FindFreeMeldGroup(seat);
    if (g < 0)
        return;
    MeldTiles meld;
    meld.meldState = kMeldKong;
    meld.sideways = GetSidewaysBaseTile(seat, claim[kClaimDiscarder], &meld.sidewaysPose);
    meld.base[0] = claim[kClaimOwn1];
    meld.base[1] = claim[kClaimOwn2];
    meld.base[2] = claim[kClaimOwn3];
    meld.fourth = claim[kClaimTile];
    WriteMeld(seat, g, meld);
}

void CMJGame::AddSeatConcealedKong(int seat, const int* claim) {
    if (!IsSeat(seat) || claim == nullptr)
        return;
    TakeConcealedKongTiles(seat, claim);
    const int g = FindFreeMeldGroup(seat);
    if (g < 0)
        return;
    MeldTiles meld;
    meld.meldState = kMeldKong;
    meld.base[0] = claim[kClaimTile];
    meld.base[1] = claim[kClaimOwn1];
    meld.base[2] = claim[kClaimOwn2];
    meld.baseFaceUp = 0;
    meld.fourth = claim[kClaimOwn3];
    CMJGameInfo* info = GetGameInfo();
    meld.fourthFaceUp = info != nullptr && info->GetStartField29() != 0 ? 1 : 0;
    if (seat == 3 && !IsLookingOn())
        meld.fourthFaceUp = 1;
    WriteMeld(seat, g, meld);
}

// The added tile completes the seat's peng of the same tile index.
void CMJGame::AddSeatAddedKong(int seat, const int* claim) {
    if (!IsSeat(seat) || claim == nullptr)
        return;
    TakeAddedKongTiles(seat, claim);
    const int key = GetTileIndex(claim[kClaimTile]);
    for (int g : kGroupTops) {
        MJTILE* top = GetTileRecord(kTileKindHand, seat, g);
        if (!top->shown || top->meldState != kMeldPeng || GetTileIndex(top->nFace) != key)
            continue;
        for (int p = g; p > g - kGroupSize; --p)
            GetTileRecord(kTileKindHand, seat, p)->meldState = kMeldKong;
        MJTILE* fourth = GetTileRecord(kTileKindHand, seat, g - 3);
        PlaceFourthTile(seat, fourth, GetTileRecord(kTileKindHand, seat, g - 1), claim[kClaimTile], 1);
        if (seat == 1 || seat == 2)
            fourth->depth = top->depth + 1;
        return;
    }
    WriteLog("added kong of seat %d: no peng of tile %d", seat, claim[kClaimTile]);
}
