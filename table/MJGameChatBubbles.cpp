// Chat lines as speech bubbles beside the seats, and the offline icons.
#include "table/MJGame.h"

#include <string>

void CMJGame::QuerySeatStateIfOffline() {}
void CMJGameEx::ShowChatBubble(const BYTE*, int) {}
void CMJGameEx::SetOfflineFlags(const int*) {}
