#pragma once
// The running level record of one battle, on the battle's "Engine" object
// beside the controller and the map's level table.
//
// It holds the unit-type table, the fields the level table fills once per
// battle (roads, wave tables, activity grid, money, health, tower
// availability, buildable-ground grid), each road's spawn lists expanded
// from its wave strings, and each road's four lanes sampled into dense
// polylines. Start-up calls InitUnitEnemyData and then LoadLevel; the level
// table calls fillPath, SetTheWavesPath and, last, InitPathPoints. A restart
// calls InitPathPoints(arrayWaves) again.
//
// The arithmetic lives in WaveExpansion.h and RoadSpline.h; this component
// only wires it to the scene.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "battle/LevelRecordTypes.h"
#include "platform/runtime.h"

class gameEngine;
class DataManager;

class LevelData : public eng::Component {
public:
    using UNIT_ENEMY_DATA = levelrecord::UNIT_ENEMY_DATA;
    using THE_WAVES = levelrecord::THE_WAVES;
    using PATH_POINTS = levelrecord::PATH_POINTS;
    template <class T>
    using SharedArray = levelrecord::SharedArray<T>;
    template <class T>
    using Grid = levelrecord::Grid<T>;

    static constexpr int MAX_ALTERNATIVE_PATH = levelrecord::MAX_ALTERNATIVE_PATH;
    static constexpr int MAX_COUNT_UNITS = levelrecord::MAX_COUNT_UNITS;
    static constexpr int MAX_NUMBER_UNITS = levelrecord::MAX_NUMBER_UNITS;
    static constexpr int MAX_COUNT_UNIT_TYPE_IN_WAVE = levelrecord::MAX_COUNT_UNIT_TYPE_IN_WAVE;
    static constexpr int MAX_INTERVAL_UNITS_IN_WAVE = levelrecord::MAX_INTERVAL_UNITS_IN_WAVE;
    static constexpr float MIN_SPEED = levelrecord::MIN_SPEED;
    static constexpr float BASE_HEALTH = levelrecord::BASE_HEALTH;

    // The controller on the same object.
    eng::Ref<gameEngine> gEngine;
    // Unit-type table, index = unit type minus 1.
    std::array<UNIT_ENEMY_DATA, MAX_COUNT_UNITS> unitEnemyData{};
    // Sampled lanes, PathMap[road][lane], lane 0 to 3.
    std::vector<std::array<PATH_POINTS, MAX_ALTERNATIVE_PATH>> PathMap;
    int gameGlobalTimeMax = 0;   // reference time in ticks for the victory time bonus
    int StartCash = 0;           // start money plus 7642
    int Health = 0;              // start health
    std::string Achievement_ID_EASY;
    std::string Achievement_ID_MEDIUM;
    std::string Achievement_ID_HARD;
    std::string Leaderboards_ID_EASY;
    std::string Leaderboards_ID_MEDIUM;
    std::string Leaderboards_ID_HARD;
    std::string MapName;
    int segmentsCount = 50;      // samples per lane span
    int CountPathLevel = 0;      // roads, road 0 being the air road
    std::vector<std::uint8_t> bytesGrid;  // buildable-ground grid (see GridTool.h)
    std::array<float, MAX_COUNT_UNITS> UNIT_SPEED{};
    std::array<float, MAX_COUNT_UNITS> UNIT_HEALTH{};
    std::array<float, MAX_COUNT_UNITS> COEFF{};
    // Health factor per unit type: the level table's own array.
    SharedArray<float> DIFFICULTY_UNIT_HEALTH_COEFFICIENT;
    // Kill-money factor per unit type: the record's own array, whose values
    // the level table overwrites.
    std::vector<float> MONEY_UNIT_COEFFICIENT;
    // Tower availability in type order 101 to 106, -1 locked: the level
    // table's own array.
    SharedArray<int> IsTowers;
    // Activity grid [wave - 1, road]: 1 when the road spawns in that wave.
    Grid<int> THE_WAVES_PATH;
    // One wave table per road: the level table's own array.
    SharedArray<THE_WAVES> arrayWaves;
    int countWaves = 0;
    // Working values of the last road expanded; nothing else reads them.
    std::vector<float> TINTERVAL;
    std::vector<float> TCOUNT;
    Grid<int> UnitType;
    Grid<float> UnitCount;
    Grid<float> UnitInterval;
    Grid<float> UnitTypeCoeff;
    std::string sUnitType;
    std::string sUnitInterval;
    std::string sUnitCount;
    int mountNumberPrefab = 0;   // tower-base template of every tower on the map
    // The player-data object.
    eng::Ref<DataManager> dataManager;

    // Finds the player-data object and the controller, fills the unit-type
    // table and sets every money factor to 1.
    void InitUnitEnemyData();
    // Has the level table on this object fill the record; opens every tower
    // type when the player has them all.
    void LoadLevel();
    void SetTheWavesPath(const Grid<int>& theWavesPath);
    // Activity of a road in a wave (wave number minus 1); 0 outside the grid.
    int GetTheWavesPath(int CurrentWave, int indexOfPath) const;
    void fillPath(int road, std::span<const int> intPointsPath1, std::span<const int> intPointsPath2,
                  std::span<const int> intPointsPath3, std::span<const int> intPointsPath4);
    static bool genCatmullRomSplines(std::span<const eng::Vec2> points, int num, int segments,
                                     std::span<eng::Vec2> vertices);
    // Expands every road's wave strings into its spawn lists and zeroes its
    // position and tick counter.
    void InitPathPoints(std::span<THE_WAVES> arrayWavesIn);
    static bool IntegersFromString(std::span<const std::string> words, std::span<int> arrIntegers);
};
