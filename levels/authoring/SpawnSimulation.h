#pragma once
// How many units a map can have on its roads at once, from its spawn lists
// alone: every wave is called early the moment the game allows it (once
// every road of the wave has spawned its last unit), no unit is ever
// killed, and each unit lives as long as it takes to drive its road's
// longest lane. The wave machine paces spawns exactly as in a battle: an
// entry's first unit comes `interval` ticks after its road's run starts or
// `interval + 1` after the unit before, and so on for its count.

#include <span>
#include <vector>

#include "battle/LevelRecordTypes.h"

namespace mapauthoring {

struct SlotPeaks {
    int ground = 0;          // most ground units alive at once
    int air = 0;             // most air units alive at once
    int groundWave = 0;      // the wave running when the ground peak was reached
    int airWave = 0;
    int groundWithWrecks = 0;  // the ground peak had every wreck let out its most soldiers
    long long lastTick = 0;  // the tick of the map's last spawn
};

// roads: the expanded wave tables (spawn lists); activity[w][r]: road r
// spawns in wave w + 1; laneLengthPoints[r]: the road's longest lane in
// points.
SlotPeaks simulateEarlyCalls(std::span<const levelrecord::THE_WAVES> roads, const levelrecord::Grid<int>& activity,
                             std::span<const double> laneLengthPoints);

// The most soldiers a wreck of unit type `type` lets out (0 for most types).
int wreckSoldiers(int type);

}  // namespace mapauthoring
