#pragma once
// How the defence search (DefenceSearch.h) stands a plan: its battles on
// every seed boiled down to a score that must hold on the worst seed, and
// the evaluator that plays plans through the battle workers, keeping every
// result and sparing the battles a plan cannot change.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "content/battle/DefenceEvaluation.h"
#include "content/battle/DefencePlan.h"

namespace content::battle {

// A plan's standing over the seeds, in the order of the evaluator's seeds.
struct PlanScore {
    bool complete = false;  // played on every seed (not dropped early)
    double worst = -1e9;    // the worst seed's score (when not complete: at most this)
    double sum = 0.0;
    std::vector<SeedResult> seeds;  // complete: one a seed, in order
    int won() const;
    bool wonAll() const { return complete && won() == static_cast<int>(seeds.size()); }
    int leastHealth() const;
};
// Whether `a` is the better plan: the better worst seed, then the better sum.
bool betterScore(const PlanScore& a, const PlanScore& b);

// Plays plans on the seeds through the workers, keeping every result.
class PlanEvaluator {
public:
    PlanEvaluator(BattleWorkers& workers, std::vector<std::uint64_t> seeds);
    // Each script played on the seeds in `order` (indices into the seeds);
    // a script is dropped once a seed scores below `floor`.
    std::vector<PlanScore> evaluate(const std::vector<std::string>& scripts, double floor,
                                    const std::vector<std::size_t>& order);
    PlanScore evaluate(const std::string& script);
    long battles() const { return workers_.battles(); }
    std::size_t cached() const { return cache_.size(); }
    // The most boosts any one tower made in a battle played so far.
    int mostBoosts() const { return mostBoosts_; }
    // Takes `result` as script's battle on seed `seed` without playing it:
    // the caller knows the script plays the battle that gave it.
    void inherit(const std::string& script, std::uint64_t seed, SeedResult result);
    // Plays the seeds of `script` whose results were inherited, and keeps
    // what they played; false (with the seeds in `differ`) when a battle
    // came out otherwise.
    bool confirm(const std::string& script, std::vector<std::uint64_t>& differ);
    // The battles that failed since the last call ("seed 3: ..."). A failed
    // battle is not kept: a worker killed under it says nothing of the plan.
    std::vector<std::string> takeFailures();

private:
    BattleWorkers& workers_;
    std::vector<std::uint64_t> seeds_;
    std::map<std::pair<std::string, std::uint64_t>, SeedResult> cache_;
    int mostBoosts_ = 0;
    std::vector<std::string> failures_;
};

// How far a battle of `plan` got along its chain (played as written by
// planScript with no header): the step it waited at when the battle ended,
// or the number of steps when it played them all.
int stepReached(const Plan& plan, const SeedResult& r);
// Whether plan `b` plays the battle that plan `a` played when `a`'s chain
// got no further than step `reached` (it waited there till the end): the
// two hold the same steps up to it, with the same towers. What follows was
// never played, and the lines of towers never built wait without doing
// anything; so the search does not play that battle again.
bool playsTheSame(const Plan& a, const Plan& b, int reached);
}  // namespace content::battle
