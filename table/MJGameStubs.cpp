// Operations of the game object that the mahjong level leaves empty: the
// product's table overrides what it needs of them.
#include "table/MJGame.h"

void CMJGame::ResetRuleState() {}
void CMJGame::OnClockMoving(void*) {}
