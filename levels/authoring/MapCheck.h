#pragma once
// Checks a map's table against the rules every map keeps and against the
// counts its design gives: scalars and per-type arrays in range, roads and
// wave strings well formed and where the activity grid needs them, lanes
// that enter from off the map side by side, bosses where the design puts
// them, waves that grow, slot lists that never overflow even with every
// wave called early, and buildable ground that stays off the roads and
// leaves room to build.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "battle/LevelRecordTypes.h"
#include "levels/LevelTable.h"
#include "levels/MapFacts.h"
#include "levels/authoring/MapDescription.h"
#include "levels/authoring/SpawnSimulation.h"

namespace mapauthoring {

// A map's table as the checks read it.
struct MapView {
    const MapFacts* facts = nullptr;
    LevelConstants constants;
    std::array<std::array<std::vector<int>, 4>, 5> lanes;
    std::array<std::array<const int*, 4>, 5> laneStorage{};  // where each lane's array lives
    std::array<std::vector<std::string>, 5> waves;
    std::vector<float> money;
    std::vector<float> health;
    std::vector<int> towers;
    levelrecord::Grid<int> activity;
    int roadsInTable = 0;                                    // wave tables the table built
    // The description the roads and waves were made from, when known: the
    // check that waves grow then weighs each made string at the strength it
    // was made for and leaves the strings written by hand alone.
    const MapDescription* description = nullptr;
};

// The view of `table` after its InitData, which this runs.
MapView viewOf(LevelTable& table, const MapFacts& facts);

struct MapReport {
    std::vector<std::string> faults;  // empty when the map keeps every rule
    SlotPeaks peaks;
    std::array<double, 5> longestLane{};  // per road, design pixels
    std::array<double, 5> spacing{};      // per road, mean distance between lane points
    double buildableShare = 0.0;          // of the map's cells
    int gunSites = 0;                     // machine guns that fit side by side
    int mortarSites = 0;                  // mortars that fit side by side
    double roadInReach = 0.0;             // share of the ground roads on the map a machine gun can reach
    bool ok() const { return faults.empty(); }
};

// The limits the checks hold maps to.
inline constexpr int kGroundSlots = 300;
inline constexpr int kAirSlots = 30;
inline constexpr int kMinGunSites = 40;
inline constexpr int kMinMortarSites = 12;
inline constexpr double kMinRoadInReach = 0.9;
// Most units one wave string may bring: several times any map's, far more
// than the slot lists hold at once. A share written far too big (a typo)
// is named here, not simulated unit by unit.
inline constexpr int kMostUnitsInAString = 1000;

// The rules wave string `string` (from 1) of road `road` keeps where it
// stands, whatever the rest of the map: well written, 1 to 10 items of
// types of its road, no more than kMostUnitsInAString units, bosses with
// the share 0.01 (one unit each) and only in the last waves. One line a
// fault; none when it keeps them.
std::vector<std::string> waveStringFaults(const MapFacts& facts, int road, int string, const std::string& text);

// Checks the map; `grid` is its buildable-ground grid (the grid checks are
// left out when it is empty).
MapReport checkMap(const MapView& view, std::span<const std::uint8_t> grid);

}  // namespace mapauthoring
