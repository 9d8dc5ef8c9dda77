#pragma once
// Where each tower type may stand on a map, and how much of the roads it
// reaches from there: the spots the defence search (DefenceSearch.h) tries,
// best first.
//
// The spots come from a fresh battle scene of the map, so the buildable
// ground, the HUD's areas and the towers' sizes and ranges are the game's
// own: a tower of each open type is made as the build bar makes one and put
// through the game's placement test at every point of a fine grid, the map
// scrolled as a build script scrolls it for a point under the HUD. Each spot
// that passes is scored by the length of every road's lanes (the mean over
// its four lanes) in the tower's reach, at its first stage and at its last,
// each road weighted by how often and how late it brings units. Only the
// rocket launcher reaches aircraft, so only it counts the air road (road 0).

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/math.h"

namespace content::battle {

// How one tower type stands and reaches, read from a tower the game made.
struct TowerShape {
    int type = 0;               // 101 to 106
    int price = 0;
    float baseRadius = 0.0f;    // points: two bases may not come this close, summed
    float reachFirst = 0.0f;    // range (radius, points) at stage 0
    float reachLast = 0.0f;     // range at the last stage (each upgrade adds a tenth)
    float reachInside = 0.0f;   // the mortar's blind radius (it cannot hit closer)
    bool hitsAir = false;
};

// A road's lanes in reach of a spot: points of lane, the mean over lanes.
struct RoadReach {
    int road = 0;
    float first = 0.0f;  // at stage 0
    float last = 0.0f;   // at the last stage
};

struct Candidate {
    int type = 0;
    eng::Vec2 point;
    float score = 0.0f;              // the weighted reach, the mean of both stages
    std::vector<RoadReach> reach;    // the roads it reaches at all
};

struct MapCandidates {
    int map = 0;
    std::string difficulty;
    std::string error;                       // the scene could not be made
    std::vector<int> types;                  // the types the map opens, 101 first
    std::map<int, TowerShape> shapes;
    std::map<int, std::vector<Candidate>> byType;  // best first
    // Each road's lanes, as units walk them (points), and its weight.
    std::vector<std::vector<std::vector<eng::Vec2>>> lanes;
    std::vector<float> roadWeight;
    bool airRoadUsed = false;
    int countWaves = 0;
    int startMoney = 0;
    int health = 0;
    int referenceTicks = 0;  // the map's reference battle time (the time bonus's)

    // The reach of a tower of `type` standing at `point`, with its score.
    Candidate score(int type, eng::Vec2 point) const;
    const TowerShape* shape(int type) const;
};

struct CandidateOptions {
    float step = 16.0f;           // grid of points tried, in points
    std::size_t perType = 80;     // spots kept per type
    float spacing = 40.0f;        // kept spots stand at least this far apart
};

// The candidates of map `map` on `difficulty` (which changes no spot, only
// the scene's set-up). Slow-ish (a scene and some ten thousand tests per
// type): done once per search.
MapCandidates findCandidates(int map, const std::string& difficulty, const CandidateOptions& options = {});

// Length of the polyline `lane` that lies at a distance d from `centre`
// with inner < d <= outer (points).
float laneLengthInReach(std::span<const eng::Vec2> lane, eng::Vec2 centre, float inner, float outer);

// Whether towers of two shapes at these points may both stand (their bases
// do not touch).
bool basesClear(const TowerShape& a, eng::Vec2 pa, const TowerShape& b, eng::Vec2 pb);

}  // namespace content::battle
