/*
 * Decides whether a hand, given as per-kind tile counts plus two joker pools, forms a win, and
 * writes the melds it finds into a HandResult. CheckRestOfHand is the entry: it works on a copy of
 * the counts, refuses hands with flowers or impossible counts, then tries the special shapes
 * before the depth-first standard decomposition. The decomposition always takes the lowest held
 * kind, removes one candidate meld, recurses, and appends the meld only after the deeper melds
 * have been recorded, so entries run from the last meld found to the first. Jokers are drawn from
 * the smaller non-empty pool and written into slots as the negated joker index, while natural
 * tiles are written as positive indexes. The counting helpers at the end read those negative slots
 * back.
 */
#include "rules/HandResult.h"

#include <climits>
#include <cstring>
#include <initializer_list>

#include "rules/ClaimChecks.h"
#include "rules/HonourRuns.h"

namespace mj {

namespace {

// The answer every win test gives on success; a failed test gives 0.
constexpr int kWin = 8;

// Sums every entry, index 0 included; its callers add the joker pools separately.
int NaturalTiles(const int32_t* counts) {
    int total = 0;
    for (int i = 0; i < kTileCountsSize; ++i)
        total += counts[i];
    return total;
}

// Counts that no hand can have: a negative entry, or more tiles than a hand
// holds (which would also make the search arbitrarily long).
bool IsPlausibleHand(const int32_t* counts, int poolA, int poolB) {
    // Jokers are counted first, so pools that alone exceed a hand fail before the counts are read;
    // a negative pool counts as zero through JokerTotal.
    int total = JokerTotal(poolA, poolB);
    if (total > kMaxHandTiles)
        return false;
    for (int i = 0; i < kTileCountsSize; ++i) {
        if (counts[i] < 0 || counts[i] > kMaxHandTiles)
            return false;
        total += counts[i];
    }
    return total <= kMaxHandTiles;
}

// Index 0 is never treated as a held kind here, so 0 also answers for a hand with no natural tiles
// left, which the search reads as only jokers remaining.
TileIndex LowestHeld(const int32_t* counts) {
    for (TileIndex i = 1; i < kTileCountsSize; ++i) {
        if (counts[i] > 0)
            return i;
    }
    return 0;
}

// How a meld is written into the record.
struct MeldRecord {
    int kind;
    TileIndex index;
    // The joker's place in a run (0, 1 or 2) and the run's spacing: shape 0 is i,i+1,i+2, shape 1
    // is i,i+2,i+3, and any other shape is i,i+1,i+3, as AddResultMeld writes them.
    int jokerSlot;
    int shape;
};

// The depth-first standard decomposition.
class Decomposition {
public:
    // counts is the caller's array; Try changes it during the search and puts each change back, so
    // it is unchanged when the search returns.
    Decomposition(int32_t* counts, TileIndex indexA, TileIndex indexB, RuleFlags flags, HandResult* result)
        : m_counts(counts), m_indexA(indexA), m_indexB(indexB), m_flags(flags), m_result(result) {}

    // Works on the lowest held kind, trying a four, then a triplet with 0, 1 or 2 jokers, then a
    // pair, then runs; the first branch that completes wins, so this order decides the recorded
    // reading. Example: 1,1,1,2,3 with no jokers and the pair open: triplet 111 leaves 2,3, which
    // fails; pair 11 then leaves 1,2,3 as a run, so the run and then the pair are recorded.
    bool Search(int poolA, int poolB, int pairTaken) {
        const TileIndex i = LowestHeld(m_counts);
        if (i == 0)
            return JokersOnly(poolA, poolB, pairTaken);
        const int count = m_counts[i];
        const int jokers = JokerTotal(poolA, poolB);
        if (count == 4 && Try(poolA, poolB, pairTaken, {i, i, i, i}, 0, {kMeldFour, i, 0, 0}))
            return true;
        if (count >= 3 && Try(poolA, poolB, pairTaken, {i, i, i}, 0, {kMeldTriplet, i, 0, 0}))
            return true;
        // Two naturals and one joker make a triplet; TakeJokers inside Try picks the pool.
        if (count >= 2 && jokers >= 1 && Try(poolA, poolB, pairTaken, {i, i}, 1, {kMeldTriplet, i, 0, 0}))
            return true;
        // With two jokers, a single natural at i completes a triplet even when count is 1.
        if (jokers >= 2 && Try(poolA, poolB, pairTaken, {i}, 2, {kMeldTriplet, i, 0, 0}))
            return true;
        // Only one pair per hand: once it is used, pairTaken is passed as 1 into every deeper
        // search.
        if (!pairTaken) {
            if (count >= 2 && Try(poolA, poolB, 1, {i, i}, 0, {kMeldPair, i, 0, 0}))
                return true;
            if (jokers >= 1 && Try(poolA, poolB, 1, {i}, 1, {kMeldPair, i, 0, 0}))
                return true;
        }
        // Honour kinds (index 30 and up) never form suit runs; the rule-gated honour runs are
        // their last chance, and this branch is final for them.
        if (i >= 30)
            return HonourRuns(poolA, poolB, pairTaken, jokers);
        // value is i % 10; value 7 is the highest at which i+2 still has value 9.
        const int value = i % 10;
        if (value <= 7 && Held(i + 1) && Held(i + 2) &&
            Try(poolA, poolB, pairTaken, {i, i + 1, i + 2}, 0, {kMeldRun, i, 0, 0}))
            return true;
        // Holds i and i+1, so the joker is recorded in slot 2: i, i+1, joker.
        if (value <= 8 && Held(i + 1) && jokers >= 1 &&
            Try(poolA, poolB, pairTaken, {i, i + 1}, 1, {kMeldRun, i, 2, 0}))
            return true;
        // Holds i and i+2, so the joker stands for the missing middle tile in slot 1.
        if (value <= 7 && Held(i + 2) && jokers >= 1 &&
            Try(poolA, poolB, pairTaken, {i, i + 2}, 1, {kMeldRun, i, 1, 0}))
            return true;
        return false;
    }

private:
    bool Held(TileIndex i) const { return CountAt(m_counts, i) > 0; }

    // Nothing natural is left: the jokers form a triplet and at most one pair.
    bool JokersOnly(int poolA, int poolB, int pairTaken) {
        const int jokers = JokerTotal(poolA, poolB);
        // No natural tiles and no jokers left means every tile is placed: the success leaf of the
        // whole search.
        if (jokers == 0)
            return true;
        int savedA = 0;
        int savedB = 0;
        // Example: five jokers with the pair open take three as a triplet; the next call takes the
        // remaining two as the pair and reaches zero, so the pair is recorded before the triplet.
        if (jokers > 2) {
            TakeJokers(&savedA, &savedB, &poolA, &poolB, 3);
            if (Search(poolA, poolB, pairTaken)) {
                AddJokerMeld(m_result, kMeldTriplet, savedA - poolA, savedB - poolB, m_indexA, m_indexB);
                return true;
            }
            // The triplet reading failed, so the pools go back to their values before two jokers
            // are tried as the pair.
            RestoreJokerPools(savedA, savedB, &poolA, &poolB);
        }
        // A second pair is never allowed, and a single joker can form nothing on its own.
        if (pairTaken || jokers < 2)
            return false;
        TakeJokers(&savedA, &savedB, &poolA, &poolB, 2);
        if (Search(poolA, poolB, 1)) {
            AddJokerMeld(m_result, kMeldPair, savedA - poolA, savedB - poolB, m_indexA, m_indexB);
            return true;
        }
        return false;
    }

    bool HonourRuns(int poolA, int poolB, int pairTaken, int jokers) {
        // Honour runs exist only under kRuleHonourRuns: kHonourRuns lists the three-tile runs, and
        // kHonourPairs the two-tile pieces that one joker completes.
        if (!(m_flags & kRuleHonourRuns))
            return false;
        for (const HonourRun& run : kHonourRuns) {
            if (Held(run.a) && Held(run.b) && Held(run.c) &&
                Try(poolA, poolB, pairTaken, {run.a, run.b, run.c}, 0, {kMeldRun, run.start, 0, run.shape}))
                return true;
        }
        if (jokers < 1)
            return false;
        for (const HonourPair& pair : kHonourPairs) {
            if (Held(pair.a) && Held(pair.b) &&
                Try(poolA, poolB, pairTaken, {pair.a, pair.b}, 1,
                    {kMeldRun, pair.start, pair.jokerSlot, pair.shape}))
                return true;
        }
        return false;
    }

    // Takes the natural tiles and the jokers of one meld, searches the rest and
    // records the meld after the deeper ones; the counts are put back either way.
    bool Try(int poolA, int poolB, int nextPairTaken, std::initializer_list<TileIndex> tiles, int jokers,
             const MeldRecord& record) {
        for (TileIndex t : tiles)
            --m_counts[t];
        // The pools are by-value copies, so taking jokers needs no undo; only the shared counts
        // must be restored.
        int savedA = 0;
        int savedB = 0;
        TakeJokers(&savedA, &savedB, &poolA, &poolB, jokers);
        const bool won = Search(poolA, poolB, nextPairTaken);
        // Counts are restored before recording, so the array is intact whether or not the branch
        // won; the caller's next branch relies on this.
        for (TileIndex t : tiles)
            ++m_counts[t];
        // savedA - poolA and savedB - poolB tell AddResultMeld how many jokers each pool gave, so
        // it can write the joker indexes into the slots.
        if (won)
            AddResultMeld(m_result, record.kind, record.index, savedA - poolA, savedB - poolB, m_indexA,
                          m_indexB, record.jokerSlot, record.shape);
        return won;
    }

    // The shared counts, changed and restored by Try.
    int32_t* m_counts;
    TileIndex m_indexA;
    TileIndex m_indexB;
    RuleFlags m_flags;
    HandResult* m_result;
};

// The honour test of the special shapes takes the joker tile ids, found from
// the joker indexes.
int IsHonourForShape(TileIndex index, TileIndex indexA, TileIndex indexB, RuleFlags flags) {
    // The hook takes tile ids, so the joker indexes are mapped back through TileIdOfIndex under
    // the same flags.
    return HonourIndexHook(index, TileIdOfIndex(indexA, flags), TileIdOfIndex(indexB, flags), flags);
}

// The second reading of a shape: under flag 0x4, a single tile at the first
// joker's kind may be the substitute standing at its own index.
template <typename Test>
bool WithSubstituteReading(const int32_t* counts, TileIndex indexA, TileIndex indexB, RuleFlags flags,
                           Test test) {
    // The counts are tested as held first; the substitute reading is only a second chance.
    if (test(counts))
        return true;
    // Only exactly one tile at the first joker's index is moved; with none or several, the second
    // reading is skipped.
    if (!(flags & kRuleSubstitute) || !IsCountsIndex(indexA) || counts[indexA] != 1)
        return false;
    const TileIndex substitute = SubstituteIndexHook(indexA, indexB, flags);
    if (!IsCountsIndex(substitute) || substitute == indexA)
        return false;
    // The move is made on a local copy, so the caller's counts stay as they were.
    int32_t moved[kTileCountsSize];
    std::memcpy(moved, counts, sizeof(moved));
    moved[indexA] = 0;
    ++moved[substitute];
    return test(moved);
}

int AddShapeEntry(HandResult* result, int kind) {
    // Special shapes record only their kind; every slot stays zero.
    return AddResultMeld(result, kind, 0, 0, 0, 0, 0, 0, 0);
}

} // namespace

int JokerTotal(int poolA, int poolB) {
    // Any negative pool makes the total 0; the sum is formed in long long and clamped at INT_MAX,
    // so two large pools can't overflow.
    if (poolA < 0 || poolB < 0)
        return 0;
    const long long total = static_cast<long long>(poolA) + poolB;
    return total > INT_MAX ? INT_MAX : static_cast<int>(total);
}

namespace {

// The pool a joker is taken from: the smaller non-empty one, A on ties.
int* PoolToTake(int* poolA, int* poolB) {
    if (JokerTotal(*poolA, *poolB) == 0)
        return nullptr;
    // Example: A=2, B=1 gives B first; then A=2, B=0 gives A.
    if (*poolA > 0 && (*poolB <= 0 || *poolA <= *poolB))
        return poolA;
    return poolB;
}

} // namespace

// Takes up to n jokers one at a time through PoolToTake and answers how many it got, fewer than n
// when the pools run out; *savedA and *savedB keep the pools from before, for RestoreJokerPools or
// for the used counts savedA - poolA.
int TakeJokers(int* savedA, int* savedB, int* poolA, int* poolB, int n) {
    *savedA = *poolA;
    *savedB = *poolB;
    int taken = 0;
    while (taken < n) {
        int* pool = PoolToTake(poolA, poolB);
        if (!pool)
            break;
        --*pool;
        ++taken;
    }
    return taken;
}

void RestoreJokerPools(int savedA, int savedB, int* poolA, int* poolB) {
    *poolA = savedA;
    *poolB = savedB;
}

// Answers the joker index of the pool it drew from, or 0 when both are empty; callers negate it to
// mark a joker slot.
TileIndex TakeOneJoker(int* poolA, int* poolB, TileIndex indexA, TileIndex indexB) {
    int* pool = PoolToTake(poolA, poolB);
    if (!pool)
        return 0;
    --*pool;
    return pool == poolA ? indexA : indexB;
}

// Appends one meld and answers the new entry count; a null result gives 0, and a full or
// out-of-range count is answered unchanged with nothing written. usedA and usedB are the jokers
// each pool gave, drawn again by the smaller-pool rule to pick each slot's joker index.
int AddResultMeld(HandResult* result, int kind, TileIndex index, int usedA, int usedB, TileIndex indexA,
                  TileIndex indexB, int jokerSlot, int shape) {
    if (!result)
        return 0;
    if (result->nMeldCount < 0 || result->nMeldCount >= kMaxResultMelds)
        return result->nMeldCount;
    MeldEntry& entry = result->melds[result->nMeldCount++];
    entry = MeldEntry{};
    entry.nKind = kind;
    int32_t* t = entry.nSlot;
    const int jokers = JokerTotal(usedA, usedB);
    // Each call yields a negated joker index; for example, used A=1 and B=1 gives -indexA first (A
    // wins ties), then -indexB.
    auto joker = [&]() { return -TakeOneJoker(&usedA, &usedB, indexA, indexB); };
    switch (kind) {
    // SevenPairsShape also uses this kind for a kind held three times plus one joker, which lands
    // in slot 3.
    case kMeldFour:
        t[0] = t[1] = t[2] = index;
        if (jokers == 0)
            t[3] = index;
        else if (jokers == 1)
            t[3] = joker();
        break;
    case kMeldTriplet:
        t[0] = index;
        if (jokers == 0) {
            t[1] = t[2] = index;
        } else if (jokers == 1) {
            t[1] = index;
            t[2] = joker();
        } else if (jokers == 2) {
            t[1] = joker();
            t[2] = joker();
        }
        break;
    case kMeldPair:
        if (jokers <= 1) {
            t[0] = index;
            t[1] = jokers == 0 ? index : joker();
        } else if (jokers == 2) {
            t[0] = joker();
            t[1] = joker();
        }
        break;
    case kMeldRun:
        if (jokers == 0) {
            t[0] = index;
            t[1] = shape == 1 ? index + 2 : index + 1;
            t[2] = shape == 0 ? index + 2 : index + 3;
        } else if (jokers == 1) {
            // The one-joker layouts follow the search's choices: slot 1 fills the gap of shape 0
            // or 2, and slot 2 with shape 1 puts the joker in the middle with index+3 last.
            if (jokerSlot == 0) {
                t[0] = joker();
                t[1] = index;
                t[2] = index + 1;
            } else if (jokerSlot == 1 && (shape == 0 || shape == 2)) {
                t[0] = index;
                t[1] = joker();
                t[2] = shape == 0 ? index + 2 : index + 3;
            } else if (jokerSlot == 2 && shape == 0) {
                t[0] = index;
                t[1] = index + 1;
                t[2] = joker();
            } else if (jokerSlot == 2 && shape == 1) {
                t[0] = index;
                t[1] = joker();
                t[2] = index + 3;
            }
        }
        break;
    default:
        break; // the special shapes have no slots
    }
    return result->nMeldCount;
}

// Unlike AddResultMeld, answers 1 on a write and 0 otherwise, and stores the four slots exactly as
// given.
int AddResultMeldSlots(HandResult* result, int kind, int t1, int t2, int t3, int t4) {
    if (!result || result->nMeldCount < 0 || result->nMeldCount >= kMaxResultMelds)
        return 0;
    MeldEntry& entry = result->melds[result->nMeldCount++];
    entry = MeldEntry{};
    entry.nKind = kind;
    entry.nSlot[0] = t1;
    entry.nSlot[1] = t2;
    entry.nSlot[2] = t3;
    entry.nSlot[3] = t4;
    return 1;
}

// A meld made only of jokers: a triplet gets three joker slots, a pair two, and any other kind
// none.
int AddJokerMeld(HandResult* result, int kind, int usedA, int usedB, TileIndex indexA, TileIndex indexB) {
    if (!result)
        return 0;
    if (result->nMeldCount < 0 || result->nMeldCount >= kMaxResultMelds)
        return result->nMeldCount;
    MeldEntry& entry = result->melds[result->nMeldCount++];
    entry = MeldEntry{};
    entry.nKind = kind;
    const int slots = kind == kMeldTriplet ? 3 : kind == kMeldPair ? 2 : 0;
    for (int s = 0; s < slots; ++s)
        entry.nSlot[s] = -TakeOneJoker(&usedA, &usedB, indexA, indexB);
    return result->nMeldCount;
}

// The fourth TileIndex and the HuOptions are not read. The answer is kWin only when every natural
// tile and joker is placed, and the counts are back as given afterwards.
int DecomposeHand(int32_t* counts, int poolA, int poolB, TileIndex indexA, TileIndex indexB, TileIndex,
                  RuleFlags flags, HuOptions, HandResult* result, int pairTaken) {
    if (!counts || !result || !IsPlausibleHand(counts, poolA, poolB))
        return 0;
    Decomposition search(counts, indexA, indexB, flags, result);
    return search.Search(poolA, poolB, pairTaken ? 1 : 0) ? kWin : 0;
}

// Needs 12 or 14 tiles counting jokers, and each kind held once or three times needs one joker;
// three plus that joker is recorded as a four. Example: five pairs, two singles and two jokers
// make 14 tiles with odd at 2, and each single is recorded as a pair with one joker.
int SevenPairsShape(const int32_t* counts, int poolA, int poolB, TileIndex indexA, TileIndex indexB,
                    TileIndex, RuleFlags, HuOptions options, HandResult* result) {
    if (!(options & kShapeSevenPairs) || !counts)
        return 0;
    const int tiles = NaturalTiles(counts) + JokerTotal(poolA, poolB);
    if (tiles != 12 && tiles != 14)
        return 0;
    int odd = 0;
    for (int i = 1; i < kTileCountsSize; ++i) {
        // A kind held more than four times is no set of pairs of real tiles.
        if (counts[i] > 4)
            return 0;
        if (counts[i] == 1 || counts[i] == 3)
            ++odd;
    }
    if (JokerTotal(poolA, poolB) < odd)
        return 0;
    for (TileIndex i = 1; i < kTileCountsSize; ++i) {
        const int count = counts[i];
        if (count <= 0)
            continue;
        int savedA = 0;
        int savedB = 0;
        // An odd kind takes one joker; the earlier check on odd guarantees one is there.
        const int jokers = (count % 2) ? TakeJokers(&savedA, &savedB, &poolA, &poolB, 1) : 0;
        const int usedA = jokers ? savedA - poolA : 0;
        const int usedB = jokers ? savedB - poolB : 0;
        AddResultMeld(result, count <= 2 ? kMeldPair : kMeldFour, i, usedA, usedB, indexA, indexB, 0, 0);
    }
    return kWin;
}

// Needs 14 tiles counting jokers and no kind held twice, and no held suit tile below value 9 may
// have anything held at i+1 or i+2; honours are exempt from the spacing test.
int KnittedShape(const int32_t* counts, int poolA, int poolB, TileIndex indexA, TileIndex indexB, TileIndex,
                 RuleFlags flags, HuOptions options, HandResult* result) {
    if (!(options & kShapeKnitted) || !counts)
        return 0;
    const int jokers = JokerTotal(poolA, poolB);
    auto knitted = [&](const int32_t* c) {
        if (NaturalTiles(c) + jokers != 14)
            return false;
        for (TileIndex i = 1; i < kTileCountsSize; ++i) {
            if (c[i] > 1)
                return false;
        }
        for (TileIndex i = 1; i < kTileCountsSize; ++i) {
            if (c[i] <= 0 || i % 10 == 9 || IsHonourForShape(i, indexA, indexB, flags))
                continue;
            if (CountAt(c, i + 1) != 0 || CountAt(c, i + 2) != 0)
                return false;
        }
        return true;
    };
    if (!WithSubstituteReading(counts, indexA, indexB, flags, knitted))
        return 0;
    AddShapeEntry(result, kMeldKnitted);
    return kWin;
}

int SevenHonoursShape(const int32_t* counts, int poolA, int poolB, TileIndex indexA, TileIndex indexB,
                      TileIndex, RuleFlags flags, HuOptions options, HandResult* result) {
    if (!(options & kShapeSevenHonours) || !counts)
        return 0;
    // Each honour index from 31 to 37 must be held or covered by one joker; kRuleNoJokerHonours
    // forbids the joker cover.
    auto sevenHonours = [&](const int32_t* c) {
        int jokers = JokerTotal(poolA, poolB);
        for (TileIndex h = 31; h <= 37; ++h) {
            if (c[h] > 0)
                continue;
            if ((flags & kRuleNoJokerHonours) || jokers == 0)
                return false;
            --jokers;
        }
        return true;
    };
    if (!WithSubstituteReading(counts, indexA, indexB, flags, sevenHonours))
        return 0;
    AddShapeEntry(result, kMeldSevenHonours);
    return kWin;
}

int AllHonoursShape(const int32_t* counts, int poolA, int poolB, TileIndex indexA, TileIndex indexB,
                    TileIndex, RuleFlags flags, HuOptions options, HandResult* result) {
    if (!(options & kShapeAllHonours) || !counts)
        return 0;
    const int jokers = JokerTotal(poolA, poolB);
    // Needs at least one tile, and every held kind must pass the honour hook.
    auto allHonours = [&](const int32_t* c) {
        if (NaturalTiles(c) + jokers <= 0)
            return false;
        for (TileIndex i = 1; i < kTileCountsSize; ++i) {
            if (c[i] > 0 && !IsHonourForShape(i, indexA, indexB, flags))
                return false;
        }
        return true;
    };
    if (!WithSubstituteReading(counts, indexA, indexB, flags, allHonours))
        return 0;
    AddShapeEntry(result, kMeldAllHonours);
    return kWin;
}

// Every held kind must be a non-honour at a 2-5-8 index; unlike the three shapes above, there is
// no substitute reading.
int All258Shape(const int32_t* counts, int poolA, int poolB, TileIndex indexA, TileIndex indexB, TileIndex,
                RuleFlags flags, HuOptions options, HandResult* result) {
    if (!(options & kShapeAll258) || !counts)
        return 0;
    if (NaturalTiles(counts) + JokerTotal(poolA, poolB) <= 0)
        return 0;
    for (TileIndex i = 1; i < kTileCountsSize; ++i) {
        if (counts[i] > 0 && (IsHonourForShape(i, indexA, indexB, flags) || !Is258Index(i)))
            return 0;
    }
    AddShapeEntry(result, kMeldAll258);
    return kWin;
}

int CheckRestOfHand(const int32_t* counts, int poolA, int poolB, TileId jokerA, TileId jokerB,
                    TileIndex tileIndex, RuleFlags flags, HuOptions options, HandResult* result,
                    WinCond cond) {
    if (!counts || !result)
        return 0;
    int32_t copy[kTileCountsSize];
    // The counts are copied, so neither the flower check nor the search changes the caller's
    // array.
    std::memcpy(copy, counts, sizeof(copy));
    if (CountFlowerTiles(copy, jokerA, jokerB, flags) != 0)
        return 0;
    TileIndex indexA = 0;
    TileIndex indexB = 0;
    GetJokerIndexes(jokerA, jokerB, flags, &indexA, &indexB);
    *result = HandResult{};
    // result is already cleared, so a refused hand leaves it empty.
    if (!IsPlausibleHand(copy, poolA, poolB))
        return 0;

    typedef int (*ShapeTest)(const int32_t*, int, int, TileIndex, TileIndex, TileIndex, RuleFlags, HuOptions,
                             HandResult*);
    struct Shape {
        uint32_t bit;
        ShapeTest test;
    };
    static constexpr Shape kShapes[] = {
        {kShapeSevenPairs, SevenPairsShape},
        {kShapeKnitted, KnittedShape},
        {kShapeSevenHonours, SevenHonoursShape},
        {kShapeAllHonours, AllHonoursShape},
        {kShapeAll258, All258Shape},
    };
    // When cond names a shape, the first matching bit in table order decides alone and its answer
    // is final, with no fall back to other shapes or to the standard search.
    for (const Shape& shape : kShapes) {
        if (cond & shape.bit)
            return shape.test(copy, poolA, poolB, indexA, indexB, tileIndex, flags, options, result);
    }
    // Otherwise the shapes are tried in table order, each still gated by its own options bit, and
    // the standard decomposition runs only when none of them wins.
    for (const Shape& shape : kShapes) {
        if (shape.test(copy, poolA, poolB, indexA, indexB, tileIndex, flags, options, result))
            return kWin;
    }
    Decomposition search(copy, indexA, indexB, flags, result);
    return search.Search(poolA, poolB, 0) ? kWin : 0;
}

// Counts kMeldFour entries, reading no further than kMaxResultMelds even when nMeldCount is
// larger.
int CountFourMelds(const HandResult* result) {
    if (!result)
        return 0;
    int fours = 0;
    for (int e = 0; e < result->nMeldCount && e < kMaxResultMelds; ++e) {
        if (result->melds[e].nKind == kMeldFour)
            ++fours;
    }
    return fours;
}

// Joker slots are the negative ones, so this counts the jokers placed across all four slots of
// every entry.
int CountJokerSlots(const HandResult* result) {
    if (!result)
        return 0;
    int jokers = 0;
    for (int e = 0; e < result->nMeldCount && e < kMaxResultMelds; ++e) {
        for (int32_t slot : result->melds[e].nSlot) {
            if (slot < 0)
                ++jokers;
        }
    }
    return jokers;
}

// Reads each joker slot as the tile at its own joker index, then checks whether the meld still
// stands: fours, triplets and pairs need equal valid indexes, runs go to CanChiIndex from slot 0,
// and other kinds answer 0.
int IsMeldValidAsNatural(const MeldEntry& meld, TileId jokerA, TileId jokerB, RuleFlags flags) {
    TileIndex t[4];
    for (int s = 0; s < 4; ++s)
        t[s] = meld.nSlot[s] < 0 ? -meld.nSlot[s] : meld.nSlot[s];
    auto equal = [&](int n) {
        for (int s = 0; s < n; ++s) {
            if (!IsCountsIndex(t[s]) || t[s] != t[0])
                return 0;
        }
        return 1;
    };
    switch (meld.nKind) {
    case kMeldFour:
        return equal(4);
    case kMeldTriplet:
        return equal(3);
    case kMeldPair:
        return equal(2);
    case kMeldRun: {
        int32_t counts[kTileCountsSize] = {};
        for (int s = 0; s < 3; ++s) {
            if (!IsCountsIndex(t[s]))
                return 0;
            ++counts[t[s]];
        }
        return CanChiIndex(counts, t[0], jokerA, jokerB, flags) ? 1 : 0;
    }
    default:
        return 0;
    }
}

// Counts the entries that hold a joker, and answers 0 if any of them fails IsMeldValidAsNatural.
// Example: a triplet 5,5,-5 with joker index 5 reads as 5,5,5 and counts 1.
int CountJokersAtHome(const HandResult* result, TileId jokerA, TileId jokerB, RuleFlags flags) {
    if (!result)
        return 0;
    int entries = 0;
    for (int e = 0; e < result->nMeldCount && e < kMaxResultMelds; ++e) {
        const MeldEntry& meld = result->melds[e];
        bool hasJoker = false;
        for (int32_t slot : meld.nSlot)
            hasJoker = hasJoker || slot < 0;
        if (!hasJoker)
            continue;
        if (!IsMeldValidAsNatural(meld, jokerA, jokerB, flags))
            return 0;
        ++entries;
    }
    return entries;
}

// Shape, wait and table bits are joined with OR, and the 32 pairs of kind counters are summed.
void MergeHandResult(HandResult* dst, const HandResult* src) {
    if (!dst || !src)
        return;
    dst->dwShape |= src->dwShape;
    dst->dwWait |= src->dwWait;
    dst->dwTableBits[0] |= src->dwTableBits[0];
    dst->dwTableBits[1] |= src->dwTableBits[1];
    // Added as unsigned words, so that no pair of counters can overflow.
    auto add = [](int32_t a, int32_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
    };
    for (int k = 0; k < 32; ++k) {
        dst->nKindCounts[k] = add(dst->nKindCounts[k], src->nKindCounts[k]);
        dst->nKindCounts2[k] = add(dst->nKindCounts2[k], src->nKindCounts2[k]);
    }
}

} // namespace mj
