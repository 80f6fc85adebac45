#pragma once
// Seeded hands for the game's win search, as a chair holds them: random
// deals, hands built to win, and hands of long overlapping runs in one suit,
// each with a chosen number of jokers (0 to 4) and with or without the white
// dragon that stands for the joker's face. The tests and the benchmark share
// them, with a table whose state a test may set directly.

#include <array>
#include <random>
#include <vector>

#include "rules/QorvTable.h"

namespace qorvtest {

using mj::TileId;
using mj::TileIndex;

// A table whose hands, jokers and per-chair state a test sets directly.
template <class Base = mj::CQorvTable> class Rig : public Base {
public:
    using Base::Base;
    using Base::m_aAddedKong;
    using Base::m_aChi;
    using Base::m_aConcealedKong;
    using Base::m_aDiscards;
    using Base::m_aExposedKong;
    using Base::m_aFlowers;
    using Base::m_aPeng;
    using Base::m_bClaimDecided;
    using Base::m_bFollowedBanker;
    using Base::m_bIndicatorPassed;
    using Base::m_deck;
    using Base::m_dwClaimFlags;
    using Base::m_dwClaimOptions;
    using Base::m_dwEndWord;
    using Base::m_dwHuOptions;
    using Base::m_dwLastRemoval;
    using Base::m_dwStatus;
    using Base::m_nBackTaken;
    using Base::m_nBanker;
    using Base::m_nClaimPriority;
    using Base::m_nCounts;
    using Base::m_nDealerRun;
    using Base::m_nDepositStake;
    using Base::m_nDice;
    using Base::m_nDiscardCount;
    using Base::m_nDiscardsSinceOwn;
    using Base::m_nDrawPos;
    using Base::m_nDraws;
    using Base::m_nEventCount;
    using Base::m_nEvents;
    using Base::m_nFirstWinner;
    using Base::m_nFrontTaken;
    using Base::m_nIdleCounter;
    using Base::m_nIndicatorPos;
    using Base::m_nJokerB;
    using Base::m_nJokerDiscardRun;
    using Base::m_nJokerRunChair;
    using Base::m_nJokerRunCount;
    using Base::m_nJokersHeld;
    using Base::m_nJokersPulled;
    using Base::m_nKongCount;
    using Base::m_nKongRun;
    using Base::m_nLastDiscardIndex;
    using Base::m_nLastDrawn;
    using Base::m_nLevel;
    using Base::m_nLockedIndex;
    using Base::m_nLoser;
    using Base::m_nMeldFed;
    using Base::m_nQuietRun;
    using Base::m_nSearchThreshold;
    using Base::m_nTestedIndex;
    using Base::m_nTurnChair;
    using Base::m_nTurnedCard;
    using Base::m_nWallStart;
    using Base::m_nWinnerCount;
    using Base::m_nWinValue;
    using Base::m_Results;
    using Base::m_start;
    void SetCounts(int chair, const std::array<int32_t, mj::kTileCountsSize>& counts) {
        std::copy(counts.begin(), counts.end(), m_nCounts[chair]);
    }
};

enum class Corpus { Random, Winning, Runs };

// A hand of 14 tiles: the chair's counts hold all of them for a self-drawn
// win, all but the tile for a win on a discard.
struct Hand {
    std::array<int32_t, mj::kTileCountsSize> counts{};
    TileId tile = -1;
    TileId joker = -1;
    int how = 2;
};

class HandMaker {
public:
    explicit HandMaker(uint32_t seed) : m_rng(seed) {}

    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

    // jokers: how many of the 14 tiles are jokers; substitute: a white dragon
    // or two among the others (never when the joker is itself a dragon).
    Hand Make(Corpus corpus, int jokers, bool substitute, int how) {
        for (;;) {
            Hand hand;
            hand.how = how; // a win on a discard leaves the tile out of the counts
            if (Deal(corpus, jokers, substitute, &hand))
                return hand;
        }
    }

private:
    static constexpr TileIndex kWhite = 37;

    static TileIndex IndexOf(TileId tile) { return mj::GetTileIndex(tile, 0); }

    // The jokers' kind: any suited kind or any honour but the white dragon.
    TileIndex PickJokerKind() {
        static const TileIndex kKinds[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 12, 13, 14, 15, 16, 17, 18,
                                           19, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31, 32, 33, 34, 35, 36};
        return kKinds[Below(static_cast<int>(std::size(kKinds)))];
    }

    bool Deal(Corpus corpus, int jokers, bool substitute, Hand* hand) {
        const TileIndex jokerKind = PickJokerKind();
        hand->joker = mj::TileIdOfIndex(jokerKind, 0);
        std::array<int, mj::kTileCountsSize> left{};
        for (TileIndex i = 1; i <= 37; ++i)
            left[i] = i % 10 == 0 ? 0 : 4;
        left[jokerKind] = 0;
        std::vector<TileIndex> tiles(jokers, jokerKind);
        if (substitute) {
            const int whites = 1 + Below(2);
            for (int k = 0; k < whites; ++k)
                tiles.push_back(kWhite);
            left[kWhite] -= whites;
        }
        left[kWhite] = substitute ? left[kWhite] : 0;
        const int wanted = 14 - static_cast<int>(tiles.size());
        std::vector<TileIndex> rest;
        switch (corpus) {
        case Corpus::Random:
            rest = RandomTiles(left, wanted, 1, 37);
            break;
        case Corpus::Winning:
            rest = WinningTiles(left, wanted);
            break;
        case Corpus::Runs:
            rest = RunTiles(left, wanted);
            break;
        }
        if (static_cast<int>(rest.size()) != wanted)
            return false;
        tiles.insert(tiles.end(), rest.begin(), rest.end());
        for (TileIndex i : tiles)
            ++hand->counts[i];
        const TileIndex won = tiles[Below(static_cast<int>(tiles.size()))];
        // The tile itself: a copy of its kind that the hand does not use twice.
        hand->tile = mj::TileIdOfIndex(won, 0) + (won >= 31 ? 7 : 9) * (hand->counts[won] - 1);
        if (hand->how & 1)
            --hand->counts[won];
        return IndexOf(hand->tile) == won;
    }

    std::vector<TileIndex> RandomTiles(std::array<int, mj::kTileCountsSize>& left, int n, TileIndex low,
                                       TileIndex high) {
        std::vector<TileIndex> tiles;
        for (int tries = 0; static_cast<int>(tiles.size()) < n && tries < 1000; ++tries) {
            const TileIndex i = low + Below(high - low + 1);
            if (left[i] > 0) {
                --left[i];
                tiles.push_back(i);
            }
        }
        return tiles;
    }

    // Melds and a pair of natural tiles (some of them then stand where the
    // jokers would go, so that the jokers complete the hand).
    std::vector<TileIndex> WinningTiles(std::array<int, mj::kTileCountsSize>& left, int n) {
        std::vector<TileIndex> melds;
        for (int tries = 0; melds.size() < 14 && tries < 200; ++tries) {
            const bool pair = melds.size() == 12;
            const TileIndex start = 1 + Below(37);
            std::vector<TileIndex> meld;
            if (pair) {
                meld = {start, start};
            } else if (Below(2) == 0 && start < 30 && start % 10 >= 1 && start % 10 <= 7) {
                meld = {start, static_cast<TileIndex>(start + 1), static_cast<TileIndex>(start + 2)};
            } else {
                meld = {start, start, start};
            }
            std::array<int, mj::kTileCountsSize> need{};
            bool fits = true;
            for (TileIndex i : meld)
                fits = fits && ++need[i] <= left[i];
            if (!fits)
                continue;
            for (TileIndex i : meld) {
                --left[i];
                melds.push_back(i);
            }
        }
        if (melds.size() != 14)
            return {};
        std::shuffle(melds.begin(), melds.end(), m_rng);
        melds.resize(n);
        return melds;
    }

    // Long overlapping runs: one suit, a window of seven to nine values.
    std::vector<TileIndex> RunTiles(std::array<int, mj::kTileCountsSize>& left, int n) {
        const int length = 7 + Below(3);
        const TileIndex low = 10 * Below(3) + 1 + Below(10 - length);
        return RandomTiles(left, n, low, low + length - 1);
    }

    std::mt19937 m_rng;
};

} // namespace qorvtest
