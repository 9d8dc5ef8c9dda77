#include "levels/level11.h"

namespace {

// Kill-money factors by unit type (1 to 24).
constexpr float kMoney[24] = {
    1.0f, 1.0f, 2.0f, 1.5f, 2.0f, 3.0f,
    3.0f, 3.0f, 2.0f, 2.0f, 2.0f, 2.0f,
    2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f,
    2.0f, 1.5f, 2.0f, 3.0f, 3.0f, 3.0f,
};

// Health factors by unit type; types 19 to 24 follow types 3 to 8.
constexpr float kHealth[24] = {
    1.0f, 1.0f, 1.0f, 0.9f, 1.6f, 1.4f,
    1.3f, 1.2f, 1.0f, 0.8f, 1.0f, 1.0f,
    1.0f, 1.0f, 1.0f, 0.9f, 0.9f, 0.8f,
    1.0f, 0.9f, 1.6f, 1.4f, 1.3f, 1.2f,
};

// All six tower types.
constexpr int kTowers[6] = {4, 4, 4, 4, 4, 4};

// Waves in which each road spawns.
constexpr int kRoad0Active[] = {5, 9, 13, 17, 19, 23, 27, 29};
constexpr int kRoad1Active[] = {1, 4, 6, 7, 10, 13, 16, 18, 19, 22, 24, 25, 28};
constexpr int kRoad2Active[] = {2, 5, 7, 8, 11, 14, 17, 18, 20, 23, 25, 26, 29};
constexpr int kRoad3Active[] = {3, 6, 8, 9, 12, 15, 18, 20, 21, 23, 24, 27, 30};

constexpr RoadFacts kRoads[4] = {
    // C, P, IP, START_COUNT, START_INTERVAL, wave strings, lane points, active waves
    {1.5f, 1.8f, 2.0f, 13, 20, 8, {20, 18, 20, 19}, kRoad0Active},  // the air road
    {2.0f, 2.8f, 2.0f, 20, 20, 13, {22, 22, 22, 19}, kRoad1Active},
    {2.0f, 2.7f, 2.0f, 22, 15, 13, {22, 22, 25, 20}, kRoad2Active},
    {2.0f, 3.0f, 2.0f, 24, 15, 13, {20, 20, 24, 21}, kRoad3Active},
};

constexpr GivenWave kGiven[] = {
    {1, 8, "23(0.5)"},
};
// On the three ground roads lanes 1 and 2 hold the same points.
constexpr EqualLanes kEqual[] = {{1, 2, 1, 1}, {2, 2, 2, 1}, {3, 2, 3, 1}};

constexpr MapFacts kFacts{11, "level11", 30, kMoney, kHealth, kTowers, kRoads, kGiven, kEqual, {}};

}  // namespace

const MapFacts& level11::facts() { return kFacts; }
