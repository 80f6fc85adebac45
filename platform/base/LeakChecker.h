#pragma once
// The few words the program has with LeakSanitizer where the build has it
// (the sanitized and the fuzz builds); elsewhere they do nothing.

#if defined(__SANITIZE_ADDRESS__)
#define QORV_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QORV_LEAK_CHECKER 1
#endif
#endif

#ifdef QORV_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

namespace platform {

// While one lives, the thread's new allocations are left out of leak
// reports. For memory that a library keeps for the whole run but points to
// in a way the checker cannot follow (an offset instead of a pointer), so
// that a check made during the run does not take it for lost.
class LeakCheckPause {
public:
#ifdef QORV_LEAK_CHECKER
    LeakCheckPause() { __lsan_disable(); }
    ~LeakCheckPause() { __lsan_enable(); }
#else
    // Written out, not defaulted: a pause is a guard that is never read, and
    // a trivial constructor would make the compiler call it unused.
    LeakCheckPause() {}
#endif
    LeakCheckPause(const LeakCheckPause&) = delete;
    LeakCheckPause& operator=(const LeakCheckPause&) = delete;
};

// Whether the build checks for leaks.
constexpr bool kHaveLeakChecker =
#ifdef QORV_LEAK_CHECKER
    true;
#else
    false;
#endif

// Checks for leaks now, as a fuzzer does between inputs: true when memory
// that nothing points to was found (and reported). Always false without a
// checker.
inline bool LeaksFoundNow() {
#ifdef QORV_LEAK_CHECKER
    return __lsan_do_recoverable_leak_check() != 0;
#else
    return false;
#endif
}

} // namespace platform
