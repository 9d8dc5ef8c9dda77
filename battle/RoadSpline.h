#pragma once
// Road geometry: lanes are drawn as coarse point lists on the 1024 by 768
// map art (y down) and sampled into dense polylines in points (2048 by 1536,
// y up) by a uniform Catmull-Rom spline through every given point.

#include <span>
#include <vector>

#include "platform/math.h"

namespace levelrecord {

inline constexpr int kMapWidthPoints = 2048;
inline constexpr int kMapHeightPoints = 1536;

// Design pixel (x, y down) to points (2x, 1536 - 2y), in integers.
eng::Vec2 designToPoints(int x, int y);

// Samples `num` points into (num - 1) * segments + 1 vertices: every input
// point stands exactly at every segments-th index, with segments - 1
// interpolated points between neighbours. The end points are duplicated as
// outer control points. Returns false (writing nothing) when the arguments
// do not fit: num above points.size(), segments below 1, or too few vertices.
bool genCatmullRomSplines(std::span<const eng::Vec2> points, int num, int segments, std::span<eng::Vec2> vertices);

// A lane given as x, y integer pairs in design pixels, sampled with
// `segments` samples per span. A trailing odd integer is ignored.
std::vector<eng::Vec2> sampleLane(std::span<const int> designPairs, int segments);

}  // namespace levelrecord
