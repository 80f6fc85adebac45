#pragma once
// How long a download may take and how large it may grow: one set of limits
// for every fetch of the web layer (pages, their pictures and style sheets,
// the notice board). Tests shorten them with ScopedFetchLimits.

#include <cstddef>

namespace platform::web {

struct FetchLimits {
    // The whole transfer, connection included.
    int timeoutMs = 30000;
    int connectTimeoutMs = 10000;
    // A longer body is cut here (with a log line) and used as far as it goes.
    size_t maxBodyBytes = 4 * 1024 * 1024;
    int maxRedirects = 8;
};

FetchLimits CurrentFetchLimits();
void SetFetchLimits(const FetchLimits& limits);

class ScopedFetchLimits {
public:
    explicit ScopedFetchLimits(const FetchLimits& limits) : m_old(CurrentFetchLimits()) { SetFetchLimits(limits); }
    ~ScopedFetchLimits() { SetFetchLimits(m_old); }
    ScopedFetchLimits(const ScopedFetchLimits&) = delete;
    ScopedFetchLimits& operator=(const ScopedFetchLimits&) = delete;

private:
    FetchLimits m_old;
};

} // namespace platform::web
