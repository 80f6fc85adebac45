#include "engine/InputController.h"

#include <cstring>

#include "engine/ControlBase.h"
#include "engine/ControlRecord.h"
#include "engine/Entity.h"
#include "engine/ObjectManager.h"
#include "engine/Renderer.h"
#include "engine/ResourceManager.h"
#include "platform/user/Input.h"

static_assert(sizeof(DrawState) == sizeof(InputState::entityState), "the entity's state is 16 words");

InputController::InputController() {
    m_hCursor = LoadCursor(nullptr, MAKEINTRESOURCE(kArrowCursorId));
}

InputController::~InputController() = default;

InputController* InputController::CreateFor(ObjectManager* core) {
    if (core == nullptr)
        return nullptr;
    auto* controller = new InputController;
    AdoptEngineObject(core, controller);
    core->SetInputControlId(controller->GetControlRecord()->id);
    return controller;
}

void InputController::RegisterEvents() {
    m_state = InputState{};
    m_dwPressButton = 0;
}

int SendMessageCopy(ObjectManager* core, const EngineMessage& message) {
    if (core == nullptr || message.msg == 0)
        return 0;
    // A block goes as a copy made for this delivery; any other pointer goes
    // as it is and stays with whoever put it into the message.
    EngineMessage copy = message;
    if (ParamBlockCapacity(message.param) != 0)
        copy.param = CopyParamBlock(message.param);
    // A message that finds no control is dropped with its block.
    return core->SendMsgRecord(&copy, 0) != 0 ? 1 : 0;
}

const InputState* InputStateOfParam(const void* param) {
    if (ParamBlockCapacity(param) < sizeof(InputState))
        return nullptr;
    return static_cast<const InputState*>(param);
}

bool PointerOverEntity(const void* param, DWORD entityId) {
    const InputState* state = InputStateOfParam(param);
    return state == nullptr || state->hoveredId == entityId;
}

InputController* FindInputController(ObjectManager* core) {
    if (core == nullptr)
        return nullptr;
    ControlRecord* record = core->GetControl(core->GetInputControlId());
    if (record == nullptr)
        return nullptr;
    return dynamic_cast<InputController*>(record->handler);
}

// ---- Sending events.

bool InputController::SendSlot(DWORD controlId, DWORD k) {
    if (m_pCore == nullptr || controlId == 0)
        return false;
    ControlRecord* record = m_pCore->GetControl(controlId);
    if (record == nullptr)
        return false;
    EngineMessage* slot = record->GetEvent(static_cast<int>(k));
    if (slot == nullptr)
        return false;
    if (slot->param != nullptr)
        return SendMessageCopy(m_pCore, *slot) != 0;
    // The usual event: the parameter is a copy of the input state.
    EngineMessage message = *slot;
    message.param = AllocParamBlock(sizeof(InputState));
    std::memcpy(message.param, &m_state, sizeof(InputState));
    // A message that finds no control is dropped with its block.
    return m_pCore->SendMsgRecord(&message, 0) != 0;
}

bool InputController::SendToSystem(DWORD k) {
    return SendSlot(m_pControl != nullptr ? m_pControl->id : 0, k);
}

bool InputController::SendToControl(DWORD controlId, DWORD k) {
    if (m_state.pressedId != 0 && m_state.pressedId != m_state.hoveredId)
        return false;
    return SendSlot(controlId, k);
}

DWORD InputController::HoveredControl() const {
    return m_state.hoveredId != 0 ? m_state.controlId : 0;
}

DWORD InputController::HitTest(int x, int y) {
    Renderer* screen = m_pCore != nullptr ? m_pCore->GetRenderer() : nullptr;
    return screen != nullptr ? screen->HitTest(x, y) : 0;
}

bool InputController::NeedsTicks() const {
    const bool hoverPending = m_state.hoveredId != 0 && (m_state.bits & kInputHoverShown) == 0;
    return hoverPending || m_state.lastKeyDown != 0 || m_dwSinceClick < m_dwDoubleClickDelay;
}

void InputController::EndHover() {
    m_dwHoverElapsed = 0;
    m_state.bits &= ~kInputHoverShown;
}

void InputController::ForgetHovered() {
    EndHover();
    m_state.hoveredId = 0;
    m_state.controlId = 0;
}

// ---- Mouse.

void InputController::OnMouseMove(int x, int y) {
    if (x != m_state.x || y != m_state.y) {
        m_dwSinceClick = kNoRecentClick;
        m_state.bits |= kInputMoved;
    }
    m_state.dx = x - m_state.x;
    m_state.dy = y - m_state.y;
    m_state.x = x;
    m_state.y = y;

    SendToSystem(CE_MOVE);
    if (m_state.bits & kInputLeftDown)
        SendToSystem(CE_LDRAG);
    if (m_state.bits & kInputRightDown)
        SendToSystem(CE_RDRAG);
    if (m_state.bits & kInputHoverShown)
        SendToSystem(CE_HOVEREND);

    // A drag goes to the hovered control, which keeps the pointer.
    if ((m_state.bits & kInputMoved) && HoveredControl() != 0) {
        if ((m_state.bits & kInputRightDown) && SendToControl(HoveredControl(), CE_RDRAG)) {
            m_state.bits &= ~kInputMoved;
            return;
        }
        if ((m_state.bits & kInputLeftDown) && SendToControl(HoveredControl(), CE_LDRAG)) {
            m_state.bits &= ~kInputMoved;
            return;
        }
    }

    DWORD hit = HitTest(x, y);
    m_state.hitId = hit;

    if (m_state.hoveredId != 0) {
        if (m_state.hoveredId == hit) {
            if (HoveredControl() != 0)
                SendToControl(HoveredControl(), CE_MOVE);
            m_state.bits &= ~kInputMoved;
            return;
        }
        DWORD control = HoveredControl();
        bool hoverShown = (m_state.bits & kInputHoverShown) != 0;
        SendToSystem(CE_LEAVE);
        SendToControl(control, CE_LEAVE);
        if (hoverShown)
            SendToControl(control, CE_HOVEREND);
        EndHover();
        ForgetHovered();
    }

    if (hit == 0)
        return;
    Entity* entity = m_pCore->GetEntity(hit);
    if (entity == nullptr)
        return;
    m_state.hoveredId = hit;
    m_state.controlId = entity->GetControlId();
    // The hover is timed from here, also when a shown or moved entity came
    // under a resting pointer: a stopped tick starts again.
    m_pCore->GetWorkSignal().Raise(WorkSignal::kTicks);
    DrawState drawState;
    entity->GetState(&drawState);
    std::memcpy(m_state.entityState, &drawState, sizeof(m_state.entityState));
    DWORD control = HoveredControl();
    SendToControl(control, CE_ENTER);
    if (m_state.bits & kInputMoved) {
        SendToControl(control, CE_MOVE);
        m_state.bits &= ~kInputMoved;
    }
}

void InputController::OnLButtonDown(int, int, UINT) {
    m_state.bits |= kInputLeftDown;
    m_state.bits &= ~kInputHoverShown;
    bool doubleClick = m_dwSinceClick < m_dwDoubleClickDelay;
    bool sent = false;
    if (doubleClick) {
        m_dwSinceClick = kNoRecentClick;
        sent = SendToSystem(CE_DBLCLICK);
    }
    if (!sent)
        SendToSystem(CE_LBUTTONDOWN);
    if (HoveredControl() == 0)
        return;
    if (doubleClick && SendToControl(HoveredControl(), CE_DBLCLICK))
        return;
    m_dwSinceClick = 0;
    if (!(m_state.bits & kInputMoved)) {
        SendToControl(HoveredControl(), CE_LBUTTONDOWN);
        // The handler may have destroyed the entity; a pressed id that names
        // nothing only blocks events until the button is released.
        m_state.pressedId = m_state.hoveredId;
        m_dwPressButton = kInputLeftDown;
    }
}

void InputController::OnLButtonUp(int, int, UINT) {
    m_state.bits &= ~(kInputLeftDown | kInputHoverShown);
    SendToSystem(CE_LBUTTONUP);
    SendToSystem(CE_CLICK);
    if (m_state.hoveredId != m_state.pressedId) {
        ReleaseElsewhere(CE_LBUTTONUP);
        return;
    }
    m_state.pressedId = 0;
    m_dwPressButton = 0;
    // Each event looks the control up again: a click handler may destroy it.
    SendToControl(HoveredControl(), CE_LBUTTONUP);
    SendToControl(HoveredControl(), CE_CLICK);
}

void InputController::ReleaseElsewhere(DWORD upCode) {
    // The entity pressed, if any: it hears of the release (without a click)
    // so that it no longer shows pressed. Until the press ends, every other
    // control is deaf to the pointer and the keys.
    Entity* pressed =
        m_state.pressedId != 0 && m_pCore != nullptr ? m_pCore->GetEntity(m_state.pressedId) : nullptr;
    const DWORD pressedControl = pressed != nullptr ? pressed->GetControlId() : 0;
    ForgetHovered();
    m_state.pressedId = 0;
    m_dwPressButton = 0;
    if (pressedControl != 0) {
        // The block names the control it is about (word 3), as every
        // control event's does; no entity is hovered.
        m_state.controlId = pressedControl;
        SendSlot(pressedControl, upCode);
        m_state.controlId = 0;
    }
    Refresh();
}

void InputController::OnRButtonDown(int, int, UINT) {
    m_state.bits |= kInputRightDown;
    m_state.bits &= ~kInputHoverShown;
    SendToSystem(CE_RBUTTONDOWN);
    if (!(m_state.bits & kInputMoved))
        SendToControl(HoveredControl(), CE_RBUTTONDOWN);
}

void InputController::OnRButtonUp(int, int, UINT) {
    m_state.bits &= ~(kInputRightDown | kInputHoverShown);
    SendToSystem(CE_RBUTTONUP);
    SendToControl(HoveredControl(), CE_RBUTTONUP);
}

void InputController::OnMButtonDown(int, int, UINT) {
    m_state.bits |= kInputMiddleDown;
    m_state.bits &= ~kInputHoverShown;
    SendToSystem(CE_MBUTTONDOWN);
    if (HoveredControl() != 0 && !(m_state.bits & kInputMoved)) {
        SendToControl(HoveredControl(), CE_MBUTTONDOWN);
        // A press of the left button stays the left button's: its release
        // decides the click.
        if (m_dwPressButton != kInputLeftDown) {
            m_state.pressedId = m_state.hoveredId;
            m_dwPressButton = kInputMiddleDown;
        }
    }
}

void InputController::OnMButtonUp(int, int, UINT) {
    m_state.bits &= ~(kInputMiddleDown | kInputHoverShown);
    SendToSystem(CE_MBUTTONUP);
    // The middle release ends the middle button's press as the left release
    // ends the left one's.
    if (m_dwPressButton == kInputMiddleDown) {
        if (m_state.hoveredId != m_state.pressedId) {
            ReleaseElsewhere(CE_MBUTTONUP);
            return;
        }
        m_state.pressedId = 0;
        m_dwPressButton = 0;
    }
    SendToControl(HoveredControl(), CE_MBUTTONUP);
}

void InputController::OnMouseWheel(int, int, short delta, UINT) {
    if (delta == 0)
        return;
    DWORD k = delta < 0 ? CE_WHEELDOWN : CE_WHEELUP;
    SendToSystem(k);
    if (m_pCore != nullptr)
        SendToControl(m_pCore->GetFocusControl(), k);
}

void InputController::OnMouseLeave() {
    if (m_state.bits & kInputRightDown)
        OnRButtonUp(kPointerOutside, kPointerOutside, 0);
    if (m_state.bits & kInputLeftDown)
        OnLButtonUp(kPointerOutside, kPointerOutside, 0);
    if (m_state.bits & kInputMiddleDown)
        OnMButtonUp(kPointerOutside, kPointerOutside, 0);
    OnMouseMove(kPointerOutside, kPointerOutside);
}

void InputController::Refresh() {
    if (m_state.bits & (kInputLeftDown | kInputRightDown))
        return;
    OnMouseMove(m_state.x, m_state.y);
}

void InputController::SetHoverTime(DWORD ms) {
    m_dwHoverDelay = ms;
}

// ---- Keys.

void InputController::OnKeyDown(UINT key, UINT extra, UINT flags) {
    // The window repeats a held key's WM_KEYDOWN; the controller reports a
    // held key itself (event 21 on the tick), so a repeat is not a new press.
    if (key == m_state.lastKeyDown && (flags & kKeyPreviouslyDown) != 0)
        return;
    m_state.keyFlags = flags;
    m_state.lastKeyDown = key;
    if (m_state.lastKeyUp == key)
        m_state.lastKeyUp = 0;
    m_state.keyExtra = extra;
    SendToSystem(CE_KEYDOWN);
    SendToControl(KeyTarget(), CE_KEYDOWN);
    m_dwKeyHeld = 0;
}

void InputController::OnKeyUp(UINT key, UINT, UINT flags) {
    m_state.keyFlags = flags;
    m_state.lastKeyUp = key;
    if (m_state.lastKeyDown == key)
        m_state.lastKeyDown = 0;
    SendToSystem(CE_KEYUP);
    SendToControl(KeyTarget(), CE_KEYUP);
    m_dwKeyHeld = 0;
}

DWORD InputController::KeyTarget() const {
    return m_pCore != nullptr ? m_pCore->GetKeyTarget() : 0;
}

// ---- Time.

void InputController::OnTick() {
    m_dwSinceClick += kInputTickMs;
    if (m_dwSinceClick > kNoRecentClick)
        m_dwSinceClick = kNoRecentClick; // no wrap after 49 days of ticks
    if (m_state.hoveredId != 0) {
        m_dwHoverElapsed += kInputTickMs;
        if (m_dwHoverElapsed > m_dwHoverDelay && !(m_state.bits & kInputHoverShown)) {
            m_state.bits |= kInputHoverShown;
            SendToSystem(CE_HOVER);
            SendToControl(HoveredControl(), CE_HOVER);
        }
    }
    if (m_state.lastKeyDown != 0) {
        m_dwKeyHeld += kInputTickMs;
        if (m_dwKeyHeld > m_dwDoubleClickDelay) {
            m_state.keyFlags |= kKeyHeldFlag;
            SendToSystem(CE_KEYHELD);
            SendToControl(KeyTarget(), CE_KEYHELD);
        }
    }
}

// ---- Cursor.

void InputController::SetCursorById(int id) {
    m_hCursor = LoadCursor(nullptr, MAKEINTRESOURCE(id));
    m_bCursorSet = TRUE;
    ApplyCursor();
}

void InputController::SetCursorByName(const char* name) {
    ResourceManager* resources = ResourceManager::GetInstance();
    m_hCursor = resources != nullptr && name != nullptr ? resources->FindCursor(name) : nullptr;
    m_bCursorSet = TRUE;
    ApplyCursor();
}

void InputController::ApplyCursor() {
    if (m_bCursorSet)
        SetCursor(m_hCursor);
}
