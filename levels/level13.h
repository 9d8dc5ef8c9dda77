#pragma once
// Map 13: four ground roads, one from each side, that gather in the south and
// leave by one gate. Roads 3 and 4 bring the largest columns. Aircraft fly in
// from the north east.

#include <string_view>

#include "levels/LevelTable.h"

class level13 final : public LevelTableOf<level13> {
public:
    static constexpr int MAX_COUNT_UNITS = 24;
    static constexpr int MAX_COUNT_TOWERS = 6;
    static constexpr int MAX_ALTERNATIVE_PATH = 4;
    static constexpr int gameGlobalTimeMax = 64723;
    static constexpr int StartCash = 7932;  // start money 290
    static constexpr int Health = 20;
    // The game-services identifiers come from the build settings for this map.
    static constexpr int MapNumber = 13;
    static constexpr std::string_view MapName = "Level13";
    static constexpr int CountPathLevel = 5;
    static constexpr int countWaves = 30;
    static constexpr int mountNumberPrefab = 2;

    static const MapFacts& facts();
    // Made by td_make_maps from content/levels/maps/map13.txt.
    static const MapContent& content();
};
