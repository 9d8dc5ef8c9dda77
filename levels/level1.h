#pragma once
// Map 1: two roads (the air road, never used here, and one ground road that
// enters at the top edge, winds over the map and leaves at the bottom), 15
// waves, machine gun and rocket launcher only.

#include <string_view>

#include "levels/LevelTable.h"

class level1 final : public LevelTableOf<level1> {
public:
    static constexpr int MAX_COUNT_UNITS = 24;
    static constexpr int MAX_COUNT_TOWERS = 6;
    static constexpr int MAX_ALTERNATIVE_PATH = 4;
    static constexpr int gameGlobalTimeMax = 35111;
    static constexpr int StartCash = 7732;  // start money 90
    static constexpr int Health = 20;
    // The game-services identifiers come from the build settings for this map.
    static constexpr int MapNumber = 1;
    static constexpr std::string_view MapName = "Level 1";
    static constexpr int CountPathLevel = 2;
    static constexpr int countWaves = 15;
    static constexpr int mountNumberPrefab = 2;

    static const MapFacts& facts();
    static const MapContent& content();  // written by hand, like the facts
};
