// The claim bar and the action buttons: start, peng, kong, chi, hu, pass.
#include "table/MJGame.h"

void CMJGame::ShowClaimButtons(BOOL) {}
void CMJGame::CancelClaimOptions() {}
void CMJGame::BeginPlay() {}
int CMJGame::OnHuAction() { return 0; }
void CMJGame::OnStartButton() {}
void CMJGame::OnChiButton() {}
void CMJGame::OnPengButton() {}
void CMJGame::OnGangButton() {}
void CMJGame::OnHuButton() { OnHuAction(); }
void CMJGame::OnPassButton() {}
void CMJGameEx::ShowClaimButton(int, BOOL) {}
void CMJGameEx::SetToolButtonsShown(BOOL) {}
