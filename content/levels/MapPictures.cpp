/*
 * Draws textures of a map from the bits of its buildable-ground grid. groundPicture and
 * buildOverlayPicture share one cache and one drawing routine, which a flag switches between the
 * two looks, while cardPicture has its own cache and samples the grid more coarsely. Each cache is
 * guarded by a mutex and keeps its textures for the life of the process. Colours vary by a hash of
 * the position, so a map looks the same each time it is drawn.
 */
#include "content/levels/MapPictures.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "battle/GridTool.h"
#include "content/levels/LevelAssets.h"

namespace levelassets {

namespace {

constexpr int kW = gridtool::kGridWidth;
constexpr int kH = gridtool::kGridHeight;

// Whether the cell at (x, y), row 0 at the bottom, is buildable ground.
bool buildable(std::span<const std::uint8_t> grid, int x, int y) {
    // Cells outside the map count as buildable, so a search for nearby road that runs off the edge
    // finds none and no verge is drawn along the border.
    if (x < 0 || y < 0 || x >= kW || y >= kH) return true;
    // Cells are packed row by row, eight to a byte, lowest bit first: cell (10, 0) is bit 2 of
    // byte 1. The caller must have checked the grid's length.
    const std::size_t c = static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x);
    return (grid[c / 8] >> (c % 8) & 1u) != 0;
}

// Unsigned arithmetic is needed here, as the products are meant to wrap around, which would be
// undefined for signed integers.
std::uint32_t noise(int x, int y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

eng::TextureRef make(int level, bool overlay) {
    const auto grid = levelGrid(level);
    // This check covers the reads in buildable, which does not test the length itself; a missing
    // or short grid gives null.
    if (grid.size() < gridtool::kGridCellBytes) return nullptr;
    eng::Image img(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const bool b = buildable(grid, x, y);
            eng::Color32& px = img.at(x, y);
            if (overlay) {
                // Cell lines every two world units show where a tower fits.
                const bool line = x % 32 == 0 || y % 32 == 0;
                // Only buildable cells show the lines, by being fully opaque where the rest are at
                // 150; blocked cells have one even tint.
                px = b ? eng::Color32{60, 255, 90, static_cast<std::uint8_t>(line ? 255 : 150)}
                       : eng::Color32{255, 60, 50, 170};
                continue;
            }
            // Grass in patches of 8 cells, the road with a fine grain.
            const int shade = static_cast<int>(noise(x / 8, y / 8) % 14u) - 7;
            if (b) {
                // Looks up to three cells away in the four straight directions, not diagonally,
                // and stops at the first road cell found.
                bool verge = false;
                for (int d = 1; d <= 3 && !verge; ++d)
                    verge = !buildable(grid, x + d, y) || !buildable(grid, x - d, y) || !buildable(grid, x, y + d) ||
                            !buildable(grid, x, y - d);
                px = verge ? eng::Color32{52, 92, 40, 255}
                           : eng::Color32{static_cast<std::uint8_t>(78 + shade), static_cast<std::uint8_t>(138 + shade),
                                          static_cast<std::uint8_t>(60 + shade / 2), 255};
            } else {
                // Ranges from -5 to 4 and changes with each cell, so the road's red stays between
                // 191 and 200.
                const int grain = static_cast<int>(noise(x, y) % 10u) - 5;
                px = eng::Color32{static_cast<std::uint8_t>(196 + grain), static_cast<std::uint8_t>(170 + grain),
                                  static_cast<std::uint8_t>(118 + grain), 255};
            }
        }
    const std::string name = std::string(overlay ? "build_overlay_" : "ground_") + std::to_string(level);
    return std::make_shared<const eng::TextureAsset>(
        eng::TextureAsset{name, kW, kH, std::make_shared<const eng::Image>(std::move(img))});
}

eng::TextureRef cached(int level, bool overlay) {
    static std::mutex m;
    static std::map<std::pair<int, bool>, eng::TextureRef> made;
    // The lock is held while the picture is drawn, so two threads asking for the same one do not
    // both make it. A null result is not remembered as an answer: the next call tries again.
    std::lock_guard<std::mutex> lock(m);
    auto& slot = made[{level, overlay}];
    if (!slot) slot = make(level, overlay);
    return slot;
}

constexpr int kCardStep = 8;

eng::TextureRef makeCard(int level) {
    const auto grid = levelGrid(level);
    if (grid.size() < gridtool::kGridCellBytes) return nullptr;
    const int w = kW / kCardStep, h = kH / kCardStep;
    // A card pixel is buildable ground when at least half of the cells sampled are.
    std::vector<bool> ground(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int n = 0;
            for (int dy = 0; dy < kCardStep; dy += 2)
                for (int dx = 0; dx < kCardStep; dx += 2) n += buildable(grid, x * kCardStep + dx, y * kCardStep + dy);
            // Every second cell is sampled both ways, 16 in an 8 by 8 block, so 8 buildable
            // samples are enough for ground.
            ground[static_cast<std::size_t>(y) * w + x] = n * 2 >= (kCardStep / 2) * (kCardStep / 2);
        }
    // As in the large pictures, anything beyond the edge counts as ground.
    auto at = [&](int x, int y) { return x < 0 || y < 0 || x >= w || y >= h || ground[static_cast<std::size_t>(y) * w + x]; };
    eng::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int shade = static_cast<int>(noise(x, y) % 10u) - 5;
            if (!at(x, y)) {
                img.at(x, y) = {static_cast<std::uint8_t>(196 + shade), static_cast<std::uint8_t>(170 + shade), 118, 255};
            } else if (!at(x + 1, y) || !at(x - 1, y) || !at(x, y + 1) || !at(x, y - 1)) {
                // The verge here is one card pixel wide, which stands for 8 grid cells, against 3
                // cells in the ground picture.
                img.at(x, y) = {52, 92, 40, 255};
            } else {
                img.at(x, y) = {static_cast<std::uint8_t>(78 + shade), static_cast<std::uint8_t>(138 + shade), 60, 255};
            }
        }
    return std::make_shared<const eng::TextureAsset>(
        eng::TextureAsset{"card_" + std::to_string(level), w, h, std::make_shared<const eng::Image>(std::move(img))});
}

}  // namespace

eng::TextureRef cardPicture(int level) {
    static std::mutex m;
    static std::map<int, eng::TextureRef> made;
    std::lock_guard<std::mutex> lock(m);
    auto& slot = made[level];
    if (!slot) slot = makeCard(level);
    return slot;
}

eng::TextureRef groundPicture(int level) { return cached(level, false); }
eng::TextureRef buildOverlayPicture(int level) { return cached(level, true); }

}  // namespace levelassets
