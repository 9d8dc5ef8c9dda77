/*
 * Turns plans into build scripts and back, and keeps them in one fixed order. normalise is the
 * common ground: reading a script ends with it, and writing one relies on what it guarantees,
 * namely step indices that are in range and builds that come before the other steps of their
 * tower. Scripts refer to towers by name and plans by index, so each direction makes its own
 * mapping between the two. The random generator at the end stands apart from this and uses integer
 * arithmetic with a fixed width, so its sequence does not depend on the machine.
 */
#include "content/battle/DefencePlan.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace content::battle {

namespace {

const char* namePrefix(int type) {
    switch (type) {
        case 101: return "gun";
        case 102: return "rocket";
        case 103: return "nitrogen";
        case 104: return "lightning";
        case 105: return "flame";
        case 106: return "mortar";
        default: return "tower";
    }
}

// Any mode other than 2 or 3 is written as "nearest".
const char* targetWord(int mode) { return mode == 2 ? "strong" : mode == 3 ? "weak" : "nearest"; }

// %g drops trailing zeros and keeps at most six significant digits, so 12.5 is written "12.5" and
// 300 is written "300".
std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// Scores the tower's spot afresh rather than keeping the reach in the plan. Adding 0.5 before the
// cast rounds to the nearest whole point, so a reach of 7.6 and 12.2 on road 1 reads "road 1
// 8/12". Road 0 is the air road.
std::string reachComment(const MapCandidates& c, const PlanTower& t) {
    const Candidate spot = c.score(t.type, t.point);
    std::string out;
    for (const RoadReach& r : spot.reach) {
        if (!out.empty()) out += ", ";
        out += (r.road == 0 ? std::string("air road") : "road " + std::to_string(r.road)) + " " +
               std::to_string(static_cast<int>(r.first + 0.5f)) + "/" + std::to_string(static_cast<int>(r.last + 0.5f));
    }
    return out.empty() ? "reaches no road" : out;
}

}  // namespace

// One pass over the steps, with the state of each tower kept beside it. For example, upgrade 0,
// build 1, build 0 becomes build 1, build 0, upgrade 0, and after renumbering reads build 0, build
// 1, upgrade 1. Normalising the result again with the same limit changes nothing.
void normalise(Plan& plan, int maxUpgrades) {
    const std::size_t n = plan.towers.size();
    std::vector<bool> built(n, false), sold(n, false);
    std::vector<int> upgrades(n, 0);
    std::vector<std::vector<PlanStep>> early(n);  // steps met before their tower's build
    std::vector<PlanStep> out;
    // Takes an upgrade or a sale of a tower that is already built. Whatever follows the sale is
    // dropped, a second sale included, and so are upgrades beyond the limit.
    auto place = [&](const PlanStep& s) {
        const auto t = static_cast<std::size_t>(s.tower);
        if (sold[t]) return;
        if (s.kind == PlanStep::Kind::Upgrade) {
            if (upgrades[t] >= maxUpgrades) return;
            ++upgrades[t];
        } else {
            sold[t] = true;
        }
        out.push_back(s);
    };
    for (const PlanStep& s : plan.steps) {
        // Steps that point at no tower are dropped here, so the indexing below needs no further
        // checks.
        if (s.tower < 0 || static_cast<std::size_t>(s.tower) >= n) continue;
        const auto t = static_cast<std::size_t>(s.tower);
        if (s.kind == PlanStep::Kind::Build) {
            // A second build of the same tower is dropped; the first one sets its place.
            if (built[t]) continue;
            built[t] = true;
            out.push_back(s);
            // Held steps follow directly after the build, in the order they were met and under the
            // same limits. If a sale was among them, an upgrade held after it is lost.
            for (const PlanStep& e : early[t]) {
                PlanStep moved = e;
                moved.notBeforeWave = std::max(moved.notBeforeWave, 0);
                place(moved);
            }
            early[t].clear();
        } else if (!built[t]) {
            // If no build ever comes, the held steps are never written out and vanish with the
            // tower.
            early[t].push_back(s);
        } else {
            place(s);
        }
    }
    // Towers numbered in build order; the unbuilt ones go.
    std::vector<int> renumber(n, -1);
    std::vector<PlanTower> towers;
    // Old indices are still needed here to fetch the towers, so the steps are rewritten in a pass
    // of their own afterwards. Each step kept belongs to a built tower, so none is left with -1.
    for (PlanStep& s : out) {
        if (s.kind != PlanStep::Kind::Build) continue;
        renumber[static_cast<std::size_t>(s.tower)] = static_cast<int>(towers.size());
        towers.push_back(plan.towers[static_cast<std::size_t>(s.tower)]);
    }
    for (PlanStep& s : out) s.tower = renumber[static_cast<std::size_t>(s.tower)];
    plan.towers = std::move(towers);
    plan.steps = std::move(out);
}

// The count takes in the tower itself and so starts at 1. With types 101, 101, 102, 101, index 3
// is "gun3". `index` must be a valid tower, and taking out an earlier tower of the same type
// changes the name.
std::string towerName(const Plan& plan, int index) {
    int count = 0;
    for (int i = 0; i <= index && static_cast<std::size_t>(i) < plan.towers.size(); ++i)
        if (plan.towers[static_cast<std::size_t>(i)].type == plan.towers[static_cast<std::size_t>(index)].type) ++count;
    return namePrefix(plan.towers[static_cast<std::size_t>(index)].type) + std::to_string(count);
}

// Writes the steps first, then targeting, then boosts. Steps are used to index the towers without
// a check, so the plan should have been normalised.
std::string planScript(const Plan& plan, const ScriptStyle& style) {
    std::string out = style.header;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < plan.towers.size(); ++i) names.push_back(towerName(plan, static_cast<int>(i)));
    const bool comments = style.candidates != nullptr;
    if (comments && !plan.steps.empty())
        out += "# The plan, line after line as the money comes in (a build's comment: the points of\n"
               "# each road in its reach, at its first stage / its last).\n";
    for (const PlanStep& s : plan.steps) {
        const PlanTower& t = plan.towers[static_cast<std::size_t>(s.tower)];
        std::string line = "then ";
        // Waves 0 and 1 hold nothing back, so no wait is written for them.
        if (s.notBeforeWave > 1) line += "wave " + std::to_string(s.notBeforeWave) + " ";
        switch (s.kind) {
            case PlanStep::Kind::Build:
                line += "build " + names[static_cast<std::size_t>(s.tower)] + " " + towerWord(t.type) + " " +
                        number(t.point.x) + " " + number(t.point.y);
                if (comments) line += "  # " + reachComment(*style.candidates, t);
                break;
            case PlanStep::Kind::Upgrade: line += "upgrade " + names[static_cast<std::size_t>(s.tower)]; break;
            case PlanStep::Kind::Sell: line += "sell " + names[static_cast<std::size_t>(s.tower)]; break;
        }
        out += line + "\n";
    }
    bool anyTarget = false;
    for (std::size_t i = 0; i < plan.towers.size(); ++i) {
        // Mode 1 is the default and needs no line.
        if (plan.towers[i].target == 1) continue;
        if (comments && !anyTarget) out += "# Targeting, once each tower stands.\n";
        anyTarget = true;
        out += "from wave 1 target " + names[i] + " " + targetWord(plan.towers[i].target) + "\n";
    }
    bool anyBoost = false;
    for (std::size_t i = 0; i < plan.towers.size(); ++i) {
        if (plan.towers[i].boostFrom <= 0) continue;
        // Tower i takes its own count when the list reaches that far, and the common one
        // otherwise. The count includes the "from" line, so 3 gives one "from" and two "then"
        // lines, and 0 leaves the chain out.
        const int lines = i < style.boostLinesOf.size() ? style.boostLinesOf[i] : style.boostLines;
        if (lines <= 0) continue;
        if (comments && !anyBoost) out += "# Boosts: each from its wave on, whenever it has charged.\n";
        anyBoost = true;
        out += "from wave " + std::to_string(plan.towers[i].boostFrom) + " boost " + names[i] + "\n";
        for (int k = 1; k < lines; ++k) out += "then boost " + names[i] + "\n";
    }
    return out;
}

// Names are resolved as the lines are read, so a line naming a tower not built above it is dropped
// with a note. A later build under the same name takes the name over, and the lines after it go to
// the new tower.
PlanFromScript planFromScript(const BuildScript& script) {
    PlanFromScript out;
    std::map<std::string, int> index;
    auto note = [&](const BuildStep& s, const std::string& what) {
        out.notes.push_back("line " + std::to_string(s.line) + ": " + what);
    };
    // The wave a line waits for, as a step of the chain.
    auto waveOf = [&](const BuildStep& s) {
        const bool waits = s.when == BuildStep::When::Then || s.when == BuildStep::When::From;
        const BuildStep::When when = waits ? s.after : s.when;
        if (when == BuildStep::When::Wave) return s.at > 1 ? s.at : 0;
        if (s.at > 0) note(s, "tick " + std::to_string(s.at) + " dropped: the plan waits for waves, not ticks");
        return 0;
    };
    for (const BuildStep& s : script.steps) {
        // True for lines that already fit the chain. Other build, upgrade and sell lines are taken
        // in at their place in the script, with a note.
        const bool chained = s.when == BuildStep::When::Then ||
                             (s.when == BuildStep::When::Tick && s.at == 0) ||
                             (s.when == BuildStep::When::Wave && s.at <= 1);
        if (s.action == BuildStep::Action::Build) {
            index[s.name] = static_cast<int>(out.plan.towers.size());
            PlanTower t;
            t.type = s.towerType;
            t.point = s.point;
            out.plan.towers.push_back(t);
        }
        const auto it = index.find(s.name);
        if (it == index.end()) {
            note(s, s.name + " is not built before this line; dropped");
            continue;
        }
        PlanTower& tower = out.plan.towers[static_cast<std::size_t>(it->second)];
        switch (s.action) {
            case BuildStep::Action::Build:
            case BuildStep::Action::Upgrade:
            case BuildStep::Action::Sell: {
                if (!chained) note(s, "a line of its own time made a step of the chain");
                PlanStep step;
                step.kind = s.action == BuildStep::Action::Build     ? PlanStep::Kind::Build
                            : s.action == BuildStep::Action::Upgrade ? PlanStep::Kind::Upgrade
                                                                     : PlanStep::Kind::Sell;
                step.tower = it->second;
                step.notBeforeWave = waveOf(s);
                out.plan.steps.push_back(step);
                break;
            }
            case BuildStep::Action::Target:
                // A plan holds one targeting mode for each tower, with no wave, so the last target
                // line read wins.
                if (waveOf(s) > 0) note(s, "the targeting now holds from the tower's build");
                tower.target = s.targetMode;
                break;
            case BuildStep::Action::Boost: {
                // A "then boost" with no time of its own goes on with its
                // chain; the chain's first line says from when.
                const bool goesOn = s.when == BuildStep::When::Then && s.after == BuildStep::When::Tick && s.at == 0;
                // Without a start known so far, the line falls through and sets the boosts to
                // begin at wave 1.
                if (goesOn && tower.boostFrom > 0) break;
                const int wave = std::max(waveOf(s), 1);
                // The earliest wave named wins: lines for wave 7 and then wave 4 leave 4. The 0
                // has to be tested apart, since it means "never" and would otherwise pass for the
                // smallest.
                if (tower.boostFrom == 0 || wave < tower.boostFrom) tower.boostFrom = wave;
                break;
            }
        }
    }
    // Must come last, because `index` holds tower positions that renumbering may change.
    normalise(out.plan);
    return out;
}

std::uint64_t SearchRandom::next() {
    // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// When n is 0 or less no number is drawn, so the sequence does not advance.
int SearchRandom::below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

// The top 53 bits, as many as a double holds exactly, divided by 2^53. The result is at least 0
// and below 1, so chance(0) is never true and chance(1) always is.
double SearchRandom::unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

}  // namespace content::battle
