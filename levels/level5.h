#pragma once
// Map 5: the long road. Road 1 enters at the north west and snakes across the
// map in three long passes before it leaves by the east gate; road 2 comes in
// at the south west, runs two passes along the south and climbs into road 1
// for its last pass. Aircraft cross the map from the north east and back to
// the south east.

#include <string_view>

#include "levels/LevelTable.h"

class level5 final : public LevelTableOf<level5> {
public:
    static constexpr int MAX_COUNT_UNITS = 24;
    static constexpr int MAX_COUNT_TOWERS = 6;
    static constexpr int MAX_ALTERNATIVE_PATH = 4;
    static constexpr int gameGlobalTimeMax = 102633;
    static constexpr int StartCash = 7802;  // start money 160
    static constexpr int Health = 20;
    // The game-services identifiers come from the build settings for this map.
    static constexpr int MapNumber = 5;
    static constexpr std::string_view MapName = "Level 5";
    static constexpr int CountPathLevel = 3;
    static constexpr int countWaves = 30;
    static constexpr int mountNumberPrefab = 2;

    static const MapFacts& facts();
    // Made by td_make_maps from content/levels/maps/map5.txt.
    static const MapContent& content();
};
