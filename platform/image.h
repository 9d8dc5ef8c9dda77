#pragma once
// RGBA images, PNG encoding and decoding, and a texture's pixels read back
// from an image file.
//
// Rows are stored bottom-up: pixel (x, y) is pixels[y * width + x] with
// y = 0 the bottom row, as a texture's pixels and a screen read-back from the
// origin are listed (the grid tool reads them in this order). PNG files are
// top-down; encodePng and decodePng turn the rows over, so an image looks
// the same way up on screen and in a viewer.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/math.h"

namespace eng {

class Log;

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;  // bottom row first, left to right

    Image() = default;
    // A width by height image filled with `fill`; negative sizes count as 0.
    Image(int w, int h, Color32 fill = {});

    bool empty() const { return width <= 0 || height <= 0; }
    // (x, y) with y = 0 the bottom row. Unchecked; use contains() first.
    Color32& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    const Color32& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    bool operator==(const Image&) const = default;
};

// Which channels a PNG keeps. Rgb drops alpha (a screen capture has none).
enum class PngChannels { Rgba, Rgb };

// Largest side and pixel count decodePng accepts, so a hostile file cannot
// make the game allocate gigabytes.
inline constexpr int kMaxImageSide = 16384;
inline constexpr std::int64_t kMaxImagePixels = 64LL * 1024 * 1024;

// PNG bytes of `image`; empty for an empty image.
std::vector<std::uint8_t> encodePng(const Image& image, PngChannels channels = PngChannels::Rgba);

// The image in PNG bytes, with every format the PNG allows turned into RGBA
// (grey, palette, 16-bit, with or without alpha). Nothing for bytes that are
// not a PNG, are damaged, or are larger than the limits above; `error` (when
// given) then says why.
std::optional<Image> decodePng(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

// A texture's pixels read back: the PNG file at `path` decoded as above.
// Failures are logged (when `log` is given) with the file's name.
std::optional<Image> readImageFile(const std::filesystem::path& path, Log* log = nullptr);

}  // namespace eng
