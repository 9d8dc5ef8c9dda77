#include "levels/level17.h"

namespace {

// Kill-money factors by unit type (1 to 24).
constexpr float kMoney[24] = {
    1.0f, 1.0f, 2.0f, 1.5f, 1.3f, 2.5f,
    2.6f, 2.6f, 2.0f, 2.0f, 2.0f, 2.0f,
    2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f,
    2.0f, 1.5f, 1.3f, 2.5f, 2.6f, 2.6f,
};

// Health factors by unit type; types 19 to 24 follow types 3 to 8.
constexpr float kHealth[24] = {
    0.8f, 0.8f, 1.0f, 1.4f, 1.4f, 2.1f,
    2.4f, 2.15f, 2.0f, 1.6f, 1.0f, 1.5f,
    1.5f, 1.5f, 1.5f, 7.0f, 4.0f, 1.8f,
    1.0f, 1.4f, 1.4f, 2.1f, 2.4f, 2.15f,
};

// All six tower types.
constexpr int kTowers[6] = {4, 4, 4, 4, 4, 4};

// Waves in which each road spawns.
constexpr int kRoad0Active[] = {5, 11, 15, 17, 21, 24, 26};
constexpr int kRoad1Active[] = {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29};
constexpr int kRoad2Active[] = {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30};
constexpr int kRoad3Active[] = {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30};

constexpr RoadFacts kRoads[4] = {
    // C, P, IP, START_COUNT, START_INTERVAL, wave strings, lane points, active waves
    {1.3f, 2.0f, 2.0f, 15, 20, 9, {16, 14, 17, 17}, kRoad0Active},  // the air road
    {1.5f, 2.8f, 2.0f, 20, 20, 15, {14, 14, 14, 14}, kRoad1Active},
    {1.5f, 2.9f, 2.0f, 20, 15, 15, {15, 15, 15, 15}, kRoad2Active},
    {1.5f, 2.9f, 2.0f, 20, 15, 15, {15, 15, 15, 15}, kRoad3Active},
};

constexpr MapFacts kFacts{17, "level17", 30, kMoney, kHealth, kTowers, kRoads, {}, {}, {}};

}  // namespace

const MapFacts& level17::facts() { return kFacts; }
