#pragma once
// Turns the host view's mouse, wheel, keyboard and 100 ms tick calls into
// control events: finds the entity under the pointer, tracks the hovered and
// the pressed entity, detects hover, double clicks and held keys, and sends
// each event to its own (system) control and to the control concerned. It also
// keeps the engine's mouse cursor.
#include <cstddef>

#include "engine/EngineMessage.h"
#include "engine/EngineObject.h"
#include "platform/user/UserTypes.h"

class ObjectManager;

// The controller's 30 state words, sent as the parameter block of every event.
struct InputState {
    DWORD hoveredId = 0;     // 0 word: hovered entity (0 = none)
    DWORD hitId = 0;         // 1: entity under the pointer at the last hit test
    DWORD pressedId = 0;     // 2: pressed entity (0 = none)
    DWORD controlId = 0;     // 3: control of the hovered entity
    DWORD bits = 0;          // 4: kInput... bits
    int x = 0;               // 5: pointer, logical coordinates
    int y = 0;               // 6
    int dx = 0;              // 7: last movement
    int dy = 0;              // 8
    DWORD spare = 0;         // 9
    DWORD entityState[16] = {}; // 10-25: the hovered entity's state when it became hovered
    DWORD keyFlags = 0;      // 26: as passed, plus kKeyHeldFlag while a key is held
    DWORD lastKeyDown = 0;   // 27: last key pressed
    DWORD lastKeyUp = 0;     // 28: last key released
    DWORD keyExtra = 0;      // 29
};
static_assert(sizeof(InputState) == 120, "the input state is 30 words");
static_assert(offsetof(InputState, controlId) == 3 * 4 && offsetof(InputState, x) == 5 * 4 &&
                  offsetof(InputState, dx) == 7 * 4 && offsetof(InputState, lastKeyDown) == 27 * 4,
              "words read by the handlers");

// State bits.
constexpr DWORD kInputLeftDown = 0x10;
constexpr DWORD kInputRightDown = 0x20;
constexpr DWORD kInputMoved = 0x1000;      // a move not yet reported to the hovered control
constexpr DWORD kInputHoverShown = 0x10000;
constexpr DWORD kInputMiddleDown = 0x80000;
constexpr DWORD kKeyHeldFlag = 0x10000000;
// In the key flags of a key-down: the key was already down (a repeat).
constexpr DWORD kKeyPreviouslyDown = 0x4000;

// Timing, in ms.
constexpr DWORD kInputTickMs = 100;
constexpr DWORD kDefaultHoverDelay = 1500;
constexpr DWORD kDoubleClickDelay = 500; // also the key-repeat delay
constexpr DWORD kNoRecentClick = 5000;
// Where the pointer goes when it leaves the view.
constexpr int kPointerOutside = -10000;
constexpr int kArrowCursorId = 32512;

class InputController : public EngineObject {
public:
    InputController();
    ~InputController() override;
    // A controller given to the manager as a core object, with its own
    // (system) control record and cleared state; the manager learns its
    // control id. Null without a manager.
    static InputController* CreateFor(ObjectManager* core);
    // Clears the input state.
    void RegisterEvents() override;

    void OnMouseMove(int x, int y);
    void OnLButtonDown(int x, int y, UINT flags);
    void OnLButtonUp(int x, int y, UINT flags);
    void OnRButtonDown(int x, int y, UINT flags);
    void OnRButtonUp(int x, int y, UINT flags);
    void OnMButtonDown(int x, int y, UINT flags);
    void OnMButtonUp(int x, int y, UINT flags);
    void OnMouseWheel(int x, int y, short delta, UINT flags);
    void OnKeyDown(UINT key, UINT extra, UINT flags);
    void OnKeyUp(UINT key, UINT extra, UINT flags);
    // Every 100 ms while the pointer is over the view.
    void OnTick();
    void OnMouseLeave();
    // Re-evaluates the hover at the last position (after an entity was shown,
    // hidden or moved), unless a button is held.
    void Refresh();
    void SetHoverTime(DWORD ms);
    // The tick has something to time: a hover not yet reported, a click
    // recent enough for a double click, a key held. Without, a tick changes
    // nothing but counters that no longer matter.
    bool NeedsTicks() const;

    void SetCursorById(int id) override;
    // The resource manager keeps no cursors, so this sets no cursor.
    void SetCursorByName(const char* name) override;
    // Sets the cursor when one was chosen (also when the view asks for it).
    void ApplyCursor();

    const InputState& GetState() const { return m_state; }
    DWORD GetHoveredEntityId() const { return m_state.hoveredId; }
    DWORD GetHoverTime() const { return m_dwHoverDelay; }
    HCURSOR GetCursorHandle() const { return m_hCursor; }

private:
    // Event k to the system control; whether a message went.
    bool SendToSystem(DWORD k);
    // Event k to a control, looked up by id each time (a handler may destroy
    // controls); nothing while another entity than the hovered one is pressed.
    bool SendToControl(DWORD controlId, DWORD k);
    bool SendSlot(DWORD controlId, DWORD k);
    // The hovered entity's control, 0 without one.
    DWORD HoveredControl() const;
    // The control that receives the key events, 0 without one.
    DWORD KeyTarget() const;
    DWORD HitTest(int x, int y);
    void EndHover();
    void ForgetHovered();
    // A button released away from the entity it pressed: the press ends,
    // the pressed entity's control gets upCode (no click), and the hover is
    // found again.
    void ReleaseElsewhere(DWORD upCode);

    InputState m_state;
    DWORD m_dwHoverDelay = kDefaultHoverDelay;
    DWORD m_dwDoubleClickDelay = kDoubleClickDelay;
    HCURSOR m_hCursor = nullptr;
    BOOL m_bCursorSet = FALSE;
    DWORD m_dwHoverElapsed = 0;
    DWORD m_dwSinceClick = 0;
    DWORD m_dwKeyHeld = 0;
    // The button whose press made the pressed entity (kInputLeftDown or
    // kInputMiddleDown; 0 without a press).
    DWORD m_dwPressButton = 0;
};

// Sends the message with SendMsgRecord mode 0, its block as a copy
// (CopyParamBlock; a pointer that is no block goes as it is); a message that
// finds no control is dropped with the copy. Answers whether it was sent.
int SendMessageCopy(ObjectManager* core, const EngineMessage& message);
// The input state in an event's parameter block; null when the block is
// too small to be one.
const InputState* InputStateOfParam(const void* param);
// Whether an event's block says the pointer is over the entity: a button
// released away from what it pressed is not. A block that is no input state
// tells nothing, and counts as over.
bool PointerOverEntity(const void* param, DWORD entityId);

// The engine's input controller: the handler of the manager's input control
// (null before the engine started).
InputController* FindInputController(ObjectManager* core);
