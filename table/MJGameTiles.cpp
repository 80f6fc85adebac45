// The tile records of the table, the pool of engine entities that draw them,
// the pool of tile controls that make the own hand clickable, the rules that
// keep records and entities in step, and the tile controls' event handlers.
#include "table/MJGame.h"

#include "engine/EngineLog.h"
#include "engine/Sprite.h"
#include "table/MJGameEvents.h"

// Depth of a dragged tile, above every other tile of the hand.
constexpr int kDraggedTileDepth = 2900;
// Colour key of an unbound tile sprite (no key).
constexpr DWORD kNoColourKey = 0xff00ff;

// ---- Records.

MJTILE* CMJGame::GetTileRecord(int kind, int seat, int index) {
    // The seat is checked once here and used only by the per-seat kinds. An out-of-range seat or
    // index, or an unknown kind, gives null rather than an address, so every caller must test the
    // result.
    const bool seatOk = seat >= 0 && seat < kSeats;
    switch (kind) {
    case kTileKindWall: // one array; the seat is not part of the address
        return index >= 0 && index < kWallRecords ? &m_wallTiles[index] : nullptr;
    case kTileKindHand:
    case kTileKindHandMeld:
        return seatOk && index >= 0 && index < kHandRecords ? &m_handTiles[seat][index] : nullptr;
    case kTileKindFlower:
        return seatOk && index >= 0 && index < kRowRecords ? &m_flowerTiles[seat][index] : nullptr;
    case kTileKindDiscard:
        return seatOk && index >= 0 && index < kRowRecords ? &m_discardTiles[seat][index] : nullptr;
    case kTileKindLastDiscard: // one per seat; the index is not part of the address
        return seatOk ? &m_lastDiscards[seat] : nullptr;
    default:
        return nullptr;
    }
}

// ---- The pools.

MJENTITY* CMJGame::GetTileEntity(int n) {
    // Entries are numbered from 1. Number 0 is the "none" value: AllocEntity returns it on failure
    // and an unbound record's nObject holds it. So entry 0 is never handed out, and this lookup
    // refuses it.
    return n >= 1 && n < kTileEntityCount ? &m_tileEntities[n] : nullptr;
}

ControlRecord* CMJGame::GetTileControl(int n) {
    // Control numbers also start at 1. A slot whose control was never made holds id 0 from
    // CreateTileControls and counts as absent.
    if (n < 1 || n > kTileControlCount || m_tileControlIds[n] == 0)
        return nullptr;
    return m_objectManager.GetControl(m_tileControlIds[n]);
}

int CMJGame::AllocEntity() {
    // A free entry is one whose kind is 0. The lowest free number is taken, so numbers freed by
    // UnbindTileEntity are reused first.
    for (int n = 1; n < kTileEntityCount; ++n) {
        if (m_tileEntities[n].kind == 0)
            return n;
    }
    // Pool exhausted: 0 tells the caller that no entity is available.
    WriteLog("实体请求错误，已无空闲实体!");
    return 0;
}

int CMJGame::AllocControl() {
    // A control is free when it is bound to no entity. Numbers that GetTileControl cannot resolve
    // are skipped.
    for (int n = 1; n <= kTileControlCount; ++n) {
        ControlRecord* control = GetTileControl(n);
        if (control != nullptr && control->entityId == 0)
            return n;
    }
    WriteLog("控件请求错误，已无空闲实体!");
    return 0;
}

int CMJGame::BindTileEntity(int kind, int seat, int index) {
    MJTILE* record = GetTileRecord(kind, seat, index);
    if (record == nullptr) {
        WriteLog("麻将实体绑定错误，没有这张牌:%d,%d,%d", kind, seat, index);
        return 0;
    }
    // A record that is already bound returns its existing entry, so binding twice never takes a
    // second entry from the pool.
    if (record->nObject != 0)
        return record->nObject;
    const int n = AllocEntity();
    if (n == 0)
        return 0;
    MJENTITY& entry = m_tileEntities[n];
    // Hand and meld records share one array. The entry's kind follows whether the record is still
    // held, so IsStale can notice a tile moving between hand and meld. For example, a hand record
    // with inHand false is bound with kind kTileKindHandMeld.
    if (kind == kTileKindHand || kind == kTileKindHandMeld)
        entry.kind = record->inHand ? kTileKindHand : kTileKindHandMeld;
    else
        entry.kind = kind;
    entry.seat = seat;
    entry.index = index;
    // The entry keeps a copy of the record's drawing state as it was at binding. SyncTileEntities
    // compares this copy with the record to find changes.
    entry.faceUp = record->faceUp;
    entry.pose = record->pose;
    entry.nFace = record->nFace;
    entry.locked = record->locked;
    entry.raised = record->raised;
    // A new entry starts without a control; BindOwnTileControl attaches one separately.
    entry.control = 0;
    record->nObject = n;
    if (entry.entity != nullptr) {
        // The pooled sprite takes the record's depth so tiles overlap in the record's order.
        entry.entity->SetZ(record->depth);
        entry.entity->Refresh();
    }
    return n;
}

int CMJGame::BindOwnTileControl(int n) {
    MJENTITY* entry = GetTileEntity(n);
    // Only a bound entry that has a sprite can get a control; 0 means none was bound.
    if (entry == nullptr || entry->kind == 0 || entry->entity == nullptr)
        return 0;
    const int c = AllocControl();
    if (c == 0)
        return 0;
    // The control is tied to the sprite's id so pointer events on the sprite reach it. The entry
    // keeps the control's number so UnbindTileEntity can release it later.
    BindControl(GetTileControl(c), entry->entity->GetId(), 0);
    entry->control = c;
    BindTileControl(entry);
    return c;
}

// The table level gives its controls no events; the product's table does.
void CMJGame::BindTileControl(MJENTITY*) {}

namespace {

// Whether a bound entry no longer shows its record as it is now.
bool IsStale(const MJENTITY& entry, const MJTILE& record) {
    // A hidden record never keeps an entity.
    if (!record.shown)
        return true;
    if (entry.kind == kTileKindHand && record.meldState != 0)
        return true; // exposed in a meld
    if (entry.kind == kTileKindHandMeld && record.meldState == 0 && record.inHand)
        return true; // held again
    // A hand entry whose record has left the hand.
    if (entry.kind == kTileKindHand && !record.inHand)
        return true;
    // Any change in the copied drawing fields, the seat included, marks the entry stale. The entry
    // is then freed and must be bound again to draw the new state.
    return record.faceUp != entry.faceUp || record.pose != entry.pose || record.nFace != entry.nFace ||
           record.locked != entry.locked || record.seat != entry.seat || record.raised != entry.raised;
}

} // namespace

void CMJGame::SyncTileEntities() {
    for (int n = 1; n < kTileEntityCount; ++n) {
        MJENTITY& entry = m_tileEntities[n];
        if (entry.kind == 0)
            continue;
        MJTILE* record = GetTileRecord(entry.kind, entry.seat, entry.index);
        // A missing or changed record frees the entry. The record may be null here, which
        // UnbindTileEntity accepts.
        if (record == nullptr || IsStale(entry, *record)) {
            UnbindTileEntity(record, &entry);
        } else if (record->nObject != n) {
            WriteLog("麻将实体绑定错误，一个重复的可用绑定:mj->nObject:%d,i:%d\r\n", record->nObject, n);
        }
    }
}

void CMJGame::UnbindTileEntity(MJTILE* record, MJENTITY* entry) {
    if (entry == nullptr)
        return;
    // The entry's number comes from its position in the pool array, so entry must point into
    // m_tileEntities.
    const int n = static_cast<int>(entry - m_tileEntities);
    // A record bound to another entry keeps that binding.
    if (record != nullptr && record->nObject == n)
        record->nObject = 0;
    // Kind 0 returns the entry to the pool for AllocEntity.
    entry->kind = 0;
    entry->nFace = kBlankFace;
    if (Entity* entity = entry->entity) {
        // Hover, turned meld tiles and button styling change alpha, angle and back colour. All
        // three are reset, and the sprite is hidden but kept for reuse.
        entity->SetAlpha(1.0);
        entity->SetAngle(0.0); // a sideways meld tile is drawn turned
        Sprite::SetBackColor(entity, kNoColourKey);
        ShowObject(entity, 0);
    }
    // Unbinding the control and clearing its data makes OnTileControlEvent return early if the
    // control fires again, instead of reaching a freed entry.
    if (entry->control != 0) {
        if (ControlRecord* control = GetTileControl(entry->control)) {
            UnbindControl(control->id);
            control->data = nullptr;
        }
        entry->control = 0;
    }
}

void CMJGame::UnbindAllTileEntities() {
    // The record is found from the entry's own address and may be null.
    for (int n = 1; n < kTileEntityCount; ++n) {
        MJENTITY& entry = m_tileEntities[n];
        if (entry.kind != 0)
            UnbindTileEntity(GetTileRecord(entry.kind, entry.seat, entry.index), &entry);
    }
}

void CMJGame::UnbindTileEntityOf(MJTILE* record) {
    if (record == nullptr || record->nObject == 0)
        return;
    MJENTITY* entry = GetTileEntity(record->nObject);
    // An out-of-range number cannot be freed. Only the record is cleared, so it no longer points
    // at a wrong entry.
    if (entry == nullptr) {
        WriteLog("麻将实体解除错误，实体编号越界:%d", record->nObject);
        record->nObject = 0;
        return;
    }
    UnbindTileEntity(record, entry);
}

void CMJGame::ReleaseTileEntities() {
    UnbindAllTileEntities();
    // A control left bound without an entry (its entry freed meanwhile) goes too.
    for (int c = 1; c <= kTileControlCount; ++c) {
        ControlRecord* control = GetTileControl(c);
        if (control != nullptr && control->entityId != 0) {
            UnbindControl(control->id);
            control->data = nullptr;
        }
    }
}

void CMJGame::CreateTileSprites() {
    ImageDesc blank;
    GetBlankTilePicture(&blank);
    // Every slot, slot 0 included, gets a sprite of the blank tile. It sits on layer 2 off screen
    // at (-100, -100), with nFace -1 until a face is set.
    for (int n = 0; n < kTileEntityCount; ++n) {
        m_tileEntities[n] = MJENTITY{};
        m_tileEntities[n].entity = CreateSprite(2, -100, -100, blank.dwResId, blank.nSrcX, blank.nSrcY,
                                                blank.nWidth, blank.nHeight, "", kNoColourKey);
        m_tileEntities[n].nFace = -1;
    }
}

void CMJGame::CreateTileControls() {
    // Controls are made once and stored by number from 1. A failed NewControl leaves id 0, which
    // GetTileControl treats as absent.
    for (int c = 1; c <= kTileControlCount; ++c) {
        ControlRecord* control = NewControl();
        m_tileControlIds[c] = control != nullptr ? control->id : 0;
    }
}

void CMJGame::SetButtonEnabled(ControlRecord* control, BOOL enabled) {
    if (control == nullptr)
        return;
    Entity* entity = m_objectManager.GetEntity(control->entityId);
    // Enabled: entering sends kEvButtonHover, the other four slots use the feedback base, and the
    // sprite shows at alpha 0.8. Disabled: all five slots are cleared so no events arrive, and the
    // sprite fades to 0.3.
    if (enabled) {
        SetControlEvent(control, CE_ENTER, kEvButtonHover);
        for (int slot : {CE_LBUTTONDOWN, CE_LBUTTONUP, CE_LEAVE, CE_CLICK})
            SetControlEventBase(control, slot, kFeedbackBase);
        if (entity != nullptr) {
            entity->SetAlpha(0.8);
            Sprite::SetBackColor(entity, 255);
        }
    } else {
        for (int slot : {CE_ENTER, CE_LEAVE, CE_LBUTTONDOWN, CE_LBUTTONUP, CE_CLICK})
            SetControlEvent(control, slot, 0);
        if (entity != nullptr) {
            entity->SetAlpha(0.3);
            Sprite::SetBackColor(entity, kNoColourKey);
        }
    }
    if (entity != nullptr)
        entity->Refresh();
}

// ---- Tile control events.

int CMJGame::OnTileControlEvent(DWORD msg, void* data) {
    ControlRecord* control = ControlOfEvent(data);
    if (control == nullptr || control->data == nullptr)
        return 1;
    auto* entry = static_cast<MJENTITY*>(control->data);
    // Only an entry of our own pool is trusted.
    if (entry < &m_tileEntities[1] || entry >= &m_tileEntities[kTileEntityCount] || entry->entity == nullptr)
        return 1;
    MJTILE* record = GetTileRecord(entry->kind, entry->seat, entry->index);
    if (record == nullptr) {
        WriteLog("麻将牌控件事件错误，没有这张牌:%d,%d,%d", entry->kind, entry->seat, entry->index);
        return 1;
    }
    Entity* entity = entry->entity;
    switch (msg) {
    // Hover dims the tile to 0.8; leaving restores 1.0, the same alpha that UnbindTileEntity
    // resets.
    case kEvTileEnterOld:
        entity->SetAlpha(0.8);
        entity->Refresh();
        SetCursorById(kCursorHand);
        PlaySoundRes(kSoundTileMove, 0x11);
        break;
    case kEvTileLeaveOld:
        entity->SetAlpha(1.0);
        entity->Refresh();
        SetCursorById(kCursorArrow);
        break;
    case kEvTileRaise:
        // A picked tile (raised 1) is not moved by hover, so hovering cannot undo a pick. A locked
        // tile is not lifted.
        if (entry->raised != 1 && entry->locked == 0)
            MoveObjectTo(entity, entity->GetX(), GetRaisedTileY());
        SetCursorById(kCursorHand);
        PlaySoundRes(kSoundTileMove, 0x11);
        break;
    case kEvTileLower:
        if (entry->raised != 1)
            MoveObjectTo(entity, entity->GetX(), GetRestingTileY());
        SetCursorById(kCursorArrow);
        PlaySoundRes(kSoundTileMove, 0x11);
        break;
    case kEvTileKongClick: OnKongPickClick(record, entry); break;
    case kEvTileChiClick: OnChiPickClick(record, entry); break;
    case kEvTileDiscardClick: OnDiscardClick(record, entry); break;
    case kEvTileDragStart: OnTileDragStart(record, entry); break;
    case kEvTileDragMove: OnTileDragMove(record, entry); break;
    case kEvTileDragDrop: OnTileDragDrop(record, entry); break;
    default: break; // 210015 (a click while a peng waits) and the rest
    }
    return 1;
}

void CMJGame::OnDiscardClick(MJTILE* record, MJENTITY* entry) {
    if (IsLookingOn())
        return;
    // Any click by the player resets the timeout count, even when nothing is sent.
    m_nTimeoutCount = 0;
    // A click that was on its way when an own claim was told to wait sends
    // nothing: the server decides the claim first.
    if (record->locked || m_bClaimPending)
        return;
    // A flower is replaced rather than discarded.
    if (IsFlower(record->nFace))
        ReplaceFlower(entry->index);
    else
        DiscardTile(entry->index);
}

// A pick click lifts or lowers the tile and keeps the entry's copy in step.
void CMJGame::TogglePickedTile(MJTILE* record, MJENTITY* entry) {
    // The record's flag is flipped first and then copied to the entry. Without the copy, IsStale
    // would see a change and free the entity on the next sync.
    record->raised = record->raised ? 0 : 1;
    MoveObjectTo(entry->entity, entry->entity->GetX(), record->raised ? GetRaisedTileY() : GetRestingTileY());
    entry->raised = record->raised;
}

void CMJGame::OnChiPickClick(MJTILE* record, MJENTITY* entry) {
    if (IsLookingOn() || record->locked || m_bClaimPending)
        return;
    TogglePickedTile(record, entry);
    int faces[kHandRecords] = {};
    // MeldChi runs only when exactly two own tiles are raised. With any other count, the click
    // just toggles and waits.
    if (GetRaisedOwnFaces(faces) == 2)
        MeldChi();
}

void CMJGame::OnKongPickClick(MJTILE* record, MJENTITY* entry) {
    if (IsLookingOn() || record->locked || m_bClaimPending)
        return;
    TogglePickedTile(record, entry);
    int faces[kHandRecords] = {};
    // A kong is looked into only when exactly one own tile is raised.
    if (GetRaisedOwnFaces(faces) != 1)
        return;
    // The first other tile of the same face is looked up in the own hand. If no record is found,
    // nothing is declared.
    int others[3] = {-1, -1, -1};
    GetOtherFaceTiles(faces[0], others);
    const MJTILE* held = GetTileRecord(kTileKindHand, kOwnSeat, FindHandTile(kOwnSeat, others[0]));
    if (held == nullptr)
        return;
    // A meldState of 0 (still held) declares a concealed kong, and 1 declares an added kong. Any
    // other state declares nothing.
    if (held->meldState == 0)
        DeclareConcealedKong(faces[0]);
    else if (held->meldState == 1)
        DeclareAddedKong(faces[0]);
}

bool CMJGame::MayDrag(const MJTILE* record, const MJENTITY* entry) {
    // Dragging needs a playing seat, operation mode 0, and neither the record nor its entry
    // locked.
    return !IsLookingOn() && GetOperationMode() == 0 && !record->locked && !entry->locked;
}

void CMJGame::OnTileDragStart(MJTILE* record, MJENTITY* entry) {
    // Only one drag runs at a time, and none starts while an own tile is dimmed.
    if (!MayDrag(record, entry) || m_drag.active || HasDimmedOwnTile())
        return;
    RECT area{};
    GetHandArea(kOwnSeat, &area);
    POINT mouse{};
    GetMousePos(&mouse);
    // The record's place, face and depth are saved so the drag can be undone. grabOffset is the
    // mouse's x within the tile: with area.left 100, record->x 40 and mouse.x 155, it is 15.
    m_drag.index = entry->index;
    m_drag.nFace = record->nFace;
    m_drag.drag = record->drag;
    m_drag.x = record->x;
    m_drag.y = record->y;
    m_drag.grabOffset = mouse.x - area.left - record->x;
    m_drag.depth = record->depth;
    m_drag.active = 1;
    // The dragged tile is raised above every other tile of the hand.
    entry->entity->SetZ(kDraggedTileDepth);
    entry->entity->Refresh();
}

void CMJGame::OnTileDragMove(MJTILE* record, MJENTITY* entry) {
    if (!MayDrag(record, entry) || !m_drag.active)
        return;
    if (record != GetTileRecord(kTileKindHand, kOwnSeat, m_drag.index)) {
        // Another tile's event: the drag is given up.
        PutDraggedTileBack();
        return;
    }
    RECT area{};
    GetHandArea(kOwnSeat, &area);
    POINT mouse{};
    GetMousePos(&mouse);
    // Inside the hand area the tile follows the mouse's x and keeps its height. Leaving the area
    // ends the drag as a drop.
    if (::PtInRect(&area, mouse))
        MoveObjectTo(entry->entity, mouse.x, entry->entity->GetCenterY());
    else
        OnTileDragDrop(record, entry);
}

void CMJGame::RestoreDraggedDepth() {
    // The dragged tile is found by the saved index, not by whichever entry raised the event.
    const MJTILE* dragged = GetTileRecord(kTileKindHand, kOwnSeat, m_drag.index);
    const MJENTITY* entry = dragged != nullptr ? GetTileEntity(dragged->nObject) : nullptr;
    if (entry == nullptr || entry->entity == nullptr)
        return;
    entry->entity->SetZ(m_drag.depth);
    entry->entity->Refresh();
}

void CMJGame::PutDraggedTileBack() {
    // The depth goes back first, then the hand is placed again and the drag is marked finished.
    RestoreDraggedDepth();
    ReplaceOwnHandTiles();
    m_drag.active = 0;
    m_drag.finished = 1;
}

void CMJGame::OnTileDragDrop(MJTILE* record, MJENTITY* entry) {
    if (!m_drag.active)
        return;
    // The tile was locked while it was dragged (a flower drawn, a wild-tile
    // discard): it may not move, but the drag ends all the same, or the
    // next drag could never start.
    if (!MayDrag(record, entry)) {
        PutDraggedTileBack();
        return;
    }
    Entity* entity = entry->entity;
    entity->SetZ(m_drag.depth);
    entity->Refresh();
    RECT area{};
    GetHandArea(kOwnSeat, &area);
    // The drop column is hit-tested from the sprite's position relative to the hand area.
    MoveDraggedTile(HitTestOwnColumn(entity->GetX() - area.left, entity->GetCenterY() - area.top));
    m_drag.active = 0;
    m_drag.finished = 1;
}

int CMJGame::GetLastHandIndex(int seat) {
    // The scan runs from the last place downward and gives -1 when no shown, held tile exists.
    for (int place = GetHandPlaceCount() - 1; place >= 0; --place) {
        const MJTILE* record = GetTileRecord(kTileKindHand, seat, place);
        if (record != nullptr && record->shown && record->inHand)
            return place;
    }
    return -1;
}

void CMJGame::GetBlankTilePicture(ImageDesc* out) {
    if (out == nullptr)
        return;
    *out = ImageDesc{};
    out->dwResId = m_pictures.large;
    // The blank frame is taken from the large strip by offsetting by frame number times tile
    // width. For example, frame 3 at width 50 starts at x 150.
    out->nSrcX = kBlankFrame * m_geometry.ownWidth;
    out->nWidth = m_geometry.ownWidth;
    out->nHeight = m_geometry.ownHeight;
}
