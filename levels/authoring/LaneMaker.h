#pragma once
// A road's four lanes made from its centre line: the centre line is drawn
// through its points with the game's own road spline, each lane runs beside
// it at a fixed offset, and is then resampled by length to the number of
// points the map's design gives that lane. Lanes that must hold the same
// points share an offset; a lane with a forced end stops at that point.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "levels/authoring/MapDescription.h"

namespace mapauthoring {

struct LaneRequest {
    std::vector<DesignPoint> centre;
    std::array<int, 4> points{};          // points of lanes 1 to 4
    double spread = 24.0;                 // lane 1 to lane 4, design pixels
    // sameAs[k]: the lane (0 to 3) lane k copies, or k itself.
    std::array<int, 4> sameAs{0, 1, 2, 3};
    // ends[k]: where lane k stops, when forced.
    std::array<std::optional<DesignPoint>, 4> ends;
};

struct RoadLanes {
    std::array<std::vector<int>, 4> lanes;  // x, y pairs, design pixels
    double centreLength = 0.0;              // design pixels
};

// The lanes, or nothing with the reason in `error`.
std::optional<RoadLanes> makeLanes(const LaneRequest& request, std::string& error);

// Length of a lane given as x, y pairs, along its points (design pixels).
double laneLength(const std::vector<int>& pairs);

}  // namespace mapauthoring
