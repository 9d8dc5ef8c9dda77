// Wave strings are level content, but a mistyped one must be refused, never
// read out of bounds: seeded random variants of real strings run under the
// sanitizers through the reader and the whole expansion.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "battle/UnitEnemyTable.h"
#include "battle/WaveExpansion.h"

using namespace levelrecord;

namespace {

TEST(WaveStrings, AnyTextIsReadOrRefusedSafely) {
    const std::vector<std::string> seeds = {"5(0.5),  2(0.05), 4(0.4), 2(0.05)", "19, 20, 2", "16(0.01)", "3, 4",
                                            "21(0.4) ,2(0.1), 5(0.5)"};
    const std::string alphabet = "0123456789(),. -e+x";
    std::mt19937 rng(3u);
    const UnitFactors units = unitFactorsOf(unitEnemyTable());
    for (int n = 0; n < 3000; ++n) {
        std::string s = seeds[rng() % seeds.size()];
        for (int e = 1 + static_cast<int>(rng() % 6); e > 0 && !s.empty(); --e) {
            const std::size_t at = rng() % s.size();
            if (rng() % 2) s[at] = alphabet[rng() % alphabet.size()];
            else s.insert(at, s.substr(at, 1 + rng() % 40));
        }
        const ParsedWave parsed = parseWaveString(s);
        for (const WaveItem& item : parsed.items) {
            ASSERT_GE(item.type, 1) << s;
            ASSERT_LE(item.type, MAX_COUNT_UNITS) << s;
        }
        THE_WAVES road;
        road.DIFFICULTY_COUNT_COEFFICIENT = 1.5f;
        road.DIFFICULTY_COUNT_COEFFICIENT_POW = 2.1f;
        road.DIFFICULTY_INTERVAL_COEFFICIENT_POW = 2.0f;
        road.START_COUNT = 6;
        road.START_INTERVAL = 30;
        road.WAVES = {s, s};
        const RoadExpansion x = expandRoad(road, units);
        ASSERT_EQ(x.types.size(), x.counts.size()) << s;
        std::vector<int> ints(x.types.size() + 1);
        (void)IntegersFromString(splitAtCommas(s), ints);
    }
}

}  // namespace
