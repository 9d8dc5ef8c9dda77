#pragma once
// Map 2: two roads that join before the east gate. Road 1 comes in from the
// west and wanders along the top of the map before it turns down the east
// side; road 2 climbs in from the bottom left, loops through the middle and
// runs into road 1 for the last stretch. Aircraft cut across from the north
// east corner.

#include <string_view>

#include "levels/LevelTable.h"

class level2 final : public LevelTableOf<level2> {
public:
    static constexpr int MAX_COUNT_UNITS = 24;
    static constexpr int MAX_COUNT_TOWERS = 6;
    static constexpr int MAX_ALTERNATIVE_PATH = 4;
    static constexpr int gameGlobalTimeMax = 42759;
    static constexpr int StartCash = 7772;  // start money 130
    static constexpr int Health = 20;
    // The game-services identifiers come from the build settings for this map.
    static constexpr int MapNumber = 2;
    static constexpr std::string_view MapName = "Level 2";
    static constexpr int CountPathLevel = 3;
    static constexpr int countWaves = 20;
    static constexpr int mountNumberPrefab = 4;

    static const MapFacts& facts();
    // Made by td_make_maps from content/levels/maps/map2.txt.
    static const MapContent& content();
};
