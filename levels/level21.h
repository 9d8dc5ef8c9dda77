#pragma once
// A five-road table of 30 waves that no battle loads: the level record never
// asks for this class (its rank is 0), so it has no effect on the game. It
// carries map 13's roads, waves and coefficients under the name "Level 21"
// and no game-services identifiers.

#include <string_view>

#include "levels/LevelTable.h"

class level21 final : public LevelTableOf<level21> {
public:
    static constexpr int MAX_COUNT_UNITS = 24;
    static constexpr int MAX_COUNT_TOWERS = 6;
    static constexpr int MAX_ALTERNATIVE_PATH = 4;
    static constexpr int gameGlobalTimeMax = 64723;
    static constexpr int StartCash = 7932;  // start money 290
    static constexpr int Health = 20;
    // No map: empty game-services identifiers, and never asked for.
    static constexpr int MapNumber = 0;
    static constexpr std::string_view MapName = "Level 21";
    static constexpr int CountPathLevel = 5;
    static constexpr int countWaves = 30;
    static constexpr int mountNumberPrefab = 2;

    static const MapFacts& facts();
    static const MapContent& content();
};
