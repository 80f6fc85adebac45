// The system object's answers to the untargeted system commands 0x1f-0x60 and
// its two console panels.
#include <cstdio>
#include <string>

#include "client/GameApp.h"
#include "engine/ControlRecord.h"
#include "engine/Entity.h"
#include "engine/GameBase.h"
#include "engine/InputController.h"
#include "engine/NoticePanel.h"
#include "engine/Renderer.h"
#include "engine/ResourceManager.h"
#include "engine/ScriptHostApi.h"

namespace {

// Words of a control event's parameter block (the input state).
constexpr int kWordControl = 3;
constexpr int kWordMouseX = 5;
constexpr int kWordMouseY = 6;
constexpr int kWordMoveX = 7;
constexpr int kWordMoveY = 8;

// Feedback codes (kFeedbackBase + an input event code).
constexpr DWORD kFeedbackEnter = 0x25;
constexpr DWORD kFeedbackLeave = 0x26;
constexpr DWORD kFeedbackButtonDown = 0x27;
constexpr DWORD kFeedbackButtonUp = 0x28;
constexpr DWORD kFeedbackClick = 0x2b;
constexpr DWORD kFeedbackDrag = 0x2d;
// The control's event slot whose message a click feedback sends.
constexpr int kClickFeedbackSlot = 25;

constexpr double kAlphaNormal = 1.0;
constexpr double kAlphaLeft = 0.8;
constexpr double kAlphaPressed = 0.3;

// The edge-scroll band, in pixels from each edge of the view.
constexpr int kEdgeBand = 10;

// The console panels' notice.
constexpr int kPanelDuration = 1000;
constexpr int kPanelCentred = -1000;
constexpr int kPanelWidth = 100;
constexpr int kPanelHeight = 80;
constexpr int kPanelValueColour = 255;
constexpr int kPanelTextColour = 0xffffff;

LONG ParamWord(const void* param, int word) {
    return static_cast<const LONG*>(param)[word];
}

// A control event's block holds at least the words these commands read; a
// missing or shorter block is answered like no block at all.
bool HoldsEventWords(const void* param) {
    return param != nullptr && ParamBlockCapacity(param) >= (kWordMoveY + 1) * sizeof(LONG);
}

// A button released over the entity shows it lit; released away from it
// (pressed, then dragged off) it shows as its leave feedback left it, or lit
// when it has none.
double ReleasedAlpha(ObjectManager& core, const void* param, const Entity& entity) {
    if (PointerOverEntity(param, entity.GetId()))
        return kAlphaNormal;
    ControlRecord* control = core.GetControl(static_cast<DWORD>(ParamWord(param, kWordControl)));
    const EngineMessage* leave = control != nullptr ? control->GetEvent(CE_LEAVE) : nullptr;
    return leave != nullptr && leave->msg == kFeedbackLeave && leave->target == 0 ? kAlphaLeft : kAlphaNormal;
}

const char kSystemPanelFormat[] =
    "<rightmargin=20;leftmargin=20> 实体：<color=%d>%d<color=%d;break> 控件：<color=%d>%d<color=%d;break> "
    "动画申请：<color=%d>%d<color=%d;break> 资源：<color=%d>%d<color=%d;break> "
    "调色板：<color=%d>%d<color=%d;break> 核心类：<color=%d>%d<color=%d;break> "
    "系统内存：<color=%d>%d<color=%d;break> 消息：<color=%d>%d<color=%d;break> "
    "音效：<color=%d>%d<color=%d;break> 加载脚本：<color=%d>%d<color=%d;break> "
    "运行脚本：<color=%d>%d<color=%d;break>";
const char kSettingsPanelFormat[] =
    "屏幕逻辑宽度:/c(%d)%d/c(%d)/n 屏幕逻辑高度:/c(%d)%d/c(%d)/n\t屏幕设备宽度:/c(%d)%d/c(%d)/n "
    "屏幕设备高度:/c(%d)%d/c(%d)/n 鼠标移动速度:/c(%d)%d/c(%d)/n";

} // namespace

Entity* GameBase::EntityOfParamControl(const void* param) {
    ControlRecord* control = m_objectManager.GetControl(static_cast<DWORD>(ParamWord(param, kWordControl)));
    if (control == nullptr || control->entityId == 0)
        return nullptr;
    // Looked up by id: the record's entity pointer may be stale once the
    // entity went while the message waited in the queue.
    return m_objectManager.GetEntity(control->entityId);
}

void GameBase::ShowSystemPanel() {
    constexpr int c = kPanelValueColour;
    constexpr int t = kPanelTextColour;
    ResourceManager* resources = ResourceManager::GetInstance();
    ScriptHostApi* host = resources->GetScriptHost();
    const int values[11] = {
        static_cast<int>(m_objectManager.GetEntityCount()),
        static_cast<int>(m_objectManager.GetControlCount()),
        static_cast<int>(m_objectManager.GetLiveApplyCount() + m_objectManager.GetApplyGroupCount()),
        static_cast<int>(resources->GetRecordCount()),
        static_cast<int>(resources->GetPaletteCount()),
        static_cast<int>(m_objectManager.GetCoreObjectCount()),
        static_cast<int>(resources->GetMemResBytes()),
        static_cast<int>(m_objectManager.GetMessageCount()),
        static_cast<int>(resources->GetSampleCount()),
        host != nullptr ? host->GetScriptCount() : 0,
        host != nullptr ? host->GetRunningCount() : 0,
    };
    char text[NoticeRecord::kTextSize];
    std::snprintf(text, sizeof text, kSystemPanelFormat, c, values[0], t, c, values[1], t, c, values[2], t, c,
                  values[3], t, c, values[4], t, c, values[5], t, c, values[6], t, c, values[7], t, c, values[8], t,
                  c, values[9], t, c, values[10], t);
    ShowNotice(text, NoticeRecord::kOk, kPanelDuration, kPanelCentred, kPanelCentred, kPanelWidth, kPanelHeight, 0,
               0, 0);
}

void GameBase::ShowSettingsPanel() {
    constexpr int c = kPanelValueColour;
    constexpr int t = kPanelTextColour;
    char text[NoticeRecord::kTextSize];
    std::snprintf(text, sizeof text, kSettingsPanelFormat, c, m_nLogicalWidth, t, c, m_nLogicalHeight, t, c,
                  m_nDeviceWidth, t, c, m_nDeviceHeight, t, c, m_nScrollSpeed, t);
    ShowNotice(text, NoticeRecord::kOk, kPanelDuration, kPanelCentred, kPanelCentred, kPanelWidth, kPanelHeight, 0,
               0, 0);
}

int GameBase::OnSystemCommand(DWORD msg, void* param, DWORD) {
    // Every command that reads a block or an object answers 1 without one, so
    // the pump has nothing to free and nothing is dereferenced.
    if (IsFeedbackCode(msg))
        return HoldsEventWords(param) ? OnFeedbackCommand(msg, param) : 1;
    switch (msg) {
    case 0x42:
    case 0x44:
        return 0;
    case 0x43:
        if (param == nullptr)
            return 1;
        ResetFrameButtons(static_cast<BUTTONFRAME*>(param));
        return 0;
    case 0x51:
    case 0x57:
        return 0;
    case 0x52: {
        if (!HoldsEventWords(param))
            return 1;
        char line[64];
        std::snprintf(line, sizeof line, "MousePoint:(%d,%d)\r\n", static_cast<int>(ParamWord(param, kWordMouseX)),
                      static_cast<int>(ParamWord(param, kWordMouseY)));
        CGameApp::AddChatText(line);
        std::snprintf(line, sizeof line, "GetObject:%d\r\n", static_cast<int>(ParamWord(param, kWordControl)));
        CGameApp::AddChatText(line);
        return 1;
    }
    case 0x53: {
        if (!HoldsEventWords(param))
            return 1;
        if (Entity* entity = EntityOfParamControl(param)) {
            POINT point{};
            entity->ScreenToLayer(&point, ParamWord(param, kWordMouseX), ParamWord(param, kWordMouseY));
            entity->SetPosition(point.x, point.y);
            entity->Refresh();
        }
        return 1;
    }
    case 0x54:
        if (m_pInputController != nullptr)
            m_pInputController->Refresh();
        return 0;
    case 0x55:
        if (param == nullptr)
            return 1;
        SetCursorByName(static_cast<const char*>(param));
        return 0;
    case 0x56:
        return HoldsEventWords(param) ? OnEdgeScroll(param) : 1;
    case 0x58:
        if (param != nullptr)
            ShowNotice(static_cast<const char*>(param), NoticeRecord::kOk, kPanelDuration, kPanelCentred,
                       kPanelCentred, kPanelWidth, kPanelHeight, 0, 0, 0);
        return 1;
    case 0x5b:
        return OnCommand5B(param);
    case 0x5c:
        return OnCommand5C();
    case 0x5d:
        if (param == nullptr)
            return 1;
        static_cast<EngineObject*>(param)->RemoveSelf();
        return 0;
    case 0x5e:
        if (param == nullptr)
            return 1;
        m_objectManager.DestroyEntity(static_cast<Entity*>(param)->GetId());
        return 0;
    case 0x5f:
        if (param == nullptr)
            return 1;
        m_objectManager.DeleteControl(static_cast<ControlRecord*>(param)->id);
        return 0;
    default: {
        char line[64];
        std::snprintf(line, sizeof line, "警告：一个未响应的系统回调命令:%d", static_cast<int>(msg));
        Log(line);
        return 1;
    }
    }
}

int GameBase::OnFeedbackCommand(DWORD msg, const void* param) {
    Entity* entity = EntityOfParamControl(param);
    if (entity == nullptr)
        return 1;
    switch (msg) {
    case kFeedbackEnter:
        entity->SetAlpha(kAlphaNormal);
        break;
    case kFeedbackButtonUp:
        entity->SetAlpha(ReleasedAlpha(m_objectManager, param, *entity));
        break;
    case kFeedbackLeave:
        entity->SetAlpha(kAlphaLeft);
        break;
    case kFeedbackButtonDown:
        entity->SetAlpha(kAlphaPressed);
        break;
    case kFeedbackClick: {
        ControlRecord* control = m_objectManager.GetControl(static_cast<DWORD>(ParamWord(param, kWordControl)));
        // GetEvent answers null for a disabled control or a slot without a
        // positive message. The slot keeps its block for the next click, so
        // the message goes with a copy of it.
        if (EngineMessage* event = control != nullptr ? control->GetEvent(kClickFeedbackSlot) : nullptr)
            SendMessageCopy(&m_objectManager, *event);
        return 0;
    }
    case kFeedbackDrag:
        entity->MoveBy(ParamWord(param, kWordMoveX), ParamWord(param, kWordMoveY));
        break;
    default:
        return 0;
    }
    entity->Refresh();
    return 0;
}

int GameBase::OnEdgeScroll(const void* param) {
    if (m_objectManager.GetControl(static_cast<DWORD>(ParamWord(param, kWordControl))) == nullptr)
        return 1;
    Renderer* renderer = m_objectManager.GetRenderer();
    if (renderer == nullptr)
        return 1;
    ViewInfo view;
    renderer->GetViewInfo(&view);
    const int w = view.nWidth;
    const int h = view.nHeight;
    const int x = ParamWord(param, kWordMouseX);
    const int y = ParamWord(param, kWordMouseY);
    const int s = m_nScrollSpeed;
    const int ox = m_nWindowX;
    const int oy = m_nWindowY;
    if (x > w - kEdgeBand && x <= w) {
        ::SetCursorPos(ox + w - kEdgeBand, oy + y);
        renderer->MoveCamera(s, 0);
    }
    if (x >= 0 && x < kEdgeBand) {
        ::SetCursorPos(ox + kEdgeBand, oy + y);
        renderer->MoveCamera(-s, 0);
    }
    if (y >= 0 && y < kEdgeBand) {
        ::SetCursorPos(ox + x, oy + kEdgeBand);
        renderer->MoveCamera(0, -s);
    }
    if (y > h - kEdgeBand && y <= h) {
        // The bottom edge itself, not the band's inner line as on the others.
        ::SetCursorPos(ox + x, oy + h);
        renderer->MoveCamera(0, s);
    }
    return 1;
}
