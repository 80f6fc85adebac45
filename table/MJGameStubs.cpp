// Operations of the game object that the engine hooks, the router and the
// tile controls call and that belong to the table's later parts (scene
// set-up, layout, turn clock, actions, round start, effects). Until those
// parts are filled in, each does nothing and answers "nothing there".
#include "table/MJGame.h"

void CMJGame::LoadImages() {}
DWORD CMJGame::GetTableBackImage() { return 0; }
void CMJGame::ClearPlaying() {}
void CMJGame::ResetRuleState() {}
void CMJGame::CreateToolbars() {}
void CMJGame::CreateClockSprites() {}
void CMJGame::CreateScorePlane() {}
void CMJGame::CreateWindMarks() {}
void CMJGame::CreateBuffPanels() {}
void CMJGame::CreateDiceAnimations() {}
void CMJGame::SetupTableMouse() {}
void CMJGame::CreateEffects() {}
void CMJGame::LoadRobotWeights() {}
void CMJGame::ResetTable() {}
void CMJGame::CreateSprites() {}
void CMJGame::LayoutControlBar() {}
void CMJGame::ReleaseStyleImages() {}
void CMJGame::RelayoutAll(int) {}
void CMJGame::RestoreRunningGame() {}
void CMJGame::ShowStartButton() {}
void CMJGame::OnStartButton() {}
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
void CMJGame::LayoutWall() {}
void CMJGame::LayoutHand(int) {}
void CMJGame::LayoutLastDiscards(int) {}
void CMJGame::RequestLookAtCards() {}
void CMJGame::OnChiButton() {}
void CMJGame::OnPengButton() {}
void CMJGame::OnGangButton() {}
void CMJGame::OnHuButton() {}
void CMJGame::OnPassButton() {}
void CMJGame::ChangeTableStyle() {}
void CMJGame::SortOwnHand() {}
void CMJGame::TakeScreenshot() {}
void CMJGame::ChangeTable() {}
void CMJGame::SendRequest201302() {}
void CMJGame::OnClockMoving(void*) {}
void CMJGame::OpenSystemBar() {}
void CMJGame::CloseSystemBar() {}
void CMJGame::HideDiscardSprite() {}
void CMJGame::SortHandTiles(MJTILE*, int, int) {}
Entity* CMJGame::GetNotePlane() { return nullptr; }
Entity* CMJGame::GetSystemBar() { return nullptr; }
void CMJGame::ShowSystemBarArrow() {}
Entity* CMJGame::GetSortSprite() { return nullptr; }
int CMJGame::IsSystemBarOpen() { return 0; }
int CMJGame::OnOtherEvent(DWORD, void*, DWORD) { return 1; }

int CMJGame::GetOperationMode() { return 0; }
int CMJGame::KW_GetPointTo() { return 0; }
int CMJGame::GetRaisedTileY() { return 0; }
int CMJGame::GetRestingTileY() { return 0; }
void CMJGame::GetOtherFaceTiles(int, int* others) {
    if (others != nullptr)
        others[0] = others[1] = others[2] = -1;
}
BOOL CMJGame::HasDimmedOwnTile() { return FALSE; }
void CMJGame::ReplaceOwnHandTiles() {}
void CMJGame::GetHandArea(int, RECT* rect) {
    if (rect != nullptr)
        *rect = RECT{};
}
int CMJGame::HitTestOwnColumn(int, int) { return -1; }
void CMJGame::MoveDraggedTile(int) {}
void CMJGame::ReplaceFlower(int) {}
void CMJGame::DiscardTile(int) {}
void CMJGame::MeldChi() {}
void CMJGame::DeclareConcealedKong(int) {}
void CMJGame::DeclareAddedKong(int) {}
void CMJGame::GetBlankTilePicture(ImageDesc* out) {
    if (out != nullptr)
        *out = ImageDesc{};
}
