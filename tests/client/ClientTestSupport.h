#pragma once
// Helpers shared by the client's tests that run threads or other processes.

#include <chrono>
#include <functional>
#include <thread>

#include "tests/platform/UserTestSupport.h"

namespace clienttest {

// Polls on the real clock (the code under test may run on a virtual one)
// while pumping the calling thread's messages; generous for a loaded machine.
inline bool Eventually(const std::function<bool()>& done, int seconds = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        usertest::PumpReady();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace clienttest
