// The client plays whole hands against the test server's table in process:
// its requests go to the server's table, the table's notifications for the
// own chair reach the client's notification sink, robots hold the other
// chairs. After every notification the client's records (the own hand, the
// own melds, every discard row) must agree with the server's table; a client
// that enters a running hand is rebuilt from the server's state area.

#include "tests/rules/TableTestSupport.h"
#include "tests/table/ClickPlayFixture.h"
#include "tests/table/TablePlayFixture.h"

namespace clientplays {
namespace {

using namespace tableplay;

class ClientPlays : public TablePlayFixture {
protected:
    // A table that deals by the seed, its hand started and the client
    // entered; false when the hand does not start.
    bool EnterNewHand(uint32_t seed) {
        mjserver::TableOptions options;
        options.seed = seed;
        MakeTable(options);
        if (!table->StartHand())
            return false;
        Enter();
        return true;
    }

    // One move of the own player where the table waits for it; FALSE when
    // the table waits for nobody the client can answer.
    bool Move() override {
        const CMJServerTable::Phase phase = table->GetPhase();
        const bool ownTurn = table->TurnChair() == kOwnChair;
        if (phase == CMJServerTable::Phase::Draw && ownTurn) {
            game.DrawAfterClaimWindow();
            ++played.draws;
            return true;
        }
        if (phase == CMJServerTable::Phase::Act && ownTurn) {
            const int index = DiscardIndex();
            if (index < 0)
                return false;
            game.DiscardTile(index);
            ++played.discards;
            return true;
        }
        if (phase == CMJServerTable::Phase::Claims || phase == CMJServerTable::Phase::Robbing) {
            const int offer = lastOffer;
            lastOffer = 0;
            const size_t sent = request.codes.size();
            int* counter = nullptr;
            if (offer & gamecode::kBitHu) {
                game.OnHuButton();
                counter = &played.wins;
            } else if (offer & gamecode::kBitGang) {
                game.OnGangButton();
                counter = &played.kongs;
            } else if (offer & gamecode::kBitPeng) {
                game.OnPengButton();
                counter = &played.pengs;
            } else if (offer & gamecode::kBitChi) {
                game.OnChiButton();
                counter = &played.chis;
            }
            if (counter != nullptr && request.codes.size() > sent)
                ++*counter;
            else
                game.OnPassButton(); // no claim, or one that waits for tiles to be picked
            return true;
        }
        return false;
    }
};


TEST_F(ClientPlays, WholeHandsAgainstRobotsKeepTheRecordsInStepWithTheServer) {
    Played total;
    for (uint32_t seed : {3u, 4u, 17u, 29u, 31u, 41u, 58u, 65u, 77u}) {
        SCOPED_TRACE(seed);
        played = Played();
        mjserver::TableOptions options;
        options.seed = seed;
        options.room = kRoom;
        options.table = kTable;
        MakeTable(options);
        ASSERT_TRUE(table->StartHand());
        Enter();
        ExpectAgrees("entered");
        EXPECT_TRUE(PlayOut());
        EXPECT_FALSE(table->Playing());
        EXPECT_GT(played.draws + played.discards, 0);
        total.draws += played.draws;
        total.discards += played.discards;
        total.pengs += played.pengs;
        total.chis += played.chis;
        total.kongs += played.kongs;
        total.wins += played.wins;
        request.table = nullptr;
        table.reset();
    }
    EXPECT_GT(total.draws, 0);
    EXPECT_GT(total.discards, 0);
    EXPECT_GT(total.pengs, 0) << "a peng by the own player";
    EXPECT_GT(total.kongs, 0) << "a kong by the own player";
    EXPECT_GT(total.wins, 0) << "a win by the own player on a discard";
}

// A client that comes back into a hand in play (its records lost) is
// rebuilt from the server's state area and plays on from there.
TEST_F(ClientPlays, AClientEnteringARunningHandIsRestoredToTheServersState) {
    for (uint32_t seed : {5u, 23u}) {
        SCOPED_TRACE(seed);
        ASSERT_TRUE(EnterNewHand(seed));
        ASSERT_TRUE(PlaySteps(12));
        ASSERT_TRUE(table->Playing());
        game.ResetTable();
        ASSERT_NE(ClientHand(), ServerHand()) << "the records are gone";
        const int presence = request.Count(gamecode::kReqPresence);
        Enter();
        EXPECT_EQ(request.Count(gamecode::kReqPresence), presence + 1) << "the return is told";
        ExpectAgrees("restored");
        EXPECT_TRUE(PlayOut());
        request.table = nullptr;
        table.reset();
    }
}

// A client that comes back while a claim window it is offered is open (its
// records lost) is rebuilt with the window as it stands: the clock points at
// the chair after the discarder, the discarder's tile stands as its last
// discard and no claim button shows. It passes, and a tile then claimed
// leaves the discarder's row as it leaves the server's.
TEST_F(ClientPlays, AClientReturningIntoAClaimWindowIsRestoredToTheServersState) {
    int returns = 0, clockAtOwnSeat = 0, claimedAfterReturn = 0;
    for (uint32_t seed : {3u, 4u, 6u, 9u}) {
        SCOPED_TRACE(seed);
        ASSERT_TRUE(EnterNewHand(seed));
        for (int step = 0; step < 600 && table->Playing(); ++step) {
            Deliver();
            const int discarder = WordOf(lastDiscard, 1);
            const int32_t tile = WordOf(lastDiscard, 21);
            const bool offered = lastOffer != 0 && discarder != kOwnChair;
            if (!table->Playing() || table->GetPhase() != CMJServerTable::Phase::Claims || !offered) {
                ASSERT_TRUE(PlaySteps(1));
                continue;
            }
            SCOPED_TRACE("return " + std::to_string(returns));
            ++returns;
            game.ResetTable();
            Enter();
            const int toPlay = (discarder + 3) % 4; // the chair after the discarder
            EXPECT_EQ(game.KW_GetPointTo(), 2 * Seat(toPlay)) << "the clock at the chair after the discarder";
            clockAtOwnSeat += toPlay == kOwnChair;
            for (int seat = 0; seat < 4; ++seat)
                EXPECT_EQ(game.m_lastDiscards[seat].shown, seat == Seat(discarder) ? 1 : 0) << "seat " << seat;
            EXPECT_EQ(game.m_lastDiscards[Seat(discarder)].nFace, tile) << "the discarder's tile stands last";
            for (ControlRecord* button : {game.m_pHuButton, game.m_pGangButton, game.m_pPengButton,
                                          game.m_pChiButton, game.m_pPassButton})
                EXPECT_FALSE(button != nullptr && button->IsClickable()) << "a claim button shows";
            ExpectAgrees("returned into a claim window");
            // Nothing is offered after the return: the player passes.
            lastOffer = 0;
            ASSERT_TRUE(PlaySteps(1));
            const std::vector<mj::TileId>& row = table->Rules()->Discards(discarder);
            claimedAfterReturn += table->Playing() && std::find(row.begin(), row.end(), tile) == row.end();
        }
        EXPECT_FALSE(table->Playing());
        request.table = nullptr;
        table.reset();
    }
    EXPECT_GT(returns, 0);
    EXPECT_GT(clockAtOwnSeat, 0) << "a return with the own chair to play next";
    EXPECT_GT(claimedAfterReturn, 0) << "a return after which another chair claims the tile";
}

// ---- A stacked hand: every other chair a player moved by the test.

class ClientOnAStackedHand : public ClientPlays {
protected:
    // A seed whose banker is the chair before the own one, so that the own
    // chair draws first; where the seed puts the wall's head and indicator
    // does not depend on the wall's tiles.
    static tabletest::Geometry OwnChairDrawsFirst(uint32_t* seed) {
        for (*seed = 1; *seed < 200; ++*seed) {
            mjserver::TableOptions options;
            options.seed = *seed;
            for (int32_t tile = 0; tile < 136; ++tile)
                options.wall.push_back(tile);
            CMJServerTable probe(options, {});
            for (int c = 0; c < 4; ++c)
                probe.SetPlayer(c, kUserBase + c, false);
            if (!probe.StartHand() || probe.Rules()->Banker() != (kOwnChair + 1) % 4)
                continue;
            tabletest::Geometry g;
            g.banker = probe.Rules()->Banker();
            g.head = probe.Rules()->WallStart();
            g.indicator = probe.Rules()->IndicatorPos();
            return g;
        }
        ADD_FAILURE() << "no seed lets the own chair draw first";
        return {};
    }
    // The hand dealt from the planned wall, the other chairs players, the
    // client entered.
    void StartStacked(const tabletest::WallPlan& plan, const tabletest::Geometry& g, uint32_t seed) {
        mjserver::TableOptions options;
        options.seed = seed;
        options.wall = tabletest::BuildOrder(plan, g, tabletest::GameWalk());
        MakeTable(options);
        for (int c = 0; c < 4; ++c)
            table->SetPlayer(c, kUserBase + c, false);
        ASSERT_TRUE(table->StartHand());
        ASSERT_EQ(table->Rules()->Banker(), g.banker);
        Enter();
    }
    // Every chair passes the open claim window, the own one by its button.
    void EveryonePasses() {
        for (int round = 0; round < 4 && table->GetPhase() == CMJServerTable::Phase::Claims; ++round) {
            Deliver();
            if (lastOffer != 0) {
                lastOffer = 0;
                game.OnPassButton();
            }
            for (int c = 0; c < 4; ++c)
                if (c != kOwnChair)
                    table->Pass(c);
        }
        Deliver();
    }
    // Another chair draws and throws the tile.
    void DrawsAndThrows(int chair, int32_t tile) {
        ASSERT_EQ(table->Draw(chair).code, gamecode::kReplyDone);
        ASSERT_EQ(table->Discard(chair, tile).code, gamecode::kReplyDone);
        Deliver();
    }
    int OwnPlaceOf(int32_t tile) {
        for (int place = 0; place < kHandRecords; ++place) {
            const MJTILE& r = game.m_handTiles[kOwnSeat][place];
            if (r.shown && r.inHand && r.nFace == tile)
                return place;
        }
        return -1;
    }
};

// The own chair draws a tile it keeps and throws a wild tile; the chair
// after it draws a wild tile and throws it; the next throws the tile it drew,
// which the own chair pengs. The client, coming back on that turn, reads
// from the state area the earlier draw as the last one, and from the start
// words a turn begun by a peng: no tile is the turn's draw, and the server
// takes whichever tile the player throws.
TEST_F(ClientOnAStackedHand, AReturnIntoATurnBegunByAPengLeavesEveryHeldTileFree) {
    uint32_t seed = 0;
    const tabletest::Geometry g = OwnChairDrawsFirst(&seed);
    ASSERT_EQ(g.Seat(1), kOwnChair);
    tabletest::TilePool pool;
    tabletest::WallPlan plan;
    plan.indicator = pool.Take("9s"); // the nines of bamboo are wild
    const int32_t bankersThrow = pool.Take("1z");
    plan.hands[0] = pool.TakeAll("123m 456m 789m 11s 22z");
    plan.hands[0].push_back(bankersThrow);
    const std::vector<int32_t> pengTiles = pool.TakeAll("55p");
    const int32_t ownWild = pool.Take("9s");
    const int32_t west = pool.Take("3z");
    plan.hands[1] = pool.TakeAll("234s 678s 4z 6z 7z");
    plan.hands[1].push_back(west);
    plan.hands[1].insert(plan.hands[1].end(), pengTiles.begin(), pengTiles.end());
    plan.hands[1].push_back(ownWild);
    plan.hands[2] = pool.TakeAll("999m 11p 2p 3p 7p 8p 44z 66z");
    plan.hands[3] = pool.TakeAll("123s 456s 999p 333z 8s");
    const int32_t kept = pool.Take("5z");
    const int32_t secondWild = pool.Take("9s");
    const int32_t five = pool.Take("5p");
    plan.front = {kept, secondWild, five};
    StartStacked(plan, g, seed);
    const int banker = g.Seat(0), second = g.Seat(2), third = g.Seat(3);

    ASSERT_EQ(table->Discard(banker, bankersThrow).code, gamecode::kReplyDone);
    EveryonePasses();
    ASSERT_EQ(table->GetPhase(), CMJServerTable::Phase::Draw);
    game.DrawAfterClaimWindow();
    Deliver();
    ASSERT_EQ(game.m_handTiles[kOwnSeat][0].nFace, kept);
    ASSERT_EQ(game.DiscardTile(OwnPlaceOf(ownWild)), 1);
    EveryonePasses();
    DrawsAndThrows(second, secondWild);
    EveryonePasses();
    DrawsAndThrows(third, five);
    ASSERT_NE(lastOffer & gamecode::kBitPeng, 0) << "the own chair may peng the five";
    lastOffer = 0;
    game.OnPengButton();
    EveryonePasses();
    ASSERT_EQ(table->TurnChair(), kOwnChair);
    ASSERT_EQ(table->GetPhase(), CMJServerTable::Phase::Act);
    ASSERT_NE(OwnPlaceOf(kept), -1) << "the earlier draw is still held";

    game.ResetTable();
    Enter();
    ExpectAgrees("returned into the turn begun by the peng");
    ASSERT_EQ(game.KW_GetPointTo(), 6);
    std::vector<int32_t> locked;
    for (const MJTILE& r : game.m_handTiles[kOwnSeat])
        if (r.shown && r.inHand && r.locked)
            locked.push_back(r.nFace);
    EXPECT_EQ(locked, std::vector<int32_t>{}) << "held tiles that may not go";

    // A tile other than the earlier draw, clicked: the server takes it.
    const int place = OwnPlaceOf(west);
    ASSERT_GE(place, 0);
    MJTILE& record = game.m_handTiles[kOwnSeat][place];
    game.OnDiscardClick(&record, game.GetTileEntity(record.nObject));
    Deliver();
    const std::vector<mj::TileId>& row = table->Rules()->Discards(kOwnChair);
    EXPECT_NE(std::find(row.begin(), row.end(), west), row.end()) << "the server took the throw";
    ExpectAgrees("thrown");
}

// ---- The same hands played with the mouse.

// What the own player's clicks did beyond the requests they sent.
struct Clicked {
    int chisOfSeveral = 0; // chis picked among several choices
    int selfKongs = 0;     // kongs of the own tiles, by the kong button
    int winsOnDiscard = 0; // hands won by the hu button on a discard
    int chisWithdrawn = 0; // chis called, their pick cancelled and passed
};

class ClientClicks : public ClickPlayFixture {
protected:
    // In a pick mode: the first own tile the pick leaves clickable.
    int FirstUnlocked() {
        const MJTILE* own = game.m_handTiles[kOwnSeat];
        for (int i = 0; i < kHandRecords; ++i)
            if (own[i].shown && own[i].inHand && !own[i].locked && !own[i].raised)
                return i;
        return -1;
    }

    // The chi: its button, then the two own tiles of one choice (the last,
    // so that a choice among several is not the first by chance).
    bool ClickChi() {
        const auto& offer = game.m_ClaimOffers[3];
        const int choices = offer.optionCount / 2;
        if (!ClickButton(game.m_pChiButton) || game.GetOperationMode() != 3 || choices < 1)
            return false;
        const int melds = request.Count(gamecode::kReqChiMeld);
        const int pair = 2 * (choices - 1);
        for (int k = 0; k < 2; ++k)
            if (!ClickOwnTile(game.FindHandTile(kOwnSeat, offer.options[pair + k])))
                return false;
        if (choices > 1)
            clicked.chisOfSeveral += request.Count(gamecode::kReqChiMeld) - melds;
        return true;
    }

    // The chair that won the last hand, -1 none.
    int Winner() const { return payload::Word(table->LastResult(), 4 * 170); }

    bool Move() override {
        const CMJServerTable::Phase phase = table->GetPhase();
        const bool ownTurn = table->TurnChair() == kOwnChair;
        if (phase == CMJServerTable::Phase::Draw && ownTurn) {
            // Nobody clicks to draw: the claim window's countdown runs out.
            return RunUntil([this] {
                return table->GetPhase() != CMJServerTable::Phase::Draw || table->TurnChair() != kOwnChair;
            });
        }
        if (phase == CMJServerTable::Phase::Act && ownTurn) {
            // The drawn tile has flown into the hand.
            Run(kSettleMs);
            if (Clickable(game.m_pHuButton))
                return ClickButton(game.m_pHuButton);
            if (Clickable(game.m_pGangButton)) {
                const int kongs = request.Count(gamecode::kReqConcealedKong) + request.Count(gamecode::kReqAddedKong);
                if (!ClickButton(game.m_pGangButton))
                    return false;
                // Several kongs: the pick asks for the tile of one.
                if (game.GetOperationMode() == 2 && !ClickOwnTile(FirstUnlocked()))
                    return false;
                clicked.selfKongs += request.Count(gamecode::kReqConcealedKong) +
                                     request.Count(gamecode::kReqAddedKong) - kongs;
                return true;
            }
            return ClickOwnTile(DiscardIndex());
        }
        if (phase == CMJServerTable::Phase::Claims || phase == CMJServerTable::Phase::Robbing) {
            if (Clickable(game.m_pHuButton)) {
                if (!ClickButton(game.m_pHuButton))
                    return false;
                clicked.winsOnDiscard += !table->Playing() && Winner() == kOwnChair;
                return true;
            }
            if (Clickable(game.m_pGangButton))
                return ClickButton(game.m_pGangButton);
            if (Clickable(game.m_pPengButton))
                return ClickButton(game.m_pPengButton);
            if (thinkTwiceOnChi && Clickable(game.m_pChiButton)) {
                // The chi called, its pick cancelled, the pass pressed.
                if (!ClickButton(game.m_pChiButton) || !ClickButton(game.m_pChiButton))
                    return false;
                ++clicked.chisWithdrawn;
                return ClickButton(game.m_pPassButton);
            }
            if (Clickable(game.m_pChiButton) && ClickChi())
                return true;
            if (game.GetOperationMode() == 3) // a chi that could not be picked: cancelled
                ClickButton(game.m_pChiButton);
            if (Clickable(game.m_pPassButton))
                return ClickButton(game.m_pPassButton);
            // Nothing to press (a client that entered inside the window has
            // no offer): the server's claim window runs out.
            return RunUntil([this, phase] { return table->GetPhase() != phase; });
        }
        return false;
    }

    Clicked clicked;
    // The chi button pressed, pressed again and the pass pressed instead.
    bool thinkTwiceOnChi = false;
};

TEST_F(ClientClicks, WholeHandsPlayedWithTheMouseKeepTheRecordsInStepWithTheServer) {
    using namespace gamecode;
    for (uint32_t seed : {3u, 4u, 17u, 29u, 31u, 41u, 58u, 65u, 77u}) {
        SCOPED_TRACE(seed);
        MakeTable(ClickTableOptions(seed)); // the client draws when the window runs out
        ASSERT_TRUE(table->StartHand());
        Enter();
        ExpectAgrees("entered");
        EXPECT_TRUE(PlayOut());
        request.table = nullptr;
        table.reset();
    }
    EXPECT_GT(request.Count(kReqDraw), 0) << "draws when the claim window ran out";
    EXPECT_GT(request.Count(kReqDiscard), 0);
    EXPECT_GT(request.Count(kReqPengMeld), 0) << "a peng by its button";
    EXPECT_GT(clicked.chisOfSeveral, 0) << "a chi picked among several choices";
    EXPECT_GT(request.Count(kReqExposedKong), 0) << "a kong of a discard by its button";
    EXPECT_GT(clicked.selfKongs, 0) << "a kong of the own tiles by its button";
    EXPECT_GT(clicked.winsOnDiscard, 0) << "a hand the own player won on a discard";
    EXPECT_EQ(delivered[kNotifyTurnTimeout], 0) << "the server played for the client";
}

// A claim clicked while the dice still roll, before the deal shows the
// hands, leaves the own records as the same claim clicked after the deal:
// the deal does not bring back the tiles the meld took from the hand.
TEST_F(ClientClicks, AClaimClickedWhileTheDiceRollKeepsTheHandInStepWithTheServer) {
    mjserver::TableOptions options = ClickTableOptions(1);
    // The turn taken during the dice counts its seconds from the end of the deal.
    options.turnSeconds = 30;
    MakeTable(options);
    int claimed = 0;
    for (int hand = 1; hand <= 12 && claimed == 0; ++hand) {
        SCOPED_TRACE(hand);
        ASSERT_TRUE(ClickStart());
        ASSERT_TRUE(RunUntil([this] { return table->Playing() && game.dealing; }));
        const int melds = request.Count(gamecode::kReqPengMeld) + request.Count(gamecode::kReqChiMeld);
        ASSERT_TRUE(RunUntil([this] {
            return !game.dealing || Clickable(game.m_pPengButton) || Clickable(game.m_pChiButton);
        }));
        if (game.dealing && Clickable(game.m_pPengButton)) {
            ASSERT_TRUE(ClickButton(game.m_pPengButton));
        } else if (game.dealing && Clickable(game.m_pChiButton)) {
            ASSERT_TRUE(ClickChi());
        }
        claimed += request.Count(gamecode::kReqPengMeld) + request.Count(gamecode::kReqChiMeld) > melds;
        EXPECT_TRUE(PlayOut());
        ASSERT_TRUE(RunUntil([this] { return game.m_pOkButton != nullptr && game.m_pOkButton->IsVisible(); }));
        ASSERT_TRUE(ClickButton(game.m_pOkButton));
    }
    EXPECT_GT(claimed, 0) << "a claim while the dice rolled";
    EXPECT_EQ(request.refused, std::vector<DWORD>()) << "requests the table refused (a kong of tiles not held)";
}

// The robots play at once: when another chair deals, the dealer's first
// discard and every move up to the own turn come while the dice roll and the
// deal is shown. The own seat then draws when its claim window runs out
// after the deal, as on any other turn, and the server never has to run out
// its turn.
TEST_F(ClientClicks, TheOwnFirstDrawAfterADealTheOthersPlayedThroughComesInTime) {
    MakeTable(ClickTableOptions(1));
    int othersDealt = 0;
    for (int hand = 1; hand <= 4; ++hand) {
        SCOPED_TRACE(hand);
        ASSERT_TRUE(ClickStart());
        ASSERT_TRUE(RunUntil([this] { return table->Playing() && game.dealing; }));
        othersDealt += info.GetDealerChair() != kOwnChair;
        EXPECT_TRUE(PlayOut());
        ASSERT_TRUE(RunUntil([this] { return game.m_pOkButton != nullptr && game.m_pOkButton->IsVisible(); }));
        ASSERT_TRUE(ClickButton(game.m_pOkButton));
    }
    EXPECT_GT(othersDealt, 0) << "a hand another chair dealt";
    EXPECT_EQ(delivered[gamecode::kNotifyTurnTimeout], 0) << "the server ran out the own turn";
}

// A player who calls a chi, cancels its pick and passes has passed: the
// table goes on to the own draw, and the client asks for nothing the table
// refuses.
TEST_F(ClientClicks, AChiCalledThenCancelledAndPassedIsAPass) {
    thinkTwiceOnChi = true;
    for (uint32_t seed : {3u, 4u, 17u, 29u, 31u}) {
        SCOPED_TRACE(seed);
        MakeTable(ClickTableOptions(seed));
        ASSERT_TRUE(table->StartHand());
        Enter();
        EXPECT_TRUE(PlayOut());
        request.table = nullptr;
        table.reset();
    }
    ASSERT_GT(clicked.chisWithdrawn, 0) << "a chi called and withdrawn";
    EXPECT_EQ(request.Count(gamecode::kReqChiMeld), 0);
    EXPECT_EQ(request.refused, std::vector<DWORD>()) << "requests the table refused";
}

} // namespace
} // namespace clientplays
