#include "platform/capture.h"

#include <algorithm>

namespace eng {

std::unique_ptr<ScreenCapture> ScreenCapture::makeDefault(Runtime&) { return std::make_unique<ScreenCapture>(); }

void ScreenCapture::setScreenSize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
}

Image ScreenCapture::capture(int width, int height) {
    ++captures_;
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
        static_cast<std::int64_t>(width) * height > kMaxImagePixels)
        return Image{};
    Image shot(width, height, Color32{fill_.r, fill_.g, fill_.b, 255});
    const int w = std::min(width, frame_.width);
    const int h = std::min(height, frame_.height);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color32 c = frame_.at(x, y);
            c.a = 255;
            shot.at(x, y) = c;
        }
    return shot;
}

}  // namespace eng
