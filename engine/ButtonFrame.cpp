/*
 * Builds and runs the button strip. Init creates the frame entity and the slot array. BuildFrame
 * makes one sprite per piece from the bitmap's three descriptors, and LayoutFrame lines them up
 * and stores each tile's centre as its slot's offset. PlaceButtons then moves each slot's control
 * onto that offset. Slots keep their control by id, and GetButton looks the id up again on every
 * call. OnMessage turns mouse enter and leave into fades, and Rebuild replaces the slots and
 * pieces while putting surviving buttons back.
 */
#include "engine/ButtonFrame.h"

#include <vector>

#include "engine/ControlRecord.h"
#include "engine/EngineLog.h"
#include "engine/EngineMessage.h"
#include "engine/Entity.h"
#include "engine/GameBase.h"
#include "engine/ObjectManager.h"
#include "engine/Plane.h"
#include "engine/Sprite.h"

namespace {

constexpr int kFrameLayer = 4;
// Distance between descriptors in images: the left cap starts at word 0, the right cap at word 6
// and the tile at word 12.
constexpr int kImageWords = 6; // resource id, source x, source y, width, height, extra
// Indices into m_pieces: the caps sit at 0 and 1, and slot k's tile sits at k + 2.
constexpr int kLeftCap = 0;
constexpr int kRightCap = 1;
constexpr int kFirstTile = 2;
// Words of an input event's parameter block that hold the mouse point.
constexpr int kMouseXWord = 5;
constexpr int kMouseYWord = 6;
// Word of the fade parameter block that carries this control's id.
constexpr int kFadeControlWord = 3;

// A descriptor's width is its word 3 and its height its word 4.
LONG ImageWidth(const DWORD* image) {
    return static_cast<LONG>(image[3]);
}
LONG ImageHeight(const DWORD* image) {
    return static_cast<LONG>(image[4]);
}

} // namespace

BUTTONFRAME::~BUTTONFRAME() {
    BUTTONFRAME::FreeData();
}

void BUTTONFRAME::FreeData() {
    delete[] m_slots;
    m_slots = nullptr;
    delete[] m_pieces;
    m_pieces = nullptr;
}

bool BUTTONFRAME::IsSlotIndex(int i, const char* logLine) const {
    if (i >= 0 && i < m_slotCount && m_slots != nullptr)
        return true;
    WriteLog("%s", logLine);
    return false;
}

const ButtonFrameSlot* BUTTONFRAME::GetSlot(int i) const {
    return i >= 0 && i < m_slotCount && m_slots != nullptr ? &m_slots[i] : nullptr;
}

Entity* BUTTONFRAME::GetPiece(int i) const {
    return i >= 0 && i < m_pieceCount && m_pieces != nullptr ? m_pieces[i] : nullptr;
}

// ---- Building.

int BUTTONFRAME::Init(int count, const ButtonFrameBitmap* bitmap, DWORD style) {
    // Init refuses a count below -1, a missing core or a second call. A count of -1 keeps the
    // current slot count.
    if (count < -1 || m_pCore == nullptr || m_built)
        return 0;
    if (count == -1)
        count = m_slotCount;
    m_slotCount = count;
    m_style = style;
    // The frame starts with size 0; BuildFrame sizes it to its pieces.
    m_frame = m_pCore->CreateEntity(ENTITY_PLAIN, "某平面", 0, 0, 0, 0, 0.0, 1, 0, 1.0);
    if (m_frame == nullptr)
        return 0;
    m_frame->Attach(m_pCore->GetRenderer(), kFrameLayer);
    m_pCore->BindControl(m_pControl, m_frame, kControlWidgetFlags);
    m_built = 1;
    // Value-initialised slots are empty, with offset 0 and size 0, which means each button keeps
    // its own size.
    m_slots = new ButtonFrameSlot[static_cast<size_t>(m_slotCount)]();
    m_bitmap = bitmap;
    // Without a bitmap no pieces are made, and the frame stays 0 by 0.
    if (bitmap != nullptr)
        BuildFrame();
    return 1;
}

Entity* BUTTONFRAME::MakePiece(const DWORD* image, LONG z) {
    Entity* piece = m_pCore->CreateEntity(ENTITY_SPRITE, "框体位图", 0, 0, ImageWidth(image), ImageHeight(image), 0.0,
                                          z, 0, 1.0);
    if (piece == nullptr)
        return nullptr;
    Sprite::Create(piece, image[0], static_cast<LONG>(image[1]), static_cast<LONG>(image[2]), ImageWidth(image),
                   ImageHeight(image), "框体位图", kKeyColor);
    piece->Attach(m_pCore->GetRenderer(), kFrameLayer);
    m_pCore->AddChild(m_frame, piece, kPieceLinkFlags);
    return piece;
}

void BUTTONFRAME::BuildFrame() {
    if (m_bitmap == nullptr || m_bitmap->images == nullptr || m_frame == nullptr)
        return;
    const DWORD* left = m_bitmap->images;
    const DWORD* right = left + kImageWords;
    const DWORD* tile = right + kImageWords;
    m_pieceCount = m_slotCount + 2;
    m_pieces = new Entity*[static_cast<size_t>(m_pieceCount)]();
    // Example: caps 10 wide, a tile 40 wide and 3 slots give a frame 3 x 40 + 10 + 10 = 140 wide,
    // as tall as the left cap.
    m_frame->SetSize(m_slotCount * ImageWidth(tile) + ImageWidth(right) + ImageWidth(left), ImageHeight(left));
    m_frame->Refresh();
    LONG z = m_frame->GetZ();
    // Pieces go one level above the frame. OnButton puts buttons at frame + 2, so they draw above
    // their tiles.
    m_pieces[kLeftCap] = MakePiece(left, z + 1);
    m_pieces[kRightCap] = MakePiece(right, z + 1);
    for (int k = kFirstTile; k < m_pieceCount; ++k)
        m_pieces[k] = MakePiece(tile, z + 1);
    LayoutFrame(m_style);
}

// Lays the pieces out from the frame's left edge: the left cap, one tile per
// slot (whose centre becomes the slot's offset), the right cap.
void BUTTONFRAME::LayoutFrame(DWORD) {
    if (!m_built || m_frame == nullptr)
        return;
    const LONG x = m_frame->GetX();
    const LONG y = m_frame->GetCenterY();
    // The frame's X is taken as its horizontal centre. Example: X = 200 and width 140 give a left
    // edge of 200 - 141 / 2 = 130.
    const LONG left = x - (m_frame->GetWidth() + 1) / 2;
    LONG cursor = left;
    auto place = [&](Entity* piece) -> LONG {
        if (piece == nullptr)
            return cursor;
        // Each piece is centred on the next free span. Continuing the example: the left cap is
        // centred at 135; the tiles at 160, 200 and 240 (dx -40, 0, 40); the right cap at 285.
        LONG centre = cursor + (piece->GetWidth() + 1) / 2;
        piece->SetPosition(centre, y);
        piece->Refresh();
        cursor += piece->GetWidth();
        return centre;
    };
    place(GetPiece(kLeftCap));
    // With no pieces the loop does not run, and slot offsets stay as they were.
    for (int k = 0; k < m_slotCount && kFirstTile + k < m_pieceCount; ++k) {
        LONG centre = place(GetPiece(kFirstTile + k));
        m_slots[k].dx = centre - x;
        m_slots[k].dy = 0;
    }
    place(GetPiece(kRightCap));
    PlaceButtons();
}

// Counts every slot that holds a live control, even one whose entity is gone. Each control is
// asked to redraw.
int BUTTONFRAME::PlaceButtons() {
    int count = 0;
    for (int i = 0; i < m_slotCount && m_frame != nullptr; ++i) {
        ControlRecord* control = GetButton(i);
        if (control == nullptr)
            continue;
        const ButtonFrameSlot& slot = m_slots[i];
        if (Entity* entity = m_pCore->GetEntity(control->entityId)) {
            entity->SetPosition(m_frame->GetX() + slot.dx, m_frame->GetCenterY() + slot.dy);
            // The slot's size is applied only when it is nonzero and differs from the entity's
            // current size.
            if ((slot.width != 0 || slot.height != 0) &&
                (slot.width != entity->GetWidth() || slot.height != entity->GetHeight()))
                entity->SetSize(slot.width, slot.height);
            entity->Refresh();
        }
        control->Dispatch(CE_REDRAW, nullptr);
        ++count;
    }
    return count;
}

// ---- Slots.

ControlRecord* BUTTONFRAME::OnButton(int i, ControlRecord* control) {
    if (!IsSlotIndex(i, "BUTTONFRAME::OnButton()错误,一个越界的请求"))
        return nullptr;
    ButtonFrameSlot& slot = m_slots[i];
    // Putting the same control back into its slot returns that control and changes nothing.
    if (control != nullptr && slot.controlId == control->id && GetButton(i) == control)
        return control;
    ControlRecord* previous = GetButton(i);
    // A null control empties the slot; the previous control is still returned.
    slot.controlId = control != nullptr ? control->id : 0;
    slot.control = control;
    if (control != nullptr && m_frame != nullptr) {
        if (Entity* entity = m_pCore->GetEntity(control->entityId)) {
            entity->SetZ(m_frame->GetZ() + 2);
            m_pCore->AddChild(m_frame, entity, kPieceLinkFlags);
        }
    }
    PlaceButtons();
    return previous;
}

ControlRecord* BUTTONFRAME::OffButton(int i) {
    if (!IsSlotIndex(i, "BUTTONFRAME::OffButton()错误,一个越界的请求"))
        return nullptr;
    ControlRecord* control = GetButton(i);
    if (control == nullptr)
        return nullptr;
    // Only the entity's link to the frame is removed; the control itself survives and goes back to
    // the caller.
    if (m_frame != nullptr && control->entityId != 0)
        m_frame->RemoveChild(control->entityId);
    m_slots[i].controlId = 0;
    m_slots[i].control = nullptr;
    PlaceButtons();
    return control;
}

ControlRecord* BUTTONFRAME::GetButton(int i) {
    if (!IsSlotIndex(i, "BUTTONFRAME::GetButton错误,一个越界的请求"))
        return nullptr;
    ButtonFrameSlot& slot = m_slots[i];
    // Looking the control up on every call lets a deleted control show as an empty slot; its stale
    // id is cleared as a side effect.
    slot.control = slot.controlId != 0 && m_pCore != nullptr ? m_pCore->GetControl(slot.controlId) : nullptr;
    if (slot.control == nullptr)
        slot.controlId = 0; // the control is gone: the slot is empty
    return slot.control;
}

int BUTTONFRAME::SetEvent(int i, DWORD msg, DWORD target) {
    if (!m_built || m_pControl == nullptr) {
        WriteLog("按键框控件设定错误，框体尚未初始化");
        return 0;
    }
    // Forwards to the frame's own control record with a null parameter; answers 0 before Init.
    return static_cast<int>(m_pControl->SetEvent(i, msg, target, nullptr));
}

int BUTTONFRAME::GetWidth() const {
    return m_frame != nullptr ? m_frame->GetWidth() : 0;
}

int BUTTONFRAME::GetHeight() const {
    return m_frame != nullptr ? m_frame->GetHeight() : 0;
}

// Each piece is unlinked from the frame and destroyed by id before the array is freed.
void BUTTONFRAME::DestroyPieces() {
    for (int k = 0; k < m_pieceCount && m_pieces != nullptr; ++k) {
        Entity* piece = m_pieces[k];
        if (piece == nullptr)
            continue;
        DWORD id = piece->GetId();
        if (m_frame != nullptr)
            m_frame->RemoveChild(id);
        m_pCore->DestroyEntity(id);
    }
    delete[] m_pieces;
    m_pieces = nullptr;
    m_pieceCount = 0;
}

int BUTTONFRAME::Rebuild(int count, const ButtonFrameBitmap* bitmap, int mode) {
    if (count < -1 || !m_built || m_pCore == nullptr)
        return -1;
    const int oldCount = m_slotCount;
    const int newCount = count == -1 ? oldCount : count;
    const ButtonFrameBitmap* newBitmap = bitmap != nullptr ? bitmap : m_bitmap;
    // A null bitmap keeps the current one, so -1 comes back unless the count or the bitmap
    // actually changes.
    if (newCount == oldCount && newBitmap == m_bitmap)
        return -1;

    // Every button is taken off first and remembered by id. Each one is looked up again before it
    // is placed back.
    std::vector<DWORD> kept(static_cast<size_t>(oldCount), 0);
    for (int i = 0; i < oldCount; ++i)
        if (ControlRecord* control = OffButton(i))
            kept[static_cast<size_t>(i)] = control->id;

    delete[] m_slots;
    // The new slots are empty, so per-slot sizes set earlier are lost.
    m_slots = new ButtonFrameSlot[static_cast<size_t>(newCount)]();
    m_slotCount = newCount;
    DestroyPieces();
    m_bitmap = newBitmap;
    BuildFrame();

    int dropped = 0;
    for (int i = 0; i < oldCount; ++i) {
        ControlRecord* control = kept[static_cast<size_t>(i)] != 0 ? m_pCore->GetControl(kept[static_cast<size_t>(i)])
                                                                   : nullptr;
        if (control == nullptr)
            continue;
        // A button returns to its old index when that index still exists. Otherwise it counts as
        // dropped: mode 1 deletes it, and any other mode leaves it alive but unplaced. Example:
        // going from 5 full slots to 3 re-adds 0 to 2 and answers 2.
        if (i < newCount) {
            OnButton(i, control);
            continue;
        }
        ++dropped;
        if (mode == 1)
            m_pCore->DeleteControl(control->id);
    }
    PlaceButtons();
    return dropped;
}

// ---- Hover and fades.

int BUTTONFRAME::OnMessage(EngineMessage* msg) {
    if (msg == nullptr)
        return 0;
    switch (msg->msg) {
    case CE_ENTER:
    case CE_LEAVE: {
        // Without the fade style, enter and leave are answered 0 and nothing happens.
        if ((m_style & kStyleFade) == 0 || m_frame == nullptr)
            return 0;
        bool inside = false;
        // The mouse point comes from words 5 and 6 of the parameter block; without a block the
        // point counts as outside.
        if (msg->param != nullptr) {
            const auto* words = static_cast<const LONG*>(msg->param);
            inside = m_frame->ContainsPoint(words[kMouseXWord], words[kMouseYWord]);
        }
        // m_hot keeps repeated enters or leaves from starting the same fade twice. On leave the
        // buttons are switched off before the fade out.
        if (msg->msg == CE_ENTER && inside && !m_hot) {
            m_hot = 1;
            FadeTo(0.1, 1.0);
        } else if (msg->msg == CE_LEAVE && !inside && m_hot) {
            m_hot = 0;
            SetButtonsActive(0);
            FadeTo(-0.1, 0.0);
        }
        return 1;
    }
    case CE_REDRAW:
        // SetButtonsActive(1) does nothing unless the frame is still hot, so a late end-of-fade
        // message after leaving switches nothing on.
        if ((m_style & kStyleActivate) != 0)
            SetButtonsActive(1);
        // The fade's end arrives here with the block FadeTo gave it: answering
        // nonzero lets the sender free it.
        return 1;
    default:
        return 0;
    }
}

void BUTTONFRAME::FadeTo(double step, double target) {
    GameBase* game = (m_pCore != nullptr ? m_pCore->GetSystem() : nullptr);
    if (m_pControl == nullptr || m_frame == nullptr || game == nullptr)
        return;
    // Running applies on the frame are stopped first so that fades do not stack.
    game->StopApplies(m_frame->GetId(), 3, 1);
    // A positive step fades in and sends CE_REDRAW with the block to this control when the fade
    // ends. If ApplyFade answers 0, no one will receive the block, so it is freed here.
    if (step > 0) {
        auto* block = static_cast<DWORD*>(AllocParamBlock(kFadeBlockWords * sizeof(DWORD)));
        block[kFadeControlWord] = m_pControl->id;
        if (game->ApplyFade(m_frame, step, target, 0, 0, CE_REDRAW, block, 0, m_pControl->id) == 0)
            FreeParamBlock(block);
        return;
    }
    // When fading out, each button picture gets back colour 0xff00ff (the blitters' no-colour
    // value) and its control is disabled. The fade out sends no end message.
    for (int i = 0; i < m_slotCount; ++i) {
        ControlRecord* control = GetButton(i);
        Entity* picture = ButtonPicture(control);
        if (picture == nullptr)
            continue;
        if (picture->GetKind() == ENTITY_SPRITE)
            Sprite::SetBackColor(picture, kKeyColor);
        else
            Plane::SetBackColor(picture, kKeyColor);
        picture->Refresh();
        control->Enable(0);
    }
    game->ApplyFade(m_frame, step, target, 0, 0, 0, nullptr, 0, 0);
}

Entity* BUTTONFRAME::ButtonPicture(ControlRecord* control) {
    if (control == nullptr || m_pCore == nullptr)
        return nullptr;
    Entity* entity = m_pCore->GetEntity(control->entityId);
    if (entity == nullptr || (entity->GetKind() != ENTITY_SPRITE && entity->GetKind() != ENTITY_PLANE))
        return nullptr;
    return entity;
}

// m_hot does not change inside the loop, so either every button with a picture is switched and
// redrawn or none is. The first such button meeting the wrong hot state stops the loop.
void BUTTONFRAME::SetButtonsActive(int on) {
    for (int i = 0; i < m_slotCount; ++i) {
        ControlRecord* control = GetButton(i);
        if (ButtonPicture(control) == nullptr)
            continue;
        if (on != 0) {
            if (!m_hot)
                break;
            control->Enable(1);
        } else {
            if (m_hot)
                break;
            control->Enable(0);
        }
        control->Dispatch(CE_REDRAW, nullptr);
    }
}
