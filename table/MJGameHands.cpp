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

BOOL CMJGameScene::HasHandTiles(int) { return FALSE; }
int CMJGameScene::GetHandFaces(int, int* faces) {
    if (faces != nullptr)
        for (int i = 0; i < kHandRecords; ++i)
            faces[i] = -1;
    return 0;
}
void CMJGameScene::BlankHandFaces(int) {}
void CMJGameScene::GetFaceTiles(int, int*) {}
void CMJGameScene::ClearTileList(int*) {}
void CMJGameScene::RemoveFromTileList(int*, int) {}
int CMJGameScene::CountTileList(const int*) { return 0; }
int CMJGameScene::LoadHandTiles(int, const int*) { return 0; }
int CMJGameScene::LoadHandTilesFromStart(int, const int*) { return 0; }

void CMJGame::InitHands() {}
void CMJGame::SetHandFaces(int, const int*) {}
void CMJGame::RemoveHandTile(int, int) {}
void CMJGame::FillOwnHand() {}
void CMJGame::RestoreHandsAndMelds() {}
void CMJGame::DimAllButListed() {}
void CMJGame::DropDraggedTile(int, int, int) {}
void CMJGame::DropDraggedTileAtCursor() {}
int CMJGame::GetTileSuit(int) { return -1; }
int CMJGame::GetTileValue(int) { return 0; }
int CMJGame::GetTileIndex(int) { return -10; }
void CMJGame::RevealHand(int, const int*) {}
void CMJGame::RevealHandWithDrawnTile(int, const int*) {}
void CMJGame::SetSeparateTile(int, int) {}
int CMJGame::CountOwnHandByIndex(int*) { return 0; }
int CMJGame::ListOwnHandTiles(int*, int count, int) { return count; }
int CMJGame::HasScoreExtras() { return 1; }

void CMJGameEx::PrepareKongChoice() {}
int CMJGameEx::HasScoreExtras() { return 0; }
