// The chi button's pick: the own tiles of every choice the chi offer lists
// stay clickable, all others are locked until the pick ends.

#include "tests/table/RobotFixture.h"

namespace robottest {
namespace {

using ChiPickTest = RobotFixture;

TEST_F(ChiPickTest, TheChiButtonLeavesTheTilesOfEveryChoiceClickable) {
    // The four of characters offered with three choices: 2-3, 3-5 and 5-6.
    OwnHand({-1, Characters(2), Characters(3), Characters(5), Characters(6), Characters(9), Honour(0), Dots(1)});
    auto& chi = game.m_ClaimOffers[3];
    chi.tile = Characters(4);
    const int choices[] = {Characters(2), Characters(3), Characters(3), Characters(5), Characters(5), Characters(6)};
    for (int i = 0; i < 6; ++i)
        chi.options[i] = choices[i];
    chi.optionCount = 6;
    Offer({3, 5});
    game.pointTo = kClockAtOwnSeat;

    game.OnChiButton();
    ASSERT_EQ(game.GetOperationMode(), 3);
    const MJTILE* own = game.m_handTiles[kOwnSeat];
    for (int place = 1; place <= 4; ++place)
        EXPECT_EQ(own[place].locked, 0) << "a tile of a choice, place " << place;
    for (int place = 5; place <= 7; ++place)
        EXPECT_EQ(own[place].locked, 1) << "no choice uses place " << place;

    // A chi offered later lists its own choices only.
    game.OnChiButton();
    ASSERT_EQ(game.GetOperationMode(), 0);
    for (int& option : chi.options)
        option = -1;
    chi.options[0] = Characters(9);
    chi.options[1] = Dots(1);
    chi.optionCount = 2;
    game.OnChiButton();
    for (int place = 1; place <= 7; ++place)
        EXPECT_EQ(own[place].locked, place == 5 || place == 7 ? 0 : 1) << place;
}

} // namespace
} // namespace robottest
