#include "engine/GameBase.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/EngineClock.h"
#include "engine/EngineLog.h"
#include "engine/EngineUtil.h"
#include "engine/Apply.h"
#include "engine/ApplyUpdate.h"
#include "engine/ControlRecord.h"
#include "engine/Entity.h"
#include "engine/InputController.h"
#include "engine/MarkupFont.h"
#include "engine/Renderer.h"
#include "engine/ResourceManager.h"
#include "engine/ScriptHostApi.h"
#include "engine/ZqGameTableView.h"
#include "platform/classlib.h"

namespace {

// The overlay's pen for the dirty outlines (COLORREF) and its text colour.
constexpr COLORREF kOverlayPenColour = 0x2DFE27;
constexpr COLORREF kOverlayTextColour = 255;
// Frame interval once the engine runs.
constexpr int kEngineFrameIntervalMs = 30;
// The range of system commands among the untargeted messages.
constexpr DWORD kFirstSystemCommand = 0x1f;
constexpr DWORD kLastSystemCommand = 0x60;
// Disposing stops the entity's behaviours up to this level.
constexpr int kDisposeStopLevel = 3;
// Dirty areas kept while the main window cannot be drawn, before they fold
// into one around them: a few frames' worth, a few tens of kilobytes.
constexpr size_t kMaxHiddenDirtyAreas = 256;
// The shared markup font's face, size and weight at start.
constexpr char kDefaultFontFace[] = "宋体";
constexpr int kDefaultFontSize = 20;
constexpr int kDefaultFontWeight = 400;

// Selects the displaced object back, then deletes the DC and the object; each
// handle is cleared as it is freed so a second call frees nothing.
void FreeMemoryDC(HDC& dc, HGDIOBJ& displaced) {
    if (dc != nullptr) {
        if (displaced != nullptr)
            ::SelectObject(dc, displaced);
        ::DeleteDC(dc);
    }
    dc = nullptr;
    displaced = nullptr;
}

template <class Handle> void FreeGdiObject(Handle& handle) {
    if (handle != nullptr)
        ::DeleteObject(handle);
    handle = nullptr;
}

// ---- Calls into the other parts of the engine.

// The input controller and the script host are core objects of the manager
// with a control record of their own whose handler they are.
void AdoptCoreObject(ObjectManager& manager, EngineObject* object) {
    manager.AddCoreObject(object);
    object->SetCore(&manager);
    ControlRecord* record = manager.CreateControl();
    record->handler = object;
    object->SetControlRecord(record);
    object->RegisterEvents();
}
// The resource manager reaches the script host for script resources.
void RegisterScriptHost(ScriptHostApi* host) {
    ResourceManager::GetInstance()->SetScriptHost(host);
}
InputController* CreateInputController(ObjectManager& manager) {
    auto* controller = new InputController;
    AdoptCoreObject(manager, controller);
    manager.SetInputControlId(controller->GetControlRecord()->id);
    return controller;
}
void InputMouseMove(InputController* input, int x, int y, UINT) {
    if (input != nullptr)
        input->OnMouseMove(x, y);
}

void InputMouseWheel(InputController* input, int x, int y, int delta, UINT flags) {
    if (input != nullptr)
        input->OnMouseWheel(x, y, static_cast<short>(delta), flags);
}

void InputButton(InputController* input, UINT message, int x, int y, UINT flags) {
    if (input == nullptr)
        return;
    switch (message) {
    case WM_LBUTTONDOWN:
        input->OnLButtonDown(x, y, flags);
        break;
    case WM_LBUTTONUP:
        input->OnLButtonUp(x, y, flags);
        break;
    case WM_RBUTTONDOWN:
        input->OnRButtonDown(x, y, flags);
        break;
    case WM_RBUTTONUP:
        input->OnRButtonUp(x, y, flags);
        break;
    case WM_MBUTTONDOWN:
        input->OnMButtonDown(x, y, flags);
        break;
    case WM_MBUTTONUP:
        input->OnMButtonUp(x, y, flags);
        break;
    default:
        break;
    }
}

void InputKey(InputController* input, UINT message, UINT key, UINT repeat, UINT flags) {
    if (input == nullptr)
        return;
    if (message == WM_KEYDOWN)
        input->OnKeyDown(key, repeat, flags);
    else
        input->OnKeyUp(key, repeat, flags);
}

void InputTick(InputController* input) {
    if (input != nullptr)
        input->OnTick();
}

void InputMouseLeave(InputController* input) {
    if (input != nullptr)
        input->OnMouseLeave();
}

// The screen's pixel format and background modes at start.
void SetScreenModes(ObjectManager& manager) {
    if (Renderer* renderer = manager.GetRenderer()) {
        renderer->SetPixelFormatMode(1);
        renderer->SetBackgroundMode(BGMODE_COLOUR);
    }
}
void SetupRendererScreen(ObjectManager& manager, HDC dc, int width, int height) {
    if (Renderer* renderer = manager.GetRenderer())
        renderer->SetupScreen(dc, width, height);
}
void InvalidateRendererRect(ObjectManager& manager, int left, int top, int right, int bottom) {
    if (Renderer* renderer = manager.GetRenderer())
        renderer->InvalidateRect(left, top, right, bottom);
}
// The timed behaviours run when some are live or pending.
void RunPendingApplies(ObjectManager& manager) {
    if (manager.HasPendingWork())
        manager.UpdateApplies();
}

std::vector<RECT> FrameDirtyRects(ObjectManager& manager) {
    Renderer* renderer = manager.GetRenderer();
    return renderer != nullptr ? renderer->GetDirtyRects() : std::vector<RECT>{};
}

// The device pixels [*from, *to) of a stretched axis (logical length to
// device length) whose area average reads any of the logical pixels
// [from, to), with a pixel of margin on each side.
void StretchSpan(LONG* from, LONG* to, int logical, int device) {
    const long long l = logical, d = device;
    *from = static_cast<LONG>(std::clamp<long long>(*from * d / l - 1, 0, d));
    *to = static_cast<LONG>(std::clamp<long long>((*to * d + l - 1) / l + 1, 0, d));
}
// Behaviours of level 3 and below stop silently; an entity that still
// exists is destroyed after one interval by a starter destroy behaviour
// (level 2). The stop is queued ahead of the destroy and runs first when the
// pending behaviours merge, so it never reaches the destroy; a later stop of
// level 3 does, as it reaches every starter.
void DisposeEntity(GameBase& engine, DWORD id) {
    engine.StopApplies(id, kDisposeStopLevel, 1);
    engine.ApplyDestroy(engine.GetObjectManager().GetEntity(id), 0, 0, 0, nullptr);
}

} // namespace

GameBase::GameBase() {
    m_objectManager.SetSystem(this);
}

GameBase::~GameBase() {
    m_disposeList.clear();
    m_keyMap.clear();
    FreeBackBuffers();
    FreeStretchBuffer();
    FreeGdiObject(m_hOverlayPen);
}

// ---- Virtual operations.

int GameBase::PreInit() { return 1; }

int GameBase::ResetSettings() {
    m_bFixedLogicalSize = 0;
    m_nLogicalWidth = 0;
    m_nLogicalHeight = 0;
    m_nDeviceWidth = 0;
    m_nDeviceHeight = 0;
    m_nScrollSpeed = 5;
    return 0;
}

void GameBase::OnAttach() {}
void GameBase::OnScreenCreated() {}
void GameBase::OnScreenReady() {}
void GameBase::OnStart() {}
void GameBase::OnStarted() {}
void GameBase::OnTimer(UINT_PTR) {}
int GameBase::OnUserMessage(EngineMessage) { return 1; }
void GameBase::OnShutdown() {}
void GameBase::OnLayout() {}
void GameBase::OnFrame() {}
void GameBase::OnFrameHook(DWORD, DWORD) {}
void GameBase::InitDefaultFont() {
    CMarkupFont* font = ResourceManager::GetInstance()->GetMarkupFont();
    if (font == nullptr)
        return;
    font->SetFont(kDefaultFontSize, kDefaultFontWeight, kDefaultFontFace, 0, 0);
    TextStyle style;
    font->GetStyle(&style);
    style.wrap = 1;
    font->SetStyle(style);
}

int GameBase::OnConsoleCommand(const char* text) {
    if (text == nullptr)
        return 0;
    struct ConsoleCommand {
        const char* text;
        void (*run)(GameBase& engine);
    };
    static const ConsoleCommand kCommands[] = {
        {"/showsystem", [](GameBase& e) { e.ShowSystemPanel(); }},
        {"/logon", [](GameBase& e) { e.m_bLogging = 1; }},
        {"/logoff", [](GameBase& e) { e.m_bLogging = 0; }},
        {"/showfps", [](GameBase& e) { e.m_bShowFrameCost = 1; }},
        {"/hidefps", [](GameBase& e) { e.m_bShowFrameCost = 0; }},
        {"/invalidate need", [](GameBase& e) { e.SetFullScreenUpdate(0); }},
        {"/invalidate fullscreen", [](GameBase& e) { e.SetFullScreenUpdate(1); }},
        {"/show invalidatearea", [](GameBase& e) { e.m_bShowDirtyRects = 1; }},
        {"/hide invalidatearea", [](GameBase& e) { e.m_bShowDirtyRects = 0; }},
        {"/endgame",
         [](GameBase&) {
             if (CWnd* main = AfxGetMainWnd())
                 ::PostMessage(main->m_hWnd, WM_QUIT, 0, 0);
         }},
        {"/showgameset", [](GameBase& e) { e.ShowSettingsPanel(); }},
        {"/quorlix", [](GameBase& e) { e.OnQuorlix(); }},
    };
    for (const ConsoleCommand& command : kCommands) {
        if (std::strcmp(text, command.text) == 0) {
            command.run(*this);
            return 1;
        }
    }
    return 0;
}

void GameBase::OnMouseLeave() { InputMouseLeave(m_pInputController); }
void GameBase::OnMouseEnter() {}

int GameBase::OnResize(HDC dc, int width, int height) {
    BuildStretchBuffer(dc, width, height);
    if (m_bFixedLogicalSize)
        return m_bFixedLogicalSize;
    m_nLogicalWidth = width;
    m_nLogicalHeight = height;
    return BuildBackBuffers(dc, width, height);
}

void GameBase::OnDrawOverlay() {}
void GameBase::OnQuorlix() {}
int GameBase::OnCommand5B(void*) { return 0; }
int GameBase::OnCommand5C() { return 0; }

void GameBase::CreateScriptHost() {
    ScriptHostFactory factory = GetScriptHostFactory();
    if (factory == nullptr)
        return; // the engine runs without scripts
    ScriptHostApi* host = factory();
    if (host == nullptr)
        return;
    AdoptCoreObject(m_objectManager, host);
    RegisterScriptHost(host);
    host->EnableCreateSet();
    host->EnableEntitySet();
    host->EnableResourceSet();
}

int GameBase::OnFramePresented() {
    Renderer* renderer = m_objectManager.GetRenderer();
    return renderer != nullptr ? renderer->TakeExplicitInvalidation() : 0;
}

void GameBase::OnMouseMove(UINT flags, int x, int y) {
    POINT logical = DeviceToLogical(x, y);
    InputMouseMove(m_pInputController, logical.x, logical.y, flags);
}

void GameBase::OnMouseWheel(UINT flags, int delta, int x, int y) {
    InputMouseWheel(m_pInputController, x, y, delta, flags);
}
void GameBase::OnMButtonUp(UINT flags, int x, int y) { InputButton(m_pInputController, WM_MBUTTONUP, x, y, flags); }
void GameBase::OnMButtonDown(UINT flags, int x, int y) { InputButton(m_pInputController, WM_MBUTTONDOWN, x, y, flags); }
void GameBase::OnLButtonUp(UINT flags, int x, int y) { InputButton(m_pInputController, WM_LBUTTONUP, x, y, flags); }
void GameBase::OnLButtonDown(UINT flags, int x, int y) { InputButton(m_pInputController, WM_LBUTTONDOWN, x, y, flags); }
void GameBase::OnRButtonUp(UINT flags, int x, int y) { InputButton(m_pInputController, WM_RBUTTONUP, x, y, flags); }
void GameBase::OnRButtonDown(UINT flags, int x, int y) { InputButton(m_pInputController, WM_RBUTTONDOWN, x, y, flags); }

void GameBase::OnKeyDown(UINT key, UINT repeat, UINT flags) { InputKey(m_pInputController, WM_KEYDOWN, TranslateKey(key), repeat, flags); }
void GameBase::OnKeyUp(UINT key, UINT repeat, UINT flags) { InputKey(m_pInputController, WM_KEYUP, TranslateKey(key), repeat, flags); }
void GameBase::OnTick(UINT_PTR) { InputTick(m_pInputController); }

// ---- Lifecycle.

void GameBase::Init() {
    Log("GameBase系统初始化开始...");
    SetCore(&m_objectManager);
    m_pInputController = CreateInputController(m_objectManager);
    CreateScriptHost();
    SetFrameInterval(kEngineFrameIntervalMs);
    SetScreenModes(m_objectManager);
    m_disposeList.clear();
    InitDefaultFont();
    ResourceManager::GetInstance()->AddUser();
    m_bShowFrameCost = 0;
}

int GameBase::InitScreen(HDC dc, int width, int height) {
    Log("GameBase初始化屏幕...");
    m_nDeviceWidth = width;
    m_nDeviceHeight = height;
    if (m_bFixedLogicalSize) {
        // Built all the same: the game may set the size later and resize.
        if (m_nLogicalWidth == 0 || m_nLogicalHeight == 0)
            Log("警告，0值初始化逻辑屏幕!");
    } else {
        m_nLogicalWidth = width;
        m_nLogicalHeight = height;
    }
    SetupRendererScreen(m_objectManager, dc, m_nLogicalWidth, m_nLogicalHeight);
    int result = BuildBackBuffers(dc, m_nLogicalWidth, m_nLogicalHeight);
    BuildStretchBuffer(dc, width, height);
    m_bScreenReady = 1;
    Log("GameBase图形引擎初始化完毕...!");
    return result;
}

int GameBase::BuildBackBuffers(HDC dc, int width, int height) {
    FreeMemoryDC(m_hBackDC, m_hBackOldBitmap);
    FreeGdiObject(m_hBackBitmap);
    m_hBackDC = ::CreateCompatibleDC(dc);
    m_hBackBitmap = ::CreateCompatibleBitmap(dc, width, height);
    if (m_hBackDC != nullptr && m_hBackBitmap != nullptr)
        m_hBackOldBitmap = ::SelectObject(m_hBackDC, m_hBackBitmap);

    if (m_hOverlayDC != nullptr) {
        if (m_hOverlayOldPen != nullptr)
            ::SelectObject(m_hOverlayDC, m_hOverlayOldPen);
        m_hOverlayOldPen = nullptr;
        FreeMemoryDC(m_hOverlayDC, m_hOverlayOldBitmap);
    } else if (m_hOverlayPen == nullptr) {
        m_hOverlayPen = ::CreatePen(PS_SOLID, 1, kOverlayPenColour);
    }
    FreeGdiObject(m_hOverlayBitmap);
    m_hOverlayDC = ::CreateCompatibleDC(dc);
    m_hOverlayBitmap = ::CreateCompatibleBitmap(dc, width, height);
    if (m_hOverlayDC != nullptr) {
        if (m_hOverlayBitmap != nullptr)
            m_hOverlayOldBitmap = ::SelectObject(m_hOverlayDC, m_hOverlayBitmap);
        ::SetBkMode(m_hOverlayDC, TRANSPARENT);
        ::SetTextColor(m_hOverlayDC, kOverlayTextColour);
        if (m_hOverlayPen != nullptr)
            m_hOverlayOldPen = ::SelectObject(m_hOverlayDC, m_hOverlayPen);
    }

    InvalidateRendererRect(m_objectManager, 0, 0, m_nDeviceWidth, m_nDeviceHeight);
    int result = m_objectManager.Render(m_hBackDC);
    if (result >= 0)
        m_hPresentDC = m_hBackDC;
    // New buffers: the next frame composes the whole screen, and the window
    // takes it whole.
    m_bComposeWhole = true;
    m_changedRects.assign(1, RECT{0, 0, m_nDeviceWidth, m_nDeviceHeight});
    m_objectManager.GetWorkSignal().Raise(WorkSignal::kFrames);
    return result;
}

void GameBase::BuildStretchBuffer(HDC dc, int width, int height) {
    m_nDeviceWidth = width;
    m_nDeviceHeight = height;
    m_bComposeWhole = true;
    m_changedRects.assign(1, RECT{0, 0, width, height});
    m_objectManager.GetWorkSignal().Raise(WorkSignal::kFrames);
    if (dc == nullptr)
        return;
    if (m_hPresentDC == m_hStretchDC)
        m_hPresentDC = nullptr; // the old picture goes with its buffer
    FreeMemoryDC(m_hStretchDC, m_hStretchOldBitmap);
    FreeGdiObject(m_hStretchBitmap);
    m_hStretchDC = ::CreateCompatibleDC(dc);
    m_hStretchBitmap = ::CreateCompatibleBitmap(dc, width, height);
    if (m_hStretchDC == nullptr)
        return;
    if (m_hStretchBitmap != nullptr)
        m_hStretchOldBitmap = ::SelectObject(m_hStretchDC, m_hStretchBitmap);
    ::SetStretchBltMode(m_hStretchDC, HALFTONE);
    ::SetBrushOrgEx(m_hStretchDC, 0, 0, nullptr);
}

void GameBase::FreeBackBuffers() {
    if (m_hPresentDC == m_hBackDC || m_hPresentDC == m_hOverlayDC)
        m_hPresentDC = nullptr;
    FreeMemoryDC(m_hBackDC, m_hBackOldBitmap);
    FreeGdiObject(m_hBackBitmap);
    if (m_hOverlayDC != nullptr && m_hOverlayOldPen != nullptr)
        ::SelectObject(m_hOverlayDC, m_hOverlayOldPen);
    m_hOverlayOldPen = nullptr;
    FreeMemoryDC(m_hOverlayDC, m_hOverlayOldBitmap);
    FreeGdiObject(m_hOverlayBitmap);
}

void GameBase::FreeStretchBuffer() {
    if (m_hPresentDC == m_hStretchDC)
        m_hPresentDC = nullptr;
    FreeMemoryDC(m_hStretchDC, m_hStretchOldBitmap);
    FreeGdiObject(m_hStretchBitmap);
}

void GameBase::SetFixedLogicalSize(BOOL fixed, int width, int height) {
    m_bFixedLogicalSize = fixed;
    m_nLogicalWidth = width;
    m_nLogicalHeight = height;
}

void GameBase::Shutdown() {
    OnShutdown();
    KillHostTimers();
    m_objectManager.Clear();
    // The clear deleted the input controller with the other controls: input
    // forwarding, hover and mouse queries become no-ops, and the host view
    // stops forwarding and painting.
    m_pInputController = nullptr;
    m_objectManager.SetInputControlId(0);
    m_bScreenReady = 0;
    ResourceManager::GetInstance()->ReleaseUser();
    // The stretch buffer stays until destruction.
    FreeBackBuffers();
    Log("GameBase系统清理完毕...!");
}

void GameBase::KillHostTimers() {
    // The table pane that the application finds; a view that started the
    // engine outside an application (tests, tools) is its own host.
    CZqGameTableView* view = dynamic_cast<CZqGameTableView*>(GetTableViewWnd());
    if (view == nullptr || view->GetEngine() != this)
        view = m_pHostView;
    if (view != nullptr)
        view->KillEngineTimers();
}

// ---- Frames.

BOOL GameBase::IsFrameDue() {
    return m_objectManager.IsFrameDue();
}

void GameBase::SetFrameInterval(int ms) {
    m_nFrameInterval = ms;
    m_objectManager.SetFrameInterval(static_cast<DWORD>(ms));
}

void GameBase::PumpMessages() {
    // A pump delivers at most the messages queued when it began; what their
    // handlers post waits for the next pump. A handler that posts again on
    // every delivery (a script that starts itself in parallel) would
    // otherwise keep the pump, and the interface thread, from ever returning.
    for (DWORD left = m_objectManager.GetMessageCount(); left > 0; --left) {
        EngineMessage message;
        m_objectManager.PopMessage(&message);
        if (message.msg == 0)
            break;
        if (message.target != 0) {
            // Delivered at once; the delivery frees the block when the
            // handler answers nonzero.
            m_objectManager.SendMsgRecord(&message, 0);
            continue;
        }
        int result = 0;
        if (message.msg >= kFirstSystemCommand && message.msg <= kLastSystemCommand) {
            result = OnSystemCommand(message.msg, message.param, message.target);
            // A feedback command answers 0, yet keeps nothing of the input
            // state block the event was sent with: it is freed here.
            if (IsFeedbackCode(message.msg))
                result = 1;
        } else
            result = OnUserMessage(message);
        ReleaseDeliveredParam(message.param, result);
    }
    m_objectManager.GetSoundPlayer().Poll();
}

BOOL GameBase::StepFrame(DWORD* frameStart, BOOL appliesEveryTick) {
    if (appliesEveryTick)
        RunPendingApplies(m_objectManager);
    PumpMessages();
    if (!IsFrameDue())
        return 0;
    DWORD start = GetClockMs();
    if (frameStart != nullptr)
        *frameStart = start;
    OnFrame();
    if (!appliesEveryTick)
        RunPendingApplies(m_objectManager);
    RenderFrame();
    OnFramePresented();
    return 1;
}

DWORD GameBase::MsUntilWork(DWORD now) {
    Renderer* renderer = m_objectManager.GetRenderer();
    SoundPlayer& sound = m_objectManager.GetSoundPlayer();
    // The music's status is polled on a count of pumps: its restart after
    // the end would wait on a resting pump.
    if ((renderer != nullptr && renderer->IsDirty()) || !m_changedRects.empty() ||
        (sound.IsMusicPlaying() && sound.IsLooping()))
        return 0;
    return m_objectManager.MsUntilWork(now);
}

bool GameBase::InputNeedsTicks() const {
    return m_pInputController != nullptr && m_pInputController->NeedsTicks();
}

void GameBase::RenderFrame() {
    if (!IsMainWindowVisible()) {
        // Hidden or minimised for as long as the player likes: what the
        // frames change must not pile up until the window shows again.
        if (Renderer* renderer = m_objectManager.GetRenderer())
            renderer->FoldDirtyAreas(kMaxHiddenDirtyAreas);
        return;
    }
    if (m_hBackDC == nullptr)
        return; // no screen yet, or shut down

    if (m_objectManager.Render(m_hBackDC) < 0)
        return; // nothing was dirty: the previous picture stays
    m_hPresentDC = m_hBackDC;
    const bool overlay = DrawOverlay() == 1;
    if (overlay)
        m_hPresentDC = m_hOverlayDC;
    std::vector<RECT> changed;
    if (m_bComposeWhole || overlay)
        changed.push_back(RECT{0, 0, m_nLogicalWidth, m_nLogicalHeight});
    else
        changed = FrameDirtyRects(m_objectManager);
    // The overlay's marks stay in the window until a whole frame without them.
    m_bComposeWhole = overlay;
    ComposeChanged(m_hPresentDC, changed);
}

void GameBase::ComposeChanged(HDC source, const std::vector<RECT>& logical) {
    const bool stretched =
        (m_nDeviceWidth != m_nLogicalWidth || m_nDeviceHeight != m_nLogicalHeight) && m_hStretchDC != nullptr &&
        m_nLogicalWidth > 0 && m_nLogicalHeight > 0;
    const RECT screen{0, 0, m_nDeviceWidth, m_nDeviceHeight};
    std::vector<RECT> device;
    for (RECT rect : logical) {
        if (stretched) {
            StretchSpan(&rect.left, &rect.right, m_nLogicalWidth, m_nDeviceWidth);
            StretchSpan(&rect.top, &rect.bottom, m_nLogicalHeight, m_nDeviceHeight);
        }
        if (::IntersectRect(&rect, &rect, &screen))
            device.push_back(rect);
    }
    if (stretched) {
        StretchAreas(source, device);
        m_hPresentDC = m_hStretchDC;
    }
    // The whole screen covers whatever was noted before.
    if (device.size() == 1 && ::EqualRect(&device[0], &screen))
        m_changedRects.clear();
    m_changedRects.insert(m_changedRects.end(), device.begin(), device.end());
}

// Each band of overlapping rows is one HALFTONE StretchBlt of the whole
// screen clipped to the band's rectangles: the stretch computes only the
// rows its clip needs, and every pixel it writes is the one a whole stretch
// gives, so the stretch buffer always holds the whole stretched picture.
void GameBase::StretchAreas(HDC source, const std::vector<RECT>& device) {
    std::vector<RECT> sorted = device;
    std::sort(sorted.begin(), sorted.end(), [](const RECT& a, const RECT& b) { return a.top < b.top; });
    for (size_t first = 0; first < sorted.size();) {
        HRGN band = ::CreateRectRgnIndirect(&sorted[first]);
        LONG bottom = sorted[first].bottom;
        size_t next = first + 1;
        for (; next < sorted.size() && sorted[next].top < bottom; ++next) {
            HRGN more = ::CreateRectRgnIndirect(&sorted[next]);
            ::CombineRgn(band, band, more, RGN_OR);
            ::DeleteObject(more);
            bottom = std::max(bottom, sorted[next].bottom);
        }
        ::SelectClipRgn(m_hStretchDC, band);
        ::DeleteObject(band);
        ::StretchBlt(m_hStretchDC, 0, 0, m_nDeviceWidth, m_nDeviceHeight, source, 0, 0, m_nLogicalWidth,
                     m_nLogicalHeight, SRCCOPY);
        first = next;
    }
    ::SelectClipRgn(m_hStretchDC, nullptr);
}

void GameBase::TakeChangedRects(std::vector<RECT>* rects) {
    if (rects != nullptr)
        rects->swap(m_changedRects);
    m_changedRects.clear();
}

int GameBase::DrawOverlay() {
    if (!m_bShowFrameCost && !m_bShowDirtyRects && !m_bOverlayHook)
        return 0;
    ::BitBlt(m_hOverlayDC, 0, 0, m_nLogicalWidth, m_nLogicalHeight, m_hBackDC, 0, 0, SRCCOPY);
    OnDrawOverlay();
    if (m_bShowFrameCost) {
        char text[32];
        int length = std::snprintf(text, sizeof text, "FCT:%d", m_nFrameCost);
        ::TextOut(m_hOverlayDC, 0, 0, text, length);
    }
    if (m_bShowDirtyRects) {
        for (const RECT& rect : FrameDirtyRects(m_objectManager)) {
            ::MoveToEx(m_hOverlayDC, rect.left, rect.top, nullptr);
            ::LineTo(m_hOverlayDC, rect.right, rect.top);
            ::LineTo(m_hOverlayDC, rect.right, rect.bottom);
            ::LineTo(m_hOverlayDC, rect.left, rect.bottom);
            ::LineTo(m_hOverlayDC, rect.left, rect.top);
        }
    }
    return 1;
}

int GameBase::Present(HDC dc) {
    if (m_bScreenReady && m_hPresentDC != nullptr)
        ::BitBlt(dc, 0, 0, m_nDeviceWidth, m_nDeviceHeight, m_hPresentDC, 0, 0, SRCCOPY);
    return 0;
}

void GameBase::GetScreenRect(RECT* rect) const {
    if (rect != nullptr)
        *rect = RECT{0, 0, m_nDeviceWidth, m_nDeviceHeight};
}

void GameBase::Log(const char* text) {
    if (m_bLogging && text != nullptr)
        WriteLog("%s", text);
}

void GameBase::SetFullScreenUpdate(BOOL on) {
    if (Renderer* renderer = m_objectManager.GetRenderer())
        renderer->SetFullScreenUpdate(on);
}

void GameBase::InvalidateScreen() {
    if (Renderer* renderer = m_objectManager.GetRenderer())
        renderer->InvalidateAll();
}

void GameBase::RedrawTiledBackground() {
    if (Renderer* renderer = m_objectManager.GetRenderer())
        renderer->RedrawBackground();
}

// ---- Input.

POINT GameBase::DeviceToLogical(int x, int y) const {
    POINT point{x, y};
    if (m_nLogicalWidth != m_nDeviceWidth && m_nDeviceWidth != 0)
        point.x = static_cast<int>(static_cast<long long>(m_nLogicalWidth) * x / m_nDeviceWidth);
    if (m_nLogicalHeight != m_nDeviceHeight && m_nDeviceHeight != 0)
        point.y = static_cast<int>(static_cast<long long>(m_nLogicalHeight) * y / m_nDeviceHeight);
    return point;
}

UINT GameBase::TranslateKey(UINT key) const {
    auto found = m_keyMap.find(key);
    return found != m_keyMap.end() ? found->second : key;
}

// ---- Deferred destruction.

void GameBase::DisposeLater(DWORD entityId) {
    m_disposeList.push_back(entityId);
}

void GameBase::DisposeNow() {
    // The list is taken first: a stop may post messages, never re-enter here,
    // but a game hook could add to the list while it is walked.
    std::list<DWORD> ids;
    ids.swap(m_disposeList);
    for (DWORD id : ids)
        DisposeEntity(*this, id);
}
