#include "platform/headless_services.h"

#include <gtest/gtest.h>

namespace {

TEST(ScreenCapture, HeadlessShotIsTheFrameOnAPlainBackgroundAtScreenSize) {
    eng::HeadlessScreenCapture cap;
    const eng::Image plain = cap.capture();
    EXPECT_EQ(plain.width, eng::ScreenCapture::kDefaultWidth);
    EXPECT_EQ(plain.height, eng::ScreenCapture::kDefaultHeight);
    EXPECT_EQ(plain.at(10, 10), eng::HeadlessScreenCapture::kDefaultFill);

    eng::Image frame(2, 2, {1, 2, 3, 0});
    frame.at(1, 1) = {9, 9, 9, 9};
    cap.setFrame(frame);
    cap.setFill({0, 0, 0, 255});
    cap.setScreenSize(3, 2);
    const eng::Image shot = cap.capture();
    ASSERT_EQ(shot.width, 3);
    ASSERT_EQ(shot.height, 2);
    EXPECT_EQ(shot.at(0, 0), (eng::Color32{1, 2, 3, 255}));  // opaque, whatever the frame's alpha
    EXPECT_EQ(shot.at(1, 1), (eng::Color32{9, 9, 9, 255}));
    EXPECT_EQ(shot.at(2, 1), (eng::Color32{0, 0, 0, 255}));  // beyond the frame

    EXPECT_TRUE(cap.capture(0, 10).empty());
    EXPECT_TRUE(cap.capture(100000, 100000).empty());
    // The cover of a cloud save: the shot as an RGB PNG that decodes to the same picture.
    const auto back = eng::decodePng(eng::encodePng(shot, eng::PngChannels::Rgb));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, shot);
}

}  // namespace
