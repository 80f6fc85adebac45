// The hand records, the hand layout and the re-layout with the shared hand
// operations (tile coding, tile lists, sorting, the own hand's upkeep).
#include "table/MJGame.h"

void CMJGame::RelayoutAll(int) {}
void CMJGame::LayoutHand(int) {}
void CMJGame::SortHandTiles(MJTILE*, int, int) {}
int CMJGame::GetRaisedTileY() { return 0; }
int CMJGame::GetRestingTileY() { return 0; }
void CMJGame::GetOtherFaceTiles(int, int* others) {
    if (others != nullptr)
        others[0] = others[1] = others[2] = -1;
}
BOOL CMJGame::HasDimmedOwnTile() { return FALSE; }
void CMJGame::ReplaceOwnHandTiles() {}
int CMJGame::HitTestOwnColumn(int, int) { return -1; }
void CMJGame::MoveDraggedTile(int) {}

int CMJGameScene::GetRaisedOwnFaces(int*) { return 0; }
BOOL CMJGameScene::HasDrawnTile(int) { return FALSE; }
int CMJGameScene::DimAllButFlowers() { return 0; }
void CMJGameScene::ResetHandMarks() {}
int CMJGameScene::FindHandTile(int, int) { return -1; }
