#include "levels/level13.h"

namespace {

// Kill-money factors by unit type (1 to 24).
constexpr float kMoney[24] = {
    1.0f, 1.0f, 2.0f, 1.5f, 1.5f, 2.5f,
    2.5f, 2.5f, 2.0f, 2.0f, 2.0f, 2.0f,
    2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f,
    2.0f, 1.5f, 1.5f, 2.5f, 2.5f, 2.5f,
};

// Health factors by unit type; types 19 to 24 follow types 3 to 8.
constexpr float kHealth[24] = {
    1.0f, 1.2f, 1.0f, 1.6f, 1.7f, 2.6f,
    2.4f, 2.15f, 1.8f, 1.5f, 1.0f, 1.5f,
    2.0f, 2.0f, 2.0f, 3.0f, 3.0f, 1.0f,
    1.0f, 1.6f, 1.7f, 2.6f, 2.4f, 2.15f,
};

// All six tower types.
constexpr int kTowers[6] = {4, 4, 4, 4, 4, 4};

// Waves in which each road spawns.
constexpr int kRoad0Active[] = {5, 9, 13, 17, 19, 23, 27, 29};
constexpr int kRoad1Active[] = {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29};
constexpr int kRoad2Active[] = {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30};
constexpr int kRoad3Active[] = {3, 6, 9, 12, 15, 18, 21, 24, 27, 30};
constexpr int kRoad4Active[] = {4, 6, 8, 12, 16, 18, 20, 22, 24, 28};

constexpr RoadFacts kRoads[5] = {
    // C, P, IP, START_COUNT, START_INTERVAL, wave strings, lane points, active waves
    {1.5f, 1.8f, 2.0f, 13, 20, 8, {13, 14, 14, 13}, kRoad0Active},  // the air road
    {2.0f, 3.0f, 2.0f, 20, 20, 15, {23, 23, 23, 23}, kRoad1Active},
    {2.0f, 3.0f, 2.0f, 22, 15, 15, {29, 31, 31, 31}, kRoad2Active},
    {2.0f, 3.0f, 2.0f, 60, 15, 10, {24, 24, 26, 25}, kRoad3Active},
    {2.0f, 3.0f, 2.0f, 60, 15, 10, {34, 35, 36, 36}, kRoad4Active},
};

constexpr MapFacts kFacts{13, "level13", 30, kMoney, kHealth, kTowers, kRoads, {}, {}, {}};

}  // namespace

const MapFacts& level13::facts() { return kFacts; }
