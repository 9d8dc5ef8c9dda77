// PNG decoding (the textures read back, the grid tool's pictures): any
// bytes. What decodes is within the size limits, encodes and decodes again
// to the same pixels, and turns into a grid or into nothing.
#include <cstdint>
#include <span>
#include <string>

#include "battle/GridTool.h"
#include "fuzz/FuzzCheck.h"
#include "platform/image.h"

using fuzzsupport::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto image = eng::decodePng(std::span<const std::uint8_t>(data, size), &error);
    if (!image) {
        check(!error.empty(), "a refused PNG says why");
        return 0;
    }
    check(image->width > 0 && image->height > 0 && image->width <= eng::kMaxImageSide &&
              image->height <= eng::kMaxImageSide,
          "a decoded image within the limits");
    check(image->pixels.size() == static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height),
          "a decoded image holds every pixel");
    if (static_cast<std::int64_t>(image->width) * image->height <= 256 * 256) {
        const auto png = eng::encodePng(*image);
        const auto again = eng::decodePng(png, &error);
        check(again.has_value() && *again == *image, "a decoded image encodes and decodes to the same pixels", error);
    }
    const auto grid = gridtool::gridFromImage(*image);
    check(grid.empty() || grid.size() == gridtool::kGridFileBytes, "a picture gives a whole grid or none");
    return 0;
}
