// Every map of the game, table by table: the values its design fixes, the
// rules and counts its roads and waves keep, how its given wave strings
// expand, and its buildable ground, as a battle loads them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "battle/RoadSpline.h"
#include "battle/UnitEnemyTable.h"
#include "battle/WaveExpansion.h"
#include "content/levels/LevelAssets.h"
#include "levels/LevelTables.h"
#include "levels/authoring/MapCheck.h"
#include "levels/authoring/MapDescription.h"
#include "levels/authoring/MapMaker.h"

namespace {

// The design's figures of every map, written out apart from the tables.
struct MapSheet {
    int map;
    const char* className;
    const char* name;
    int roads, waves, startCash, money, time, mount;
    std::array<int, 6> towers;
};

constexpr int L = -1;
const MapSheet kSheets[] = {
    {1, "level1", "Level 1", 2, 15, 7732, 90, 35111, 2, {4, 4, L, L, L, L}},
    {2, "level2", "Level 2", 3, 20, 7772, 130, 42759, 4, {4, 4, 4, L, L, L}},
    {3, "level3", "Level 3", 3, 25, 7792, 150, 67268, 0, {4, 4, 4, 4, L, L}},
    {4, "level4", "Level 4", 3, 30, 7892, 250, 70001, 3, {4, 4, 4, 4, 4, L}},
    {5, "level5", "Level 5", 3, 30, 7802, 160, 102633, 2, {4, 4, 4, 4, 4, 4}},
    {6, "level6", "Level 6", 2, 30, 7832, 190, 92759, 4, {4, 4, 4, 4, 4, 4}},
    {7, "level7", "Level 7", 3, 30, 7802, 160, 90087, 3, {4, 4, 4, 4, 4, 4}},
    {8, "level8", "Level 8", 4, 30, 7822, 180, 79808, 4, {4, 4, 4, 4, 4, 4}},
    {9, "level9", "Level 9", 3, 35, 7832, 190, 121484, 1, {4, 4, 4, 4, 4, 4}},
    {10, "level10", "Level 10", 2, 40, 7832, 190, 117073, 2, {4, 4, 4, 4, 4, 4}},
    {11, "level11", "Level 11", 4, 30, 7862, 220, 49032, 2, {4, 4, 4, 4, 4, 4}},
    {12, "level12", "Level 12", 3, 30, 7822, 180, 48971, 3, {4, 4, 4, 4, 4, 4}},
    {13, "level13", "Level13", 5, 30, 7932, 290, 64723, 2, {4, 4, 4, 4, 4, 4}},
    {14, "level14", "Level 14", 2, 25, 7832, 190, 69865, 3, {4, 4, 4, 4, 4, 4}},
    {15, "level15", "Level 15", 2, 25, 7822, 180, 91174, 3, {4, 4, 4, 4, 4, 4}},
    {16, "level16", "Level 16", 2, 25, 7832, 190, 91709, 3, {4, 4, 4, 4, 4, 4}},
    {17, "level17", "Level 17", 4, 30, 7822, 180, 56880, 4, {4, 4, 4, 4, 4, 4}},
    {18, "level18", "Level 18", 4, 30, 7832, 190, 57583, 2, {4, 4, 4, 4, 4, 4}},
    {19, "level19", "Level 19", 3, 30, 7832, 190, 49645, 3, {4, 4, 4, 4, 4, 4}},
    {20, "level20", "Level 20", 3, 30, 7812, 170, 62799, 3, {4, 4, 4, 4, 4, 4}},
    {21, "level23", "Level 21", 2, 25, 7822, 180, 90000, 3, {4, 4, 4, 4, 4, 4}},
};

// Kill-money factors of types 3 to 8 on maps 11 to 21 (map 1 to 10: all 1).
const std::array<std::array<float, 6>, 11> kMoney3to8 = {{
    {2.0f, 1.5f, 2.0f, 3.0f, 3.0f, 3.0f},  // 11
    {2.5f, 2.0f, 2.5f, 3.0f, 3.0f, 3.0f},  // 12
    {2.0f, 1.5f, 1.5f, 2.5f, 2.5f, 2.5f},  // 13
    {2.0f, 1.5f, 1.5f, 2.5f, 2.0f, 2.0f},  // 14
    {2.0f, 1.5f, 1.5f, 2.4f, 2.4f, 2.6f},  // 15
    {2.0f, 1.5f, 1.5f, 2.4f, 2.3f, 2.6f},  // 16
    {2.0f, 1.5f, 1.3f, 2.5f, 2.6f, 2.6f},  // 17
    {2.0f, 1.3f, 1.3f, 2.4f, 2.6f, 2.6f},  // 18
    {2.5f, 2.0f, 2.5f, 3.0f, 3.0f, 3.0f},  // 19
    {2.0f, 1.5f, 1.5f, 2.5f, 2.6f, 2.6f},  // 20
    {2.0f, 1.5f, 1.5f, 2.4f, 2.3f, 2.6f},  // 21
}};

const TableClass& classOf(int map) {
    for (const TableClass& c : tableClasses())
        if (c.map == map) return c;
    throw std::runtime_error("no class for map " + std::to_string(map));
}

// The description a map's roads and waves are made from (map 13's for the
// table no battle loads, which holds map 13's content); none for map 1.
std::optional<mapauthoring::MapDescription> descriptionOf(int map) {
    if (map == 1) return std::nullopt;
    std::ifstream in(std::string(TD_SOURCE_DIR) + "/" + mapauthoring::descriptionPath(map == 0 ? 13 : map));
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string error;
    auto d = mapauthoring::parseMapDescription(text, error);
    EXPECT_TRUE(d.has_value()) << "map " << map << ": " << error;
    return d;
}

std::string allFaults(const mapauthoring::MapReport& r) {
    std::string s;
    for (const std::string& f : r.faults) s += "\n  " + f;
    return s;
}

bool buildable(std::span<const std::uint8_t> grid, float x, float y) {
    const std::size_t c = static_cast<std::size_t>(x / 2.0f) + 1024u * static_cast<std::size_t>(y / 2.0f);
    return (grid[c / 8] >> (c % 8)) & 1u;
}

class EveryMap : public ::testing::TestWithParam<int> {};
class EveryMapInABattle : public LevelRecordTest, public ::testing::WithParamInterface<int> {};

std::string mapName(const ::testing::TestParamInfo<int>& info) { return "Map" + std::to_string(info.param); }

}  // namespace

INSTANTIATE_TEST_SUITE_P(Maps, EveryMap, ::testing::Range(1, 22), mapName);
INSTANTIATE_TEST_SUITE_P(Maps, EveryMapInABattle, ::testing::Range(1, 22), mapName);

// The table's constants and tables hold the design's figures.
TEST_P(EveryMap, HoldsItsDesignFigures) {
    const MapSheet& sheet = kSheets[GetParam() - 1];
    const TableClass& cls = classOf(sheet.map);
    const auto table = cls.make();
    const LevelConstants c = table->constants();
    EXPECT_EQ(cls.facts().className, sheet.className);
    EXPECT_EQ(cls.facts().map, sheet.map);
    EXPECT_EQ(c.MapName, sheet.name);
    EXPECT_EQ(c.CountPathLevel, sheet.roads);
    EXPECT_EQ(c.countWaves, sheet.waves);
    EXPECT_EQ(c.StartCash, sheet.startCash);
    EXPECT_EQ(c.StartCash - 7642, sheet.money) << "the money a battle starts with";
    EXPECT_EQ(c.gameGlobalTimeMax, sheet.time);
    EXPECT_EQ(c.mountNumberPrefab, sheet.mount);
    EXPECT_EQ(c.Health, 20);
    EXPECT_EQ(table->tableRank(), sheet.map) << "the record asks for map tables in map order";

    table->InitData();
    EXPECT_TRUE(std::equal(table->IsTowers.begin(), table->IsTowers.end(), sheet.towers.begin(), sheet.towers.end()));

    // Money: soldiers 1 everywhere, every type 1 on maps 1 to 10; on the
    // later maps the heavy types and bosses 2 and types 3 to 8 their own;
    // 19 to 24 follow 3 to 8.
    ASSERT_EQ(table->MONEY_UNIT_COEFFICIENT.size(), 24u);
    const auto& m = table->MONEY_UNIT_COEFFICIENT;
    for (int t = 1; t <= 24; ++t) {
        float want = 1.0f;
        if (sheet.map >= 11 && t >= 9 && t <= 18) want = 2.0f;
        if (sheet.map >= 11 && t >= 3 && t <= 8) want = kMoney3to8[static_cast<std::size_t>(sheet.map - 11)][static_cast<std::size_t>(t - 3)];
        if (t >= 19) want = m[static_cast<std::size_t>(t - 17)];
        EXPECT_EQ(m[static_cast<std::size_t>(t - 1)], want) << "money of type " << t;
    }
    // Health: 19 to 24 follow 3 to 8 but for three elements of their own.
    const auto& h = table->DIFFICULTY_UNIT_HEALTH_COEFFICIENT;
    ASSERT_EQ(h.size(), 24u);
    for (int t = 19; t <= 24; ++t) {
        const float own = h[static_cast<std::size_t>(t - 1)], base = h[static_cast<std::size_t>(t - 17)];
        if (sheet.map == 4 && t == 22) {
            EXPECT_EQ(own, 1.15f);
            EXPECT_EQ(base, 1.3f);
        } else if (sheet.map == 15 && t == 24) {
            EXPECT_EQ(own, 2.5f);
            EXPECT_EQ(base, 2.3f);
        } else if (sheet.map == 16 && t == 20) {
            EXPECT_EQ(own, 1.8f);
            EXPECT_EQ(base, 1.85f);
        } else {
            EXPECT_EQ(own, base) << "health of type " << t;
        }
    }
}

// Every rule every map keeps and every count its design gives: roads, wave
// strings per road, active waves, points per lane, equal lanes in arrays of
// their own, lanes entering from off the map side by side and ending where
// they should, bosses, waves that grow (at the strength the description
// asks for each), slot lists that never overflow with every wave called
// early, and buildable ground off the roads with room to build.
TEST_P(EveryMap, KeepsEveryRuleAndCount) {
    const TableClass& cls = classOf(GetParam());
    const auto table = cls.make();
    const std::optional<mapauthoring::MapDescription> description = descriptionOf(cls.map);
    mapauthoring::MapView view = mapauthoring::viewOf(*table, cls.facts());
    view.description = description ? &*description : nullptr;
    const mapauthoring::MapReport report = mapauthoring::checkMap(view, levelassets::levelGrid(cls.map));
    EXPECT_TRUE(report.ok()) << "map " << cls.map << allFaults(report);
    EXPECT_LE(report.peaks.ground, 300);
    EXPECT_LE(report.peaks.air, 30);
    EXPECT_GE(report.gunSites, mapauthoring::kMinGunSites);
    EXPECT_GT(report.buildableShare, 0.5);
}

// A battle's start: the record loads the map from the scene's table and its
// grid asset, samples every lane and expands every wave string.
TEST_P(EveryMapInABattle, LoadsIntoTheRecord) {
    dataManager();
    eng::Node& engine = engineObject();
    LevelData& record = *engine.getComponent<LevelData>();
    LevelTable& table = levelassets::installLevelTable(engine, GetParam());
    record.InitUnitEnemyData();
    record.LoadLevel();
    const MapFacts& facts = classOf(GetParam()).facts();

    EXPECT_FALSE(rt().log().contains("LevelData:")) << "the record complained while loading";
    EXPECT_EQ(record.bytesGrid.size(), 98305u);
    ASSERT_EQ(record.PathMap.size(), facts.roads.size());
    EXPECT_TRUE(record.arrayWaves.sameAs(table.arrayWaves));
    for (std::size_t r = 0; r < facts.roads.size(); ++r) {
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_EQ(record.PathMap[r][k].PointsPath.size(), static_cast<std::size_t>(facts.roads[r].lanePoints[k] - 1) * 50 + 1);
        const auto runs = spawnRuns(record.arrayWaves[r]);
        EXPECT_EQ(runs.size(), static_cast<std::size_t>(facts.roads[r].strings));
        for (const auto& run : runs) EXPECT_FALSE(run.empty()) << "road " << r << " has a string that spawns nothing";
        for (int w = 0; w < facts.countWaves; ++w) {
            const bool active = std::count(facts.roads[r].activeWaves.begin(), facts.roads[r].activeWaves.end(), w + 1) == 1;
            EXPECT_EQ(record.GetTheWavesPath(w, static_cast<int>(r)), active ? 1 : 0);
        }
    }
}

// No buildable cell lies under a ground lane, anywhere on the map.
TEST_P(EveryMap, NoBuildableGroundUnderAGroundLane) {
    const TableClass& cls = classOf(GetParam());
    const auto table = cls.make();
    const auto grid = levelassets::levelGrid(cls.map);
    ASSERT_EQ(grid.size(), 98305u);
    int samples = 0;
    for (int r = 1; r < table->constants().CountPathLevel; ++r) {
        for (const std::vector<int>* lane : table->lanesOfRoad(r)) {
            for (const eng::Vec2 p : levelrecord::sampleLane(*lane, 50)) {
                if (p.x < 0.0f || p.y < 0.0f || p.x >= 2048.0f || p.y >= 1536.0f) continue;
                ++samples;
                ASSERT_FALSE(buildable(grid, p.x, p.y)) << "map " << cls.map << " road " << r << " at " << p.x << "," << p.y;
            }
        }
    }
    EXPECT_GT(samples, 1000);
}

// The wave strings the design writes out expand as it says: a boss with a
// share is one unit, a share above 1 multiplies, a share on the air road
// counts like one on the ground.
TEST(GivenWaveStrings, ExpandAsTheDesignSays) {
    const auto units = levelrecord::unitFactorsOf(levelrecord::unitEnemyTable());
    auto runOf = [&](int map, int road, int string) {
        const auto table = classOf(map).make();
        table->InitData();
        const levelrecord::RoadExpansion e = levelrecord::expandRoad(table->arrayWaves[static_cast<std::size_t>(road)], units);
        EXPECT_TRUE(e.errors.empty());
        std::vector<std::array<int, 3>> run;
        int s = 1;
        for (std::size_t i = 0; i < e.types.size(); ++i) {
            if (e.types[i] == -1) {
                if (s++ == string) break;
                continue;
            }
            if (s == string) run.push_back({e.types[i], e.intervals[i], e.counts[i]});
        }
        return std::make_pair(run, static_cast<float>(e.TCOUNT[static_cast<std::size_t>(string - 1)]));
    };

    // "2(2),1(2)": each count the ceiling of twice the item's raw count.
    {
        const auto [run, T] = runOf(5, 1, 2);
        ASSERT_EQ(run.size(), 2u);
        EXPECT_EQ(T, 28.0f);
        EXPECT_EQ(run[0][2], 28);  // 2 x 28 / 2
        EXPECT_EQ(run[1][2], 56);  // 2 x 28 / 1
    }
    // "12(0.9)" on the air road of map 15.
    {
        const auto [run, T] = runOf(15, 0, 2);
        ASSERT_EQ(run.size(), 1u);
        EXPECT_EQ(run[0][0], 12);
        EXPECT_EQ(run[0][2], static_cast<int>(std::ceil(0.9f * (T / 5.4f))));
    }
    // The most items in one string; alternating types without shares; blanks before a comma.
    EXPECT_EQ(runOf(4, 2, 2).first.size(), 10u);
    {
        const auto run = runOf(9, 1, 1).first;
        ASSERT_EQ(run.size(), 8u);
        for (std::size_t i = 0; i < run.size(); ++i) EXPECT_EQ(run[i][0], i % 2 == 0 ? 1 : 2);
    }
    {
        const auto run = runOf(2, 1, 9).first;
        ASSERT_EQ(run.size(), 3u);
        EXPECT_EQ(run[0][0], 21);
        EXPECT_EQ(run[1][0], 2);
        EXPECT_EQ(run[2][0], 5);
    }
    // The single bosses without a share: map 10's mech boss comes twice.
    EXPECT_EQ(runOf(2, 1, 12).first, (std::vector<std::array<int, 3>>{{17, 1, 1}}));
    EXPECT_EQ(runOf(6, 1, 30).first, (std::vector<std::array<int, 3>>{{18, 1, 1}}));
    ASSERT_EQ(runOf(10, 1, 40).first.size(), 1u);
    EXPECT_EQ(runOf(10, 1, 40).first[0][0], 18);
    EXPECT_EQ(runOf(10, 1, 40).first[0][2], 2);
    // Four tank bosses on each of map 8's roads in the last wave, one at
    // once and the others at the longest interval.
    for (int road = 1; road <= 3; ++road) {
        const int last = classOf(8).facts().roads[static_cast<std::size_t>(road)].strings;
        EXPECT_EQ(runOf(8, road, last).first, (std::vector<std::array<int, 3>>{{17, 1, 1}, {17, 45, 1}, {17, 45, 1}, {17, 45, 1}}))
            << "road " << road;
    }
}

// Every boss item with a share, on every map, spawns one unit; and the last
// wave of every map brings a boss.
TEST(GivenWaveStrings, EveryBossWithAShareIsOneUnit) {
    const auto units = levelrecord::unitFactorsOf(levelrecord::unitEnemyTable());
    int bosses = 0;
    for (const TableClass& cls : tableClasses()) {
        const auto table = cls.make();
        table->InitData();
        bool lastWaveBoss = false;
        for (std::size_t r = 0; r < table->arrayWaves.size(); ++r) {
            const auto& road = table->arrayWaves[r];
            const levelrecord::RoadExpansion e = levelrecord::expandRoad(road, units);
            std::size_t entry = 0;
            for (std::size_t j = 0; j < road.WAVES.size(); ++j) {
                const levelrecord::ParsedWave parsed = levelrecord::parseWaveString(road.WAVES[j]);
                const auto& active = cls.facts().roads[r].activeWaves;
                for (const levelrecord::WaveItem& item : parsed.items) {
                    if (item.type >= 16 && item.type <= 18) {
                        if (item.share != 0.0f) {
                            EXPECT_EQ(e.counts[entry], 1) << cls.facts().className << " road " << r << " \"" << road.WAVES[j] << "\"";
                            ++bosses;
                        }
                        if (j < active.size() && active[j] == cls.facts().countWaves) lastWaveBoss = true;
                    }
                    ++entry;
                }
                ++entry;  // the closing entry
            }
        }
        EXPECT_TRUE(lastWaveBoss) << cls.facts().className;
    }
    EXPECT_GT(bosses, 40);
}

// The record asks for the 21st map's class before map 20's, and never for
// the five-road class no battle loads.
TEST_F(LevelRecordTest, TheUnusedTableIsNeverLoaded) {
    dataManager();
    eng::Node& engine = engineObject();
    const TableClass& spare = tableClasses().back();
    EXPECT_EQ(spare.map, 0);
    EXPECT_EQ(spare.facts().className, "level21");
    const auto alone = spare.make();
    EXPECT_EQ(alone->tableRank(), 0);
    EXPECT_EQ(alone->constants().MapName, "Level 21");
    EXPECT_EQ(alone->constants().CountPathLevel, 5);
    EXPECT_EQ(alone->constants().countWaves, 30);
    EXPECT_TRUE(alone->constants().Achievement_ID_EASY.empty());
    EXPECT_TRUE(alone->constants().Leaderboards_ID_HARD.empty());
    // It keeps the rules all the same (it has no ground to build on).
    const std::optional<mapauthoring::MapDescription> description = descriptionOf(0);
    mapauthoring::MapView view = mapauthoring::viewOf(*alone, spare.facts());
    view.description = description ? &*description : nullptr;
    const mapauthoring::MapReport report = mapauthoring::checkMap(view, {});
    EXPECT_TRUE(report.ok()) << allFaults(report);

    LevelTable& map20 = addLevelTable(engine, 20);
    EXPECT_EQ(findLevelTable(engine), &map20);
    LevelTable& map21 = addLevelTable(engine, 21);
    EXPECT_EQ(findLevelTable(engine), &map21);
    EXPECT_EQ(map21.constants().MapName, "Level 21");

    // What a battle scene builder calls: the table with its grid, also for a
    // level number beyond the maps (map 1's table and grid).
    eng::Node& other = rt().createNode("Engine 2");
    LevelTable& fallback = levelassets::installLevelTable(other, 22);
    EXPECT_EQ(fallback.tableRank(), 1);
    EXPECT_EQ(fallback.bytesGrid.size(), 98305u);
}
