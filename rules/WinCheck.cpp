/*
 * Decides whether a hand of tile counts wins on a given tile and, if so, records the wait (pair,
 * joker pair, triplet, middle, edge, two-sided) or special shape in a HandResult through melds,
 * dwWait and dwShape. IsBasicWin is the gate: it chooses which readings of the jokers to try
 * (wild, at face value, or none) from the joker flags and from whether the tile came from another
 * player, and it passes each prepared count array to CheckRestOfHand. The wait checks built on
 * RunWaitCheck first require IsBasicWin to pass. They then take the wait's meld out of a Reading
 * and ask CheckRestOfHand whether the rest still wins. A self-drawn winning joker goes to the
 * *OnJoker variants, which search for any meld the joker could complete. IsWinningHand tries the
 * checks in a fixed order and stops at the first win.
 */
#include "rules/WinCheck.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "rules/ClaimChecks.h"
#include "rules/HonourRuns.h"

namespace mj {

namespace {

// Returned by the wait checks and IsWinningHand on a win; they return 0 otherwise.
constexpr int kWin = 8;

// The arguments every check shares.
struct Check {
    // The caller's counts, which are only read; every reading and IsBasicWin work on a copy.
    const int32_t* counts;
    TileId tile;
    TileId jokerA;
    TileId jokerB;
    RuleFlags flags;
    HuOptions options;
    HandResult* result;
    // Win-condition bits; kWinSelfDrawn, kWinOnDiscard and kWinRobbingKong are tested here, and
    // ShapeWin ORs a shape bit in before asking IsBasicWin.
    WinCond cond;

    bool SelfDrawn() const { return cond & kWinSelfDrawn; }
    // A wait that needs a wild joker may be gated to self-drawn wins.
    bool JokerAllowed(RuleFlags selfDrawnOnly) const { return !(flags & selfDrawnOnly) || SelfDrawn(); }
    // The whole-hand test that RunWaitCheck requires before it looks for any particular wait.
    int Basic() const { return IsBasicWin(counts, tile, jokerA, jokerB, flags, options, result, cond); }
};

// One way of reading the hand: the counts with the winning tile added, the
// wild jokers in pools (none when the jokers are natural or not in play).
struct Reading {
    // The counts after PrepareClaimCounts, so the winning tile is already counted; Held(t) of 2 on
    // the winning kind means one held partner.
    int32_t counts[kTileCountsSize];
    // Wild jokers left to spend; Plain and Natural readings zero both pools, so TryWait refuses
    // any joker use on them.
    int poolA = 0;
    int poolB = 0;
    TileIndex indexA = 0;
    TileIndex indexB = 0;
    // Stay kNoTile outside wild readings, so CheckRestOfHand gets no joker ids there, as in
    // WinWithNaturalJokers.
    TileId restJokerA = kNoTile; // jokers as the rest check sees them
    TileId restJokerB = kNoTile;
    TileIndex tileIndex = 0; // the winning tile's kind in these counts
    bool wild = false;       // jokers may fill missing partners

    int Held(TileIndex index) const { return CountAt(counts, index); }
};

// Plain is used when jokers are out of play, Natural when flag 0x8 lets jokers count at face
// value, and Wild keeps the joker pools.
enum class ReadingKind { Plain, Natural, Wild };

// PrepareClaimCounts gets its natural argument as 1 only for the Natural kind; the pools it
// answers are kept only for the Wild kind.
Reading MakeReading(const Check& check, ReadingKind kind) {
    Reading reading;
    std::memcpy(reading.counts, check.counts, sizeof(reading.counts));
    GetJokerIndexes(check.jokerA, check.jokerB, check.flags, &reading.indexA, &reading.indexB);
    reading.poolA =
        PrepareClaimCounts(reading.counts, check.tile, check.jokerA, check.jokerB, &reading.tileIndex,
                           check.flags, kind == ReadingKind::Natural ? 1 : 0, &reading.poolB);
    if (kind == ReadingKind::Wild) {
        reading.restJokerA = check.jokerA;
        reading.restJokerB = check.jokerB;
        reading.wild = true;
    } else {
        reading.poolA = reading.poolB = 0;
    }
    // Under flag 0x4 a winning substitute was moved to the first joker's kind
    // and plays as that kind.
    if (JokersInPlay(check.jokerA, check.flags) && (check.flags & kRuleSubstitute) &&
        IsCountsIndex(reading.indexA) &&
        reading.tileIndex == JokerSubstituteIndex(check.jokerA, check.jokerB, check.flags))
        reading.tileIndex = reading.indexA;
    return reading;
}

// Takes the listed natural tiles and a number of wild jokers out of the
// reading and asks whether the rest wins; on success records the meld and sets
// the wait bit.
bool TryWait(const Check& check, const Reading& reading, std::initializer_list<TileIndex> tiles, int jokers,
             int kind, TileIndex index, int jokerSlot, int shape, uint32_t waitBit) {
    // Jokers can be spent only in a wild reading that has enough of them, e.g. a triplet wait
    // asking for 2 fails when the pools hold 1 and 0.
    if (jokers > 0 && (!reading.wild || JokerTotal(reading.poolA, reading.poolB) < jokers))
        return false;
    int32_t rest[kTileCountsSize];
    std::memcpy(rest, reading.counts, sizeof(rest));
    // Each listed kind is removed once per mention, so {t, t} needs two held; a missing kind ends
    // the try before any meld is added.
    for (TileIndex t : tiles) {
        if (CountAt(rest, t) <= 0)
            return false;
        --rest[t];
    }
    int poolA = reading.poolA;
    int poolB = reading.poolB;
    int savedA = 0;
    int savedB = 0;
    // TakeJokers draws the wanted number from the working pools; the drops savedA - poolA and
    // savedB - poolB are what the meld records for each joker.
    TakeJokers(&savedA, &savedB, &poolA, &poolB, jokers);
    // The remainder must still win with the reduced pools; only then are the meld and the wait bit
    // written, so a failed try adds no meld.
    if (!CheckRestOfHand(rest, poolA, poolB, reading.restJokerA, reading.restJokerB, reading.tileIndex,
                         check.flags, check.options, check.result, check.cond))
        return false;
    AddResultMeld(check.result, kind, index, savedA - poolA, savedB - poolB, reading.indexA, reading.indexB,
                  jokerSlot, shape);
    check.result->dwWait |= waitBit;
    return true;
}

// A run a < b < c (consecutive kinds of one suit) that holds the winning tile:
// natural when every partner is held, else with one wild joker in place of
// the one missing partner.
bool TryRun(const Check& check, const Reading& reading, TileIndex a, TileIndex b, TileIndex c,
            bool jokerAllowed, uint32_t waitBit) {
    // Example for the run 4-5-6 won on 5 while holding 4 but no 6: heldA and heldB are true and
    // heldC is false, so {4, 5} are taken with one joker at slot 2.
    const bool heldA = reading.Held(a) > 0;
    const bool heldB = reading.Held(b) > 0;
    const bool heldC = reading.Held(c) > 0;
    if (heldA && heldB && heldC)
        return TryWait(check, reading, {a, b, c}, 0, kMeldRun, a, 0, 0, waitBit);
    // The sum of the bools is the number of members held; exactly two leaves one gap for a single
    // joker, and fewer gaps need no joker.
    if (!jokerAllowed || heldA + heldB + heldC != 2)
        return false;
    if (!heldA)
        return TryWait(check, reading, {b, c}, 1, kMeldRun, b, 0, 0, waitBit);
    if (!heldB)
        return TryWait(check, reading, {a, c}, 1, kMeldRun, a, 1, 0, waitBit);
    return TryWait(check, reading, {a, b}, 1, kMeldRun, a, 2, 0, waitBit);
}

// A kind in 1..63 that the hooks call neither honour nor flower.
bool IsSuitedKind(const Check& check, TileIndex index) {
    return IsCountsIndex(index) && !HonourIndexHook(index, check.jokerA, check.jokerB, check.flags) &&
           !FlowerIndexHook(index, check.jokerA, check.jokerB, check.flags);
}

const HonourRun* FindHonourRun(TileIndex x, TileIndex y, TileIndex z) {
    TileIndex sorted[3] = {x, y, z};
    // Sorting makes the argument order irrelevant, but a table entry matches only when its a, b
    // and c are stored in ascending order.
    std::sort(sorted, sorted + 3);
    for (const HonourRun& run : kHonourRuns) {
        if (run.a == sorted[0] && run.b == sorted[1] && run.c == sorted[2])
            return &run;
    }
    return nullptr;
}

// Matches in either order, unlike FindHonourRun, which sorts.
const HonourPair* FindHonourPair(TileIndex x, TileIndex y) {
    for (const HonourPair& pair : kHonourPairs) {
        if ((pair.a == x && pair.b == y) || (pair.a == y && pair.b == x))
            return &pair;
    }
    return nullptr;
}

// The pair's table entry supplies the run start, the joker slot and the shape; one joker is always
// spent, so this can only succeed on a wild reading.
bool TryHonourPair(const Check& check, const Reading& reading, TileIndex x, TileIndex y, uint32_t waitBit) {
    const HonourPair* pair = FindHonourPair(x, y);
    return pair &&
           TryWait(check, reading, {x, y}, 1, kMeldRun, pair->start, pair->jokerSlot, pair->shape, waitBit);
}

// Runs a wait check's body over the readings the rules allow, in the order of
// the basic check: natural jokers first where they may be natural, then wild.
// A winning joker continues only as a self-drawn drawn-joker variant.
template <typename Body, typename OnJoker> int RunWaitCheck(const Check& check, Body body, OnJoker onJoker) {
    // Null counts or result, or a hand that fails the basic test, answer 0 before any reading is
    // built.
    if (!check.counts || !check.result || !check.Basic())
        return 0;
    // Without jokers there is a single plain reading.
    if (!JokersInPlay(check.jokerA, check.flags))
        return body(MakeReading(check, ReadingKind::Plain)) ? kWin : 0;
    const bool natural = check.flags & kRuleNaturalJokers;
    // A winning joker is tried at face value under flag 0x8; otherwise it only continues to the
    // drawn-joker variant, and only when self-drawn.
    if (IsJokerTile(check.tile, check.jokerA, check.jokerB, check.flags)) {
        if (natural && body(MakeReading(check, ReadingKind::Natural)))
            return kWin;
        return check.SelfDrawn() ? onJoker() : 0;
    }
    int heldB = 0;
    // The jokers held, of both kinds; the face-value reading is tried only when flag 0x8 is set
    // and at least one is held, the same order IsBasicWin uses.
    const int held = GetJokerCounts(check.counts, check.jokerA, check.jokerB, check.flags, &heldB) + heldB;
    if (natural && held >= 1 && body(MakeReading(check, ReadingKind::Natural)))
        return kWin;
    // The wild reading is the last and final answer.
    return body(MakeReading(check, ReadingKind::Wild)) ? kWin : 0;
}

// The reading of the drawn-joker variants: a self-drawn joker, all jokers wild.
bool StartOnJoker(const Check& check, Reading* reading) {
    // Only a self-drawn winning joker, with jokers in play, starts a drawn-joker search.
    if (!check.counts || !check.result || !check.SelfDrawn() || !JokersInPlay(check.jokerA, check.flags) ||
        !IsJokerTile(check.tile, check.jokerA, check.jokerB, check.flags))
        return false;
    *reading = MakeReading(check, ReadingKind::Wild);
    // At least one joker must be left in the pools to complete a meld.
    return JokerTotal(reading->poolA, reading->poolB) >= 1;
}

// The shape test itself happens inside IsBasicWin through the shape bit in cond; on success the
// same bit is recorded in dwShape.
int ShapeWin(const Check& check, uint32_t shape) {
    const int answer = IsBasicWin(check.counts, check.tile, check.jokerA, check.jokerB, check.flags,
                                  check.options, check.result, check.cond | shape);
    if (answer)
        check.result->dwShape |= shape;
    return answer;
}

} // namespace

// Reads the jokers as wild: the counts are prepared with the natural argument 0, and the resulting
// pools and joker ids go to CheckRestOfHand. Pools and the winning kind are reported through
// whichever out pointers are non-null.
int WinWithWildJokers(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, int* outPoolA,
                      int* outPoolB, TileIndex* outTileIndex, RuleFlags flags, HuOptions options,
                      HandResult* result, WinCond cond) {
    if (!counts || !result)
        return 0;
    int32_t copy[kTileCountsSize];
    std::memcpy(copy, counts, sizeof(copy));
    TileIndex tileIndex = 0;
    int poolB = 0;
    const int poolA = PrepareClaimCounts(copy, tile, jokerA, jokerB, &tileIndex, flags, 0, &poolB);
    if (outPoolA)
        *outPoolA = poolA;
    if (outPoolB)
        *outPoolB = poolB;
    if (outTileIndex)
        *outTileIndex = tileIndex;
    return CheckRestOfHand(copy, poolA, poolB, jokerA, jokerB, tileIndex, flags, options, result, cond);
}

// Reads the jokers at face value: the counts are prepared with the natural argument 1, and the
// rest is checked with empty pools and no joker ids. The pools are still reported to the caller.
int WinWithNaturalJokers(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, int* outPoolA,
                         int* outPoolB, TileIndex* outTileIndex, RuleFlags flags, HuOptions options,
                         HandResult* result, WinCond cond) {
    if (!counts || !result)
        return 0;
    int32_t copy[kTileCountsSize];
    std::memcpy(copy, counts, sizeof(copy));
    TileIndex tileIndex = 0;
    int poolB = 0;
    const int poolA = PrepareClaimCounts(copy, tile, jokerA, jokerB, &tileIndex, flags, 1, &poolB);
    if (outPoolA)
        *outPoolA = poolA;
    if (outPoolB)
        *outPoolB = poolB;
    if (outTileIndex)
        *outTileIndex = tileIndex;
    return CheckRestOfHand(copy, 0, 0, kNoTile, kNoTile, tileIndex, flags, options, result, cond);
}

int IsBasicWin(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
               HuOptions options, HandResult* result, WinCond cond) {
    if (!counts || !result)
        return 0;
    // The rule flags forbid a discard win or a kong-robbing win before any counting is done.
    if (((flags & kRuleNoDiscardWin) && (cond & kWinOnDiscard)) ||
        ((flags & kRuleNoRobWin) && (cond & kWinRobbingKong)))
        return 0;
    int poolA = 0;
    int poolB = 0;
    TileIndex tileIndex = 0;
    // No jokers in play: one check with empty pools and no joker ids.
    if (!JokersInPlay(jokerA, flags)) {
        int32_t copy[kTileCountsSize];
        std::memcpy(copy, counts, sizeof(copy));
        PrepareClaimCounts(copy, tile, jokerA, jokerB, &tileIndex, flags, 0, &poolB);
        return CheckRestOfHand(copy, 0, 0, kNoTile, kNoTile, tileIndex, flags, options, result, cond);
    }
    const bool natural = flags & kRuleNaturalJokers;
    // A tile from another player (a discard, or robbed from a kong).
    const bool restricted = cond & (kWinOnDiscard | kWinRobbingKong);
    auto wild = [&]() {
        return WinWithWildJokers(counts, tile, jokerA, jokerB, &poolA, &poolB, &tileIndex, flags, options,
                                 result, cond);
    };
    auto face = [&]() {
        return WinWithNaturalJokers(counts, tile, jokerA, jokerB, &poolA, &poolB, &tileIndex, flags, options,
                                    result, cond);
    };
    // A non-joker winning tile is tried at face value first, when flag 0x8 is set and a joker is
    // held, and then wild.
    if (!IsJokerTile(tile, jokerA, jokerB, flags)) {
        int heldB = 0;
        const int held = GetJokerCounts(counts, jokerA, jokerB, flags, &heldB) + heldB;
        if (natural && held >= 1) {
            if (face())
                return kWin;
        }
        return wild();
    }
    // A joker taken from another player can only be read at its face value.
    if (!natural)
        return restricted ? 0 : wild();
    // With flag 0x8 set, a winning joker is first read at face value; a restricted win stops at
    // that answer, and a self-drawn one falls back to wild.
    const int answer = face();
    if (answer || restricted)
        return answer;
    return wild();
}

int WaitPairOnJoker(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
                    HuOptions options, HandResult* result, WinCond cond) {
    const Check check{counts, tile, jokerA, jokerB, flags, options, result, cond};
    Reading reading;
    if (!StartOnJoker(check, &reading))
        return 0;
    // Scans kinds 1..63 in order and pairs the first held kind with one joker that leaves a
    // winning rest.
    for (TileIndex i = 1; i < kTileCountsSize; ++i) {
        if (reading.Held(i) > 0 && TryWait(check, reading, {i}, 1, kMeldPair, i, 0, 0, kWaitPair))
            return kWin;
    }
    // Nothing natural left: the drawn joker pairs with the one joker left.
    int natural = 0;
    // Counts every natural tile left, slot 0 included.
    for (int i = 0; i < kTileCountsSize; ++i)
        natural += reading.counts[i];
    // The all-joker pair needs no natural tiles and exactly two jokers in the pools: the drawn one
    // and its partner.
    if (natural != 0 || JokerTotal(reading.poolA, reading.poolB) != 2)
        return 0;
    int poolA = reading.poolA;
    int poolB = reading.poolB;
    int savedA = 0;
    int savedB = 0;
    TakeJokers(&savedA, &savedB, &poolA, &poolB, 2);
    if (!CheckRestOfHand(reading.counts, poolA, poolB, jokerA, jokerB, reading.tileIndex, flags, options,
                         result, cond))
        return 0;
    // Records a pair made only of jokers, split by kind as taken from the pools.
    AddJokerMeld(result, kMeldPair, savedA - poolA, savedB - poolB, reading.indexA, reading.indexB);
    result->dwWait |= kWaitPair;
    return kWin;
}

int WaitTripletOnJoker(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
                       HuOptions options, HandResult* result, WinCond cond) {
    const Check check{counts, tile, jokerA, jokerB, flags, options, result, cond};
    Reading reading;
    if (!StartOnJoker(check, &reading))
        return 0;
    // Two held tiles plus one joker are tried before one held tile plus two jokers.
    for (TileIndex i = 1; i < kTileCountsSize; ++i) {
        if (reading.Held(i) >= 2 && TryWait(check, reading, {i, i}, 1, kMeldTriplet, i, 0, 0, kWaitTriplet))
            return kWin;
    }
    for (TileIndex i = 1; i < kTileCountsSize; ++i) {
        if (reading.Held(i) >= 1 && TryWait(check, reading, {i}, 2, kMeldTriplet, i, 0, 0, kWaitTriplet))
            return kWin;
    }
    return 0;
}

int WaitMiddleOnJoker(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
                      HuOptions options, HandResult* result, WinCond cond) {
    const Check check{counts, tile, jokerA, jokerB, flags, options, result, cond};
    Reading reading;
    if (!StartOnJoker(check, &reading))
        return 0;
    // Suits 0..2 cover kinds 1-9, 11-19 and 21-29; e.g. low = 13 with 15 held takes both, and one
    // joker fills 14 at slot 1.
    for (int suit = 0; suit < 3; ++suit) {
        for (int value = 1; value <= 7; ++value) {
            const TileIndex low = suit * 10 + value;
            if (reading.Held(low) > 0 && reading.Held(low + 2) > 0 &&
                TryWait(check, reading, {low, low + 2}, 1, kMeldRun, low, 1, 0, kWaitMiddle))
                return kWin;
        }
    }
    return 0;
}

int WaitEdgeOnJoker(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
                    HuOptions options, HandResult* result, WinCond cond) {
    const Check check{counts, tile, jokerA, jokerB, flags, options, result, cond};
    Reading reading;
    if (!StartOnJoker(check, &reading))
        return 0;
    // Tries each suit's 1-2 and 8-9 pairs with one joker.
    for (int suit = 0; suit < 3; ++suit) {
        const TileIndex one = suit * 10 + 1;
        const TileIndex eight = suit * 10 + 8;
        if (reading.Held(one) > 0 && reading.Held(one + 1) > 0 &&
            TryWait(check, reading, {one, one + 1}, 1, kMeldRun, one, 2, 0, kWaitEdge))
            return kWin;
        if (reading.Held(eight) > 0 && reading.Held(eight + 1) > 0 &&
            TryWait(check, reading, {eight, eight + 1}, 1, kMeldRun, eight, 2, 0, kWaitEdge))
            return kWin;
    }
    return 0;
}

int WaitTwoSidedOnJoker(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
                        HuOptions options, HandResult* result, WinCond cond) {
    const Check check{counts, tile, jokerA, jokerB, flags, options, result, cond};
    Reading reading;
    if (!StartOnJoker(check, &reading))
        return 0;
    for (int suit = 0; suit < 3; ++suit) {
        // Values start at 2, leaving the 1-2 pair to the edge check; e.g. low = 12 with 13 held
        // takes both, and one joker fills 14 at slot 2.
        for (int value = 2; value <= 7; ++value) {
            const TileIndex low = suit * 10 + value;
            if (reading.Held(low) > 0 && reading.Held(low + 1) > 0 &&
                TryWait(check, reading, {low, low + 1}, 1, kMeldRun, low, 2, 0, kWaitTwoSided))
                return kWin;
        }
    }
    // Honour pairs count as partial runs only under flag 0x20.
    if (!(flags & kRuleHonourRuns))
        return 0;
    for (const HonourPair& pair : kHonourPairs) {
        if (reading.Held(pair.a) > 0 && reading.Held(pair.b) > 0 &&
            TryHonourPair(check, reading, pair.a, pair.b, kWaitTwoSided))
            return kWin;
    }
    return 0;
}

int WaitPair(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
             HuOptions options, HandResult* result, WinCond cond) {
    const Check check{counts, tile, jokerA, jokerB, flags, options, result, cond};
    // A joker partner is refused when flag 0x1000000 demands self-drawn and the win is not
    // self-drawn, or when flag 0x4000 is set and the win robs a kong.
    const bool jokerAllowed = check.JokerAllowed(kRuleJokerPairSelfDrawn) &&
                              !((flags & kRuleNoRobJokerPair) && (cond & kWinRobbingKong));
    auto body = [&](const Reading& reading) {
        // The winning tile is in the counts, so held 2 means one held partner and held 1 means
        // only the winning tile itself, which then needs a joker.
        const TileIndex t = reading.tileIndex;
        const int held = reading.Held(t);
        if (held >= 2)
            return TryWait(check, reading, {t, t}, 0, kMeldPair, t, 0, 0, kWaitPair);
        return held == 1 && jokerAllowed && TryWait(check, reading, {t}, 1, kMeldPair, t, 0, 0, kWaitPair);
    };
    return RunWaitCheck(check, body, [&]() {
        return WaitPairOnJoker(counts, tile, jokerA, jokerB, flags, options, result, cond);
    });
}

int WaitJokerPair(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
                  HuOptions options, HandResult* result, WinCond cond) {
    // A joker-pair wait exists only with jokers in play and on a self-drawn tile: discard and
    // kong-robbing wins are refused.
    if (!counts || !result || !JokersInPlay(jokerA, flags) || (cond & (kWinOnDiscard | kWinRobbingKong)))
        return 0;
    // The hand must first win as a pair wait; that check also writes result.
    if (!WaitPair(counts, tile, jokerA, jokerB, flags, options, result, cond))
        return 0;
    // The hand without the winning tile, its jokers in the pools.
    const Check check{counts, kNoTile, jokerA, jokerB, flags, options, result, cond};
    Reading reading = MakeReading(check, ReadingKind::Wild);
    TileIndex t = CountsIndexOfTile(tile, flags);
    // Under flag 0x4 a winning substitute pairs as the first joker's kind.
    if ((flags & kRuleSubstitute) && t != 0 && t == JokerSubstituteIndex(jokerA, jokerB, flags) &&
        IsCountsIndex(reading.indexA))
        t = reading.indexA;
    // The empty list spends one joker alone as the winning tile's partner; a winning tile with no
    // counts slot gives t of 0 and fails.
    if (t == 0 || !TryWait(check, reading, {}, 1, kMeldPair, t, 0, 0, 0))
        return 0;
    // Replaces all wait bits, including the kWaitPair set by WaitPair, with the joker-pair wait
    // alone.
    result->dwWait = kWaitJokerPair;
    return kWin;
}

int WaitTriplet(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
                HuOptions options, HandResult* result, WinCond cond) {
    const Check check{counts, tile, jokerA, jokerB, flags, options, result, cond};
    auto body = [&](const Reading& reading) {
        const TileIndex t = reading.tileIndex;
        // Held counts include the winning tile. With 1 held it needs two jokers (the only case
        // gated by flag 0x2000000), with 2 held it needs one joker, and with 3 or more it is
        // natural.
        switch (reading.Held(t)) {
        case 0:
            return false;
        case 1:
            return check.JokerAllowed(kRuleJokerTripletSelfDrawn) &&
                   TryWait(check, reading, {t}, 2, kMeldTriplet, t, 0, 0, kWaitTriplet);
        case 2:
            return TryWait(check, reading, {t, t}, 1, kMeldTriplet, t, 0, 0, kWaitTriplet);
        default:
            return TryWait(check, reading, {t, t, t}, 0, kMeldTriplet, t, 0, 0, kWaitTriplet);
        }
    };
    return RunWaitCheck(check, body, [&]() {
        return WaitTripletOnJoker(counts, tile, jokerA, jokerB, flags, options, result, cond);
    });
}

int WaitMiddle(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
               HuOptions options, HandResult* result, WinCond cond) {
    const Check check{counts, tile, jokerA, jokerB, flags, options, result, cond};
    auto body = [&](const Reading& reading) {
        const TileIndex t = reading.tileIndex;
        const int value = t % 10;
        // A middle wait needs a suited kind of value 2..8, e.g. t = 15 tries the run 14-15-16.
        if (!IsSuitedKind(check, t) || value < 2 || value > 8)
            return false;
        return TryRun(check, reading, t - 1, t, t + 1, check.JokerAllowed(kRuleJokerMiddleSelfDrawn),
                      kWaitMiddle);
    };
    return RunWaitCheck(check, body, [&]() {
        return WaitMiddleOnJoker(counts, tile, jokerA, jokerB, flags, options, result, cond);
    });
}

int WaitEdge(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
             HuOptions options, HandResult* result, WinCond cond) {
    const Check check{counts, tile, jokerA, jokerB, flags, options, result, cond};
    auto body = [&](const Reading& reading) {
        const TileIndex t = reading.tileIndex;
        if (!IsSuitedKind(check, t))
            return false;
        const int suit = t / 10;
        const int value = t % 10;
        const bool jokerAllowed = check.JokerAllowed(kRuleJokerEdgeSelfDrawn);
        // The low side is the 1-2-3 run won on 3, or a value that ShiftedEdge accepts; the value
        // >= 3 guard keeps t - 2 inside the suit.
        if ((value == 3 || IsShiftedEdgeLow(suit, value, jokerA, jokerB, flags)) && value >= 3 &&
            TryRun(check, reading, t - 2, t - 1, t, jokerAllowed, kWaitEdge))
            return true;
        // The high side is the 7-8-9 run won on 7, or a shifted value; value <= 7 keeps t + 2
        // inside the suit.
        return (value == 7 || IsShiftedEdgeHigh(suit, value, jokerA, jokerB, flags)) && value <= 7 &&
               TryRun(check, reading, t, t + 1, t + 2, jokerAllowed, kWaitEdge);
    };
    return RunWaitCheck(check, body, [&]() {
        return WaitEdgeOnJoker(counts, tile, jokerA, jokerB, flags, options, result, cond);
    });
}

int WaitTwoSided(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
                 HuOptions options, HandResult* result, WinCond cond) {
    const Check check{counts, tile, jokerA, jokerB, flags, options, result, cond};
    auto honours = [&](const Reading& reading) {
        const TileIndex t = reading.tileIndex;
        TileIndex p = 0;
        TileIndex q = 0;
        // Each honour run that holds t is tried naturally, with both of its other members held.
        for (int which = 0; HonourRunPartners(t, which, &p, &q); ++which) {
            const HonourRun* run = FindHonourRun(t, p, q);
            if (run && reading.Held(p) > 0 && reading.Held(q) > 0 &&
                TryWait(check, reading, {t, p, q}, 0, kMeldRun, run->start, 0, run->shape, kWaitTwoSided))
                return true;
        }
        const bool wind = IsWindIndex(t, flags);
        // Then t is tried against the other winds 31-34 or the other dragons 35-37 with one joker;
        // only pairs listed in kHonourPairs can succeed.
        for (TileIndex h = wind ? 31 : 35; h <= (wind ? 34 : 37); ++h) {
            if (h != t && reading.Held(h) > 0 && TryHonourPair(check, reading, t, h, kWaitTwoSided))
                return true;
        }
        return false;
    };
    auto body = [&](const Reading& reading) {
        const TileIndex t = reading.tileIndex;
        // Honours count only under flag 0x20, and only as winds or dragons.
        if (IsCountsIndex(t) && HonourIndexHook(t, jokerA, jokerB, flags))
            return (flags & kRuleHonourRuns) && (IsWindIndex(t, flags) || IsDragonIndex(t, flags)) &&
                   honours(reading);
        if (!IsSuitedKind(check, t))
            return false;
        const int value = t % 10;
        // Value >= 4 keeps the 1-2-3 run won on 3 out as an edge wait, and value <= 6 keeps 7-8-9
        // won on 7 out; e.g. t = 14 tries 12-13-14, then 14-15-16.
        if (value >= 4 && TryRun(check, reading, t - 2, t - 1, t, true, kWaitTwoSided))
            return true;
        return value <= 6 && TryRun(check, reading, t, t + 1, t + 2, true, kWaitTwoSided);
    };
    return RunWaitCheck(check, body, [&]() {
        return WaitTwoSidedOnJoker(counts, tile, jokerA, jokerB, flags, options, result, cond);
    });
}

namespace {

// Applies only with flag 0x1 set, flag 0x4 clear and jokers in play. A value counts when a joker
// of the same suit has value v >= 1 and value == v + offset, e.g. a joker of value 4 gives a low
// edge at 7 and a high edge at 1.
int ShiftedEdge(int suit, int value, TileId jokerA, TileId jokerB, RuleFlags flags, int offset) {
    if (!(flags & kRuleJokers) || (flags & kRuleSubstitute) || !JokersInPlay(jokerA, flags))
        return 0;
    const TileHooks& hooks = GetTileHooks();
    for (TileId joker : {jokerA, jokerB}) {
        if (!IsTileId(joker))
            continue;
        const int jokerValue = hooks.pfnValue(joker, flags);
        if (hooks.pfnSuit(joker, flags) == suit && jokerValue >= 1 && value == jokerValue + offset)
            return 1;
    }
    return 0;
}

} // namespace

int IsShiftedEdgeLow(int suit, int value, TileId jokerA, TileId jokerB, RuleFlags flags) {
    return ShiftedEdge(suit, value, jokerA, jokerB, flags, 3);
}

int IsShiftedEdgeHigh(int suit, int value, TileId jokerA, TileId jokerB, RuleFlags flags) {
    return ShiftedEdge(suit, value, jokerA, jokerB, flags, -3);
}

// Answers the two other members of the which-th honour run that holds index (counting only runs
// that hold it, from 0), or 0 when there is no such run.
int HonourRunPartners(TileIndex index, int which, TileIndex* outA, TileIndex* outB) {
    if (which < 0)
        return 0;
    for (const HonourRun& run : kHonourRuns) {
        TileIndex partners[2];
        int n = 0;
        for (TileIndex member : {run.a, run.b, run.c}) {
            if (member != index && n < 2)
                partners[n++] = member;
        }
        const bool contains = run.a == index || run.b == index || run.c == index;
        // The short-circuit lowers which only for runs that hold index, so which = 1 lands on the
        // second such run.
        if (!contains || which-- > 0)
            continue;
        if (outA)
            *outA = partners[0];
        if (outB)
            *outB = partners[1];
        return 1;
    }
    return 0;
}

int IsSevenPairsWin(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
                    HuOptions options, HandResult* result, WinCond cond) {
    return ShapeWin({counts, tile, jokerA, jokerB, flags, options, result, cond}, kShapeSevenPairs);
}

int IsKnittedWin(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
                 HuOptions options, HandResult* result, WinCond cond) {
    return ShapeWin({counts, tile, jokerA, jokerB, flags, options, result, cond}, kShapeKnitted);
}

int IsSevenHonoursWin(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
                      HuOptions options, HandResult* result, WinCond cond) {
    return ShapeWin({counts, tile, jokerA, jokerB, flags, options, result, cond}, kShapeSevenHonours);
}

int IsAllHonoursWin(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
                    HuOptions options, HandResult* result, WinCond cond, uint32_t seatOptions) {
    // A seatOptions of 0 sets no limit; any other value must have bit 0x1 for this shape.
    if (seatOptions != 0 && !(seatOptions & 0x1))
        return 0;
    return ShapeWin({counts, tile, jokerA, jokerB, flags, options, result, cond}, kShapeAllHonours);
}

int IsAll258Win(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
                HuOptions options, HandResult* result, WinCond cond, uint32_t seatOptions) {
    // As above, with bit 0x2 for the 2-5-8 shape.
    if (seatOptions != 0 && !(seatOptions & 0x2))
        return 0;
    return ShapeWin({counts, tile, jokerA, jokerB, flags, options, result, cond}, kShapeAll258);
}

int IsWinningHand(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
                  HuOptions options, HandResult* result, WinCond cond, uint32_t seatOptions) {
    typedef int (*WaitFn)(const int32_t*, TileId, TileId, TileId, RuleFlags, HuOptions, HandResult*, WinCond);
    // WaitJokerPair comes before WaitPair, so a win that fits both is reported with
    // kWaitJokerPair; the first check that wins ends the search.
    static constexpr WaitFn kChecks[] = {WaitJokerPair,   WaitPair,     WaitTriplet,
                                         WaitMiddle,      WaitEdge,     WaitTwoSided,
                                         IsSevenPairsWin, IsKnittedWin, IsSevenHonoursWin};
    for (WaitFn check : kChecks) {
        if (check(counts, tile, jokerA, jokerB, flags, options, result, cond))
            return kWin;
    }
    if (IsAllHonoursWin(counts, tile, jokerA, jokerB, flags, options, result, cond, seatOptions))
        return kWin;
    return IsAll258Win(counts, tile, jokerA, jokerB, flags, options, result, cond, seatOptions) ? kWin : 0;
}

} // namespace mj
