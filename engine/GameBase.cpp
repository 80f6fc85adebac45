#include "engine/GameBase.h"

GameBase::GameBase() = default;
GameBase::~GameBase() = default;

int GameBase::PreInit() { return 1; }
int GameBase::ResetSettings() { return 0; }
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
void GameBase::InitDefaultFont() {}
int GameBase::OnConsoleCommand(const char*) { return 0; }
void GameBase::OnMouseLeave() {}
void GameBase::OnMouseEnter() {}
int GameBase::OnResize(HDC, int, int) { return 0; }
void GameBase::OnDrawOverlay() {}
void GameBase::OnQuorlix() {}
int GameBase::OnCommand5B(void*) { return 0; }
int GameBase::OnCommand5C() { return 0; }
void GameBase::CreateScriptHost() {}
int GameBase::OnFramePresented() { return 0; }
void GameBase::OnMouseMove(UINT, int, int) {}
void GameBase::OnMouseWheel(UINT, int, int, int) {}
void GameBase::OnMButtonUp(UINT, int, int) {}
void GameBase::OnMButtonDown(UINT, int, int) {}
void GameBase::OnLButtonUp(UINT, int, int) {}
void GameBase::OnLButtonDown(UINT, int, int) {}
void GameBase::OnRButtonUp(UINT, int, int) {}
void GameBase::OnRButtonDown(UINT, int, int) {}
void GameBase::OnKeyDown(UINT, UINT, UINT) {}
void GameBase::OnKeyUp(UINT, UINT, UINT) {}
void GameBase::OnTick(UINT_PTR) {}
