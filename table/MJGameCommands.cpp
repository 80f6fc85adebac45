// The table's commands (look at cards, screenshot, music, table style,
// sorting, changing the table), the control bar's layout and the winning
// effect.
#include "table/MJGame.h"

#include <string>

void CMJGame::LayoutControlBar() {}
void CMJGame::RequestLookAtCards() {}
void CMJGame::ChangeTableStyle() {}
void CMJGame::SortOwnHand() {}
void CMJGame::TakeScreenshot() {}
void CMJGame::ChangeTable() {}
void CMJGame::SendRequest201302() {}
void CMJGame::PlayMusic(BOOL) {}
void CMJGame::ShowLookAtCardsButton() {}
void CMJGame::PlayWinEffect(int) {}
