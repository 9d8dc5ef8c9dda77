// Map 1's buildable-ground picture and grid asset are what the generator
// makes from the map's lanes, byte for byte, and the game embeds that file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "battle/GridTool.h"
#include "battle/RoadSpline.h"
#include "content/levels/LevelAssets.h"
#include "levels/GroundArt.h"
#include "levels/level1.h"
#include "platform/image.h"

namespace {

std::filesystem::path sourceDir() {
    if (const char* env = std::getenv("TD_SOURCE_DIR"); env && *env) return env;
    return TD_SOURCE_DIR;
}

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool buildable(const std::vector<std::uint8_t>& grid, int col, int row) {
    const std::size_t c = static_cast<std::size_t>(col) + 1024u * static_cast<std::size_t>(row);
    return (grid[c / 8] >> (c % 8)) & 1u;
}

}  // namespace

TEST(Level1GridAsset, RebuildingFromTheLanesGivesTheCommittedFiles) {
    const level1 table;
    const eng::Image picture = groundart::drawBuildableGround(table);
    const std::vector<std::uint8_t> grid = gridtool::gridFromImage(picture);
    ASSERT_EQ(grid.size(), 98305u);

    const auto dir = sourceDir() / "content" / "levels";
    const std::vector<std::uint8_t> bin = readBytes(dir / "level1_grid.bin");
    ASSERT_EQ(bin.size(), 98305u) << "missing " << (dir / "level1_grid.bin");
    EXPECT_TRUE(bin == grid) << "content/levels/level1_grid.bin is stale: run td_make_grid";

    const auto png = eng::readImageFile(dir / "level1_grid.png");
    ASSERT_TRUE(png.has_value());
    EXPECT_TRUE(*png == picture) << "content/levels/level1_grid.png is stale: run td_make_grid";
    EXPECT_TRUE(gridtool::gridFromImage(*png) == bin);

    const auto embedded = levelassets::levelGrid(1);
    EXPECT_TRUE(std::equal(embedded.begin(), embedded.end(), bin.begin(), bin.end()));
    // Every map has its grid in the game; no number beyond the maps does.
    for (int map = 1; map <= 21; ++map) EXPECT_EQ(levelassets::levelGrid(map).size(), 98305u) << "map " << map;
    EXPECT_TRUE(levelassets::levelGrid(0).empty());
    EXPECT_TRUE(levelassets::levelGrid(22).empty());
}

TEST(Level1GridAsset, RoadsAreUnbuildableAndOpenGroundIsBuildable) {
    const level1 table;
    const std::vector<std::uint8_t> grid = gridtool::gridFromImage(groundart::drawBuildableGround(table));
    ASSERT_EQ(grid.size(), 98305u);
    EXPECT_EQ(grid.back(), 0);
    // Every sample of every ground lane that lies on the map is road.
    for (const std::vector<int>* lane : table.lanesOfRoad(1)) {
        for (const eng::Vec2 p : levelrecord::sampleLane(*lane, 50)) {
            if (p.x < 0 || p.y < 0 || p.x >= 2048 || p.y >= 1536) continue;
            ASSERT_FALSE(buildable(grid, static_cast<int>(p.x) / 2, static_cast<int>(p.y) / 2)) << p.x << "," << p.y;
        }
    }
    // Design point (916, 257) of lane 1 is road; 40 pixels beyond the
    // outermost lane there (lane 4 passes x 928) is ground again.
    EXPECT_FALSE(buildable(grid, 916, 767 - 257));
    EXPECT_TRUE(buildable(grid, 968, 767 - 257));
    EXPECT_TRUE(buildable(grid, 860, 767 - 257));
    // The map's corners and centre are open ground.
    EXPECT_TRUE(buildable(grid, 0, 0));
    EXPECT_TRUE(buildable(grid, 1023, 767));
    EXPECT_TRUE(buildable(grid, 512, 767 - 300));
    // Between a tenth and a third of the map is road.
    std::size_t set = 0;
    for (std::size_t i = 0; i < 98304; ++i) set += static_cast<std::size_t>(__builtin_popcount(grid[i]));
    EXPECT_GT(set, 786432u * 2 / 3);
    EXPECT_LT(set, 786432u * 9 / 10);
}
