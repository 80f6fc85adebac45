// The system object's control operations: thin checks and log lines around
// the object manager's records.
#include <algorithm>

// The entity first: the platform's DrawState function would hide its type.
#include "engine/ControlRecord.h"
#include "engine/Entity.h"
#include "engine/GameBase.h"
#include "engine/InputController.h"
#include "engine/Sprite.h"

namespace {

// Opacity that the feedback adds while it is on.
constexpr double kFeedbackAlphaStep = 0.2;
// The slots that the feedback fills with kFeedbackBase + slot.
constexpr int kFeedbackSlots[] = {CE_CLICK, CE_LBUTTONDOWN, CE_LBUTTONUP};

} // namespace

// Creates a control already bound to the entity with this id; NewControl below makes one bound to
// nothing, which BindControl can attach later.
ControlRecord* GameBase::CreateControl(DWORD entityId, DWORD flags) {
    return m_objectManager.CreateControlFor(entityId, flags);
}

ControlRecord* GameBase::NewControl() {
    return m_objectManager.CreateControl();
}

// The entity is looked up by id here, so the manager gets whatever GetEntity answers for an id it
// does not know.
int GameBase::BindControl(ControlRecord* record, DWORD entityId, DWORD flags) {
    return m_objectManager.BindControl(record, m_objectManager.GetEntity(entityId), flags);
}

int GameBase::UnbindControl(DWORD controlId) {
    return m_objectManager.UnbindControl(controlId);
}

// A null record is ignored, and the slot gets no target and no parameter block.
void GameBase::SetControlEvent(ControlRecord* record, int i, DWORD msg) {
    if (record != nullptr)
        record->SetEvent(i, msg, 0, nullptr);
}

void GameBase::SetControlEventBase(ControlRecord* record, int i, DWORD base) {
    if (record != nullptr)
        record->SetEventBase(i, base, 0, nullptr);
}

// Turning feedback on raises the opacity by 0.2 and points the click, button-down and button-up
// slots at kFeedbackBase plus the slot. Turning it off empties those slots. The slots change even
// when the entity is gone.
void GameBase::SetControlFeedback(ControlRecord* record, int on) {
    if (record == nullptr)
        return;
    Entity* entity = m_objectManager.GetEntity(record->entityId);
    if (on) {
        if (entity != nullptr) {
            entity->SetAlpha(entity->GetAlpha() + kFeedbackAlphaStep);
            entity->Refresh();
        }
        for (int slot : kFeedbackSlots)
            record->SetEvent(slot, kFeedbackBase + static_cast<DWORD>(slot), 0, nullptr);
        return;
    }
    for (int slot : kFeedbackSlots)
        record->SetEvent(slot, 0, 0, nullptr);
    if (entity != nullptr) {
        // The opacity is capped at 1 before the step is taken off. Turning it on from 1.0 gives
        // 1.2, and turning it off then gives min(1.2, 1.0) - 0.2 = 0.8, not the starting 1.0.
        entity->SetAlpha(std::min(entity->GetAlpha(), 1.0) - kFeedbackAlphaStep);
        entity->Refresh();
    }
}

void GameBase::ShowControl(ControlRecord* record, int show) {
    if (record == nullptr) {
        Log("控件操作（显示）错误，控件不存在");
        return;
    }
    Entity* entity = m_objectManager.GetEntity(record->entityId);
    // An id of 0 marks a control bound to no entity.
    if (record->entityId == 0 || entity == nullptr) {
        Log("控件操作（显示）错误，控件未与实体绑定");
        return;
    }
    ShowObject(entity, show);
}

int GameBase::MoveControl(ControlRecord* record, int x, int y) {
    if (record == nullptr) {
        Log("控件移动错误，控件不存在");
        return 0;
    }
    // The entity is not checked here: an unknown id passes null on to MoveObjectTo, and its answer
    // is returned.
    return MoveObjectTo(m_objectManager.GetEntity(record->entityId), x, y);
}

void GameBase::BT_SetBackColor(ControlRecord* record, DWORD colour) {
    if (record == nullptr) {
        Log("BT_SetBackColor::error，控件不存在");
        return;
    }
    Entity* entity = m_objectManager.GetEntity(record->entityId);
    // Any entity that is not a sprite is logged and left as it is.
    if (entity == nullptr || entity->GetKind() != ENTITY_SPRITE) {
        Log("BT_SetBackColor::error,Object is not a BIT_SINGLE");
        return;
    }
    Sprite::SetBackColor(entity, colour);
    entity->Refresh();
}

void GameBase::SetMouseEvent(int i, DWORD msg, DWORD target) {
    InputController* input = FindInputController(&m_objectManager);
    ControlRecord* record = input != nullptr ? input->GetControlRecord() : nullptr;
    // The record is taken from the input controller before the slot index is checked. A missing
    // controller or record makes a valid call do nothing.
    if (i < 0 || i >= kControlEventSlots) {
        Log("鼠标控件设置错误，不合理的状态值");
        return;
    }
    if (record != nullptr)
        record->SetEvent(i, msg, target, nullptr);
}
