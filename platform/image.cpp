// PNG through stb (the system's libstb): we hand it byte buffers only and
// check sizes ourselves before it allocates.

#include "platform/image.h"

#include <cstring>
#include <fstream>
#include <limits>

#include <stb_image.h>
#include <stb_image_write.h>

#include "platform/log.h"

namespace eng {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// A PNG file larger than this is refused before it is read.
constexpr std::uintmax_t kMaxPngFileBytes = 256ull * 1024 * 1024;

bool hasPngSignature(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= sizeof kPngSignature && std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0;
}

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* p = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

}  // namespace

Image::Image(int w, int h, Color32 fill) {
    if (w > 0 && h > 0) {
        width = w;
        height = h;
        pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill);
    }
}

std::vector<std::uint8_t> encodePng(const Image& image, PngChannels channels) {
    std::vector<std::uint8_t> png;
    if (image.empty() || image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) return png;
    const int comp = channels == PngChannels::Rgb ? 3 : 4;
    if (static_cast<std::int64_t>(image.width) * comp > std::numeric_limits<int>::max() / 2) return png;

    // Top row first, as PNG wants.
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * comp;
    std::vector<std::uint8_t> rows(rowBytes * image.height);
    for (int y = 0; y < image.height; ++y) {
        std::uint8_t* out = rows.data() + rowBytes * (image.height - 1 - y);
        for (int x = 0; x < image.width; ++x) {
            const Color32 c = image.at(x, y);
            *out++ = c.r;
            *out++ = c.g;
            *out++ = c.b;
            if (comp == 4) *out++ = c.a;
        }
    }
    if (!stbi_write_png_to_func(appendBytes, &png, image.width, image.height, comp, rows.data(),
                                static_cast<int>(rowBytes)))
        png.clear();
    return png;
}

std::optional<Image> decodePng(std::span<const std::uint8_t> bytes, std::string* error) {
    if (!hasPngSignature(bytes)) {
        setError(error, "not a PNG file");
        return std::nullopt;
    }
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        setError(error, "PNG file too large");
        return std::nullopt;
    }
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &comp)) {
        setError(error, std::string("damaged PNG: ") + (stbi_failure_reason() ? stbi_failure_reason() : "unknown"));
        return std::nullopt;
    }
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide ||
        static_cast<std::int64_t>(w) * h > kMaxImagePixels) {
        setError(error, "PNG image of " + std::to_string(w) + " by " + std::to_string(h) + " pixels is too large");
        return std::nullopt;
    }
    stbi_set_flip_vertically_on_load_thread(0);
    unsigned char* data = stbi_load_from_memory(bytes.data(), length, &w, &h, &comp, 4);
    if (!data) {
        setError(error, std::string("damaged PNG: ") + (stbi_failure_reason() ? stbi_failure_reason() : "unknown"));
        return std::nullopt;
    }
    Image image(w, h);
    for (int y = 0; y < h; ++y) {
        const unsigned char* in = data + static_cast<std::size_t>(h - 1 - y) * w * 4;  // PNG rows are top-down
        for (int x = 0; x < w; ++x, in += 4) image.at(x, y) = Color32{in[0], in[1], in[2], in[3]};
    }
    stbi_image_free(data);
    return image;
}

std::optional<Image> readImageFile(const std::filesystem::path& path, Log* log) {
    auto fail = [&](const std::string& why) -> std::optional<Image> {
        if (log) log->error("Cannot read the image " + path.filename().string() + ": " + why);
        return std::nullopt;
    };
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return fail(ec.message());
    if (size > kMaxPngFileBytes) return fail("file too large");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot open the file");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (size && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return fail("read error");
    std::string why;
    auto image = decodePng(bytes, &why);
    if (!image) return fail(why);
    return image;
}

}  // namespace eng
