// The buildable-ground picture to grid conversion.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "battle/GridTool.h"

using namespace gridtool;

namespace {
// Makes an RGBA picture of one uniform alpha, which the tests alter by single pixels or by length
// before checking the packed grid from gridFromPixels. A cell is ground when its pixel's alpha is
// not 0. Eight cells share a byte, lowest bit first, and a zero byte follows the cells.
std::vector<std::uint8_t> picture(std::uint8_t alpha) {
    std::vector<std::uint8_t> rgba(kGridCells * 4, 0);
    for (std::size_t p = 0; p < kGridCells; ++p) rgba[4 * p + 3] = alpha;
    return rgba;
}
}  // namespace

TEST(GridTool, EachBitFromItsOwnPixel) {
    std::vector<std::uint8_t> rgba = picture(0);
    rgba[4 * 9 + 3] = 1;  // only pixel 9 is opaque (any alpha but 0 counts)
    const std::vector<std::uint8_t> grid = gridFromPixels(rgba);
    ASSERT_EQ(grid.size(), kGridFileBytes);
    // Pixel 9 lands in byte 9 / 8 = 1 at bit 9 % 8 = 1, hence 1 << 1 = 2.
    for (std::size_t i = 0; i < grid.size(); ++i) EXPECT_EQ(grid[i], i == 1 ? 2 : 0) << "byte " << i;
}

TEST(GridTool, RowsRunUpFromTheBottomAndColourIsIgnored) {
    std::vector<std::uint8_t> rgba = picture(0);
    const std::size_t topRight = static_cast<std::size_t>(kGridHeight - 1) * kGridWidth + (kGridWidth - 1);
    rgba[4 * topRight + 0] = 255;  // colour alone is not ground
    rgba[4 * 3 + 3] = 255;         // (3, bottom row)
    rgba[4 * (kGridWidth + 8) + 3] = 200;  // (8, row 1)
    rgba[4 * topRight + 3] = 255;
    const std::vector<std::uint8_t> grid = gridFromPixels(rgba);
    ASSERT_EQ(grid.size(), kGridFileBytes);
    EXPECT_EQ(grid[0], 1 << 3);
    // Row 1 starts kGridWidth / 8 bytes in; its column 8 is bit 0 of the next byte.
    EXPECT_EQ(grid[kGridWidth / 8 + 1], 1);
    // The last cell is bit 7 of the last cell byte: 1 << 7 = 0x80.
    EXPECT_EQ(grid[kGridCellBytes - 1], 0x80);
    EXPECT_EQ(grid[kGridCellBytes], 0);  // the trailing byte
}

TEST(GridTool, AllGroundAndNoGround) {
    const std::vector<std::uint8_t> all = gridFromPixels(picture(255));
    ASSERT_EQ(all.size(), kGridFileBytes);
    for (std::size_t i = 0; i < kGridCellBytes; ++i) ASSERT_EQ(all[i], 0xFF) << i;
    EXPECT_EQ(all.back(), 0);
    const std::vector<std::uint8_t> none = gridFromPixels(picture(0));
    for (std::uint8_t b : none) ASSERT_EQ(b, 0);
}

TEST(GridTool, RefusesAPictureSmallerThanTheMap) {
    std::vector<std::uint8_t> rgba = picture(255);
    // One pixel short is enough: the result is empty, not a partial grid.
    rgba.resize(rgba.size() - 4);
    EXPECT_TRUE(gridFromPixels(rgba).empty());
    EXPECT_TRUE(gridFromPixels({}).empty());
}
