#pragma once
// Map 15: one long serpentine from the north west to the south east, three
// passes across the map. Aircraft fly from the south west to the north east.

#include <string_view>

#include "levels/LevelTable.h"

class level15 final : public LevelTableOf<level15> {
public:
    static constexpr int MAX_COUNT_UNITS = 24;
    static constexpr int MAX_COUNT_TOWERS = 6;
    static constexpr int MAX_ALTERNATIVE_PATH = 4;
    static constexpr int gameGlobalTimeMax = 91174;
    static constexpr int StartCash = 7822;  // start money 180
    static constexpr int Health = 20;
    // The game-services identifiers come from the build settings for this map.
    static constexpr int MapNumber = 15;
    static constexpr std::string_view MapName = "Level 15";
    static constexpr int CountPathLevel = 2;
    static constexpr int countWaves = 25;
    static constexpr int mountNumberPrefab = 3;

    static const MapFacts& facts();
    // Made by td_make_maps from content/levels/maps/map15.txt.
    static const MapContent& content();
};
