#include "content/levels/LevelAssets.h"

namespace levelassets {

std::span<const std::uint8_t> levelGrid(int level) {
    for (const detail::EmbeddedGrid* g = detail::kEmbeddedGrids; g->level != 0; ++g)
        if (g->level == level) return {g->bytes, *g->size};
    return {};
}

}  // namespace levelassets
