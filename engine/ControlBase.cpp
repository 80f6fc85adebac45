/*
 * Implements the control base. Every geometry call goes through ChangeEntity, which finds the
 * bound entity by id, applies the change, refreshes it and then usually checks the hover.
 * AdoptEngineObject hands a new object to the manager and gives it a record. CheckHover compares
 * the input controller's hovered id and mouse point with this entity.
 */
#include "engine/ControlBase.h"

#include "engine/ControlRecord.h"
#include "engine/Entity.h"
#include "engine/InputController.h"
#include "engine/ObjectManager.h"

namespace {

// The system command that makes the input controller re-evaluate the hover.
constexpr DWORD kHoverRefreshCommand = 0x54;

} // namespace

// The object gets its core and its record, with itself as handler, before RegisterEvents runs, so
// events can be registered against that record.
bool AdoptEngineObject(ObjectManager* core, EngineObject* object) {
    if (core == nullptr || object == nullptr)
        return false;
    core->AddCoreObject(object);
    object->SetCore(core);
    ControlRecord* record = core->CreateControl();
    record->handler = object;
    object->SetControlRecord(record);
    object->RegisterEvents();
    return true;
}

Entity* ControlBase::GetEntity() {
    if (m_pCore == nullptr || m_pControl == nullptr || m_pControl->entityId == 0)
        return nullptr;
    return m_pCore->GetEntity(m_pControl->entityId);
}

int ControlBase::IsVisible() {
    Entity* entity = GetEntity();
    return entity != nullptr ? entity->IsVisible() : 0;
}

// Does nothing when the control is unbound or its entity is gone, so the setters below are then
// no-ops.
template <class Change> void ControlBase::ChangeEntity(Change change, bool checkHover) {
    Entity* entity = GetEntity();
    if (entity == nullptr)
        return;
    change(*entity);
    entity->Refresh();
    if (checkHover)
        CheckHover();
}

void ControlBase::BindEntity(Entity* entity) {
    if (m_pCore != nullptr)
        m_pCore->BindControl(m_pControl, entity, kControlWidgetFlags);
}

void ControlBase::MoveBy(int dx, int dy) {
    ChangeEntity([&](Entity& e) { e.MoveBy(dx, dy); });
}

void ControlBase::MoveTo(int x, int y) {
    ChangeEntity([&](Entity& e) { e.SetPosition(x, y); });
}

void ControlBase::SetZ(int z) {
    ChangeEntity([&](Entity& e) { e.SetZ(z); });
}

void ControlBase::SetSize(int width, int height) {
    ChangeEntity([&](Entity& e) { e.SetSize(width, height); });
}

void ControlBase::Scale(double sx, double sy) {
    ChangeEntity([&](Entity& e) { e.Scale(sx, sy); });
}

void ControlBase::SetAlpha(double alpha) {
    // SetAlpha and SetClip pass false and so never check the hover.
    ChangeEntity([&](Entity& e) { e.SetAlpha(alpha); }, false);
}

void ControlBase::SetDrawFlags(DWORD flags) {
    ChangeEntity([&](Entity& e) { e.SetDrawFlags(flags); });
}

void ControlBase::SetClip(const RECT* rect) {
    if (rect == nullptr)
        return;
    ChangeEntity([&](Entity& e) { e.SetClip(*rect); }, false);
}

void ControlBase::AddAngle(double degrees) {
    ChangeEntity([&](Entity& e) { e.AddAngle(degrees); });
}

void ControlBase::SetAngle(double degrees) {
    ChangeEntity([&](Entity& e) { e.SetAngle(degrees); });
}

void ControlBase::RotateAbout(int px, int py, double degrees) {
    ChangeEntity([&](Entity& e) { e.RotateAbout(px, py, degrees); });
}

void ControlBase::Show() {
    ChangeEntity([](Entity& e) { e.Show(); });
}

void ControlBase::Hide() {
    ChangeEntity([](Entity& e) { e.Hide(); });
}

void ControlBase::Enable(int on) {
    if (m_pControl == nullptr)
        return;
    m_pControl->Enable(on);
    // Enabling or disabling re-checks the hover at once.
    CheckHover();
}

void ControlBase::TakeFocus() {
    if (m_pCore == nullptr || m_pControl == nullptr)
        return;
    m_pCore->SetFocus(m_pControl->id);
    // Focus changes post the hover refresh command instead of checking it directly.
    m_pCore->PostEngineMessage(kHoverRefreshCommand, nullptr);
}

void ControlBase::LoseFocus() {
    if (m_pCore == nullptr || m_pControl == nullptr)
        return;
    m_pCore->KillFocus(m_pControl->id);
    m_pCore->PostEngineMessage(kHoverRefreshCommand, nullptr);
}

void ControlBase::SetKeyTarget() {
    if (m_pCore != nullptr && m_pControl != nullptr)
        m_pCore->SetKeyTarget(m_pControl->id);
}

void ControlBase::ClearKeyTarget() {
    if (m_pCore != nullptr)
        m_pCore->SetKeyTarget(0);
}

void ControlBase::SetParent(DWORD parentId) {
    if (m_pCore != nullptr && m_pControl != nullptr)
        m_pCore->SetParentControl(parentId, m_pControl->id);
}

void ControlBase::SetParentRecord(ControlRecord* parent) {
    if (m_pCore != nullptr && m_pControl != nullptr && parent != nullptr)
        m_pCore->SetParentControl(parent->id, m_pControl->id);
}

void ControlBase::SetEventSlot(int i, DWORD msg, void* param) {
    if (m_pControl == nullptr)
        return;
    // A message of 0 uses the slot index as the message; the target is always this control's own
    // id.
    m_pControl->SetEvent(i, msg != 0 ? msg : static_cast<DWORD>(i), m_pControl->id, param);
}

void ControlBase::CheckHover() {
    Entity* entity = GetEntity();
    // Entities that take no input never ask for a hover refresh.
    if (entity == nullptr || !entity->TakesInput())
        return;
    InputController* input = FindInputController(m_pCore);
    if (input == nullptr)
        return;
    const InputState& state = input->GetState();
    bool inside = entity->ContainsPoint(state.x, state.y);
    // If another entity is hovered, the state is stale when this one is visible and under the
    // point. If this one is hovered, it is stale when it is hidden or the point has left it.
    // Example: hovered but now hidden means a refresh is sent.
    bool stale = state.hoveredId != entity->GetId() ? entity->IsVisible() && inside
                                                     : !entity->IsVisible() || !inside;
    if (stale)
        m_pCore->SendMsg(0, kHoverRefreshCommand, nullptr, 1);
}
