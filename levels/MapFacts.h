#pragma once
// A map's table in two halves.
//
// MapFacts is what the game design fixes for the map: money and health
// factors per unit type, tower availability, each road's wave coefficients,
// how many wave strings it carries and in which waves it spawns, how many
// points each of its lanes has, the wave strings the design writes out
// itself, and which lanes must be equal or end inside the map. It is written
// by hand in levels/levelN.cpp.
//
// MapContent is the map's roads and wave strings: the lane points and every
// road's full list of wave strings. Map 1's is written by hand; the others
// are made by td_make_maps from the map's description in
// content/levels/maps/ and kept in levels/generated/.

#include <array>
#include <span>
#include <string_view>

// One road as the design fixes it.
struct RoadFacts {
    float C = 0.0f;                    // DIFFICULTY_COUNT_COEFFICIENT
    float P = 0.0f;                    // DIFFICULTY_COUNT_COEFFICIENT_POW
    float IP = 0.0f;                   // DIFFICULTY_INTERVAL_COEFFICIENT_POW
    int START_COUNT = 0;
    int START_INTERVAL = 0;
    int strings = 0;                   // wave strings the road carries
    std::array<int, 4> lanePoints{};   // points of lanes 1 to 4
    std::span<const int> activeWaves;  // waves (from 1) in which the road spawns, rising
};

// A wave string the design writes out: road, position among the road's
// strings (from 1) and its text, byte for byte.
struct GivenWave {
    int road = 0;
    int string = 0;
    std::string_view text;
};

// Lane `lane` of road `road` holds the same points as lane `sameLane` of
// road `sameRoad` (lanes numbered 1 to 4), in an array of its own.
struct EqualLanes {
    int road = 0;
    int lane = 0;
    int sameRoad = 0;
    int sameLane = 0;
};

// A lane that ends inside the 1024 by 768 frame, with the box (design
// pixels, bounds included) its last point lies in.
struct LaneEndsInside {
    int road = 0;
    int lane = 0;
    int xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

struct MapFacts {
    int map = 0;                       // 1 to 21; 0 for a table no battle loads
    std::string_view className;        // "level7"
    int countWaves = 0;
    std::span<const float> money;      // MONEY_UNIT_COEFFICIENT, 24
    std::span<const float> health;     // DIFFICULTY_UNIT_HEALTH_COEFFICIENT, 24
    std::span<const int> towers;       // IsTowers, 6
    std::span<const RoadFacts> roads;  // CountPathLevel, road 0 the air road
    std::span<const GivenWave> given;
    std::span<const EqualLanes> equalLanes;
    std::span<const LaneEndsInside> endsInside;
};

inline constexpr int kMaxMapRoads = 5;

// A map's roads and wave strings. Roads the map lacks stay empty.
struct MapContent {
    // lanes[road][lane - 1]: x, y pairs in design pixels (1024 by 768, y down).
    std::array<std::array<std::span<const int>, 4>, kMaxMapRoads> lanes{};
    // waves[road]: the road's wave strings in order.
    std::array<std::span<const char* const>, kMaxMapRoads> waves{};
};
