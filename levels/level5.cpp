#include "levels/level5.h"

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
    1.0f, 1.0f, 1.95f, 2.25f, 2.35f, 2.85f,
    3.0f, 2.75f, 1.75f, 1.4f, 1.9f, 1.9f,
    1.9f, 1.9f, 1.9f, 1.9f, 1.6f, 1.0f,
    1.95f, 2.25f, 2.35f, 2.85f, 3.0f, 2.75f,
};

// All six tower types.
constexpr int kTowers[6] = {4, 4, 4, 4, 4, 4};

// Waves in which each road spawns.
constexpr int kRoad0Active[] = {5, 9, 13, 18, 22, 26, 28};
constexpr int kRoad1Active[] = {1, 2, 4, 6, 7, 8, 10, 12, 14, 16, 17, 18, 20, 22, 24, 26, 28, 30};
constexpr int kRoad2Active[] = {1, 3, 4, 5, 7, 9, 11, 13, 15, 17, 19, 20, 21, 23, 25, 27, 29, 30};

constexpr RoadFacts kRoads[3] = {
    // C, P, IP, START_COUNT, START_INTERVAL, wave strings, lane points, active waves
    {1.5f, 2.2f, 2.0f, 13, 20, 7, {27, 25, 25, 27}, kRoad0Active},  // the air road
    {1.5f, 2.8f, 2.0f, 20, 20, 18, {73, 72, 74, 73}, kRoad1Active},
    {1.5f, 2.9f, 2.0f, 20, 15, 18, {63, 65, 64, 64}, kRoad2Active},
};

constexpr GivenWave kGiven[] = {
    {0, 7, "15(0.01)"},
    {1, 2, "2(2),1(2)"},
};

constexpr MapFacts kFacts{5, "level5", 30, kMoney, kHealth, kTowers, kRoads, kGiven, {}, {}};

}  // namespace

const MapFacts& level5::facts() { return kFacts; }
