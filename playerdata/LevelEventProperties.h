#pragma once
// The attempt counters and the analytics properties that the loading
// screen's event and the advert-result events open with.

#include <array>
#include <string_view>

#include "platform/analytics.h"

class DataManager;

namespace playerdata {

// The five attempt counters, in the order events report them.
inline constexpr std::string_view kAttemptsGameOver = "attempts_gameover";
inline constexpr std::string_view kAttemptsStartGame = "attempts_startgame";
inline constexpr std::string_view kAttemptsRestartGame = "attempts_restartgame";
inline constexpr std::string_view kAttemptsExitGame = "attempts_exitgame";
inline constexpr std::string_view kAttemptsGameVictory = "attempts_gamevictory";
inline constexpr std::array<std::string_view, 5> kAttemptCounters = {
    kAttemptsGameOver, kAttemptsStartGame, kAttemptsRestartGame, kAttemptsExitGame, kAttemptsGameVictory};

// "Level_number" (the selected level), "Difficulty" ("Easy", "Medium" or
// "Hard"), "Vorn_Version" (the engine's version), "Application_Version",
// then the five counters of the selected level and difficulty, each the
// stored count plus 1 (nothing is written).
eng::AnalyticsProperties LevelEventProperties(DataManager& dm);

}  // namespace playerdata
