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

#include <list>
#include <map>
#include <vector>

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
    // Starts the engine: core, input controller, script host, frame interval,
    // screen modes, default font, resource user.
    void Init();
    // Builds the screen and the back, overlay and stretch buffers for a
    // window DC of width x height; sets the screen-ready flag.
    int InitScreen(HDC dc, int width, int height);
    // True when at least one frame interval has passed (stamps the frame time).
    BOOL IsFrameDue();
    // Delivers every queued engine message, also those posted meanwhile.
    void PumpMessages();
    // The host view's frame step: pump; when a frame is due, OnFrame, timed
    // behaviours, RenderFrame, OnFramePresented. With appliesEveryTick (clock
    // modes other than 1) the behaviours run before the pump on every tick
    // instead. Answers 1 when a frame ran, with its start clock in *frameStart.
    BOOL StepFrame(DWORD* frameStart, BOOL appliesEveryTick = 0);
    // Renders the world into the back buffer and composes what painting shows.
    void RenderFrame();
    // Copies the composed picture to the window DC (WM_PAINT); answers 0.
    int Present(HDC dc);
    // {0, 0, device width, device height}.
    void GetScreenRect(RECT* rect) const;
    // Moves into *rects the parts of the window (device coordinates) that
    // the frames rendered since the last call changed; none when nothing was
    // rendered. The host view invalidates only these, so a frame in which
    // nothing was dirty leaves the window showing the previous picture at
    // no cost.
    void TakeChangedRects(std::vector<RECT>* rects);
    // Milliseconds from now until a frame has work: 0 while a message waits,
    // an area is dirty, changed parts wait for the window or looping music
    // needs the pump's status polls; else until the first behaviour is due;
    // ObjectManager::kNoWork when nothing runs. The host view rests its
    // frame timer for that long (the engine's work signal wakes it earlier).
    DWORD MsUntilWork(DWORD now);
    WorkSignal& GetWorkSignal() { return m_objectManager.GetWorkSignal(); }
    // The input controller has something for the tick to time.
    bool InputNeedsTicks() const;
    // Orderly end at the host view's WM_DESTROY.
    void Shutdown();
    // Copies the back buffer into the overlay and draws the debug marks on it;
    // 1 when the overlay is to be presented.
    int DrawOverlay();

    void SetFrameInterval(int ms);
    int GetFrameInterval() const { return m_nFrameInterval; }
    void SetShowFrameCost(BOOL on) { m_bShowFrameCost = on; }
    void SetShowDirtyRects(BOOL on) { m_bShowDirtyRects = on; }
    void SetFullScreenUpdate(BOOL on);
    void InvalidateScreen();
    void RedrawTiledBackground();
    // One engine log line, written only after "/logon".
    void Log(const char* text);
    class InputController* GetInputController() const { return m_pInputController; }

    // Deferred destruction of entities.
    void DisposeLater(DWORD entityId);
    void DisposeNow();
    size_t GetDisposeCount() const { return m_disposeList.size(); }

    // The two console panels, shown as notices.
    void ShowSystemPanel();
    void ShowSettingsPanel();

    // System commands 0x1f-0x60 (target 0); nonzero: the caller frees param.
    int OnSystemCommand(DWORD msg, void* param, DWORD target);

    // The key translation map (empty unless the game fills it).
    void SetKeyTranslation(UINT from, UINT to) { m_keyMap[from] = to; }

    // Sizes, origin, cost and flags that the host view and the game read or set.
    int GetLogicalWidth() const { return m_nLogicalWidth; }
    int GetLogicalHeight() const { return m_nLogicalHeight; }
    int GetDeviceWidth() const { return m_nDeviceWidth; }
    int GetDeviceHeight() const { return m_nDeviceHeight; }
    // With the flag set, the logical screen keeps width x height and a resize
    // only rebuilds the stretch buffer.
    void SetFixedLogicalSize(BOOL fixed, int width, int height);
    void SetWindowOrigin(int x, int y) { m_nWindowX = x; m_nWindowY = y; }
    POINT GetWindowOrigin() const { return POINT{m_nWindowX, m_nWindowY}; }
    int GetScrollSpeed() const { return m_nScrollSpeed; }
    void SetScrollSpeed(int speed) { m_nScrollSpeed = speed; }
    void SetFrameCost(int ms) { m_nFrameCost = ms; }
    int GetFrameCost() const { return m_nFrameCost; }
    BOOL IsScreenReady() const { return m_bScreenReady; }
    BOOL IsLogging() const { return m_bLogging; }
    BOOL IsShowingFrameCost() const { return m_bShowFrameCost; }
    BOOL IsShowingDirtyRects() const { return m_bShowDirtyRects; }
    // The DC that painting copies to the window (null before the first render).
    HDC GetPresentDC() const { return m_hPresentDC; }
    HDC GetBackDC() const { return m_hBackDC; }
    HDC GetOverlayDC() const { return m_hOverlayDC; }
    HDC GetStretchDC() const { return m_hStretchDC; }
    // The view that attached the engine (null when it was started directly).
    void SetHostView(class CZqGameTableView* view) { m_pHostView = view; }
    CZqGameTableView* GetHostView() const { return m_pHostView; }
    // ---- End of lifecycle, frames, console and system commands.

    // ---- Engine interface: timed behaviours, entities, images, fonts, messages.
    // Timed behaviours. Every Apply* starter adds with level 2 and returns
    // the Apply id, or 0 when nothing was added.
    DWORD AddApply(DWORD entityId, const ApplyDesc& desc, ApplyUpdateFn update, DWORD key, DWORD flags,
                   DWORD pauseValue, int level);
    DWORD AddApplyByKey(DWORD entityId, const ApplyDesc& desc, ApplyUpdateFn update, DWORD key, DWORD flags,
                        DWORD pauseValue, int level);
    void StopApply(DWORD applyId, int level, int mode);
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
    Entity* CreateParticles(int layer, int x, int y, DWORD resourceId, int srcX, int srcY, int w, int h,
                            DWORD unused, ParticleCreateFn create, ParticleUpdateFn update,
                            const char* name);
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
    void GetViewInfo(ViewInfo* out);
    int GetScreenWidth();
    int GetScreenHeight();
    int GetWorldWidth();
    int GetWorldHeight();
    Renderer* GetScreen();
    ResourceManager* GetResourceManager();
    CMarkupFont* GetDefaultFont();
    ScriptHostApi* GetScriptHost();
    const InputState* GetInputState();
    InputController* GetInputControlHandler();
    // ---- End of the engine interface.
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
    // Shows text on a fading panel in layer 4 (x or y -1000: centred); answers
    // the last fade's Apply id, or 999999 when buttons keep the panel.
    int ShowNotice(const char* text, DWORD buttons, DWORD duration, int x, int y, int width, int height,
                   DWORD okMsg, DWORD cancelMsg, DWORD target);
    class BUTTONFRAME* CreateButtonFrame(int slotCount, const struct ButtonFrameBitmap* bitmap);
    class MsgBoxButton* CreateMsgBoxButton(DWORD msg, DWORD target, int x, int y, int width, int height,
                                           int visible);
    // System command 0x43: every sprite button of the frame back to normal.
    void ResetFrameButtons(class BUTTONFRAME* frame);
    // ---- End of notices and button frames.

    ObjectManager& GetObjectManager() { return m_objectManager; }

protected:
    ObjectManager m_objectManager;

    // ---- Fields of the lifecycle and frames.
    // Back and overlay buffers for the logical size; the render result.
    int BuildBackBuffers(HDC dc, int width, int height);
    // The stretch buffer for the device size.
    void BuildStretchBuffer(HDC dc, int width, int height);
    // Selects the displaced objects back and deletes each handle once.
    void FreeBackBuffers();
    void FreeStretchBuffer();
    // The entity of a system command's parameter block (word 3 its control).
    class Entity* EntityOfParamControl(const void* param);
    int OnFeedbackCommand(DWORD msg, const void* param);
    int OnEdgeScroll(const void* param);
    // Window to logical coordinates (when the sizes differ).
    POINT DeviceToLogical(int x, int y) const;
    UINT TranslateKey(UINT key) const;
    // Kills the host view's frame and tick timers.
    void KillHostTimers();
    // A rendered frame's changed rectangles in device coordinates, stretched
    // from source into the stretch buffer when the sizes differ.
    void ComposeChanged(HDC source, const std::vector<RECT>& logical);
    void StretchAreas(HDC source, const std::vector<RECT>& device);

    int m_nScrollSpeed = 5;
    BOOL m_bFixedLogicalSize = 0;
    int m_nLogicalWidth = 0;
    int m_nLogicalHeight = 0;
    int m_nDeviceWidth = 0;
    int m_nDeviceHeight = 0;
    int m_nWindowX = 0;
    int m_nWindowY = 0;
    int m_nFrameCost = 0;
    HDC m_hBackDC = nullptr;
    HBITMAP m_hBackBitmap = nullptr;
    HGDIOBJ m_hBackOldBitmap = nullptr;
    HDC m_hOverlayDC = nullptr;
    HBITMAP m_hOverlayBitmap = nullptr;
    HGDIOBJ m_hOverlayOldBitmap = nullptr;
    HPEN m_hOverlayPen = nullptr;
    HGDIOBJ m_hOverlayOldPen = nullptr;
    HDC m_hStretchDC = nullptr;
    HBITMAP m_hStretchBitmap = nullptr;
    HGDIOBJ m_hStretchOldBitmap = nullptr;
    HDC m_hPresentDC = nullptr;
    // What the rendered frames changed in the window since the host view
    // last took it, and whether the next rendered frame must compose the
    // whole screen (new buffers; the overlay's marks to take away).
    std::vector<RECT> m_changedRects;
    bool m_bComposeWhole = true;
    int m_nFrameInterval = 0;
    BOOL m_bOverlayHook = 0;
    BOOL m_bShowFrameCost = 0;
    BOOL m_bScreenReady = 0;
    BOOL m_bLogging = 0;
    BOOL m_bShowDirtyRects = 0;
    std::map<UINT, UINT> m_keyMap;
    std::list<DWORD> m_disposeList;
    InputController* m_pInputController = nullptr; // owned by the object manager
    CZqGameTableView* m_pHostView = nullptr;
    // ---- End of the fields of the lifecycle and frames.

    // ---- Fields of the engine interface.
    // A starter's interval: below 1 means the frame interval.
    DWORD StarterInterval(int interval);
    // Adds a starter's apply at level 2, by key when it has one.
    DWORD AddStarterApply(Entity* entity, const ApplyDesc& desc, ApplyUpdateFn update, DWORD key, DWORD flags);
    // A new entity of a kind at the engine's defaults (hidden, depth 1,
    // alpha 1.0), not yet attached.
    Entity* NewKindEntity(DWORD kind, int x, int y, int w, int h, const char* name);
    // Attaches a built entity to a layer; destroys it and answers null when
    // the screen refuses it.
    Entity* AttachOrDestroy(Entity* entity, int layer);
    // The mouse point lies inside the rotated entity.
    bool MouseInside(const Entity* entity);
    // Re-evaluates the hover of the input controller (when there is one).
    void RefreshHover();
    // The plane stored under an id, or null.
    Entity* FindPlane(DWORD planeId);
    // ---- End of the fields of the engine interface.

    // ---- Fields of the controls.
    // ---- End of the fields of the controls.

    // ---- Fields of notices and button frames.
    // ---- End of the fields of notices and button frames.
};
