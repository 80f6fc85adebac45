#include "table/MJGameNotify.h"

BOOL CMJGameNotify::DispatchNotification(DWORD code, const BYTE* payload, int length) {
    return CGameNotifyHandler::DispatchNotification(code, payload, length);
}
BOOL CMJGameNotify::OnUserScores(const BYTE* payload, int length) {
    return CGameNotifyHandler::OnUserScores(payload, length);
}
BOOL CMJGameNotify::OnTableChanged(const BYTE* payload, int length) {
    return CGameNotifyHandler::OnTableChanged(payload, length);
}
void CMJGameNotify::OnRandomTableExtra(const BYTE*, int) {}
BOOL CMJGameNotify::OnRoundStart(const BYTE*, int) { return TRUE; }
BOOL CMJGameNotify::OnRoundResult(const BYTE*, int) { return TRUE; }
BOOL CMJGameNotify::OnPlayerStarted(const BYTE*, int) { return TRUE; }
BOOL CMJGameNotify::OnTileDiscarded(const BYTE*, int) { return TRUE; }
BOOL CMJGameNotify::OnTileDrawn(const BYTE*, int) { return TRUE; }
BOOL CMJGameNotify::OnLookAtCardsAsked(const BYTE*, int) { return TRUE; }
BOOL CMJGameNotify::OnLookOnPermission(const BYTE*, int) { return TRUE; }
BOOL CMJGameNotify::OnHandResent(const BYTE*, int) { return TRUE; }
BOOL CMJGameNotify::OnTurnTimeout(const BYTE*, int) { return TRUE; }
BOOL CMJGameNotify::OnPengCall(const BYTE*, int) { return TRUE; }
BOOL CMJGameNotify::OnPengMeld(const BYTE*, int) { return TRUE; }
BOOL CMJGameNotify::OnChiCall(const BYTE*, int) { return TRUE; }
BOOL CMJGameNotify::OnChiMeld(const BYTE*, int) { return TRUE; }
BOOL CMJGameNotify::OnGangCall(const BYTE*, int) { return TRUE; }
BOOL CMJGameNotify::OnGangMeld(DWORD, const BYTE*, int) { return TRUE; }
BOOL CMJGameNotify::OnFlowerReplaced(const BYTE*, int) { return TRUE; }
BOOL CMJGameNotify::OnForcedExit(const BYTE*, int) { return TRUE; }
BOOL CMJGameNotify::OnPlayerLeftOrBack(const BYTE*, int) { return TRUE; }
BOOL CMJGameNotify::OnWaitForTable(const BYTE*, int) { return TRUE; }
BOOL CMJGameNotify::OnRankingPage(const BYTE*, int) { return TRUE; }
long long CMJGameNotify::RequiredLength(DWORD, const BYTE*, int) { return 0; }
