// The basic win check against a brute-force oracle on seeded random hands.
//
// The oracle knows nothing of the library's search: it fills the wild jokers
// with every multiset of kinds, group by group (each suit, the winds, the
// dragons: melds never cross a group), and asks whether the filled tiles split
// into melds (runs, triplets, natural fours) and at most one pair. Around that
// it applies the readings the rules give a hand: jokers wild, or at their face
// value, and the substitute playing the joker's kind.

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rules/WinCheck.h"

namespace {

using mj::HandResult;
using mj::HuOptions;
using mj::RuleFlags;
using mj::TileId;
using mj::WinCond;

typedef std::array<int, 64> KindCounts;

// The tile kind, written out again from the tile table so that the oracle
// does not lean on the library's coding.
int KindOf(TileId id) {
    if (id < 0 || id > 151)
        return -1;
    if (id < 108)
        return (id / 36) * 10 + id % 9 + 1;
    if (id < 136)
        return 31 + (id - 108) % 7;
    return 41 + (id - 136);
}

struct Group {
    int first;
    int size;
    enum Kind { Suit, Winds, Dragons } kind;
};
constexpr Group kGroups[] = {
    {1, 9, Group::Suit},   {11, 9, Group::Suit},    {21, 9, Group::Suit},
    {31, 4, Group::Winds}, {35, 3, Group::Dragons},
};

class Oracle {
public:
    explicit Oracle(bool honourRuns) : m_honourRuns(honourRuns) {}

    // Natural counts plus wild jokers form melds and at most one pair.
    bool Standard(const KindCounts& counts, int jokers) {
        for (int i = 0; i < 64; ++i) {
            if (counts[i] > 0 && GroupOf(i) < 0)
                return false;
        }
        // reach[j][p]: j jokers placed in the groups so far, p pairs used.
        bool reach[9][2] = {};
        reach[0][0] = true;
        for (int g = 0; g < 5; ++g) {
            uint8_t ways[9] = {};
            for (int j = 0; j <= jokers; ++j)
                ways[j] = GroupWays(g, counts, j);
            bool next[9][2] = {};
            for (int used = 0; used <= jokers; ++used) {
                for (int p = 0; p < 2; ++p) {
                    if (!reach[used][p])
                        continue;
                    for (int j = 0; used + j <= jokers; ++j) {
                        if (ways[j] & 1)
                            next[used + j][p] = true;
                        if ((ways[j] & 2) && p == 0)
                            next[used + j][1] = true;
                    }
                }
            }
            std::copy(&next[0][0], &next[0][0] + 18, &reach[0][0]);
        }
        return reach[jokers][0] || reach[jokers][1];
    }

    // Seven pairs: the jokers can even out every odd kind, twelve or fourteen tiles.
    static bool SevenPairs(const KindCounts& counts, int jokers) {
        int total = jokers;
        int odd = 0;
        for (int i = 1; i < 64; ++i) {
            if (counts[i] > 4)
                return false;
            total += counts[i];
            odd += counts[i] % 2;
        }
        return (total == 12 || total == 14) && jokers >= odd;
    }

private:
    static int GroupOf(int kind) {
        for (int g = 0; g < 5; ++g) {
            if (kind >= kGroups[g].first && kind < kGroups[g].first + kGroups[g].size)
                return g;
        }
        return -1;
    }

    // Bit 0: the group with j jokers makes melds only; bit 1: melds and one
    // pair. Remembered by the group's kind (the three suits alike), its
    // counts and j.
    uint8_t GroupWays(int g, const KindCounts& counts, int j) {
        const Group& group = kGroups[g];
        std::array<int, 9> natural{};
        size_t code = static_cast<size_t>(j);
        bool cacheable = j <= 4;
        for (int i = 0; i < group.size; ++i) {
            natural[i] = counts[group.first + i];
            cacheable = cacheable && natural[i] <= 4;
            code = code * 5 + static_cast<size_t>(std::min(natural[i], 4));
        }
        std::vector<uint8_t>& cache = m_ways[group.kind];
        if (cache.empty()) {
            size_t size = 5;
            for (int i = 0; i < group.size; ++i)
                size *= 5;
            cache.assign(size, 0);
        }
        if (cacheable && cache[code])
            return cache[code] & 3;
        uint8_t ways = 0;
        std::array<int, 9> total = natural;
        Fill(group, natural, total, j, 0, &ways);
        if (cacheable)
            cache[code] = ways | 4;
        return ways;
    }

    // Every multiset of j kinds of the group added to the tiles.
    void Fill(const Group& group, const std::array<int, 9>& natural, std::array<int, 9>& total, int j,
              int from, uint8_t* ways) {
        if (*ways == 3)
            return;
        if (j == 0) {
            std::array<int, 9> work = total;
            if (Split(group, natural, work, 0))
                *ways |= 1;
            work = total;
            if (Split(group, natural, work, 1))
                *ways |= 2;
            return;
        }
        for (int k = from; k < group.size; ++k) {
            ++total[k];
            Fill(group, natural, total, j - 1, k, ways);
            --total[k];
        }
    }

    // The filled tiles split into melds and at most `pairs` pairs.
    bool Split(const Group& group, const std::array<int, 9>& natural, std::array<int, 9>& t, int pairs) {
        int x = 0;
        while (x < group.size && t[x] == 0)
            ++x;
        if (x == group.size)
            return true;
        auto attempt = [&](std::initializer_list<int> kinds, int pairsLeft) {
            for (int k : kinds)
                --t[k];
            const bool ok = Split(group, natural, t, pairsLeft);
            for (int k : kinds)
                ++t[k];
            return ok;
        };
        // A four is a meld only of four natural tiles.
        if (t[x] >= 4 && std::min(natural[x], t[x]) >= 4 && attempt({x, x, x, x}, pairs))
            return true;
        if (t[x] >= 3 && attempt({x, x, x}, pairs))
            return true;
        if (pairs > 0 && t[x] >= 2 && attempt({x, x}, pairs - 1))
            return true;
        switch (group.kind) {
        case Group::Suit:
            return x + 2 < group.size && t[x + 1] > 0 && t[x + 2] > 0 && attempt({x, x + 1, x + 2}, pairs);
        case Group::Winds:
            if (!m_honourRuns)
                return false;
            for (int y = x + 1; y < 4; ++y) {
                for (int z = y + 1; z < 4; ++z) {
                    if (t[y] > 0 && t[z] > 0 && attempt({x, y, z}, pairs))
                        return true;
                }
            }
            return false;
        case Group::Dragons:
            return m_honourRuns && x == 0 && t[1] > 0 && t[2] > 0 && attempt({0, 1, 2}, pairs);
        }
        return false;
    }

    bool m_honourRuns;
    std::vector<uint8_t> m_ways[3];
};

// The counts and wild jokers of one reading of a hand.
struct Reading {
    KindCounts counts{};
    int jokers = 0;
};

struct Deal {
    std::vector<TileId> hand; // without the winning tile
    TileId tile = -1;
    TileId jokerA = -1;
    TileId jokerB = -1;
    RuleFlags flags = 0;
    HuOptions options = 0;
    WinCond cond = 0;
};

class Model {
public:
    explicit Model(const Deal& deal) : m_deal(deal) {
        m_kindA = KindOf(deal.jokerA);
        m_kindB = KindOf(deal.jokerB);
        m_all = deal.hand;
        if (deal.tile >= 0)
            m_all.push_back(deal.tile);
    }

    bool IsJoker(TileId id) const {
        const int kind = KindOf(id);
        return kind > 0 && (kind == m_kindA || kind == m_kindB);
    }
    bool JokersInPlay() const { return (m_deal.flags & 0x1) && m_kindA > 0; }

    // Jokers at face value, or taken out as wild; under 0x4 the white dragons
    // then stand at joker A's kind, beside the jokers read at their face.
    Reading Read(bool wild) const {
        Reading reading;
        for (TileId id : m_all) {
            if (wild && IsJoker(id))
                ++reading.jokers;
            else
                ++reading.counts[KindOf(id)];
        }
        if ((m_deal.flags & 0x4) && m_kindA != 37) {
            reading.counts[m_kindA] += reading.counts[37];
            reading.counts[37] = 0;
        }
        return reading;
    }

    bool Wins(const Reading& reading, Oracle& oracle) const {
        for (int i = 41; i < 64; ++i) {
            if (reading.counts[i] > 0)
                return false;
        }
        return oracle.Standard(reading.counts, reading.jokers) ||
               ((m_deal.options & 0x10) && Oracle::SevenPairs(reading.counts, reading.jokers));
    }

    bool BasicWin(Oracle& oracle) const {
        const RuleFlags flags = m_deal.flags;
        const WinCond cond = m_deal.cond;
        if (((flags & 0x200) && (cond & 0x1)) || ((flags & 0x400) && (cond & 0x4)))
            return false;
        if (!JokersInPlay()) {
            Reading plain;
            for (TileId id : m_all)
                ++plain.counts[KindOf(id)];
            return Wins(plain, oracle);
        }
        const bool natural = flags & 0x8;
        const bool restricted = cond & 0x5;
        const int held = static_cast<int>(
            std::count_if(m_deal.hand.begin(), m_deal.hand.end(), [&](TileId id) { return IsJoker(id); }));
        if (!IsJoker(m_deal.tile))
            return (natural && held >= 1 && Wins(Read(false), oracle)) || Wins(Read(true), oracle);
        if (!natural)
            return !restricted && Wins(Read(true), oracle);
        return Wins(Read(false), oracle) || (!restricted && Wins(Read(true), oracle));
    }

    // A standard decomposition in the result: every meld well formed, and
    // together exactly the tiles of one of the readings.
    std::string CheckDecomposition(const HandResult& result) const {
        KindCounts naturals{};
        int jokers = 0;
        int pairs = 0;
        for (int e = 0; e < result.nMeldCount; ++e) {
            const mj::MeldEntry& meld = result.melds[e];
            const int slots = meld.nKind == 8 ? 4 : meld.nKind == 4 ? 2 : 3;
            if (meld.nKind != 1 && meld.nKind != 2 && meld.nKind != 4 && meld.nKind != 8)
                return "meld kind " + std::to_string(meld.nKind);
            std::vector<int> kinds;
            for (int s = 0; s < 4; ++s) {
                const int slot = meld.nSlot[s];
                if (s >= slots) {
                    if (slot != 0)
                        return "slot beyond the meld";
                    continue;
                }
                if (slot < 0) {
                    if (-slot != m_kindA && -slot != m_kindB)
                        return "joker slot of kind " + std::to_string(-slot);
                    ++jokers;
                } else if (slot > 0 && slot < 64) {
                    kinds.push_back(slot);
                    ++naturals[slot];
                } else {
                    return "empty slot";
                }
            }
            std::sort(kinds.begin(), kinds.end());
            const bool same =
                std::adjacent_find(kinds.begin(), kinds.end(), std::not_equal_to<int>()) == kinds.end();
            if (meld.nKind == 8 && (kinds.size() != 4 || !same))
                return "four with a joker or mixed kinds";
            if ((meld.nKind == 2 || meld.nKind == 4) && !same)
                return "triplet or pair of mixed kinds";
            if (meld.nKind == 4)
                ++pairs;
            if (meld.nKind == 1 && !IsRunPart(kinds))
                return "run of kinds that make no run";
        }
        if (pairs > 1)
            return "more than one pair";
        for (bool wild : {false, true}) {
            const Reading reading = Read(wild);
            if (reading.counts == naturals && reading.jokers == jokers)
                return "";
        }
        return "the melds are not the hand's tiles";
    }

private:
    bool IsRunPart(const std::vector<int>& kinds) const {
        if (kinds.empty())
            return true;
        if (std::adjacent_find(kinds.begin(), kinds.end()) != kinds.end())
            return false;
        const int low = kinds.front();
        const int high = kinds.back();
        if (high < 30)
            return high / 10 == low / 10 && high - low <= 2;
        if (!(m_deal.flags & 0x20))
            return false;
        return (low >= 31 && high <= 34) || (low >= 35 && high <= 37);
    }

    const Deal& m_deal;
    int m_kindA;
    int m_kindB;
    std::vector<TileId> m_all;
};

std::string Describe(const Deal& deal) {
    std::ostringstream os;
    os << "hand {";
    for (TileId id : deal.hand)
        os << " " << KindOf(id);
    os << " } tile " << KindOf(deal.tile) << " jokers " << KindOf(deal.jokerA) << "/" << KindOf(deal.jokerB)
       << std::hex << " flags 0x" << deal.flags << " options 0x" << deal.options << " cond 0x" << deal.cond;
    return os.str();
}

// Seeded random deals: uniform hands, winning hands built from melds with some
// tiles turned into jokers, and winning hands with one tile changed.
class Dealer {
public:
    explicit Dealer(uint32_t seed) : m_rng(seed) {}

    Deal Next() {
        static constexpr RuleFlags kFlags[] = {0x0, 0x1, 0x5, 0x9, 0xD, 0x21, 0x25, 0x29, 0x201, 0x1};
        Deal deal;
        deal.flags = kFlags[Below(std::size(kFlags))];
        deal.options = Below(3) == 0 ? 0x10 : 0x0;
        deal.cond = Below(4) == 0 ? 0x1 : 0x2;
        const int kindA = RandomKind();
        deal.jokerA = FirstIdOf(kindA);
        int kindB = -1;
        if (Below(4) == 0) {
            do
                kindB = RandomKind();
            while (kindB == kindA);
            deal.jokerB = FirstIdOf(kindB);
        }

        m_jokerTiles.clear();
        m_wall.clear();
        for (TileId id = 0; id < 136; ++id)
            (KindOf(id) == kindA || KindOf(id) == kindB ? m_jokerTiles : m_wall).push_back(id);
        Shuffle(m_jokerTiles);
        Shuffle(m_wall);
        const int jokers = static_cast<int>(Below(5));
        const int naturals = 14 - jokers;
        m_tiles.assign(m_jokerTiles.begin(), m_jokerTiles.begin() + jokers);

        // The wall is shuffled, so its front is a uniform hand and the rest
        // supplies a changed tile.
        const int mode = static_cast<int>(Below(3));
        if (mode == 0 || !AddWinning(deal.flags & 0x20, naturals))
            m_tiles.insert(m_tiles.end(), m_wall.begin(), m_wall.begin() + naturals);
        if (mode == 2)
            m_tiles[jokers + Below(naturals)] = m_wall.back();
        if (Below(100) == 0)
            m_tiles[jokers + Below(naturals)] = static_cast<TileId>(136 + Below(16));
        Shuffle(m_tiles);

        if (Below(10) == 0) {
            deal.tile = -1;
            deal.cond = 0x2;
        } else {
            deal.tile = m_tiles.back();
            m_tiles.pop_back();
        }
        deal.hand = m_tiles;
        return deal;
    }

private:
    size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(m_rng); }
    int RandomKind() {
        static constexpr int kKinds[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 12, 13, 14, 15, 16, 17, 18,
                                         19, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31, 32, 33, 34, 35, 36, 37};
        return kKinds[Below(std::size(kKinds))];
    }
    static TileId FirstIdOf(int kind) {
        for (TileId id = 0; id < 136; ++id) {
            if (KindOf(id) == kind)
                return id;
        }
        return -1;
    }
    template <typename T> void Shuffle(std::vector<T>& v) { std::shuffle(v.begin(), v.end(), m_rng); }

    // Four melds and a pair of natural kinds from the wall (honour runs too
    // when allowed); of these 14 tiles `keep` are added, the others being the
    // ones the jokers stand in for. The last wall tile is kept back.
    bool AddWinning(bool honourRuns, int keep) {
        int left[64] = {};
        TileId ids[64][4];
        for (size_t w = 0; w + 1 < m_wall.size(); ++w) {
            const int kind = KindOf(m_wall[w]);
            ids[kind][left[kind]++] = m_wall[w];
        }
        TileId hand[14];
        int size = 0;
        auto take = [&](int a, int b, int c, int n) {
            const int kinds[3] = {a, b, c};
            int need[64] = {};
            for (int i = 0; i < n; ++i) {
                if (++need[kinds[i]] > left[kinds[i]])
                    return false;
            }
            for (int i = 0; i < n; ++i)
                hand[size++] = ids[kinds[i]][--left[kinds[i]]];
            return true;
        };
        int melds = 0;
        for (int attempt = 0; melds < 4 && attempt < 60; ++attempt) {
            const size_t shape = Below(honourRuns ? 4 : 3);
            const int kind = RandomKind();
            bool ok = false;
            if (shape == 0) {
                ok = take(kind, kind, kind, 3);
            } else if (shape == 1 || shape == 2) {
                ok = kind < 30 && kind % 10 <= 7 && take(kind, kind + 1, kind + 2, 3);
            } else if (kind > 30 && kind <= 34) {
                int winds[4] = {31, 32, 33, 34};
                std::swap(winds[Below(4)], winds[3]);
                ok = take(winds[0], winds[1], winds[2], 3);
            } else if (kind > 34) {
                ok = take(35, 36, 37, 3);
            }
            melds += ok ? 1 : 0;
        }
        bool pair = false;
        for (int attempt = 0; melds == 4 && !pair && attempt < 60; ++attempt) {
            const int kind = RandomKind();
            pair = take(kind, kind, 0, 2);
        }
        if (!pair)
            return false;
        std::shuffle(hand, hand + 14, m_rng);
        m_tiles.insert(m_tiles.end(), hand, hand + keep);
        return true;
    }

    std::mt19937 m_rng;
    std::vector<TileId> m_jokerTiles;
    std::vector<TileId> m_wall;
    std::vector<TileId> m_tiles;
};

TEST(WinCheckOracle, BasicWinAgreesWithBruteForceOnRandomHands) {
    constexpr int kHands = 100000;
    Dealer dealer(20240611);
    Oracle withHonourRuns(true);
    Oracle withoutHonourRuns(false);
    int wins = 0;
    int failures = 0;
    int jokerHands[5] = {};
    for (int n = 0; n < kHands && failures < 5; ++n) {
        const Deal deal = dealer.Next();
        const Model model(deal);
        Oracle& oracle = (deal.flags & 0x20) ? withHonourRuns : withoutHonourRuns;
        const bool expected = model.BasicWin(oracle);

        std::array<int32_t, 64> counts{};
        mj::CountTilesByIndex(deal.hand.data(), static_cast<int>(deal.hand.size()), counts.data(),
                              deal.flags);
        HandResult result;
        const int answer = mj::IsBasicWin(counts.data(), deal.tile, deal.jokerA, deal.jokerB, deal.flags,
                                          deal.options, &result, deal.cond);
        const int jokers = static_cast<int>(std::count_if(deal.hand.begin(), deal.hand.end(),
                                                          [&](TileId id) { return model.IsJoker(id); })) +
                           (model.IsJoker(deal.tile) ? 1 : 0);
        ++jokerHands[std::min(jokers, 4)];
        if (answer != (expected ? 8 : 0)) {
            ADD_FAILURE() << "answer " << answer << " oracle " << expected << ": " << Describe(deal);
            ++failures;
            continue;
        }
        if (!answer)
            continue;
        ++wins;
        if (result.dwShape == 0 && result.melds[0].nKind != 0 && result.melds[0].nKind <= 8 &&
            !(deal.options & 0x10)) {
            const std::string problem = model.CheckDecomposition(result);
            if (!problem.empty()) {
                ADD_FAILURE() << problem << ": " << Describe(deal);
                ++failures;
            }
        }
    }
    // The corpus must exercise both answers and every number of jokers.
    EXPECT_GT(wins, kHands / 10);
    EXPECT_LT(wins, kHands * 9 / 10);
    for (int j = 0; j <= 4; ++j)
        EXPECT_GT(jokerHands[j], kHands / 20) << j << " jokers";
}

} // namespace
