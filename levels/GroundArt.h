#pragma once
// The picture of a map's buildable ground, drawn from its roads the way the
// map's artist draws it: every pixel within a road's half-width of a lane of
// a ground road is transparent (not buildable), every other pixel opaque.
// The air road (road 0) leaves the ground alone. The grid tool turns the
// picture into the map's grid asset.

#include <cstdint>
#include <vector>

#include "levels/LevelTable.h"
#include "platform/image.h"

namespace groundart {

// Half the width of a road on the map art, in design pixels, measured from
// each lane's centre line. Level 1 spreads its four lanes over about 25
// pixels, so the unbuildable corridor is about 77 pixels across: wide
// enough for the largest unit (141 points, 70 pixels) on an outer lane.
inline constexpr float kRoadHalfWidthPixels = 26.0f;

inline constexpr eng::Color32 kGround{46, 160, 64, 255};
inline constexpr eng::Color32 kRoad{0, 0, 0, 0};

// 1024 by 768 pixels, rows bottom-up (pixel (x, y) is the grid's cell
// (x, y)); pixel (x, 767 - y) is design pixel (x, y).
eng::Image drawBuildableGround(const LevelTable& table, float halfWidthPixels = kRoadHalfWidthPixels);

}  // namespace groundart
