#pragma once
// The process's random generator, in place of the C library's srand/rand pair.
// It is seeded once (from the clock and the system's entropy) when first used;
// tests seed it with a fixed value to get a repeatable sequence.

#include "platform/base/Types.h"

namespace platform {

constexpr int kRandMax = 0x7fff;

// Next value in 0..kRandMax.
int Rand();
// Restarts the sequence from a seed.
void SeedRand(unsigned int seed);

} // namespace platform
