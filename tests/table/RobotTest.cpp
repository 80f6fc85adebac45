// The robot: the scores of the hands it may leave, the tile it discards, the
// claim it takes, its own kongs, its pace, and the weights of the game ini.

#include <algorithm>
#include <string>
#include <vector>

#include "tests/table/RobotFixture.h"

namespace robottest {
namespace {

using Calls = std::vector<std::string>;

// East wind, 1 and 1 of characters, three 5 of dots, 2-3-4 and 6-7-8 of
// bamboo, 5 and 9 of characters.
std::vector<int> EastHand() {
    return {Honour(0),   Characters(1), Characters(1, 1), Dots(5), Dots(5, 1), Dots(5, 2), Bamboo(2),
            Bamboo(3),   Bamboo(4),     Bamboo(6),        Bamboo(7), Bamboo(8), Characters(5), Characters(9)};
}
// 5 of characters, 1 and 1 of characters, three 5 of dots, 2-3-4 and 6-7-8
// of bamboo, East wind and the red dragon (tile index 35).
std::vector<int> TieHand() {
    return {Characters(5), Characters(1), Characters(1, 1), Dots(5), Dots(5, 1), Dots(5, 2), Bamboo(2),
            Bamboo(3),     Bamboo(4),     Bamboo(6),        Bamboo(7), Bamboo(8), Honour(0),  Honour(4)};
}
constexpr int kTieEast = 12;

class RobotTest : public RobotFixture {
protected:
    // The score of leaving out each own record, with the live counts of
    // what the own seat sees and no melds.
    std::vector<long long> Scores() {
        int hand[kHandRecords];
        std::fill(hand, hand + kHandRecords, -1);
        for (int i = 0; i < 14; ++i)
            if (game.m_handTiles[kOwnSeat][i].shown)
                hand[i] = game.m_handTiles[kOwnSeat][i].nFace;
        int live[CMJGameEx::kRobotIndexes];
        game.CountSeenTiles(live);
        for (int& n : live)
            n = 4 - n;
        const int melds[CMJGameEx::kRobotSuits] = {};
        std::vector<long long> scores;
        for (int i = 0; i < 14; ++i)
            scores.push_back(game.ScoreRobotDiscard(hand, live, melds, i));
        return scores;
    }
};

TEST_F(RobotTest, DefaultWeightsScoreTheExampleHandsAndTheBestGoes) {
    OwnHand(EastHand());
    std::vector<long long> scores = Scores();
    EXPECT_EQ(scores[0], 566) << "East";
    EXPECT_EQ(scores[12], 560) << "5 of characters";
    EXPECT_EQ(scores[13], 560) << "9 of characters";
    for (int i = 1; i < 12; ++i)
        EXPECT_LE(scores[i], 506) << i;
    EXPECT_EQ(game.ChooseRobotDiscard(), 0);

    OwnHand(TieHand());
    scores = Scores();
    EXPECT_EQ(scores[kTieEast], 560) << "East";
    EXPECT_EQ(scores[13], 560) << "the red dragon";
    EXPECT_EQ(scores[0], 558) << "5 of characters";
    EXPECT_EQ(game.ChooseRobotDiscard(), kTieEast) << "a tie goes to the lower record";
}

TEST_F(RobotTest, TilesSeenElsewhereCountAndNoOtherFaceDoes) {
    OwnHand({Dots(5), Dots(5, 1), -1});
    game.m_handTiles[kOwnSeat][3] = game.m_handTiles[kOwnSeat][0];
    game.m_handTiles[kOwnSeat][3].inHand = 0; // an own meld tile
    game.m_handTiles[kOwnSeat][3].nFace = Bamboo(1);
    Discard(0, 0, Dots(5, 2));
    Discard(0, 1, Dots(5, 3), 0);               // face down: not seen
    Discard(1, 0, Flower(1));                   // a flower has an index of its own
    Discard(2, 0, 150);                         // the last suit of the coding
    Discard(2, 1, kBlankFace);
    Meld(1, 17, Bamboo(1, 1), 1);
    Meld(2, 17, kBlankFace, 2);                 // a concealed kong lies face down
    Meld(2, 16, -1, 2);
    Meld(2, 15, 152, 2);                        // no tile
    MJTILE& hidden = game.m_handTiles[0][1];    // another seat's standing tile
    hidden.nFace = Bamboo(1, 2);
    hidden.shown = 1;
    hidden.inHand = 1;

    int seen[CMJGameEx::kRobotIndexes];
    game.CountSeenTiles(seen);
    int expected[CMJGameEx::kRobotIndexes] = {};
    expected[25] = 3; // two in the own hand, one face-up discard
    expected[11] = 2; // the own meld and one at the top
    expected[42] = 1;
    expected[57] = 1;
    for (int i = 0; i < CMJGameEx::kRobotIndexes; ++i)
        EXPECT_EQ(seen[i], expected[i]) << "index " << i;
    EXPECT_EQ(game.ChooseRobotDiscard(), 0);
}

TEST_F(RobotTest, TheRobotTakesTheBestClaimOrItsTurn) {
    const struct Case {
        const char* name;
        std::vector<int> offers;
        int pointTo;
        std::vector<int> hand;
        int joker = -1;
        int lockedPlace = -1;
        int wildRunChair = -1;
        Calls calls;
    } cases[] = {
        {"hu before everything", {4, 2, 1, 5}, 0, {}, -1, -1, -1, {"OnHuButton"}},
        {"a kong on a discard before a peng", {2, 1, 5}, 0, {}, -1, -1, -1, {"OnGangButton"}},
        {"peng", {1, 5}, 0, {}, -1, -1, -1, {"OnPengButton"}},
        {"no chi: pass", {3, 5}, 0, {}, -1, -1, -1, {"OnPassButton"}},
        {"the best discard", {}, kClockAtOwnSeat, EastHand(), -1, -1, -1, {"DiscardTile 0"}},
        {"a flower is replaced", {}, kClockAtOwnSeat,
         [] {
             std::vector<int> hand = EastHand();
             hand[0] = Flower(2);
             return hand;
         }(),
         -1, -1, -1, {"ReplaceFlower 0"}},
        {"a wild tile stays", {}, kClockAtOwnSeat, EastHand(), Honour(0), -1, -1, {"DiscardTile 12"}},
        {"a locked tile stays", {}, kClockAtOwnSeat, EastHand(), -1, 0, -1, {"DiscardTile 12"}},
        {"another chair's wild run: the drawn tile", {}, kClockAtOwnSeat, TieHand(), -1, -1, 2, {"DiscardTile 0"}},
        {"the own wild run does not bind", {}, kClockAtOwnSeat, TieHand(), -1, -1, kOwnChair,
         {"DiscardTile 12"}},
        {"no turn and no claim", {}, 0, EastHand(), -1, -1, -1, {}},
        {"the own turn without a drawn tile", {}, kClockAtOwnSeat, {-1, Characters(1)}, -1, -1, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.calls.clear();
        for (int k = 1; k <= 5; ++k) {
            game.m_ClaimOffers[k].offered = 0;
            game.ShowClaimButton(k, 0);
        }
        Offer(c.offers);
        game.pointTo = c.pointTo;
        OwnHand(c.hand);
        info.joker = c.joker;
        if (c.lockedPlace >= 0)
            game.m_handTiles[kOwnSeat][c.lockedPlace].locked = 1;
        std::fill(std::begin(game.m_nWildDiscardRun), std::end(game.m_nWildDiscardRun), 0);
        if (c.wildRunChair >= 0)
            game.m_nWildDiscardRun[c.wildRunChair] = 1;
        ActingStep();
        EXPECT_EQ(game.calls, c.calls);
    }
}

// While another chair runs wild-tile discards the robot throws the drawn
// tile only when it may go: a flower is replaced and a tile the table has
// locked stays, as on the same turn without the run.
TEST_F(RobotTest, AnotherChairsWildRunThrowsTheDrawnTileOnlyWhenItMayGo) {
    enum class Locks { Flowers, ForbiddenFirst, All };
    auto tieWith = [](int place, int face) {
        std::vector<int> hand = TieHand();
        hand[static_cast<size_t>(place)] = face;
        return hand;
    };
    const struct Case {
        const char* name;
        std::vector<int> hand;
        Locks locks; // as the table sets them
        Calls calls; // with the run and without
    } cases[] = {
        {"a drawn flower", tieWith(0, Flower(2)), Locks::Flowers, {"ReplaceFlower 0"}},
        {"a flower still in the hand, the drawn tile locked for it", tieWith(5, Flower(2)), Locks::Flowers,
         {"ReplaceFlower 5"}},
        {"after a claim, the drawn-tile place holds the forbidden face", TieHand(), Locks::ForbiddenFirst,
         {"DiscardTile " + std::to_string(kTieEast)}},
        {"every tile locked: the time-out decides", TieHand(), Locks::All, {}},
    };
    game.pointTo = kClockAtOwnSeat;
    for (const Case& c : cases) {
        for (const bool run : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (run ? ", another chair's wild run" : ", no run"));
            game.calls.clear();
            OwnHand(c.hand);
            switch (c.locks) {
            case Locks::Flowers: ASSERT_GT(game.DimAllButFlowers(), 0); break;
            case Locks::ForbiddenFirst: game.LockOwnTileIndex(game.GetTileIndex(c.hand[0])); break;
            case Locks::All:
                for (MJTILE& record : game.m_handTiles[kOwnSeat])
                    record.locked = record.shown;
                break;
            }
            std::fill(std::begin(game.m_nWildDiscardRun), std::end(game.m_nWildDiscardRun), 0);
            if (run)
                game.m_nWildDiscardRun[2] = 1;
            ActingStep();
            EXPECT_EQ(game.calls, c.calls);
        }
    }
}

TEST_F(RobotTest, EverySecondTickActsAndOnlyOnTheOwnTurnOrAClaim) {
    Offer({5});
    game.RestartRobotSteps();
    Calls acted;
    for (int tick = 1; tick <= 5; ++tick) {
        game.calls.clear();
        game.RobotStep();
        acted.push_back(std::to_string(tick) + (game.calls.empty() ? " -" : " " + game.calls.front()));
    }
    EXPECT_EQ(acted, (Calls{"1 OnPassButton", "2 -", "3 OnPassButton", "4 -", "5 OnPassButton"}));

    // Outside its turn the robot neither acts nor counts.
    game.ShowClaimButton(5, 0);
    game.m_nRobotTick = 1;
    game.RobotStep();
    EXPECT_EQ(game.m_nRobotTick, 1);

    Offer({5});
    app.SetLookOn(TRUE);
    game.calls.clear();
    game.RobotStep();
    game.RobotStep();
    EXPECT_TRUE(game.calls.empty()) << "a looker-on has no robot";
    EXPECT_EQ(game.m_nRobotTick, 1);
}

// The own kongs run through the table's own kong button: one kong is
// declared by the button, a choice among several by the robot, never twice.
TEST_F(RobotTest, OwnKongIsDeclaredOnce) {
    // The fillers end in a pair: a robot that looked for a kong after the
    // button had declared one would find the pair's other copy.
    const std::vector<int> fillers = {Bamboo(1), Bamboo(2), Bamboo(3), Bamboo(4), Bamboo(5),
                                      Bamboo(6), Bamboo(7), Bamboo(9), Bamboo(9, 1)};
    auto hand = [&fillers](std::vector<int> front, size_t fill) {
        front.insert(front.end(), fillers.begin(), fillers.begin() + static_cast<long>(fill));
        return front;
    };
    auto peng = [this](int face) {
        for (int copy = 0; copy < 3; ++copy)
            Meld(kOwnSeat, 17 - copy, Characters(face, copy), 1);
    };
    const struct Case {
        const char* name;
        std::vector<int> hand;
        int pengOf; // a peng of this characters value among the melds, 0 none
        Calls calls;
    } cases[] = {
        {"one concealed kong: the button declares it",
         hand({Characters(2, 3), Characters(2), Characters(2, 1), Characters(2, 2), Honour(1)}, 9), 0,
         {"OnGangButton", "DeclareConcealedKong " + std::to_string(Characters(2, 3))}},
        {"one added kong: the button declares it", hand({Characters(3, 3), Honour(1)}, 9), 3,
         {"OnGangButton", "DeclareAddedKong " + std::to_string(Characters(3, 3))}},
        {"two concealed kongs: the robot declares the last",
         hand({Characters(2, 3), Characters(2), Characters(2, 1), Characters(2, 2), Dots(7), Dots(7, 1),
               Dots(7, 2), Dots(7, 3)},
              6),
         0, {"OnGangButton", "DeclareConcealedKong " + std::to_string(Dots(7, 3))}},
        {"a concealed and an added kong: the last is the added one",
         [&hand] {
             std::vector<int> own = hand({Characters(2, 3), Characters(2), Characters(2, 1), Characters(2, 2)}, 6);
             own.push_back(Characters(3, 3)); // the fourth copy of the peng, last in the hand
             return own;
         }(),
         3, {"OnGangButton", "DeclareAddedKong " + std::to_string(Characters(3, 3))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.calls.clear();
        OwnHand(c.hand);
        if (c.pengOf != 0)
            peng(c.pengOf);
        game.SetOperationMode(0);
        game.pointTo = kClockAtOwnSeat;
        Offer({2});
        ActingStep();
        EXPECT_EQ(game.calls, c.calls);
    }
}

TEST_F(RobotTest, AKongChoiceWithoutTheOtherCopiesDeclaresNothing) {
    // Four records of one tile id make a count of four that no other copy
    // of the face backs: the robot finds nothing to declare and discards.
    OwnHand({Dots(7, 3), Dots(7), Dots(7, 1), Dots(7, 2), Bamboo(1), Bamboo(2), Bamboo(3), Bamboo(4), Bamboo(5),
             Bamboo(6), Characters(2), Characters(2), Characters(2), Characters(2)});
    game.pointTo = kClockAtOwnSeat;
    Offer({2});
    ActingStep();
    ASSERT_FALSE(game.calls.empty());
    EXPECT_EQ(game.calls.front(), "OnGangButton");
    EXPECT_EQ(game.Count("DeclareConcealedKong " + std::to_string(Characters(2))), 0);
    EXPECT_EQ(game.Count("DeclareAddedKong " + std::to_string(Characters(2))), 0);
    EXPECT_EQ(game.calls.back().rfind("DiscardTile", 0), 0u) << game.calls.back();
}

TEST_F(RobotTest, WeightsComeFromTheIniAndEvenNegativeOnesPickATile) {
    game.LoadRobotWeights();
    const CMJGameEx::RobotWeights defaults;
    EXPECT_EQ(game.m_robotWeights.jiang, defaults.jiang);
    EXPECT_EQ(game.m_robotWeights.use, 5);

    using W = CMJGameEx::RobotWeights;
    const struct Key {
        const char* key;
        const char* value;
        int W::*field;
    } keys[] = {
        {"weight_shape", "-1", &W::shape},   {"weight_Jiang", "-100", &W::jiang},  {"weight_PnPn", "-200", &W::pnpn},
        {"weight_Shun", "-50", &W::shun},    {"weight_258", "7", &W::w258},        {"weight_258Jiang", "8", &W::w258Jiang},
        {"weight_Feng", "9", &W::feng},      {"weight_Gang", "10", &W::gang},      {"weight_7dui", "11", &W::qidui},
        {"weight_use", "-5", &W::use},
    };
    for (const Key& k : keys)
        WriteIni("AI", k.key, k.value);
    game.LoadRobotWeights();
    for (const Key& k : keys)
        EXPECT_EQ(std::to_string(game.m_robotWeights.*k.field), k.value) << k.key;

    // Every score is negative now; the wild drawn tile (no entry) must not
    // win with its 0, nor a locked one.
    std::vector<int> own = EastHand();
    info.joker = Characters(5);
    own[0] = Characters(5, 1);
    OwnHand(own);
    game.m_handTiles[kOwnSeat][13].locked = 1;
    const int chosen = game.ChooseRobotDiscard();
    EXPECT_GT(chosen, 0);
    EXPECT_LT(chosen, 13);
    EXPECT_NE(chosen, 12) << "the 5 of characters is wild too";

    // No free tile at all: the drawn tile's record, as before.
    for (int i = 1; i < 14; ++i)
        game.m_handTiles[kOwnSeat][i].locked = 1;
    EXPECT_EQ(game.ChooseRobotDiscard(), 0);

    // The largest weights an ini can hold add up without overflowing.
    for (const Key& k : keys)
        WriteIni("AI", k.key, "2147483647");
    game.LoadRobotWeights();
    info.joker = -1;
    OwnHand(EastHand());
    EXPECT_EQ(game.ChooseRobotDiscard(), 0);
}

// ---- A flower held in the hand.

// A flower that may go is replaced before any tile is thrown, wherever it
// stands and whether or not the table has dimmed the other tiles yet (a
// hand restored or sent again): the first of them, as the time-out does.
TEST_F(RobotTest, AFlowerThatMayGoIsReplacedBeforeAnyTileIsThrown) {
    auto withFlowers = [](std::initializer_list<std::pair<int, int>> flowers) {
        std::vector<int> hand = EastHand();
        for (const auto& [place, which] : flowers)
            hand[static_cast<size_t>(place)] = Flower(which);
        return hand;
    };
    const struct Case {
        const char* name;
        std::vector<int> hand;
        Calls calls;
    } cases[] = {
        {"in the last place", withFlowers({{13, 2}}), {"ReplaceFlower 13"}},
        {"two: the first", withFlowers({{4, 5}, {13, 2}}), {"ReplaceFlower 4"}},
    };
    game.pointTo = kClockAtOwnSeat;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.calls.clear();
        OwnHand(c.hand);
        ActingStep();
        EXPECT_EQ(game.calls, c.calls);
    }
}

} // namespace
} // namespace robottest
