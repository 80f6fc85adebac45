// A looker-on asks to see the watched hand with the "看牌" button, clicked
// with the display's mouse on the real table: the request goes once however
// fast the clicks come, and again only after the button's rest.

#include "platform/display/Headless.h"
#include "table/TableState.h"
#include "tests/table/ClickPlayFixture.h"
#include "tools/player/ScreenPoint.h"

namespace lookatcards {
namespace {

using namespace tableplay;

// The button rests this long after a request.
constexpr uint64_t kRestMs = 15000;

class LookAtCardsClicks : public ClickPlayFixture {
protected:
    // The client enters as a looker-on of a hand in play: the table shows
    // the watched hand's backs and the "看牌" button.
    void OpenTable() override {
        app.SetLookOn(TRUE);
        info.SetStart(14, 1);
        ClickPlayFixture::OpenTable();
    }
    bool Move() override { return false; }

    // The button's screen point; FALSE while it shows nothing to click.
    bool ButtonPoint(POINT* out) {
        ControlRecord* button = game.m_pLookAtCardsButton;
        return button != nullptr && EntityScreenPoint(view->m_hWnd, game.GetEntity(button->entityId), out);
    }
    int Asked() { return request.Count(gamecode::kReqLookAtCards); }
};

TEST_F(LookAtCardsClicks, TwoClicksInOneFrameAskOnceAndTheRestEndsAfterFifteenSeconds) {
    ASSERT_FALSE(game.HasHandTiles(kOwnSeat)) << "the watched hand shows its backs";
    POINT at{};
    ASSERT_TRUE(ButtonPoint(&at));

    // Both clicks are in the view's queue before the engine's next frame.
    platform::headless::Click(at.x, at.y);
    platform::headless::Click(at.x + 6, at.y);
    Run(kSettleMs);
    EXPECT_EQ(Asked(), 1);

    // A click while the button rests asks nothing.
    platform::headless::Click(at.x, at.y);
    Run(kSettleMs);
    EXPECT_EQ(Asked(), 1);

    // After the rest a click asks again.
    Run(kRestMs, kWaitStepMs);
    ASSERT_TRUE(ButtonPoint(&at));
    platform::headless::Click(at.x, at.y);
    Run(kSettleMs);
    EXPECT_EQ(Asked(), 2);
}

} // namespace
} // namespace lookatcards
