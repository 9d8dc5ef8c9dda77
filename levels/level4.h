#pragma once
// Map 4: two roads from the west and the east that meet at the south gate,
// each winding through its own half of the map. The air route circles the
// whole map once before it leaves to the north.

#include <string_view>

#include "levels/LevelTable.h"

class level4 final : public LevelTableOf<level4> {
public:
    static constexpr int MAX_COUNT_UNITS = 24;
    static constexpr int MAX_COUNT_TOWERS = 6;
    static constexpr int MAX_ALTERNATIVE_PATH = 4;
    static constexpr int gameGlobalTimeMax = 70001;
    static constexpr int StartCash = 7892;  // start money 250
    static constexpr int Health = 20;
    // The game-services identifiers come from the build settings for this map.
    static constexpr int MapNumber = 4;
    static constexpr std::string_view MapName = "Level 4";
    static constexpr int CountPathLevel = 3;
    static constexpr int countWaves = 30;
    static constexpr int mountNumberPrefab = 3;

    static const MapFacts& facts();
    // Made by td_make_maps from content/levels/maps/map4.txt.
    static const MapContent& content();
};
