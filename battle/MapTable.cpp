/*
 * Scans a node's tables for the highest positive rank; a later table wins ties.
 */
#include "battle/MapTable.h"

MapTable* MapTable::findOn(const eng::Node& node) {
    MapTable* found = nullptr;
    for (MapTable* t : node.getComponents<MapTable>())
        if (t->tableRank() > 0 && (!found || t->tableRank() >= found->tableRank())) found = t;
    return found;
}
