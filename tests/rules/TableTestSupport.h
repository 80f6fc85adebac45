#pragma once
// What the table tests share: a program folder of their own on a virtual
// clock, seated players, a fixed wall written to "test.ini", and a referee
// that plays a hand through the mahjong table the way a server dispatcher
// would (checks before executions, the claim window opened at each discard
// and closed on the clock).

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Path.h"
#include "platform/base/Profile.h"
#include "platform/base/Random.h"
#include "platform/base/Time.h"
#include "rules/MJTable.h"
#include "rules/QorvTable.h"
#include "tests/platform/TempFolder.h"
#include "tests/rules/TileNotation.h"

namespace tabletest {

using mj::TileId;

inline int32_t Field(std::span<const uint8_t> record, size_t offset) {
    return mj::GetInt32(record, offset);
}

// Tile ids by kind, each copy handed out once.
class TilePool {
public:
    TileId Take(const std::string& kind) {
        const char suit = kind.back();
        const int value = kind[0] - '0';
        for (int copy = 0; copy < 4; ++copy) {
            const TileId tile = mjtest::TileOfKind(suit, value, copy);
            if (!m_used[tile]) {
                m_used[tile] = true;
                return tile;
            }
        }
        ADD_FAILURE() << "no copy of " << kind << " left";
        return -1;
    }
    // Several kinds written as in "123m 55z".
    std::vector<TileId> TakeAll(const std::string& text) {
        std::vector<TileId> tiles;
        std::string digits;
        for (char ch : text) {
            if (ch == ' ')
                continue;
            if (ch >= '1' && ch <= '9') {
                digits += ch;
                continue;
            }
            for (char d : digits)
                tiles.push_back(Take(std::string{d, ch}));
            digits.clear();
        }
        return tiles;
    }

private:
    std::array<bool, 136> m_used{};
};

// Where the start sequence put things (all but the banker and dice follow
// from the wall and the table's geometry).
struct Geometry {
    int banker = -1;
    int head = 0;
    int indicator = -1;
    int dice[2] = {};
    // Chairs in play order from the banker: seat 0 the banker, seat 1 the
    // chair after it, ...
    int Seat(int seat) const { return ((banker - seat) % 4 + 4) % 4; }
};

// A wall described by what each seat is dealt and what is drawn.
struct WallPlan {
    std::vector<TileId> hands[4]; // by seat: 14 tiles for the banker, 13 for the others
    std::vector<TileId> front;    // front draws, in order (the indicator is jumped)
    std::vector<TileId> back;     // back-end draws, in order
    TileId indicator = -1;
};

// The start of a hand in which the banker holds a 5 of dots to throw, which
// the next seat may chi with its 4 and 6 and the opposite seat cannot claim;
// the last seat's hand and the draws are the caller's.
inline WallPlan FiveForTheNextSeatsChi(TilePool& pool, std::vector<TileId>& five, std::vector<TileId>& chiTiles) {
    WallPlan p;
    p.hands[0] = pool.TakeAll("123m 456m 789m 11s 22z");
    five = pool.TakeAll("5p");
    p.hands[0].push_back(five[0]);
    chiTiles = pool.TakeAll("46p");
    p.hands[1] = pool.TakeAll("123s 456s 789p 1z 3z");
    p.hands[1].insert(p.hands[1].end(), chiTiles.begin(), chiTiles.end());
    p.hands[2] = pool.TakeAll("999m 11p 2p 3p 7p 8p 44z 66z");
    return p;
}

// How the draws walk the wall: the mahjong table's way, or a game's own
// (which may step over the indicator's whole stack and walk the back end
// otherwise).
struct WallWalk {
    int indicatorStack = 1; // front positions stepped over at the indicator
    std::function<int(int head, int indicator, int* counter)> nextBack = [](int head, int indicator,
                                                                            int* counter) {
        int skipped = 0;
        return mj::NextBackWallPos(head, indicator, 136, counter, &skipped);
    };
};

// The game's own walk: it steps over the indicator's whole stack and takes
// one tile of each stack from the back end.
inline WallWalk GameWalk() {
    WallWalk walk;
    walk.indicatorStack = 2;
    walk.nextBack = [](int head, int indicator, int* counter) {
        mj::CQorvTable walker;
        return walker.NextBackPosition(head, indicator, 136, counter, nullptr);
    };
    return walk;
}

inline std::vector<int32_t> BuildOrder(const WallPlan& plan, const Geometry& g, const WallWalk& walk = {}) {
    constexpr int kWall = 136;
    std::vector<int32_t> order(kWall, -1);
    auto put = [&](int pos, TileId tile) {
        pos = ((pos % kWall) + kWall) % kWall;
        EXPECT_EQ(order[pos], -1) << "wall position " << pos << " planned twice";
        order[pos] = tile;
    };
    std::vector<int> dealt[4];
    int p = g.head;
    for (int pass = 0; pass < 3; ++pass)
        for (int seat = 0; seat < 4; ++seat)
            for (int i = 0; i < 4; ++i)
                dealt[seat].push_back(p++);
    dealt[0].push_back(p++);
    dealt[0].push_back(p++);
    for (int seat = 1; seat < 4; ++seat)
        dealt[seat].push_back(p++);
    for (int seat = 0; seat < 4; ++seat) {
        EXPECT_EQ(plan.hands[seat].size(), dealt[seat].size()) << "hand of seat " << seat;
        for (size_t i = 0; i < plan.hands[seat].size() && i < dealt[seat].size(); ++i)
            put(dealt[seat][i], plan.hands[seat][i]);
    }
    int f = g.head + 53;
    for (TileId tile : plan.front) {
        if (((f % kWall) + kWall) % kWall == g.indicator)
            f += walk.indicatorStack;
        put(f++, tile);
    }
    int counter = 0;
    for (TileId tile : plan.back)
        put(walk.nextBack(g.head, g.indicator, &counter), tile);
    if (g.indicator >= 0)
        put(g.indicator, plan.indicator);
    std::vector<bool> used(kWall, false);
    for (int32_t tile : order)
        if (tile >= 0)
            used[tile] = true;
    int next = 0;
    for (int32_t& slot : order) {
        if (slot >= 0)
            continue;
        while (used[next])
            ++next;
        slot = next;
        used[next] = true;
    }
    return order;
}

inline std::string TotalText(const std::vector<int32_t>& order) {
    std::string text;
    for (int32_t tile : order)
        text += std::to_string(tile) + "|";
    return text;
}

// Four players, ids 1001-1004, scores 100-400, deposits 1000.
inline void SeatPlayers(mj::CGameTable& table) {
    for (int c = 0; c < table.ChairCount(); ++c) {
        auto user = std::make_unique<mj::CGameUser>();
        user->nUserId = 1001 + c;
        user->nScore = 100 * (c + 1);
        user->nDeposit = 1000;
        ASSERT_EQ(table.SeatPlayer(std::move(user), c), 1);
    }
}

inline mj::StartParams OpenParams() {
    mj::StartParams params;
    params.nGivenBase = 10;
    params.nMaxScore = 1000000;
    params.nPlayerGameLimit = 1000;
    params.nTableGameLimit = 1000;
    return params;
}

// A program folder of the test's own, a virtual clock and a fixed seed.
class TableFixture : public ::testing::Test {
protected:
    static constexpr unsigned kSeed = 20260611;

    void SetUp() override {
        platform::SetModulePathForTests(m_folder / "qorv");
        m_clock->SetLocalTime(2026, 6, 11, 9, 30, 0);
    }
    void TearDown() override { platform::SetModulePathForTests(""); }

    std::string TestIni() const { return m_folder / "test.ini"; }
    void WriteTestDeal(const std::vector<int32_t>& order) {
        WritePrivateProfileString("Card", "Made", "1", TestIni().c_str());
        WritePrivateProfileString("Card", "Total", TotalText(order).c_str(), TestIni().c_str());
    }

    // Starts a table of the given kind on the planned wall: a first table
    // shows where the seeded start puts the banker, the dice and the wall
    // head; the wall is then laid out for them and the real table starts
    // from the same seed.
    template <class Table>
    std::unique_ptr<Table> StartOnWall(const mj::MJTableArgs& args,
                                       const std::function<WallPlan(const Geometry&)>& plan,
                                       const WallWalk& walk = {}) {
        Geometry g;
        {
            Table probe(args);
            SeatPlayers(probe);
            platform::SeedRand(kSeed);
            int chair = -1;
            EXPECT_EQ(probe.StartGame(&chair, OpenParams()), 1);
            g.banker = probe.Banker();
            g.head = probe.WallStart();
            g.indicator = probe.IndicatorPos();
        }
        m_geometry = g;
        WriteTestDeal(BuildOrder(plan(g), g, walk));
        auto table = std::make_unique<Table>(args);
        SeatPlayers(*table);
        platform::SeedRand(kSeed);
        int chair = -1;
        EXPECT_EQ(table->StartGame(&chair, OpenParams()), 1);
        EXPECT_EQ(table->Banker(), g.banker);
        EXPECT_EQ(table->WallStart(), g.head);
        return table;
    }

    TempFolder m_folder;
    platform::ScopedVirtualClock m_clock;
    Geometry m_geometry;
};

// Plays requests the way a server's dispatcher does.
class Referee {
public:
    Referee(mj::CMJTable& table, platform::VirtualClock& clock) : m_table(table), m_clock(clock) {}

    // The chair discards a tile; the claim window opens.
    void Discard(int chair, TileId tile) {
        int32_t list[mj::kHandSlots];
        mj::FillMinusOne(list, mj::kHandSlots);
        list[0] = tile;
        int32_t accepted[mj::kHandSlots];
        ASSERT_EQ(m_table.AcceptDiscard(chair, list, 0, 0, accepted), 1);
        ASSERT_EQ(m_table.Discard(chair, accepted), 1);
        m_table.ClearStatus(mj::kStatusOwnTurn | mj::kStatusAfterChi | mj::kStatusAfterPeng |
                            mj::kStatusAfterKong);
        m_table.SetStatus(mj::kStatusClaimWindow);
        m_discarder = chair;
    }
    // Nobody claims: the window runs out and the next chair draws.
    TileId PassAndDraw() {
        m_clock.Advance(10000);
        EXPECT_EQ(m_table.IsClaimWindowOver(m_discarder), 1);
        const int chair = m_table.PassTurn();
        return DrawFront(chair);
    }
    // A front draw, jumping the joker indicator; -1 once the wall is exhausted.
    TileId DrawFront(int chair) {
        int pos = m_table.DrawFront(chair);
        if (pos >= 0 && pos == m_table.IndicatorPos()) {
            m_table.BurnFront();
            pos = m_table.DrawFront(chair);
        }
        if (pos < 0)
            return -1;
        m_table.BeginOwnTurn();
        return m_table.CardAt(pos);
    }
    TileId DrawBack(int chair) {
        const TileId tile = m_table.DrawBack(chair);
        m_table.BeginOwnTurn();
        return tile;
    }

private:
    mj::CMJTable& m_table;
    platform::VirtualClock& m_clock;
    int m_discarder = -1;
};

inline mj::ClaimRequest Request(int chair, int second, TileId tile, std::vector<TileId> own = {},
                                int kongKind = 0) {
    mj::ClaimRequest request;
    request.nChair = chair;
    request.nSecond = second;
    request.nTile = tile;
    for (size_t i = 0; i < own.size() && i < 3; ++i)
        request.nTiles[i] = own[i];
    request.nKongKind = kongKind;
    return request;
}

inline mj::ClaimRequest WinRequest(int chair, int second, TileId tile, int how, int robbed = 0) {
    mj::ClaimRequest request = Request(chair, second, tile);
    request.nTiles[0] = how;
    request.nTiles[1] = robbed;
    return request;
}

} // namespace tabletest
