#pragma once
// The game's build settings: identifiers and addresses issued to the game by
// outside services. A default build leaves the advertising id empty, so it
// never starts the advertising client, and gives analytics a placeholder key
// that the local recorder accepts, so it sends nothing anywhere; a release
// build fills them in GameSettings.cpp. None of these values is ever written
// to the log.

#include <array>
#include <string>

namespace settings {

inline constexpr int kLevelCount = 21;
using LevelIds = std::array<std::string, kLevelCount>;

struct GameSettings {
    // Analytics client key (32 lowercase hexadecimal digits in a release
    // build); empty: analytics never starts.
    std::string analyticsApiKey;
    // Advertising game identifier (decimal digits); empty: adverts never start.
    std::string adsGameId;
    // Game-services identifiers, element n - 1 for level n; all distinct.
    LevelIds leaderboardEasy, leaderboardMedium, leaderboardHard;
    LevelIds achievementEasy, achievementMedium, achievementHard;
    // Store pages of the studio's second and third games, and the game's web
    // site, opened by the main menu (http or https only). They come from the
    // build (TD_SECOND_GAME_STORE_URL, TD_THIRD_GAME_STORE_URL,
    // TD_WEB_SITE_URL); empty: the menu leaves that button out.
    std::string storeLinkQx2;
    std::string storeLinkQx3;
    std::string webSiteUrl;
};

// The settings this build was made with.
const GameSettings& game();

}  // namespace settings
