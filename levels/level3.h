#pragma once
// Map 3: two serpentines side by side. Road 1 comes down from the north on
// the west side and winds south in three long passes; road 2 climbs in from
// the south on the east side and winds north the same way. The open strip
// down the middle is the place to build. Aircraft come in over the middle of
// the north edge and fly to the south west corner, one flight line ending
// over the corner itself.

#include <string_view>

#include "levels/LevelTable.h"

class level3 final : public LevelTableOf<level3> {
public:
    static constexpr int MAX_COUNT_UNITS = 24;
    static constexpr int MAX_COUNT_TOWERS = 6;
    static constexpr int MAX_ALTERNATIVE_PATH = 4;
    static constexpr int gameGlobalTimeMax = 67268;
    static constexpr int StartCash = 7792;  // start money 150
    static constexpr int Health = 20;
    // The game-services identifiers come from the build settings for this map.
    static constexpr int MapNumber = 3;
    static constexpr std::string_view MapName = "Level 3";
    static constexpr int CountPathLevel = 3;
    static constexpr int countWaves = 25;
    static constexpr int mountNumberPrefab = 0;

    static const MapFacts& facts();
    // Made by td_make_maps from content/levels/maps/map3.txt.
    static const MapContent& content();
};
