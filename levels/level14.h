#pragma once
// Map 14: one road from the west that winds across the map to the outpost at
// the middle of the east edge, where it ends. Aircraft come over the south.

#include <string_view>

#include "levels/LevelTable.h"

class level14 final : public LevelTableOf<level14> {
public:
    static constexpr int MAX_COUNT_UNITS = 24;
    static constexpr int MAX_COUNT_TOWERS = 6;
    static constexpr int MAX_ALTERNATIVE_PATH = 4;
    static constexpr int gameGlobalTimeMax = 69865;
    static constexpr int StartCash = 7832;  // start money 190
    static constexpr int Health = 20;
    // The game-services identifiers come from the build settings for this map.
    static constexpr int MapNumber = 14;
    static constexpr std::string_view MapName = "Level 14";
    static constexpr int CountPathLevel = 2;
    static constexpr int countWaves = 25;
    static constexpr int mountNumberPrefab = 3;

    static const MapFacts& facts();
    // Made by td_make_maps from content/levels/maps/map14.txt.
    static const MapContent& content();
};
