// The table reset and the restoring of a running game from the state area.
#include "table/MJGame.h"

void CMJGame::ResetTable() {}
void CMJGame::RestoreRunningGame() {}
void CMJGameEx::ShowJokerIndicator() {}
