/*
 * Packs a picture's alpha channel into the bit grid; the image version only views its pixels as
 * bytes for the span version.
 */
#include "battle/GridTool.h"

namespace gridtool {

std::vector<std::uint8_t> gridFromPixels(std::span<const std::uint8_t> rgba) {
    if (rgba.size() / 4 < kGridCells) return {};
    std::vector<std::uint8_t> bytes(kGridFileBytes, 0);
    for (std::size_t i = 0; i < kGridCellBytes; ++i) {
        std::uint8_t b = 0;
        for (int j = 0; j < 8; ++j) {
            const std::size_t pixel = 8 * i + static_cast<std::size_t>(j);
            // Cell 1027 has i = 128 and j = 3: alpha byte 4111 decides bit 3 of grid byte 128.
            if (rgba[4 * pixel + 3] != 0) b = static_cast<std::uint8_t>(b | (1u << j));
        }
        bytes[i] = b;
    }
    return bytes;  // the last byte stays 0
}

std::vector<std::uint8_t> gridFromImage(const eng::Image& picture) {
    static_assert(sizeof(eng::Color32) == 4, "a pixel is four bytes, red to alpha");
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(picture.pixels.data());
    return gridFromPixels(std::span<const std::uint8_t>(bytes, picture.pixels.size() * 4));
}

}  // namespace gridtool
