// The start of a hand: the reset, the dice, the deal seat by seat, the
// flowers and the first turn; the wild-tile effect, the self-drawn kong and
// hu offers and the start button.
#include "table/MJGame.h"

#include <string>

BOOL CMJGame::OnRoundStart() { return TRUE; }
void CMJGame::OnDiceRolled() {}
void CMJGame::OnDealSeat(int) {}
void CMJGame::OnDealDone() {}
void CMJGame::OnFlowerReveal(int) {}
void CMJGame::OnDealFinished() {}
void CMJGame::ShowWildTileEffect() {}
void CMJGame::OfferSelfKong() {}
void CMJGame::OfferSelfHu(int) {}
void CMJGame::ShowStartButton() {}
void CMJGameEx::HideStartButton() {}
