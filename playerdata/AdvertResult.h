#pragma once
// The analytics record of a shown advert: the event "VornAdsScene" and a
// per-outcome user-property count, for the battle's rewarded adverts and the
// interstitial before a level.

#include "platform/ads.h"

class DataManager;

namespace playerdata {

enum class AdvertKind { Rewarded, NonRewarded };

// Logs "VornAdsScene" with the level properties (LevelEventProperties),
// "AdsType" ("Rewarded" or "Non-Rewarded") and "CompletionState"
// ("SKIPPED", "COMPLETED" or "UNKNOWN"), then adds 1 to the user property
// "Total_Rewarded_Ads_Count_Skipped" / "_Completed" / "_ERROR" (or the
// "Total_Non_Rewarded_Ads_Count_" ones). Each call is made only when the
// analytics client exists. Any error on the way is swallowed: recording an
// advert's result never stops the game from going on.
void RecordAdvertResult(DataManager* dm, AdvertKind kind, eng::AdsShowCompletion completion) noexcept;

}  // namespace playerdata
