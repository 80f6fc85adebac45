// Tile actions by operation mode, the game object's action requests and the
// kong, peng and chi actions.
#include "table/MJGame.h"

void CMJGame::ClearPlaying() {}
void CMJGame::ReplaceFlower(int) {}
void CMJGame::DiscardTile(int) {}
void CMJGame::MeldChi() {}
void CMJGame::DeclareConcealedKong(int) {}
void CMJGame::DeclareAddedKong(int) {}
