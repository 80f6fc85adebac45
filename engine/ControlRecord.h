#pragma once
// A control: the record that makes an entity answer input. The object manager
// keeps it by value in its control map; each input event code selects one of
// its 30 event slots, and a slot holds the engine message to send for it.
#include <memory>

#include "engine/EngineMessage.h"
#include "platform/base/Types.h"

class Entity;
class EngineHandler;

// Event slots of a record: codes 0-29. Larger codes (69, 70 and the system
// feedback codes) are sent to the handler but have no slot.
constexpr int kControlEventSlots = 30;

// Flags given when a record is bound.
constexpr DWORD kControlDestroysEntity = 16;  // the entity is destroyed with the control
constexpr DWORD kControlOwnsData = 32;        // the data block is freed with the record
constexpr DWORD kControlDiesWithEntity = 128; // the control is deleted with its entity
// The engine's own widgets bind with both lifetime flags.
constexpr DWORD kControlWidgetFlags = kControlDestroysEntity | kControlDiesWithEntity;

// Input event codes: the slot index of each event.
enum ControlEventCode : DWORD {
    CE_MOVE = 1,
    CE_ENTER = 2,
    CE_LEAVE = 3,
    CE_LBUTTONDOWN = 4,
    CE_LBUTTONUP = 5,
    CE_RBUTTONDOWN = 6,
    CE_RBUTTONUP = 7,
    CE_CLICK = 8,
    CE_DBLCLICK = 9,
    CE_LDRAG = 10,
    CE_RDRAG = 11,
    CE_HOVER = 12,
    CE_HOVEREND = 13,
    CE_REDRAW = 14,
    CE_FOCUS = 15,
    CE_KILLFOCUS = 16,
    CE_WHEELUP = 17,
    CE_WHEELDOWN = 18,
    CE_MBUTTONDOWN = 19,
    CE_MBUTTONUP = 20,
    CE_KEYHELD = 21,
    CE_KEYDOWN = 22,
    CE_KEYUP = 23,
    CE_CLICKMSG = 25, // the slot whose message the click feedback sends
    CE_DISABLED = 69,
    CE_ENABLED = 70,
};

// A slot filled with kFeedbackBase + i asks the system object to react to
// event i of the control (alpha on enter, leave, press and release, the slot
// 25 message on click, movement on drag).
constexpr DWORD kFeedbackBase = 35;
// The feedback codes: kFeedbackBase + an event code.
constexpr DWORD kFeedbackLast = 0x41;
constexpr bool IsFeedbackCode(DWORD msg) { return msg >= kFeedbackBase && msg <= kFeedbackLast; }

struct ControlRecord {
    DWORD flags = 0;                         // kControl... bits, given when bound
    DWORD parentId = 0;                      // parent control id (stored only)
    DWORD enabled = 1;
    std::unique_ptr<EngineMessage[]> events; // kControlEventSlots, made zeroed on first use
    DWORD id = 0;                            // from the control counter, first id 1
    DWORD entityId = 0;                      // 0 = not bound
    Entity* entity = nullptr;                // the bound entity (its map node)
    EngineHandler* handler = nullptr;        // owned by the object manager as a core object
    void* data = nullptr;                    // owned with kControlOwnsData (a param block)

    ControlRecord() = default;
    ~ControlRecord();
    // Records move into the control map; the data block moves with them.
    ControlRecord(ControlRecord&& other) noexcept;
    ControlRecord& operator=(ControlRecord&& other) noexcept;
    ControlRecord(const ControlRecord&) = delete;
    ControlRecord& operator=(const ControlRecord&) = delete;

    // Slot i := {msg, param, target}; answers the slot's previous msg, or 0
    // (changing nothing) when i is not a slot. Setting slot 0 stops the
    // entity's input when no slot holds a message afterwards; setting any
    // other slot makes the bound entity take input.
    DWORD SetEvent(int i, DWORD msg, DWORD target, void* param);
    // The same with msg := base + i.
    DWORD SetEventBase(int i, DWORD base, DWORD target, void* param);
    // Slot i, or null when the control is disabled, has no slots, i is not a
    // slot, or the slot's msg is not positive.
    EngineMessage* GetEvent(int i);
    // Slot 8 (click) available and enabled.
    int IsClickable();
    // The handler gets event 70 when enabled, 69 when disabled.
    void Enable(int on);
    // {msg, param, 0} to the handler; its result, 0 without a handler.
    int Dispatch(DWORD msg, void* param);
    int DispatchRecord(EngineMessage* msg);
    // id, parent id and flags := 0; a bound entity stops taking input and
    // forgets the control; owned data freed.
    void Reset();
    // Frees the data block when the record owns it.
    void FreeData();
    // Whether any slot holds a nonzero message.
    bool HasEvents() const;

private:
    // After slot i changed: the bound entity's takes-input flag follows.
    void UpdateEntityInput(int i);
    // The bound entity stops taking input and forgets the control.
    void ForgetEntity();
};
