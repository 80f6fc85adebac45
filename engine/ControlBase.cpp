#include "engine/ControlBase.h"

ControlBase* AdoptControl(ObjectManager*, ControlBase* control) { return control; }
void ControlBase::BindEntity(Entity*) {}
void ControlBase::MoveBy(int, int) {}
void ControlBase::MoveTo(int, int) {}
void ControlBase::SetZ(int) {}
void ControlBase::SetSize(int, int) {}
void ControlBase::Scale(double, double) {}
void ControlBase::SetAlpha(double) {}
void ControlBase::SetDrawFlags(DWORD) {}
void ControlBase::SetClip(const RECT*) {}
void ControlBase::AddAngle(double) {}
void ControlBase::SetAngle(double) {}
void ControlBase::RotateAbout(int, int, double) {}
void ControlBase::Show() {}
void ControlBase::Hide() {}
void ControlBase::Enable(int) {}
void ControlBase::TakeFocus() {}
void ControlBase::LoseFocus() {}
void ControlBase::SetKeyTarget() {}
void ControlBase::ClearKeyTarget() {}
void ControlBase::SetParent(DWORD) {}
void ControlBase::SetParentRecord(ControlRecord*) {}
void ControlBase::SetEventSlot(int, DWORD, void*) {}
void ControlBase::CheckHover() {}
int ControlBase::IsVisible() { return 0; }
Entity* ControlBase::GetEntity() { return nullptr; }
DWORD ControlBase::GetControlId() const { return 0; }
