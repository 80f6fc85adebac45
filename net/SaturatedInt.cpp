/*
 * Clamps a 64-bit value into [low, high]: with the defaults, 3000000000 logs a line and returns
 * INT_MAX.
 */
#include "net/SaturatedInt.h"

#include "net/VxlLog.h"

int SaturateInt(long long value, const char* what, int low, int high) {
    if (value >= low && value <= high)
        return static_cast<int>(value);
    const int bound = value < low ? low : high;
    VxlLogPrintf("%s: %lld out of range, %d used\r\n", what ? what : "value", value, bound);
    return bound;
}
