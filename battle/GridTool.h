#pragma once
// The buildable-ground grid and the conversion of the map's buildable-ground
// picture into it (what the development tool writes as "byteGrid.bin").
//
// The grid is raw bits, no header: one bit per cell of 2 by 2 points, 1024
// cells wide and 768 high; cell = column + 1024 * row with row 0 at the
// bottom of the map; cell c is bit c mod 8 (least significant first) of byte
// c / 8; a set bit is buildable ground. The tool writes one trailing 0 byte
// after the 98,304 bytes of cells, so readers take the length from the data.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/image.h"

namespace gridtool {

inline constexpr int kGridWidth = 1024;
inline constexpr int kGridHeight = 768;
inline constexpr std::size_t kGridCells = static_cast<std::size_t>(kGridWidth) * kGridHeight;  // 786,432
inline constexpr std::size_t kGridCellBytes = kGridCells / 8;                                   // 98,304
inline constexpr std::size_t kGridFileBytes = kGridCellBytes + 1;                               // 98,305
inline constexpr const char* kGridFileName = "byteGrid.bin";

// Picture pixels as a texture reads them back: 8-bit RGBA, 4 bytes a pixel,
// rows from the bottom row up, each row left to right; so pixel index equals
// cell index. A pixel with any alpha but 0 is buildable ground.
// Returns the 98,305 grid bytes, or nothing when the picture holds fewer
// than 786,432 pixels (it is then not a map's picture).
std::vector<std::uint8_t> gridFromPixels(std::span<const std::uint8_t> rgba);

// The same for a picture held as an image (rows bottom-up as well).
std::vector<std::uint8_t> gridFromImage(const eng::Image& picture);

}  // namespace gridtool
