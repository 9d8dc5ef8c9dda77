#include "levels/level23.h"

namespace {

// Kill-money factors by unit type (1 to 24).
constexpr float kMoney[24] = {
    1.0f, 1.0f, 2.0f, 1.5f, 1.5f, 2.4f,
    2.3f, 2.6f, 2.0f, 2.0f, 2.0f, 2.0f,
    2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f,
    2.0f, 1.5f, 1.5f, 2.4f, 2.3f, 2.6f,
};

// Health factors by unit type; types 19 to 24 follow types 3 to 8.
constexpr float kHealth[24] = {
    1.0f, 1.0f, 1.5f, 1.4f, 1.4f, 2.3f,
    2.7f, 2.4f, 2.8f, 2.2f, 1.0f, 1.6f,
    1.6f, 1.6f, 2.1f, 3.5f, 6.2f, 4.1f,
    1.5f, 1.4f, 1.4f, 2.3f, 2.7f, 2.4f,
};

// All six tower types.
constexpr int kTowers[6] = {4, 4, 4, 4, 4, 4};

// Waves in which each road spawns.
constexpr int kRoad0Active[] = {5, 11, 15, 17, 21, 24};
constexpr int kRoad1Active[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};

constexpr RoadFacts kRoads[2] = {
    // C, P, IP, START_COUNT, START_INTERVAL, wave strings, lane points, active waves
    {1.6f, 2.1f, 2.1f, 15, 20, 8, {15, 15, 15, 14}, kRoad0Active},  // the air road
    {2.0f, 2.8f, 2.0f, 20, 20, 25, {43, 43, 43, 42}, kRoad1Active},
};

constexpr MapFacts kFacts{21, "level23", 25, kMoney, kHealth, kTowers, kRoads, {}, {}, {}};

}  // namespace

const MapFacts& level23::facts() { return kFacts; }
