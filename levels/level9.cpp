#include "levels/level9.h"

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
    1.0f, 1.0f, 2.0f, 2.5f, 2.5f, 3.0f,
    3.2f, 3.25f, 2.45f, 1.8f, 2.1f, 2.1f,
    2.1f, 2.1f, 2.1f, 2.1f, 4.0f, 1.6f,
    2.0f, 2.5f, 2.5f, 3.0f, 3.2f, 3.25f,
};

// All six tower types.
constexpr int kTowers[6] = {4, 4, 4, 4, 4, 4};

// Waves in which each road spawns.
constexpr int kRoad0Active[] = {5, 11, 15, 17, 21, 24, 26, 30, 33};
constexpr int kRoad1Active[] = {1, 3, 5, 7, 9, 11, 12, 13, 15, 17, 18, 19, 21, 23, 25, 27, 29, 31, 33, 35};
constexpr int kRoad2Active[] = {2, 3, 4, 6, 7, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34};

constexpr RoadFacts kRoads[3] = {
    // C, P, IP, START_COUNT, START_INTERVAL, wave strings, lane points, active waves
    {1.3f, 2.0f, 2.0f, 15, 20, 9, {14, 13, 16, 14}, kRoad0Active},  // the air road
    {1.5f, 2.8f, 2.0f, 20, 20, 20, {55, 54, 51, 51}, kRoad1Active},
    {1.5f, 2.9f, 2.0f, 20, 15, 19, {47, 46, 45, 45}, kRoad2Active},
};

constexpr GivenWave kGiven[] = {
    {1, 1, "1,2,1,2,1,2,1,2"},
};
// On both ground roads lanes 3 and 4 hold the same points.
constexpr EqualLanes kEqual[] = {{1, 4, 1, 3}, {2, 4, 2, 3}};

constexpr MapFacts kFacts{9, "level9", 35, kMoney, kHealth, kTowers, kRoads, kGiven, kEqual, {}};

}  // namespace

const MapFacts& level9::facts() { return kFacts; }
