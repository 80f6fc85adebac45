/*
 * Keeps one process-wide list of cleanup functions, one added under a lock as each map kind first
 * registers. AfxDeleteTempMaps copies the list under the lock, then calls each function on the
 * calling thread after releasing it.
 */
#include "platform/classlib/HandleMap.h"

#include <mutex>

namespace {

struct Registry {
    std::mutex lock;
    std::vector<void (*)()> maps;
};

Registry& Maps() {
    static Registry registry;
    return registry;
}

} // namespace

namespace platform::classlib {

void RegisterTempMap(void (*deleteTemps)()) {
    std::lock_guard<std::mutex> guard(Maps().lock);
    Maps().maps.push_back(deleteTemps);
}

} // namespace platform::classlib

void AfxDeleteTempMaps() {
    std::vector<void (*)()> maps;
    {
        std::lock_guard<std::mutex> guard(Maps().lock);
        maps = Maps().maps;
    }
    for (void (*deleteTemps)() : maps)
        deleteTemps();
}
