#pragma once
// The 24 enemy unit types, index = unit type minus 1: 1 to 10 ground,
// 11 to 15 air, 16 to 18 bosses, 19 to 24 ground variants.

#include <array>

#include "battle/LevelRecordTypes.h"

namespace levelrecord {

const std::array<UNIT_ENEMY_DATA, MAX_COUNT_UNITS>& unitEnemyTable();

// A unit's hit points in a battle: its type's HEALTH times the difficulty
// value, then times the map's health factor of its type when that is above
// 0.0001, each product rounded to single precision.
float battleHealth(const UNIT_ENEMY_DATA& row, float difficulty, float mapFactor);

// A unit's kill money: its type's MONEY times the map's money factor of its
// type, truncated to a whole number. The difficulty does not change it.
int killMoney(const UNIT_ENEMY_DATA& row, float moneyFactor);

}  // namespace levelrecord
