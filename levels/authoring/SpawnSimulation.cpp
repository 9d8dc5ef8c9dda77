#include "levels/authoring/SpawnSimulation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <tuple>
#include <utility>

#include "battle/UnitEnemyTable.h"

namespace mapauthoring {

int wreckSoldiers(int type) {
    switch (type) {
        case 3: case 5: case 6: case 19: case 22: return 2;
        case 4: case 21: return 3;
        case 20: return 4;
        default: return 0;
    }
}

namespace {

struct Life {
    long long from = 0;
    long long to = 0;  // alive in [from, to)
    int weight = 1;
    int wave = 0;
};

// Peak of the weighted count of lives open at once, and a wave where it is reached.
std::pair<int, int> peakOf(std::vector<Life> lives) {
    std::vector<std::pair<long long, int>> events;  // time, +weight / -weight
    std::vector<int> waveAt;
    events.reserve(lives.size() * 2);
    for (const Life& l : lives) {
        events.push_back({l.from, l.weight});
        events.push_back({l.to, -l.weight});
    }
    // Departures before arrivals at the same tick: a slot freed in a tick
    // is free for that tick's spawn.
    std::sort(events.begin(), events.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    });
    int now = 0, peak = 0;
    long long peakTime = 0;
    for (const auto& [t, w] : events) {
        now += w;
        if (now > peak) {
            peak = now;
            peakTime = t;
        }
    }
    int wave = 0;
    for (const Life& l : lives)
        if (l.from <= peakTime) wave = std::max(wave, l.wave);
    return {peak, wave};
}

}  // namespace

SlotPeaks simulateEarlyCalls(std::span<const levelrecord::THE_WAVES> roads, const levelrecord::Grid<int>& activity,
                             std::span<const double> laneLengthPoints) {
    const auto& units = levelrecord::unitEnemyTable();
    std::vector<std::size_t> at(roads.size(), 0);  // each road's position in its spawn list
    std::vector<Life> ground, groundWrecks, air;
    long long start = 0;
    SlotPeaks out;

    for (int w = 0; w < activity.rows(); ++w) {
        long long waveEnd = start;
        for (std::size_t r = 0; r < roads.size(); ++r) {
            if (static_cast<int>(r) >= activity.cols() || activity(w, static_cast<int>(r)) != 1) continue;
            const levelrecord::THE_WAVES& road = roads[r];
            const double length = r < laneLengthPoints.size() ? laneLengthPoints[r] : 0.0;
            long long t = start;
            bool first = true;
            std::size_t k = at[r];
            for (; k < road.UnitType.size() && road.UnitType[k] > 0; ++k) {
                const int type = road.UnitType[k];
                const int interval = road.UnitInterval[k];
                const int count = std::max(1, road.UnitCount[k]);
                const auto& row = units[static_cast<std::size_t>(type - 1)];
                // Points per tick: VELOSITY x 50 points a second, 25 ticks a second.
                const long long life = static_cast<long long>(std::ceil(length / (2.0 * row.VELOSITY)));
                for (int c = 0; c < count; ++c) {
                    t += first ? interval : interval + 1;
                    first = false;
                    (row.isAir ? air : ground).push_back({t, t + life, 1, w + 1});
                    // A wreck killed at once frees its slot for its soldiers, who
                    // walk no faster than it drives.
                    groundWrecks.push_back({t, t + life * 2, row.isAir ? 0 : std::max(1, wreckSoldiers(type)), w + 1});
                }
            }
            at[r] = k + 1;  // over the closing entry
            waveEnd = std::max(waveEnd, t);
        }
        out.lastTick = waveEnd;
        // The wave button comes up in the tick after the last spawn; pressed
        // at once, the next wave spawns from the tick after the advance.
        start = waveEnd + 3;
    }
    std::tie(out.ground, out.groundWave) = peakOf(ground);
    std::tie(out.air, out.airWave) = peakOf(air);
    out.groundWithWrecks = peakOf(groundWrecks).first;
    return out;
}

}  // namespace mapauthoring
