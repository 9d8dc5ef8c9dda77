#include "playerdata/GameSettings.h"

#include "playerdata/LinkSettings.h"

namespace settings {

namespace {
// Local placeholder identifiers: distinct per level and difficulty, so the
// local game-services store keeps one board and one achievement for each.
LevelIds placeholders(const char* kind) {
    LevelIds ids;
    for (int i = 0; i < kLevelCount; ++i) ids[i] = std::string(kind) + "_level" + std::to_string(i + 1);
    return ids;
}

GameSettings makeSettings() {
    GameSettings s;
    // The local recorder takes any key; a release build puts the real one here.
    s.analyticsApiKey = "local-analytics";
    s.adsGameId = "";
    s.leaderboardEasy = placeholders("leaderboard_easy");
    s.leaderboardMedium = placeholders("leaderboard_medium");
    s.leaderboardHard = placeholders("leaderboard_hard");
    s.achievementEasy = placeholders("achievement_easy");
    s.achievementMedium = placeholders("achievement_medium");
    s.achievementHard = placeholders("achievement_hard");
    // Build settings (CMake cache variables), empty unless a build names them.
    s.storeLinkQx2 = build::kSecondGameStoreUrl;
    s.storeLinkQx3 = build::kThirdGameStoreUrl;
    s.webSiteUrl = build::kWebSiteUrl;
    return s;
}
}  // namespace

const GameSettings& game() {
    static const GameSettings s = makeSettings();
    return s;
}

}  // namespace settings
