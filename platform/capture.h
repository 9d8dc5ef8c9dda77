#pragma once
// Screen capture: the pixels on screen read back as an image.
//
// The headless backend has no screen: it answers with an image of the
// screen size filled from a frame the test sets (copied from the bottom-left
// corner, the rest in the fill colour), or all in the fill colour, a plain
// grey, when no frame is set. A window backend installs its own capture.
// Captures are opaque (alpha 255): a screen has no transparency.

#include <memory>

#include "platform/image.h"
#include "platform/runtime.h"

namespace eng {

class ScreenCapture : public Service {
public:
    static constexpr int kDefaultWidth = 1024;
    static constexpr int kDefaultHeight = 768;
    static constexpr Color32 kDefaultFill{128, 128, 128, 255};

    ScreenCapture() = default;
    static std::unique_ptr<ScreenCapture> makeDefault(Runtime& rt);

    // The screen size in pixels that capture() uses.
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    void setScreenSize(int width, int height);

    // The whole screen, or a width by height area from the origin (bottom
    // left). Sizes of 0 or less, or above the image limits, give an empty image.
    Image capture() { return capture(width_, height_); }
    virtual Image capture(int width, int height);

    // Headless: what the screen shows.
    void setFrame(Image frame) { frame_ = std::move(frame); }
    void clearFrame() { frame_ = Image{}; }
    void setFill(Color32 fill) { fill_ = fill; }
    int captureCount() const { return captures_; }

private:
    Image frame_;
    Color32 fill_ = kDefaultFill;
    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
    int captures_ = 0;
};

}  // namespace eng
