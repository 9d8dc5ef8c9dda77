/*
 * Looks up a map's embedded grid by scanning a table and hands its bytes to the level table.
 */
#include "content/levels/LevelAssets.h"

#include "levels/LevelTables.h"

namespace levelassets {

std::span<const std::uint8_t> levelGrid(int level) {
    // The entry with level 0 ends the scan, so level 0 itself yields an empty span.
    for (const detail::EmbeddedGrid* g = detail::kEmbeddedGrids; g->level != 0; ++g)
        if (g->level == level) return {g->bytes, *g->size};
    return {};
}

LevelTable& installLevelTable(eng::Node& engine, int level) {
    LevelTable& table = addLevelTable(engine, level);
    table.bytesGrid = levelGrid(table.tableRank());  // the grid of the map it got
    return table;
}

}  // namespace levelassets
