/*
 * Moves a level table's content into the record, checking it on the way and leaving the arithmetic
 * to the levelrecord functions. Faulty table data is logged and loading goes on, with inactive
 * cells, empty lanes or items that spawn nothing in its place. Order matters: InitPathPoints
 * derives its factors from the unit table that InitUnitEnemyData fills, and fillPath and
 * SetTheWavesPath read sizes that must be set before they are called.
 */
#include "battle/LevelData.h"

#include <string>

#include "battle/RoadSpline.h"
#include "battle/UnitEnemyTable.h"
#include "battle/WaveExpansion.h"
#include "battle/MapTable.h"
#include "playerdata/DataManager.h"

void LevelData::InitUnitEnemyData() {
    dataManager = DataManager::Find(runtime());
    // A missing player-data object is reported but does not stop the set-up; LoadLevel then leaves
    // the tower availability as the table set it.
    if (!dataManager) DataManager::ReportNotCreated(runtime());
    unitEnemyData = levelrecord::unitEnemyTable();
    MONEY_UNIT_COEFFICIENT.assign(MAX_COUNT_UNITS, 1.0f);
}

void LevelData::LoadLevel() {
    if (MapTable* table = MapTable::findOn(node())) {
        table->InitLevelData(*this);
    } else {
        log().error("LevelData: object \"" + node().name() + "\" carries no level table; no level was loaded");
    }
    // Runs after the table has filled IsTowers, or the table's values would replace the 4s. The
    // array is shared, so the table's own copy changes too.
    if (const DataManager* dm = dataManager.get(); dm && dm->isAllOpenLevels) {
        for (int& tower : IsTowers) tower = 4;
    }
}

void LevelData::SetTheWavesPath(const Grid<int>& theWavesPath) {
    // Built at the record's size with every cell 0, so countWaves and CountPathLevel must be set
    // already. A 10-row input for 12 waves leaves rows 10 and 11 at 0, while surplus input cells
    // are dropped.
    THE_WAVES_PATH = Grid<int>(countWaves, CountPathLevel);
    bool complete = true;
    for (int w = 0; w < countWaves; ++w) {
        for (int r = 0; r < CountPathLevel; ++r) {
            if (theWavesPath.contains(w, r))
                THE_WAVES_PATH(w, r) = theWavesPath(w, r);
            else
                complete = false;
        }
    }
    if (!complete)
        log().error("LevelData: the activity grid is smaller than " + std::to_string(countWaves) + " waves by " +
                    std::to_string(CountPathLevel) + " roads; the missing cells are inactive");
}

int LevelData::GetTheWavesPath(int CurrentWave, int indexOfPath) const {
    return THE_WAVES_PATH.contains(CurrentWave, indexOfPath) ? THE_WAVES_PATH(CurrentWave, indexOfPath) : 0;
}

void LevelData::fillPath(int road, std::span<const int> intPointsPath1, std::span<const int> intPointsPath2,
                         std::span<const int> intPointsPath3, std::span<const int> intPointsPath4) {
    // PathMap must already have one entry per road; this check keeps a bad road number from
    // indexing outside it.
    if (road < 0 || static_cast<std::size_t>(road) >= PathMap.size()) {
        log().error("LevelData: road " + std::to_string(road) + " is beyond the map's " +
                    std::to_string(PathMap.size()) + " roads; its lanes are ignored");
        return;
    }
    const std::span<const int> lanes[MAX_ALTERNATIVE_PATH] = {intPointsPath1, intPointsPath2, intPointsPath3,
                                                              intPointsPath4};
    for (int k = 0; k < MAX_ALTERNATIVE_PATH; ++k) {
        const std::span<const int> lane = lanes[k];
        if (lane.size() < 2)
            log().error("LevelData: road " + std::to_string(road) + " lane " + std::to_string(k + 1) +
                        " has no points");
        else if (lane.size() % 2 != 0)
            log().error("LevelData: road " + std::to_string(road) + " lane " + std::to_string(k + 1) +
                        " has an odd number of coordinates; the last one is ignored");
        // Reached even after an error above: fewer than two numbers give an empty lane, and an odd
        // last number is dropped. Five pairs at 50 segments give 4 * 50 + 1 = 201 points.
        PathMap[road][k].PointsPath = levelrecord::sampleLane(lane, segmentsCount);
    }
}

bool LevelData::genCatmullRomSplines(std::span<const eng::Vec2> points, int num, int segments,
                                     std::span<eng::Vec2> vertices) {
    return levelrecord::genCatmullRomSplines(points, num, segments, vertices);
}

void LevelData::InitPathPoints(std::span<THE_WAVES> arrayWavesIn) {
    // Computed once from the unit table and used for every road, so changes to unitEnemyData take
    // effect only at the next call.
    const levelrecord::UnitFactors factors = levelrecord::unitFactorsOf(unitEnemyData);
    for (int t = 0; t < MAX_COUNT_UNITS; ++t) {
        UNIT_SPEED[t] = factors.speed[t];
        UNIT_HEALTH[t] = unitEnemyData[t].HEALTH;
        COEFF[t] = factors.coeff[t];
    }

    for (std::size_t r = 0; r < arrayWavesIn.size(); ++r) {
        // A reference into the caller's array, so the new lists land in the wave tables the battle
        // uses. Since the lists are consumed in place, a restart needs them rebuilt from the wave
        // strings and both counters back at 0.
        THE_WAVES& road = arrayWavesIn[r];
        road.currentIndex = 0;
        road.gameTimeCounter = 0;
        if (road.WAVES.empty())
            log().error("LevelData: road " + std::to_string(r) + " has no wave strings");

        levelrecord::RoadExpansion x = levelrecord::expandRoad(road, factors);
        for (const std::string& e : x.errors)
            log().error("LevelData: road " + std::to_string(r) + ", " + e + "; it spawns nothing");

        road.UnitType = std::move(x.types);
        road.UnitInterval = std::move(x.intervals);
        road.UnitCount = std::move(x.counts);

        TCOUNT = std::move(x.TCOUNT);
        TINTERVAL = std::move(x.TINTERVAL);
        UnitType = std::move(x.UnitType);
        UnitCount = std::move(x.UnitCount);
        UnitInterval = std::move(x.UnitInterval);
        UnitTypeCoeff = std::move(x.UnitTypeCoeff);
        sUnitType = std::move(x.sUnitType);
        sUnitInterval = std::move(x.sUnitInterval);
        sUnitCount = std::move(x.sUnitCount);
    }
}

bool LevelData::IntegersFromString(std::span<const std::string> words, std::span<int> arrIntegers) {
    return levelrecord::IntegersFromString(words, arrIntegers);
}
