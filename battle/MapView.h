#pragma once
// The map's extent in world units and the rule that keeps the main camera's
// view inside it.
//
// The map is 2048 by 1536 points, y up, at 32 points per world unit: 64 by
// 48 world units with the origin at its lower left corner. The camera shake
// and the map scroll and zoom (in the HUD, above the battle) keep the camera
// inside it by the same rule, so the rule lives here, below both.

#include "platform/math.h"

namespace mapview {

inline constexpr float kMapWidth = 64.0f;
inline constexpr float kMapHeight = 48.0f;

// The camera position with x and y limited for an orthographic size s and
// aspect a (z unchanged). Half-width w = 2s * a * 0.5: x stays in [w, 64 - w];
// y in [s - s * 1.8 / 10, 48 - s + s * 1.35 / 10]. Each lower bound is tested
// first and the upper one wins when the two cross.
inline eng::Vec3 ClampCameraToMap(eng::Vec3 position, float s, float a) {
    const float w = 2.0f * s * a * 0.5f;
    if (position.x < w) position.x = w;
    if (position.x > kMapWidth - w) position.x = kMapWidth - w;
    const float low = s - s * 1.8f / 10.0f;
    const float high = kMapHeight - s + s * 1.35f / 10.0f;
    if (position.y < low) position.y = low;
    if (position.y > high) position.y = high;
    return position;
}

}  // namespace mapview
