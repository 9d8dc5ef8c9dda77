#pragma once
// The level assets supplied with each map: its buildable-ground grid.
//
// The grids live in content/levels/level<N>_grid.bin, made by the grid
// generator (app/make_grid) from the map's picture, which it draws from the
// map's roads (content/levels/level<N>_grid.png). The build embeds every
// .bin into the game, so the bytes are always there with the executable;
// the scene sets them on the map's level table.

#include <cstddef>
#include <cstdint>
#include <span>

#include "levels/LevelTable.h"
#include "platform/runtime.h"

namespace levelassets {

// The grid bytes of map `level` (1 to 21), with the length the file has;
// empty when the map has no grid asset.
std::span<const std::uint8_t> levelGrid(int level);

// What a battle scene of map `level` (1 to 21) carries on its "Engine"
// object: the map's level table, with its grid asset set (a level number
// beyond the maps gets map 1's, as addLevelTable says). Returns the table.
LevelTable& installLevelTable(eng::Node& engine, int level);

namespace detail {
struct EmbeddedGrid {
    int level;
    const std::uint8_t* bytes;
    const std::size_t* size;
};
extern const EmbeddedGrid kEmbeddedGrids[];  // ends with level 0
}  // namespace detail

}  // namespace levelassets
