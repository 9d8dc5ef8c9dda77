/*
 * Converts the picture to grid bytes at start and hands them to storage, logging an error and
 * stopping when there is no usable picture.
 */
#include "battle/GridToolComponent.h"

#include <string>

#include "battle/GridTool.h"
#include "platform/storage.h"

void test::onStart() {
    // Cleared first, so the early returns below cannot leave an earlier start's success standing.
    written = false;
    const eng::Image* picture = texture ? texture->pixels.get() : nullptr;
    if (!picture) {
        log().error(std::string("grid tool: no picture to read, ") + gridtool::kGridFileName + " not written");
        return;
    }
    // A picture smaller than the map would be read past its end: refuse it.
    const std::vector<std::uint8_t> grid = gridtool::gridFromImage(*picture);
    if (grid.empty()) {
        log().error("grid tool: the picture has " + std::to_string(picture->pixels.size()) +
                    " pixels, fewer than the map's " + std::to_string(gridtool::kGridCells) + "; " +
                    gridtool::kGridFileName + " not written");
        return;
    }
    written = runtime().service<eng::Storage>().writeFile(gridtool::kGridFileName, grid);
}
