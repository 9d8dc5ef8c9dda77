/*
 * Works out what each wave of a map brings in hit points and pays in kill money, and prints the
 * result as Markdown tables. economyOf expands every road's wave strings into spawn lists, adds
 * each run to the wave it comes in, and only then sums the money earned before each wave. The
 * format functions read the finished MapEconomy and rank its waves through hardest, so they need
 * those sums in place.
 */
#include "levels/authoring/WaveEconomy.h"

#include <cstddef>
#include <cstdio>

#include "battle/UnitEnemyTable.h"
#include "battle/WaveExpansion.h"
#include "levels/authoring/SpawnSimulation.h"
#include "levels/authoring/WaveWriter.h"

namespace mapauthoring {

// Returns a pointer into `waves`, valid only while that vector lives unchanged. It is null when no
// wave is left to compare: with an empty list, or with a single wave when the last is left out. On
// a tie the earlier wave wins.
const WaveEconomy* MapEconomy::hardest(bool lastWave) const {
    const WaveEconomy* best = nullptr;
    // The test for an empty list keeps the unsigned size from wrapping around at 0 - 1.
    for (std::size_t i = 0; i < waves.size() - (lastWave || waves.empty() ? 0 : 1); ++i)
        if (!best || waves[i].hpPerDollar() > best->hpPerDollar()) best = &waves[i];
    return best;
}

MapEconomy economyOf(const MapFacts& facts, const std::array<std::vector<std::string>, 5>& waves, int startMoney,
                     float difficulty) {
    MapEconomy out;
    out.map = facts.map;
    out.difficulty = difficulty;
    out.startMoney = startMoney;
    // Every wave gets its entry up front, so one in which no road spawns still shows as a row of
    // zeros.
    out.waves.resize(static_cast<std::size_t>(facts.countWaves));
    for (int w = 0; w < facts.countWaves; ++w) out.waves[static_cast<std::size_t>(w)].wave = w + 1;

    const auto& table = levelrecord::unitEnemyTable();
    const levelrecord::UnitFactors factors = levelrecord::unitFactorsOf(table);
    for (std::size_t r = 0; r < facts.roads.size() && r < waves.size(); ++r) {
        const RoadFacts& rf = facts.roads[r];
        const levelrecord::RoadExpansion e = levelrecord::expandRoad(roadWaves(rf, waves[r]), factors);
        // Only the first road's fault is kept; the sums go on with whatever the expansion yielded,
        // so check `error` before relying on them.
        if (!e.errors.empty() && out.error.empty()) out.error = "road " + std::to_string(r) + ": " + e.errors.front();

        // The road's j-th run of the spawn lists comes in its j-th active wave.
        std::size_t k = 0;
        // `k` runs on through the whole list while `j` counts its runs. With active waves 1 and 3
        // and types 5 2 0 4 0, the entries 5 and 2 go to wave 1 and the 4 goes to wave 3.
        for (std::size_t j = 0; j < rf.activeWaves.size() && k < e.types.size(); ++j) {
            const int wave = rf.activeWaves[j];
            WaveEconomy* at = wave >= 1 && wave <= facts.countWaves ? &out.waves[static_cast<std::size_t>(wave - 1)] : nullptr;
            for (; k < e.types.size() && e.types[k] > 0; ++k) {
                // A run whose wave number is out of range is still walked to its end, or the runs
                // after it would land in the wrong waves.
                if (!at) continue;
                const int type = e.types[k];
                const int units = e.counts[k] == 0 ? 1 : e.counts[k];  // a count of 0 spawns one unit
                const std::size_t t = static_cast<std::size_t>(type - 1);
                const auto& row = table[t];
                const float health = t < facts.health.size() ? facts.health[t] : 0.0f;
                const float money = t < facts.money.size() ? facts.money[t] : 1.0f;
                // Bosses are tested first, so a flying boss counts as a boss and not as an air
                // unit too.
                if (type >= 16 && type <= 18) at->bosses += units;
                else if (row.isAir) at->air += units;
                else at->ground += units;
                at->hitPoints += units * static_cast<double>(levelrecord::battleHealth(row, difficulty, health));
                // Takes no difficulty, unlike the hit points above.
                at->killMoney += units * levelrecord::killMoney(row, money);
                // An upper bound that stays out of killMoney: five units of type 20, at four
                // soldiers each, add 20.
                at->wreckSoldiers += units * wreckSoldiers(type);
            }
            ++k;  // over the run's closing entry
        }
    }
    // Each wave is given the sum before its own kills are added. Starting with 500, waves that pay
    // 100 and 150 have 500 and 600 earned before them.
    int earned = startMoney;
    for (WaveEconomy& w : out.waves) {
        w.earnedBefore = earned;
        earned += w.killMoney;
    }
    return out;
}

namespace {

// Rounds rather than cuts: 12.36 with one decimal gives "12.4".
std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string hardestLine(const MapEconomy& e) {
    const WaveEconomy* h = e.hardest();
    if (!h) return "no waves";
    return "wave " + std::to_string(h->wave) + ", " + fixed(h->hitPoints, 0) + " HP after " +
           std::to_string(h->earnedBefore) + " $ earned: " + fixed(h->hpPerDollar(), 1) + " HP per $";
}

}  // namespace

std::string formatEconomy(const MapEconomy& e, const std::string& difficultyName, const std::string& source) {
    std::string out = "## Map " + std::to_string(e.map) + " on " + difficultyName + "\n\n";
    out += "Wave strings from " + source + ". Hit points as a battle on " + difficultyName +
           " gives them (HEALTH times the map's health factor times " + fixed(e.difficulty, 1) +
           "), kill money as it pays it (MONEY times the map's money factor, truncated; the same on every "
           "difficulty), every unit killed; start money " + std::to_string(e.startMoney) +
           " $. Soldiers let out of wrecks are left out of the money: each wreck lets out a random number of "
           "them, none when a mortar made it, 1 $ each; the last column gives the most a wave's wrecks can let "
           "out.\n\n";
    // The table still follows a fault, built from what could be expanded.
    if (!e.error.empty()) out += "**" + e.error + "**\n\n";
    // The headings, the alignment row and the cells written in the loop must keep the same nine
    // columns in the same order.
    out += "| Wave | Ground units | Air units | Bosses | Hit points | Kill money | Earned before | HP per $ | "
           "Wreck soldiers, at most |\n";
    out += "|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const WaveEconomy& w : e.waves)
        out += "| " + std::to_string(w.wave) + " | " + std::to_string(w.ground) + " | " + std::to_string(w.air) + " | " +
               std::to_string(w.bosses) + " | " + fixed(w.hitPoints, 0) + " | " + std::to_string(w.killMoney) + " | " +
               std::to_string(w.earnedBefore) + " | " + fixed(w.hpPerDollar(), 1) + " | " +
               std::to_string(w.wreckSoldiers) + " |\n";
    out += "\nHardest wave by HP per $: " + hardestLine(e) + ".\n";
    return out;
}

std::string formatHardestWaves(const std::vector<MapEconomy>& maps, const std::string& difficultyName) {
    std::string out = "| Map | Hardest wave on " + difficultyName +
                      " | Hit points | Earned before | HP per $ | Hardest before the last | Hit points | Earned before | "
                      "HP per $ |\n";
    out += "|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const MapEconomy& e : maps) {
        const WaveEconomy* h = e.hardest();
        // Null for a map of one wave, which still gets its row.
        const WaveEconomy* b = e.hardest(false);
        if (!h) continue;
        auto cells = [](const WaveEconomy* w) {
            // Four empty cells keep the row at nine columns.
            if (!w) return std::string(" | | | |");
            return " " + std::to_string(w->wave) + " | " + fixed(w->hitPoints, 0) + " | " + std::to_string(w->earnedBefore) +
                   " | " + fixed(w->hpPerDollar(), 1) + " |";
        };
        out += "| " + std::to_string(e.map) + " |" + cells(h) + cells(b) + "\n";
    }
    return out;
}

}  // namespace mapauthoring
