// Operations of the game object that the engine hooks, the router and the
// tile controls call and that belong to the table's later parts (table
// commands, round start, settlement, robot). Until those parts are filled
// in, each does nothing and answers "nothing there".
#include "table/MJGame.h"

void CMJGame::ResetRuleState() {}
void CMJGame::OnClockMoving(void*) {}
void CMJGame::HideDiscardSprite() {}
