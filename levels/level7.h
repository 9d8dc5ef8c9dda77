#pragma once
// Map 7: the knot. Two roads cross the map, one from west to east and one
// from north to south, winding tightly and crossing each other again and
// again on the way. The air route runs along the south edge and turns north
// up the east side.

#include <string_view>

#include "levels/LevelTable.h"

class level7 final : public LevelTableOf<level7> {
public:
    static constexpr int MAX_COUNT_UNITS = 24;
    static constexpr int MAX_COUNT_TOWERS = 6;
    static constexpr int MAX_ALTERNATIVE_PATH = 4;
    static constexpr int gameGlobalTimeMax = 90087;
    static constexpr int StartCash = 7802;  // start money 160
    static constexpr int Health = 20;
    // The game-services identifiers come from the build settings for this map.
    static constexpr int MapNumber = 7;
    static constexpr std::string_view MapName = "Level 7";
    static constexpr int CountPathLevel = 3;
    static constexpr int countWaves = 30;
    static constexpr int mountNumberPrefab = 3;

    static const MapFacts& facts();
    // Made by td_make_maps from content/levels/maps/map7.txt.
    static const MapContent& content();
};
