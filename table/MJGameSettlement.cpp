// The settlement panel at the end of a hand, the ready icons, the wind
// marks, the waiting notice and the system bar's open word.
#include "table/MJGame.h"

#include <string>

void CMJGame::ShowSettlement(const BYTE*) {}
void CMJGame::OnSettlementClosed() {}
void CMJGame::ShowWaitForTable() {}
void CMJGame::OpenSystemBar() {}
void CMJGame::CloseSystemBar() {}
void CMJGameEx::ShowPlayerReady(int) {}
void CMJGameEx::HideReadyIcon(int) {}
