#include "levels/GroundArt.h"

#include <algorithm>
#include <cmath>

#include "battle/GridTool.h"
#include "battle/RoadSpline.h"

namespace groundart {

namespace {

// Squared distance from p to the segment a-b, in points.
double distanceSquared(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0.0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double qx = ax + t * dx - px, qy = ay + t * dy - py;
    return qx * qx + qy * qy;
}

// Clears every cell whose centre lies within `reach` points of the segment.
void clearAround(eng::Image& image, eng::Vec2 a, eng::Vec2 b, double reach) {
    const double reach2 = reach * reach;
    // Cell (c, r) covers points [2c, 2c + 2) x [2r, 2r + 2); its centre is (2c + 1, 2r + 1).
    const int c0 = std::max(0, static_cast<int>(std::floor((std::min(a.x, b.x) - reach - 1.0) / 2.0)));
    const int c1 = std::min(gridtool::kGridWidth - 1, static_cast<int>(std::ceil((std::max(a.x, b.x) + reach) / 2.0)));
    const int r0 = std::max(0, static_cast<int>(std::floor((std::min(a.y, b.y) - reach - 1.0) / 2.0)));
    const int r1 = std::min(gridtool::kGridHeight - 1, static_cast<int>(std::ceil((std::max(a.y, b.y) + reach) / 2.0)));
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            eng::Color32& px = image.at(c, r);
            if (px.a == 0) continue;
            if (distanceSquared(2.0 * c + 1.0, 2.0 * r + 1.0, a.x, a.y, b.x, b.y) <= reach2) px = kRoad;
        }
    }
}

}  // namespace

eng::Image drawBuildableGround(const LevelTable& table, float halfWidthPixels) {
    eng::Image image(gridtool::kGridWidth, gridtool::kGridHeight, kGround);
    const double reach = 2.0 * static_cast<double>(halfWidthPixels);  // pixels to points
    for (int road = 1; road < LevelTable::MAX_ROADS; ++road) {
        for (const std::vector<int>* lane : table.lanesOfRoad(road)) {
            if (!lane || lane->empty()) continue;
            // The lane exactly as the battle samples it.
            const std::vector<eng::Vec2> line = levelrecord::sampleLane(*lane, 50);
            for (std::size_t i = 0; i + 1 < line.size(); ++i) clearAround(image, line[i], line[i + 1], reach);
            if (line.size() == 1) clearAround(image, line[0], line[0], reach);
        }
    }
    return image;
}

}  // namespace groundart
