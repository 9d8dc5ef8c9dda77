/*
 * Computes the centred 4:3 game area inside a window and converts positions between the two. The
 * constructor does the sizing and the conversions just read its results, so a resize needs a new
 * Letterbox. Window y runs down and screen y runs up, which is why the conversions subtract from
 * the area's lower edge.
 */
#include "platform/desktop/letterbox.h"

#include <algorithm>

namespace eng::desktop {

Letterbox::Letterbox(int drawableWidth, int drawableHeight, int pointWidth, int pointHeight)
    : drawableW_(std::max(1, drawableWidth)), drawableH_(std::max(1, drawableHeight)) {
    const int pw = std::max(1, pointWidth);
    const int ph = std::max(1, pointHeight);
    pointToPixelX_ = static_cast<float>(drawableW_) / static_cast<float>(pw);
    pointToPixelY_ = static_cast<float>(drawableH_) / static_cast<float>(ph);
    // Whole steps of 4 by 3 keep the aspect exact, so the cameras' width over
    // height is the design's and the HUD lays out as authored.
    const int step = std::max(1, std::min(drawableW_ / kDesignAspectWidth, drawableH_ / kDesignAspectHeight));
    // A 1920 by 1000 drawable gives a step of min(480, 333) = 333, so the area is 1332 by 999 at x
    // 294, y 0.
    screen_.width = step * kDesignAspectWidth;
    screen_.height = step * kDesignAspectHeight;
    screen_.x = std::max(0, (drawableW_ - screen_.width) / 2);
    screen_.y = std::max(0, (drawableH_ - screen_.height) / 2);
}

Vec2 Letterbox::windowToScreen(float pointX, float pointY) const {
    const float px = pointX * pointToPixelX_;
    const float py = pointY * pointToPixelY_;
    return {px - static_cast<float>(screen_.x), static_cast<float>(screen_.y + screen_.height) - py};
}

Vec2 Letterbox::screenToWindow(Vec2 s) const {
    const float px = s.x + static_cast<float>(screen_.x);
    const float py = static_cast<float>(screen_.y + screen_.height) - s.y;
    return {px / pointToPixelX_, py / pointToPixelY_};
}

Vec2 Letterbox::normalizedToScreen(float nx, float ny) const {
    const float px = nx * static_cast<float>(drawableW_);
    const float py = ny * static_cast<float>(drawableH_);
    // Scales by the drawable size directly, so the size in points plays no part.
    return {px - static_cast<float>(screen_.x), static_cast<float>(screen_.y + screen_.height) - py};
}

}  // namespace eng::desktop
