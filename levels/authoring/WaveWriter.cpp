#include "levels/authoring/WaveWriter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "battle/UnitEnemyTable.h"
#include "battle/WaveExpansion.h"

namespace mapauthoring {

namespace {

using levelrecord::THE_WAVES;

// Worked out from the unit table on first use and kept, since the search expands a great many
// candidates.
const levelrecord::UnitFactors& factors() {
    static const levelrecord::UnitFactors f = levelrecord::unitFactorsOf(levelrecord::unitEnemyTable());
    return f;
}

bool isBoss(int type) { return type >= 16 && type <= 18; }

using Entry = SpawnEntry;

}  // namespace

THE_WAVES roadWaves(const RoadFacts& f, std::vector<std::string> waves) {
    THE_WAVES w;
    w.DIFFICULTY_COUNT_COEFFICIENT = f.C;
    w.DIFFICULTY_COUNT_COEFFICIENT_POW = f.P;
    w.DIFFICULTY_INTERVAL_COEFFICIENT_POW = f.IP;
    w.START_COUNT = f.START_COUNT;
    w.START_INTERVAL = f.START_INTERVAL;
    w.WAVES = std::move(waves);
    return w;
}

// A road's first string expands with the road's start count and start
// interval as its base count and interval, so a one-string road holding
// string j's base values expands it exactly as the whole road would.
std::vector<SpawnEntry> expandString(const RoadFacts& f, int j, const std::string& text) {
    const THE_WAVES whole = roadWaves(f);
    THE_WAVES road = whole;
    road.START_COUNT = static_cast<int>(levelrecord::baseCount(whole, j));
    road.START_INTERVAL = static_cast<int>(levelrecord::baseInterval(whole, j));
    road.WAVES = {text};
    const levelrecord::RoadExpansion e = levelrecord::expandRoad(road, factors());
    std::vector<Entry> out;
    if (!e.errors.empty()) return out;
    for (std::size_t k = 0; k < e.types.size() && e.types[k] > 0; ++k) out.push_back({e.types[k], e.intervals[k], e.counts[k]});
    return out;
}

namespace {

// The position in the ladder serves as the tier. The ground ladder is searched first, and a type
// on neither ladder gives -1.
int tierOf(int type) {
    for (std::size_t i = 0; i < kGroundLadder.size(); ++i)
        if (kGroundLadder[i] == type) return static_cast<int>(i);
    for (std::size_t i = 0; i < kAirLadder.size(); ++i)
        if (kAirLadder[i] == type) return static_cast<int>(i);
    return -1;
}

struct Item {
    int type = 0;
    int hundredths = 0;  // the share in hundredths; 0 for none
};

// Writes the shortest decimal: 5 gives "0.05", 50 gives "0.5", 55 gives "0.55" and 100 gives "1".
std::string shareText(int hundredths) {
    std::string s = std::to_string(hundredths / 100);
    int frac = hundredths % 100;
    if (frac != 0) {
        s += '.';
        s += static_cast<char>('0' + frac / 10);
        if (frac % 10 != 0) s += static_cast<char>('0' + frac % 10);
    }
    return s;
}

// Types 4 and 3 with shares 30 and 50 become "4(0.3), 3(0.5)". A share of 0 leaves the brackets
// out.
std::string format(const std::vector<Item>& items) {
    std::string s;
    for (const Item& it : items) {
        if (!s.empty()) s += ", ";
        s += std::to_string(it.type);
        if (it.hundredths > 0) s += "(" + shareText(it.hundredths) + ")";
    }
    return s;
}

// Shares for the items of a shape written without them, at `percent` of
// the usual hit points: each item the part of them the expansion gives it
// unshared (its raw count over the sum of all, slowed by its speed), in
// steps of 0.05 from 0.1 up and of 0.01 below, never less than 0.01.
// Bosses keep their share.
void unsharedAt(std::vector<Item>& items, float T, int percent) {
    const auto& f = factors();
    double sum = 0.0;
    for (const Item& it : items)
        if (!isBoss(it.type)) sum += static_cast<double>(T) / f.coeff[static_cast<std::size_t>(it.type - 1)];
    for (Item& it : items) {
        if (isBoss(it.type)) continue;
        const std::size_t t = static_cast<std::size_t>(it.type - 1);
        const double raw = static_cast<double>(T) / f.coeff[t];
        const double h = percent * raw / sum / (static_cast<double>(f.speed[t]) / 1.7);
        it.hundredths = h >= 10.0 ? std::max(10, static_cast<int>(std::floor(h / 5.0 + 0.5)) * 5)
                                  : std::max(1, static_cast<int>(std::floor(h + 0.5)));
    }
}

// How far a ratio lies from 1, the same either way.
double apart(double a, double b) {
    // Large enough to swamp the other cost terms, yet below the search's starting cost, so such a
    // candidate can still win if nothing better exists.
    if (a <= 0.0 || b <= 0.0) return 1e9;
    return a > b ? a / b - 1.0 : b / a - 1.0;
}

// Items keep the order in which they are written into the string. Offsets move along the ladder,
// so one shape serves every main type.
struct Shape {
    std::vector<std::pair<int, int>> items;  // ladder offset from the main type, share in hundredths
};

// The shapes a string may take at each stage of a road.
const std::vector<Shape>& singleShapes() {
    static const std::vector<Shape> s{{{{0, 0}}}};
    return s;
}
const std::vector<Shape>& pairShapes() {
    static const std::vector<Shape> s{
        {{{0, 0}, {-1, 0}}},
        {{{-1, 0}, {0, 0}}},
        {{{0, 0}, {-2, 0}}},
        {{{1, 0}, {0, 0}, {-1, 0}}},
    };
    return s;
}
// The shares of each shape add up to 100 before the search scales them.
const std::vector<Shape>& mixShapes() {
    static const std::vector<Shape> s{
        {{{1, 30}, {0, 50}, {-1, 20}}},
        {{{0, 60}, {-2, 40}}},
        {{{1, 50}, {-1, 50}}},
        {{{0, 50}, {-4, 5}, {-1, 40}, {-4, 5}}},
        {{{1, 40}, {0, 40}, {-2, 20}}},
    };
    return s;
}

}  // namespace

namespace {

StringWeight weighEntries(const MapFacts& facts, const std::vector<Entry>& entries) {
    StringWeight w;
    const auto& units = levelrecord::unitEnemyTable();
    for (const Entry& e : entries) {
        w.units += e.count;
        if (isBoss(e.type)) {
            // Bosses count as units but add nothing to difficulty or tier; otherwise one boss
            // string would raise the bar for every later string of the road.
            w.bosses += e.count;
            continue;
        }
        const auto& row = units[static_cast<std::size_t>(e.type - 1)];
        // Types are numbered from 1, tables from 0. A type beyond the end of the health list keeps
        // its plain health.
        const double factor = static_cast<std::size_t>(e.type - 1) < facts.health.size()
                                  ? facts.health[static_cast<std::size_t>(e.type - 1)]
                                  : 1.0;
        // Ten units of health 100, factor 1.5 and velocity 3.4 weigh 10 * 100 * 1.5 * 2 = 3000.
        w.difficulty += e.count * static_cast<double>(row.HEALTH) * factor * (static_cast<double>(row.VELOSITY) / 1.7);
        w.heaviestTier = std::max(w.heaviestTier, tierOf(e.type));
    }
    return w;
}

// The hit points of a string's units but its bosses, with the map's
// health factors.
double hitPointsOf(const MapFacts& facts, const std::vector<Entry>& entries) {
    const auto& units = levelrecord::unitEnemyTable();
    double hp = 0.0;
    for (const Entry& e : entries) {
        if (isBoss(e.type)) continue;
        const std::size_t t = static_cast<std::size_t>(e.type - 1);
        hp += e.count * static_cast<double>(units[t].HEALTH) * (t < facts.health.size() ? facts.health[t] : 1.0f);
    }
    return hp;
}
double hitPointsOf(const MapFacts& facts, const RoadFacts& road, int j, const std::string& text) {
    return hitPointsOf(facts, expandString(road, j, text));
}

}  // namespace

StringWeight weighString(const MapFacts& facts, int road, int stringIndex, const std::string& text) {
    if (road < 0 || static_cast<std::size_t>(road) >= facts.roads.size()) return {};
    return weighEntries(facts, expandString(facts.roads[static_cast<std::size_t>(road)], stringIndex, text));
}

WrittenWaves writeWaves(const MapFacts& facts, const MapDescription& description, const WaveBudget& budget) {
    WrittenWaves out;
    const int W = facts.countWaves;
    const auto& coeff = factors().coeff;

    // The usual strings, made as if at full strength: a string made at
    // another strength aims at that part of the usual one's hit points.
    WrittenWaves usualWaves;
    if (!description.strength.empty()) {
        MapDescription full = description;
        full.strength.clear();
        usualWaves = writeWaves(facts, full, budget);
        if (!usualWaves.error.empty()) return usualWaves;
    }

    for (std::size_t r = 0; r < facts.roads.size() && r < out.waves.size(); ++r) {
        const RoadFacts& road = facts.roads[r];
        const bool air = r == 0;
        const THE_WAVES waves = roadWaves(road);
        const int unitCap = air ? budget.airUnits : budget.groundUnits;

        std::vector<std::string>& strings = out.waves[r];
        // Of the strings made so far, the hardest weighed at the usual
        // strength (a string made at 50 percent weighs double).
        double hardest = 0.0;
        int tier = -1;
        int lateCount = 0;
        const int ladderSize = air ? static_cast<int>(kAirLadder.size()) : static_cast<int>(kGroundLadder.size());
        const int cap = air ? description.heaviestAir : description.heaviestGround;
        const int heaviest = cap > 0 ? tierOf(cap) : ladderSize - 1;

        for (int j = 0; j < road.strings; ++j) {
            // A string the design gives stands as given.
            const GivenWave* given = nullptr;
            for (const GivenWave& g : facts.given)
                if (g.road == static_cast<int>(r) && g.string == j + 1) given = &g;
            if (given) {
                strings.emplace_back(given->text);
                continue;
            }

            const bool spawned = static_cast<std::size_t>(j) < road.activeWaves.size();
            const int wave = spawned ? road.activeWaves[static_cast<std::size_t>(j)] : W;
            const double p = static_cast<double>(wave) / W;
            const bool finale = spawned && wave == W;
            const float T = levelrecord::baseCount(waves, j);

            // Bosses: the map's finale in its last wave, and on the ground
            // one boss in every second string of the last quarter (a string
            // written by hand holding its place in that count).
            std::vector<int> bosses;
            if (!air && finale) {
                bosses = description.finale[r];
            } else if (!air && p >= 0.75 && spawned) {
                if (lateCount++ % 2 == 1) bosses.push_back(facts.map >= 10 && p >= 0.9 ? 17 : 16);
            }
            if (const MapDescription::HandWave* hand = description.handWave(static_cast<int>(r), j + 1)) {
                strings.push_back(hand->text);
                continue;
            }

            // The strength asked for: shares add up to it in place of one,
            // and the unshared shapes get the shares that split it as the
            // expansion would split a string without them.
            const int percent = description.strengthIn(wave);
            const bool scaled = percent != 100;
            const double usual = scaled ? 100.0 / percent : 1.0;
            const double aim = scaled ? percent / 100.0 * hitPointsOf(facts, road, j, usualWaves.waves[r][static_cast<std::size_t>(j)]) : 0.0;

            const std::vector<Shape>& shapes = j == 0 || p < 0.3 ? singleShapes() : p < 0.6 ? pairShapes() : mixShapes();
            const bool shared = &shapes == &mixShapes();
            auto typeAt = [&](int i) { return air ? kAirLadder[static_cast<std::size_t>(i)] : kGroundLadder[static_cast<std::size_t>(i)]; };

            // A crowded map's ground waves want more units, so lighter types.
            const double crowd = air ? 1.0 : description.crowd / 100.0;
            const double wantUnits = air ? 2.0 + 6.0 * p : (10.0 + 22.0 * p) * crowd;

            std::string best;
            double bestCost = 1e18;
            for (int m = 0; m < ladderSize; ++m) {
                const double raw = static_cast<double>(T) / static_cast<double>(coeff[static_cast<std::size_t>(typeAt(m) - 1)]);
                if (raw < (air ? 1.0 : 2.0) || raw > 60.0 * crowd) continue;
                for (const Shape& shape : shapes) {
                    bool fits = true;
                    for (const auto& [off, h] : shape.items) fits = fits && m + off >= 0 && m + off <= heaviest;
                    if (!fits) continue;
                    // Mixes try their shares at several strengths.
                    const int steps = shared ? 12 : 1;
                    for (int s = 0; s < steps; ++s) {
                        const int scale = (50 + 10 * s) * percent / 100;  // percent
                        std::vector<Item> items;
                        for (const auto& [off, h] : shape.items) {
                            int share = 0;
                            if (h > 0) share = std::max(5, (h * scale / 100 + 2) / 5 * 5);
                            items.push_back({typeAt(m + off), share});
                        }
                        if (scaled && !shared) unsharedAt(items, T, percent);
                        for (int b : bosses) items.push_back({b, 1});
                        const std::string text = format(items);
                        const std::vector<Entry> entries = expandString(road, j, text);
                        const StringWeight wt = weighEntries(facts, entries);
                        if (wt.units == 0) continue;
                        int biggest = 0;
                        for (const Entry& e : entries)
                            if (!isBoss(e.type)) biggest = std::max(biggest, e.count);

                        // As many units as the stage of the road wants, a
                        // little harder than anything before, the shares of a
                        // mix adding up to about one, heavier types as the
                        // road goes on, and no string twice in a row.
                        double cost = 2.0 * apart(static_cast<double>(wt.units - wt.bosses), wantUnits);
                        const double difficulty = wt.difficulty * usual;
                        if (hardest > 0.0) {
                            if (difficulty < hardest) cost += 20.0 * (1.0 - difficulty / hardest);
                            if (difficulty > 1.6 * hardest) cost += difficulty / hardest - 1.6;
                        }
                        if (shared) {
                            int sum = 0;
                            for (const Item& it : items)
                                if (it.type < 16 || it.type > 18) sum += it.hundredths;
                            cost += 2.0 * apart(sum / 100.0, percent / 100.0);
                        }
                        if (scaled) cost += 10.0 * apart(hitPointsOf(facts, entries), aim);
                        if (wt.units > unitCap) cost += 100.0 + wt.units;
                        if (biggest > (air ? 8 : 40 * crowd)) cost += 50.0 + biggest;
                        if (wt.heaviestTier < tier) cost += 5.0 * (tier - wt.heaviestTier);
                        if (!strings.empty() && text == strings.back()) cost += 0.5;
                        if (cost < bestCost) {
                            bestCost = cost;
                            best = text;
                        }
                    }
                }
            }
            if (best.empty()) {
                out.error = "road " + std::to_string(r) + ", wave string " + std::to_string(j + 1) +
                            ": no unit type" + (cap > 0 ? " up to the heaviest, " + std::to_string(cap) + "," : std::string()) +
                            " suits a count of " + std::to_string(static_cast<int>(T));
                return out;
            }
            const StringWeight chosen = weighString(facts, static_cast<int>(r), j, best);
            hardest = std::max(hardest, chosen.difficulty * usual);
            tier = std::max(tier, chosen.heaviestTier);
            strings.push_back(best);
        }
    }
    return out;
}

}  // namespace mapauthoring
