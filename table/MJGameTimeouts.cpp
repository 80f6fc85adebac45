// The time-out actions: what the client does when the turn countdown runs
// out, and the own draw.
#include "table/MJGame.h"

void CMJGameEx::OnTimeoutAction() {}
int CMJGameEx::DrawOwnTile() { return 0; }
void CMJGameEx::KillSeatQueryTimer() {}
