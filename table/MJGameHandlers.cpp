// The game notifications' handlers. Each answers TRUE: the notification was
// taken. They change nothing yet; the table's play fills them.
#include "table/MJGame.h"

BOOL CMJGame::OnRoundStart() { return TRUE; }
BOOL CMJGame::OnRoundResult(const BYTE*, int) { return TRUE; }
BOOL CMJGame::OnFlowerReplaced(const BYTE*, int) { return TRUE; }
BOOL CMJGame::OnTileDiscarded(const BYTE*, int) { return TRUE; }
BOOL CMJGame::OnTileDrawn(const BYTE*, int) { return TRUE; }
BOOL CMJGame::OnTurnTimeout(const BYTE*, int) { return TRUE; }
BOOL CMJGame::OnPengMeld(const BYTE*, int) { return TRUE; }
BOOL CMJGame::OnPengCall(const BYTE*, int) { return TRUE; }
BOOL CMJGame::OnChiMeld(const BYTE*, int) { return TRUE; }
BOOL CMJGame::OnChiCall(const BYTE*, int) { return TRUE; }
BOOL CMJGame::OnGangCall(const BYTE*, int) { return TRUE; }
BOOL CMJGame::OnGangMeld(DWORD, const BYTE*, int) { return TRUE; }
BOOL CMJGame::OnHandResent(const BYTE*, int) { return TRUE; }
BOOL CMJGame::OnLookOnChanged(const BYTE*, int) { return TRUE; }
BOOL CMJGame::OnPlayerLeftOrBack(const BYTE*, int) { return TRUE; }
void CMJGame::ShowWaitForTable() {}

// ---- Voices and effects the handlers use (filled in with their parts).
const char* CMJGame::GetVoiceName(int) { return ""; }
std::string CMJGame::GetVoiceFolder(int) { return std::string(); }
void CMJGame::PlayVoice(int, const char*) {}
void CMJGame::PlayTileVoice(int, int) {}
void CMJGame::PlayWinEffect(int) {}
BOOL CMJGame::IsOwnMeldInPlace(int, int) { return FALSE; }
void CMJGameEx::RevealConcealedKongs(int) {}
void CMJGameEx::ShowSettlement(const BYTE*) {}
