// The hand records, the hand layout and the own hand's upkeep: where each
// place of a hand stands, which picture each shown record gets, the record
// operations of the handlers and actions (find, remove, fill, blank, dim,
// raise), the kong button's choice and the reordering of the own hand by
// dragging a tile.
#include "table/MJGame.h"

#include <algorithm>
#include <cstring>

#include "client/GameApp.h"
#include "client/GamePanes.h"
#include "engine/EngineLog.h"
#include "engine/Sprite.h"
#include "rules/TileCoding.h"
#include "table/MJGameEvents.h"
#include "table/MJGameInfo.h"
#include "table/MJGameNotify.h"
#include "table/MJHandPicture.h"
#include "table/TableState.h"

namespace {

// Own tiles stand this far below the top of their area (room to raise one).
constexpr int kOwnRestDrop = 10;
// The drawn tile stands apart from the rest of the own hand.
constexpr int kOwnDrawnGap = 12;
// Sound of a tile put into its new place by a drag.
constexpr UINT kSoundTileDropped = 29100;
// Colour key of a tile sprite drawn without one.
constexpr DWORD kHandNoColourKey = 0xff00ff;

} // namespace

// ---- Queries over the records (scene level: records through GetTileRecord).

BOOL CMJGameScene::HasDrawnTile(int seat) {
    const MJTILE* record = GetTileRecord(kTileKindHand, seat, 0);
    return record != nullptr && record->shown;
}

BOOL CMJGameScene::HasHandTiles(int seat) {
    const MJTILE* record = GetTileRecord(kTileKindHand, seat, 1);
    return record != nullptr && record->nFace != kBlankFace;
}

int CMJGameScene::FindHandTile(int seat, int face) {
    for (int place = kLayoutPlaces - 1; place >= 0; --place) {
        const MJTILE* record = GetTileRecord(kTileKindHand, seat, place);
        if (record != nullptr && record->shown && record->nFace == face)
            return place;
    }
    return -1;
}

int CMJGameScene::GetHandFaces(int seat, int* faces) {
    if (faces == nullptr)
        return 0;
    std::fill(faces, faces + kHandRecords, -1);
    int n = 0;
    for (int place = 0; place <= kLastHandPlace; ++place) {
        const MJTILE* record = GetTileRecord(kTileKindHand, seat, place);
        if (record != nullptr && record->shown && record->inHand)
            faces[n++] = record->nFace;
    }
    return n;
}

int CMJGameScene::GetRaisedOwnFaces(int* faces) {
    int n = 0;
    for (int place = 0; place <= kLastHandPlace; ++place) {
        const MJTILE* record = GetTileRecord(kTileKindHand, kOwnSeat, place);
        if (record != nullptr && record->shown && record->inHand && record->raised) {
            if (faces != nullptr)
                faces[n] = record->nFace;
            ++n;
        }
    }
    return n;
}

void CMJGameScene::BlankHandFaces(int seat) {
    for (int place = 0; place <= kLastHandPlace; ++place) {
        MJTILE* record = GetTileRecord(kTileKindHand, seat, place);
        if (record != nullptr && ((record->shown && record->inHand) || place == 0))
            record->nFace = kBlankFace;
    }
}

void CMJGameScene::ResetHandMarks() {
    for (int place = 0; place <= kLastHandPlace; ++place) {
        if (MJTILE* record = GetTileRecord(kTileKindHand, kOwnSeat, place)) {
            record->raised = 0;
            record->locked = 0;
        }
    }
}

int CMJGameScene::DimAllButFlowers() {
    int flowers = 0;
    for (int place = 0; place <= kLastHandPlace; ++place) {
        MJTILE* record = GetTileRecord(kTileKindHand, kOwnSeat, place);
        if (record == nullptr || !record->shown || !record->inHand)
            continue;
        record->locked = 0;
        if (IsFlower(record->nFace))
            ++flowers;
    }
    if (flowers == 0)
        return 0;
    for (int place = 0; place <= kLastHandPlace; ++place) {
        MJTILE* record = GetTileRecord(kTileKindHand, kOwnSeat, place);
        if (record == nullptr || !record->shown || !record->inHand)
            continue;
        if (!IsFlower(record->nFace))
            record->locked = 1;
        record->raised = 0;
    }
    if (auto* game = dynamic_cast<CMJGame*>(this))
        game->ShowClaimButtons(FALSE);
    return flowers;
}

int CMJGameScene::FindFreeFlower() {
    for (int place = 0; place <= kLastHandPlace; ++place) {
        const MJTILE* record = GetTileRecord(kTileKindHand, kOwnSeat, place);
        if (record != nullptr && record->shown && record->inHand && !record->locked && IsFlower(record->nFace))
            return place;
    }
    return -1;
}

// ---- Hand set-up and record operations.

void CMJGame::InitHands() {
    const int w = m_geometry.ownWidth;
    for (int seat = 0; seat < kSeats; ++seat) {
        for (int place = 0; place < kHandRecords; ++place) {
            MJTILE& record = m_handTiles[seat][place];
            UnbindTileEntityOf(&record);
            record = MJTILE{};
            if (place >= kLayoutPlaces)
                continue;
            record.seat = seat;
            record.depth = seat == 1 || seat == 2 ? 2400 + place : seat == 0 ? 2400 - place : 2800 - place;
            if (place > kLastHandPlace)
                continue;
            record.nFace = kBlankFace;
            record.inHand = 1;
            record.faceUp = seat == kOwnSeat ? 1 : 2;
            const int i = place;
            switch (seat) {
            case 0:
                record.x = 0;
                record.y = i == 0 ? 377 : 365 - 26 * i;
                break;
            case 1:
                record.x = i == 0 ? 0 : 10 + 26 * i;
                record.y = 0;
                break;
            case 2:
                record.x = 30;
                record.y = i == 0 ? 0 : 12 + 26 * i;
                break;
            default:
                record.x = i == 0 ? 13 * w + kOwnDrawnGap : (13 - i) * w;
                record.y = kOwnRestDrop;
                break;
            }
        }
    }
}

void CMJGame::SetHandFaces(int seat, const int* faces) {
    if (faces == nullptr || seat < 0 || seat >= kSeats)
        return;
    // The list is the whole hand: its tiles stand from the first place on,
    // never over a laid meld, and every place after them that held a tile
    // before is empty now (a shorter list leaves no older tile shown).
    const int last = GetLastStandingPlace(seat);
    int place = HasDrawnTile(seat) ? 0 : 1;
    for (int e = 0; e < kHandRecords && place <= last; ++e) {
        if (faces[e] == -1)
            continue;
        MJTILE& record = m_handTiles[seat][place++];
        record.nFace = faces[e];
        record.shown = 1;
        record.inHand = 1;
    }
    // Emptied, not only hidden: a hidden place still held would close the
    // gap of the next throw with a tile of the old hand.
    for (; place <= last; ++place) {
        m_handTiles[seat][place].shown = 0;
        m_handTiles[seat][place].inHand = 0;
    }
}

void CMJGame::RemoveHandTile(int seat, int face) {
    if (seat < 0 || seat >= kSeats)
        return;
    const int found = FindHandTile(seat, face);
    if (found < 0 || found >= kHandRecords)
        return;
    m_handTiles[seat][found].raised = 0;
    MJTILE* hand = m_handTiles[seat];
    for (int place = kLastHandPlace; place >= 0; --place) {
        if (!hand[place].inHand || hand[place].nFace != face)
            continue;
        if (place == 0) {
            hand[0].shown = 0;
            hand[0].inHand = 0;
            return;
        }
        // Close the gap: the held tiles above move down one place; the last
        // hand place has no follower, so the walk ends there at the latest.
        int j = place;
        while (j < kLastHandPlace && hand[j + 1].inHand) {
            hand[j].nFace = hand[j + 1].nFace;
            hand[j].locked = hand[j + 1].locked;
            ++j;
        }
        hand[j].shown = 0;
        hand[j].inHand = 0;
        return;
    }
}

void CMJGame::FillOwnHand() {
    for (int seat = 0; seat < kSeats; ++seat) {
        m_handTiles[seat][0].shown = 0;
        m_handTiles[seat][0].inHand = 0;
    }
    CMJGameInfo* info = GetGameInfo();
    if (info == nullptr)
        return;
    if (info->HasStartOption100()) {
        const int chair = info->GetStartField13();
        const int seat = chair >= 0 && chair < kSeats ? GetRelativeSeat(chair) : -1;
        if (seat >= 0 && seat < kSeats) {
            m_handTiles[seat][0].shown = 1;
            m_handTiles[seat][0].inHand = 1;
        } else {
            WriteLog("FillOwnHand: chair to play %d out of range", chair);
        }
    }
    const int first = HasDrawnTile(kOwnSeat) ? 0 : 1;
    const int places = kLastHandPlace + 1 - first;
    int n = info->GetChairStartValue(GetChairOfRelativeSeat(kOwnSeat));
    const BOOL lookingOn = IsLookingOn();
    int dealt[kHandRecords];
    std::fill(dealt, dealt + kHandRecords, -1);
    if (!lookingOn)
        n = std::min(n, std::clamp(info->GetDealtTiles(dealt), 0, kHandRecords));
    n = std::clamp(n, 0, places);
    for (int k = 0; k < n; ++k) {
        MJTILE& record = m_handTiles[kOwnSeat][first + k];
        record.shown = 1;
        record.inHand = 1;
        record.nFace = lookingOn ? kBlankFace : dealt[k];
    }
}

BOOL CMJGame::AreDealtTilesOfTheGame(DWORD code) {
    CMJGameInfo* info = GetGameInfo();
    if (info == nullptr || IsLookingOn())
        return TRUE;
    // The tiles FillOwnHand lays: the own chair's count of them, at most a
    // whole hand.
    int dealt[kHandRecords];
    std::fill(dealt, dealt + kHandRecords, -1);
    int n = info->GetChairStartValue(GetChairOfRelativeSeat(kOwnSeat));
    n = std::min(n, std::clamp(info->GetDealtTiles(dealt), 0, kHandRecords));
    n = std::clamp(n, 0, kLastHandPlace + 1);
    for (int k = 0; k < n; ++k)
        if (!IsPayloadTile(dealt[k], code, FALSE))
            return FALSE;
    return TRUE;
}

BOOL CMJGame::AreMeldListTilesOfTheGame(DWORD code) {
    CMJGameInfo* info = GetGameInfo();
    const BYTE* block = info != nullptr ? info->GetSpareBlock() : nullptr;
    if (block == nullptr)
        return TRUE;
    auto word = [block](int w) {
        int32_t value = 0;
        std::memcpy(&value, block + static_cast<size_t>(w) * 4, 4);
        return static_cast<int>(value);
    };
    using namespace tablestate;
    // The lists' meld kinds as the notifications name them.
    static constexpr DWORD kKinds[kMeldListKinds] = {NOTIFY_PENG_MELD, NOTIFY_CHI_MELD, NOTIFY_EXPOSED_KONG,
                                                     NOTIFY_CONCEALED_KONG, NOTIFY_ADDED_KONG};
    const int chairs = std::clamp(m_seatModel.m_nChairCount, 0, kSeats);
    for (int chair = 0; chair < chairs; ++chair) {
        for (int list = 0; list < kMeldListKinds; ++list) {
            const int n = std::clamp(word(SpareMeldListWord(chair, list)), 0, kMeldEntriesPerList);
            for (int e = 0; e < n; ++e) {
                int claim[kClaimWords];
                std::fill(claim, claim + kClaimWords, 0);
                for (int k = 0; k < kMeldEntryWords; ++k)
                    claim[kMeldEntryFirstClaimWord + k] = word(SpareMeldEntryWord(chair, list, e) + k);
                if (!AreMeldTilesOfTheGame(kKinds[list], claim, code))
                    return FALSE;
            }
        }
    }
    return TRUE;
}

void CMJGame::RestoreHandsAndMelds() {
    const BOOL lookingOn = IsLookingOn();
    for (int seat = 0; seat < kSeats; ++seat) {
        for (int place = 1; place <= kLastHandPlace; ++place) {
            MJTILE& record = m_handTiles[seat][place];
            record.shown = 1;
            record.inHand = 1;
            if (lookingOn && seat == kOwnSeat)
                record.nFace = kBlankFace;
        }
    }
    CMJGameInfo* info = GetGameInfo();
    const BYTE* block = info != nullptr ? info->GetSpareBlock() : nullptr;
    if (block == nullptr)
        return;
    auto word = [block](int w) {
        int32_t value = 0;
        std::memcpy(&value, block + static_cast<size_t>(w) * 4, 4);
        return static_cast<int>(value);
    };
    using namespace tablestate;
    const int chairs = std::clamp(m_seatModel.m_nChairCount, 0, kSeats);
    for (int chair = 0; chair < chairs; ++chair) {
        const int seat = GetRelativeSeat(chair);
        if (seat < 0 || seat >= kSeats)
            continue;
        int groups = 0; // a hand holds four meld groups at most
        for (int list = 0; list < kMeldListKinds; ++list) {
            const int count = word(SpareMeldListWord(chair, list));
            if (count < 0 || count > kMeldEntriesPerList)
                WriteLog("RestoreHandsAndMelds: chair %d list %d count %d capped", chair, list, count);
            const int n = std::clamp(count, 0, kMeldEntriesPerList);
            for (int e = 0; e < n && groups < 4; ++e) {
                int claim[kClaimWords];
                std::fill(claim, claim + kClaimWords, 0);
                for (int k = 0; k < kMeldEntryWords; ++k)
                    claim[kMeldEntryFirstClaimWord + k] = word(SpareMeldEntryWord(chair, list, e) + k);
                switch (list) {
                case kMeldListPeng: AddPengMeld(seat, claim); break;
                case kMeldListChi: AddChiMeld(seat, claim); break;
                case kMeldListExposedKong: AddExposedKong(seat, claim); break;
                case kMeldListConcealedKong: AddConcealedKong(seat, claim); break;
                default: AddAddedKong(seat, claim); break;
                }
                // An added kong completes a peng already laid: no new group.
                if (list != kMeldListAddedKong)
                    ++groups;
            }
        }
    }
}

void CMJGame::DimAllButListed() {
    const int n = std::clamp(m_nAllowedFaces, 0, kHandRecords);
    for (int place = 0; place <= kLastHandPlace; ++place) {
        MJTILE& record = m_handTiles[kOwnSeat][place];
        if (!record.shown || !record.inHand)
            continue;
        record.locked = std::find(m_allowedFaces, m_allowedFaces + n, record.nFace) == m_allowedFaces + n;
    }
}

// ---- Kong choice.

void CMJGameEx::PrepareKongChoice() {
    MJTILE* hand = m_handTiles[kOwnSeat];
    for (int place = 0; place <= kLastHandPlace; ++place)
        if (hand[place].shown && hand[place].inHand)
            hand[place].locked = 1;
    // Concealed tiles and the tiles of exposed pengs, by the rule library's
    // own tile index: the table's index counts the tile that stands for the
    // wild tile's face as a wild tile, and a kong is four tiles of one face.
    // An index outside the counts is not counted.
    int counts[mj::kTileCountsSize] = {};
    const mj::RuleFlags flags = GetRuleFlags();
    auto slot = [flags](int face) { return mj::CountsIndexOfTile(face, flags); };
    for (int place = 0; place < kLayoutPlaces; ++place) {
        const MJTILE& record = hand[place];
        if (record.shown && record.meldState != 2 && record.meldState != 3 && slot(record.nFace) != 0)
            ++counts[slot(record.nFace)];
    }
    auto isCandidate = [&](int face) { return slot(face) != 0 && counts[slot(face)] == 4 && !IsJoker(face); };
    int candidates = 0;
    for (int place = 0; place <= kLastHandPlace; ++place) {
        MJTILE& record = hand[place];
        if (record.shown && record.inHand && isCandidate(record.nFace)) {
            record.locked = 0;
            ++candidates;
        }
    }
    if (candidates == 4 || candidates == 1) {
        for (int place = 0; place <= kLastHandPlace; ++place)
            if (hand[place].shown && hand[place].inHand)
                hand[place].locked = 0;
        int face = -1;
        for (int place = 0; place <= kLastHandPlace && face < 0; ++place)
            if (isCandidate(hand[place].nFace))
                face = hand[place].nFace;
        if (candidates == 4)
            DeclareConcealedKong(face);
        else
            DeclareAddedKong(face);
        return;
    }
    SetOperationMode(2);
    SetClaimButtonFace(GetClaimButton(kClaimKong), kClaimFaceCancel);
}

// ---- Dragging an own tile.

int CMJGame::HitTestOwnColumn(int x, int y) {
    const int w = m_geometry.ownWidth;
    const int depth = GetHandDepth(kOwnSeat);
    for (int place = 0; place < kLayoutPlaces; ++place) {
        const MJTILE& record = m_handTiles[kOwnSeat][place];
        if (record.shown && record.inHand && x >= record.x && x < record.x + w && y >= 0 && y < depth)
            return place;
    }
    return -1;
}

void CMJGame::MoveDraggedTile(int target) {
    const int from = m_drag.index;
    if (from < 0 || from >= kHandRecords)
        return;
    MJTILE* hand = m_handTiles[kOwnSeat];
    const MJTILE& dragged = hand[from];
    if (!dragged.shown || dragged.locked || !dragged.inHand || dragged.nFace != m_drag.nFace) {
        // The tile may not move any more: it goes back to its place.
        ReplaceOwnHandTiles();
        return;
    }
    if (target == -1)
        target = GetLastHandIndex(kOwnSeat);
    if (target == 0 && !(hand[0].inHand && hand[0].shown))
        target = 1;
    if (target == from || target < 0 || target >= kHandRecords) {
        ReplaceOwnHandTiles();
        return;
    }
    const int step = target > from ? 1 : -1;
    for (int k = from; k != target; k += step) {
        hand[k].nFace = hand[k + step].nFace;
        hand[k].locked = hand[k + step].locked;
        hand[k].drag = hand[k + step].drag;
    }
    hand[target].nFace = m_drag.nFace;
    hand[target].drag = m_drag.drag;
    hand[target].locked = 0;
    LayoutHand(kOwnSeat);
    PlaySoundRes(kSoundTileDropped, 0x11);
    m_drag.active = 0;
    m_drag.index = -1;
}

void CMJGame::DropDraggedTile(int, int x, int y) {
    if (m_drag.active) {
        RestoreDraggedDepth();
        RECT area{};
        GetHandArea(kOwnSeat, &area);
        MoveDraggedTile(HitTestOwnColumn(x - m_drag.grabOffset - area.left - 1, y - area.top));
        m_drag.active = 0;
        m_drag.finished = 1;
    }
    ::ReleaseCapture();
}

void CMJGame::DropDraggedTileAtCursor() {
    if (!m_drag.active)
        return;
    POINT point{};
    ::GetCursorPos(&point);
    if (CWnd* view = GetTableViewWnd(); view != nullptr && view->m_hWnd)
        view->ScreenToClient(&point);
    DropDraggedTile(0, point.x, point.y);
}

// ---- Layout.

void CMJGame::LayoutHand(int seat) {
    if (seat < 0 || seat >= kSeats)
        return;
    // The dealt hand whose sort could not run at the deal's end (a claim or
    // pick under way then) is sorted the first time it is laid out free.
    if (seat == kOwnSeat && m_bHandSortPending && GetOperationMode() == 0 && !HasDimmedOwnTile()) {
        SortOwnHandRecords(); // lays the hand out
        return;
    }
    SyncTileEntities();
    RECT area{};
    GetHandArea(seat, &area);
    for (int place = 0; place < kLayoutPlaces; ++place) {
        MJTILE& record = m_handTiles[seat][place];
        if (!record.shown || record.nObject != 0)
            continue;
        const int kind = record.inHand ? kTileKindHand : kTileKindHandMeld;
        MJHandPicture picture;
        if (!ChooseHandPicture(m_pictures, m_geometry, seat, kind, record.faceUp, record.pose,
                               GetTilePicture(record.nFace), &picture)) {
            // A held tile of another seat is either standing or lying face up.
            WriteLog(seat == 1 ? "错误的游戏数据，1号位手上的麻将nFace不能为0"
                               : "错误的游戏数据，0号位手上的麻将nFace不能为0");
            return;
        }
        const int n = BindTileEntity(kTileKindHand, seat, place);
        MJENTITY* entry = GetTileEntity(n);
        if (entry == nullptr || entry->entity == nullptr) {
            // The pool is exhausted: the record stays unbound and is drawn
            // by a later layout once an entry is free again.
            WriteLog("LayoutHand: seat %d place %d left unbound", seat, place);
            continue;
        }
        Entity* entity = entry->entity;
        if (seat == kOwnSeat && kind == kTileKindHand)
            BindOwnTileControl(n);
        const bool dimmed = seat == kOwnSeat && record.locked;
        const DWORD back = dimmed ? 0 : kHandNoColourKey;
        Sprite::Set(entity, picture.image, picture.srcX, 0, picture.srcWidth, picture.srcHeight, back);
        if (dimmed)
            entity->SetAlpha(0.6);
        if (picture.facePicture >= 0 && IsJoker(record.nFace)) {
            const DWORD joker = picture.facePicture == kHandPictureLarge ? m_pictures.jokerLarge
                                                                         : m_pictures.jokerMiddle[picture.facePicture];
            Sprite::Set(entity, joker, picture.srcX, 0, picture.srcWidth, picture.srcHeight, back);
        }
        MoveObjectTo(entity, area.left + record.x + picture.dx + picture.width / 2,
                     area.top + record.y + picture.dy + picture.height / 2);
        // A turned tile is sized before its turn: across, then along the row.
        const bool turned = picture.angle != 0.0;
        entity->SetAngle(picture.angle);
        entity->SetSize(turned ? picture.height : picture.width, turned ? picture.width : picture.height);
        ShowObject(entity, 1);
    }
    if (seat == kOwnSeat)
        RebindTileControls();
}
