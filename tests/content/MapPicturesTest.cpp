// The map pictures the window shows follow the buildable-ground grid.
#include <gtest/gtest.h>

#include "content/levels/LevelAssets.h"
#include "content/levels/MapPictures.h"

namespace {

// Reads one cell of the packed grid, against which the test compares the colours of both pictures
// at sampled points. Cells run row by row, 1024 to a row, eight to a byte with the lowest bit
// first: x = 5, y = 5 is cell 5125, so bit 5 of byte 640.
bool buildable(std::span<const std::uint8_t> grid, int x, int y) {
    const std::size_t c = static_cast<std::size_t>(y) * 1024 + static_cast<std::size_t>(x);
    return (grid[c / 8] >> (c % 8) & 1u) != 0;
}

TEST(MapPictures, GrassWhereTowersMayStandRoadElsewhereAndTheOverlayGreenOrRed) {
    const auto grid = levelassets::levelGrid(1);
    ASSERT_FALSE(grid.empty());
    const eng::TextureRef ground = levelassets::groundPicture(1);
    const eng::TextureRef overlay = levelassets::buildOverlayPicture(1);
    ASSERT_TRUE(ground && ground->pixels && overlay && overlay->pixels);
    EXPECT_EQ(ground->pixels->width, 1024);
    EXPECT_EQ(ground->pixels->height, 768);
    EXPECT_EQ(ground, levelassets::groundPicture(1));  // made once
    int roads = 0, grass = 0;
    // Samples 21 rows of 25 points, 525 in all. The x step of 41 moves one bit further within the
    // byte each time, so all eight bit positions are read.
    for (int y = 5; y < 768; y += 37)
        for (int x = 5; x < 1024; x += 41) {
            const eng::Color32 g = ground->pixels->at(x, y);
            const eng::Color32 o = overlay->pixels->at(x, y);
            EXPECT_EQ(g.a, 255);
            if (buildable(grid, x, y)) {
                ++grass;
                EXPECT_GT(g.g, g.r) << x << "," << y;
                EXPECT_GT(o.g, o.r);
            } else {
                ++roads;
                EXPECT_GT(g.r, g.g) << x << "," << y;
                EXPECT_GT(o.r, o.g);
            }
        }
    // Both branches must have run often enough; a grid of one kind only would otherwise pass.
    EXPECT_GT(roads, 10);
    EXPECT_GT(grass, 100);
    EXPECT_EQ(levelassets::groundPicture(99), nullptr);  // no such map
}

}  // namespace
