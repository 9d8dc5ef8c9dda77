/*
 * Checks that images survive being encoded to PNG and decoded again, and that bad input is turned
 * down with a reason. Most tests build an image in memory, encode it, sometimes alter the bytes,
 * then decode and look at either the pixels or the message left in a string. The last test goes
 * through files on disk instead, where failures are counted in a log. No state is shared between
 * the tests.
 */
#include "platform/image.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/log.h"

namespace {

// Gives each pixel its own colour, so swapped rows or columns can't compare equal. Pixel (4, 2)
// becomes {160, 120, 6, 247}. Red wraps past 255 from x = 7 and green from y = 5, so keep test
// images within 7 x 5.
eng::Image gradient(int w, int h) {
    eng::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.at(x, y) = {static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 60),
                            static_cast<std::uint8_t>(x + y), static_cast<std::uint8_t>(255 - x * y)};
    return img;
}

TEST(Png, RoundTripKeepsEveryPixelAndRowOrder) {
    const eng::Image img = gradient(5, 3);
    const auto png = eng::encodePng(img);
    ASSERT_GT(png.size(), 8u);
    const auto back = eng::decodePng(png);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, img);
}

TEST(Png, RgbDropsAlphaAndRowsAreTopDownInTheFile) {
    eng::Image img(2, 2, {10, 20, 30, 0});
    // Row y = 1 is the upper one because y grows upwards. Its alpha of 7, like the 0 of the other
    // pixels, must come back as 255.
    img.at(0, 1) = {200, 0, 0, 7};  // top-left on screen
    const auto png = eng::encodePng(img, eng::PngChannels::Rgb);
    // IHDR: width, height, bit depth 8, colour type 2 (RGB).
    ASSERT_GT(png.size(), 26u);
    // The signature takes 8 bytes, the chunk length and type 4 each, width and height 4 each, so
    // the bit depth sits at offset 24.
    EXPECT_EQ(png[24], 8);
    EXPECT_EQ(png[25], 2);
    const auto back = eng::decodePng(png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->at(0, 1), (eng::Color32{200, 0, 0, 255}));
    EXPECT_EQ(back->at(1, 0), (eng::Color32{10, 20, 30, 255}));
}

TEST(Png, RefusesBytesThatAreNoPngOrDamaged) {
    std::string why;
    const std::vector<std::uint8_t> garbage = {'h', 'e', 'l', 'l', 'o'};
    EXPECT_FALSE(eng::decodePng(garbage, &why));
    EXPECT_EQ(why, "not a PNG file");

    auto png = eng::encodePng(gradient(4, 4));
    // Half the file keeps the signature, so this gets past the "not a PNG file" answer and must
    // fail later, with some reason given.
    png.resize(png.size() / 2);
    EXPECT_FALSE(eng::decodePng(png, &why));
    EXPECT_FALSE(why.empty());

    EXPECT_TRUE(eng::encodePng(eng::Image{}).empty());
}

// 90 bytes whose second data chunk claims 1.3 GB: the decoder grew its
// buffer to 2 GB for it before finding the data missing.
TEST(Png, AChunkLongerThanTheFileIsRefusedBeforeTheDecoderSizesItsBuffer) {
    const std::vector<std::uint8_t> png = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x08, 0x00, 0x00, 0x00, 0x02, 0x01, 0x00, 0x00, 0x00, 0x00, 0x4d, 0xef, 0xa0, 0x40, 0x00, 0x00, 0x00,
        0x0c, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x58, 0xca, 0x10, 0x05, 0x00, 0x02, 0x4d, 0x01, 0x34, 0x00,
        0x5f, 0x88, 0x9f, 0x50, 0x27, 0x00, 0x71, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x89, 0xae, 0xb8, 0xf2,
        0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x66, 0x0d, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    // ru_maxrss is the peak memory of the process and never falls, so a large buffer shows up even
    // if it was freed before the second reading.
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    std::string why;
    EXPECT_FALSE(eng::decodePng(png, &why));
    getrusage(RUSAGE_SELF, &after);
    EXPECT_EQ(why, "damaged PNG: a chunk runs past the end of the file");
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "kB more at the peak";

    // The same image whole, its stray chunk gone, still decodes.
    std::vector<std::uint8_t> whole(png.begin(), png.begin() + 0x39);
    const std::uint8_t end[] = {0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    // The cut at 0x39 keeps 57 bytes and loses the file's ending too, so these 12 are put back,
    // making 69.
    whole.insert(whole.end(), std::begin(end), std::end(end));
    const auto image = eng::decodePng(whole, &why);
    ASSERT_TRUE(image) << why;
    EXPECT_EQ(image->width, 8);
    EXPECT_EQ(image->height, 2);
}

TEST(Png, RefusesAnImageLargerThanTheLimitsBeforeDecoding) {
    // A valid header claiming 20000 x 2 pixels: wider than the side limit.
    auto png = eng::encodePng(eng::Image(1, 1));
    // Writes big-endian, as PNG stores its numbers: 20000 is 0x4E20 and becomes 00 00 4E 20.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) png[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    };
    // Width is at offset 16 and height at 20. The pixel data still belongs to a 1 x 1 image, so
    // the message must be about the size and not the data.
    put32(16, 20000);
    put32(20, 2);
    std::string why;
    EXPECT_FALSE(eng::decodePng(png, &why));
    EXPECT_NE(why.find("too large"), std::string::npos) << why;
}

TEST(Png, TextureReadBackFromAFile) {
    const auto dir = std::filesystem::path(testing::TempDir()) / "td_image_test";
    std::filesystem::create_directories(dir);
    const eng::Image img = gradient(3, 2);
    {
        const auto png = eng::encodePng(img);
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // they are read back.
        std::ofstream(dir / "t.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
        std::ofstream(dir / "bad.png", std::ios::binary) << "not an image";
    }
    eng::Log log;
    EXPECT_EQ(eng::readImageFile(dir / "t.png", &log), img);
    EXPECT_FALSE(eng::readImageFile(dir / "bad.png", &log));
    EXPECT_FALSE(eng::readImageFile(dir / "missing.png", &log));
    // One entry each for the damaged and the missing file; the good read adds none.
    EXPECT_EQ(log.count("Cannot read the image"), 2u);
    std::filesystem::remove_all(dir);
}

}  // namespace
