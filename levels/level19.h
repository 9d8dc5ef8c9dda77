#pragma once
// Map 19: two roads, from the west and from the north, that run side by side
// across the middle; one leaves by the south edge, the other by the east.
// Aircraft come from the north east.

#include <string_view>

#include "levels/LevelTable.h"

class level19 final : public LevelTableOf<level19> {
public:
    static constexpr int MAX_COUNT_UNITS = 24;
    static constexpr int MAX_COUNT_TOWERS = 6;
    static constexpr int MAX_ALTERNATIVE_PATH = 4;
    static constexpr int gameGlobalTimeMax = 49645;
    static constexpr int StartCash = 7832;  // start money 190
    static constexpr int Health = 20;
    // The game-services identifiers come from the build settings for this map.
    static constexpr int MapNumber = 19;
    static constexpr std::string_view MapName = "Level 19";
    static constexpr int CountPathLevel = 3;
    static constexpr int countWaves = 30;
    static constexpr int mountNumberPrefab = 3;

    static const MapFacts& facts();
    // Made by td_make_maps from content/levels/maps/map19.txt.
    static const MapContent& content();
};
