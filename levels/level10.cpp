#include "levels/level10.h"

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
    1.0f, 1.0f, 1.5f, 2.4f, 2.6f, 2.4f,
    2.4f, 2.5f, 2.15f, 1.85f, 1.8f, 1.8f,
    1.8f, 1.8f, 1.8f, 1.6f, 1.6f, 1.36f,
    1.5f, 2.4f, 2.6f, 2.4f, 2.4f, 2.5f,
};

// All six tower types.
constexpr int kTowers[6] = {4, 4, 4, 4, 4, 4};

// Waves in which each road spawns.
constexpr int kRoad0Active[] = {4, 7, 10, 13, 16, 19, 22, 24, 30, 33, 37};
constexpr int kRoad1Active[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40};

constexpr RoadFacts kRoads[2] = {
    // C, P, IP, START_COUNT, START_INTERVAL, wave strings, lane points, active waves
    {1.0f, 2.0f, 2.0f, 20, 23, 11, {18, 16, 17, 17}, kRoad0Active},  // the air road
    {2.0f, 2.0f, 2.0f, 30, 24, 40, {60, 54, 55, 59}, kRoad1Active},
};

constexpr GivenWave kGiven[] = {
    {1, 40, "18"},
};

constexpr MapFacts kFacts{10, "level10", 40, kMoney, kHealth, kTowers, kRoads, kGiven, {}, {}};

}  // namespace

const MapFacts& level10::facts() { return kFacts; }
