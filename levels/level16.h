#pragma once
// Map 16: one road that enters from the north, swings west and then east
// round two hills and leaves to the south. Aircraft fly straight across from
// the west.

#include <string_view>

#include "levels/LevelTable.h"

class level16 final : public LevelTableOf<level16> {
public:
    static constexpr int MAX_COUNT_UNITS = 24;
    static constexpr int MAX_COUNT_TOWERS = 6;
    static constexpr int MAX_ALTERNATIVE_PATH = 4;
    static constexpr int gameGlobalTimeMax = 91709;
    static constexpr int StartCash = 7832;  // start money 190
    static constexpr int Health = 20;
    // The game-services identifiers come from the build settings for this map.
    static constexpr int MapNumber = 16;
    static constexpr std::string_view MapName = "Level 16";
    static constexpr int CountPathLevel = 2;
    static constexpr int countWaves = 25;
    static constexpr int mountNumberPrefab = 3;

    static const MapFacts& facts();
    // Made by td_make_maps from content/levels/maps/map16.txt.
    static const MapContent& content();
};
