/*
 * Maps each journey name to the factory that makes it. The player can then build the journey named
 * in the environment, and list every name when that one is unknown.
 */
#include "tools/player/Journey.h"

#include <functional>
#include <utility>

std::unique_ptr<Journey> MakeLooksJourney();
std::unique_ptr<Journey> MakeChatJourney();
std::unique_ptr<Journey> MakePlayerListJourney();
std::unique_ptr<Journey> MakeLeaveJourney();
std::unique_ptr<Journey> MakeSafeBoxJourney();
std::unique_ptr<Journey> MakeHandJourney();
std::unique_ptr<Journey> MakeBarsJourney();
std::unique_ptr<Journey> MakeExitJourney();

namespace {

// The journeys, by the name scripts/run --journey takes. A journey lives in
// its own file and is made by the factory named here.
using Factory = std::function<std::unique_ptr<Journey>()>;

const std::vector<std::pair<std::string, Factory>>& Registry() {
    // Built once, on first use; its order is the order JourneyNames gives.
    static const std::vector<std::pair<std::string, Factory>> journeys = {
        {"looks", MakeLooksJourney},
        {"chat", MakeChatJourney},
        {"playerlist", MakePlayerListJourney},
        {"leave", MakeLeaveJourney},
        {"safebox", &MakeSafeBoxJourney},
        {"hand", MakeHandJourney},
        {"bars", MakeBarsJourney},
        {"exit", MakeExitJourney},
    };
    return journeys;
}

} // namespace

std::unique_ptr<Journey> MakeJourney(const std::string& name) {
    // Names are compared exactly, and the first match makes a fresh journey. An unknown name gives
    // null; the player then logs the names and leaves.
    for (const auto& [journeyName, make] : Registry())
        if (journeyName == name)
            return make();
    return nullptr;
}

std::vector<std::string> JourneyNames() {
    std::vector<std::string> names;
    for (const auto& entry : Registry())
        names.push_back(entry.first);
    return names;
}
