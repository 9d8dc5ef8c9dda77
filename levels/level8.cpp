#include "levels/level8.h"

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
    1.0f, 1.0f, 2.0f, 2.4f, 2.4f, 2.6f,
    2.65f, 2.2f, 2.0f, 1.4f, 1.9f, 1.9f,
    1.9f, 1.9f, 1.9f, 1.9f, 3.85f, 1.0f,
    2.0f, 2.4f, 2.4f, 2.6f, 2.65f, 2.2f,
};

// All six tower types.
constexpr int kTowers[6] = {4, 4, 4, 4, 4, 4};

// Waves in which each road spawns.
constexpr int kRoad0Active[] = {5, 9, 13, 17, 19, 23, 27, 29};
constexpr int kRoad1Active[] = {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 30};
constexpr int kRoad2Active[] = {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30};
constexpr int kRoad3Active[] = {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30};

constexpr RoadFacts kRoads[4] = {
    // C, P, IP, START_COUNT, START_INTERVAL, wave strings, lane points, active waves
    {1.5f, 1.8f, 2.0f, 13, 20, 8, {20, 21, 20, 18}, kRoad0Active},  // the air road
    {2.0f, 2.8f, 2.0f, 20, 20, 16, {47, 47, 49, 48}, kRoad1Active},
    {2.0f, 2.7f, 2.0f, 22, 15, 15, {35, 37, 38, 38}, kRoad2Active},
    {2.0f, 3.0f, 2.0f, 24, 15, 15, {38, 38, 40, 38}, kRoad3Active},
};

constexpr GivenWave kGiven[] = {
    {1, 16, "17(0.01),17(0.01),17(0.01),17(0.01)"},
    {2, 15, "17(0.01),17(0.01),17(0.01),17(0.01)"},
    {3, 15, "17(0.01),17(0.01),17(0.01),17(0.01)"},
};

constexpr MapFacts kFacts{8, "level8", 30, kMoney, kHealth, kTowers, kRoads, kGiven, {}, {}};

}  // namespace

const MapFacts& level8::facts() { return kFacts; }
