#include "levels/level12.h"

namespace {

// Kill-money factors by unit type (1 to 24).
constexpr float kMoney[24] = {
    1.0f, 1.0f, 2.5f, 2.0f, 2.5f, 3.0f,
    3.0f, 3.0f, 2.0f, 2.0f, 2.0f, 2.0f,
    2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f,
    2.5f, 2.0f, 2.5f, 3.0f, 3.0f, 3.0f,
};

// Health factors by unit type; types 19 to 24 follow types 3 to 8.
constexpr float kHealth[24] = {
    1.0f, 1.0f, 1.1f, 1.1f, 1.7f, 1.55f,
    1.45f, 1.3f, 1.1f, 1.0f, 1.0f, 1.0f,
    1.0f, 1.0f, 1.0f, 4.0f, 5.0f, 0.9f,
    1.1f, 1.1f, 1.7f, 1.55f, 1.45f, 1.3f,
};

// All six tower types.
constexpr int kTowers[6] = {4, 4, 4, 4, 4, 4};

// Waves in which each road spawns.
constexpr int kRoad0Active[] = {5, 9, 13, 18, 22, 26, 28};
constexpr int kRoad1Active[] = {1, 3, 5, 6, 7, 9, 11, 13, 14, 15, 17, 19, 21, 22, 23, 25, 27, 29, 30};
constexpr int kRoad2Active[] = {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30};

constexpr RoadFacts kRoads[3] = {
    // C, P, IP, START_COUNT, START_INTERVAL, wave strings, lane points, active waves
    {1.5f, 2.2f, 2.0f, 13, 20, 7, {12, 11, 11, 12}, kRoad0Active},  // the air road
    {2.0f, 2.5f, 2.0f, 20, 20, 19, {19, 19, 20, 18}, kRoad1Active},
    {2.0f, 2.5f, 2.0f, 20, 15, 15, {22, 23, 24, 22}, kRoad2Active},
};

constexpr GivenWave kGiven[] = {
    {1, 19, "16(0.01),17(0.01)"},
};

constexpr MapFacts kFacts{12, "level12", 30, kMoney, kHealth, kTowers, kRoads, kGiven, {}, {}};

}  // namespace

const MapFacts& level12::facts() { return kFacts; }
