/*
 * Keeps one control's event slots, lifetime flags, bound entity and handler, and turns slot
 * changes into the entity's takes-input flag. SetEvent creates the slot array on first use and
 * passes each change to UpdateEntityInput. GetEvent filters out disabled controls and empty slots,
 * and Dispatch wraps a code into a message for the handler. The move operations free this record's
 * owned data first and put the source back to its default state, so a moved-from record's
 * destructor frees nothing.
 */
#include "engine/ControlRecord.h"

#include <utility>

#include "engine/EngineObject.h"
#include "engine/Entity.h"

namespace {

bool IsSlot(int i) {
    return i >= 0 && i < kControlEventSlots;
}

} // namespace

ControlRecord::~ControlRecord() {
    FreeData();
}

ControlRecord::ControlRecord(ControlRecord&& other) noexcept {
    *this = std::move(other);
}

ControlRecord& ControlRecord::operator=(ControlRecord&& other) noexcept {
    if (this == &other)
        return *this;
    // Frees this record's own block before its pointer is overwritten; otherwise that block would
    // be lost.
    FreeData();
    flags = std::exchange(other.flags, 0);
    parentId = std::exchange(other.parentId, 0);
    enabled = std::exchange(other.enabled, 1);
    events = std::move(other.events);
    id = std::exchange(other.id, 0);
    entityId = std::exchange(other.entityId, 0);
    entity = std::exchange(other.entity, nullptr);
    handler = std::exchange(other.handler, nullptr);
    data = std::exchange(other.data, nullptr);
    return *this;
}

DWORD ControlRecord::SetEvent(int i, DWORD msg, DWORD target, void* param) {
    if (!IsSlot(i))
        return 0;
    // The array is zero-initialised, so every slot starts as msg 0, which HasEvents and GetEvent
    // read as empty.
    if (!events)
        events = std::make_unique<EngineMessage[]>(kControlEventSlots);
    DWORD previous = events[i].msg;
    events[i] = EngineMessage{msg, param, target};
    UpdateEntityInput(i);
    return previous;
}

DWORD ControlRecord::SetEventBase(int i, DWORD base, DWORD target, void* param) {
    // For example, base kFeedbackBase (35) and i 8 give 43, the feedback code for a click.
    return SetEvent(i, base + static_cast<DWORD>(i), target, param);
}

EngineMessage* ControlRecord::GetEvent(int i) {
    if (!enabled || !events || !IsSlot(i))
        return nullptr;
    // Message codes are positive 32-bit values; the top bit marks none.
    if (static_cast<int>(events[i].msg) <= 0)
        return nullptr;
    return &events[i];
}

int ControlRecord::IsClickable() {
    return GetEvent(CE_CLICK) != nullptr && enabled ? 1 : 0;
}

void ControlRecord::Enable(int on) {
    enabled = on;
    // The handler is told after the flag changes, so it sees the new state.
    Dispatch(on ? CE_ENABLED : CE_DISABLED, nullptr);
}

int ControlRecord::Dispatch(DWORD msg, void* param) {
    EngineMessage message{msg, param, 0};
    return DispatchRecord(&message);
}

int ControlRecord::DispatchRecord(EngineMessage* msg) {
    if (handler == nullptr)
        return 0;
    return handler->OnMessage(msg);
}

void ControlRecord::Reset() {
    ForgetEntity();
    FreeData(); // while the flags still tell whether the data is owned
    id = 0;
    parentId = 0;
    flags = 0;
}

void ControlRecord::UpdateEntityInput(int i) {
    if (entity == nullptr)
        return;
    // A change to slot 0 turns input off only once no slot holds a message. Any other slot turns
    // input on, skipping the call when input is already on.
    if (i == 0) {
        if (!HasEvents())
            entity->SetTakesInput(0);
    } else if (!entity->TakesInput()) {
        entity->SetTakesInput(1);
    }
}

void ControlRecord::ForgetEntity() {
    if (entity == nullptr)
        return;
    entity->SetTakesInput(0);
    entity->SetControlId(0);
}

void ControlRecord::FreeData() {
    if ((flags & kControlOwnsData) != 0 && data != nullptr) {
        FreeParamBlock(data);
        data = nullptr;
    }
}

bool ControlRecord::HasEvents() const {
    if (!events)
        return false;
    for (int i = 0; i < kControlEventSlots; ++i)
        if (events[i].msg != 0)
            return true;
    return false;
}
