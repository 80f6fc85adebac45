/*
 * The deposit dialog's OK reads and checks the amount, then asks for confirmation with the game
 * name and amount. It runs the deposit through CSafeBoxFlow, and on success it tells the player,
 * remembers the amount and closes with IDOK. A refusal at any step leaves the dialog open.
 */
#include "client/SafeBoxDepositDlg.h"

#include <cstdio>

#include "client/GameApp.h"
#include "client/SafeBoxFlow.h"

IMPLEMENT_DYNAMIC(CSafeBoxDepositDlg, CSafeBoxAmountDlg)

void CSafeBoxDepositDlg::OnOK() {
    int amount = 0;
    if (!ReadAmount(amount))
        return;
    char question[512];
    std::snprintf(question, sizeof question, "确定要从【%s】划出【%d两】银子到保险箱?", m_strGameName.c_str(), amount);
    int countdown = CSafeBoxFlow::kNoCountdown;
    if (CGameApp::ShowMessageBox(question, "确定", "取消", &countdown, CSafeBoxFlow::kQuestionStyle) != IDOK)
        return;
    CGameApp* app = CGameApp::GetApp();
    if (!app)
        return;
    std::string text;
    // On failure text holds the session's message, or the generic failure text.
    if (!CSafeBoxFlow(*app).Deposit(amount, text)) {
        CSafeBoxFlow::ShowInfo(text);
        return;
    }
    CSafeBoxFlow::ShowInfo("银子已经存入保险箱！");
    RememberAmount(amount);
    EndDialog(IDOK);
}
