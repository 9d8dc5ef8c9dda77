#pragma once
// Where the game's screen sits in the window: the largest rectangle of the
// design aspect that fits, centred, with bars on the other two sides.
//
// The game's screen is that rectangle, in the window's drawable pixels
// (which may be more than its size in points on a high-density display).
// Window positions map to screen positions with the origin at the bottom
// left and y up, as the game reads them (input.h).

#include "platform/math.h"

namespace eng::desktop {

// The scenes are laid out for a 4:3 screen (the map is 64 by 48 units).
inline constexpr int kDesignAspectWidth = 4;
inline constexpr int kDesignAspectHeight = 3;

struct PixelRect {
    int x = 0;  // from the window's left
    int y = 0;  // from the window's top
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

class Letterbox {
public:
    Letterbox() = default;
    // drawableWidth/Height: the window's size in pixels; pointWidth/Height:
    // its size in the points that mouse events use (equal unless the display
    // scales). Sizes below 1 count as 1.
    Letterbox(int drawableWidth, int drawableHeight, int pointWidth, int pointHeight);

    // The game's screen in drawable pixels. Its size is a whole multiple of
    // the design aspect, so width over height is exactly 4:3, and at least
    // 4 by 3.
    const PixelRect& screen() const { return screen_; }
    int drawableWidth() const { return drawableW_; }
    int drawableHeight() const { return drawableH_; }

    // A window position in points to a screen position (pixels, origin
    // bottom left, y up). Points in the bars map beyond the screen's edges,
    // as a real pointer outside the game's area would.
    Vec2 windowToScreen(float pointX, float pointY) const;
    // A screen position back to window points (for tests that press at a
    // place the game knows).
    Vec2 screenToWindow(Vec2 screen) const;
    // A touch position given as 0..1 of the window (x right, y down).
    Vec2 normalizedToScreen(float nx, float ny) const;

private:
    int drawableW_ = 1;
    int drawableH_ = 1;
    float pointToPixelX_ = 1.0f;
    float pointToPixelY_ = 1.0f;
    PixelRect screen_{0, 0, kDesignAspectWidth, kDesignAspectHeight};
};

}  // namespace eng::desktop
