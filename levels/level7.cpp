#include "levels/level7.h"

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
    1.0f, 1.0f, 2.0f, 2.4f, 2.5f, 2.8f,
    2.8f, 2.65f, 2.0f, 1.7f, 1.9f, 1.9f,
    1.9f, 1.9f, 1.9f, 1.9f, 1.8f, 0.75f,
    2.0f, 2.4f, 2.5f, 2.8f, 2.8f, 2.65f,
};

// All six tower types.
constexpr int kTowers[6] = {4, 4, 4, 4, 4, 4};

// Waves in which each road spawns.
constexpr int kRoad0Active[] = {5, 9, 13, 18, 22, 26, 28};
constexpr int kRoad1Active[] = {1, 2, 4, 6, 7, 8, 10, 12, 14, 16, 17, 18, 20, 22, 24, 26, 28, 30};
constexpr int kRoad2Active[] = {1, 2, 3, 4, 5, 7, 9, 11, 13, 15, 17, 19, 20, 21, 23, 25, 27, 29, 30};

constexpr RoadFacts kRoads[3] = {
    // C, P, IP, START_COUNT, START_INTERVAL, wave strings, lane points, active waves
    {1.5f, 2.2f, 2.0f, 13, 20, 7, {19, 19, 20, 20}, kRoad0Active},  // the air road
    {2.0f, 2.5f, 2.0f, 20, 20, 18, {63, 63, 64, 62}, kRoad1Active},
    {2.0f, 2.5f, 2.0f, 20, 15, 19, {49, 49, 50, 53}, kRoad2Active},
};

constexpr MapFacts kFacts{7, "level7", 30, kMoney, kHealth, kTowers, kRoads, {}, {}, {}};

}  // namespace

const MapFacts& level7::facts() { return kFacts; }
