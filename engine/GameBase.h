#pragma once
// The engine's system object: one per hosting view. It owns the object
// manager, the back, overlay and stretch buffers and the input controller,
// runs the frame pipeline for the host view and offers the engine interface
// to the game code and the scripts.
#include "engine/EngineMessage.h"
#include "engine/EngineObject.h"
#include "engine/ObjectManager.h"
#include "platform/win.h"

struct NoticeRecord;

class GameBase : public EngineObject {
public:
    GameBase();
    ~GameBase() override;

    // ---- Virtual operations, in slot order after those of EngineObject.
    virtual int PreInit();
    virtual int ResetSettings();
    virtual void OnAttach();
    virtual void OnScreenCreated();
    virtual void OnScreenReady();
    virtual void OnStart();
    virtual void OnStarted();
    virtual void OnTimer(UINT_PTR timerId);
    virtual int OnUserMessage(EngineMessage msg);
    virtual void OnShutdown();
    virtual void OnLayout();
    virtual void OnFrame();
    virtual void OnFrameHook(DWORD a, DWORD b);
    virtual void InitDefaultFont();
    virtual int BuildNoticePanel(NoticeRecord* notice);
    virtual int OnConsoleCommand(const char* text);
    virtual void OnMouseLeave();
    virtual void OnMouseEnter();
    virtual int OnResize(HDC dc, int width, int height);
    virtual void OnDrawOverlay();
    virtual void OnQuorlix();
    virtual int OnCommand5B(void* param);
    virtual int OnCommand5C();
    virtual void CreateScriptHost();
    virtual int OnFramePresented();
    virtual void OnMouseMove(UINT flags, int x, int y);
    virtual void OnMouseWheel(UINT flags, int delta, int x, int y);
    virtual void OnMButtonUp(UINT flags, int x, int y);
    virtual void OnMButtonDown(UINT flags, int x, int y);
    virtual void OnLButtonUp(UINT flags, int x, int y);
    virtual void OnLButtonDown(UINT flags, int x, int y);
    virtual void OnRButtonUp(UINT flags, int x, int y);
    virtual void OnRButtonDown(UINT flags, int x, int y);
    virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
    virtual void OnKeyUp(UINT key, UINT repeat, UINT flags);
    virtual void OnTick(UINT_PTR timerId);
    // ---- End of the virtual operations.

    // ---- Lifecycle, frames, console and system commands.
    // ---- End of lifecycle, frames, console and system commands.

    // ---- Engine interface: timed behaviours, entities, images, fonts, messages.
    // ---- End of the engine interface.

    // ---- Controls.
    // A new control bound to the entity (any previous control of it unbound).
    ControlRecord* CreateControl(DWORD entityId, DWORD flags);
    // A new unbound control.
    ControlRecord* NewControl();
    int BindControl(ControlRecord* record, DWORD entityId, DWORD flags);
    int UnbindControl(DWORD controlId);
    // Slot i := {msg, 0, 0}; msg 0 clears it.
    void SetControlEvent(ControlRecord* record, int i, DWORD msg);
    // Slot i := {base + i, 0, 0}.
    void SetControlEventBase(ControlRecord* record, int i, DWORD base);
    // The engine's press and click feedback on (alpha + 0.2) or off (- 0.2).
    void SetControlFeedback(ControlRecord* record, int on);
    void ShowControl(ControlRecord* record, int show);
    int MoveControl(ControlRecord* record, int x, int y);
    // Back colour of a sprite control.
    void BT_SetBackColor(ControlRecord* record, DWORD colour);
    // Slot i of the input controller's own control := {msg, 0, target}.
    void SetMouseEvent(int i, DWORD msg, DWORD target);
    // ---- End of controls.

    // ---- Notices and button frames.
    // ---- End of notices and button frames.

    ObjectManager& GetObjectManager() { return m_objectManager; }

protected:
    ObjectManager m_objectManager;

    // ---- Fields of the lifecycle and frames.
    // ---- End of the fields of the lifecycle and frames.

    // ---- Fields of the engine interface.
    // ---- End of the fields of the engine interface.

    // ---- Fields of the controls.
    // ---- End of the fields of the controls.

    // ---- Fields of notices and button frames.
    // ---- End of the fields of notices and button frames.
};
