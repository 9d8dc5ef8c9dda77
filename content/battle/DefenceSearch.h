#pragma once
// The defence search behind td_find_defence: a build script for one map
// and difficulty that wins on every seed asked for, found by playing
// battles.
//
// It starts from a given defence or from a plan built greedily from the
// best spots (DefenceCandidates.h, DefenceMoves.h), then climbs: each round
// tries a batch of changed plans, every one played on the seeds (the seed
// their parent plan does worst on first, a plan dropped as soon as one seed
// shows it cannot be taken), and moves on to the best of them when it is
// at least as good as the plan it came from (now and then a little worse,
// to get off a ridge); after many rounds without a new best it starts
// again from the best plan shaken hard, or from a new greedy one. A plan
// scores its worst seed, ties going to the sum over the seeds, so it must
// hold on every seed. Every battle's result is kept, so a plan met again
// costs nothing. All random choices come from the search's own seed, and
// the batches do not depend on how many battles run at once: the same
// arguments give the same search.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "content/battle/DefenceCandidates.h"
#include "content/battle/DefenceEvaluation.h"
#include "content/battle/DefencePlan.h"
#include "content/battle/DefenceScore.h"

namespace content::battle {

struct SearchOptions {
    int map = 0;
    std::string difficulty;
    std::vector<std::uint64_t> seeds{1, 2, 3, 4, 5};
    std::string start;       // a defence to start from (empty: a greedy plan)
    std::string out;         // where the best plan goes, each time it improves
    std::string check;       // --check: only play this script on every seed
    int jobs = 4;            // battles at once (worker processes)
    long budget = 0;         // battles at most (0: no limit)
    double minutes = 0.0;    // real time at most (0: no limit)
    std::uint64_t searchSeed = 1;
    int batch = 8;           // plans tried each round
    int untilHealth = 1;     // done once every seed is won with this much health left
    // The command line, for the output's header.
    std::string commandLine;
};

struct SearchArgs {
    SearchOptions options;
    bool help = false;
    std::string error;
};
SearchArgs parseSearchArgs(const std::vector<std::string>& args);
std::string searchUsage(const std::string& program);

// "1-5", "1,2,7", "3" to seeds, as td_battle_runner reads --seeds
// (parseSeedList) with blanks taken round each item; empty on a malformed
// list.
std::vector<std::uint64_t> parseSeeds(const std::string& text);
// And back, as short as it goes and as --seeds takes it: "1-5", "1,3,7".
std::string seedsText(const std::vector<std::uint64_t>& seeds);


struct SearchResult {
    Plan best;
    PlanScore score;
    std::string script;  // the best plan as written
    long battles = 0;
    double seconds = 0.0;
    int improvements = 0;
    int restarts = 0;
    std::string error;
};

// The search; `say` hears its progress lines. Writes the best plan to
// options.out whenever it improves.
SearchResult searchDefence(const SearchOptions& options, const std::function<void(const std::string&)>& say);

// --check: the script played on every seed; `say` hears a line a seed and
// a summary. True when every seed was won.
bool checkDefence(const SearchOptions& options, const std::function<void(const std::string&)>& say);

}  // namespace content::battle
