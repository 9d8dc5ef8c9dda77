/*
 * Builds the property list that opens an analytics event: four fixed entries for level, difficulty
 * and versions, then one entry per counter in kAttemptCounters.
 */
#include "playerdata/LevelEventProperties.h"

#include <string>

#include "platform/application.h"
#include "playerdata/DataManager.h"

namespace playerdata {

eng::AnalyticsProperties LevelEventProperties(DataManager& dm) {
    // The counters are read first, in their reporting order.
    std::array<int, kAttemptCounters.size()> attempts{};
    for (std::size_t i = 0; i < kAttemptCounters.size(); ++i) attempts[i] = dm.GetAttempts(kAttemptCounters[i]);

    const auto& app = dm.runtime().service<eng::Application>();
    eng::AnalyticsProperties props{
        {"Level_number", dm.currentlevel},
        {"Difficulty", dm.GetDifficulty()},
        {"Vorn_Version", app.engineVersion()},
        {"Application_Version", app.version()},
    };
    // The shared index keeps each count beside its own name, so both loops must walk
    // kAttemptCounters in the same order.
    for (std::size_t i = 0; i < kAttemptCounters.size(); ++i)
        props.push_back({std::string(kAttemptCounters[i]), attempts[i]});
    return props;
}

}  // namespace playerdata
