/*
 * Reports the outcome of one shown advert to analytics in two steps: an event carrying the level
 * properties with the advert's kind and outcome, then a count of one on a user property named for
 * the same pair. One switch picks the words for both, so the event and the count rest on the same
 * decision.
 */
#include "playerdata/AdvertResult.h"

#include <string>

#include "platform/analytics.h"
#include "playerdata/DataManager.h"
#include "playerdata/LevelEventProperties.h"

namespace playerdata {

void RecordAdvertResult(DataManager* dm, AdvertKind kind, eng::AdsShowCompletion completion) noexcept {
    try {
        if (!dm) return;
        eng::AnalyticsProperties props = LevelEventProperties(*dm);
        props.push_back({"AdsType", std::string(kind == AdvertKind::Rewarded ? "Rewarded" : "Non-Rewarded")});

        const char* state = nullptr;
        const char* counter = nullptr;
        switch (completion) {
        case eng::AdsShowCompletion::Skipped:
            state = "SKIPPED";
            counter = "Skipped";
            break;
        case eng::AdsShowCompletion::Completed:
            state = "COMPLETED";
            counter = "Completed";
            break;
        case eng::AdsShowCompletion::Unknown:
            state = "UNKNOWN";
            counter = "ERROR";
            break;
        }
        // A completion value outside the three cases leaves both words null; returning here keeps
        // the null counter from being appended to a string below.
        if (!state) return;
        props.push_back({"CompletionState", std::string(state)});

        auto& analytics = dm->runtime().service<eng::Analytics>();
        if (analytics.exists()) analytics.logEvent("VornAdsScene", props);
        const std::string property = std::string(kind == AdvertKind::Rewarded ? "Total_Rewarded_Ads_Count_"
                                                                              : "Total_Non_Rewarded_Ads_Count_") +
                                     counter;
        if (analytics.exists()) analytics.addUserProperty(property, 1);
    } catch (...) {
        // The advert has been shown; its record is not worth stopping for.
    }
}

}  // namespace playerdata
