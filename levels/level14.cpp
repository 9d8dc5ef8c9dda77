#include "levels/level14.h"

namespace {

// Kill-money factors by unit type (1 to 24).
constexpr float kMoney[24] = {
    1.0f, 1.0f, 2.0f, 1.5f, 1.5f, 2.5f,
    2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f,
    2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f,
    2.0f, 1.5f, 1.5f, 2.5f, 2.0f, 2.0f,
};

// Health factors by unit type; types 19 to 24 follow types 3 to 8.
constexpr float kHealth[24] = {
    1.0f, 1.2f, 1.0f, 1.55f, 1.55f, 2.25f,
    2.4f, 2.2f, 2.2f, 1.65f, 1.0f, 1.5f,
    2.0f, 2.0f, 2.0f, 3.0f, 3.0f, 1.8f,
    1.0f, 1.55f, 1.55f, 2.25f, 2.4f, 2.2f,
};

// All six tower types.
constexpr int kTowers[6] = {4, 4, 4, 4, 4, 4};

// Waves in which each road spawns.
constexpr int kRoad0Active[] = {5, 9, 13, 18, 20, 22, 24};
constexpr int kRoad1Active[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};

constexpr RoadFacts kRoads[2] = {
    // C, P, IP, START_COUNT, START_INTERVAL, wave strings, lane points, active waves
    {1.5f, 2.2f, 2.0f, 13, 20, 7, {12, 12, 11, 12}, kRoad0Active},  // the air road
    {1.8f, 2.8f, 2.0f, 20, 20, 25, {28, 28, 28, 30}, kRoad1Active},
};

// The road ends just inside the right edge.
constexpr LaneEndsInside kEnds[] = {
    {1, 1, 1014, 1018, 307, 332}, {1, 2, 1014, 1018, 307, 332},
    {1, 3, 1014, 1018, 307, 332}, {1, 4, 1014, 1018, 307, 332},
};

constexpr MapFacts kFacts{14, "level14", 25, kMoney, kHealth, kTowers, kRoads, {}, {}, kEnds};

}  // namespace

const MapFacts& level14::facts() { return kFacts; }
