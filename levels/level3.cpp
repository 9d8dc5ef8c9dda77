#include "levels/level3.h"

namespace {

// Kill-money factors by unit type (1 to 24).
constexpr float kMoney[24] = {
    1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
    1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
    1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
    1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
};

// Health factors by unit type; types 19 to 24 follow types 3 to 8.
constexpr float kHealth[24] = {
    1.1f, 1.1f, 1.5f, 1.7f, 1.5f, 1.4f,
    1.3f, 1.0f, 1.0f, 1.0f, 1.6f, 2.0f,
    2.0f, 2.0f, 2.0f, 1.2f, 1.1f, 1.1f,
    1.5f, 1.7f, 1.5f, 1.4f, 1.3f, 1.0f,
};

// Locked: flamethrower, mortar.
constexpr int kTowers[6] = {4, 4, 4, 4, -1, -1};

// Waves in which each road spawns.
constexpr int kRoad0Active[] = {10, 14, 17, 19, 20, 22, 24};
constexpr int kRoad1Active[] = {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25};
constexpr int kRoad2Active[] = {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 25};

constexpr RoadFacts kRoads[3] = {
    // C, P, IP, START_COUNT, START_INTERVAL, wave strings, lane points, active waves
    {1.3f, 2.0f, 2.0f, 20, 23, 7, {14, 15, 12, 11}, kRoad0Active},  // the air road
    {1.5f, 2.7f, 2.0f, 30, 15, 13, {51, 51, 40, 49}, kRoad1Active},
    {1.5f, 2.7f, 2.0f, 28, 8, 13, {51, 49, 47, 51}, kRoad2Active},
};

// Lane 3 of the air road ends inside the map, at its bottom-left corner.
constexpr LaneEndsInside kEnds[] = {{0, 3, 59, 59, 748, 748}};

constexpr MapFacts kFacts{3, "level3", 25, kMoney, kHealth, kTowers, kRoads, {}, {}, kEnds};

}  // namespace

const MapFacts& level3::facts() { return kFacts; }
