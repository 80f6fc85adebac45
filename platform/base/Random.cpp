#include "platform/base/Random.h"

#include <atomic>
#include <random>

#include "platform/base/Time.h"

namespace platform {

namespace {

// The classic linear congruential generator with 15-bit output. Its state is
// shared by every thread of the process; updates are atomic so that no two
// calls see the same step.
std::atomic<uint32_t> g_state{0};
std::atomic<bool> g_seeded{false};

void SeedOnce() {
    bool expected = false;
    if (g_seeded.compare_exchange_strong(expected, true)) {
        std::random_device device;
        g_state.store(static_cast<uint32_t>(device()) ^ static_cast<uint32_t>(CurrentClock().MonotonicMs()));
    }
}

} // namespace

int Rand() {
    SeedOnce();
    uint32_t state = g_state.load();
    uint32_t next;
    do {
        next = state * 214013u + 2531011u;
    } while (!g_state.compare_exchange_weak(state, next));
    return static_cast<int>((next >> 16) & kRandMax);
}

void SeedRand(unsigned int seed) {
    g_seeded.store(true);
    g_state.store(seed);
}

} // namespace platform
