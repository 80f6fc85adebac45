// The system object's notices and button frames: the notice panel with its
// fades and buttons, the button frame and the message-box button factories.
#include <memory>

#include "engine/ButtonFrame.h"
#include "engine/ControlRecord.h"
#include "engine/EngineLog.h"
#include "engine/Entity.h"
#include "engine/GameBase.h"
#include "engine/InputController.h"
#include "engine/MsgBoxButton.h"
#include "engine/NoticePanel.h"
#include "engine/Plane.h"
#include "engine/ResourceManager.h"
#include "engine/Sprite.h"
#include "platform/base/Random.h"

namespace {

constexpr int kNoticeLayer = 4;
constexpr int kCentred = -1000;      // x or y: the middle of the view
constexpr double kFadeInStep = 0.1;
constexpr double kNoticeStartAlpha = 0.1;
constexpr DWORD kPanelFill = 255;
constexpr DWORD kPanelColour = 0x3fc069;
constexpr DWORD kPanelText = 0xffffff;
constexpr DWORD kPanelBorder = 0;
constexpr DWORD kPanelDrag = kFeedbackBase + CE_LDRAG; // 0x2d: dragging moves the panel
constexpr DWORD kNoticeButtonLinks = 0x1802F;
constexpr int kNoticeDefaultFontSize = 20;

} // namespace

// ---- Factories.

BUTTONFRAME* GameBase::CreateButtonFrame(int slotCount, const ButtonFrameBitmap* bitmap) {
    // A count of -1 is accepted and handed to Init; anything lower is logged and refused.
    if (slotCount < -1) {
        WriteLog("按键框创建错误，按键数%d无效", slotCount);
        return nullptr;
    }
    // Init runs only when AdoptControl answers a frame; a null answer is returned as it is.
    auto* frame = static_cast<BUTTONFRAME*>(AdoptControl(&m_objectManager, new BUTTONFRAME));
    if (frame != nullptr)
        frame->Init(slotCount, bitmap, 0);
    return frame;
}

MsgBoxButton* GameBase::CreateMsgBoxButton(DWORD msg, DWORD target, int x, int y, int width, int height,
                                           int visible) {
    auto* button = static_cast<MsgBoxButton*>(AdoptControl(&m_objectManager, new MsgBoxButton));
    if (button != nullptr)
        button->CreateEx(target, msg, nullptr, x, y, width, height, visible);
    return button;
}

// Each slot whose button is bound to a sprite gets its back colour cleared to 0, is enabled again
// and has its leave message sent. Slots without a control, or with an entity that is not a sprite,
// are skipped entirely.
void GameBase::ResetFrameButtons(BUTTONFRAME* frame) {
    if (frame == nullptr)
        return;
    for (int i = 0; i < frame->GetSlotCount(); ++i) {
        ControlRecord* control = frame->GetButton(i);
        if (control == nullptr)
            continue;
        Entity* entity = m_objectManager.GetEntity(control->entityId);
        if (entity == nullptr || entity->GetKind() != ENTITY_SPRITE)
            continue;
        Sprite::SetBackColor(entity, 0);
        entity->Refresh();
        control->Enable(1);
        // The slot keeps its message: it is sent with a copy of its block.
        if (EngineMessage* leave = control->GetEvent(CE_LEAVE))
            SendMessageCopy(&m_objectManager, *leave);
    }
}

// ---- Notices.

int GameBase::ShowNotice(const char* text, DWORD buttons, DWORD duration, int x, int y, int width, int height,
                         DWORD okMsg, DWORD cancelMsg, DWORD target) {
    // The record lives only while the panel is built and is freed right after BuildNoticePanel;
    // the buttons take their messages and target from it during building.
    auto notice = std::make_unique<NoticeRecord>();
    notice->buttons = buttons;
    SetNoticeText(notice.get(), text);
    notice->okMsg = okMsg;
    notice->cancelMsg = cancelMsg;
    notice->target = target;
    notice->duration = duration;
    notice->width = width;
    notice->height = height;
    // On an 800-pixel-wide screen, a centred x becomes 400.
    if (x == kCentred)
        x = GetScreenWidth() / 2;
    if (y == kCentred)
        y = GetScreenHeight() / 2;

    // The plane starts with a placeholder colour, which BuildNoticePanel fills over.
    Entity* panel = CreatePlane(kNoticeLayer, x, y, width, height, 0xff00ff, "");
    if (panel == nullptr)
        return 0;
    const DWORD panelId = panel->GetId();
    notice->planeId = panelId;
    BuildNoticePanel(notice.get());
    notice.reset();

    // The builder may have replaced or destroyed the plane: look it up again.
    panel = m_objectManager.GetEntity(panelId);
    if (panel == nullptr)
        return 0;
    panel->SetAlpha(kNoticeStartAlpha);
    ShowObject(panel, 1);
    const double fadeOut = NoticeFadeOutStep(duration);
    // Only a button closes a panel that stays; a notice that shows none (a
    // Cancel bit alone adds no button) fades out after its time.
    if (NoticeHasButton(buttons)) {
        // The fade-out is created and paused straight away, and PauseApply's answer is returned
        // instead of a fade id.
        ApplyFade(panel, kFadeInStep, 1.0, 0, 0, 0, nullptr, 0, 0);
        DWORD fadeOutId = ApplyFade(panel, fadeOut, 0.0, 0, 0, 0, nullptr, 0, 0);
        return PauseApply(fadeOutId, 0);
    }
    // Without a button, both fades share one fresh event id, and the fade-out's id is returned.
    DWORD key = NewEventId();
    ApplyFade(panel, kFadeInStep, 1.0, key, 0, 0, nullptr, 0, 0);
    return static_cast<int>(ApplyFade(panel, fadeOut, 0.0, key, 0, 0, nullptr, 1, 0));
}

int GameBase::BuildNoticePanel(NoticeRecord* notice) {
    if (notice == nullptr)
        return 0;
    Entity* panel = m_objectManager.GetEntity(notice->planeId);
    if (panel == nullptr || Plane::GetRecord(panel) == nullptr)
        return 0;
    // The z lands between 10000 and 19999, picked at random for each notice.
    panel->SetZ(platform::Rand() % 10000 + 10000);
    Plane::SetFillColor(panel, kPanelFill);
    Plane::Clear(panel);
    CMarkupFont* font = ResourceManager::GetInstance() != nullptr ? ResourceManager::GetInstance()->GetMarkupFont()
                                                                  : nullptr;
    Plane::SetOwnFont(panel, font, 1);
    // f is the font size, or 20 without a font; it scales the extra height and the buttons.
    const int f = font != nullptr ? font->Style().size : kNoticeDefaultFontSize;

    Plane::FitToText(panel, notice->text);
    const PlaneRecord* pixels = Plane::GetRecord(panel);
    // With f = 20, text fitted at 100x40 grows to 100x80 when the OK or Cancel bit is set, and the
    // entity is then sized 100x100, one f more than the pixels.
    if ((notice->buttons & (NoticeRecord::kOk | NoticeRecord::kCancel)) != 0)
        Plane::Resize(panel, pixels->nWidth, pixels->nHeight + 2 * f);
    pixels = Plane::GetRecord(panel);
    panel->SetSize(pixels->nWidth, pixels->nHeight + f);

    // The second fill and clear paint the resized surface.
    Plane::SetFillColor(panel, kPanelColour);
    Plane::Clear(panel);
    Plane::SetTextColor(panel, kPanelText);
    Plane::WriteText(panel, 0, 0, notice->text);
    Plane::DrawBorder(panel, kPanelBorder);
    panel->Refresh();

    // The drag control is made for every notice, with or without buttons.
    if (ControlRecord* drag = CreateControl(notice->planeId, kControlWidgetFlags))
        drag->SetEvent(CE_LDRAG, kPanelDrag, 0, nullptr);

    // Without the OK bit, the panel is finished here and has no buttons.
    if ((notice->buttons & NoticeRecord::kOk) == 0)
        return 1;
    const int w = pixels->nWidth;
    const int left = panel->GetLeft();
    const int bottom = panel->GetBottom();
    struct ButtonPlace {
        DWORD msg;
        const char* label;
        int x;
    };
    ButtonPlace places[2] = {};
    int count = 0;
    // OK and Cancel sit at one and two thirds of the width: with w = 90 and left at 10, they land
    // at x = 40 and 70. A lone OK goes to the panel's x.
    if ((notice->buttons & NoticeRecord::kCancel) != 0) {
        places[count++] = {notice->okMsg, "确定", left + w / 3};
        places[count++] = {notice->cancelMsg, "取消", left + 2 * w / 3};
    } else {
        places[count++] = {notice->okMsg, "确定", panel->GetX()};
    }
    for (int i = 0; i < count; ++i) {
        // Each button is 3f by 2f and placed at y = bottom - f; f = 20 gives 60x40 at bottom - 20.
        MsgBoxButton* button =
            CreateMsgBoxButton(places[i].msg, notice->target, places[i].x, bottom - f, 3 * f, 2 * f, 1);
        // A button that fails to be made is skipped, and the other is still made.
        if (button == nullptr)
            continue;
        button->SetFillColor(0xffffff, 0);
        button->SetBorderColor(0, 0);
        button->SetLabel(places[i].label, 0, 0, 1, 0);
        // The button's plane goes one z above the panel, is set to close its parent and is linked
        // to the panel as a child.
        if (Entity* plane = m_objectManager.GetEntity(button->GetPlaneId())) {
            plane->SetZ(panel->GetZ() + 1);
            plane->Refresh();
            button->SetCloseParent(1);
            m_objectManager.AddChild(panel, plane, kNoticeButtonLinks);
        }
    }
    return 1;
}
