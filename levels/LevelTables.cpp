/*
 * Ties each map number to its level class in one compile-time list and answers lookups by walking
 * that list. A battle gets its table through addLevelTable, which adds the class to a node as a
 * component; findLevelTable later finds it on the node without using the list. Tools take
 * free-standing tables from makeLevelTable, or go through tableClasses, which adds level21 to the
 * listed classes.
 */
#include "levels/LevelTables.h"

#include <array>
#include <cstddef>
#include <string>

#include "levels/level1.h"
#include "levels/level2.h"
#include "levels/level3.h"
#include "levels/level4.h"
#include "levels/level5.h"
#include "levels/level6.h"
#include "levels/level7.h"
#include "levels/level8.h"
#include "levels/level9.h"
#include "levels/level10.h"
#include "levels/level11.h"
#include "levels/level12.h"
#include "levels/level13.h"
#include "levels/level14.h"
#include "levels/level15.h"
#include "levels/level16.h"
#include "levels/level17.h"
#include "levels/level18.h"
#include "levels/level19.h"
#include "levels/level20.h"
#include "levels/level21.h"
#include "levels/level23.h"

namespace {

// One entry per map, in map order (map 21's table, level23, comes last).
struct TableEntry {
    int level;
    LevelTable& (*add)(eng::Node&);
    TableClass cls;
};

// Both lambdas capture nothing, so they turn into plain function pointers and the entry can be
// constexpr. Map has to offer static facts() and content().
template <class Map>
constexpr TableEntry entry(int level) {
    return {level, [](eng::Node& n) -> LevelTable& { return n.addComponent<Map>(); },
            {level, &Map::facts, &Map::content, []() -> std::unique_ptr<LevelTable> { return std::make_unique<Map>(); }}};
}

// Map 1 must stay first, because addLevelTable falls back on entry 0.
constexpr TableEntry kTables[] = {
    entry<level1>(1),   entry<level2>(2),   entry<level3>(3),   entry<level4>(4),   entry<level5>(5),
    entry<level6>(6),   entry<level7>(7),   entry<level8>(8),   entry<level9>(9),   entry<level10>(10),
    entry<level11>(11), entry<level12>(12), entry<level13>(13), entry<level14>(14), entry<level15>(15),
    entry<level16>(16), entry<level17>(17), entry<level18>(18), entry<level19>(19), entry<level20>(20),
    entry<level23>(21),
};


}  // namespace

LevelTable* findLevelTable(const eng::Node& node) {
    // The cast gives null when the table found is not a LevelTable.
    return dynamic_cast<LevelTable*>(MapTable::findOn(node));
}

std::unique_ptr<LevelTable> makeLevelTable(int level) {
    for (const TableEntry& e : kTables)
        if (e.level == level) return e.cls.make();
    return nullptr;
}

std::span<const TableClass> tableClasses() {
    // Every class, the one no battle loads last.
    static const std::array<TableClass, 22> classes = [] {
        std::array<TableClass, 22> out{};
        // The bound is the number of entries in kTables; a new map needs it, the array's size and
        // the index of level21 raised together.
        for (std::size_t i = 0; i < 21; ++i) out[i] = kTables[i].cls;
        out[21] = entry<level21>(0).cls;
        return out;
    }();
    // The array is static, so the span stays valid after the return.
    return classes;
}

bool hasLevelTable(int level) {
    for (const TableEntry& e : kTables)
        if (e.level == level) return true;
    return false;
}

LevelTable& addLevelTable(eng::Node& node, int level) {
    for (const TableEntry& e : kTables)
        if (e.level == level) return e.add(node);
    node.runtime().log().warning("Level " + std::to_string(level) +
                                 " is not a map of the game; the battle plays map 1's table");
    // The node gets a table in every case, so callers need not test the result.
    return kTables[0].add(node);
}
