#pragma once
// The 24 enemy unit types, index = unit type minus 1: 1 to 10 ground,
// 11 to 15 air, 16 to 18 bosses, 19 to 24 ground variants.

#include <array>

#include "battle/LevelRecordTypes.h"

namespace levelrecord {

const std::array<UNIT_ENEMY_DATA, MAX_COUNT_UNITS>& unitEnemyTable();

}  // namespace levelrecord
