#pragma once
// Map 12: two roads that cross in the middle of the map in an X, one from the
// north west to the south east, the other from the south west to the north
// east. Aircraft come down the middle from the north.

#include <string_view>

#include "levels/LevelTable.h"

class level12 final : public LevelTableOf<level12> {
public:
    static constexpr int MAX_COUNT_UNITS = 24;
    static constexpr int MAX_COUNT_TOWERS = 6;
    static constexpr int MAX_ALTERNATIVE_PATH = 4;
    static constexpr int gameGlobalTimeMax = 48971;
    static constexpr int StartCash = 7822;  // start money 180
    static constexpr int Health = 20;
    // The game-services identifiers come from the build settings for this map.
    static constexpr int MapNumber = 12;
    static constexpr std::string_view MapName = "Level 12";
    static constexpr int CountPathLevel = 3;
    static constexpr int countWaves = 30;
    static constexpr int mountNumberPrefab = 3;

    static const MapFacts& facts();
    // Made by td_make_maps from content/levels/maps/map12.txt.
    static const MapContent& content();
};
