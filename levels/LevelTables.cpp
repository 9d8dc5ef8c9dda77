#include "levels/LevelTables.h"

#include <string>

#include "levels/level1.h"

namespace {

// One entry per map table in the game, in map order (map 21's table,
// level23, comes last). Further maps go here.
struct TableEntry {
    int level;
    LevelTable& (*add)(eng::Node&);
    std::unique_ptr<LevelTable> (*make)();
};

template <class Map>
constexpr TableEntry entry(int level) {
    return {level, [](eng::Node& n) -> LevelTable& { return n.addComponent<Map>(); },
            []() -> std::unique_ptr<LevelTable> { return std::make_unique<Map>(); }};
}

constexpr TableEntry kTables[] = {
    entry<level1>(1),
};

}  // namespace

LevelTable* findLevelTable(const eng::Node& node) {
    return dynamic_cast<LevelTable*>(MapTable::findOn(node));
}

std::unique_ptr<LevelTable> makeLevelTable(int level) {
    for (const TableEntry& e : kTables)
        if (e.level == level) return e.make();
    return nullptr;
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
                                 " has no level table yet; the battle plays map 1's table");
    return kTables[0].add(node);
}
