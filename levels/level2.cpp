#include "levels/level2.h"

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
    1.2f, 1.2f, 1.2f, 1.4f, 1.4f, 1.5f,
    1.5f, 1.5f, 1.5f, 1.5f, 1.6f, 2.0f,
    2.0f, 2.0f, 2.0f, 1.0f, 1.0f, 1.0f,
    1.2f, 1.4f, 1.4f, 1.5f, 1.5f, 1.5f,
};

// Locked: lightning bolt, flamethrower, mortar.
constexpr int kTowers[6] = {4, 4, 4, -1, -1, -1};

// Waves in which each road spawns.
constexpr int kRoad0Active[] = {6, 11, 15, 17, 19};
constexpr int kRoad1Active[] = {1, 2, 3, 4, 6, 8, 10, 12, 14, 16, 18, 20};
constexpr int kRoad2Active[] = {1, 2, 3, 4, 5, 7, 9, 11, 13, 15, 17, 19};

constexpr RoadFacts kRoads[3] = {
    // C, P, IP, START_COUNT, START_INTERVAL, wave strings, lane points, active waves
    {1.3f, 2.0f, 2.0f, 7, 25, 6, {18, 16, 18, 16}, kRoad0Active},  // the air road
    {1.5f, 2.3f, 2.0f, 10, 24, 12, {36, 36, 37, 34}, kRoad1Active},
    {1.5f, 2.3f, 2.0f, 9, 24, 12, {38, 38, 39, 36}, kRoad2Active},
};

constexpr GivenWave kGiven[] = {
    {1, 9, "21(0.4) ,2(0.1), 5(0.5)"},
    {1, 12, "17"},
};

constexpr MapFacts kFacts{2, "level2", 20, kMoney, kHealth, kTowers, kRoads, kGiven, {}, {}};

}  // namespace

const MapFacts& level2::facts() { return kFacts; }
