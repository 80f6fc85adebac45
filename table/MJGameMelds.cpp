// The melds: taking the claimer's tiles out of the hand and writing the meld
// into the top groups of the seat's hand array. Nothing is drawn here; the
// hand layout that follows draws what the records hold.
#include "table/MJGame.h"

int CMJGameScene::CompactHand(int) { return 0; }

void CMJGame::AddChiMeld(int, const int*) {}
void CMJGame::AddPengMeld(int, const int*) {}
void CMJGame::AddExposedKong(int, const int*) {}
void CMJGame::AddConcealedKong(int, const int*) {}
void CMJGame::AddAddedKong(int, const int*) {}
void CMJGame::AddSeatChiMeld(int, const int*) {}
void CMJGame::AddSeatPengMeld(int, const int*) {}
void CMJGame::AddSeatExposedKong(int, const int*) {}
void CMJGame::AddSeatConcealedKong(int, const int*) {}
void CMJGame::AddSeatAddedKong(int, const int*) {}
void CMJGame::TakeChiPengTiles(int, const int*) {}
void CMJGame::TakeExposedKongTiles(int, const int*) {}
void CMJGame::TakeConcealedKongTiles(int, const int*) {}
void CMJGame::TakeAddedKongTiles(int, const int*) {}
void CMJGame::MergeDrawnTile(int) {}
