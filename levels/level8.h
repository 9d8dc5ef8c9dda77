#pragma once
// Map 8: three roads to one gate in the south. Road 1 comes from the west and
// loops through the west half; road 2 comes from the north through the
// middle; road 3 comes down the east side. Aircraft come in from the north
// west.

#include <string_view>

#include "levels/LevelTable.h"

class level8 final : public LevelTableOf<level8> {
public:
    static constexpr int MAX_COUNT_UNITS = 24;
    static constexpr int MAX_COUNT_TOWERS = 6;
    static constexpr int MAX_ALTERNATIVE_PATH = 4;
    static constexpr int gameGlobalTimeMax = 79808;
    static constexpr int StartCash = 7822;  // start money 180
    static constexpr int Health = 20;
    // The game-services identifiers come from the build settings for this map.
    static constexpr int MapNumber = 8;
    static constexpr std::string_view MapName = "Level 8";
    static constexpr int CountPathLevel = 4;
    static constexpr int countWaves = 30;
    static constexpr int mountNumberPrefab = 4;

    static const MapFacts& facts();
    // Made by td_make_maps from content/levels/maps/map8.txt.
    static const MapContent& content();
};
