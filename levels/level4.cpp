#include "levels/level4.h"

namespace {

// Kill-money factors by unit type (1 to 24).
constexpr float kMoney[24] = {
    1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
    1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
    1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
    1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
};

// Health factors by unit type; types 19 to 24 follow types 3 to 8 (but type 22 has its own factor, not type 6's).
constexpr float kHealth[24] = {
    1.0f, 1.0f, 1.4f, 1.6f, 1.4f, 1.3f,
    0.95f, 0.75f, 0.65f, 0.65f, 1.6f, 2.0f,
    2.0f, 2.0f, 2.0f, 1.25f, 1.25f, 1.25f,
    1.4f, 1.6f, 1.4f, 1.15f, 0.95f, 0.75f,
};

// Locked: mortar.
constexpr int kTowers[6] = {4, 4, 4, 4, 4, -1};

// Waves in which each road spawns.
constexpr int kRoad0Active[] = {8, 10, 12, 14, 16, 18, 19, 20, 24, 26};
constexpr int kRoad1Active[] = {1, 3, 4, 5, 7, 9, 11, 13, 15, 16, 17, 19, 21, 23, 25, 27, 29, 30};
constexpr int kRoad2Active[] = {2, 4, 6, 8, 10, 11, 12, 14, 16, 18, 19, 20, 22, 24, 26, 28, 30};

constexpr RoadFacts kRoads[3] = {
    // C, P, IP, START_COUNT, START_INTERVAL, wave strings, lane points, active waves
    {1.3f, 2.0f, 2.0f, 13, 25, 10, {31, 32, 33, 32}, kRoad0Active},  // the air road
    {1.5f, 2.7f, 2.0f, 20, 20, 18, {36, 37, 41, 37}, kRoad1Active},
    {1.5f, 2.7f, 2.0f, 25, 20, 17, {37, 36, 37, 40}, kRoad2Active},
};

constexpr GivenWave kGiven[] = {
    {2, 2, "1(0.1), 2(0.1), 1(0.1), 2(0.1), 1(0.1), 2(0.1), 1(0.1), 2(0.1), 1(0.1), 2(0.1)"},
};

constexpr MapFacts kFacts{4, "level4", 30, kMoney, kHealth, kTowers, kRoads, kGiven, {}, {}};

}  // namespace

const MapFacts& level4::facts() { return kFacts; }
