// The settlement panel: what it writes where and in which colour for the
// kinds of hand ends, the voice it plays, the short names, the closing with
// "确定"; the ready icons, the wind marks, the waiting notice and the system
// bar's open word.
#include "tests/table/SettleFixture.h"

#include <algorithm>

#include "engine/ButtonFrame.h"
#include "engine/FrameButton.h"

namespace settletest {
namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kHigh = 0x00A8FF;

// A text of the panel as "text@x,y" with "!" appended for the highlight colour.
std::string Show(const CMJGameEx::SettlementText& t) {
    return t.text + "@" + std::to_string(t.x) + "," + std::to_string(t.y) + (t.colour == kHigh ? "!" : "");
}

using Texts = std::vector<std::string>;

class SettlementTest : public SettleFixture {
protected:
    CMJGameEx::SettlementContents Compose(const ResultRecord& r, int length = -1) {
        CMJGameEx::SettlementContents out;
        game.ComposeSettlement(r.Data(), length < 0 ? r.Length() : length, &out);
        for (const auto& t : out.texts)
            EXPECT_TRUE(t.colour == kWhite || t.colour == kHigh) << t.text;
        return out;
    }
    // The texts above the chair rows: head line and hu kinds.
    static Texts Head(const CMJGameEx::SettlementContents& c) {
        Texts texts;
        for (const auto& t : c.texts)
            if (t.y < 130)
                texts.push_back(Show(t));
        return texts;
    }
    static Texts Row(const CMJGameEx::SettlementContents& c, int chair) {
        Texts texts;
        for (const auto& t : c.texts)
            if (t.y == 130 + 19 * chair)
                texts.push_back(Show(t));
        return texts;
    }
    // A winner on a discard of chair 0: chair 2 (relative seat 0) won, the
    // own chair 1 dealt; points and silver by chair.
    static ResultRecord WinOnDiscard() {
        ResultRecord r;
        r.Head(4, 1).Head(165 + 2, 1).Head(169, 0).Head(170, 2).Head(421, 5);
        const int points[kSeats] = {-8, 0, 16, -8};
        for (int c = 0; c < kSeats; ++c)
            r.Head(72 + c, points[c]).Head(80 + c, 10 * points[c]);
        r.Names("平胡|自摸|爆头|财飘|杠爆|清一色");
        r.Entry(2, 3, 1).Entry(2, 3 + 5, 2);
        return r;
    }
};

TEST_F(SettlementTest, AWinOnADiscardListsRowsHeadAndKinds) {
    const auto c = Compose(WinOnDiscard());
    EXPECT_EQ(Row(c, 0), (Texts{"player0@18,130", "放冲@113,130", "-8积分@252,130", "-80银两@324,130"}));
    EXPECT_EQ(Row(c, 1), (Texts{"player1(庄)@18,149!", "0积分@255,149!", "0银两@330,149!"}));
    EXPECT_EQ(Row(c, 2), (Texts{"player2@18,168", "胡@113,168", "16积分@252,168", "160银两@324,168"}));
    EXPECT_EQ(Row(c, 3), (Texts{"player3@18,187", "-8积分@252,187", "-80银两@324,187"}));
    // Two kinds listed: the line starts at 290 - 15 x 2 and each name moves
    // the next by 6 x (its length + 1).
    EXPECT_EQ(Head(c), (Texts{"player2 赢16分，160两@18,54!", "3老庄@18,72!", "平胡@260,72!", "清一色@290,72!"}));
    EXPECT_FALSE(c.noWinnerSound);
    EXPECT_EQ(c.voiceSeat, 0);
    EXPECT_EQ(c.voice, "zhuochong");
}

TEST_F(SettlementTest, TheOwnChairIsWhiteWhileLookingOn) {
    app.SetLookOn(TRUE);
    const auto c = Compose(WinOnDiscard());
    EXPECT_EQ(Row(c, 1), (Texts{"player1(庄)@18,149", "0积分@255,149", "0银两@330,149"}));
}

TEST_F(SettlementTest, HeadKindsAndVoiceByTheWinnersEntry) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> head;  // extra head words
        std::vector<std::pair<int, int>> entry; // words of the winner's (chair 2) entry
        Texts head_;                            // head and kinds line
        const char* voice;
    };
    const std::vector<Case> cases = {
        {"self-drawn", {{421, 1}}, {{4, 1}}, {"player2 赢16分，160两@18,54!", "1老庄@18,72!", "自摸@275,72!"}, "zimo"},
        {"no streak: no winner line", {{421, 0}}, {{4, 1}}, {"自摸@275,72!"}, "zimo"},
        {"streak of bit length 32", {{421, -1}}, {}, {"player2 赢16分，160两@18,54!", "32老庄@18,72!"}, "hu1"},
        // Level above 1: positive kinds are neither listed nor counted.
        {"caipiao", {{421, 0}}, {{4, 1}, {6, -3}, {35, 2}}, {"双财飘@275,72!"}, "caipiao"},
        {"baotou", {{421, 0}}, {{5, -1}, {35, 2}}, {"爆头@275,72!"}, "baotou"},
        {"gangkai (no baotou)", {{421, 0}}, {{7, -1}, {35, 2}}, {"杠爆@275,72!"}, "gangkai"},
        // A kong burst names the baotou with it and is voiced at once.
        {"gangbao", {{421, 0}}, {{5, -1}, {7, -3}, {35, 2}}, {"三杠爆@260,72!"}, "gangbao"},
        // A caipiao level the panel does not know shows the kind's name,
        // never the text of the kind before.
        {"unknown caipiao level", {{421, 0}}, {{3, 1}, {6, 5}}, {"平胡@260,72!", "财飘@290,72!"}, "zhuochong"},
        // A kind beyond the names the record holds is left out.
        {"kind without a name", {{421, 0}}, {{3, 1}, {3 + 20, 1}}, {"平胡@260,72!"}, "zhuochong"},
        // Marks replace the kinds: 300 - 15n, moving by 6 x length.
        {"marks", {{421, 0}, {425, 1}, {426, 3}, {427, 2}}, {{3, 1}}, {"飘@285,72!", "杠@297,72!"}, "zhuochong"},
    };
    for (const Case& k : cases) {
        ResultRecord r;
        r.Head(165 + 2, 1).Head(170, 2).Head(72 + 2, 16).Head(80 + 2, 160).Names("平胡|自摸|爆头|财飘|杠爆");
        for (auto [w, v] : k.head)
            r.Head(w, v);
        for (auto [w, v] : k.entry)
            r.Entry(2, w, v);
        const auto c = Compose(r);
        EXPECT_EQ(Head(c), k.head_) << k.what;
        EXPECT_EQ(c.voice, k.voice) << k.what;
        EXPECT_EQ(c.voiceSeat, 0) << k.what;
    }
}

TEST_F(SettlementTest, ADrawnHandAndAHandWithoutWinner) {
    // Drawn with a winner word set: the kinds are listed in white, no voice.
    ResultRecord drawn;
    drawn.Head(0, 2).Head(169, 3).Head(170, 2).Head(421, 1).Names("平胡|自摸|爆头|财飘|杠爆");
    drawn.Entry(2, 3, 1).Entry(2, 5, -1).Entry(2, 7, -1);
    auto c = Compose(drawn);
    EXPECT_EQ(Head(c), (Texts{"流局@18,63", "平胡@245,72", "杠爆@275,72"}));
    EXPECT_EQ(Row(c, 3), (Texts{"player3@18,187", "0积分@255,187", "0银两@330,187"})) << "no feeder on a draw";
    EXPECT_EQ(c.voice, "");
    EXPECT_FALSE(c.noWinnerSound);

    // No winner: the rows only and the no-winner sound; a winner word off
    // the table counts as none.
    for (int winner : {-1, 4, 1000}) {
        ResultRecord none;
        none.Head(0, 2).Head(170, winner).Head(421, 3).Head(405 + 1, 1);
        c = Compose(none);
        EXPECT_EQ(Head(c), (Texts{"流局@18,63"})) << winner;
        EXPECT_EQ(c.voice, "") << winner;
        EXPECT_TRUE(c.noWinnerSound) << winner;
        EXPECT_EQ(c.texts.size(), 1u + 4 * 3 + 0) << winner; // no contract marks without a winner
    }
}

TEST_F(SettlementTest, ContractMarksFollowTheWinnersRowAndColumn) {
    ResultRecord r = WinOnDiscard();
    r.Head(405 + 4 * 2 + 3, 1);  // the winner holds a contract on chair 3
    r.Head(405 + 4 * 0 + 2, 1);  // chair 0 holds one on the winner
    r.Head(405 + 4 * 3 + 0, 1);  // not the winner's: not shown
    const auto c = Compose(r);
    EXPECT_EQ(Row(c, 3), (Texts{"player3@18,187", "承包@158,187", "-8积分@252,187", "-80银两@324,187"}));
    EXPECT_EQ(Row(c, 0), (Texts{"player0@18,130", "放冲@113,130", "反承包@190,130", "-8积分@252,130", "-80银两@324,130"}));
}

TEST_F(SettlementTest, OnlyWhatTheRecordHoldsIsRead) {
    // The winner's entry lies beyond a record of the head only: the kinds
    // read as none and the voice falls back.
    ResultRecord r = WinOnDiscard();
    auto c = Compose(r, static_cast<int>(tablestate::kResultHeadBytes));
    EXPECT_EQ(Head(c), (Texts{"player2 赢16分，160两@18,54!", "3老庄@18,72!"}));
    EXPECT_EQ(c.voice, "hu1");
    // A name text without its terminator ends at the contract table.
    r.Names(std::string(300, 'A'));
    r.Head(405, 0x42424242);
    c = Compose(r);
    for (const auto& t : c.texts)
        EXPECT_LE(t.text.size(), 260u) << t.text;
}

TEST_F(SettlementTest, ShortNamesAreCutOnCharacterBoundaries) {
    struct Case {
        std::string name;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"abcdefghij", "abcdefghij"},           // 10 bytes: whole
        {"abcdefghijk", "abcdefg..."},          // 11 bytes: cut to 7
        {"中文名字很长啊", "中文名字..."},        // all double-byte: 8 bytes
        {"a中文名字很长", "a中文名..."},          // boundary at 7
        {"ab中文名字很长", "ab中文名..."},       // a character over byte 7: 8 bytes
        {"abcdef中文字", "abcdef中..."},          // byte 7 is a trail byte: kept whole
        {"abcdefg中文字", "abcdefg..."},          // byte 7 starts a character: 7
        {"abcdefgh\xA1", "abcdefgh\xA1"},       // 9 bytes
        {"abcdef\xB0\xA1xyz", "abcdef\xB0\xA1..."}, // 11 bytes, the pair at 6-7 is kept
    };
    for (const Case& k : cases) {
        app.Seat(2, 102, k.name);
        std::string out;
        game.GetShortChairName(out, 7, 2);
        EXPECT_EQ(out, k.shown) << k.name;
    }
    std::string out = "x";
    game.GetShortChairName(out, 7, 9);
    EXPECT_EQ(out, "");
}

TEST_F(SettlementTest, HuKindNamesComeFromTheStoredRecord) {
    const std::string names = "平胡|自摸||财飘";
    std::memcpy(info.result.data() + 340 * 4, names.data(), names.size());
    const std::vector<std::pair<int, std::string>> cases = {{0, "平胡"}, {1, "自摸"}, {2, ""}, {3, "财飘"},
                                                            {4, ""},     {31, ""},    {-1, ""}, {32, ""}};
    for (const auto& [k, name] : cases) {
        std::string out = "stale";
        game.GetHuKindName(out, k);
        EXPECT_EQ(out, name) << k;
    }
}

TEST_F(SettlementTest, ThePanelIsDrawnCentredWithItsButtonAndVoice) {
    RecordingGlyphs glyphs;
    CMarkupFont planeFont;
    planeFont.SetGlyphSource(&glyphs);
    Plane::SetOwnFont(game.m_pSettlementPlane, &planeFont, 0);

    const ResultRecord r = WinOnDiscard();
    game.ShowSettlementRecord(r.Data(), r.Length());

    CMJGameEx::SettlementContents c;
    game.ComposeSettlement(r.Data(), r.Length(), &c);
    std::string expected;
    for (const auto& t : c.texts)
        expected += t.text;
    // Spaces advance without a glyph.
    expected.erase(std::remove(expected.begin(), expected.end(), ' '), expected.end());
    EXPECT_EQ(glyphs.Text(), expected);
    ASSERT_FALSE(glyphs.glyphs.empty());
    EXPECT_STREQ(glyphs.glyphs[0].style.faceName, "宋体");
    EXPECT_EQ(glyphs.glyphs[0].style.size, 12);
    EXPECT_EQ(glyphs.glyphs[0].style.weight, 400);
    // The own chair's row ("player1(庄)") is drawn in the highlight colour.
    const size_t own = expected.find("player1");
    EXPECT_EQ(glyphs.glyphs[own].style.color, kHigh);
    EXPECT_EQ(glyphs.glyphs[0].style.color, kWhite);

    Entity* plane = game.m_pSettlementPlane;
    EXPECT_TRUE(Visible(plane));
    EXPECT_EQ(plane->GetX(), game.GetWorldWidth() / 2);
    EXPECT_EQ(plane->GetCenterY(), game.GetWorldHeight() / 2);
    Entity* ok = game.GetEntity(game.m_pOkButton->GetSpriteId());
    EXPECT_TRUE(Visible(ok));
    EXPECT_EQ(ok->GetX(), game.GetWorldWidth() / 2);
    EXPECT_EQ(ok->GetCenterY(), game.GetWorldHeight() / 2 + 105);
    EXPECT_EQ(game.calls, (std::vector<std::string>{"PlayVoice 0 zhuochong"}));
    EXPECT_TRUE(app.sounds.empty());
    Plane::SetOwnFont(plane, nullptr, 0);
}

TEST_F(SettlementTest, NoWinnerPlaysTheNoWinnerSound) {
    ResultRecord r;
    game.ShowSettlementRecord(r.Data(), r.Length());
    EXPECT_EQ(app.sounds, (std::vector<std::pair<UINT, DWORD>>{{29105, SND_ASYNC}}));
    EXPECT_TRUE(game.calls.empty());
}

TEST_F(SettlementTest, TheResultNotificationHandsItsLengthToThePanel) {
    // Through the end-of-hand handler: a record cut after chair 1's entry
    // does not hold the winner's (chair 2) entry.
    // Each ends a hand in play.
    ResultRecord r = WinOnDiscard();
    game.m_bPlaying = 1;
    game.OnRoundResult(r.Data(), r.Length());
    EXPECT_TRUE(game.Called("PlayVoice 0 zhuochong"));
    game.calls.clear();
    game.m_bPlaying = 1;
    game.OnRoundResult(r.Data(), static_cast<int>(tablestate::kResultHeadBytes + 2 * tablestate::kResultEntryBytes));
    EXPECT_TRUE(game.Called("PlayVoice 0 hu1"));
}

class SettlementCloseTest : public SettlementTest {
protected:
    void SetUp() override {
        SettlementTest::SetUp();
        game.m_bPlaying = 0;
        for (Entity* e : {game.m_pScorePlane, game.m_pClockFace, game.m_pSilverUnit, game.m_pOfflineIcons[2],
                          game.m_pJokerPanel, game.m_pDealerStamps[1]})
            game.ShowObject(e, 1);
        info.SetStart(14, 0x101);
    }
};

TEST_F(SettlementCloseTest, ClosingResetsTheTableToReady) {
    game.OnSettlementClosed();
    for (Entity* e : {game.m_pScorePlane, game.m_pClockFace, game.m_pSilverUnit, game.m_pOfflineIcons[2],
                      game.m_pJokerPanel, game.m_pDealerStamps[1]})
        EXPECT_FALSE(Visible(e));
    EXPECT_EQ(info.GetStartOptions(), 0);
    EXPECT_TRUE(game.Called("RelayoutAll 100"));
    EXPECT_TRUE(Visible(game.GetEntity(game.m_pStartButton->entityId)));
    EXPECT_TRUE(Visible(game.GetEntity(game.m_pStartFrameButton->GetSpriteId())));
    EXPECT_FALSE(game.Called("OnStartButton"));
}

TEST_F(SettlementCloseTest, ClosingWithAutoPlayOnPressesStart) {
    game.ShowObject(game.m_pAutoPlaySign, 1);
    game.OnSettlementClosed();
    EXPECT_EQ(game.Count("OnStartButton"), 1);
}

TEST_F(SettlementCloseTest, ClosingDoesNothingWhilePlayingOrWithoutMainWindow) {
    game.m_bPlaying = 1;
    game.OnSettlementClosed();
    EXPECT_TRUE(Visible(game.m_pScorePlane));
    EXPECT_EQ(info.GetStartOptions(), 0x101);
    game.m_bPlaying = 0;
    app.m_pMainWnd = nullptr;
    game.OnSettlementClosed();
    EXPECT_TRUE(Visible(game.m_pScorePlane));
    EXPECT_TRUE(game.calls.empty());
    app.m_pMainWnd = &main;
}

TEST_F(SettlementCloseTest, ALookerOnGetsNoStartButton) {
    app.SetLookOn(TRUE);
    game.ShowObject(game.m_pAutoPlaySign, 1);
    game.OnSettlementClosed();
    EXPECT_FALSE(Visible(game.m_pScorePlane));
    EXPECT_FALSE(Visible(game.GetEntity(game.m_pStartButton->entityId)));
    EXPECT_FALSE(game.Called("OnStartButton"));
}

TEST_F(SettlementTest, ReadyNoticesShowTheIconOrRelayTheWall) {
    game.ShowPlayerReady(3);
    EXPECT_TRUE(Visible(game.m_pReadyIcons[3]));
    EXPECT_FALSE(Visible(game.m_pReadyIcons[0]));
    game.ShowPlayerReady(7); // not at the table: nothing
    game.ShowPlayerReady(-1);
    game.HideReadyIcon(3);
    EXPECT_FALSE(Visible(game.m_pReadyIcons[3]));
    EXPECT_TRUE(game.calls.empty());

    // After a player left: the wall is hidden and laid out again instead.
    game.m_wallTiles[5].shown = 1;
    game.SetPlayerLeft(TRUE);
    game.ShowPlayerReady(3);
    EXPECT_FALSE(Visible(game.m_pReadyIcons[3]));
    EXPECT_EQ(game.m_wallTiles[5].shown, 0);
    EXPECT_EQ(game.calls, (std::vector<std::string>{"LayoutWall"}));
}

TEST_F(SettlementTest, WindMarksFollowTheDealerInTheOrderOfPlay) {
    // Dealer chair 3 is relative seat 1: east there, south at seat 0, west
    // at the own seat 3, north at seat 2.
    info.SetStart(11, 3);
    game.PlaceWindMarks();
    const int seats[kSeats] = {1, 0, 3, 2};
    for (int k = 0; k < kSeats; ++k) {
        POINT at = {};
        game.GetReadyIconPos(&at, seats[k]);
        EXPECT_TRUE(Visible(game.m_pWindMarks[k])) << k;
        EXPECT_EQ(game.m_pWindMarks[k]->GetX(), at.x) << k;
        EXPECT_EQ(game.m_pWindMarks[k]->GetCenterY(), at.y) << k;
    }
}

TEST_F(SettlementTest, TheWaitingNoticeIsShownOnlyBetweenHands) {
    game.m_bPlaying = 1;
    const size_t before = game.GetDisposeCount();
    game.ShowWaitForTable();
    EXPECT_EQ(game.GetDisposeCount(), before);
    game.m_bPlaying = 0;
    Entity* probe = game.CreatePlaneNoName(4, 0, 0, 1, 1, 0);
    game.ShowWaitForTable();
    ASSERT_EQ(game.GetDisposeCount(), before + 1);
    // The notice: 24 bytes of text at 15 pixels each, 30 high, in the lower
    // middle of the screen; the next reset removes it.
    const DWORD last = probe->GetId();
    Entity* notice = nullptr;
    for (DWORD id = last + 1; id < last + 8 && notice == nullptr; ++id)
        if (Entity* e = game.GetEntity(id); e != nullptr && e->GetWidth() == 24 * 15 && e->GetHeight() == 30)
            notice = e;
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(Visible(notice));
    // No back colour: only the text's pixels show, white; everything around
    // it is clear.
    const DWORD* pixels = Plane::GetPixels(notice);
    ASSERT_NE(pixels, nullptr);
    int text = 0, clear = 0, other = 0;
    for (int i = 0; i < 24 * 15 * 30; ++i) {
        const DWORD alpha = pixels[i] >> 24;
        if (alpha == 0)
            ++clear;
        else if ((pixels[i] & 0xffffff) == 0xffffff)
            ++text;
        else
            ++other;
    }
    EXPECT_GT(text, 100) << "the text is written";
    EXPECT_GT(clear, 24 * 15 * 30 / 2) << "the bar around it is clear";
    EXPECT_EQ(other, 0) << "no back colour shows";
    for (const int x : {0, 24 * 15 - 1})
        for (const int y : {0, 29})
            EXPECT_EQ(pixels[y * 24 * 15 + x] >> 24, 0u) << "corner " << x << "," << y;
    EXPECT_EQ(notice->GetX(), game.GetScreenWidth() / 2);
    EXPECT_EQ(notice->GetCenterY(), game.GetScreenHeight() * 3 / 4);
    game.DisposeNow();
    EXPECT_EQ(game.GetDisposeCount(), 0u);
}

TEST_F(SettlementTest, TheSystemBarsOpenWordIsAllThatChanges) {
    ASSERT_NE(game.m_pSystemBar, nullptr);
    game.OpenSystemBar();
    EXPECT_EQ(game.IsSystemBarOpen(), 1);
    game.CloseSystemBar();
    EXPECT_EQ(game.IsSystemBarOpen(), 0);
}

} // namespace
} // namespace settletest
