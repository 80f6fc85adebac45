// The scene level of the game object: the seat model over the game object's
// own copy of the geometry numbers, the tile rules with the hand's wild
// tiles, the table constants and the sound-resource player.
#include "table/MJGame.h"

#include "rules/ClaimChecks.h"
#include "rules/TileCoding.h"
#include "table/MJGameApp.h"
#include "table/MJGameInfo.h"

CMJGameScene::CMJGameScene() {
    m_seatModel.m_nViewMode = 1;
}

CMJGameScene::~CMJGameScene() = default;

// ---- Seat model: every operation answers over the game object's own copy.

void CMJGameScene::GetNeighbourChairs(int chair, int* a, int* b) {
    m_seatModel.GetNeighbourChairs(chair, a, b);
}
void CMJGameScene::GetOtherRelativeSeats(int seat, int* a, int* b) {
    m_seatModel.GetOtherRelativeSeats(seat, a, b);
}
int CMJGameScene::GetChairOfRelativeSeat(int seat) { return m_seatModel.GetChairOfRelativeSeat(seat); }
int CMJGameScene::GetNextTurnChair(int chair) { return m_seatModel.GetNextTurnChair(chair); }
int CMJGameScene::GetPrevTurnChair(int chair) { return m_seatModel.GetPrevTurnChair(chair); }
int CMJGameScene::GetOppositeChair(int chair) { return m_seatModel.GetOppositeChair(chair); }
int CMJGameScene::GetRelativeSeat(int chair) { return m_seatModel.GetRelativeSeat(chair); }
int CMJGameScene::GetPrevChair(int chair) { return m_seatModel.GetPrevChair(chair); }
int CMJGameScene::GetNextChair(int chair) { return m_seatModel.GetNextChair(chair); }
int CMJGameScene::GetTableViewWidth() { return m_seatModel.GetTableViewWidth(); }
int CMJGameScene::GetTableViewHeight() { return m_seatModel.GetTableViewHeight(); }
void CMJGameScene::PlaySoundRes(UINT id, DWORD flags) { m_seatModel.PlaySoundRes(id, flags); }

CMJGameInfo* CMJGameScene::GetGameInfo() {
    CMJGameApp* app = GetMJGameApp();
    return app != nullptr ? app->GetGameInfo() : nullptr;
}

// ---- Tile rules.

namespace {

// The hand's two wild tiles from the start record; none without a record.
void GetWildTiles(CMJGameScene& scene, int* a, int* b) {
    *a = mj::kNoTile;
    *b = mj::kNoTile;
    if (CMJGameInfo* info = scene.GetGameInfo()) {
        *a = info->GetJokerTileA();
        *b = info->GetJokerTileB();
    }
}

using Finder = int (*)(const mj::TileId*, int, mj::TileId, mj::TileId, mj::TileId, mj::RuleFlags, mj::TileId*,
                       int);

// Runs a finder over the 32-id hand and tests the claim bit of its answer;
// a caller without an out list gets a scratch one.
BOOL FindWith(CMJGameScene& scene, Finder finder, int bit, const int* hand, int tile, int* out) {
    if (hand == nullptr)
        return FALSE;
    int scratch[kHandRecords];
    int a = 0;
    int b = 0;
    GetWildTiles(scene, &a, &b);
    int result = finder(hand, kHandRecords, tile, a, b, scene.GetRuleFlags(), out != nullptr ? out : scratch,
                        kHandRecords);
    return (result & bit) != 0;
}

} // namespace

BOOL CMJGameScene::CanGangWith(const int* hand, int tile, int* out) {
    return FindWith(*this, mj::FindGangTiles, mj::kClaimGang, hand, tile, out);
}

BOOL CMJGameScene::CanChiWith(const int* hand, int tile, int* out) {
    return FindWith(*this, mj::FindChiTiles, mj::kClaimChi, hand, tile, out);
}

BOOL CMJGameScene::CanPengWith(const int* hand, int tile, int* out) {
    return FindWith(*this, mj::FindPengTiles, mj::kClaimPeng, hand, tile, out);
}

BOOL CMJGameScene::IsFlower(int tile) {
    int a = 0;
    int b = 0;
    GetWildTiles(*this, &a, &b);
    return mj::IsFlowerTile(tile, a, b, GetRuleFlags()) != 0;
}

BOOL CMJGameScene::IsJoker(int tile) {
    int a = 0;
    int b = 0;
    GetWildTiles(*this, &a, &b);
    return mj::IsJokerTile(tile, a, b, GetRuleFlags()) != 0;
}

BOOL CMJGameScene::IsJokerSubstitute(int tile) {
    int a = 0;
    int b = 0;
    GetWildTiles(*this, &a, &b);
    return mj::IsJokerSubstituteTile(tile, a, b, GetRuleFlags()) != 0;
}

// ---- Table constants of the scene (the product's table has its own).

DWORD CMJGameScene::GetRuleFlags() { return 0; }
int CMJGameScene::GetConstantOne() { return 1; }
int CMJGameScene::GetTileTotal() { return 152; }
int CMJGameScene::GetFlowerCount() { return 0; }
int CMJGameScene::GetHandPlaceCount() { return 18; }
int CMJGameScene::GetMaxHandTiles() { return 14; }

// ---- Pictures: the records live at the game level.

MJTILE* CMJGameScene::GetTileRecord(int, int, int) { return nullptr; }
int CMJGameScene::GetTilePicture(int tile) { return TileFrameIndex(tile); }
