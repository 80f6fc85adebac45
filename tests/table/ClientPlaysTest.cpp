// The client plays whole hands against the test server's table in process:
// its requests go to the server's table, the table's notifications for the
// own chair reach the client's notification sink, robots hold the other
// chairs. After every notification the client's records (the own hand, the
// own melds, every discard row) must agree with the server's table; a client
// that enters a running hand is rebuilt from the server's state area.

#include "tests/table/TablePlayFixture.h"

namespace clientplays {
namespace {

using namespace tableplay;

class ClientPlays : public TablePlayFixture {
protected:
    // The own index of the tile to throw: the drawn one, else the last held.
    int DiscardIndex() {
        const MJTILE* own = game.m_handTiles[kOwnSeat];
        if (own[0].shown && own[0].inHand && !own[0].locked)
            return 0;
        for (int i = kHandRecords - 1; i >= 0; --i)
            if (own[i].shown && own[i].inHand && !own[i].locked)
                return i;
        return -1;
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
        mjserver::TableOptions options;
        options.seed = seed;
        MakeTable(options);
        ASSERT_TRUE(table->StartHand());
        Enter();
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

} // namespace
} // namespace clientplays