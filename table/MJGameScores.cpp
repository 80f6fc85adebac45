// The score display in the centre of the table and the dealer dice beside
// the dealer's hand.
#include "table/MJGame.h"

void CMJGameEx::ShowScores() {}
void CMJGameEx::ShowDealerDice() {}
void CMJGameEx::HideDealerDice() {}
