#pragma once
// The defence search's moves over plans (DefencePlan.h): a first plan built
// greedily from the best spots, and the small changes the search tries on
// a plan, every one of them seeded.

#include "content/battle/DefenceCandidates.h"
#include "content/battle/DefencePlan.h"

namespace content::battle {

// A first plan: towers of the map's types, each on the best spot left for
// its type (with `random`, one of the few best), the first ones built from
// the start money, then one more tower and one upgrade at a time, then
// every tower upgraded stage by stage; every tower boosted whenever charged.
Plan greedyPlan(const MapCandidates& candidates, SearchRandom* random = nullptr);

// One change to `plan`: a tower moved to another spot (near or among the
// best), its type changed, two steps swapped, an upgrade or a build moved
// earlier or later, a build or an upgrade put in or taken out, a tower's
// targeting or the wave its boosts start changed. The plan comes back
// normalised; false when no change could be made.
bool mutate(Plan& plan, const MapCandidates& candidates, SearchRandom& random);

// Whether a tower of `type` at `point` stands clear of every tower of the
// plan but `except`.
bool spotClear(const Plan& plan, const MapCandidates& candidates, int type, eng::Vec2 point, int except = -1);

}  // namespace content::battle
