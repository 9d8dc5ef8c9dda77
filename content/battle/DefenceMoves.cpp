/*
 * Builds a first defence plan and then varies it by small random edits. Both work on a Plan, a
 * list of towers plus a list of steps that point into it by index, and both take spots from the
 * per-type candidate lists, which are read as best first. A spot is accepted if its base clears
 * the towers already planned, whether or not their build has come up yet. Edits may leave steps in
 * an order that cannot be played, such as an upgrade ahead of its build, because normalise puts
 * that right before the plan is handed back. Random choices draw from the SearchRandom passed in,
 * so the sequence of draws is part of the result.
 */
#include "content/battle/DefenceMoves.h"

#include <algorithm>

#include "battle/Tower.h"

namespace content::battle {

namespace {

constexpr int kGreedyTowers = 14;
constexpr int kStages = Tower::MAX_UPGRADE_STAGE;
// The first plan's order of types: cheap guns first, a rocket launcher
// early (the only tower that reaches aircraft), the dear ones later.
constexpr int kTypeOrder[] = {101, 101, 102, 101, 104, 102, 106, 101, 103, 102, 104, 105, 101, 106};

// Counts over the whole plan, not just its live part, so that a new upgrade cannot take a tower
// past its last stage.
int upgradesOf(const Plan& plan, int tower) {
    int n = 0;
    for (const PlanStep& s : plan.steps)
        if (s.tower == tower && s.kind == PlanStep::Kind::Upgrade) ++n;
    return n;
}

// Position of the tower's build in the step list, or -1 when the plan has none.
int buildIndex(const Plan& plan, int tower) {
    for (std::size_t i = 0; i < plan.steps.size(); ++i)
        if (plan.steps[i].tower == tower && plan.steps[i].kind == PlanStep::Kind::Build) return static_cast<int>(i);
    return -1;
}

// Indices of the steps of one kind.
std::vector<int> stepsOf(const Plan& plan, PlanStep::Kind kind) {
    std::vector<int> out;
    for (std::size_t i = 0; i < plan.steps.size(); ++i)
        if (plan.steps[i].kind == kind) out.push_back(static_cast<int>(i));
    return out;
}

// A spot of `type` clear of the plan: one of the `nearest` spots closest
// to `near` (when given), else one of the best, the better ones likelier.
const Candidate* pickSpot(const Plan& plan, const MapCandidates& c, int type, const eng::Vec2* near, int except,
                          SearchRandom& random, int nearest = 6) {
    const auto it = c.byType.find(type);
    if (it == c.byType.end() || it->second.empty()) return nullptr;
    const std::vector<Candidate>& spots = it->second;
    std::vector<const Candidate*> open;
    // With `near` given, the very spot the tower stands on is left out, or a move could end where
    // it began. The comparison is exact because tower points are copied from candidates unchanged.
    for (const Candidate& s : spots)
        if (spotClear(plan, c, type, s.point, except) &&
            !(near && s.point.x == near->x && s.point.y == near->y))
            open.push_back(&s);
    if (open.empty()) return nullptr;
    if (near) {
        // The stable sort keeps spots at equal distance in their listed order, best first, so the
        // same seed picks the same spot.
        std::stable_sort(open.begin(), open.end(), [&](const Candidate* a, const Candidate* b) {
            return eng::Vec2::distance(a->point, *near) < eng::Vec2::distance(b->point, *near);
        });
        return open[static_cast<std::size_t>(random.below(std::min<int>(nearest, static_cast<int>(open.size()))))];
    }
    // Biased to the best: the least of two draws.
    const int n = static_cast<int>(open.size());
    // With four open spots the first comes up with chance 7/16 and the last with 1/16. The minimum
    // is the same whichever of the two draws is made first.
    return open[static_cast<std::size_t>(std::min(random.below(n), random.below(n)))];
}

// Draws evenly among the types that have at least one spot. 0 stands for "none", and callers test
// for it.
int randomType(const MapCandidates& c, SearchRandom& random) {
    std::vector<int> usable;
    for (int t : c.types)
        if (c.byType.count(t) && !c.byType.at(t).empty()) usable.push_back(t);
    return usable.empty() ? 0 : usable[static_cast<std::size_t>(random.below(static_cast<int>(usable.size())))];
}

// Steps refer to towers by index, so taking one out of the list shifts the later ones down. With
// tower 2 removed, its own steps go first and a step for tower 3 then names tower 2. Erasing the
// steps after renumbering would hit the wrong tower.
void removeTower(Plan& plan, int tower) {
    std::erase_if(plan.steps, [&](const PlanStep& s) { return s.tower == tower; });
    plan.towers.erase(plan.towers.begin() + tower);
    for (PlanStep& s : plan.steps)
        if (s.tower > tower) --s.tower;
}

}  // namespace

// A type without a shape cannot be placed and gives false, while a planned tower without a shape
// is passed over and blocks nothing. The cost grows with the number of towers, since each one is
// compared in turn.
bool spotClear(const Plan& plan, const MapCandidates& c, int type, eng::Vec2 point, int except) {
    const TowerShape* mine = c.shape(type);
    if (!mine) return false;
    for (std::size_t i = 0; i < plan.towers.size(); ++i) {
        if (static_cast<int>(i) == except) continue;
        const TowerShape* other = c.shape(plan.towers[i].type);
        if (other && !basesClear(*mine, point, *other, plan.towers[i].point)) return false;
    }
    return true;
}

// Without `random` the result depends on the candidates alone. With it, the order of types and the
// choice among the first clear spots vary from call to call. The plan comes back empty when no
// type has a spot.
Plan greedyPlan(const MapCandidates& c, SearchRandom* random) {
    Plan plan;
    std::vector<int> order;
    for (int t : kTypeOrder)
        if (c.byType.count(t) && !c.byType.at(t).empty()) order.push_back(t);
    std::vector<int> usable;
    for (int t : c.types)
        if (c.byType.count(t) && !c.byType.at(t).empty()) usable.push_back(t);
    if (usable.empty()) return plan;
    // Types missing from this map leave the order short, so it is filled by going round the usable
    // ones. The early return above matters here, as an empty list would make the modulo divide by
    // zero.
    for (std::size_t k = 0; order.size() < static_cast<std::size_t>(kGreedyTowers); ++k)
        order.push_back(usable[k % usable.size()]);
    order.resize(kGreedyTowers);
    // Four swaps of neighbours loosen the order without losing its shape. The draw stops at 12, so
    // that i + 1 stays within the 14 entries.
    if (random)
        for (int k = 0; k < 4; ++k) {
            const auto i = static_cast<std::size_t>(random->below(kGreedyTowers - 1));
            std::swap(order[i], order[i + 1]);
        }
    for (int type : order) {
        const Candidate* spot = nullptr;
        const std::vector<Candidate>& spots = c.byType.at(type);
        int seen = 0;
        // How many clear spots to skip: 0 to 2 with `random`, otherwise none.
        const int choose = random ? random->below(3) : 0;
        for (const Candidate& s : spots) {
            if (!spotClear(plan, c, type, s.point)) continue;
            // Set before the test, so that too few clear spots still give one. With `choose` at 2
            // and only two spots clear, the second is taken.
            spot = &s;
            if (seen++ == choose) break;
        }
        // A type with no room left is passed over, so the plan may hold fewer than 14 towers.
        if (!spot) continue;
        PlanTower t;
        t.type = type;
        t.point = spot->point;
        t.boostFrom = 1;
        plan.towers.push_back(t);
    }
    const int n = static_cast<int>(plan.towers.size());
    // What the start money buys, then a tower and an upgrade at a time.
    int first = 0, money = c.startMoney;
    while (first < n) {
        const TowerShape* s = c.shape(plan.towers[static_cast<std::size_t>(first)].type);
        // The first tower is taken whatever it costs, so `first` is at least 1 when there are any
        // towers. The pairing of builds with upgrades below relies on that.
        if (first > 0 && (!s || s->price > money)) break;
        money -= s ? s->price : 0;
        ++first;
    }
    auto add = [&](PlanStep::Kind kind, int tower) { plan.steps.push_back({kind, tower, 0}); };
    for (int i = 0; i < first; ++i) add(PlanStep::Kind::Build, i);
    // Each further build is followed by the upgrade of a tower built `first` places earlier. With
    // first = 3, the build of tower 3 brings the upgrade of tower 0, the build of tower 4 that of
    // tower 1, and so on.
    for (int i = first; i < n; ++i) {
        add(PlanStep::Kind::Build, i);
        add(PlanStep::Kind::Upgrade, i - first);
    }
    // The last `first` towers had no partner in the loop above and get their first upgrade here.
    // After this each tower has exactly one, which is why the stages below start at 2.
    for (int i = std::max(n - first, 0); i < n; ++i) add(PlanStep::Kind::Upgrade, i);
    for (int stage = 2; stage <= kStages; ++stage)
        for (int i = 0; i < n; ++i) add(PlanStep::Kind::Upgrade, i);
    normalise(plan);
    return plan;
}

// `live` is the number of leading steps that matter, and edits are aimed at those and at the
// towers they build. When false is returned the plan is untouched. True says that an edit was
// made, not that the plan differs: swapping a build with the upgrade right after it is undone by
// normalise.
bool mutate(Plan& plan, const MapCandidates& c, SearchRandom& random, int live) {
    // Kinds of change and how often each is tried.
    enum Move { Near, Far, Type, Swap, ShiftUpgrade, ShiftBuild, AddBuild, AddUpgrade, DropBuild, DropUpgrade, Target, Boost };
    static constexpr struct {
        Move move;
        int weight;
    } kMoves[] = {{Near, 30}, {Far, 10}, {Type, 10}, {Swap, 20}, {ShiftUpgrade, 20}, {ShiftBuild, 15},
                  {AddBuild, 15}, {AddUpgrade, 15}, {DropBuild, 7}, {DropUpgrade, 10}, {Target, 7}, {Boost, 10}};
    int total = 0;
    for (const auto& m : kMoves) total += m.weight;
    int draw = random.below(total);
    Move move = Near;
    // Walks the weights until the draw falls inside one. A draw of 35 passes Near (30), leaving 5,
    // which is below Far's 10, so Far is chosen.
    for (const auto& m : kMoves) {
        if (draw < m.weight) {
            move = m.move;
            break;
        }
        draw -= m.weight;
    }
    const int allTowers = static_cast<int>(plan.towers.size());
    const int allSteps = static_cast<int>(plan.steps.size());
    // The steps and towers that count: the first `live` steps, and the
    // towers they build (towers are numbered in build order).
    if (random.chance(0.1)) live = allSteps;
    // At least one step counts when the plan has any, even with `live` at 0, and never more than
    // there are.
    const int steps = std::clamp(live, std::min(allSteps, 1), allSteps);
    // Counting the builds is enough to know which towers are live, because a normalised plan
    // numbers them in build order: three builds mean towers 0 to 2. A plan that was not normalised
    // would break this.
    int towers = 0;
    for (int i = 0; i < steps; ++i)
        if (plan.steps[static_cast<std::size_t>(i)].kind == PlanStep::Kind::Build) ++towers;
    if (towers == 0) towers = std::min(allTowers, 1);
    auto shiftStep = [&](int from) {
        // One to six places, either way. The clamp can bring the step back to where it was, which
        // counts as no change. Otherwise `to` is the step's final index, valid after the erase
        // since it is at most allSteps - 1.
        const int by = (random.below(6) + 1) * (random.chance(0.5) ? 1 : -1);
        const int to = std::clamp(from + by, 0, allSteps - 1);
        if (to == from) return false;
        const PlanStep s = plan.steps[static_cast<std::size_t>(from)];
        plan.steps.erase(plan.steps.begin() + from);
        plan.steps.insert(plan.steps.begin() + to, s);
        return true;
    };
    bool changed = false;
    switch (move) {
        case Near:
        case Far: {
            if (towers == 0) break;
            const int t = random.below(towers);
            PlanTower& tower = plan.towers[static_cast<std::size_t>(t)];
            const eng::Vec2 at = tower.point;
            // `t` is passed as the exception, so the tower may move to a spot that overlaps its
            // present one.
            if (const Candidate* s = pickSpot(plan, c, tower.type, move == Near ? &at : nullptr, t, random)) {
                tower.point = s->point;
                changed = true;
            }
            break;
        }
        case Type: {
            if (towers == 0 || c.types.size() < 2) break;
            const int t = random.below(towers);
            PlanTower& tower = plan.towers[static_cast<std::size_t>(t)];
            const int type = randomType(c, random);
            if (type == 0 || type == tower.type) break;
            const eng::Vec2 at = tower.point;
            // The new type has its own list of spots and perhaps another base size, so the tower
            // goes to one of the three nearest clear spots of that type.
            if (const Candidate* s = pickSpot(plan, c, type, &at, t, random, 3)) {
                tower.type = type;
                tower.point = s->point;
                changed = true;
            }
            break;
        }
        case Swap: {
            if (steps < 2) break;
            const int i = random.below(steps);
            // Mostly a partner at most two places away, which is a gentle change of order; three
            // times in ten any live step.
            const int j = random.chance(0.7) ? std::clamp(i + random.below(5) - 2, 0, steps - 1) : random.below(steps);
            if (i == j) break;
            std::swap(plan.steps[static_cast<std::size_t>(i)], plan.steps[static_cast<std::size_t>(j)]);
            changed = true;
            break;
        }
        case ShiftUpgrade:
        case ShiftBuild: {
            std::vector<int> of = stepsOf(plan, move == ShiftUpgrade ? PlanStep::Kind::Upgrade : PlanStep::Kind::Build);
            std::erase_if(of, [&](int i) { return i >= steps; });
            if (of.empty()) break;
            changed = shiftStep(of[static_cast<std::size_t>(random.below(static_cast<int>(of.size())))]);
            break;
        }
        case AddBuild: {
            const int type = randomType(c, random);
            const Candidate* s = type ? pickSpot(plan, c, type, nullptr, -1, random) : nullptr;
            if (!s) break;
            PlanTower t;
            t.type = type;
            t.point = s->point;
            t.boostFrom = 1;
            plan.towers.push_back(t);
            const int at = random.below(steps + 1);
            // `allTowers` was counted before the push, so it is the new tower's index. The build
            // may land ahead of others, which leaves the numbering out of build order until
            // normalise runs.
            plan.steps.insert(plan.steps.begin() + at, PlanStep{PlanStep::Kind::Build, allTowers, 0});
            changed = true;
            break;
        }
        case AddUpgrade: {
            if (towers == 0) break;
            const int t = random.below(towers);
            if (upgradesOf(plan, t) >= kStages) break;
            const int b = buildIndex(plan, t);
            if (b < 0 || b >= steps) break;
            // Lands somewhere after the build and no later than the end of the live part. With b =
            // 2 and steps = 6, `at` runs from 3 to 6.
            const int at = b + 1 + random.below(steps - b);
            plan.steps.insert(plan.steps.begin() + at, PlanStep{PlanStep::Kind::Upgrade, t, 0});
            changed = true;
            break;
        }
        case DropBuild: {
            // The last tower is never taken out.
            if (towers < 1 || allTowers <= 1) break;
            removeTower(plan, random.below(towers));
            changed = true;
            break;
        }
        case DropUpgrade: {
            std::vector<int> of = stepsOf(plan, PlanStep::Kind::Upgrade);
            std::erase_if(of, [&](int i) { return i >= steps; });
            if (of.empty()) break;
            plan.steps.erase(plan.steps.begin() + of[static_cast<std::size_t>(random.below(static_cast<int>(of.size())))]);
            changed = true;
            break;
        }
        case Target: {
            if (towers == 0) break;
            PlanTower& tower = plan.towers[static_cast<std::size_t>(random.below(towers))];
            const int mode = 1 + random.below(3);
            if (mode == tower.target) break;
            tower.target = mode;
            changed = true;
            break;
        }
        case Boost: {
            if (towers == 0) break;
            PlanTower& tower = plan.towers[static_cast<std::size_t>(random.below(towers))];
            int from = tower.boostFrom;
            // A tower without boosts gets a starting wave drawn from the whole battle. One that
            // has them loses them one time in five, and otherwise its start moves by one to three
            // waves, held between 1 and the last wave. The max keeps that range valid when the
            // wave count is 0.
            if (from == 0) from = 1 + random.below(std::max(c.countWaves, 1));
            else if (random.chance(0.2)) from = 0;
            else from = std::clamp(from + (random.below(3) + 1) * (random.chance(0.5) ? 1 : -1), 1, std::max(c.countWaves, 1));
            if (from == tower.boostFrom) break;
            tower.boostFrom = from;
            changed = true;
            break;
        }
    }
    if (changed) normalise(plan);
    return changed;
}

}  // namespace content::battle
