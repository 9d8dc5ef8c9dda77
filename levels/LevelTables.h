#pragma once
// Which map's level table an object carries, and which table a battle scene
// of a given map gets.

#include <memory>
#include <span>

#include "levels/LevelTable.h"
#include "platform/runtime.h"

// The level table the level record loads from `node` (the highest-ranked
// table present, see MapTable), or null.
LevelTable* findLevelTable(const eng::Node& node);

// Adds the table of map `level` (1 to 21) to `node` and returns it. A level
// number beyond the maps gets map 1's table, with a warning in the log, so
// its battle scene still plays.
LevelTable& addLevelTable(eng::Node& node, int level);

// A free-standing table of map `level` (for tools and tests); null for a
// level number beyond the maps.
std::unique_ptr<LevelTable> makeLevelTable(int level);

// Whether map `level` has its own table in the game.
bool hasLevelTable(int level);

// One level-table class of the game: its facts and content (what the map
// tools read), and a free-standing table of it.
struct TableClass {
    int map;  // 1 to 21; 0 for level21, which no battle loads
    const MapFacts& (*facts)();
    const MapContent& (*content)();
    std::unique_ptr<LevelTable> (*make)();
};

// Every class: maps 1 to 21 in order (map 21's class is level23), then
// level21.
std::span<const TableClass> tableClasses();
