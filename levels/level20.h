#pragma once
// Map 20: one road, taken by two columns in turn, from the south west corner
// to the fort in the north east corner, where it ends. Aircraft come from the
// west.

#include <string_view>

#include "levels/LevelTable.h"

class level20 final : public LevelTableOf<level20> {
public:
    static constexpr int MAX_COUNT_UNITS = 24;
    static constexpr int MAX_COUNT_TOWERS = 6;
    static constexpr int MAX_ALTERNATIVE_PATH = 4;
    static constexpr int gameGlobalTimeMax = 62799;
    static constexpr int StartCash = 7812;  // start money 170
    static constexpr int Health = 20;
    // The game-services identifiers come from the build settings for this map.
    static constexpr int MapNumber = 20;
    static constexpr std::string_view MapName = "Level 20";
    static constexpr int CountPathLevel = 3;
    static constexpr int countWaves = 30;
    static constexpr int mountNumberPrefab = 3;

    static const MapFacts& facts();
    // Made by td_make_maps from content/levels/maps/map20.txt.
    static const MapContent& content();
};
