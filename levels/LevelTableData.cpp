// A map's tables and lanes as its data class gives them (kept apart from
// the plan's InitLevelData so that tools can read a map without a battle).
#include <algorithm>

#include "levels/LevelTable.h"

void LevelTable::buildTables(const MapTablesData& data) {
    const LevelConstants c = constants();

    MONEY_UNIT_COEFFICIENT.assign(data.MONEY_UNIT_COEFFICIENT.begin(), data.MONEY_UNIT_COEFFICIENT.end());
    DIFFICULTY_UNIT_HEALTH_COEFFICIENT = LevelData::SharedArray<float>(std::vector<float>(
        data.DIFFICULTY_UNIT_HEALTH_COEFFICIENT.begin(), data.DIFFICULTY_UNIT_HEALTH_COEFFICIENT.end()));
    IsTowers = LevelData::SharedArray<int>(std::vector<int>(data.IsTowers.begin(), data.IsTowers.end()));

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
            const std::size_t i = static_cast<std::size_t>(w) * static_cast<std::size_t>(c.CountPathLevel) +
                                  static_cast<std::size_t>(r);
            THE_WAVES_PATH(w, r) = i < data.THE_WAVES_PATH.size() ? data.THE_WAVES_PATH[i] : 0;
        }
    }
}

void LevelTable::setLane(int road, int lane, std::span<const int> points) {
    if (lane < 1 || lane > 4) return;
    if (std::vector<int>* field = laneFields(road)[lane - 1]) field->assign(points.begin(), points.end());
}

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

std::array<const std::vector<int>*, 4> LevelTable::lanesOfRoad(int r) const {
    const auto f = const_cast<LevelTable*>(this)->laneFields(r);
    return {f[0], f[1], f[2], f[3]};
}
