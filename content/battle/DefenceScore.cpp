/*
 * Plays build scripts on a fixed set of seeds and turns the battles into scores that can be
 * compared. Results are cached by script text and seed, so a pair that was played without error is
 * not played again. Results can also be put into the cache unplayed, marked as inherited, and
 * confirm later replays those and compares the final states. The two functions at the end work out
 * how far a battle got into its plan and whether two plans agree up to that point.
 */
#include "content/battle/DefenceScore.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

namespace content::battle {

int PlanScore::won() const {
    return static_cast<int>(std::count_if(seeds.begin(), seeds.end(), [](const SeedResult& r) { return r.won; }));
}

// A lost battle counts as 0 whatever health it reports. Without seeds the answer is 0, not the
// starting maximum.
int PlanScore::leastHealth() const {
    int least = std::numeric_limits<int>::max();
    for (const SeedResult& r : seeds) least = std::min(least, r.won ? r.health : 0);
    return seeds.empty() ? 0 : least;
}

// Complete scores go before incomplete ones, then the worst seed decides, and the sum only breaks
// ties. A worst of 5 with a sum of 20 beats a worst of 4 with a sum of 90. Equal scores give false
// both ways.
bool betterScore(const PlanScore& a, const PlanScore& b) {
    if (a.complete != b.complete) return a.complete;
    if (a.worst != b.worst) return a.worst > b.worst;
    return a.sum > b.sum;
}

PlanEvaluator::PlanEvaluator(BattleWorkers& workers, std::vector<std::uint64_t> seeds)
    : workers_(workers), seeds_(std::move(seeds)) {}

// A floor of minus infinity drops nothing, so all the seeds are played.
PlanScore PlanEvaluator::evaluate(const std::string& script) {
    std::vector<std::size_t> order(seeds_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    return evaluate({script}, -std::numeric_limits<double>::infinity(), order).front();
}

// `order` holds indices into seeds_, not seeds. Scores come back in the order of `scripts`,
// however the battles finish.
std::vector<PlanScore> PlanEvaluator::evaluate(const std::vector<std::string>& scripts, double floor,
                                               const std::vector<std::size_t>& order) {
    // Each plan plays its seeds one after the other, in `order`, so that
    // one below the floor spares the rest; the plans take turns, so that as
    // many battles run at once as there are plans.
    struct Playing {
        // Shared with the tasks handed out, so the text is not copied for each battle.
        std::shared_ptr<const std::string> script;
        std::size_t next = 0;  // into order
        bool running = false, dropped = false;
        std::vector<std::optional<SeedResult>> results;
    };
    std::vector<Playing> plans(scripts.size());
    for (std::size_t i = 0; i < scripts.size(); ++i) {
        plans[i].script = std::make_shared<const std::string>(scripts[i]);
        plans[i].results.resize(seeds_.size());
    }
    auto record = [&](Playing& p, std::size_t seedIndex, const SeedResult& r) {
        p.results[seedIndex] = r;
        // A score equal to the floor stays in; only one below it drops the plan.
        if (seedScore(r) < floor) p.dropped = true;
    };
    // Gives the next battle to play, looking at the plans in order. An empty answer means that
    // nothing can start now, which may only be because the plans left each have a battle running.
    auto nextTask = [&]() -> std::optional<BattleWorkers::Task> {
        for (std::size_t i = 0; i < plans.size(); ++i) {
            Playing& p = plans[i];
            // Uses up cached results first, which may finish or drop the plan without any battle.
            while (!p.running && !p.dropped && p.next < order.size()) {
                const std::size_t s = order[p.next];
                const auto hit = cache_.find({*p.script, seeds_[s]});
                if (hit == cache_.end()) break;
                ++p.next;
                record(p, s, hit->second);
            }
            if (p.running || p.dropped || p.next >= order.size()) continue;
            // `next` stays on this seed until the result is in. With one battle at a time for each
            // plan, the result handler can read the seed's index from it.
            p.running = true;
            return BattleWorkers::Task{seeds_[order[p.next]], p.script, i};
        }
        return std::nullopt;
    };
    // Both callbacks change the plans, the cache and the counters without a lock of their own, so
    // they rely on being called one at a time.
    workers_.run(nextTask, [&](const BattleWorkers::Task& t, SeedResult r) {
        Playing& p = plans[t.tag];
        const std::size_t s = order[p.next];
        ++p.next;
        p.running = false;
        r.seed = t.seed;
        for (const auto& [name, n] : r.boosts) mostBoosts_ = std::max(mostBoosts_, n);
        // A failed battle is not cached, so a later evaluation plays it again. Its result still
        // counts in the score of this call.
        if (r.error.empty()) cache_[{*p.script, t.seed}] = r;
        else failures_.push_back("seed " + std::to_string(t.seed) + ": " + r.error);
        record(p, s, r);
    });
    std::vector<PlanScore> out(plans.size());
    for (std::size_t i = 0; i < plans.size(); ++i) {
        PlanScore& score = out[i];
        // Complete: played on every seed (`order` may name only some).
        score.complete = !plans[i].dropped && std::all_of(plans[i].results.begin(), plans[i].results.end(),
                                                          [](const auto& r) { return r.has_value(); });
        // Worst and sum cover just the seeds that have a result, so for a dropped plan they are
        // partial figures.
        score.worst = std::numeric_limits<double>::infinity();
        for (const auto& r : plans[i].results) {
            if (!r) continue;
            const double v = seedScore(*r);
            score.worst = std::min(score.worst, v);
            score.sum += v;
        }
        // Results are stored by seed index, so this list follows seeds_ and not the order of play.
        if (score.complete)
            for (const auto& r : plans[i].results) score.seeds.push_back(*r);
    }
    return out;
}

// emplace leaves an existing entry alone, so a result that was really played is not replaced by an
// inherited one.
void PlanEvaluator::inherit(const std::string& script, std::uint64_t seed, SeedResult result) {
    result.inherited = true;
    cache_.emplace(std::make_pair(script, seed), std::move(result));
}

// Inherited entries are copied and then taken out of the cache, or evaluate would find them there
// and play nothing. A replay that fails leaves no entry and counts as differing. `differ` is added
// to and not cleared, and the return value looks at the whole of it, so it should come in empty.
bool PlanEvaluator::confirm(const std::string& script, std::vector<std::uint64_t>& differ) {
    std::vector<std::size_t> order;
    std::vector<SeedResult> before;
    for (std::size_t i = 0; i < seeds_.size(); ++i) {
        const auto it = cache_.find({script, seeds_[i]});
        if (it == cache_.end() || !it->second.inherited) continue;
        order.push_back(i);
        before.push_back(it->second);
        cache_.erase(it);
    }
    if (order.empty()) return true;
    evaluate({script}, -std::numeric_limits<double>::infinity(), order);
    for (std::size_t k = 0; k < order.size(); ++k) {
        const auto it = cache_.find({script, seeds_[order[k]]});
        if (it == cache_.end() || it->second.stateHash != before[k].stateHash) differ.push_back(seeds_[order[k]]);
    }
    return differ.empty();
}

// The swap empties the list, so each failure is handed out once.
std::vector<std::string> PlanEvaluator::takeFailures() {
    std::vector<std::string> out;
    out.swap(failures_);
    return out;
}

namespace {

bool sameTower(const PlanTower& a, const PlanTower& b) {
    return a.type == b.type && a.point.x == b.point.x && a.point.y == b.point.y && a.target == b.target &&
           a.boostFrom == b.boostFrom;
}

}  // namespace

// Compares steps 0 to `reached` inclusive, as the step still waited for shapes the battle too.
// With reached = 3, four steps must agree, along with the towers they name, and later ones may
// differ. If just one plan ends within that stretch they differ; if both end at the same step they
// agree. `reached` must not be negative.
bool playsTheSame(const Plan& a, const Plan& b, int reached) {
    const std::size_t length = static_cast<std::size_t>(reached) + 1;
    for (std::size_t i = 0; i < length; ++i) {
        const bool inA = i < a.steps.size(), inB = i < b.steps.size();
        if (inA != inB) return false;
        if (!inA) break;
        const PlanStep& x = a.steps[i];
        const PlanStep& y = b.steps[i];
        if (x.kind != y.kind || x.tower != y.tower || x.notBeforeWave != y.notBeforeWave) return false;
        if (!sameTower(a.towers[static_cast<std::size_t>(x.tower)], b.towers[static_cast<std::size_t>(y.tower)]))
            return false;
    }
    return true;
}

// The waiting line counts from 1, so 4 means that three steps were played and step index 3 was
// waiting. 0 means that none was waiting, and the whole plan counts as reached. The min covers a
// waiting line that lies beyond the plan's steps.
int stepReached(const Plan& plan, const SeedResult& r) {
    const int steps = static_cast<int>(plan.steps.size());
    return r.firstWaitingLine > 0 ? std::min(r.firstWaitingLine - 1, steps) : steps;
}

}  // namespace content::battle
