// The own flower replaced with the mouse at the test server's table: while
// the replacement tile is on its way the turn is still the own, so a second
// click (a double click, a click queued while the request blocked) throws
// nothing, and the replacement arrives as the own draw of that turn.

#include <vector>

#include "platform/display/Headless.h"
#include "rules/QorvTable.h"
#include "tests/table/ClickPlayFixture.h"
#include "tools/player/ScreenPoint.h"

namespace flowerwait {
namespace {

using namespace tableplay;

constexpr int kWallTiles = 144;
constexpr int32_t kFirstFlower = 136;
constexpr int kFlowers = 8;
// Tiles the deal gives at four chairs (13 each, the dealer's fourteenth).
constexpr int kDealt = 53;

class FlowerClicks : public ClickPlayFixture {
protected:
    bool Move() override { return false; }

    // A wall of the seed's hand 1 whose first eight draws from the front are
    // the flowers: whoever deals, the own seat's first draw is one. The other
    // tiles lie spread, so that no chair is dealt a run of one face. Empty
    // when the seed puts the indicator among those draws.
    static std::vector<int32_t> FlowersFirst(uint32_t seed) {
        mjserver::TableOptions options = ClickTableOptions(seed);
        for (int32_t tile = 0; tile < kWallTiles; ++tile)
            options.wall.push_back(tile);
        mjserver::CMJServerTable probe(options, {});
        for (int c = 0; c < 4; ++c)
            probe.SetPlayer(c, kUserBase + c, false);
        if (!probe.StartHand())
            return {};
        const int head = probe.Rules()->WallStart();
        const int indicator = probe.Rules()->IndicatorPos();
        auto at = [](int position) { return ((position % kWallTiles) + kWallTiles) % kWallTiles; };
        for (int k = -2; k < kFlowers + 2; ++k)
            if (at(head + kDealt + k) == indicator)
                return {};
        std::vector<int32_t> order(kWallTiles, -1);
        for (int k = 0; k < kFlowers; ++k)
            order[static_cast<size_t>(at(head + kDealt + k))] = kFirstFlower + k;
        int32_t next = 0;
        for (int32_t& slot : order)
            if (slot < 0)
                slot = (next++ * 37) % kFirstFlower;
        return order;
    }

    bool PointOfOwnTile(int place, POINT* out) {
        const MJTILE* record = game.GetTileRecord(kTileKindHand, kOwnSeat, place);
        if (record == nullptr || !record->shown || !record->inHand || record->nObject == 0)
            return false;
        const MJENTITY* entry = game.GetTileEntity(record->nObject);
        return entry != nullptr && EntityScreenPoint(view->m_hWnd, entry->entity, out);
    }
};

TEST_F(FlowerClicks, AClickWhileTheFlowersReplacementIsOnItsWaySendsNothing) {
    std::vector<int32_t> wall;
    uint32_t seed = 1;
    for (; seed < 40 && wall.empty(); ++seed)
        wall = FlowersFirst(seed);
    ASSERT_FALSE(wall.empty());
    mjserver::TableOptions options = ClickTableOptions(seed - 1);
    options.wall = wall;
    MakeTable(options);
    ASSERT_TRUE(ClickStart());

    // The claim window before the own turn runs out, the client draws: a
    // flower, the only tile it may play.
    const MJTILE& drawn = game.m_handTiles[kOwnSeat][0];
    ASSERT_TRUE(RunUntil([&] {
        return table->GetPhase() == CMJServerTable::Phase::Act && table->TurnChair() == kOwnChair && drawn.shown &&
               drawn.inHand && drawn.nFace >= kFirstFlower;
    }));
    Run(kSettleMs); // the drawn tile flies in
    const int discards = request.Count(gamecode::kReqDiscard);
    POINT flowerAt{};
    POINT otherAt{};
    ASSERT_TRUE(PointOfOwnTile(0, &flowerAt));
    ASSERT_TRUE(PointOfOwnTile(1, &otherAt));

    // The flower clicked: the server answers at once, the replacement is
    // shown 200 ms later. Another tile clicked meanwhile.
    platform::headless::Click(flowerAt.x, flowerAt.y);
    for (int frame = 0; frame < 50 && request.Count(gamecode::kReqFlower) == 0; ++frame)
        Run(1);
    ASSERT_EQ(request.Count(gamecode::kReqFlower), 1);
    platform::headless::Click(otherAt.x, otherAt.y);
    Run(kSettleMs);

    EXPECT_EQ(request.Count(gamecode::kReqDiscard), discards) << "no tile thrown while the replacement came";
    EXPECT_EQ(table->TurnChair(), kOwnChair);
    EXPECT_EQ(table->GetPhase(), CMJServerTable::Phase::Act);
    // The replacement is the own turn's drawn tile.
    EXPECT_TRUE(drawn.shown && drawn.inHand);
    EXPECT_LT(drawn.nFace, kFirstFlower);
    EXPECT_EQ(game.KW_GetPointTo(), 6);
    ExpectAgrees("the replacement arrived");
}

} // namespace
} // namespace flowerwait
