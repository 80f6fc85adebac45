#pragma once
// Figures from the server, the hall or a file (silver, scores, table and hand
// numbers, sizes and periods of a settings file) summed, multiplied or
// negated: the caller computes in 64 bits, this brings the result back into
// what its 32-bit field (or a smaller range) can hold. A result outside is
// logged once, where it happens, and the nearer bound is used, so that a rich
// player's silver reads as the most a field shows instead of a wrapped debt.

#include <climits>

// value when it lies in [low, high]; otherwise the nearer bound, with a log
// line naming what the value is.
int SaturateInt(long long value, const char* what, int low = INT_MIN, int high = INT_MAX);
