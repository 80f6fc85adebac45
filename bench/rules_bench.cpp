// The rule library's hot paths: the win check on three corpora of seeded
// hands (winning, non-winning, adversarial runs), each with 0, 1, 2 and 4
// jokers, and the claim finders on a 14-tile hand. Every iteration is one call.

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "rules/RuleLibrary.h"

namespace {

using mj::TileId;

// This client's rule flags and hand options; every win is self-drawn.
constexpr mj::RuleFlags kFlags = 0xB0005;
// These values are passed unchanged to every win check below, and Keep uses the same ones, so the
// corpus labels match what is timed.
constexpr mj::HuOptions kOptions = 0x17;
constexpr mj::WinCond kCond = 0x2;
// Each corpus holds 512 hands and the timed loop cycles through them, so no single hand is
// measured over and over.
constexpr int kCorpusSize = 512;

struct Hand {
    // Per-kind counts filled by CountTilesByIndex from the 13 tiles held; tile is the fourteenth,
    // and -1 marks unset.
    std::array<int32_t, mj::kTileCountsSize> counts{};
    TileId tile = -1;
    TileId jokerA = -1;
};

enum class Corpus { Winning, NonWinning, Adversarial };

int KindOf(TileId id) {
    return mj::GetTileIndex(id, 0);
}

class CorpusBuilder {
public:
    // The seed depends only on the joker count, so each argument gets the same hands on every run.
    CorpusBuilder(Corpus corpus, int jokers) : m_corpus(corpus), m_jokers(jokers), m_rng(1234 + jokers) {}

    std::vector<Hand> Build() {
        std::vector<Hand> hands;
        // Hands are dealt until 512 pass both Deal and Keep; rejected deals are simply drawn
        // again.
        while (static_cast<int>(hands.size()) < kCorpusSize) {
            Hand hand;
            if (Deal(&hand) && Keep(hand))
                hands.push_back(hand);
        }
        return hands;
    }

private:
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

    // The joker is a random suited kind; the white dragon stays the substitute.
    bool Deal(Hand* hand) {
        // Suit 0 to 2 times ten plus a value 1 to 9, so the joker kind is one of 1-9, 11-19 or
        // 21-29; Below(3) = 1 and Below(9) = 4 give 15.
        const int jokerKind = 1 + Below(3) * 10 + Below(9);
        hand->jokerA = mj::TileIdOfIndex(jokerKind, 0);
        std::vector<TileId> jokers;
        std::vector<TileId> wall;
        // Every tile of the joker kind goes to jokers and none stays in the wall, so no natural
        // tile shares the joker's kind.
        for (TileId id = 0; id < 136; ++id)
            (KindOf(id) == jokerKind ? jokers : wall).push_back(id);
        std::shuffle(wall.begin(), wall.end(), m_rng);
        // The hand begins with m_jokers joker tiles (the arguments go up to 4); naturals fill it
        // to 14.
        std::vector<TileId> tiles(jokers.begin(), jokers.begin() + m_jokers);
        const int naturals = 14 - m_jokers;
        switch (m_corpus) {
        case Corpus::Winning:
            if (!Winning(wall, naturals, &tiles))
                return false;
            break;
        case Corpus::NonWinning:
            tiles.insert(tiles.end(), wall.begin(), wall.begin() + naturals);
            break;
        case Corpus::Adversarial:
            Overlapping(wall, naturals, &tiles);
            if (static_cast<int>(tiles.size()) != 14)
                return false;
            break;
        }
        // After the shuffle a random tile, possibly a joker, becomes the winning tile and the
        // other 13 are counted.
        std::shuffle(tiles.begin(), tiles.end(), m_rng);
        hand->tile = tiles.back();
        tiles.pop_back();
        mj::CountTilesByIndex(tiles.data(), static_cast<int>(tiles.size()), hand->counts.data(), kFlags);
        return static_cast<int>(tiles.size()) == 13;
    }

    // Four melds and a pair, of which `naturals` tiles are kept (the jokers stand for the rest).
    bool Winning(const std::vector<TileId>& wall, int naturals, std::vector<TileId>* tiles) {
        std::vector<TileId> pool = wall;
        std::vector<TileId> melds;
        auto take = [&](int kind) {
            auto it = std::find_if(pool.begin(), pool.end(), [&](TileId id) { return KindOf(id) == kind; });
            if (it == pool.end())
                return false;
            melds.push_back(*it);
            pool.erase(it);
            return true;
        };
        for (int m = 0; m < 4; ++m) {
            const int suit = Below(4);
            const bool run = suit < 3 && Below(2) == 0;
            // Suit 3 never forms a run; a run starts at 1 to 7 so kind + 2 stays in its suit,
            // while a pung takes 1 to 9, or 1 to 7 in suit 3. Suit 2, run, Below(7) = 4 gives
            // kinds 25, 26, 27.
            const int kind = suit * 10 + 1 + Below(run || suit == 3 ? 7 : 9);
            for (int t = 0; t < 3; ++t) {
                // take removes from the pool, so no tile is used twice; a meld needing the joker
                // kind or a used-up kind fails and the deal is dropped.
                if (!take(run ? kind + t : kind))
                    return false;
            }
        }
        // The pair uses values 1 to 7 in any of the four suits.
        const int pairKind = Below(4) * 10 + 1 + Below(7);
        if (!take(pairKind) || !take(pairKind))
            return false;
        // The 14 meld tiles are shuffled and only the first naturals kept; the dropped ones are
        // what the jokers stand for.
        std::shuffle(melds.begin(), melds.end(), m_rng);
        tiles->insert(tiles->end(), melds.begin(), melds.begin() + naturals);
        return true;
    }

    // Long overlapping runs in one suit and two lone winds: the search walks
    // every reading of the runs before the winds fail it (or jokers save it).
    void Overlapping(const std::vector<TileId>& wall, int naturals, std::vector<TileId>* tiles) {
        const int suit = Below(3);
        // Values start to start + 6 stay within 1 to 9 for start 1 to 3.
        const int start = 1 + Below(3);
        const int firstWind = 31 + Below(3);
        const int winds[2] = {firstWind, firstWind + 1};
        int added = 0;
        auto add = [&](int kind) {
            auto it = std::find_if(wall.begin(), wall.end(), [&](TileId id) {
                // The wall is not consumed, so add skips ids already in the hand; a kind with no
                // id left returns false without adding.
                return KindOf(id) == kind && std::find(tiles->begin(), tiles->end(), id) == tiles->end();
            });
            if (it == wall.end())
                return false;
            tiles->push_back(*it);
            ++added;
            return true;
        };
        // The winds count toward added, so at most naturals - 2 suited tiles follow.
        for (int kind : winds)
            add(kind);
        for (int round = 0; added < naturals && round < 8; ++round) {
            for (int value = start; value < start + 7 && added < naturals; ++value) {
                // Each value is taken with chance 2 in 3 per round, for up to 8 rounds, until
                // naturals tiles are added; Deal drops hands that still fall short of 14.
                if (Below(3) != 0)
                    add(suit * 10 + value);
            }
        }
    }

    bool Keep(const Hand& hand) {
        // Adversarial hands are kept whether they win or not; the others only when IsBasicWin
        // agrees with their corpus, which drops random hands that happen to win and winning deals
        // the check rejects.
        if (m_corpus == Corpus::Adversarial)
            return true;
        mj::HandResult result;
        const bool wins = mj::IsBasicWin(hand.counts.data(), hand.tile, hand.jokerA, -1, kFlags, kOptions,
                                         &result, kCond) != 0;
        return wins == (m_corpus == Corpus::Winning);
    }

    Corpus m_corpus;
    int m_jokers;
    std::mt19937 m_rng;
};

template <typename Check> void RunCorpus(benchmark::State& state, Corpus corpus, Check check) {
    // The corpus is built before the timed loop; range(0) is the joker count.
    const std::vector<Hand> hands = CorpusBuilder(corpus, static_cast<int>(state.range(0))).Build();
    mj::HandResult result;
    size_t next = 0;
    for (auto _ : state) {
        const Hand& hand = hands[next];
        next = (next + 1) % hands.size();
        benchmark::DoNotOptimize(check(hand, &result));
    }
}

int BasicWin(const Hand& hand, mj::HandResult* result) {
    return mj::IsBasicWin(hand.counts.data(), hand.tile, hand.jokerA, -1, kFlags, kOptions, result, kCond);
}

int FullCheck(const Hand& hand, mj::HandResult* result) {
    return mj::IsWinningHand(hand.counts.data(), hand.tile, hand.jokerA, -1, kFlags, kOptions, result, kCond,
                             0);
}

void BM_BasicWin_Winning(benchmark::State& state) {
    RunCorpus(state, Corpus::Winning, BasicWin);
}
void BM_BasicWin_NonWinning(benchmark::State& state) {
    RunCorpus(state, Corpus::NonWinning, BasicWin);
}
void BM_BasicWin_Adversarial(benchmark::State& state) {
    RunCorpus(state, Corpus::Adversarial, BasicWin);
}
void BM_WinningHand_Winning(benchmark::State& state) {
    RunCorpus(state, Corpus::Winning, FullCheck);
}

BENCHMARK(BM_BasicWin_Winning)->Arg(0)->Arg(1)->Arg(2)->Arg(4);
BENCHMARK(BM_BasicWin_NonWinning)->Arg(0)->Arg(1)->Arg(2)->Arg(4);
BENCHMARK(BM_BasicWin_Adversarial)->Arg(0)->Arg(1)->Arg(2)->Arg(4);
BENCHMARK(BM_WinningHand_Winning)->Arg(0)->Arg(1)->Arg(2)->Arg(4);

// The client's hand list: 14 tiles in 32 entries, the rest -1.
std::array<TileId, 32> FinderHand() {
    std::array<TileId, 32> hand;
    hand.fill(-1);
    // Fourteen ids; the other 18 entries stay -1 to fill the 32-entry list every finder is given.
    const TileId tiles[14] = {1, 10, 2, 11, 3, 12, 4, 5, 13, 22, 108, 117, 126, 40};
    std::copy(std::begin(tiles), std::end(tiles), hand.begin());
    return hand;
}

template <typename Finder> void RunFinder(benchmark::State& state, Finder finder) {
    const std::array<TileId, 32> hand = FinderHand();
    std::array<TileId, 32> out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(finder(hand.data(), out.data()));
        // ClobberMemory makes the finder's writes to out count as used.
        benchmark::ClobberMemory();
    }
}

void BM_FindChiTiles(benchmark::State& state) {
    RunFinder(state, [](const TileId* hand, TileId* out) {
        return mj::FindChiTiles(hand, 32, 20 /* 3m */, 76, -1, kFlags, out, 32);
    });
}
void BM_FindPengTiles(benchmark::State& state) {
    RunFinder(state, [](const TileId* hand, TileId* out) {
        return mj::FindPengTiles(hand, 32, 19 /* 2m */, 76, -1, kFlags, out, 32);
    });
}
void BM_FindGangTiles(benchmark::State& state) {
    RunFinder(state, [](const TileId* hand, TileId* out) {
        return mj::FindGangTiles(hand, 32, 19, 76, -1, kFlags, out, 32);
    });
}
void BM_FindAnyConcealedGang(benchmark::State& state) {
    RunFinder(state, [](const TileId* hand, TileId* out) {
        return mj::FindAnyConcealedGang(hand, 32, 76, -1, kFlags, out, 32);
    });
}

BENCHMARK(BM_FindChiTiles);
BENCHMARK(BM_FindPengTiles);
BENCHMARK(BM_FindGangTiles);
BENCHMARK(BM_FindAnyConcealedGang);

} // namespace
