// The discard rows, the flower rows and the wall counts.
#include "table/MJGame.h"

int CMJGameScene::GetLastDiscardIndex(int) { return -1; }
void CMJGameScene::SetDiscardRowsShown(int) {}
void CMJGameScene::AddFlower(int, int) {}
int CMJGameScene::GetSeatWallStacks(int) { return 0; }
void CMJGameScene::ApplyWallStartState() {}

void CMJGame::InitDiscardRows() {}
void CMJGame::GetDiscardArea(int, RECT* rect) {
    if (rect != nullptr)
        *rect = RECT{};
}
void CMJGame::AddDiscard(int, int) {}
void CMJGame::LayoutDiscardRows(int) {}
void CMJGame::RestoreDiscardRows() {}
void CMJGame::InitFlowerRows() {}
void CMJGame::GetFlowerArea(int, RECT* rect) {
    if (rect != nullptr)
        *rect = RECT{};
}
int CMJGame::CountFlowers(int) { return 0; }
void CMJGame::LayoutFlowerRows(int) {}
void CMJGame::RestoreFlowerRows() {}
void CMJGame::GetWallStacksPerSide(int*) {}
int CMJGame::GetSeatWallOffset(int) { return 0; }
