#pragma once
// Map 17: three short roads straight across the map, two from the north and
// one from the south, each weaving a little. Aircraft cross from the west in
// a long S.

#include <string_view>

#include "levels/LevelTable.h"

class level17 final : public LevelTableOf<level17> {
public:
    static constexpr int MAX_COUNT_UNITS = 24;
    static constexpr int MAX_COUNT_TOWERS = 6;
    static constexpr int MAX_ALTERNATIVE_PATH = 4;
    static constexpr int gameGlobalTimeMax = 56880;
    static constexpr int StartCash = 7822;  // start money 180
    static constexpr int Health = 20;
    // The game-services identifiers come from the build settings for this map.
    static constexpr int MapNumber = 17;
    static constexpr std::string_view MapName = "Level 17";
    static constexpr int CountPathLevel = 4;
    static constexpr int countWaves = 30;
    static constexpr int mountNumberPrefab = 4;

    static const MapFacts& facts();
    // Made by td_make_maps from content/levels/maps/map17.txt.
    static const MapContent& content();
};
