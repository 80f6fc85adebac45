// The score display (number, unit and stamp in the score rectangle) and the
// dealer dice beside the dealer's hand, from fixture start records.

#include "engine/Sprite.h"
#include "engine/SpriteRecord.h"
#include "tests/table/MeldsFixture.h"

namespace meldtest {
namespace {

class ScoresTest : public MeldsFixture {
protected:
    void SetUp() override {
        MeldsFixture::SetUp();
        game.m_spritePictures.scoreDigits = Picture("数字1", 140, 20);
        game.m_spritePictures.dealerDice[0] = Picture("dice1", 240, 40);
        game.m_spritePictures.dealerDice[1] = Picture("dice2", 240, 40);
        const DWORD unit = Picture("两", 25, 20);
        const DWORD stamp = Picture("老庄", 80, 68);
        for (Entity*& digit : game.m_pScoreDigits)
            digit = game.CreateSprite(2, 0, 0, unit, 0, 0, 14, 20, nullptr, 0xff00ff);
        game.m_pSilverUnit = game.CreateSprite(2, 0, 0, unit, 0, 0, 25, 20, nullptr, 0xff00ff);
        for (Entity*& s : game.m_pDealerStamps)
            s = game.CreateSprite(2, 0, 0, stamp, 0, 0, 58, 26, nullptr, 0xff00ff);
        game.m_pScorePlane = game.CreatePlane(2, 0, 0, 100, 40, 0xff00ff, nullptr);
        info.Set(11, 0); // the dealer: the own chair
        info.Set(23, 2);
        info.Set(24, 5);
    }
    static bool Visible(const Entity* e) { return e != nullptr && e->IsVisible() != 0; }
    static LONG SourceX(const Entity* e) { return Sprite::GetRecord(e)->nSrcX; }
    // The digits the shown digit sprites spell, left to right by position.
    std::string ShownNumber() {
        std::vector<std::pair<LONG, int>> shown;
        for (Entity* d : game.m_pScoreDigits)
            if (Visible(d)) {
                EXPECT_EQ(Sprite::GetRecord(d)->dwResId, game.m_spritePictures.scoreDigits);
                shown.emplace_back(d->GetX(), static_cast<int>(SourceX(d) / 14));
            }
        std::sort(shown.begin(), shown.end());
        std::string number;
        for (const auto& s : shown)
            number += static_cast<char>('0' + s.second);
        return number;
    }
};

// What the score display shows for each start record: the number drawn
// digit by digit from x0 = score rectangle's left + 5, 12 pixels apart, the
// unit 8 pixels after it, and the stamp.
TEST_F(ScoresTest, ShowsTheStakeWithItsUnitAndStamp) {
    struct Case {
        BOOL offline;
        int field21;
        int field9;
        int stampWord;
        const char* number; // "" nothing shown
        int stamp;          // the stamp shown, -1 none
    };
    const Case cases[] = {
        {FALSE, 1, 305, 0, "305", 1},
        {FALSE, 1, 305, 1, "305", 0},
        {FALSE, 1, 0, 0, "0", 1},
        {FALSE, 1, -50, 0, "0", 1}, // a negative stake shows 0
        {FALSE, 1, 2147483647, 0, "2147483647", 1},
        {TRUE, 0, 12, 0, "6789", 0},
        {FALSE, 0, 305, 1, "", -1}, // not played for silver: nothing
    };
    for (const Case& c : cases) {
        Fresh();
        app.SetOffline(c.offline);
        info.Set(21, c.field21);
        info.Set(9, c.field9);
        game.stampWord = c.stampWord;
        game.ShowScores();
        const std::string where = std::string("stake ") + std::to_string(c.field9);
        EXPECT_EQ(ShownNumber(), c.number) << where;
        const bool shown = c.number[0] != 0;
        EXPECT_EQ(Visible(game.m_pSilverUnit), shown) << where;
        EXPECT_EQ(Visible(game.m_pDealerStamps[0]), c.stamp == 0) << where;
        EXPECT_EQ(Visible(game.m_pDealerStamps[1]), c.stamp == 1) << where;
        EXPECT_EQ(Visible(game.m_pDealerDice[0]), shown) << where;
        if (!shown)
            continue;
        RECT r{};
        game.GetScoreRect(&r);
        const int x0 = r.left + 5;
        const int y = (r.top + r.bottom) / 2 - 13;
        const int n = static_cast<int>(std::string(c.number).size());
        // The most significant digit is sprite n - 1, at the left.
        EXPECT_EQ(game.m_pScoreDigits[n - 1]->GetX(), x0) << where;
        EXPECT_EQ(game.m_pScoreDigits[0]->GetX(), x0 + 12 * (n - 1)) << where;
        EXPECT_EQ(game.m_pScoreDigits[0]->GetCenterY(), y) << where;
        EXPECT_EQ(Sprite::GetRecord(game.m_pScoreDigits[0])->nWidth, 14) << where;
        EXPECT_EQ(game.m_pSilverUnit->GetX(), x0 + 12 * n + 8) << where;
        EXPECT_EQ(game.m_pSilverUnit->GetCenterY(), y + 2) << where;
    }
}

// A shorter number leaves the longer one's extra digit sprites as they were.
TEST_F(ScoresTest, ShorterNumberLeavesTheExtraDigitSprites) {
    info.Set(21, 1);
    info.Set(9, 1234);
    game.ShowScores();
    EXPECT_EQ(ShownNumber(), "1234");
    const LONG thousandsX = game.m_pScoreDigits[3]->GetX();
    info.Set(9, 7);
    game.ShowScores();
    EXPECT_EQ(SourceX(game.m_pScoreDigits[0]), 7 * 14);
    EXPECT_TRUE(Visible(game.m_pScoreDigits[3]));
    EXPECT_EQ(SourceX(game.m_pScoreDigits[3]), 1 * 14);
    EXPECT_EQ(game.m_pScoreDigits[3]->GetX(), thousandsX);
}

// The dealer dice stand beside the dealer's hand area by the dealer's seat,
// one frame per value; the pair is made once and re-set for every hand.
TEST_F(ScoresTest, DealerDiceStandBesideTheDealersHand) {
    struct Case {
        int seat;
        int dx[2], dy[2]; // from the corner the seat's row names
    };
    info.Set(21, 1);
    Entity* pair[2] = {};
    for (int seat = 0; seat < 4; ++seat) {
        info.Set(11, game.GetChairOfRelativeSeat(seat));
        info.Set(23, seat + 1);
        info.Set(24, 6 - seat);
        game.ShowDealerDice();
        RECT a{};
        game.GetHandArea(seat, &a);
        const POINT expected[4][2] = {
            {{a.left - 23, a.top + 100}, {a.left - 23, a.top + 130}},
            {{a.left + 110, a.top - 20}, {a.left + 140, a.top - 20}},
            {{a.right + 22, a.bottom - 100}, {a.right + 22, a.bottom - 130}},
            {{a.left + 300, a.top + 110}, {a.left + 270, a.top + 110}},
        };
        for (int i = 0; i < 2; ++i) {
            Entity* die = game.m_pDealerDice[i];
            ASSERT_NE(die, nullptr);
            if (seat == 0)
                pair[i] = die;
            EXPECT_EQ(die, pair[i]) << "seat " << seat; // the same pair every hand
            EXPECT_TRUE(Visible(die)) << seat;
            EXPECT_EQ(die->GetX(), expected[seat][i].x) << "seat " << seat << " die " << i;
            EXPECT_EQ(die->GetCenterY(), expected[seat][i].y) << "seat " << seat << " die " << i;
            EXPECT_EQ(die->GetWidth(), 40);
            EXPECT_EQ(die->GetHeight(), 40);
            EXPECT_EQ(die->GetLayer(), 2);
            EXPECT_EQ(Sprite::GetRecord(die)->dwResId, game.m_spritePictures.dealerDice[i]);
        }
        EXPECT_EQ(SourceX(game.m_pDealerDice[0]), 40 * seat);
        EXPECT_EQ(SourceX(game.m_pDealerDice[1]), 40 * (5 - seat));
    }
    game.HideDealerDice();
    EXPECT_FALSE(Visible(game.m_pDealerDice[0]));
    EXPECT_FALSE(Visible(game.m_pDealerDice[1]));
}

// A die value outside 1-6 draws nothing; a dealer chair that is not seated
// shows no dice.
TEST_F(ScoresTest, DealerDiceOutsideOneToSixOrNoDealerShowNothing) {
    struct Case {
        int chair;
        int first, second;
        bool firstShown, secondShown;
    };
    const Case cases[] = {
        {0, 0, 3, false, true}, {0, 4, 7, true, false}, {0, -1, 100, false, false}, {9, 2, 3, false, false},
        {-1, 2, 3, false, false},
    };
    for (const Case& c : cases) {
        Fresh();
        info.Set(11, 0);
        info.Set(23, 1);
        info.Set(24, 1);
        game.ShowDealerDice(); // the previous hand's pair, shown
        info.Set(11, c.chair);
        info.Set(23, c.first);
        info.Set(24, c.second);
        game.ShowDealerDice();
        EXPECT_EQ(Visible(game.m_pDealerDice[0]), c.firstShown) << c.first;
        EXPECT_EQ(Visible(game.m_pDealerDice[1]), c.secondShown) << c.second;
    }
}

} // namespace
} // namespace meldtest
