/*
 * Moves the typed amount from the safe box into the game. OnOK reads the amount, runs the
 * protection step and then Take. A success replaces the server's text with a message naming the
 * game and adds the amount to the recent takes. The dialog closes with IDOK on success and
 * IDCANCEL on a failed take.
 */
#include "client/SafeBoxTakeDlg.h"

#include "client/GameApp.h"
#include "client/SafeBoxFlow.h"

IMPLEMENT_DYNAMIC(CSafeBoxTakeDlg, CSafeBoxAmountDlg)

void CSafeBoxTakeDlg::OnOK() {
    int amount = 0;
    if (!ReadAmount(amount))
        return;
    CGameApp* app = CGameApp::GetApp();
    if (!app)
        return;
    CSafeBoxFlow flow(*app);
    int answer = 0;
    // A cancelled or failed protection step leaves the dialog open.
    if (flow.AskProtection(answer) != CSafeBoxFlow::Protection::Answered)
        return;
    std::string text;
    const BOOL taken = flow.Take(amount, answer, text);
    if (taken) {
        text = "银子已经成功划入 " + m_strGameName;
        RememberAmount(amount);
    }
    CSafeBoxFlow::ShowInfo(text);
    EndDialog(taken ? IDOK : IDCANCEL);
}
