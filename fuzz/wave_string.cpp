// Wave strings: any text, one wave string a line, read and expanded into a
// road's spawn lists; every entry of the lists must be one the wave machine
// can spawn from.
#include <cstdint>
#include <string>
#include <string_view>

#include "battle/UnitEnemyTable.h"
#include "battle/WaveExpansion.h"
#include "fuzz/FuzzCheck.h"

using namespace levelrecord;
using fuzzsupport::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The factors come from the fixed unit table, so they are worked out on the first input and
    // reused for the inputs that follow.
    static const UnitFactors units = unitFactorsOf(unitEnemyTable());
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    THE_WAVES road;
    road.DIFFICULTY_COUNT_COEFFICIENT = 1.5f;
    road.DIFFICULTY_COUNT_COEFFICIENT_POW = 2.1f;
    road.DIFFICULTY_INTERVAL_COEFFICIENT_POW = 2.0f;
    road.START_COUNT = 6;
    road.START_INTERVAL = 30;
    std::size_t start = 0;
    // The test is <= so that empty text still gives one empty wave, and "a\n" gives "a" and then
    // an empty wave; past that, substr would throw. The cap of 40 waves bounds the work of one
    // input.
    while (start <= text.size() && road.WAVES.size() < 40) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        // The raw line joins the road before it is parsed, so refused lines reach expandRoad too.
        road.WAVES.emplace_back(line);

        const ParsedWave parsed = parseWaveString(line);
        check(parsed.ok() || parsed.items.empty(), "a refused wave string gives no items", line);
        check(parsed.items.size() <= static_cast<std::size_t>(MAX_COUNT_UNIT_TYPE_IN_WAVE), "at most 24 items", line);
        for (const WaveItem& item : parsed.items) {
            check(item.type >= 1 && item.type <= MAX_COUNT_UNITS, "a unit type of the table", line);
            check(item.share >= 0.0f, "no negative share", line);
        }
        start = end + 1;
    }

    const RoadExpansion x = expandRoad(road, units);
    // The loop below indexes all three lists by the position in types, so equal lengths are
    // checked first.
    check(x.types.size() == x.counts.size() && x.types.size() == x.intervals.size(), "spawn lists of one length");
    for (std::size_t i = 0; i < x.types.size(); ++i) {
        // A type of -1 closes a wave and must carry -1 in the other two lists; the range checks
        // below would reject it, hence the continue.
        if (x.types[i] == -1) {
            check(x.counts[i] == -1 && x.intervals[i] == -1, "a wave's closing entry");
            continue;
        }
        check(x.types[i] >= 1 && x.types[i] <= MAX_COUNT_UNITS, "a spawn list's unit type");
        check(x.counts[i] >= 1, "a spawn run of at least one unit");
        check(x.intervals[i] >= 1 && x.intervals[i] <= MAX_INTERVAL_UNITS_IN_WAVE, "a spawn interval in range");
    }
    return 0;
}
