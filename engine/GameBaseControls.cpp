#include "engine/GameBase.h"

ControlRecord* GameBase::CreateControl(DWORD, DWORD) { return nullptr; }
ControlRecord* GameBase::NewControl() { return nullptr; }
int GameBase::BindControl(ControlRecord*, DWORD, DWORD) { return 0; }
int GameBase::UnbindControl(DWORD) { return 0; }
void GameBase::SetControlEvent(ControlRecord*, int, DWORD) {}
void GameBase::SetControlEventBase(ControlRecord*, int, DWORD) {}
void GameBase::SetControlFeedback(ControlRecord*, int) {}
void GameBase::ShowControl(ControlRecord*, int) {}
int GameBase::MoveControl(ControlRecord*, int, int) { return 0; }
void GameBase::BT_SetBackColor(ControlRecord*, DWORD) {}
void GameBase::SetMouseEvent(int, DWORD, DWORD) {}
