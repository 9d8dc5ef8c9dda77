/*
 * Turns a map description, or a compiled level table, into a MadeMap: lanes, wave strings, ground
 * picture, grid and report. makeMap parses the text, refuses what the map's facts do not allow,
 * builds the lanes road by road and then rewrites the waves with shrinking budgets until a trial
 * check finds room in the slot lists. makeFromTable reads lanes and waves out of the table
 * instead. Both end in finish, which draws and checks the settled content. Views and spans point
 * into the MadeContent they were built from, so it must stay alive and unchanged while they are in
 * use.
 */
#include "levels/authoring/MapMaker.h"

#include <algorithm>

#include "battle/GridTool.h"
#include "levels/GroundArt.h"
#include "levels/authoring/LaneMaker.h"
#include "levels/authoring/MapDescription.h"
#include "levels/authoring/ReviewArt.h"
#include "levels/authoring/WaveWriter.h"

namespace mapauthoring {

std::string descriptionPath(int map) { return "content/levels/maps/map" + std::to_string(map) + ".txt"; }
// Named after the table class, not the map number as the other paths are.
std::string sourcePath(const TableClass& cls) {
    return "levels/generated/" + std::string(cls.facts().className) + "_content.cpp";
}
std::string groundPath(int map) { return "content/levels/level" + std::to_string(map) + "_grid.png"; }
std::string gridPath(int map) { return "content/levels/level" + std::to_string(map) + "_grid.bin"; }
std::string reviewPath(int map) { return "content/levels/review/map" + std::to_string(map) + ".png"; }

// Maps 0 and 1 fall outside and keep the content compiled into their tables.
bool madeFromDescription(const TableClass& cls) { return cls.map >= 2; }

namespace {

// The content as the table holds it, pointing into `made`.
MapContent spansOf(const MadeContent& made) {
    // Copies no points: the lanes of `made` must outlive the table's use of the result.
    MapContent c;
    for (std::size_t r = 0; r < 5; ++r)
        for (std::size_t k = 0; k < 4; ++k) c.lanes[r][k] = made.lanes[r][k];
    return c;
}

// Starts from the table's own view and lays the made lanes and waves over it, so content can be
// checked before it is compiled into the table. `description` is null for a map made from its
// table.
MapView viewWith(LevelTable& table, const MapFacts& facts, const MadeContent& made, const MapDescription* description) {
    MapView v = viewOf(table, facts);
    v.description = description;
    v.lanes = made.lanes;
    v.waves = made.waves;
    // An empty lane gets an explicit null, because data() of an empty vector need not be null. The
    // other pointers lead into `made`, not into the copy in v.lanes, so the view must not outlive
    // `made`.
    for (std::size_t r = 0; r < 5; ++r)
        for (std::size_t k = 0; k < 4; ++k)
            v.laneStorage[r][k] = made.lanes[r][k].empty() ? nullptr : made.lanes[r][k].data();
    return v;
}

// Pictures and checks of a map whose content is settled.
void finish(MadeMap& out, LevelTable& table, const MapFacts& facts, int map, bool withGround,
            const MapDescription* description) {
    const MapView view = viewWith(table, facts, out.content, description);
    // The lanes go into the table first, since the drawing gets nothing but the table. The grid is
    // read back from the picture, which keeps the two in agreement. Without ground, the check
    // below gets an empty grid.
    if (withGround) {
        table.setLanes(spansOf(out.content));
        out.ground = groundart::drawBuildableGround(table);
        out.grid = gridtool::gridFromImage(out.ground);
        out.review = drawReview(view, out.ground, map);
    }
    out.report = checkMap(view, out.grid);
}

// What is wrong with the description's strength, hand-written strings and
// heaviest types on this map; empty when nothing is.
std::string leversFault(const MapFacts& facts, const MapDescription& d) {
    const int roads = static_cast<int>(facts.roads.size());
    auto at = [](int line) { return "line " + std::to_string(line) + ": "; };
    // A start beyond the last wave would never take effect, so it is refused: "from wave 12" fails
    // on a map of 10 waves.
    for (const MapDescription::Strength& s : d.strength)
        if (s.fromWave > facts.countWaves)
            return at(s.line) + "the map has " + std::to_string(facts.countWaves) + " waves, none numbered " +
                   std::to_string(s.fromWave);
    for (const MapDescription::HandWave& w : d.handWaves) {
        // Must come before the lookup below, which uses the road number as an index.
        if (w.road >= roads) return at(w.line) + "road " + std::to_string(w.road) + " is not a road of this map";
        const RoadFacts& rf = facts.roads[static_cast<std::size_t>(w.road)];
        if (w.string > rf.strings)
            return at(w.line) + "road " + std::to_string(w.road) + " carries " + std::to_string(rf.strings) +
                   " wave strings, not " + std::to_string(w.string);
        for (const GivenWave& g : facts.given)
            if (g.road == w.road && g.string == w.string)
                return at(w.line) + "road " + std::to_string(w.road) + "'s wave string " + std::to_string(w.string) +
                       " is the design's own, \"" + std::string(g.text) + "\", and stays as it is";
        // Only the last string is concerned: a finale beside hand-written earlier strings is
        // accepted.
        if (w.string == rf.strings && !d.finale[static_cast<std::size_t>(w.road)].empty())
            return at(w.line) + "road " + std::to_string(w.road) +
                   "'s last wave string is written here: its bosses go in it, not in a finale";
        // Tested last, once road and string are known to exist and to be free. Only the first
        // fault is reported.
        const std::vector<std::string> faults = waveStringFaults(facts, w.road, w.string, w.text);
        if (!faults.empty()) return at(w.line) + faults.front();
    }
    return {};
}

}  // namespace

MadeMap makeMap(const TableClass& cls, std::string_view text) {
    MadeMap out;
    const MapFacts& facts = cls.facts();
    const int roads = static_cast<int>(facts.roads.size());
    std::string why;
    const std::optional<MapDescription> parsed = parseMapDescription(text, why);
    if (!parsed) {
        out.error = descriptionPath(cls.map) + ": " + why;
        return out;
    }
    const MapDescription& d = *parsed;
    // Returns a copy of `out` as it stands, which may already hold lanes or waves, so a caller
    // must look at `error` before using the content.
    auto fail = [&](const std::string& msg) {
        out.error = descriptionPath(cls.map) + ": " + msg;
        return out;
    };
    if (d.map != cls.map) return fail("describes map " + std::to_string(d.map));
    // Road numbers run to 4 whatever the map has: with 3 roads, a centre line for road 3 or 4 is
    // refused here.
    for (int r = roads; r < 5; ++r)
        if (!d.centre[static_cast<std::size_t>(r)].empty()) return fail("road " + std::to_string(r) + " is not a road of this map");
    for (const ForcedEnd& e : d.ends)
        if (e.road >= roads) return fail("an end on road " + std::to_string(e.road) + ", which the map does not have");
    if (const std::string why2 = leversFault(facts, d); !why2.empty()) return fail(why2);

    // Lanes, road by road; a lane the design makes equal to a lane of an
    // earlier road is copied from it.
    for (int r = 0; r < roads; ++r) {
        const RoadFacts& rf = facts.roads[static_cast<std::size_t>(r)];
        LaneRequest req;
        req.centre = d.centre[static_cast<std::size_t>(r)];
        req.points = rf.lanePoints;
        // A spread of 0 means none was given: road 0, the air route, then gets 48 and the ground
        // roads 24.
        req.spread = d.spread[static_cast<std::size_t>(r)] > 0 ? d.spread[static_cast<std::size_t>(r)] : (r == 0 ? 48.0 : 24.0);
        std::array<const EqualLanes*, 4> fromEarlier{};
        int copied = 0;
        for (const EqualLanes& e : facts.equalLanes) {
            if (e.road != r || e.lane < 1 || e.lane > 4) continue;
            if (e.sameRoad == r) {
                // Lanes count from 1 in the facts and from 0 in the request: lane 4 equal to lane
                // 1 of its own road becomes sameAs[3] = 0.
                req.sameAs[static_cast<std::size_t>(e.lane - 1)] = e.sameLane - 1;
            } else if (e.sameRoad < r) {
                fromEarlier[static_cast<std::size_t>(e.lane - 1)] = &e;
                ++copied;
            }
        }
        // Should a lane have two ends, the later one in the list wins.
        for (const ForcedEnd& e : d.ends)
            if (e.road == r) req.ends[static_cast<std::size_t>(e.lane - 1)] = e.at;
        // A road follows earlier roads with all four lanes or with none. A followed road never
        // reaches makeLanes, so a centre line for it would go unused and is refused.
        if (copied == 4) {
            if (!req.centre.empty())
                return fail("road " + std::to_string(r) + " follows the lanes of an earlier road; leave its centre line out");
            // Relies on the roads being made in ascending order: the source lanes are already in
            // out.content. Each lane may come from a different earlier road.
            for (int k = 0; k < 4; ++k) {
                const EqualLanes& e = *fromEarlier[static_cast<std::size_t>(k)];
                out.content.lanes[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)] =
                    out.content.lanes[static_cast<std::size_t>(e.sameRoad)][static_cast<std::size_t>(e.sameLane - 1)];
            }
            continue;
        }
        if (copied != 0) return fail("road " + std::to_string(r) + " follows only some lanes of an earlier road");
        if (req.centre.empty()) return fail("road " + std::to_string(r) + " has no centre line");
        const std::optional<RoadLanes> lanes = makeLanes(req, why);
        if (!lanes) return fail("road " + std::to_string(r) + ": " + why);
        out.content.lanes[static_cast<std::size_t>(r)] = lanes->lanes;
    }

    // Waves: the most units one string brings comes down until no wave,
    // called early, overflows the slot lists.
    std::unique_ptr<LevelTable> table = cls.make();
    WaveBudget budget;
    // Multiplied before dividing, so the integer division drops only the final fraction: 30 units
    // at crowd 125 give 3750 / 100 = 37.
    budget.groundUnits = budget.groundUnits * d.crowd / 100;
    for (;;) {
        WrittenWaves written = writeWaves(facts, d, budget);
        if (!written.error.empty()) return fail(written.error);
        out.content.waves = written.waves;
        // The trial gets an empty grid because no ground is drawn yet; only its slot peaks are
        // used.
        const MapReport trial = checkMap(viewWith(*table, facts, out.content, &d), {});
        // Keeps a tenth of the slots in reserve: of 100 slots, a peak of 90 would pass and 91
        // would not.
        const bool groundFull = trial.peaks.ground > kGroundSlots * 9 / 10;
        const bool airFull = trial.peaks.air > kAirSlots * 9 / 10;
        // One budget drops per pass, ground first, and all strings are written anew. Since each
        // pass lowers a budget or leaves the loop, it must end. The limit is tested before
        // subtracting, so 18 drops to 14 and stays there. If neither budget can drop further, the
        // last strings stand even when a list is still too full.
        if (groundFull && budget.groundUnits > 16) {
            budget.groundUnits -= 4;
        } else if (airFull && budget.airUnits > 3) {
            budget.airUnits -= 1;
        } else {
            break;
        }
    }
    // The budget behind the strings that were kept, after crowd and every reduction.
    out.budgetUsed = budget.groundUnits;

    finish(out, *table, facts, cls.map, true, &d);
    out.source = writeContentSource(facts, out.content, descriptionPath(cls.map));
    return out;
}

MadeMap makeFromTable(const TableClass& cls) {
    MadeMap out;
    const MapFacts& facts = cls.facts();
    std::unique_ptr<LevelTable> table = cls.make();
    // makeMap does without this call because it hands the table lanes of its own; here lanes and
    // waves are both read from the table.
    table->InitData();
    for (int r = 0; r < 5; ++r) {
        const auto lanes = table->lanesOfRoad(r);
        // The points are copied, so the result does not depend on the table, which is destroyed on
        // return.
        for (int k = 0; k < 4; ++k) out.content.lanes[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)] = *lanes[static_cast<std::size_t>(k)];
    }
    for (std::size_t r = 0; r < table->arrayWaves.size() && r < 5; ++r) out.content.waves[r] = table->arrayWaves[r].WAVES;
    // Map 0 gets the report only, without pictures or grid. `source` and `budgetUsed` keep their
    // defaults, as nothing was written.
    finish(out, *table, facts, cls.map, cls.map >= 1, nullptr);
    return out;
}

}  // namespace mapauthoring
