// The tile geometry of the table: the centre, the hand and wall areas, the
// wall records and the last discards, and the layouts that draw them.
#include "table/MJGame.h"

int CMJGameScene::GetTableShiftUp() { return 0; }
int CMJGameScene::GetCenterWidth() { return 212; }
int CMJGameScene::GetCenterHeight() { return 120; }
void CMJGameScene::GetCenterRect(RECT* rect) {
    if (rect != nullptr)
        *rect = RECT{};
}
void CMJGameScene::GetScoreRect(RECT* rect) { GetCenterRect(rect); }
void CMJGameScene::GetDiceRect(RECT* rect) { GetCenterRect(rect); }
void CMJGameScene::ShowWall(int) {}
int CMJGameScene::IsLastDiscardShown(int) { return 0; }
void CMJGameScene::RestoreLastDiscard() {}

void CMJGame::GetCenterRect(RECT* rect) { CMJGameScene::GetCenterRect(rect); }
int CMJGame::GetHandLength(int) { return 0; }
int CMJGame::GetHandDepth(int) { return 0; }
int CMJGame::GetMeldInsetX(int) { return 0; }
int CMJGame::GetMeldInsetY(int) { return 0; }
void CMJGame::GetWallArea(int, RECT* rect) { CMJGameScene::GetCenterRect(rect); }
void CMJGame::InitWall() {}
void CMJGame::ResetLastDiscards() {}
void CMJGame::GetLastDiscardRect(int, RECT* rect) { CMJGameScene::GetCenterRect(rect); }
void CMJGame::LayoutWall() {}
void CMJGame::LayoutLastDiscards(int) {}
void CMJGame::GetHandArea(int, RECT* rect) {
    if (rect != nullptr)
        *rect = RECT{};
}
