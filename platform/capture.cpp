/*
 * Keeps the capture size from going negative and decides which sizes can be captured.
 */
#include "platform/capture.h"

#include <algorithm>

namespace eng {

void ScreenCapture::setScreenSize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
}

bool ScreenCapture::capturable(int width, int height) {
    // The product is taken in 64 bits so that it cannot overflow int.
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           static_cast<std::int64_t>(width) * height <= kMaxImagePixels;
}

}  // namespace eng
