// The turn state: operation modes, the turn clock, the claim bar, the start
// of play and the action buttons.
#include "table/MJGame.h"

void CMJGame::OnStartButton() {}
void CMJGame::OnChiButton() {}
void CMJGame::OnPengButton() {}
void CMJGame::OnGangButton() {}
void CMJGame::OnHuButton() {}
void CMJGame::OnPassButton() {}
int CMJGame::GetOperationMode() { return 0; }
int CMJGame::KW_GetPointTo() { return 0; }
