// The table's pictures and the scene set-up: images by name and style, the
// toolbars, clock, score plane, wind marks, name plates, dice, effects and
// the product's sprites.
#include "table/MJGame.h"

void CMJGame::LoadImages() {}
DWORD CMJGame::GetTableBackImage() { return 0; }
void CMJGame::CreateToolbars() {}
void CMJGame::CreateClockSprites() {}
void CMJGame::CreateScorePlane() {}
void CMJGame::CreateWindMarks() {}
void CMJGame::CreateBuffPanels() {}
void CMJGame::CreateDiceAnimations() {}
void CMJGame::SetupTableMouse() {}
void CMJGame::CreateEffects() {}
void CMJGame::CreateSprites() {}
void CMJGame::ReleaseStyleImages() {}
Entity* CMJGame::GetNotePlane() { return nullptr; }
Entity* CMJGame::GetSystemBar() { return nullptr; }
void CMJGame::ShowSystemBarArrow() {}
Entity* CMJGame::GetSortSprite() { return nullptr; }
int CMJGame::IsSystemBarOpen() { return 0; }
int CMJGame::OnOtherEvent(DWORD, void*, DWORD) { return 1; }
