#pragma once
// Map 10: one long road that zig-zags from the south west up through three
// passes to the north east gate. Aircraft cross from the north west.

#include <string_view>

#include "levels/LevelTable.h"

class level10 final : public LevelTableOf<level10> {
public:
    static constexpr int MAX_COUNT_UNITS = 24;
    static constexpr int MAX_COUNT_TOWERS = 6;
    static constexpr int MAX_ALTERNATIVE_PATH = 4;
    static constexpr int gameGlobalTimeMax = 117073;
    static constexpr int StartCash = 7832;  // start money 190
    static constexpr int Health = 20;
    // The game-services identifiers come from the build settings for this map.
    static constexpr int MapNumber = 10;
    static constexpr std::string_view MapName = "Level 10";
    static constexpr int CountPathLevel = 2;
    static constexpr int countWaves = 40;
    static constexpr int mountNumberPrefab = 2;

    static const MapFacts& facts();
    // Made by td_make_maps from content/levels/maps/map10.txt.
    static const MapContent& content();
};
