/*
 * Holds the one process-wide set of fetch limits behind a mutex, so each reader gets a whole copy
 * even while another thread replaces it.
 */
#include "platform/web/FetchLimits.h"

#include <mutex>

namespace platform::web {

namespace {
std::mutex g_lock;
FetchLimits g_limits;
} // namespace

FetchLimits CurrentFetchLimits() {
    std::lock_guard<std::mutex> hold(g_lock);
    return g_limits;
}

void SetFetchLimits(const FetchLimits& limits) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_limits = limits;
}

} // namespace platform::web
