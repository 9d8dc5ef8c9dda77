#pragma once
// Map 11: three short roads of three lanes (lanes 1 and 2 run as one) that
// come in from the west, the north and the south and meet in the middle of
// the east side. Aircraft circle in from the south west.

#include <string_view>

#include "levels/LevelTable.h"

class level11 final : public LevelTableOf<level11> {
public:
    static constexpr int MAX_COUNT_UNITS = 24;
    static constexpr int MAX_COUNT_TOWERS = 6;
    static constexpr int MAX_ALTERNATIVE_PATH = 4;
    static constexpr int gameGlobalTimeMax = 49032;
    static constexpr int StartCash = 7862;  // start money 220
    static constexpr int Health = 20;
    // The game-services identifiers come from the build settings for this map.
    static constexpr int MapNumber = 11;
    static constexpr std::string_view MapName = "Level 11";
    static constexpr int CountPathLevel = 4;
    static constexpr int countWaves = 30;
    static constexpr int mountNumberPrefab = 2;

    static const MapFacts& facts();
    // Made by td_make_maps from content/levels/maps/map11.txt.
    static const MapContent& content();
};
