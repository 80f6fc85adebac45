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
void CMJGame::SetStyleSoundDir(const char*) {}
void CMJGame::SetSkinFolder(const char*) {}
void CMJGame::LoadStyle(const char*) {}
const char* CMJGame::GetStyleName(int style) const { return m_styleNames[style >= 0 && style < kStyles ? style : 0]; }
ControlRecord* CMJGame::CreateImageButton(int, int, const ImageDesc&, DWORD, COLORREF, DWORD) { return nullptr; }
ControlRecord* CMJGame::CreateToolButton(int, int, const ImageDesc&, DWORD, const char*, COLORREF, DWORD) {
    return nullptr;
}
FrameButton* CMJGame::CreateFrameButton(const char*, DWORD, const char*, DWORD) { return nullptr; }
void CMJGame::GetButtonImage(ImageDesc* out, DWORD) { *out = ImageDesc{}; }
void CMJGame::GetReadyIconPos(POINT* out, int) { *out = POINT{}; }
void CMJGame::OnSettlementClosed() {}
