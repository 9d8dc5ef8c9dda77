#pragma once
// The plan every map's level table follows. A table holds one map's content
// and, once per battle, writes it into the level record (LevelData) on the
// same "Engine" object. Tables have no per-frame behaviour and answer no
// messages.
//
// A map is a data class of one shape:
//
//   class levelN final : public LevelTableOf<levelN> {
//   public:
//       static constexpr int MapNumber = N;            // its game-services ids
//       static constexpr int gameGlobalTimeMax = ...;  // and the other constants
//       static const MapFacts& facts();      // what the design fixes (levelN.cpp)
//       static const MapContent& content();  // roads and wave strings
//   };
//
// and is listed in LevelTables.cpp. The constructor sets the lane arrays
// from content(); InitData builds the tables from both halves.
//
// Sharing: InitLevelData hands the record the table's own health factors,
// tower availability and wave tables (the battle then changes the table's
// arrays: the spawn lists, the positions, and "every tower open"); it
// copies the money factors into the record's own array and the activity
// grid into a grid of the record's. The wave strings and coefficients are
// never changed, so a restart expands the same wave tables again.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "battle/LevelData.h"
#include "battle/MapTable.h"
#include "levels/MapFacts.h"
#include "platform/runtime.h"

// The constants of one map, gathered for the plan.
struct LevelConstants {
    int MAX_COUNT_UNITS = 24;
    int MAX_COUNT_TOWERS = 6;
    int MAX_ALTERNATIVE_PATH = 4;
    int gameGlobalTimeMax = 0;
    int StartCash = 0;
    int Health = 0;
    std::string_view Achievement_ID_EASY;
    std::string_view Achievement_ID_MEDIUM;
    std::string_view Achievement_ID_HARD;
    std::string_view Leaderboards_ID_EASY;
    std::string_view Leaderboards_ID_MEDIUM;
    std::string_view Leaderboards_ID_HARD;
    std::string_view MapName;
    int CountPathLevel = 0;
    int countWaves = 0;
    int mountNumberPrefab = 0;
};

// One road's coefficients and wave strings, as a map writes them.
struct RoadWavesData {
    float C = 0.0f;   // DIFFICULTY_COUNT_COEFFICIENT
    float P = 0.0f;   // DIFFICULTY_COUNT_COEFFICIENT_POW
    float IP = 0.0f;  // DIFFICULTY_INTERVAL_COEFFICIENT_POW
    int START_COUNT = 0;
    int START_INTERVAL = 0;
    std::initializer_list<const char*> WAVES;
};

// A map's tables, as InitData builds them.
struct MapTablesData {
    std::span<const float> MONEY_UNIT_COEFFICIENT;               // 24
    std::span<const float> DIFFICULTY_UNIT_HEALTH_COEFFICIENT;   // 24
    std::span<const int> IsTowers;                               // 6
    std::span<const RoadWavesData> roads;                        // CountPathLevel
    std::span<const int> THE_WAVES_PATH;                         // countWaves x CountPathLevel, row by wave
};

class LevelTable : public MapTable {
public:
    static constexpr int MAX_ROADS = 5;

    // The map's buildable-ground grid asset, set on the component by the
    // scene; the bytes stay owned by the asset.
    std::span<const std::uint8_t> bytesGrid;

    // iPoints<r>Path<k>: lane k of road r as x, y pairs in design pixels
    // (1024 by 768 map art, y down). Roads the map lacks stay empty.
    std::vector<int> iPoints0Path1, iPoints0Path2, iPoints0Path3, iPoints0Path4;
    std::vector<int> iPoints1Path1, iPoints1Path2, iPoints1Path3, iPoints1Path4;
    std::vector<int> iPoints2Path1, iPoints2Path2, iPoints2Path3, iPoints2Path4;
    std::vector<int> iPoints3Path1, iPoints3Path2, iPoints3Path3, iPoints3Path4;
    std::vector<int> iPoints4Path1, iPoints4Path2, iPoints4Path3, iPoints4Path4;

    std::vector<float> MONEY_UNIT_COEFFICIENT;
    LevelData::SharedArray<float> DIFFICULTY_UNIT_HEALTH_COEFFICIENT;
    LevelData::SharedArray<int> IsTowers;
    LevelData::Grid<int> THE_WAVES_PATH;
    LevelData::SharedArray<LevelData::THE_WAVES> arrayWaves;

    // Builds the five tables anew.
    virtual void InitData() = 0;
    // The map's constants.
    virtual LevelConstants constants() const = 0;

    // Fills `levelData` with this map, in the plan's order, ending with the
    // expansion of the wave strings.
    void InitLevelData(LevelData& levelData) override;

    // The four lanes of road r (0 to 4), lane 1 first; null beyond road 4.
    std::array<const std::vector<int>*, 4> lanesOfRoad(int r) const;
    // Every lane set anew from `content` (the constructor's work for a map
    // given as content; the map tools also lay new roads on a table).
    void setLanes(const MapContent& content);

protected:
    // InitData's work for a map given as data.
    void buildTables(const MapTablesData& data);
    // The same for a map given as its facts and content: each road's
    // coefficients with its wave strings, and the activity grid from the
    // roads' active waves.
    void buildTables(const MapFacts& facts, const MapContent& content);

    // The constructor's work: each lane gets an array of its own, also
    // where two lanes hold equal points.
    void setLane(int road, int lane, std::span<const int> points);

private:
    std::array<std::vector<int>*, 4> laneFields(int r);
};

// The game-services identifiers of map `mapNumber` (1 to 21), taken from the
// build settings, where the player data reads them too.
void setServiceIds(LevelConstants& c, int mapNumber);

// Gathers a map class's constants for the plan.
template <class Map>
class LevelTablePlan : public LevelTable {
public:
    LevelConstants constants() const override {
        LevelConstants c;
        c.MAX_COUNT_UNITS = Map::MAX_COUNT_UNITS;
        c.MAX_COUNT_TOWERS = Map::MAX_COUNT_TOWERS;
        c.MAX_ALTERNATIVE_PATH = Map::MAX_ALTERNATIVE_PATH;
        c.gameGlobalTimeMax = Map::gameGlobalTimeMax;
        c.StartCash = Map::StartCash;
        c.Health = Map::Health;
        setServiceIds(c, Map::MapNumber);
        c.MapName = Map::MapName;
        c.CountPathLevel = Map::CountPathLevel;
        c.countWaves = Map::countWaves;
        c.mountNumberPrefab = Map::mountNumberPrefab;
        return c;
    }
    // The record asks for tables in map order; a map class that the record
    // never asks for overrides this with 0.
    int tableRank() const override { return Map::MapNumber; }
};

// A map given as its facts and its content.
template <class Map>
class LevelTableOf : public LevelTablePlan<Map> {
public:
    LevelTableOf() { this->setLanes(Map::content()); }
    void InitData() override { this->buildTables(Map::facts(), Map::content()); }
};
