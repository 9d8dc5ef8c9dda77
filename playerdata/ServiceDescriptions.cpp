/*
 * Gives the game-services and advert clients the words and formats they show to the player, taking
 * the identifiers from the build settings and the placement names from the two advert classes.
 */
#include "playerdata/ServiceDescriptions.h"

#include <string>

#include "playerdata/VornAdsHelper.h"
#include "playerdata/VornAdsShow.h"

namespace playerdata {

// Makes 63 boards and 63 achievements, 3 difficulties by 21 levels; the pointers into `s` are used
// only during the call.
void describeGameServices(eng::GameServices& services, const settings::GameSettings& s) {
    // The three arrays share index d, so their order must stay the same or titles land on another
    // difficulty's identifiers.
    const settings::LevelIds* boards[3] = {&s.leaderboardEasy, &s.leaderboardMedium, &s.leaderboardHard};
    const settings::LevelIds* achievements[3] = {&s.achievementEasy, &s.achievementMedium, &s.achievementHard};
    const char* difficulty[3] = {"Easy", "Medium", "Hard"};
    for (int d = 0; d < 3; ++d)
        for (int i = 0; i < settings::kLevelCount; ++i) {
            // Identifiers are stored from 0 but levels count from 1: d = 1, i = 4 gives "Level 5 ·
            // Medium" for leaderboardMedium[4].
            const std::string level = std::to_string(i + 1);
            const std::string title = "Level " + level + " \u00b7 " + difficulty[d];
            services.describeLeaderboard((*boards[d])[static_cast<std::size_t>(i)], title);
            services.describeAchievement((*achievements[d])[static_cast<std::size_t>(i)], title,
                                         "win level " + level + " on " + difficulty[d] + " without losing any health");
        }
}

void describeAdverts(eng::Ads& ads) {
    // Both platform names are registered for each kind, so no platform check is needed here.
    ads.setPlacementFormat(VornAdsHelper::kPlacementIos, eng::AdsFormat::Rewarded);
    ads.setPlacementFormat(VornAdsHelper::kPlacementOther, eng::AdsFormat::Rewarded);
    ads.setPlacementFormat(VornAdsShow::kPlacementIos, eng::AdsFormat::Interstitial);
    ads.setPlacementFormat(VornAdsShow::kPlacementOther, eng::AdsFormat::Interstitial);
    // These are fixed texts: a figure such as the 70% must be edited by hand when the game rule
    // changes.
    ads.setCardTexts({
        "Only the rocket launcher fires at aircraft: have one standing before the air waves come.",
        "The nitrogen tower slows the units it freezes, so your other towers get more shots at them.",
        "The mortar's shells hurt every ground unit near where they land.",
        "Click a tower to upgrade it, boost it, or have it aim at the nearest, strongest or weakest unit.",
        "Selling a tower gives back 70% of its price.",
        "Call the next wave early with the wave button: a level won sooner scores a bigger time bonus.",
        "Win a level without losing any health to unlock its achievement.",
        "The lightning tower's bolt jumps from unit to unit along the road.",
    });
}

}  // namespace playerdata
