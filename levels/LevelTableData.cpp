// A map's tables and lanes as its data class gives them (kept apart from
// the plan's InitLevelData so that tools can read a map without a battle).
#include <algorithm>

#include "levels/LevelTable.h"

// Copies the map's data into the table's own arrays, sized by the counts in constants() and not by
// the data. Where the data is shorter the rest keeps a default: a road without data stays a
// default THE_WAVES, and a missing activity entry becomes 0.
void LevelTable::buildTables(const MapTablesData& data) {
    const LevelConstants c = constants();

    MONEY_UNIT_COEFFICIENT.assign(data.MONEY_UNIT_COEFFICIENT.begin(), data.MONEY_UNIT_COEFFICIENT.end());
    DIFFICULTY_UNIT_HEALTH_COEFFICIENT = LevelData::SharedArray<float>(std::vector<float>(
        data.DIFFICULTY_UNIT_HEALTH_COEFFICIENT.begin(), data.DIFFICULTY_UNIT_HEALTH_COEFFICIENT.end()));
    IsTowers = LevelData::SharedArray<int>(std::vector<int>(data.IsTowers.begin(), data.IsTowers.end()));

    // The max keeps a negative road count from turning into a huge size when cast to size_t.
    arrayWaves = LevelData::SharedArray<LevelData::THE_WAVES>(static_cast<std::size_t>(std::max(c.CountPathLevel, 0)));
    for (std::size_t r = 0; r < arrayWaves.size() && r < data.roads.size(); ++r) {
        const RoadWavesData& src = data.roads[r];
        LevelData::THE_WAVES& road = arrayWaves[r];
        road.DIFFICULTY_COUNT_COEFFICIENT = src.C;
        road.DIFFICULTY_COUNT_COEFFICIENT_POW = src.P;
        road.DIFFICULTY_INTERVAL_COEFFICIENT_POW = src.IP;
        road.START_COUNT = src.START_COUNT;
        road.START_INTERVAL = src.START_INTERVAL;
        road.WAVES.assign(src.WAVES.begin(), src.WAVES.end());
    }

    THE_WAVES_PATH = LevelData::Grid<int>(c.countWaves, c.CountPathLevel);
    for (int w = 0; w < c.countWaves; ++w) {
        for (int r = 0; r < c.CountPathLevel; ++r) {
            // The flat list runs wave by wave, one entry per road: with 3 roads, w = 2 and r = 1
            // read entry 2 * 3 + 1 = 7.
            const std::size_t i = static_cast<std::size_t>(w) * static_cast<std::size_t>(c.CountPathLevel) +
                                  static_cast<std::size_t>(r);
            THE_WAVES_PATH(w, r) = i < data.THE_WAVES_PATH.size() ? data.THE_WAVES_PATH[i] : 0;
        }
    }
}

// Turns the facts into the form the other overload takes, lets that overload fill the tables, then
// puts the wave strings from the content on top.
void LevelTable::buildTables(const MapFacts& facts, const MapContent& content) {
    const LevelConstants c = constants();
    // This is the row width of the activity list below, while the other overload reads that list
    // with CountPathLevel, so the two agree for maps of 0 to MAX_ROADS roads.
    const int roads = std::clamp(c.CountPathLevel, 0, MAX_ROADS);

    std::vector<RoadWavesData> waves(static_cast<std::size_t>(roads));
    for (int r = 0; r < roads && static_cast<std::size_t>(r) < facts.roads.size(); ++r) {
        const RoadFacts& f = facts.roads[static_cast<std::size_t>(r)];
        waves[static_cast<std::size_t>(r)] = {f.C, f.P, f.IP, f.START_COUNT, f.START_INTERVAL, {}};
    }

    std::vector<int> activity(static_cast<std::size_t>(std::max(c.countWaves, 0)) * static_cast<std::size_t>(roads), 0);
    for (int r = 0; r < roads && static_cast<std::size_t>(r) < facts.roads.size(); ++r) {
        for (const int wave : facts.roads[static_cast<std::size_t>(r)].activeWaves) {
            // Waves count from 1; a number outside the map's waves has no row in the list and
            // would be written out of bounds.
            if (wave < 1 || wave > c.countWaves) continue;
            // Wave 3 of road 1 on a map of 4 roads sets entry (3 - 1) * 4 + 1 = 9.
            activity[static_cast<std::size_t>(wave - 1) * static_cast<std::size_t>(roads) + static_cast<std::size_t>(r)] = 1;
        }
    }

    // Has to run before the strings are copied, since it replaces arrayWaves and with it whatever
    // WAVES held.
    buildTables({facts.money, facts.health, facts.towers, waves, activity});
    // The wave strings, which RoadWavesData holds only as a braced list.
    for (std::size_t r = 0; r < arrayWaves.size() && r < content.waves.size(); ++r)
        arrayWaves[r].WAVES.assign(content.waves[r].begin(), content.waves[r].end());
}

// Empty spans are assigned too, so the lanes of roads the map lacks are cleared.
void LevelTable::setLanes(const MapContent& content) {
    for (int r = 0; r < MAX_ROADS; ++r)
        for (int lane = 1; lane <= 4; ++lane)
            setLane(r, lane, content.lanes[static_cast<std::size_t>(r)][static_cast<std::size_t>(lane - 1)]);
}

// Replaces the whole lane. Lanes count from 1, and a lane or road out of range is ignored without
// a word.
void LevelTable::setLane(int road, int lane, std::span<const int> points) {
    if (lane < 1 || lane > 4) return;
    if (std::vector<int>* field = laneFields(road)[lane - 1]) field->assign(points.begin(), points.end());
}

// Entry 0 is lane 1. A road outside 0 to 4 gives four nulls, so callers with an unchecked road
// must test the pointer.
std::array<std::vector<int>*, 4> LevelTable::laneFields(int r) {
    switch (r) {
        case 0: return {&iPoints0Path1, &iPoints0Path2, &iPoints0Path3, &iPoints0Path4};
        case 1: return {&iPoints1Path1, &iPoints1Path2, &iPoints1Path3, &iPoints1Path4};
        case 2: return {&iPoints2Path1, &iPoints2Path2, &iPoints2Path3, &iPoints2Path4};
        case 3: return {&iPoints3Path1, &iPoints3Path2, &iPoints3Path3, &iPoints3Path4};
        case 4: return {&iPoints4Path1, &iPoints4Path2, &iPoints4Path3, &iPoints4Path4};
        default: return {nullptr, nullptr, nullptr, nullptr};
    }
}

// Borrows the switch of laneFields, which changes nothing itself, and hands the pointers back as
// const.
std::array<const std::vector<int>*, 4> LevelTable::lanesOfRoad(int r) const {
    const auto f = const_cast<LevelTable*>(this)->laneFields(r);
    return {f[0], f[1], f[2], f[3]};
}
