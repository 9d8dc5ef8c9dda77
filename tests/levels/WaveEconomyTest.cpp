// A map's economy wave by wave: the units each wave brings, their hit
// points as the battle scales them, the kill money they pay, the money
// earned before each wave and its hardest wave, worked out by hand for
// map 1, whose strings the design gives in full, and for a map whose money
// factors and wrecks count.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "battle/UnitEnemyTable.h"
#include "levels/LevelTables.h"
#include "levels/authoring/WaveEconomy.h"

namespace {

const TableClass& classOf(int map) {
    for (const TableClass& c : tableClasses())
        if (c.map == map) return c;
    throw std::runtime_error("no class for map " + std::to_string(map));
}

std::array<std::vector<std::string>, 5> wavesOf(const TableClass& cls) {
    std::array<std::vector<std::string>, 5> waves;
    const auto table = cls.make();
    table->InitData();
    for (std::size_t r = 0; r < table->arrayWaves.size(); ++r) waves[r] = table->arrayWaves[r].WAVES;
    return waves;
}

}  // namespace

// Map 1 on Hard: wave 1 is six soldiers ("1" at the start count 6) of
// 100 hit points times 0.9 times the map's 0.7, one dollar each, met with
// the 90 $ of the start; wave 15 the one tank boss; road 0 never spawns.
TEST(WaveEconomy, MapOneWaveByWave) {
    const mapauthoring::MapEconomy e = mapauthoring::economyOf(classOf(1).facts(), wavesOf(classOf(1)), 90, 0.9f);
    ASSERT_TRUE(e.error.empty()) << e.error;
    ASSERT_EQ(e.waves.size(), 15u);
    const mapauthoring::WaveEconomy& w1 = e.waves[0];
    EXPECT_EQ(w1.wave, 1);
    EXPECT_EQ(w1.ground, 6);
    EXPECT_EQ(w1.air, 0);
    EXPECT_EQ(w1.bosses, 0);
    EXPECT_DOUBLE_EQ(w1.hitPoints, 6.0 * static_cast<double>(100.0f * 0.9f * 0.7f));
    EXPECT_EQ(w1.killMoney, 6);
    EXPECT_EQ(w1.earnedBefore, 90);
    EXPECT_DOUBLE_EQ(w1.hpPerDollar(), w1.hitPoints / 90.0);
    // Wave 2: the second string's count, 6 + 6 + 1.5 rounded, soldiers too.
    EXPECT_EQ(e.waves[1].ground, 14);
    EXPECT_EQ(e.waves[1].earnedBefore, 96);
    const mapauthoring::WaveEconomy& last = e.waves[14];
    EXPECT_EQ(last.ground, 0);
    EXPECT_EQ(last.bosses, 1);
    EXPECT_DOUBLE_EQ(last.hitPoints, static_cast<double>(27669.0f * 0.9f * 1.1f));
    EXPECT_EQ(last.killMoney, 30);
    int earned = 90;
    for (std::size_t i = 0; i + 1 < e.waves.size(); ++i) earned += e.waves[i].killMoney;
    EXPECT_EQ(last.earnedBefore, earned);

    // The hardest wave has the most hit points per dollar; before the last
    // one, the same or another.
    const mapauthoring::WaveEconomy* hardest = e.hardest();
    ASSERT_NE(hardest, nullptr);
    for (const mapauthoring::WaveEconomy& w : e.waves) EXPECT_LE(w.hpPerDollar(), hardest->hpPerDollar());
    ASSERT_NE(e.hardest(false), nullptr);
    EXPECT_LT(e.hardest(false)->wave, 15);

    // On Easy the hit points fall to 0.4 of the base, the money stays.
    const mapauthoring::MapEconomy easy = mapauthoring::economyOf(classOf(1).facts(), wavesOf(classOf(1)), 90, 0.4f);
    EXPECT_DOUBLE_EQ(easy.waves[0].hitPoints, 6.0 * static_cast<double>(100.0f * 0.4f * 0.7f));
    EXPECT_EQ(easy.waves[14].earnedBefore, earned);

    const std::string table = mapauthoring::formatEconomy(e, "Hard", "the table of map 1");
    EXPECT_NE(table.find("| 1 | 6 | 0 | 0 | 378 | 6 | 90 | 4.2 | 0 |"), std::string::npos) << table;
    EXPECT_NE(table.find("Hardest wave by HP per $: wave " + std::to_string(hardest->wave)), std::string::npos) << table;
    const std::string all = mapauthoring::formatHardestWaves({e, easy}, "Hard");
    EXPECT_NE(all.find("| 1 | " + std::to_string(hardest->wave) + " | "), std::string::npos) << all;
}

// Map 11 pays three times the money of a light tank (3 × 3 $) and a wreck
// of one lets out up to two soldiers; aircraft count apart, and every road
// brings its strings in its own active waves.
TEST(WaveEconomy, MoneyFactorsWrecksAndRoads) {
    const TableClass& cls = classOf(11);
    const MapFacts& facts = cls.facts();
    std::array<std::vector<std::string>, 5> waves;
    for (std::size_t r = 0; r < facts.roads.size(); ++r)
        waves[r].assign(static_cast<std::size_t>(facts.roads[r].strings), r == 0 ? "12" : "6(0.1)");
    const mapauthoring::MapEconomy e = mapauthoring::economyOf(facts, waves, 220, 0.7f);
    ASSERT_TRUE(e.error.empty()) << e.error;
    // Wave 1: only road 1, its first string at the start count 20: ceil(0.1 × 20 / 32) = 1 tank.
    EXPECT_EQ(e.waves[0].ground, 1);
    EXPECT_EQ(e.waves[0].killMoney, 9);
    EXPECT_EQ(e.waves[0].wreckSoldiers, 2);
    EXPECT_DOUBLE_EQ(e.waves[0].hitPoints, static_cast<double>(3200.0f * 0.7f * 1.4f));
    // Wave 5: roads 0 and 2; the air road's "12" at its start count 13.
    const auto& air = e.waves[4];
    EXPECT_GT(air.air, 0);
    EXPECT_EQ(air.killMoney % 1, 0);
    EXPECT_EQ(air.killMoney, air.air * 8 + air.ground * 9);
    for (const mapauthoring::WaveEconomy& w : e.waves) EXPECT_GT(w.ground + w.air, 0) << "wave " << w.wave;

    // A string that does not read is named.
    waves[1][0] = "6(";
    EXPECT_NE(mapauthoring::economyOf(facts, waves, 220, 0.7f).error.find("road 1"), std::string::npos);
}
