#pragma once
// Which map's level table an object carries, and which table a battle scene
// of a given map gets.

#include <memory>

#include "levels/LevelTable.h"
#include "platform/runtime.h"

// The level table the level record loads from `node` (the highest-ranked
// table present, see MapTable), or null.
LevelTable* findLevelTable(const eng::Node& node);

// Adds the table of map `level` (1 to 21) to `node` and returns it. A map
// whose table is not in the game yet gets map 1's table, with a warning in
// the log, so its battle scene still plays.
LevelTable& addLevelTable(eng::Node& node, int level);

// A free-standing table of map `level` (for tools and tests); null when
// the map has no table yet.
std::unique_ptr<LevelTable> makeLevelTable(int level);

// Whether map `level` has its own table in the game.
bool hasLevelTable(int level);
