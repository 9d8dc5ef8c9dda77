#pragma once
// The game-services identifiers of every map: one achievement and one
// leaderboard per difficulty. They are issued by the game services when the
// game is registered there and are settings, not game data; until then they
// are empty. The level record stores them and nothing reads them there (the
// player-data object keeps its own identifier tables).

#include <array>
#include <string_view>

struct LevelServiceIds {
    std::string_view Achievement_ID_EASY;
    std::string_view Achievement_ID_MEDIUM;
    std::string_view Achievement_ID_HARD;
    std::string_view Leaderboards_ID_EASY;
    std::string_view Leaderboards_ID_MEDIUM;
    std::string_view Leaderboards_ID_HARD;
};

// Index map number minus 1 (maps 1 to 21).
inline constexpr std::array<LevelServiceIds, 21> kLevelServiceIds{};
