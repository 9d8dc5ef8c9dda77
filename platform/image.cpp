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

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The bytes of filtered rows an image of this header holds, or 0 for a
// header the decoder refuses anyway.
std::uint64_t rawImageBytes(std::uint32_t w, std::uint32_t h, int depth, int colour, bool interlaced) {
    int channels = 0;
    switch (colour) {
        case 0: channels = 1; break;
        case 2: channels = 3; break;
        case 3: channels = 1; break;
        case 4: channels = 2; break;
        case 6: channels = 4; break;
        default: return 0;
    }
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16) return 0;
    const std::uint64_t bits = static_cast<std::uint64_t>(depth) * channels;
    auto rows = [&](std::uint64_t pw, std::uint64_t ph) { return pw && ph ? ph * (1 + (pw * bits + 7) / 8) : 0; };
    if (!interlaced) return rows(w, h);
    // The seven passes of an interlaced image: start and step of x and y.
    static constexpr int kPass[7][4] = {{0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8}, {2, 4, 0, 4},
                                        {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}};
    std::uint64_t total = 0;
    for (const auto& p : kPass) {
        const std::uint64_t pw = w > static_cast<std::uint32_t>(p[0]) ? (w - p[0] + p[1] - 1) / p[1] : 0;
        const std::uint64_t ph = h > static_cast<std::uint32_t>(p[2]) ? (h - p[2] + p[3] - 1) / p[3] : 0;
        total += rows(pw, ph);
    }
    return total;
}

// Why the PNG's chunks or image data could make the decoder allocate far
// more than the image needs, or "" when they cannot. The decoder sizes its
// buffer by a chunk's declared length before reading it, and reads a
// compressed stream that runs out as endless zero bits, so a file of a few
// bytes could have it allocate gigabytes: the chunks are walked here, and
// the image data inflated into a buffer the header's size bounds.
std::string pngDataProblem(std::span<const std::uint8_t> bytes) {
    std::size_t at = sizeof kPngSignature;
    std::vector<std::uint8_t> data;
    std::uint64_t raw = 0;
    bool header = false, headerless = false;
    // Every chunk header the decoder could read: its length and type.
    while (at + 8 <= bytes.size()) {
        const std::uint32_t length = bigEndian32(bytes.data() + at);
        const std::uint8_t* type = bytes.data() + at + 4;
        if (length > bytes.size() - at - 8) return "a chunk runs past the end of the file";
        const std::uint8_t* body = type + 4;
        if (std::memcmp(type, "IHDR", 4) == 0 && length == 13 && !header) {
            header = true;
            raw = rawImageBytes(bigEndian32(body), bigEndian32(body + 4), body[8], body[9], body[12] != 0);
        } else if (std::memcmp(type, "CgBI", 4) == 0) {
            headerless = true;  // a variant whose stream has no zlib header
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            data.insert(data.end(), body, body + length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        at += 12 + static_cast<std::size_t>(length);  // past the end when the CRC is cut off
    }
    if (!header || raw == 0 || data.empty()) return {};  // refused by the decoder on its own
    // A little room past the rows for encoders that leave bytes behind.
    const std::uint64_t room = raw + 4096;
    if (room > static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ||
        data.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return "image data too large";
    std::vector<char> out(static_cast<std::size_t>(room));
    const char* in = reinterpret_cast<const char*>(data.data());
    const int n = headerless ? stbi_zlib_decode_noheader_buffer(out.data(), static_cast<int>(room), in,
                                                                static_cast<int>(data.size()))
                             : stbi_zlib_decode_buffer(out.data(), static_cast<int>(room), in, static_cast<int>(data.size()));
    if (n < 0) return "its image data is damaged or larger than its size";
    return {};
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
    if (const std::string problem = pngDataProblem(bytes); !problem.empty()) {
        setError(error, "damaged PNG: " + problem);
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
