// The level-table plan on a small made-up map: which roads get sampled,
// and how content that breaks the rules is reported instead of read out of
// bounds.

#include <gtest/gtest.h>

#include <vector>

#include "LevelFixture.h"
#include "levels/LevelTable.h"
#include "playerdata/GameSettings.h"

namespace {

constexpr int kLane[] = {10, -20, 100, 100, 200, 300};  // 3 points
constexpr int kOdd[] = {10, -20, 100, 100, 200};
constexpr float kOnes[24] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
constexpr float kMoney[24] = {1, 1, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3};
constexpr int kTowers[6] = {4, -1, 4, -1, 4, -1};
const RoadWavesData kRoads[3] = {
    {1.5f, 2.1f, 2.0f, 6, 30, {"11"}},
    {1.5f, 2.1f, 2.0f, 6, 30, {"1", "2(0.5), 1", "1,"}},  // the last string is malformed
    {1.5f, 2.1f, 2.0f, 6, 30, {"3", "3"}},
};
constexpr int kActivity[] = {1, 1, 0, 0, 1, 1};  // wave 3 is missing: read as inactive

class TestMap final : public LevelTablePlan<TestMap> {
public:
    static constexpr int MAX_COUNT_UNITS = 24;
    static constexpr int MAX_COUNT_TOWERS = 6;
    static constexpr int MAX_ALTERNATIVE_PATH = 4;
    static constexpr int gameGlobalTimeMax = 1000;
    static constexpr int StartCash = 7642 + 150;
    static constexpr int Health = 20;
    static constexpr int MapNumber = 2;
    static constexpr std::string_view MapName = "Test map";
    static constexpr int CountPathLevel = 3;
    static constexpr int countWaves = 3;
    static constexpr int mountNumberPrefab = 4;

    TestMap() {
        for (int lane = 1; lane <= 4; ++lane) setLane(0, lane, kLane);
        // Road 1 has no first lane: it is not sampled, whatever its others hold.
        for (int lane = 2; lane <= 4; ++lane) setLane(1, lane, kLane);
        setLane(2, 1, kLane);
        setLane(2, 2, kOdd);
        setLane(2, 3, kLane);
        setLane(2, 4, kLane);
        // A road beyond the map's three.
        setLane(3, 1, kLane);
    }
    void InitData() override { buildTables({kMoney, kOnes, kTowers, kRoads, kActivity}); }
};

}  // namespace

TEST_F(LevelRecordTest, PlanOnASmallMap) {
    dataManager();
    eng::Node& engine = engineObject();
    LevelData& record = *engine.getComponent<LevelData>();
    TestMap& map = engine.addComponent<TestMap>();
    const std::vector<std::uint8_t> grid(16, 0xFF);
    map.bytesGrid = grid;
    record.InitUnitEnemyData();
    map.InitLevelData(record);  // what LoadLevel does for a map's table

    EXPECT_EQ(record.StartCash, 7792);
    // The identifiers are the build settings' for map 2, the ones the player data reports to.
    EXPECT_EQ(record.Achievement_ID_HARD, settings::game().achievementHard[1]);
    EXPECT_EQ(record.Leaderboards_ID_MEDIUM, settings::game().leaderboardMedium[1]);
    EXPECT_FALSE(record.Leaderboards_ID_MEDIUM.empty());
    EXPECT_EQ(record.mountNumberPrefab, 4);
    EXPECT_EQ(record.MONEY_UNIT_COEFFICIENT, std::vector<float>(std::begin(kMoney), std::end(kMoney)));
    EXPECT_EQ(record.bytesGrid, grid);

    ASSERT_EQ(record.PathMap.size(), 3u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(record.PathMap[0][k].PointsPath.size(), 101u);
        EXPECT_TRUE(record.PathMap[1][k].PointsPath.empty()) << "road 1 has no lane 1";
    }
    EXPECT_EQ(record.PathMap[2][1].PointsPath.size(), 51u);  // the odd integer is dropped
    EXPECT_TRUE(rt().log().contains("odd number of coordinates"));
    EXPECT_TRUE(rt().log().contains("road 3 is beyond the map's 3 roads"));

    EXPECT_EQ(record.GetTheWavesPath(0, 0), 1);
    EXPECT_EQ(record.GetTheWavesPath(1, 2), 1);
    EXPECT_EQ(record.GetTheWavesPath(2, 1), 0);
    // A grid handed over smaller than the waves by the roads is reported,
    // and its missing cells read as inactive.
    LevelData::Grid<int> small(2, 1);
    small(0, 0) = 1;
    small(1, 0) = 1;
    record.SetTheWavesPath(small);
    EXPECT_TRUE(rt().log().contains("activity grid is smaller"));
    EXPECT_EQ(record.THE_WAVES_PATH.rows(), 3);
    EXPECT_EQ(record.THE_WAVES_PATH.cols(), 3);
    EXPECT_EQ(record.GetTheWavesPath(1, 0), 1);
    EXPECT_EQ(record.GetTheWavesPath(2, 0), 0);
    EXPECT_EQ(record.GetTheWavesPath(0, 1), 0);

    // The malformed string spawns nothing but keeps its place.
    EXPECT_TRUE(rt().log().contains("road 1, wave string 2"));
    const auto runs = spawnRuns(record.arrayWaves[1]);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0], (std::vector<SpawnEntry>{{1, 30, 6}}));
    EXPECT_EQ(runs[1], (std::vector<SpawnEntry>{{2, 15, 4}, {1, 8, 9}}));
    EXPECT_TRUE(runs[2].empty());
}

TEST_F(LevelRecordTest, LoadingWithoutTheUnitTableStillGivesTwentyFourMoneyFactors) {
    dataManager();
    eng::Node& engine = engineObject();
    LevelData& record = *engine.getComponent<LevelData>();
    engine.addComponent<TestMap>().InitLevelData(record);  // InitUnitEnemyData skipped
    EXPECT_EQ(record.MONEY_UNIT_COEFFICIENT.size(), 24u);
    EXPECT_TRUE(rt().log().contains("money factors were not initialised"));
}
