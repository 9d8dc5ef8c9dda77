#include "hud/AspectRatio.h"

#include <cmath>
#include <cstdio>

std::pair<float, float> AspectRatio::GetAspectRatio(int x, int y) {
    // A zero or negative size would never reach a whole multiple (0 / 0 is
    // not a number): the loop would not end.
    if (x <= 0 || y <= 0) return {0.0f, 0.0f};
    const float f = static_cast<float>(x) / static_cast<float>(y);
    // Within 0.005 of a whole number is reached by n = 200 at the latest;
    // the bound only guards against a rounding surprise.
    for (int n = 1; n <= 100000; ++n) {
        const float v = f * static_cast<float>(n);
        const double a = std::nearbyint(static_cast<double>(v) * 100.0) / 100.0;  // halves to even
        const double b = std::nearbyint(static_cast<double>(v));
        if (a == b) return {static_cast<float>(a), static_cast<float>(n)};
    }
    return {f, 1.0f};
}

std::string AspectRatio::Format(std::pair<float, float> ratio) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f)", static_cast<double>(ratio.first), static_cast<double>(ratio.second));
    return buf;
}
