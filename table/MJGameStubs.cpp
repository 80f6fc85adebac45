// Operations of the game object that the engine hooks, the router and the
// tile controls call and that belong to the table's later parts (table
// commands, round start, settlement, robot). Until those parts are filled
// in, each does nothing and answers "nothing there".
#include "table/MJGame.h"

void CMJGame::ResetRuleState() {}
void CMJGame::LoadRobotWeights() {}
void CMJGame::LayoutControlBar() {}
void CMJGame::ShowStartButton() {}
void CMJGame::ToggleAutoPlay() {}
void CMJGame::QuerySeatStateIfOffline() {}
void CMJGame::ShowLookAtCardsButton() {}
void CMJGame::PlayMusic(BOOL) {}
void CMJGame::OnDiceRolled() {}
void CMJGame::OnDealSeat(int) {}
void CMJGame::OnDealDone() {}
void CMJGame::OnFlowerReveal(int) {}
void CMJGame::OnDealFinished() {}
void CMJGame::ShowWildTileEffect() {}
void CMJGame::OfferSelfKong() {}
void CMJGame::OfferSelfHu(int) {}
void CMJGame::RequestLookAtCards() {}
void CMJGame::ChangeTableStyle() {}
void CMJGame::SortOwnHand() {}
void CMJGame::TakeScreenshot() {}
void CMJGame::ChangeTable() {}
void CMJGame::SendRequest201302() {}
void CMJGame::OnClockMoving(void*) {}
void CMJGame::OpenSystemBar() {}
void CMJGame::CloseSystemBar() {}
void CMJGame::HideDiscardSprite() {}
