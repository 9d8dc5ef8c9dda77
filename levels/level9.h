#pragma once
// Map 9: two roads of three lanes (lanes 3 and 4 run as one), from the north
// west and the south west, that meander east, one along the north and one
// along the south, and leave by the same gate in the east. Aircraft come in
// from the north.

#include <string_view>

#include "levels/LevelTable.h"

class level9 final : public LevelTableOf<level9> {
public:
    static constexpr int MAX_COUNT_UNITS = 24;
    static constexpr int MAX_COUNT_TOWERS = 6;
    static constexpr int MAX_ALTERNATIVE_PATH = 4;
    static constexpr int gameGlobalTimeMax = 121484;
    static constexpr int StartCash = 7832;  // start money 190
    static constexpr int Health = 20;
    // The game-services identifiers come from the build settings for this map.
    static constexpr int MapNumber = 9;
    static constexpr std::string_view MapName = "Level 9";
    static constexpr int CountPathLevel = 3;
    static constexpr int countWaves = 35;
    static constexpr int mountNumberPrefab = 1;

    static const MapFacts& facts();
    // Made by td_make_maps from content/levels/maps/map9.txt.
    static const MapContent& content();
};
