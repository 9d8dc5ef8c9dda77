/*
 * Checks one finished map against its facts and the battle's limits, and gathers each broken rule
 * as a sentence in a list of faults. viewOf builds the table and copies what the checks read into
 * a MapView; checkMap runs the checks over that view in a fixed order, because the scalar checks
 * establish the index ranges that the later ones rely on. The wave check also expands each road's
 * strings into spawn lists, and the lane check measures the roads; the early-call simulation needs
 * both. waveStringFaults applies the rules of a single string on its own, through the same
 * stringFaults that the whole-map check uses. Lanes are held in design pixels with y down, while
 * the ground checks work in points, two to a pixel with y up.
 */
#include "levels/authoring/MapCheck.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <set>

#include "battle/GridTool.h"
#include "battle/RoadSpline.h"
#include "battle/UnitEnemyTable.h"
#include "battle/WaveExpansion.h"
#include "levels/authoring/LaneMaker.h"
#include "levels/authoring/WaveWriter.h"

namespace mapauthoring {

namespace {

using levelrecord::THE_WAVES;

std::string roadName(int r) { return "road " + std::to_string(r); }
// Code here counts lanes from 0 while the messages and the facts count from 1, hence the + 1.
std::string laneName(int r, int k) { return roadName(r) + " lane " + std::to_string(k + 1); }

// Both edges belong to the frame, so a lane that starts at exactly x = 0 counts as inside; it has
// to start at -1 or beyond to come in from outside.
bool inFrame(int x, int y) { return x >= 0 && x <= 1024 && y >= 0 && y <= 768; }

// Projects p onto the line through a and b and clamps the foot to the segment. For a (0,0) and b
// (10,0), p (5,3) gives t 0.5 and distance 3, while p (14,3) gives t 1.4, clamped to 1, and
// distance 5. When a equals b, t is 0 and the result is the distance to that point, without a
// division by zero.
double segmentDistance(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double l2 = dx * dx + dy * dy;
    double t = l2 > 0.0 ? ((px - ax) * dx + (py - ay) * dy) / l2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double qx = ax + t * dx - px, qy = ay + t * dy - py;
    return std::sqrt(qx * qx + qy * qy);
}

// Smallest distance to the lane's straight pieces between stored points, not to the curve the
// battle draws through them. A lane of fewer than two points has no piece and yields 1e18, so
// callers must leave such lanes out.
double distanceToLane(double x, double y, const std::vector<int>& lane) {
    double best = 1e18;
    for (std::size_t i = 2; i + 1 < lane.size(); i += 2)
        best = std::min(best, segmentDistance(x, y, lane[i - 2], lane[i - 1], lane[i], lane[i + 1]));
    return best;
}

// Ground and air types together cover 1 to 24 without overlap.
bool isGroundType(int t) { return (t >= 1 && t <= 10) || (t >= 16 && t <= 24); }
bool isAirType(int t) { return t >= 11 && t <= 15; }
// Bosses lie within the ground range, so a boss on the air road already fails the air-type test.
bool isBoss(int t) { return t >= 16 && t <= 18; }

// An item written as a whole number with an optional share of digits and
// at most one ".", blanks allowed around either.
bool wellWritten(const std::string& item) {
    // One cursor shared by both helpers; each leaves it on the first character it does not accept.
    std::size_t i = 0;
    auto blanks = [&] { while (i < item.size() && item[i] == ' ') ++i; };
    auto digits = [&] {
        // Remembers the start so that an empty run of digits is refused: "5 (0.2)" passes, but
        // "5(.2)" and "5(2.)" fail for want of digits on one side of the point.
        const std::size_t b = i;
        while (i < item.size() && item[i] >= '0' && item[i] <= '9') ++i;
        return i > b;
    };
    blanks();
    if (!digits()) return false;
    blanks();
    if (i < item.size() && item[i] == '(') {
        ++i;
        if (!digits()) return false;
        if (i < item.size() && item[i] == '.') {
            ++i;
            if (!digits()) return false;
        }
        if (i >= item.size() || item[i] != ')') return false;
        ++i;
        blanks();
    }
    // Leftover characters make the item bad, so "5(0.2)x" or "5 6" is refused even though its
    // beginning reads well.
    return i == item.size();
}

// Whether the grid marks the cell under (x, y) points as buildable.
bool buildableAt(std::span<const std::uint8_t> grid, double x, double y) {
    // Must come before the casts and the index: a negative value does not survive conversion to an
    // unsigned type, and x = 2048 would be column 1024, which is the first cell of the next row.
    if (x < 0.0 || y < 0.0 || x >= 2048.0 || y >= 1536.0) return false;
    // Cells are 2 by 2 points, stored row by row with 1024 to a row and eight to a byte, lowest
    // bit first. Point (100, 6) is column 50 of row 3, so cell 3122, found in byte 390 at bit 2.
    const std::size_t c = static_cast<std::size_t>(x / 2.0) + 1024u * static_cast<std::size_t>(y / 2.0);
    return c / 8 < grid.size() && ((grid[c / 8] >> (c % 8)) & 1u);
}

// The placement test of a tower of base radius `r` points centred at (x, y).
bool towerFits(std::span<const std::uint8_t> grid, double x, double y, double r) {
    // Unit directions every 45 degrees. The test looks at the centre and these eight points of the
    // rim; ground between them is not examined.
    static const double kRing[8][2] = {{1, 0},  {0.70710678, 0.70710678},   {0, 1},  {-0.70710678, 0.70710678},
                                       {-1, 0}, {-0.70710678, -0.70710678}, {0, -1}, {0.70710678, -0.70710678}};
    if (!buildableAt(grid, x, y)) return false;
    for (const auto& d : kRing) {
        const double px = x + r * d[0], py = y + r * d[1];
        // The rim must stay on the map as well, so a base too close to the border is refused
        // whatever the grid says there.
        if (px < 1.0 || py < 1.0 || px > 2048.0 || py > 1536.0) return false;
        if (!buildableAt(grid, px, py)) return false;
    }
    return true;
}

// Runs first, and checkMap stops if it finds anything. The later checks index the facts, the wave
// strings and the lanes by CountPathLevel without testing it again.
void checkScalars(const MapView& v, std::vector<std::string>& f) {
    const LevelConstants& c = v.constants;
    const MapFacts& facts = *v.facts;
    if (c.MAX_COUNT_UNITS != 24 || c.MAX_COUNT_TOWERS != 6 || c.MAX_ALTERNATIVE_PATH != 4)
        f.push_back("the class constants are not 24 unit types, 6 tower types and 4 lanes");
    if (c.CountPathLevel < 2 || c.CountPathLevel > 5) f.push_back("the map has " + std::to_string(c.CountPathLevel) + " roads, not 2 to 5");
    // The road count is used as an index limit for facts.roads in later checks, so the two must
    // agree exactly.
    if (static_cast<std::size_t>(c.CountPathLevel) != facts.roads.size()) f.push_back("the table's roads differ from its facts");
    if (v.roadsInTable != c.CountPathLevel) f.push_back("the table built " + std::to_string(v.roadsInTable) + " wave tables");
    if (c.countWaves != facts.countWaves || c.countWaves < 1) f.push_back("the table's waves differ from its facts");
    if (c.Health != 20) f.push_back("start health is " + std::to_string(c.Health) + ", not 20");
    // The constant holds the start money plus 7642, so the accepted range of StartCash is 7732 to
    // 7932.
    const int money = c.StartCash - 7642;
    if (money < 90 || money > 290) f.push_back("start money " + std::to_string(money) + " is not 90 to 290");
    if (c.gameGlobalTimeMax <= 0) f.push_back("the reference time is not positive");
    if (c.mountNumberPrefab < 0 || c.mountNumberPrefab > 4) f.push_back("the tower-base template is not 0 to 4");

    if (v.money.size() != 24 || v.health.size() != 24) f.push_back("a per-type array does not have 24 elements");
    // The range test is written as a negated "inside", so a NaN factor, for which both comparisons
    // are false, is reported too.
    for (std::size_t i = 0; i < v.money.size(); ++i)
        if (!(v.money[i] >= 1.0f && v.money[i] <= 3.0f))
            f.push_back("money factor of type " + std::to_string(i + 1) + " is not 1 to 3");
    for (std::size_t i = 0; i < v.health.size(); ++i)
        if (!(v.health[i] >= 0.65f && v.health[i] <= 9.5f))
            f.push_back("health factor of type " + std::to_string(i + 1) + " is not 0.65 to 9.5");
    if (v.towers.size() != 6) f.push_back("tower availability does not have 6 elements");
    for (int t : v.towers)
        if (t != 4 && t != -1) f.push_back("tower availability holds " + std::to_string(t) + ", not 4 or -1");
}

void checkActivity(const MapView& v, std::vector<std::string>& f) {
    const MapFacts& facts = *v.facts;
    const int W = v.constants.countWaves, R = v.constants.CountPathLevel;
    // The grid is indexed by wave and road below, so a wrong shape ends this check before any cell
    // is read.
    if (v.activity.rows() != W || v.activity.cols() != R) {
        f.push_back("the activity grid is not waves by roads");
        return;
    }
    for (int w = 0; w < W; ++w) {
        int active = 0;
        for (int r = 0; r < R; ++r) {
            const int a = v.activity(w, r);
            if (a != 0 && a != 1) f.push_back("the activity grid holds " + std::to_string(a));
            // Only a cell holding exactly 1 counts as active; another non-zero value is reported
            // above and treated as inactive.
            active += a == 1;
            const auto& waves = facts.roads[static_cast<std::size_t>(r)].activeWaves;
            const bool listed = std::find(waves.begin(), waves.end(), w + 1) != waves.end();
            // The comparison works in both directions: a road that spawns in an unlisted wave and
            // a listed wave in which it does not spawn are both faults. Grid rows count waves from
            // 0, the facts from 1.
            if (listed != (a == 1)) f.push_back(roadName(r) + ": activity in wave " + std::to_string(w + 1) + " differs from its facts");
        }
        if (active == 0) f.push_back("no road spawns in wave " + std::to_string(w + 1));
    }
}

// The text of every wave string that the design gives, by road and position.
const GivenWave* givenAt(const MapFacts& facts, int road, int string) {
    // The road counts from 0 and the string from 1, so callers holding an index j pass j + 1. Null
    // means the design leaves this string open.
    for (const GivenWave& g : facts.given)
        if (g.road == road && g.string == string) return &g;
    return nullptr;
}

// The rules of one wave string where it stands, string j (from 0) of road
// r on a map of W waves, `run` its entries in the spawn lists.
std::vector<std::string> stringFaults(const MapFacts& facts, int W, int r, int j, const std::string& text,
                                      std::span<const std::array<int, 3>> run) {
    std::vector<std::string> f;
    const RoadFacts& rf = facts.roads[static_cast<std::size_t>(r)];
    const std::string where = roadName(r) + ", wave string " + std::to_string(j + 1) + " \"" + text + "\"";
    const bool isGiven = givenAt(facts, r, j + 1) != nullptr;
    // A road's strings are used up in order, one for each active wave. With active waves 2, 5 and
    // 9, string index 1 belongs to wave 5, and index 3 never spawns and keeps wave 0.
    const bool spawned = j < static_cast<int>(rf.activeWaves.size());
    const int wave = spawned ? rf.activeWaves[static_cast<std::size_t>(j)] : 0;

    const levelrecord::ParsedWave parsed = levelrecord::parseWaveString(text);
    // The raw split is kept beside the parsed items so that the spelling of each item can be
    // tested, and so that a parser result with a different number of items shows up below.
    const std::vector<std::string> words = levelrecord::splitAtCommas(text);
    for (const std::string& w : words)
        if (!wellWritten(w)) f.push_back(where + ": item \"" + w + "\" is not a type with an optional (share)");
    if (parsed.items.size() < 1 || parsed.items.size() > 10 || words.size() != parsed.items.size())
        f.push_back(where + ": holds " + std::to_string(words.size()) + " items, not 1 to 10");
    long long units = 0;
    // An entry with a count below 1 still weighs as one unit against the limit.
    for (const auto& entry : run) units += std::max(entry[2], 1);
    if (units > kMostUnitsInAString)
        f.push_back(where + ": brings " + std::to_string(units) + " units, more than " +
                    std::to_string(kMostUnitsInAString));

    // Item i of the string is matched with entry i of the run, which is why run is tested for
    // length before it is read: a failed expansion can leave it shorter than the items.
    for (std::size_t i = 0; i < parsed.items.size(); ++i) {
        const levelrecord::WaveItem& it = parsed.items[i];
        if (r == 0 ? !isAirType(it.type) : !isGroundType(it.type))
            f.push_back(where + ": type " + std::to_string(it.type) + (r == 0 ? " is not an air type" : " is not a ground type"));
        // What follows applies to bosses alone. Strings fixed by the design may use another share,
        // but they too must yield a single unit when a share is written and must respect the
        // earliest boss wave.
        if (!isBoss(it.type)) continue;
        if (!isGiven && it.share != 0.01f) f.push_back(where + ": a boss without the share 0.01");
        if (it.share != 0.0f && i < run.size() && run[i][2] != 1)
            f.push_back(where + ": a boss with a share gives " + std::to_string(run[i][2]) + " units, not one");
        // The limit is 70 percent of the waves, rounded up by the + 9: with 10 waves a boss may
        // come from wave 7, with 15 waves from wave 11. A string that never spawns has no wave and
        // is exempt.
        if (spawned && wave < (W * 7 + 9) / 10) f.push_back(where + ": a boss before the last waves");
    }
    return f;
}

// Appends one expanded road to `expanded` for each road of the map, in road order and even when
// the expansion reported errors, because the simulation in checkMap pairs these entries with lane
// lengths and activity columns by position.
void checkWaves(const MapView& v, std::vector<std::string>& f, std::vector<THE_WAVES>& expanded) {
    const MapFacts& facts = *v.facts;
    const int W = v.constants.countWaves;
    const auto units = levelrecord::unitFactorsOf(levelrecord::unitEnemyTable());
    bool bossInLastWave = false;

    for (const GivenWave& g : facts.given) {
        // The order of these tests matters: road and string number are proved to be in range
        // before the string is fetched and compared with the given text.
        if (g.road < 0 || g.road >= v.constants.CountPathLevel ||
            g.string < 1 || static_cast<std::size_t>(g.string) > v.waves[static_cast<std::size_t>(g.road)].size() ||
            v.waves[static_cast<std::size_t>(g.road)][static_cast<std::size_t>(g.string - 1)] != g.text)
            f.push_back(roadName(g.road) + ": wave string " + std::to_string(g.string) + " is not \"" + std::string(g.text) + "\"");
    }

    for (int r = 0; r < v.constants.CountPathLevel && r < 5; ++r) {
        const RoadFacts& rf = facts.roads[static_cast<std::size_t>(r)];
        const std::vector<std::string>& strings = v.waves[static_cast<std::size_t>(r)];
        const int n = static_cast<int>(strings.size());
        const int active = static_cast<int>(rf.activeWaves.size());
        if (n != rf.strings) f.push_back(roadName(r) + " carries " + std::to_string(n) + " wave strings, not " + std::to_string(rf.strings));
        if (n < 1 || n < active) f.push_back(roadName(r) + " has fewer wave strings than active waves");
        // The air road alone may carry spare strings; on a ground road each string must have its
        // active wave.
        if (r != 0 && n != active) f.push_back(roadName(r) + " carries wave strings that never spawn");

        // The lists from the expansion are copied back into this road below, so the entry added to
        // `expanded` carries its spawn lists and not just its strings.
        THE_WAVES road = roadWaves(rf, strings);
        const levelrecord::RoadExpansion e = levelrecord::expandRoad(road, units);
        for (const std::string& err : e.errors) f.push_back(roadName(r) + ": " + err);
        road.UnitType = e.types;
        road.UnitInterval = e.intervals;
        road.UnitCount = e.counts;
        expanded.push_back(road);

        // Starts again at zero for each road, so a road is measured only against its own earlier
        // waves.
        double hardest = 0.0;
        // Position in the road's spawn lists, carried on from string to string. In these lists -1
        // closes the run of a string: with types 3, 4, -1, 5, -1 the first string takes entries 0
        // and 1, and the second begins at index 3.
        std::size_t entry = 0;
        for (int j = 0; j < n; ++j) {
            const std::string& text = strings[static_cast<std::size_t>(j)];
            const std::string where = roadName(r) + ", wave string " + std::to_string(j + 1) + " \"" + text + "\"";
            const bool isGiven = givenAt(facts, r, j + 1) != nullptr;
            const bool spawned = j < active;
            const int wave = spawned ? rf.activeWaves[static_cast<std::size_t>(j)] : 0;

            // The string's run in the spawn lists, entry by item.
            std::vector<std::array<int, 3>> run;
            for (; entry < e.types.size() && e.types[entry] != -1; ++entry)
                run.push_back({e.types[entry], e.intervals[entry], e.counts[entry]});
            // Steps over the closing -1. Without it the next string's run would start on the
            // separator and come out empty. Past the end of the lists the loop above simply finds
            // nothing.
            ++entry;

            const std::vector<std::string> faults = stringFaults(facts, W, r, j, text, run);
            f.insert(f.end(), faults.begin(), faults.end());
            if (spawned && wave == W)
                for (const levelrecord::WaveItem& it : levelrecord::parseWaveString(text).items)
                    bossInLastWave = bossInLastWave || isBoss(it.type);

            // Waves grow: no string the map maker wrote is markedly easier
            // than one the road brought before, at the strength the
            // description asks for each (a string made at 50 percent weighs
            // double here). Strings written by hand are the author's own.
            const bool byHand = v.description && v.description->handWave(r, j + 1);
            // Strings left out here neither get tested nor raise the mark, so an especially hard
            // given wave does not force the made waves after it to match it.
            if (!isGiven && !byHand && spawned) {
                const int percent = v.description ? v.description->strengthIn(wave) : 100;
                // Scales the weight back to full strength before comparing, so a wave that was
                // asked to be weak is not reported for being weak: at 50 percent the factor is 2,
                // at 200 percent it is 0.5.
                const double usual = percent == 100 ? 1.0 : 100.0 / percent;
                const StringWeight wt = weighString(facts, r, j, text);
                const double difficulty = wt.difficulty * usual;
                // A tenth less than the hardest string so far is tolerated. After a string of
                // 1000, one of 950 passes and one of 850 is a fault. The mark never falls, so a
                // slow decline over several waves is caught as well.
                if (difficulty < 0.9 * hardest)
                    f.push_back(where + ": easier than the road's waves before it (" + std::to_string(static_cast<long long>(difficulty)) +
                                " against " + std::to_string(static_cast<long long>(hardest)) + ")");
                hardest = std::max(hardest, difficulty);
            }
        }
    }
    // One boss on one road in the final wave is enough; strings that never spawn do not count.
    if (!bossInLastWave) f.push_back("the last wave brings no boss");
}

// Besides reporting faults, this fills the longest lane and the mean point spacing of each road.
// checkMap reads the longest lanes afterwards for its simulation, so this has to run before it.
void checkLanes(const MapView& v, MapReport& report) {
    std::vector<std::string>& f = report.faults;
    const MapFacts& facts = *v.facts;
    const int R = v.constants.CountPathLevel;
    // Gives the box for a lane the design ends inside the map, or null for a lane that must leave
    // the frame.
    auto endsInside = [&](int r, int k) -> const LaneEndsInside* {
        for (const LaneEndsInside& e : facts.endsInside)
            if (e.road == r && e.lane == k + 1) return &e;
        return nullptr;
    };
    // The facts name a pair of equal lanes once, in either order, so both orders are tried.
    auto equalTo = [&](int r, int k, int r2, int k2) {
        for (const EqualLanes& e : facts.equalLanes) {
            if (e.road == r && e.lane == k + 1 && e.sameRoad == r2 && e.sameLane == k2 + 1) return true;
            if (e.road == r2 && e.lane == k2 + 1 && e.sameRoad == r && e.sameLane == k + 1) return true;
        }
        return false;
    };

    // Goes over all five possible roads and not just the map's own, so that points left on a road
    // the map lacks are found.
    for (int r = 0; r < 5; ++r) {
        for (int k = 0; k < 4; ++k) {
            const std::vector<int>& lane = v.lanes[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)];
            const std::string name = laneName(r, k);
            if (r >= R) {
                if (!lane.empty()) f.push_back(name + " exists on a map of " + std::to_string(R) + " roads");
                continue;
            }
            if (lane.size() % 2 != 0) f.push_back(name + " has an odd number of integers");
            const int points = static_cast<int>(lane.size() / 2);
            const int want = facts.roads[static_cast<std::size_t>(r)].lanePoints[static_cast<std::size_t>(k)];
            if (points != want) f.push_back(name + " has " + std::to_string(points) + " points, not " + std::to_string(want));
            if (points < 9 || points > 74) f.push_back(name + " has " + std::to_string(points) + " points, not 9 to 74");
            // Stops before the first and last points are read and before the spacing divides by
            // points - 1, which would be zero for a single point.
            if (points < 2) continue;
            for (int i = 0; i < points; ++i) {
                const int x = lane[2 * i], y = lane[2 * i + 1];
                if (x < -71 || x > 1080 || y < -58 || y > 830)
                    f.push_back(name + " point " + std::to_string(i + 1) + " (" + std::to_string(x) + "," + std::to_string(y) + ") lies beyond the art's margin");
                if (i > 0) {
                    const double d = std::hypot(x - lane[2 * i - 2], y - lane[2 * i - 1]);
                    // The distance is measured between neighbouring points, so a repeated point,
                    // at distance 0, is reported here.
                    if (d < 8.0) f.push_back(name + " points " + std::to_string(i) + " and " + std::to_string(i + 1) + " lie " + std::to_string(d) + " pixels apart");
                }
            }
            if (inFrame(lane[0], lane[1])) f.push_back(name + " begins inside the frame");
            const int lx = lane[lane.size() - 2], ly = lane[lane.size() - 1];
            // A forced end must lie in its box, bounds included; a lane without one must finish
            // outside the frame.
            if (const LaneEndsInside* e = endsInside(r, k)) {
                if (lx < e->xMin || lx > e->xMax || ly < e->yMin || ly > e->yMax)
                    f.push_back(name + " ends at " + std::to_string(lx) + "," + std::to_string(ly) + ", outside its given end");
            } else if (inFrame(lx, ly)) {
                f.push_back(name + " ends inside the frame");
            }
            report.longestLane[static_cast<std::size_t>(r)] = std::max(report.longestLane[static_cast<std::size_t>(r)], laneLength(lane));
            // Each lane adds a quarter of its mean step, so after four lanes the sum is the road's
            // average. A lane skipped above adds nothing.
            report.spacing[static_cast<std::size_t>(r)] += laneLength(lane) / (points - 1) / 4.0;
        }
        if (r >= R) continue;

        // Side by side: every lane stays near every other lane of its road
        // (a lane that stops short is not followed to the end).
        const double near = r == 0 ? 48.0 + 30.0 : 24.0 + 20.0;
        for (int k = 0; k < 4; ++k) {
            const std::vector<int>& lane = v.lanes[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)];
            for (int o = 0; o < 4; ++o) {
                const std::vector<int>& other = v.lanes[static_cast<std::size_t>(r)][static_cast<std::size_t>(o)];
                // A lane that stops inside the map is not used as the yardstick, since a full lane
                // would seem to stray from it beyond its end. It is still measured itself against
                // the full lanes.
                if (o == k || endsInside(r, o) || other.size() < 4) continue;
                for (std::size_t i = 0; i + 1 < lane.size(); i += 2) {
                    const double d = distanceToLane(lane[i], lane[i + 1], other);
                    // At most 78 pixels on the air road and 44 on a ground road. Only the first
                    // stray point of each pair of lanes is reported.
                    if (d > near) {
                        f.push_back(laneName(r, k) + " strays " + std::to_string(static_cast<int>(d)) + " pixels from lane " + std::to_string(o + 1) +
                                    " at " + std::to_string(lane[i]) + "," + std::to_string(lane[i + 1]));
                        break;
                    }
                }
            }
        }
    }

    // Lanes the design makes equal are equal, in arrays of their own; all
    // others differ.
    for (int r = 0; r < R; ++r) {
        for (int k = 0; k < 4; ++k) {
            // Starting at the same road, and there at the next lane, visits each pair once and
            // never compares a lane with itself. Two roads have eight lanes and so 28 pairs.
            for (int r2 = r; r2 < R; ++r2) {
                for (int k2 = (r2 == r ? k + 1 : 0); k2 < 4; ++k2) {
                    const auto& a = v.lanes[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)];
                    const auto& b = v.lanes[static_cast<std::size_t>(r2)][static_cast<std::size_t>(k2)];
                    const bool same = a == b;
                    // Faults both ways: lanes that should match but differ, and lanes that match
                    // although the facts do not say so.
                    if (equalTo(r, k, r2, k2) != same)
                        f.push_back(laneName(r, k) + (same ? " equals " : " differs from ") + laneName(r2, k2));
                    const int* pa = v.laneStorage[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)];
                    const int* pb = v.laneStorage[static_cast<std::size_t>(r2)][static_cast<std::size_t>(k2)];
                    // The addresses come from the table because the view's own lanes are copies.
                    // Empty lanes have a null address and are passed over.
                    if (pa && pa == pb) f.push_back(laneName(r, k) + " shares its array with " + laneName(r2, k2));
                }
            }
        }
    }
}

void checkGround(const MapView& v, std::span<const std::uint8_t> grid, MapReport& report) {
    std::vector<std::string>& f = report.faults;
    // Accepts the bare cells or the cells with one trailing byte. Any other size ends the check,
    // since the count below reads a fixed number of bytes.
    if (grid.size() != gridtool::kGridFileBytes && grid.size() != gridtool::kGridCellBytes) {
        f.push_back("the grid holds " + std::to_string(grid.size()) + " bytes, not 98,305");
        return;
    }
    if (grid.size() == gridtool::kGridFileBytes && grid.back() != 0) f.push_back("the grid's trailing byte is not 0");
    std::size_t set = 0;
    // Counts set bits, one for each buildable cell. The loop stops at the cell bytes so that the
    // trailing byte cannot affect the share.
    for (std::size_t i = 0; i < gridtool::kGridCellBytes; ++i) set += static_cast<std::size_t>(__builtin_popcount(grid[i]));
    report.buildableShare = static_cast<double>(set) / static_cast<double>(gridtool::kGridCells);

    // Nothing buildable on or within 20 pixels of a ground lane.
    std::vector<eng::Vec2> road;
    // Starts at road 1 because air units do not need free ground. The samples stay in points and
    // are used again below to measure how much of the road is in reach.
    for (int r = 1; r < v.constants.CountPathLevel && r < 5; ++r) {
        for (const std::vector<int>& lane : v.lanes[static_cast<std::size_t>(r)]) {
            for (const eng::Vec2 p : levelrecord::sampleLane(lane, 50)) {
                if (p.x < 0.0f || p.y < 0.0f || p.x >= 2048.0f || p.y >= 1536.0f) continue;
                road.push_back(p);
            }
        }
    }
    int under = 0;
    for (const eng::Vec2 p : road) {
        // The sample itself and eight offsets about 40 points away, which is 20 pixels; the
        // diagonal 28, 28 is 39.6 points long.
        static const double kAround[9][2] = {{0, 0}, {40, 0}, {-40, 0}, {0, 40}, {0, -40}, {28, 28}, {-28, 28}, {28, -28}, {-28, -28}};
        for (const auto& d : kAround) {
            if (buildableAt(grid, p.x + d[0], p.y + d[1])) {
                // Only the first offending sample becomes a fault, so a misplaced grid does not
                // flood the report. The position is turned back into design pixels with y down:
                // point (200, 336) is reported as 100,600.
                if (under++ == 0)
                    f.push_back("buildable ground within 20 pixels of a ground lane at design " + std::to_string(static_cast<int>(p.x / 2)) +
                                "," + std::to_string(static_cast<int>(768 - p.y / 2)));
                break;
            }
        }
    }

    // Room to build: machine guns and mortars (the widest base), each
    // kind side by side.
    auto sideBySide = [&](double r) {
        // Fills the map greedily, row by row on a 16-point raster, keeping each site that fits and
        // stands clear of those already kept. A cleverer packing might hold more, so the count is
        // a number of bases that surely fit, not the maximum.
        std::vector<std::pair<double, double>> placed;
        for (double y = r; y <= 1536.0 - r; y += 16.0) {
            for (double x = r; x <= 2048.0 - r; x += 16.0) {
                if (!towerFits(grid, x, y, r)) continue;
                bool apart = true;
                for (const auto& [mx, my] : placed)
                    if ((mx - x) * (mx - x) + (my - y) * (my - y) <= 4.0 * r * r) apart = false;
                // Centres must be more than two radii apart; touching bases do not count. With
                // radius 64 the next site in a row is therefore 144 points on, the first raster
                // step beyond 128.
                if (apart) placed.push_back({x, y});
            }
        }
        return static_cast<int>(placed.size());
    };
    // Radii in points. The second run begins with an empty list, so the two counts are independent
    // and do not describe guns and mortars standing together.
    report.gunSites = sideBySide(64.0);
    report.mortarSites = sideBySide(90.0);
    if (report.gunSites < kMinGunSites)
        f.push_back("room for only " + std::to_string(report.gunSites) + " machine guns side by side");
    if (report.mortarSites < kMinMortarSites)
        f.push_back("room for only " + std::to_string(report.mortarSites) + " mortars side by side");

    // The roads lie within a machine gun's reach (120 pixels) of ground it
    // can stand on.
    const int cols = 2048 / 64 + 1, rows = 1536 / 64 + 1;
    // Sites sorted into squares of 64 points, 33 columns by 25 rows, so that each road sample
    // below looks at nearby squares instead of the whole map. Here sites may overlap, because the
    // question is where a gun could stand, not how many.
    std::vector<std::vector<std::pair<double, double>>> sites(static_cast<std::size_t>(cols * rows));
    for (double y = 64.0; y <= 1536.0 - 64.0; y += 16.0)
        for (double x = 64.0; x <= 2048.0 - 64.0; x += 16.0)
            if (towerFits(grid, x, y, 64.0))
                sites[static_cast<std::size_t>(static_cast<int>(y / 64) * cols + static_cast<int>(x / 64))].push_back({x, y});
    std::size_t reached = 0, samples = 0;
    // Every tenth sample is enough for a share and keeps the search short.
    for (std::size_t i = 0; i < road.size(); i += 10) {
        const eng::Vec2 p = road[i];
        ++samples;
        const int cx = static_cast<int>(p.x / 64), cy = static_cast<int>(p.y / 64);
        bool found = false;
        // Four squares each way are enough: a site within 230 points is at most 230 / 64, or about
        // 3.6, squares away, so its index differs by no more than 4. A longer reach needs a wider
        // window.
        for (int dy = -4; dy <= 4 && !found; ++dy)
            for (int dx = -4; dx <= 4 && !found; ++dx) {
                const int gx = cx + dx, gy = cy + dy;
                if (gx < 0 || gy < 0 || gx >= cols || gy >= rows) continue;
                for (const auto& [sx, sy] : sites[static_cast<std::size_t>(gy * cols + gx)])
                    if ((sx - p.x) * (sx - p.x) + (sy - p.y) * (sy - p.y) <= 230.0 * 230.0) {
                        found = true;
                        break;
                    }
            }
        reached += found;
    }
    // With no ground samples inside the map the share is set to 1, which avoids dividing by zero
    // and raises no fault here.
    report.roadInReach = samples ? static_cast<double>(reached) / static_cast<double>(samples) : 1.0;
    if (report.roadInReach < kMinRoadInReach)
        f.push_back("only " + std::to_string(static_cast<int>(report.roadInReach * 100)) + "% of the ground roads lie within a machine gun's reach");
}

}  // namespace

// Judges one string without the rest of its road, so rules that compare waves, such as growth from
// wave to wave, are not applied. An empty result means the string keeps its own rules.
std::vector<std::string> waveStringFaults(const MapFacts& facts, int road, int string, const std::string& text) {
    if (road < 0 || static_cast<std::size_t>(road) >= facts.roads.size() || string < 1 ||
        string > facts.roads[static_cast<std::size_t>(road)].strings)
        return {roadName(road) + " has no wave string " + std::to_string(string)};
    const levelrecord::ParsedWave parsed = levelrecord::parseWaveString(text);
    // An unreadable string returns with the parser's reason alone and is not expanded.
    if (!parsed.ok()) return {roadName(road) + ", wave string " + std::to_string(string) + " \"" + text + "\": " + parsed.error};
    std::vector<std::array<int, 3>> run;
    for (const SpawnEntry& e : expandString(facts.roads[static_cast<std::size_t>(road)], string - 1, text))
        run.push_back({e.type, e.interval, e.count});
    return stringFaults(facts, facts.countWaves, road, string - 1, text, run);
}

// The view keeps a pointer to `facts`, so they must outlive it.
MapView viewOf(LevelTable& table, const MapFacts& facts) {
    MapView v;
    v.facts = &facts;
    v.constants = table.constants();
    // Rebuilds the table's wave, money, health, tower and activity data before it is read below; a
    // change made to those earlier is replaced.
    table.InitData();
    for (int r = 0; r < 5; ++r) {
        const auto lanes = table.lanesOfRoad(r);
        for (int k = 0; k < 4; ++k) {
            v.lanes[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)] = *lanes[static_cast<std::size_t>(k)];
            // Remembers where the table itself keeps the points, for comparison only. Null marks
            // an empty lane, whose data pointer would say nothing.
            v.laneStorage[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)] =
                lanes[static_cast<std::size_t>(k)]->empty() ? nullptr : lanes[static_cast<std::size_t>(k)]->data();
        }
    }
    v.roadsInTable = static_cast<int>(table.arrayWaves.size());
    for (std::size_t r = 0; r < table.arrayWaves.size() && r < 5; ++r) v.waves[r] = table.arrayWaves[r].WAVES;
    v.money = table.MONEY_UNIT_COEFFICIENT;
    v.health.assign(table.DIFFICULTY_UNIT_HEALTH_COEFFICIENT.begin(), table.DIFFICULTY_UNIT_HEALTH_COEFFICIENT.end());
    v.towers.assign(table.IsTowers.begin(), table.IsTowers.end());
    v.activity = table.THE_WAVES_PATH;
    return v;
}

MapReport checkMap(const MapView& v, std::span<const std::uint8_t> grid) {
    MapReport report;
    if (!v.facts) {
        report.faults.push_back("no facts");
        return report;
    }
    checkScalars(v, report.faults);
    if (!report.faults.empty()) return report;  // the rest would read out of range
    checkActivity(v, report.faults);
    std::vector<THE_WAVES> expanded;
    checkWaves(v, report.faults, expanded);
    checkLanes(v, report);

    // Slot lists: simulated with every wave called early.
    std::vector<double> lengths;
    // Lane lengths are in design pixels and the simulation is given points: a longest lane of 600
    // pixels becomes 1200.
    for (int r = 0; r < v.constants.CountPathLevel; ++r) lengths.push_back(2.0 * report.longestLane[static_cast<std::size_t>(r)]);
    // checkActivity has already reported a grid with the wrong number of waves; the simulation is
    // left out in that case, and the peaks keep their initial values.
    if (v.activity.rows() == v.constants.countWaves) {
        report.peaks = simulateEarlyCalls(expanded, v.activity, lengths);
        if (report.peaks.ground > kGroundSlots)
            report.faults.push_back(std::to_string(report.peaks.ground) + " ground units alive at once in wave " +
                                    std::to_string(report.peaks.groundWave) + ", more than the " + std::to_string(kGroundSlots) + " slots");
        if (report.peaks.air > kAirSlots)
            report.faults.push_back(std::to_string(report.peaks.air) + " air units alive at once in wave " +
                                    std::to_string(report.peaks.airWave) + ", more than the " + std::to_string(kAirSlots) + " slots");
    }
    // An empty grid means the ground is not judged: no fault is added, and the building sites,
    // buildable share and reach in the report stay as they were initialised.
    if (!grid.empty()) checkGround(v, grid, report);
    return report;
}

}  // namespace mapauthoring
