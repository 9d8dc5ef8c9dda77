#pragma once
// Map 21: one long road that comes in from the east and winds across the map
// in four passes before it leaves by the east again in the south. Aircraft
// come down from the north.

#include <string_view>

#include "levels/LevelTable.h"

class level23 final : public LevelTableOf<level23> {
public:
    static constexpr int MAX_COUNT_UNITS = 24;
    static constexpr int MAX_COUNT_TOWERS = 6;
    static constexpr int MAX_ALTERNATIVE_PATH = 4;
    static constexpr int gameGlobalTimeMax = 90000;
    static constexpr int StartCash = 7822;  // start money 180
    static constexpr int Health = 20;
    // The game-services identifiers come from the build settings for this map.
    static constexpr int MapNumber = 21;
    static constexpr std::string_view MapName = "Level 21";
    static constexpr int CountPathLevel = 2;
    static constexpr int countWaves = 25;
    static constexpr int mountNumberPrefab = 3;

    static const MapFacts& facts();
    // Made by td_make_maps from content/levels/maps/map21.txt.
    static const MapContent& content();
};
