#pragma once
// Screen capture: the pixels on screen read back as an image.
//
// A window backend reads its screen; the headless backend has none and
// answers from a frame the test sets (headless_services.h). Captures are
// opaque (alpha 255): a screen has no transparency.

#include <memory>

#include "platform/image.h"
#include "platform/runtime.h"

namespace eng {

class ScreenCapture : public Service {
public:
    static constexpr int kDefaultWidth = 1024;
    static constexpr int kDefaultHeight = 768;

    // The screen size in pixels that capture() uses.
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    void setScreenSize(int width, int height);

    // The whole screen, or a width by height area from the origin (bottom
    // left). Sizes of 0 or less, or above the image limits, give an empty image.
    Image capture() { return capture(width_, height_); }
    virtual Image capture(int width, int height) = 0;

protected:
    // Within the image limits (image.h).
    static bool capturable(int width, int height);

private:
    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
};

}  // namespace eng
