// The game's win search beside the plain reading of its rules (the tests'
// reference): ns per call of CheckWin (the claim check, seven pairs
// included) and of CheckStandardWin (the search for four melds and a pair),
// on random winning hands, random hands that do not win, and long
// overlapping runs of one suit with three or four jokers. Winning and
// non-winning corpora mix 0 to 4 jokers; the non-winning one is also given
// by number of jokers. Every win is self-drawn at the doubling level 2.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tests/rules/PlainQorvSearch.h"
#include "tests/rules/QorvHands.h"

namespace {

using namespace qorvtest;

constexpr int kCorpusSize = 512;
constexpr int kChair = 1;

enum class Set { Winning, NonWinning, Runs3, Runs4 };

// One table of each kind; the hands are given to them in turn.
struct Tables {
    Rig<mj::CQorvTable> fast;
    Rig<PlainQorvTable> plain;
    Tables() {
        fast.m_nLevel = plain.m_nLevel = 2;
        fast.m_nBanker = plain.m_nBanker = 0;
    }
};

Tables& SharedTables() {
    static Tables tables;
    return tables;
}

// jokers: -1 mixes 0 to 4.
const std::vector<Hand>& CorpusOf(Set set, int jokers) {
    static std::vector<Hand> corpora[4][6];
    std::vector<Hand>& corpus = corpora[static_cast<int>(set)][jokers + 1];
    if (!corpus.empty())
        return corpus;
    HandMaker maker(4242 + 16 * static_cast<int>(set) + jokers);
    Tables& tables = SharedTables();
    for (int n = 0; static_cast<int>(corpus.size()) < kCorpusSize; ++n) {
        const int count = jokers >= 0 ? jokers : n % 5;
        const bool substitute = n % 3 == 0;
        Hand hand;
        switch (set) {
        case Set::Winning:
            hand = maker.Make(Corpus::Winning, count, substitute, 2);
            break;
        case Set::NonWinning:
            hand = maker.Make(Corpus::Random, count, substitute, 2);
            break;
        case Set::Runs3:
            hand = maker.Make(Corpus::Runs, 3, substitute, 2);
            break;
        case Set::Runs4:
            hand = maker.Make(Corpus::Runs, 4, substitute, 2);
            break;
        }
        if (set == Set::Winning || set == Set::NonWinning) {
            tables.plain.SetCounts(kChair, hand.counts);
            tables.plain.m_nTurnedCard = hand.joker;
            mj::HandResult result;
            const bool wins = tables.plain.CheckWin(kChair, hand.tile, &result, hand.how) != 0;
            if (wins != (set == Set::Winning))
                continue;
        }
        corpus.push_back(hand);
    }
    return corpus;
}

template <class Table> void Give(Table& table, const Hand& hand) {
    table.SetCounts(kChair, hand.counts);
    table.m_nTurnedCard = hand.joker;
}

// The chair's counts without the drawn tile, as the win checks hand them on.
std::array<int32_t, mj::kTileCountsSize> WithoutTile(const Hand& hand) {
    auto counts = hand.counts;
    const mj::TileIndex index = mj::GetTileIndex(hand.tile, 0);
    if (counts[index] > 0)
        --counts[index];
    return counts;
}

template <class Table> void RunCheckWin(benchmark::State& state, Table& table, Set set, int jokers) {
    const std::vector<Hand>& corpus = CorpusOf(set, jokers);
    size_t n = 0;
    mj::HandResult result;
    for (auto _ : state) {
        const Hand& hand = corpus[n++ % corpus.size()];
        Give(table, hand);
        result = mj::HandResult{};
        benchmark::DoNotOptimize(table.CheckWin(kChair, hand.tile, &result, hand.how));
    }
}

template <class Table> void RunSearch(benchmark::State& state, Table& table, Set set, int jokers) {
    const std::vector<Hand>& corpus = CorpusOf(set, jokers);
    std::vector<std::array<int32_t, mj::kTileCountsSize>> counts;
    for (const Hand& hand : corpus)
        counts.push_back(WithoutTile(hand));
    size_t n = 0;
    mj::HandResult result;
    for (auto _ : state) {
        const size_t k = n++ % corpus.size();
        const Hand& hand = corpus[k];
        result = mj::HandResult{};
        benchmark::DoNotOptimize(table.CheckStandardWin(counts[k].data(), hand.tile, hand.joker, -1, 0xB0005,
                                                        0x17, &result, hand.how, kChair));
    }
}

std::string Label(const char* function, const std::string& corpus, const char* search) {
    std::string label(function);
    label.append("/").append(corpus).append("/").append(search);
    return label;
}

void Register(const std::string& corpus, Set set, int jokers) {
    benchmark::RegisterBenchmark(Label("CheckWin", corpus, "plain").c_str(), [=](benchmark::State& state) {
        RunCheckWin(state, SharedTables().plain, set, jokers);
    });
    benchmark::RegisterBenchmark(Label("CheckWin", corpus, "fast").c_str(), [=](benchmark::State& state) {
        RunCheckWin(state, SharedTables().fast, set, jokers);
    });
    benchmark::RegisterBenchmark(Label("Search", corpus, "plain").c_str(), [=](benchmark::State& state) {
        RunSearch(state, SharedTables().plain, set, jokers);
    });
    benchmark::RegisterBenchmark(Label("Search", corpus, "fast").c_str(), [=](benchmark::State& state) {
        RunSearch(state, SharedTables().fast, set, jokers);
    });
}

const bool registered = [] {
    Register("winning", Set::Winning, -1);
    Register("nonwinning", Set::NonWinning, -1);
    for (int jokers = 0; jokers <= 4; ++jokers) {
        std::string corpus("nonwinning_");
        corpus.append(std::to_string(jokers)).append("jokers");
        Register(corpus, Set::NonWinning, jokers);
    }
    Register("runs_3jokers", Set::Runs3, 3);
    Register("runs_4jokers", Set::Runs4, 4);
    return true;
}();

} // namespace
