// Tile actions by operation mode, the game object's action requests and the
// kong, peng and chi actions.
#include "table/MJGame.h"

static_assert(sizeof(CMJGame::ClaimOffer) == 49 * 4, "a claim offer is 49 words");

void CMJGame::ClearPlaying() { m_bPlaying = 0; }
int CMJGame::ReplaceFlower(int) { return 0; }
int CMJGame::DiscardTile(int) { return 0; }
int CMJGame::MeldChi() { return 0; }
int CMJGame::DeclareConcealedKong(int) { return 0; }
int CMJGame::DeclareAddedKong(int) { return 0; }
int CMJGame::MeldExposedKong() { return 0; }
int CMJGame::MeldPeng() { return 0; }
BOOL CMJGame::MayOfferKong(int, int, int) { return FALSE; }

void CMJGameEx::ResetRuleState() {}
void CMJGameEx::SetPlaying() { m_bPlaying = 1; }
void CMJGameEx::SetPlayingFlag(BOOL value) { m_bPlaying = value; }
