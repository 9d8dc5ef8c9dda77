#pragma once
// The battle's rewarded-advert component, on the object tagged "VornAds".
//
// What stands so far is what the battle HUD reads: the state of the
// requested advert. The load loop, the show routine and the reward come with
// the rewarded adverts; a battle scene without this object counts as having
// no advert loaded.

#include "platform/runtime.h"

class VornAdsHelper : public eng::Component {
public:
    enum class VORN_ADS_STATUS : int {
        UNKNOWN = 0,
        PROCESS_TO_LOAD = 1,
        FAILED_TO_LOAD = 2,
        SUCCESS_LOAD = 3,
        PROCESS_TO_SHOW = 4,
        FAILED_TO_SHOW = 5,
        SUCCESS_COMPLETE = 6,
        NEED_TO_LOAD = 7,
    };

    static constexpr const char* kTag = "VornAds";

    // State of the requested advert; only SUCCESS_LOAD shows the reward
    // buttons.
    VORN_ADS_STATUS LoadedAdsStatus = VORN_ADS_STATUS::UNKNOWN;
    // Result of the current show.
    VORN_ADS_STATUS CompleteAdsStatus = VORN_ADS_STATUS::UNKNOWN;
};
