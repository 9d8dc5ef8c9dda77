#pragma once
// Map 6: one long road that spirals in from the west towards the centre and
// back out to the north. Aircraft fly a long arc round the spiral.

#include <string_view>

#include "levels/LevelTable.h"

class level6 final : public LevelTableOf<level6> {
public:
    static constexpr int MAX_COUNT_UNITS = 24;
    static constexpr int MAX_COUNT_TOWERS = 6;
    static constexpr int MAX_ALTERNATIVE_PATH = 4;
    static constexpr int gameGlobalTimeMax = 92759;
    static constexpr int StartCash = 7832;  // start money 190
    static constexpr int Health = 20;
    // The game-services identifiers come from the build settings for this map.
    static constexpr int MapNumber = 6;
    static constexpr std::string_view MapName = "Level 6";
    static constexpr int CountPathLevel = 2;
    static constexpr int countWaves = 30;
    static constexpr int mountNumberPrefab = 4;

    static const MapFacts& facts();
    // Made by td_make_maps from content/levels/maps/map6.txt.
    static const MapContent& content();
};
