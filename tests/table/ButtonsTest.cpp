// The claim bar and the action buttons: which buttons show, what each
// button sends and does per reply of the server, the kong and chi toggles,
// the start button and the start of play.

#include <string>

#include "client/GameApp.h"
#include "tests/table/ClockFixture.h"

namespace clocktest {
namespace {

class ButtonsTest : public ClockFixture {
protected:
    // Button(k) is the control record of claim button k, and Clickable reports whether that
    // control takes clicks.
    ControlRecord* Button(int k) { return game.GetClaimButton(k); }
    bool Clickable(int k) { return Button(k)->IsClickable() != 0; }
    // Offer sets each button's offer flag as well as showing the button. ShowClaimButton alone
    // leaves the offer flag unset.
    void Offer(std::initializer_list<int> buttons) {
        for (int k : buttons) {
            game.m_ClaimOffers[k].offered = 1;
            game.ShowClaimButton(k, 1);
        }
    }
    int Face(int k) { return game.GetClaimButtonFace(Button(k)); }
    // The bar counts as shown when its frame entity is visible.
    bool BarShown() { return Visible(game.m_pClaimBar->GetFrameEntity()); }
};

TEST_F(ButtonsTest, BarShowsWhileOneButtonCanBePressed) {
    game.ShowClaimButton(CMJGame::kClaimHu, 1);
    game.ShowClaimButton(CMJGame::kClaimPass, 1);
    EXPECT_TRUE(BarShown());
    // Buttons 1 to 5 all show while any one is enabled. The enabled ones, hu and pass here, are
    // clickable at alpha 0.8, and the rest are greyed at 0.3.
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(Visible(Button(k))) << "a greyed button stays beside an enabled one";
        const bool on = k == CMJGame::kClaimHu || k == CMJGame::kClaimPass;
        EXPECT_EQ(Clickable(k), on);
        EXPECT_DOUBLE_EQ(game.GetEntity(Button(k)->entityId)->GetAlpha(), on ? 0.8 : 0.3);
    }
    EXPECT_EQ(Face(CMJGame::kClaimKong), 0) << "only a switched button gets its face";

    // The bar stays up while pass is still on, and switching off the last enabled button hides the
    // bar and all five buttons.
    game.ShowClaimButton(CMJGame::kClaimHu, 0);
    EXPECT_TRUE(BarShown());
    game.ShowClaimButton(CMJGame::kClaimPass, 0);
    EXPECT_FALSE(BarShown());
    for (int k = 1; k <= 5; ++k)
        EXPECT_FALSE(Visible(Button(k))) << k;

    // Button index 7 is outside 1 to 5 and is ignored. Only ShowClaimButtons(1) sets the kong and
    // chi faces.
    game.ShowClaimButton(7, 1);
    EXPECT_FALSE(BarShown()) << "no such button";
    game.ShowClaimButtons(1);
    EXPECT_EQ(Face(CMJGame::kClaimKong), CMJGame::kClaimFaceKong);
    EXPECT_EQ(Face(CMJGame::kClaimChi), CMJGame::kClaimFaceChi);
}

TEST_F(ButtonsTest, CancelClaimOptionsClosesTheDecisionAndLeavesAPick) {
    Offer({1, 2, 3});
    // A looker-on's cancel leaves the offered bar as it is.
    app.SetLookOn(TRUE);
    game.CancelClaimOptions();
    EXPECT_TRUE(BarShown()) << "a looker-on's bar is left alone";

    app.SetLookOn(FALSE);
    // Out of operation mode 3, a cancel hides the bar, drops the mode to 0, clears the hand marks
    // and lays the hand out again.
    game.SetOperationMode(3);
    game.CancelClaimOptions();
    EXPECT_FALSE(BarShown());
    EXPECT_EQ(game.GetOperationMode(), 0);
    EXPECT_TRUE(game.Called("ResetHandMarks"));
    EXPECT_TRUE(game.Called("LayoutHand 3"));

    game.calls.clear();
    // A second cancel starts in mode 0, so the hand marks are not touched.
    game.CancelClaimOptions();
    EXPECT_FALSE(game.Called("ResetHandMarks")) << "mode 0: the hand stays";
}

TEST_F(ButtonsTest, BeginPlayOffersTheStartingChairItsKongAndHu) {
    // When play begins at the own chair, even an offered hu button is switched off. The bar goes
    // away, and the self-kong and self-hu offers follow with the start hu bits, 8 here.
    Offer({4});
    info.startChair = kOwnChair;
    info.startHuBits = 8;
    game.BeginPlay();
    EXPECT_FALSE(BarShown());
    EXPECT_FALSE(Clickable(CMJGame::kClaimHu));
    EXPECT_EQ(game.calls, (std::vector<std::string>{"LayoutControlBar", "DimAllButFlowers", "OfferSelfKong",
                                                    "OfferSelfHu 8"}));

    // For another starting chair, or for a looker-on at the own chair, only the control bar is
    // laid out.
    const struct Case {
        int startChair;
        BOOL lookOn;
    } cases[] = {{1, FALSE}, {kOwnChair, TRUE}};
    for (const Case& c : cases) {
        game.calls.clear();
        info.startChair = c.startChair;
        app.SetLookOn(c.lookOn);
        game.BeginPlay();
        EXPECT_EQ(game.calls, (std::vector<std::string>{"LayoutControlBar"}));
    }
}

TEST_F(ButtonsTest, Request229505IsSentOnlyBySeatedPlayers) {
    // A seated player sends one GR_229505. A looker-on gets false and sends nothing more.
    EXPECT_TRUE(game.Request229505());
    EXPECT_EQ(session.sent, (std::vector<DWORD>{GR_229505}));
    app.SetLookOn(TRUE);
    EXPECT_FALSE(game.Request229505());
    EXPECT_EQ(session.sent.size(), 1u);
}

TEST_F(ButtonsTest, EveryButtonDoesNothingForALookerOn) {
    // With everything offered and an own-turn hand, a looker-on's buttons send nothing and call
    // nothing. They also stay clickable.
    Offer({1, 2, 3, 4, 5});
    game.SetClockPosition(6);
    OwnHand(8, {12});
    app.SetLookOn(TRUE);
    game.OnStartButton();
    game.OnPengButton();
    game.OnGangButton();
    game.OnChiButton();
    EXPECT_EQ(game.OnHuAction(), 0);
    game.OnPassButton();
    EXPECT_TRUE(session.sent.empty());
    EXPECT_TRUE(game.calls.empty());
    for (int k = 1; k <= 5; ++k)
        EXPECT_TRUE(Clickable(k)) << k;
}

TEST_F(ButtonsTest, PengAndPassSwitchTheBarOffAndSend) {
    // Peng plays its voice, melds, sends the peng call and hides the bar. Pass sends GR_PASS and
    // hides the bar as well.
    Offer({1, 5});
    game.OnPengButton();
    EXPECT_EQ(session.sent, (std::vector<DWORD>{GR_PENG_CALL}));
    EXPECT_EQ(game.calls, (std::vector<std::string>{"PlayVoice 3 peng0", "MeldPeng"}));
    EXPECT_FALSE(BarShown());

    session.sent.clear();
    Offer({1, 5});
    game.OnPassButton();
    EXPECT_EQ(session.sent, (std::vector<DWORD>{GR_PASS}));
    EXPECT_FALSE(BarShown());
}

TEST_F(ButtonsTest, HuActionPerReply) {
    // Each case gives whether hu is offered, whether a tile is drawn, the hu reply, the result,
    // the number of GR_HU sends and whether a claim is left pending. Without an offer nothing is
    // sent. Reply 10 or 1030 gives 1. Reply 10100, the code a request reports when unsent, gives
    // 0. Reply 210050 gives 0 but leaves a claim pending in mode 4 with the hand laid out.
    const struct Case {
        BOOL offered;
        BOOL drawn;
        GameReply reply;
        int result;
        int sent;
        BOOL pending;
    } cases[] = {
        {FALSE, FALSE, Reply(10), 0, 0, 0},
        {TRUE, FALSE, Reply(10), 1, 1, 0},
        {TRUE, TRUE, Reply(10), 1, 1, 0},
        {TRUE, FALSE, Reply(210050), 0, 1, 1},
        {TRUE, FALSE, Reply(10100), 0, 1, 0},
        {TRUE, FALSE, Reply(1030), 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.offered << c.drawn << " reply " << c.reply.code);
        session.sent.clear();
        game.calls.clear();
        game.m_bClaimPending = 0;
        game.m_nOperationMode = 0;
        OwnHand(c.drawn ? 8 : -1, {12});
        game.m_ClaimOffers[CMJGame::kClaimHu].offered = c.offered;
        if (c.offered)
            game.ShowClaimButton(CMJGame::kClaimHu, 1);
        session.answers[GR_HU] = c.reply;
        EXPECT_EQ(game.OnHuAction(), c.result);
        EXPECT_EQ(session.Count(GR_HU), c.sent);
        EXPECT_FALSE(BarShown());
        EXPECT_EQ(game.m_bClaimPending, c.pending);
        EXPECT_EQ(game.GetOperationMode(), c.pending ? 4 : 0);
        EXPECT_EQ(game.Called("LayoutHand 3"), c.pending != 0);
    }
    // When the send itself fails, the hu action returns 0 even though hu is offered.
    session.sendResult = FALSE;
    game.m_ClaimOffers[CMJGame::kClaimHu].offered = 1;
    EXPECT_EQ(game.OnHuAction(), 0) << "nothing sent is no success";
}

TEST_F(ButtonsTest, KongOnADiscardMeldsOnlyWhenAccepted) {
    // At clock position 0 the kong answers a discard. A 12-word reply of 10 melds an exposed kong,
    // while 1030 only plays the voice and hides the bar.
    const struct Case {
        DWORD code;
        bool melds;
    } cases[] = {{10, true}, {1030, false}};
    for (const Case& c : cases) {
        game.calls.clear();
        Offer({2, 5});
        session.answers[GR_GANG_CALL] = Reply(c.code, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        game.SetClockPosition(0);
        game.OnGangButton();
        EXPECT_TRUE(game.Called("PlayVoice 3 gang0"));
        EXPECT_EQ(game.Called("MeldExposedKong"), c.melds);
        EXPECT_FALSE(BarShown());
    }
}

TEST_F(ButtonsTest, KongOnTheOwnTurnTogglesTheChoice) {
    // On the own turn, kong sends nothing. It prepares a choice among the hand's kongs and
    // switches off the other offered buttons, leaving kong clickable.
    game.SetClockPosition(6);
    OwnHand(8, {12, 16});
    Offer({2, 4});
    game.OnGangButton();
    EXPECT_EQ(game.calls, (std::vector<std::string>{"PlayVoice 3 gang0", "PrepareKongChoice", "LayoutHand 3"}));
    EXPECT_FALSE(Clickable(CMJGame::kClaimHu)) << "the other offered buttons go off";
    EXPECT_TRUE(Clickable(CMJGame::kClaimKong));
    EXPECT_TRUE(session.sent.empty());

    // The choice shows the cancel face; an added kong that waits cannot be taken back.
    game.SetClaimButtonFace(Button(2), CMJGame::kClaimFaceCancel);
    game.m_nOperationMode = 2;
    game.m_bClaimPending = 1;
    game.calls.clear();
    game.OnGangButton();
    EXPECT_TRUE(game.calls.empty());
    EXPECT_EQ(game.GetOperationMode(), 2);

    // Once nothing is pending, the same press cancels the choice: mode 0, the kong face back, the
    // other offers clickable again and the marks reset. With no wild-tile run, no tiles are
    // locked.
    game.m_bClaimPending = 0;
    game.OnGangButton();
    EXPECT_EQ(game.GetOperationMode(), 0);
    EXPECT_EQ(Face(CMJGame::kClaimKong), CMJGame::kClaimFaceKong);
    EXPECT_TRUE(Clickable(CMJGame::kClaimHu)) << "the other offers come back";
    EXPECT_TRUE(game.Called("ResetHandMarks"));
    EXPECT_FALSE(game.Called("SortHandTiles 1,2")) << "no wild-tile run: no locks";
}

TEST_F(ButtonsTest, CancelledKongChoiceRestoresTheOwnTurnLocks) {
    const struct Case {
        const char* name;
        int lastDrawn;
        int expectedPlace0;
    } cases[] = {
        {"the drawn tile comes back to place 0", 16, 16},
        {"a drawn tile no longer in the hand swaps nothing", 99, 8},
    };
    // A wild-tile run of 2 makes the cancel lock places 1 to 3 after sorting them. If the last
    // drawn tile, 16 at place 2, is still in the hand, it swaps back into place 0 and 8 moves into
    // the sorted part. With 99, place 0 keeps 8. Either way the faces still sum to 8 + 12 + 16 +
    // 20 = 56.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.calls.clear();
        game.SetClockPosition(6);
        OwnHand(8, {12, 16, 20});
        game.m_nWildDiscardRun[1] = 2;
        game.m_nLastDrawnTile = c.lastDrawn;
        game.SetClaimButtonFace(Button(2), CMJGame::kClaimFaceCancel);
        game.m_nOperationMode = 2;
        game.OnGangButton();
        const MJTILE* hand = game.m_handTiles[kOwnSeat];
        EXPECT_EQ(hand[0].nFace, c.expectedPlace0);
        EXPECT_TRUE(game.Called("SortHandTiles 1,3"));
        EXPECT_EQ(hand[0].locked, 0);
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(hand[i].locked, 1) << i;
        // Every face is still there once.
        int sum = 0;
        for (int i = 0; i <= 3; ++i)
            sum += hand[i].nFace;
        EXPECT_EQ(sum, 8 + 12 + 16 + 20);
    }

    // Forbidden tile indexes lock their tiles.
    game.m_nWildDiscardRun[1] = 0;
    OwnHand(8, {12, 16, 20});
    game.m_nForbiddenIndex[0] = 16 / 4 + 1;
    game.SetClaimButtonFace(Button(2), CMJGame::kClaimFaceCancel);
    game.OnGangButton();
    EXPECT_EQ(game.m_handTiles[kOwnSeat][2].locked, 1);
    EXPECT_EQ(game.m_handTiles[kOwnSeat][1].locked, 0);
}

TEST_F(ButtonsTest, ChiPickAndItsCancel) {
    // At clock position 2 chi does nothing. At 6 it sends the chi call, enters pick mode 3 with
    // the cancel face and switches pass off.
    Offer({3, 5});
    game.SetClockPosition(2);
    game.OnChiButton();
    EXPECT_TRUE(session.sent.empty()) << "not the own seat's turn";
    EXPECT_TRUE(game.calls.empty());

    game.SetClockPosition(6);
    game.OnChiButton();
    EXPECT_EQ(session.sent, (std::vector<DWORD>{GR_CHI_CALL}));
    EXPECT_EQ(game.calls, (std::vector<std::string>{"PlayVoice 3 chi0", "DimAllButListed", "LayoutHand 3"}));
    EXPECT_EQ(game.GetOperationMode(), 3);
    EXPECT_EQ(Face(CMJGame::kClaimChi), CMJGame::kClaimFaceCancel);
    EXPECT_FALSE(Clickable(CMJGame::kClaimPass));
    EXPECT_TRUE(Clickable(CMJGame::kClaimChi));

    // A second press cancels the pick without a send: mode 0, the chi face back and pass clickable
    // again.
    game.calls.clear();
    game.OnChiButton();
    EXPECT_EQ(session.sent.size(), 1u) << "the cancel sends nothing";
    EXPECT_EQ(game.GetOperationMode(), 0);
    EXPECT_EQ(Face(CMJGame::kClaimChi), CMJGame::kClaimFaceChi);
    EXPECT_TRUE(Clickable(CMJGame::kClaimPass));
    EXPECT_TRUE(game.Called("ResetHandMarks"));
}

class StartButtonTest : public ButtonsTest {
protected:
    // The system box handler is swapped for one that records each text and type and answers IDOK.
    // TearDown puts the saved handlers back. The start button is a shown control on an 81 by 30
    // sprite.
    void SetUp() override {
        ButtonsTest::SetUp();
        saved = CGameApp::BoxHandlers();
        CGameApp::BoxHandlers().systemBox = [this](const std::string& text, UINT type) {
            boxes.push_back(text + " " + std::to_string(type));
            return IDOK;
        };
        Entity* sprite = game.CreateSprite(2, 100, 100, 0, 0, 0, 81, 30, "start", 0xff00ff);
        game.m_pStartButton = game.CreateControl(sprite->GetId(), 0);
        game.ShowControl(game.m_pStartButton, 1);
    }
    void TearDown() override {
        CGameApp::BoxHandlers() = saved;
        ButtonsTest::TearDown();
    }
    GameBoxHandlers saved;
    std::vector<std::string> boxes;
};

TEST_F(StartButtonTest, StartNoticeHidesTheButtonAndPlaysTheSound) {
    // A sent start notice hides the button. It plays sound 29010 asynchronously from memory,
    // clears a timeout count of 2 and opens no box.
    game.m_nTimeoutCount = 2;
    game.OnStartButton();
    EXPECT_EQ(session.sent, (std::vector<DWORD>{GR_START_NOTICE}));
    EXPECT_FALSE(Visible(game.m_pStartButton));
    ASSERT_EQ(app.sounds.size(), 1u);
    EXPECT_EQ(app.sounds[0], (std::pair<UINT, DWORD>{29010u, static_cast<DWORD>(SND_ASYNC | SND_MEMORY)}));
    EXPECT_EQ(game.m_nTimeoutCount, 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(StartButtonTest, FailedStartNoticeSaysWhyAndClosesTheWindow) {
    const struct Case {
        BOOL connected;
        std::string text;
    } cases[] = {{FALSE, "与服务器连接断开。"}, {TRUE, "请求发送失败。"}};
    // A failed send shows one of two texts, chosen by whether the session is connected. It leaves
    // the button and plays no sound. It also posts WM_CLOSE to the main window, which PeekMessage
    // with PM_REMOVE takes so the next case starts clean.
    for (const Case& c : cases) {
        boxes.clear();
        session.sendResult = FALSE;
        session.connected = c.connected;
        game.OnStartButton();
        EXPECT_EQ(boxes, (std::vector<std::string>{c.text + " " + std::to_string(MB_ICONINFORMATION)}));
        EXPECT_TRUE(Visible(game.m_pStartButton));
        EXPECT_TRUE(app.sounds.empty());
        MSG msg;
        EXPECT_TRUE(::PeekMessage(&msg, main.m_hWnd, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    }
}

TEST_F(StartButtonTest, RandomIdleKickRoomChecksTheSilverFirst) {
    // With these room option bits, the start checks the silver limits first. Reply 10 hides the
    // button, while 1030 leaves it, with no box and no close.
    app.SetRoomOptions(64 | 128);
    session.answers[GR_SILVER_LIMITS] = Reply(10);
    game.OnStartButton();
    EXPECT_EQ(session.sent, (std::vector<DWORD>{GR_SILVER_LIMITS}));
    EXPECT_FALSE(Visible(game.m_pStartButton));

    session.sent.clear();
    game.ShowControl(game.m_pStartButton, 1);
    session.answers[GR_SILVER_LIMITS] = Reply(1030);
    game.OnStartButton();
    EXPECT_EQ(session.sent, (std::vector<DWORD>{GR_SILVER_LIMITS}));
    EXPECT_TRUE(Visible(game.m_pStartButton)) << "a refusal leaves the button";
    EXPECT_TRUE(boxes.empty());
    MSG msg;
    EXPECT_FALSE(::PeekMessage(&msg, main.m_hWnd, WM_CLOSE, WM_CLOSE, PM_REMOVE));
}

} // namespace
} // namespace clocktest
