/*
 * Answers whether a hand may peng, gang, chi or replace a flower with an offered tile, and lists
 * the hand tiles that would take part. Each check works on a counts array indexed by tile kind,
 * where index 0 stands for no tile. Each finder counts its hand, asks the matching check, and
 * copies the taking part ids into an output list first filled with -1. Jokers enter through
 * IsUnclaimableJoker and, for chi, through PrepareClaimCounts, which runs on a copy so the
 * caller's counts stay as given. CanChiIndex then sends suited kinds to HasSuitRun and honour
 * kinds to HasHonourRun.
 */
#include "rules/ClaimChecks.h"

#include <algorithm>
#include <cstring>

namespace mj {

namespace {

// A joker offered for a claim can only be claimed at its face value, and only
// when the rules let jokers be natural.
bool IsUnclaimableJoker(TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags) {
    // Jokers count as unclaimable only when they are in play and may not be natural; with natural
    // jokers allowed, the offered joker goes on to the normal count check at its face kind.
    return (flags & kRuleJokers) && !(flags & kRuleNaturalJokers) && IsJokerTile(tile, jokerA, jokerB, flags);
}

// Asks GetJokerIndexes for the first joker alone; the answer stays 0 when that call writes no
// index.
TileIndex JokerKind(TileId joker, RuleFlags flags) {
    TileIndex index = 0;
    GetJokerIndexes(joker, kNoTile, flags, &index, nullptr);
    return index;
}

// Clears the caller's list and answers how many ids may be written, keeping
// room for the closing -1.
int StartOutList(TileId* out, int outCapacity) {
    // A null list or a capacity of 0 leaves no room, so the finders write nothing; a capacity of 1
    // gives a room of 0 and a list holding only the -1.
    if (!out || outCapacity <= 0)
        return 0;
    std::fill(out, out + outCapacity, kNoTile);
    return outCapacity - 1;
}

void CountHand(const TileId* hand, int n, int32_t* counts, RuleFlags flags) {
    // The counts are zeroed first because CountTilesByIndex adds onto what is already there.
    std::memset(counts, 0, sizeof(int32_t) * kTileCountsSize);
    CountTilesByIndex(hand, n, counts, flags);
}

} // namespace

int CanPeng(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags) {
    if (!counts || IsUnclaimableJoker(tile, jokerA, jokerB, flags))
        return 0;
    const TileIndex index = CountsIndexOfTile(tile, flags);
    // Two held copies are enough because the offered tile makes the third; held counts of 2 or 3
    // both answer kClaimPeng (1).
    return index != 0 && counts[index] >= 2 ? kClaimPeng : 0;
}

int CanGang(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags) {
    if (!counts || IsUnclaimableJoker(tile, jokerA, jokerB, flags))
        return 0;
    const TileIndex index = CountsIndexOfTile(tile, flags);
    // Three held copies make four with the offered tile.
    return index != 0 && counts[index] >= 3 ? kClaimGang : 0;
}

int CanChi(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags) {
    if (!counts || (flags & kRuleNoChi))
        return 0;
    if (IsUnclaimableJoker(tile, jokerA, jokerB, flags))
        return 0;
    const bool jokers = flags & kRuleJokers;
    // Chi is also refused when the substitute or natural-joker rule is set without jokers, or when
    // honour runs and substitutes are both set.
    if (((flags & kRuleSubstitute) && !jokers) || ((flags & kRuleNaturalJokers) && !jokers) ||
        ((flags & kRuleHonourRuns) && (flags & kRuleSubstitute)))
        return 0;
    // PrepareClaimCounts rewrites the joker and substitute entries, so it works on this copy.
    int32_t copy[kTileCountsSize];
    std::memcpy(copy, counts, sizeof(copy));
    TileIndex tileIndex = 0;
    int removedB = 0;
    // keepNaturalJokers is 1 here, so natural jokers stay in the counts; the second joker's count
    // is not read afterwards.
    PrepareClaimCounts(copy, tile, jokerA, jokerB, &tileIndex, flags, 1, &removedB);
    return CanChiIndex(copy, tileIndex, jokerA, jokerB, flags) ? kClaimChi : 0;
}

int CanReplaceFlower(const int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags) {
    if (!counts)
        return 0;
    const TileIndex index = CountsIndexOfTile(tile, flags);
    // The tile must map to a kind the flower hook accepts, and the hand must already hold at least
    // one of that kind.
    if (index == 0 || !FlowerIndexHook(index, jokerA, jokerB, flags))
        return 0;
    return counts[index] > 0 ? kClaimFlower : 0;
}

int FindFourOfAKind(const int32_t* counts, TileId, TileId jokerA, TileId jokerB, RuleFlags flags,
                    TileIndex* outIndex) {
    TileIndex found = 0;
    if (counts) {
        const bool skipJokers = (flags & kRuleJokers) && !(flags & kRuleNaturalJokers);
        // Scans upward from index 1 and stops at the first kind held exactly four times, so five
        // copies of a kind never match. Joker kinds are skipped when jokers cannot be natural. The
        // offered tile plays no part.
        for (TileIndex i = 1; i < kTileCountsSize; ++i) {
            if (counts[i] != 4)
                continue;
            if (skipJokers && JokerIndexHook(i, jokerA, jokerB, flags))
                continue;
            found = i;
            break;
        }
    }
    if (outIndex)
        *outIndex = found;
    return found ? kClaimGang : 0;
}

int FindPengTiles(const TileId* hand, int n, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
                  TileId* out, int outCapacity) {
    const int room = StartOutList(out, outCapacity);
    int32_t counts[kTileCountsSize];
    CountHand(hand, n, counts, flags);
    const int answer = CanPeng(counts, tile, jokerA, jokerB, flags);
    if (answer)
        CollectSameIndexTiles(hand, n, tile, out, std::min(2, room), flags);
    return answer;
}

int FindGangTiles(const TileId* hand, int n, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
                  TileId* out, int outCapacity) {
    const int room = StartOutList(out, outCapacity);
    int32_t counts[kTileCountsSize];
    CountHand(hand, n, counts, flags);
    const int answer = CanGang(counts, tile, jokerA, jokerB, flags);
    // At most three ids, the ones that join the offered tile for the gang.
    if (answer)
        CollectSameIndexTiles(hand, n, tile, out, std::min(3, room), flags);
    return answer;
}

int FindChiTiles(const TileId* hand, int n, TileId tile, TileId jokerA, TileId jokerB, RuleFlags flags,
                 TileId* out, int outCapacity) {
    const int room = StartOutList(out, outCapacity);
    int32_t counts[kTileCountsSize];
    CountHand(hand, n, counts, flags);
    const int answer = CanChi(counts, tile, jokerA, jokerB, flags);
    // Without a hand only the check's answer comes back, and the list stays all -1.
    if (!hand)
        return answer;
    // Every pair is asked on its own counts, so copies of one kind give
    // repeated pairs; the list stops at the first pair that does not fit.
    int written = 0;
    for (int i = 0; i < n; ++i) {
        if (!IsTileId(hand[i]))
            continue;
        for (int j = i + 1; j < n; ++j) {
            if (!IsTileId(hand[j]))
                continue;
            // Each pair is counted alone, so CanChi sees only those two tiles plus the offered
            // one. For example, a pair one and two steps below the offered kind passes through the
            // below case of HasSuitRun.
            int32_t pair[kTileCountsSize] = {};
            const TileId both[2] = {hand[i], hand[j]};
            CountTilesByIndex(both, 2, pair, flags);
            if (!CanChi(pair, tile, jokerA, jokerB, flags))
                continue;
            // Stopping here keeps the closing -1, since room is one less than the capacity.
            if (written + 2 > room)
                return answer;
            out[written++] = hand[i];
            out[written++] = hand[j];
        }
    }
    return answer;
}

int FindConcealedGangTiles(const TileId* hand, int n, TileId tile, TileId jokerA, TileId jokerB,
                           RuleFlags flags, TileId* out, int outCapacity) {
    const int room = StartOutList(out, outCapacity);
    int32_t counts[kTileCountsSize];
    CountHand(hand, n, counts, flags);
    TileIndex index = 0;
    const int answer = FindFourOfAKind(counts, tile, jokerA, jokerB, flags, &index);
    // The ids collected are the copies of the lowest four-held kind, not of the offered tile.
    if (answer)
        CollectTilesOfIndex(hand, n, index, out, std::min(4, room), flags);
    return answer;
}

int FindAnyConcealedGang(const TileId* hand, int n, TileId jokerA, TileId jokerB, RuleFlags flags,
                         TileId* out, int outCapacity) {
    // The search is the same as FindConcealedGangTiles, because FindFourOfAKind ignores the tile.
    return FindConcealedGangTiles(hand, n, kNoTile, jokerA, jokerB, flags, out, outCapacity);
}

int PrepareClaimCounts(int32_t* counts, TileId tile, TileId jokerA, TileId jokerB, TileIndex* outTileIndex,
                       RuleFlags flags, int keepNaturalJokers, int* outJokerCountB) {
    TileIndex indexA = 0;
    TileIndex indexB = 0;
    GetJokerIndexes(jokerA, jokerB, flags, &indexA, &indexB);

    // The offered tile is counted before the jokers are taken out, so an offered joker is removed
    // with the others unless it stays natural.
    const TileIndex tileIndex = CountsIndexOfTile(tile, flags);
    if (tileIndex != 0)
        ++counts[tileIndex];
    if (outTileIndex)
        *outTileIndex = tileIndex;
    int countB = 0;
    int removedA = 0;
    // A first joker of -1 means no jokers at all, so nothing moves then.
    if (JokersInPlay(jokerA, flags) && IsCountsIndex(indexA)) {
        // When natural jokers are allowed and keepNaturalJokers is set, the joker counts stay.
        // Otherwise the first joker's kind is emptied into the answer, and a real second joker's
        // kind is emptied into *outJokerCountB.
        if (!((flags & kRuleNaturalJokers) && keepNaturalJokers)) {
            removedA = counts[indexA];
            counts[indexA] = 0;
            if (IsTileId(jokerB) && IsCountsIndex(indexB)) {
                countB += counts[indexB];
                counts[indexB] = 0;
            }
        }
        if (flags & kRuleSubstitute) {
            const TileIndex substitute = JokerSubstituteIndex(jokerA, jokerB, flags);
            // The substitutes join whatever stands at the joker's kind: nothing
            // when the jokers were taken out, the jokers themselves when they
            // are kept at their face value. Moving a kind onto itself would
            // only erase it.
            if (IsCountsIndex(substitute) && substitute != indexA) {
                // For example, with the jokers taken out and two substitutes held, counts[indexA]
                // goes from 0 to 2 and the substitute's entry drops to 0.
                counts[indexA] += counts[substitute];
                counts[substitute] = 0;
            }
        }
    }
    if (outJokerCountB)
        *outJokerCountB = countB;
    return removedA;
}

int CanChiIndex(const int32_t* counts, TileIndex index, TileId jokerA, TileId jokerB, RuleFlags flags) {
    // A claimed substitute is checked at the joker's kind, which is where PrepareClaimCounts moved
    // the substitutes.
    if ((flags & kRuleSubstitute) && index == JokerSubstituteIndex(jokerA, jokerB, flags))
        index = JokerKind(jokerA, flags);
    if (!counts || !IsCountsIndex(index))
        return 0;
    if (!HonourIndexHook(index, jokerA, jokerB, flags))
        return HasSuitRun(counts, index, jokerA, jokerB, flags);
    return (flags & kRuleHonourRuns) ? HasHonourRun(counts, index, jokerA, jokerB, flags) : 0;
}

int HasSuitRun(const int32_t* counts, TileIndex index, TileId, TileId, RuleFlags) {
    if (!counts || !IsCountsIndex(index))
        return 0;
    // CountAt reads 0 outside the array, so offsets past either end count as not held.
    auto held = [&](int offset) { return CountAt(counts, index + offset) != 0; };
    const bool below = held(-2) && held(-1);
    const bool around = held(-1) && held(1);
    const bool above = held(1) && held(2);
    // The value within a suit is the index mod 10. Value 1 can only run upward, value 9 only
    // downward, and values 2 and 8 upward or downward or around; value 0 answers 0. For example,
    // index 12 needs 13 and 14, or 11 and 13.
    switch (index % 10) {
    case 1:
        return above ? 1 : 0;
    case 2:
        return around || above ? 1 : 0;
    case 8:
        return around || below ? 1 : 0;
    case 9:
        return below ? 1 : 0;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
        return below || around || above ? 1 : 0;
    default:
        return 0;
    }
}

int HasHonourRun(const int32_t* counts, TileIndex index, TileId, TileId, RuleFlags flags) {
    if (!counts || !(flags & kRuleHonourRuns))
        return 0;
    // Indexes 31 to 34 form one group, and every other index is checked against the group 35 to
    // 37. A run needs two other kinds of that group held; for example, index 35 with 36 and 37
    // held answers 1.
    const bool wind = index >= 31 && index <= 34;
    const int first = wind ? 31 : 35;
    const int last = wind ? 34 : 37;
    int others = 0;
    for (int i = first; i <= last; ++i) {
        if (i != index && counts[i] != 0)
            ++others;
    }
    return others >= 2 ? 1 : 0;
}

} // namespace mj
