#include "engine/InputController.h"

InputController::InputController() = default;
InputController::~InputController() = default;
void InputController::RegisterEvents() { m_state = InputState{}; }
void InputController::OnMouseMove(int, int) {}
void InputController::OnLButtonDown(int, int, UINT) {}
void InputController::OnLButtonUp(int, int, UINT) {}
void InputController::OnRButtonDown(int, int, UINT) {}
void InputController::OnRButtonUp(int, int, UINT) {}
void InputController::OnMButtonDown(int, int, UINT) {}
void InputController::OnMButtonUp(int, int, UINT) {}
void InputController::OnMouseWheel(int, int, short, UINT) {}
void InputController::OnKeyDown(UINT, UINT, UINT) {}
void InputController::OnKeyUp(UINT, UINT, UINT) {}
void InputController::OnTick() {}
void InputController::OnMouseLeave() {}
void InputController::Refresh() {}
void InputController::SetHoverTime(DWORD ms) { m_dwHoverDelay = ms; }
void InputController::SetCursorById(int) {}
void InputController::SetCursorByName(const char*) {}
void InputController::ApplyCursor() {}
DWORD InputController::KeyTarget() const { return 0; }
InputController* FindInputController(ObjectManager*) { return nullptr; }
