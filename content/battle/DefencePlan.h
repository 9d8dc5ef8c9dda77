#pragma once
// A defence as the search holds it: the towers (type, spot, targeting, from
// which wave they are boosted) and one ordered list of steps (build,
// upgrade, sell) that a player plays as the money comes in. Written out as
// a build script (BuildScript.h): the steps as one chain of "then" lines,
// each tower's targeting as a "from wave 1 target" line, and each boosted
// tower's boosts as a chain of its own, "from wave W boost" and then one
// "then boost" after another, so that it is boosted whenever its boost has
// charged.

#include <cstdint>
#include <string>
#include <vector>

#include "content/battle/BuildScript.h"
#include "content/battle/DefenceCandidates.h"

namespace content::battle {

struct PlanTower {
    int type = 0;
    eng::Vec2 point;
    int target = 1;     // 1 nearest (the game's default), 2 strong, 3 weak
    int boostFrom = 0;  // boosted from this wave on; 0: never
};

struct PlanStep {
    enum class Kind { Build, Upgrade, Sell };
    Kind kind = Kind::Build;
    int tower = 0;          // index into Plan::towers
    int notBeforeWave = 0;  // "then wave N": not before wave N (0: none)
};

struct Plan {
    std::vector<PlanTower> towers;
    std::vector<PlanStep> steps;
};

// Puts a plan in its one written order: a tower without a build goes, each
// tower's upgrades and sale come after its build (an upgrade before it
// would hold the whole chain up for ever), no tower has more upgrades than
// it has stages, nothing follows its sale, and towers are numbered in the
// order they are built. Two plans that play alike come out equal.
void normalise(Plan& plan, int maxUpgrades = 4);

// The script's name of tower `index` ("gun2", "rocket1", ...): its type's
// word and how many of that type the plan builds up to it.
std::string towerName(const Plan& plan, int index);

struct ScriptStyle {
    // Lines of each boost chain ("from" and the "then"s): enough for the
    // longest battle. `boostLines`, when not empty, gives each tower's own.
    int boostLines = 12;
    std::vector<int> boostLinesOf;
    // A comment block at the top, and a comment on each build with the
    // reach of its spot (from `candidates`, when given).
    std::string header;
    const MapCandidates* candidates = nullptr;
};

// The plan as a build script's text.
std::string planScript(const Plan& plan, const ScriptStyle& style = {});

// A plan read from a build script: what a chain of "then" lines (or lines
// at tick 0 or wave 1) builds, upgrades and sells, in order; each tower's
// targeting from its "target" line and its boosts from the first wave one
// of its boost lines names. A line the plan cannot hold as written (a build
// at a later tick or wave, which the plan makes a step of its chain, with
// its wave; a tick it cannot hold) is told in `notes`.
struct PlanFromScript {
    Plan plan;
    std::vector<std::string> notes;
};
PlanFromScript planFromScript(const BuildScript& script);

// Seeded random numbers of the search (the same seed, the same search on
// every machine).
class SearchRandom {
public:
    explicit SearchRandom(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E019ULL) {}
    std::uint64_t next();
    // 0 to n - 1 (0 when n <= 0).
    int below(int n);
    // 0 to 1.
    double unit();
    bool chance(double p) { return unit() < p; }

private:
    std::uint64_t state_;
};

}  // namespace content::battle
