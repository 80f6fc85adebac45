#include "app/MJGameNotifyEx.h"

BOOL CMJGameNotifyEx::DispatchNotification(DWORD code, const BYTE* payload, int length) {
    return CMJGameNotify::DispatchNotification(code, payload, length);
}
BOOL CMJGameNotifyEx::OnExitRequest(const BYTE*, int) { return TRUE; }
BOOL CMJGameNotifyEx::OnExitReply(const BYTE*, int) { return TRUE; }
BOOL CMJGameNotifyEx::OnOfflineSeats(const BYTE*, int) { return TRUE; }
BOOL CMJGameNotifyEx::OnPlayerQuit(const BYTE* p, int l) { return CMJGameNotify::OnPlayerQuit(p, l); }
BOOL CMJGameNotifyEx::OnChatText(const BYTE* p, int l) { return CMJGameNotify::OnChatText(p, l); }
BOOL CMJGameNotifyEx::OnPlayerSitDown(const BYTE* p, int l) { return CMJGameNotify::OnPlayerSitDown(p, l); }
BOOL CMJGameNotifyEx::OnPlayerLeaveTable(const BYTE* p, int l) { return CMJGameNotify::OnPlayerLeaveTable(p, l); }
BOOL CMJGameNotifyEx::OnRandomTable(const BYTE* p, int l) { return CMJGameNotify::OnRandomTable(p, l); }
BOOL CMJGameNotifyEx::OnRoundResult(const BYTE*, int) { return TRUE; }
BOOL CMJGameNotifyEx::OnPlayerStarted(const BYTE*, int) { return TRUE; }
BOOL CMJGameNotifyEx::OnRankingPage(const BYTE*, int) { return TRUE; }
