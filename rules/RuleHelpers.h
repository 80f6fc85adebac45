#pragma once
// Small helpers shared by the table classes and the rule library: random
// numbers, dice and a random order, elapsed time, score levels, the walk of
// the wall from its back end and tests and searches on plain int arrays.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/base/Types.h"
#include "rules/CardRecord.h"

namespace mj {

// Random numbers come from the process's generator, which the platform seeds
// once; they are not reseeded per call, so calls in the same second differ.
// A number in 0..n-1 (0 when n < 1).
int RandomBelow(int n);
// A number in low..high: high when low equals high (no draw), low when high < low.
int RandomInRange(int low, int high);
// Two dice of 1..6. The seed turns both faces by its value, so that callers
// passing different seeds for the same draw still get different dice.
int RollDice(int* outDie1, int* outDie2, int seed);
// A random order of 0..n-1 in entries 0..n-1 of out (grown when shorter,
// entries beyond n untouched). Each draw is turned by seed, as for the dice.
// Answers 1; 0 and nothing written when n exceeds kMaxPermutation.
int RandomPermutation(std::vector<int32_t>& out, int n, int seed);
constexpr int kMaxPermutation = 1 << 20;

// A sum or product taken in 64 bits, brought back into the 32-bit range: a
// value outside it stays at its edge.
int32_t ClampToInt32(int64_t value);

// Whole seconds (and whole minutes) since startTick; seconds above maxSeconds
// count as 0. Answers 0 with both outputs 0 when startTick is 0, else 1.
int ElapsedTime(DWORD startTick, int* outSeconds, int* outMinutes, int maxSeconds);

// Score levels: a score reaches level L when score >= LevelThresholds[L] x scale.
extern const int32_t LevelThresholds[20];
extern const int32_t LevelValues[20];
int LevelOfScore(int score, int scale);
// The minimum of no scores counts as 0.
int LevelValueOfMinimum(const int32_t* scores, int ignored, int n, int scale);
// 2^k x (x / 10 + 1), k = floor(log2(m / 100)) for the minimum score m raised to 100.
int StakeOfMinimum(const int32_t* scores, int x, int n);

// The next wall position for a supplement draw from the back end: end - 2,
// end - 1, end - 4, end - 3, ... for counter 0, 1, 2, 3, ..., wrapped into the
// wall; the skip position is stepped over (*outSkipped = 1, the counter
// advances once more). The counter advances by one. -1 for an empty wall.
int NextBackWallPos(int endPosition, int skipPosition, int wallSize, int* inoutCounter, int* outSkipped);

// Array helpers (n <= 0 gives the empty-array answer).
void FillMinusOne(int32_t* arr, int n);
int CountValid(const int32_t* arr, int n);
int SumInts(const int32_t* arr, int n);
int AllHaveBits(const int32_t* arr, int n, uint32_t mask);
int AnyHasBits(const int32_t* arr, int n, uint32_t mask);
int AllHaveBit2(const int32_t* arr, int n);
int AllHaveBit4(const int32_t* arr, int n);
int AllHaveBit4000(const int32_t* arr, int n);
// 0 when two entries other than -1 are equal.
int AllDistinct(const int32_t* arr, int n);
// 1 when an entry other than -1 equals value (0 for value < 0).
int ContainsValue(const int32_t* arr, int n, int32_t value);
// 1 when every entry of arrB other than -1 occurs in arrA.
int AllContainedIn(const int32_t* arrA, int nA, const int32_t* arrB, int nB);
// 1 when both arrays have the same length and the same entries as sets (-1 aside).
int SameSet(const int32_t* arrA, int nA, const int32_t* arrB, int nB);
// Replaces dst with a copy of src; answers the new count.
int CopyMeldArray(std::vector<CardRecord>& dst, const std::vector<CardRecord>& src);

// A level's name: a number and a zero-terminated name of at most 32 bytes.
struct LevelNameRecord {
    int32_t nLevel = 0;
    char szName[32] = {};
};
// Level names by level number, bucketed by key >> 4 as the server's map is.
struct LevelKeyHash {
    size_t operator()(uint32_t key) const { return key >> 4; }
};
typedef std::unordered_map<uint32_t, LevelNameRecord, LevelKeyHash> LevelNameMap;
// Copies the name of key into out (32 bytes, always terminated) and answers 1;
// answers 0 and leaves out alone when the key is absent.
int FindLevelName(const LevelNameMap& map, uint32_t key, char* out);

} // namespace mj
