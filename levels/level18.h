#pragma once
// Map 18: three roads across the map, one from the north, one from the south
// and one from the east, with the south gate shared by the first and the
// last. Aircraft sweep in on one long diagonal.

#include <string_view>

#include "levels/LevelTable.h"

class level18 final : public LevelTableOf<level18> {
public:
    static constexpr int MAX_COUNT_UNITS = 24;
    static constexpr int MAX_COUNT_TOWERS = 6;
    static constexpr int MAX_ALTERNATIVE_PATH = 4;
    static constexpr int gameGlobalTimeMax = 57583;
    static constexpr int StartCash = 7832;  // start money 190
    static constexpr int Health = 20;
    // The game-services identifiers come from the build settings for this map.
    static constexpr int MapNumber = 18;
    static constexpr std::string_view MapName = "Level 18";
    static constexpr int CountPathLevel = 4;
    static constexpr int countWaves = 30;
    static constexpr int mountNumberPrefab = 2;

    static const MapFacts& facts();
    // Made by td_make_maps from content/levels/maps/map18.txt.
    static const MapContent& content();
};
