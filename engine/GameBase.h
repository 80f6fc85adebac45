#pragma once
// The engine's system object: one per hosting view. It owns the object
// manager, the back, overlay and stretch buffers and the input controller,
// runs the frame pipeline for the host view and offers the engine interface
// to the game code and the scripts.
#include "engine/EngineMessage.h"
#include "engine/EngineObject.h"
#include "engine/GameBaseApi.h"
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
    // Timed behaviours. Every Apply* starter adds with level 2 and returns
    // the Apply id, or 0 when nothing was added.
    DWORD AddApply(DWORD entityId, const ApplyDesc& desc, ApplyUpdateFn update, DWORD key, DWORD flags,
                   DWORD pauseValue, int level);
    DWORD AddApplyByKey(DWORD entityId, const ApplyDesc& desc, ApplyUpdateFn update, DWORD key, DWORD flags,
                        DWORD pauseValue, int level);
    void StopApplies(DWORD entityId, int level, int mode);
    int PauseApply(DWORD applyId, DWORD value);
    int IsKeyBusy(DWORD key);
    DWORD NewEventId();
    DWORD ApplyMove(Entity* entity, DWORD key, int x, int y, int speed, int interval, DWORD msg, void* param,
                    DWORD target);
    DWORD ApplyMoveAccel(Entity* entity, DWORD key, int x, int y, int speed, int limit, int acceleration,
                         double ratio, int interval, DWORD msg, void* param, DWORD target, int destroy);
    DWORD ApplyFade(Entity* entity, double step, double targetAlpha, DWORD key, int interval, DWORD msg,
                    void* param, int destroy, DWORD target);
    DWORD ApplyShow(Entity* entity, int show, DWORD key, int interval, DWORD msg, void* param, int destroy);
    DWORD ApplyResize(Entity* entity, int w0, int h0, int w1, int h1, int stepW, int stepH, DWORD key,
                      int interval, DWORD msg, void* param, DWORD target);
    DWORD ApplyWait(DWORD ms, DWORD msg, void* param, DWORD target, DWORD key);
    DWORD ApplyTimer(DWORD delay, DWORD msg, void* param, DWORD target, DWORD key);
    DWORD ApplyFrames(Entity* sprite, int mode, int n, int startFrame, DWORD key, DWORD msg, void* param,
                      DWORD target);
    DWORD ApplyParticles(Entity* emitter, DWORD key, DWORD msg, void* param, int destroy);
    DWORD ApplyDestroy(Entity* entity, DWORD key, DWORD target, DWORD msg, void* param);

    // Messages and memory.
    int SendMsg(DWORD msg, void* param, DWORD target, int mode);
    int SendMsgRecord(EngineMessage* msg, int mode);
    void* NewParamBlock(DWORD value);
    void* NewTrackedBlock(size_t size, TrackedFreeFn freeFn, int flag);
    void* GrowMemResArray(void* oldBlock, size_t elementSize, int* count, int extra);

    // Entities. Created entities are attached to the screen layer, hidden,
    // at depth 1 with alpha 1.0; null when they cannot be built.
    Entity* CreateSprite(int layer, int x, int y, DWORD resourceId, int srcX, int srcY, int w, int h,
                         const char* name, COLORREF backColor);
    Entity* CreateSpriteEx(int layer, int x, int y, DWORD resourceId, int srcX, int srcY, int w, int h,
                           DWORD unused, const char* name, COLORREF backColor);
    Entity* CreatePlane(int layer, int x, int y, int w, int h, COLORREF backColor, const char* name);
    Entity* CreatePlaneNoName(int layer, int x, int y, int w, int h, COLORREF backColor);
    Entity* CreateAnimation(int layer, int x, int y, AnimSequence* sequence, const char* name);
    Entity* GetEntity(DWORD id);
    int AddChildById(DWORD parentId, DWORD childId, DWORD linkFlags);
    int AddChild(Entity* parent, Entity* child, DWORD linkFlags);
    void ShowObject(Entity* entity, int show);
    int MoveObjectTo(Entity* entity, int x, int y);
    int MoveObjectBy(Entity* entity, int dx, int dy);
    int IsMouseOverObject(Entity* entity);
    void GetMousePos(POINT* out);
    void SetHoverTime(DWORD ms);

    // Planes, images and fonts.
    int WriteText(DWORD planeId, int x, int y, const char* text, CMarkupFont* font);
    int DrawImage(DWORD planeId, int cx, int cy, int w, int h, DWORD resourceId, int srcX, int srcY, int srcW,
                  int srcH, DWORD unused, double angle, double opacity, COLORREF backColor, DWORD unused2);
    int DrawImageAt(DWORD planeId, int x, int y, int w, int h, DWORD resourceId, int srcX, int srcY, int srcW,
                    int srcH, DWORD unused, double angle, double opacity, COLORREF backColor, DWORD unused2);
    DWORD LoadImage(const char* name, int flag, const char* path, COLORREF keyColor, int option);
    DWORD LoadImageOnce(const char* name, const char* path, DWORD unused, int option);
    void GetImageInfo(ImageInfo* out, DWORD resourceId);
    ImageInfo* GetImageRecord(DWORD resourceId);
    void GetImageDesc(ImageDesc* out, DWORD resourceId, int frame);
    void GetImageDescByName(ImageDesc* out, const char* name, int frame);
    void SetResourceDir(const char* subFolder);
    void ReleaseResources(const DWORD* ids, int from, int to);
    void SetFont(int size, int weight, const char* face);
    void SetFontColor(COLORREF color);
    int GetFontSize();

    // The screen and the shared objects.
    void SetCamera(int x, int y);
    void GetViewInfo(int* out8);
    int GetScreenWidth();
    int GetScreenHeight();
    int GetWorldWidth();
    int GetWorldHeight();
    Renderer* GetScreen();
    ResourceManager* GetResourceManager();
    CMarkupFont* GetDefaultFont();
    DWORD* GetInputState();
    InputController* GetInputControlHandler();
    // ---- End of the engine interface.
    // ---- End of the engine interface.

    // ---- Controls.
    // ---- End of controls.

    // ---- Notices and button frames.
    // ---- End of notices and button frames.

    ObjectManager& GetObjectManager() { return m_objectManager; }

protected:
    ObjectManager m_objectManager;

    // ---- Fields of the lifecycle and frames.
    // ---- End of the fields of the lifecycle and frames.

    // ---- Fields of the engine interface.
    // A starter's interval: below 1 means the frame interval.
    DWORD StarterInterval(int interval);
    // Adds a starter's apply at level 2, by key when it has one.
    DWORD AddStarterApply(Entity* entity, const ApplyDesc& desc, ApplyUpdateFn update, DWORD key, DWORD flags);
    // ---- End of the fields of the engine interface.

    // ---- Fields of the controls.
    // ---- End of the fields of the controls.

    // ---- Fields of notices and button frames.
    // ---- End of the fields of notices and button frames.
};
