// Map 1 loaded into a level record the way a battle starts: the record's
// fields, the spawn lists of both roads, the sampled lanes, what the record
// shares with the table and what it copies.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "LevelFixture.h"
#include "battle/RoadSpline.h"
#include "content/levels/LevelAssets.h"
#include "levels/LevelTables.h"
#include "levels/level1.h"

namespace {

// Road 1, one run per wave 1 to 15.
const std::vector<std::vector<SpawnEntry>> kRoad1Runs = {
    {{1, 30, 6}},
    {{1, 15, 14}},
    {{1, 9, 18}},
    {{2, 12, 14}},
    {{2, 10, 20}},
    {{3, 28, 8}},
    {{19, 30, 8}},
    {{3, 11, 10}, {4, 12, 4}},
    {{19, 7, 3}, {20, 8, 1}, {2, 1, 43}},
    {{5, 32, 10}},
    {{3, 7, 17}, {19, 10, 8}},
    {{5, 8, 8}, {2, 1, 7}, {4, 4, 13}, {2, 1, 7}},
    {{21, 16, 4}, {6, 21, 4}, {5, 11, 6}},
    {{22, 24, 5}, {2, 1, 9}, {6, 16, 4}, {2, 1, 9}},
    {{16, 1, 1}},
};

// Road 0, the air road: expanded, never spawned on this map.
const std::vector<std::vector<SpawnEntry>> kRoad0Runs = {
    {{11, 1, 1}, {11, 45, 1}},
    {{11, 30, 2}, {12, 45, 1}},
    {{12, 1, 1}, {13, 45, 1}},
    {{14, 1, 1}},
};

// Map 1 fixture: SetUp prepares the player data, the engine and the table with its grid but does
// not load, so a test can still change the starting state before it calls load().
class Level1Record : public LevelRecordTest {
protected:
    void SetUp() override {
        // Has to run first: the base creates the runtime that dataManager() and engineObject()
        // work on.
        LevelRecordTest::SetUp();
        dataManager();
        engine = &engineObject();
        record = engine->getComponent<LevelData>();
        // The cast checks nothing at run time; it relies on level 1 giving a level1 table.
        table = static_cast<level1*>(&addLevelTable(*engine, 1));
        table->bytesGrid = levelassets::levelGrid(1);
    }
    void load() {
        record->InitUnitEnemyData();
        // Taken between the two calls on purpose: InitUnitEnemyData has made the record's own
        // money array by now, so an unchanged address after LoadLevel proves that the values were
        // copied into it.
        moneyArray = record->MONEY_UNIT_COEFFICIENT.data();
        record->LoadLevel();
    }

    // Borrowed pointers into the base fixture's runtime, which TearDown destroys; nothing here
    // frees them.
    eng::Node* engine = nullptr;
    LevelData* record = nullptr;
    level1* table = nullptr;
    const float* moneyArray = nullptr;
};

}  // namespace

TEST_F(Level1Record, Scalars) {
    load();
    // The stored cash is 7732, and 7732 - 642 - 7000 leaves the 90 a battle starts with.
    EXPECT_EQ(record->StartCash - 642 - 7000, 90);
    EXPECT_EQ(record->Health, 20);
    EXPECT_EQ(record->countWaves, 15);
    EXPECT_EQ(record->CountPathLevel, 2);
    EXPECT_EQ(record->gameGlobalTimeMax, 35111);
    EXPECT_EQ(record->mountNumberPrefab, 2);
    EXPECT_EQ(record->MapName, "Level 1");
    EXPECT_EQ(record->segmentsCount, 50);
    EXPECT_TRUE(record->dataManager);
    // Unit types count from 1 and these arrays from 0, so index 15 is type 16, the boss of wave
    // 15.
    EXPECT_EQ(record->unitEnemyData[15].UnitName, "Bron Boss");
    EXPECT_EQ(record->COEFF[15], 276.69f);
    EXPECT_EQ(record->UNIT_SPEED[2], 3.0f);
    EXPECT_EQ(record->UNIT_HEALTH[17], 257500.0f);
    EXPECT_FALSE(rt().log().contains("ERROR"));
}

TEST_F(Level1Record, SpawnListsOfBothRoads) {
    load();
    ASSERT_EQ(record->arrayWaves.size(), 2u);
    // Whole lists are compared, so a missing string, a changed order or a wrong interval fails as
    // well as a wrong count.
    EXPECT_EQ(spawnRuns(record->arrayWaves[1]), kRoad1Runs);
    EXPECT_EQ(spawnRuns(record->arrayWaves[0]), kRoad0Runs);
    for (const auto& road : record->arrayWaves) {
        EXPECT_EQ(road.currentIndex, 0);
        EXPECT_EQ(road.gameTimeCounter, 0);
    }
    // The working values are those of the last road expanded (road 1).
    EXPECT_EQ(record->TCOUNT.size(), 15u);
    // TCOUNT is not the number of units spawned: the fifteenth string has 395 here, yet its run is
    // the single boss {16, 1, 1}.
    EXPECT_EQ(record->TCOUNT[14], 395.0f);
    // Waves 1 and 2 each hold one item of type 1, and -1 closes each string. Road 0 would begin
    // with "11,11,-1", so the prefix also shows which road came last.
    EXPECT_EQ(record->sUnitType.substr(0, 9), "1,-1,1,-1");
}

TEST_F(Level1Record, ActivityGridIsACopyAndRoad0NeverSpawns) {
    load();
    for (int w = 0; w < 15; ++w) {
        EXPECT_EQ(record->GetTheWavesPath(w, 0), 0) << "wave " << w + 1;
        EXPECT_EQ(record->GetTheWavesPath(w, 1), 1) << "wave " << w + 1;
    }
    // Waves and roads count from 0, so wave 15, wave -1 and road 2 all lie just outside the grid;
    // such a query answers 0, like an inactive wave.
    EXPECT_EQ(record->GetTheWavesPath(15, 1), 0);
    EXPECT_EQ(record->GetTheWavesPath(-1, 1), 0);
    EXPECT_EQ(record->GetTheWavesPath(0, 2), 0);
    // The record's cell was 0 in the loop above; with a shared grid the next query would answer 1.
    table->THE_WAVES_PATH(0, 0) = 1;
    EXPECT_EQ(record->GetTheWavesPath(0, 0), 0);
}

TEST_F(Level1Record, TowersAndFactors) {
    load();
    EXPECT_EQ(std::vector<int>(record->IsTowers.begin(), record->IsTowers.end()),
              (std::vector<int>{4, 4, -1, -1, -1, -1}));
    EXPECT_EQ(record->MONEY_UNIT_COEFFICIENT, std::vector<float>(24, 1.0f));
    // Types 19 to 24 repeat the factors of types 3 to 8: 0.7 once, then 0.9 five times.
    const float health[24] = {0.7f, 0.7f, 0.7f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 1.1f, 1.1f,
                              1.1f, 1.1f, 1.1f, 1.1f, 1.1f, 1.1f, 0.7f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f};
    ASSERT_EQ(record->DIFFICULTY_UNIT_HEALTH_COEFFICIENT.size(), 24u);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(record->DIFFICULTY_UNIT_HEALTH_COEFFICIENT[i], health[i]) << "type " << i + 1;
}

TEST_F(Level1Record, SharedAndCopiedArrays) {
    load();
    // Shared: the very objects of the table.
    EXPECT_TRUE(record->arrayWaves.sameAs(table->arrayWaves));
    EXPECT_TRUE(record->IsTowers.sameAs(table->IsTowers));
    EXPECT_TRUE(record->DIFFICULTY_UNIT_HEALTH_COEFFICIENT.sameAs(table->DIFFICULTY_UNIT_HEALTH_COEFFICIENT));
    // Copied: the record keeps its own money array, now holding the table's values.
    EXPECT_EQ(record->MONEY_UNIT_COEFFICIENT.data(), moneyArray);
    EXPECT_NE(record->MONEY_UNIT_COEFFICIENT.data(), table->MONEY_UNIT_COEFFICIENT.data());

    // The wave machine's writes land in the table's array.
    record->arrayWaves[1].UnitCount[0] -= 5;
    record->arrayWaves[1].currentIndex = 7;
    // The first run of road 1 is {1, 30, 6}, so taking 5 away leaves 1.
    EXPECT_EQ(table->arrayWaves[1].UnitCount[0], 1);
    EXPECT_EQ(table->arrayWaves[1].currentIndex, 7);
}

TEST_F(Level1Record, RestartExpandsTheSameTablesAgain) {
    load();
    // A copy by value, because the writes below change the very array that InitPathPoints has to
    // restore.
    const std::vector<int> counts = record->arrayWaves[1].UnitCount;
    record->arrayWaves[1].UnitCount[0] = 0;
    record->arrayWaves[1].currentIndex = 12;
    record->arrayWaves[1].gameTimeCounter = 9;
    record->arrayWaves[0].currentIndex = 3;
    // Expands from the WAVES strings again, so the spoiled counts and counters do not carry over
    // into the next battle.
    record->InitPathPoints(record->arrayWaves);
    EXPECT_EQ(record->arrayWaves[1].UnitCount, counts);
    EXPECT_EQ(spawnRuns(table->arrayWaves[1]), kRoad1Runs);
    EXPECT_EQ(spawnRuns(table->arrayWaves[0]), kRoad0Runs);
    EXPECT_EQ(record->arrayWaves[1].currentIndex, 0);
    EXPECT_EQ(record->arrayWaves[1].gameTimeCounter, 0);
    EXPECT_EQ(record->arrayWaves[0].currentIndex, 0);
    // Expansion only reads the string, blanks included; a restart depends on that. Its four items
    // give the run {5, 8, 8}, {2, 1, 7}, {4, 4, 13}, {2, 1, 7}.
    EXPECT_EQ(table->arrayWaves[1].WAVES[11], "5(0.5),  2(0.05), 4(0.4), 2(0.05)");
}

TEST_F(Level1Record, LanesSampledFromTheTable) {
    load();
    ASSERT_EQ(record->PathMap.size(), 2u);
    const std::vector<int>* lanes[4] = {&table->iPoints1Path1, &table->iPoints1Path2, &table->iPoints1Path3,
                                        &table->iPoints1Path4};
    const std::size_t pointCounts[4] = {42, 41, 40, 41};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE("lane " + std::to_string(k + 1));
        const std::vector<int>& lane = *lanes[k];
        // A lane is a flat list of x, y pairs, hence two ints for each point.
        ASSERT_EQ(lane.size(), 2 * pointCounts[k]);
        const auto& line = record->PathMap[1][k].PointsPath;
        // Each segment between neighbouring points gives 50 samples, plus one for the end: lane 1
        // has 42 points, so 41 x 50 + 1 = 2051. Every 50th sample is therefore a design point, met
        // exactly.
        ASSERT_EQ(line.size(), 50 * (pointCounts[k] - 1) + 1);
        for (std::size_t p = 0; p < pointCounts[k]; ++p)
            ASSERT_EQ(line[50 * p], levelrecord::designToPoints(lane[2 * p], lane[2 * p + 1])) << "point " << p;
        // Enters from beyond the top edge, leaves beyond the bottom edge.
        EXPECT_GT(line.front().y, 1536.0f);
        EXPECT_LT(line.back().y, 0.0f);
        // Road 0 has equal lanes, sampled into equal but separate polylines.
        EXPECT_EQ(record->PathMap[0][k].PointsPath, line);
        EXPECT_NE(record->PathMap[0][k].PointsPath.data(), line.data());
    }
    EXPECT_NE(table->iPoints0Path1.data(), table->iPoints1Path1.data());
    EXPECT_TRUE(table->iPoints2Path1.empty());
    // Scale is 2 and y is flipped: x is 2 x 231 = 462, and y = -50 lies 50 above the top edge, so
    // 1536 + 2 x 50 = 1636.
    EXPECT_EQ(record->PathMap[1][0].PointsPath.front(), (eng::Vec2{462.0f, 1636.0f}));  // (231, -50)
}

TEST_F(Level1Record, GridBytesFromTheAsset) {
    load();
    const auto asset = levelassets::levelGrid(1);
    // Checked first, since two empty ranges would compare equal below.
    ASSERT_EQ(asset.size(), 98305u);
    EXPECT_TRUE(std::equal(record->bytesGrid.begin(), record->bytesGrid.end(), asset.begin(), asset.end()));
}

TEST_F(Level1Record, AllOpenLevelsOpensEveryTowerInTheTablesOwnArray) {
    // Must be set before load(), which reads it while filling the towers. The record shares
    // IsTowers with the table, so the four -1 entries become 4 in both.
    dataManager().isAllOpenLevels = true;
    load();
    EXPECT_EQ(std::vector<int>(record->IsTowers.begin(), record->IsTowers.end()), std::vector<int>(6, 4));
    EXPECT_EQ(std::vector<int>(table->IsTowers.begin(), table->IsTowers.end()), std::vector<int>(6, 4));
}

TEST_F(LevelRecordTest, MissingTableAndMissingPlayerData) {
    // No player-data object: the record says so and goes on.
    eng::Node& engine = engineObject();
    LevelData& record = *engine.getComponent<LevelData>();
    record.InitUnitEnemyData();
    EXPECT_TRUE(rt().log().contains("ERROR: Dont create DataManager Object!"));
    // The unit factors do not depend on player data: all 24 are filled with 1 despite the error.
    EXPECT_EQ(record.MONEY_UNIT_COEFFICIENT, std::vector<float>(24, 1.0f));
    // No level table: reported, nothing filled.
    record.LoadLevel();
    EXPECT_TRUE(rt().log().contains("no level table"));
    EXPECT_EQ(record.CountPathLevel, 0);
    EXPECT_TRUE(record.PathMap.empty());
    // The handle itself is null, not an empty list of roads, so it must be tested before it is
    // indexed.
    EXPECT_FALSE(record.arrayWaves);
}

TEST_F(LevelRecordTest, LevelBeyondTheMapsPlaysMap1) {
    eng::Node& engine = engineObject();
    LevelTable& t = addLevelTable(engine, 22);
    // The pointer form of dynamic_cast gives null on a mismatch, so a wrong table type fails the
    // check instead of throwing.
    EXPECT_NE(dynamic_cast<level1*>(&t), nullptr);
    EXPECT_TRUE(rt().log().contains("Level 22 is not a map of the game"));
    EXPECT_EQ(findLevelTable(engine), &t);
    for (int level = 1; level <= 21; ++level) EXPECT_TRUE(hasLevelTable(level)) << level;
    EXPECT_FALSE(hasLevelTable(0));
    // The fallback to map 1 belongs to addLevelTable; makeLevelTable returns nothing for a number
    // beyond the maps.
    EXPECT_FALSE(makeLevelTable(22));
}
