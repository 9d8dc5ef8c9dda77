#pragma once
// A screen's aspect ratio as a pair of small whole numbers, as the battle
// reports it: 1920 by 1080 gives (16, 9), 2960 by 1440 (37, 18).

#include <string>
#include <utility>

class AspectRatio {
public:
    // The first multiple n of width / height (single precision) that lies
    // within 0.005 of a whole number gives (that multiple, n). Both sizes
    // must be positive; any other gives (0, 0).
    static std::pair<float, float> GetAspectRatio(int x, int y);
    // "(16.0, 9.0)": both numbers with one decimal.
    static std::string Format(std::pair<float, float> ratio);
};
