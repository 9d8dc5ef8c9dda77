/*
 * Searches for a build script that wins a map on the given seeds by playing battles, or checks one
 * existing script the same way. Command-line words become a SearchOptions, which either
 * searchDefence or checkDefence takes. The search climbs from a start plan: it mutates the current
 * plan in batches, scores the resulting scripts through a PlanEvaluator, and moves on or restarts
 * by those scores. The Search struct carries what its steps share: the boost chain length, the
 * clock and the result with the best plan. That plan goes through keep(), which also writes the
 * output file, so the counters its header prints must be up to date before the call.
 */
#include "content/battle/DefenceSearch.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>

#include "battle/Tower.h"
#include "content/battle/BattleRunner.h"
#include "content/battle/DefenceMoves.h"

namespace content::battle {

namespace {

// A boost charges, then runs.
constexpr int kBoostCycleTicks = Tower::BOOST_RECHARGE_TICKS + Tower::BOOST_TICKS;
// Rounds without a new best before the search starts again elsewhere.
constexpr int kStaleRounds = 30;
// Applies only through parseSearchArgs, when neither --budget nor --minutes was given. A
// SearchOptions filled in by hand keeps budget 0, which done() reads as no limit.
constexpr long kDefaultBudget = 3000;

// Reads plain decimal digits only: a sign, a blank or an empty string is refused. Twenty
// characters is the length of the largest 64-bit number, and leading zeros count towards it. `out`
// is written only on success, so a caller's value survives a failure.
bool wholeNumber(const std::string& s, unsigned long long max, unsigned long long& out) {
    if (s.empty() || s.size() > 20) return false;
    unsigned long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        // Tests for overflow before multiplying, as unsigned arithmetic would wrap unnoticed. With
        // v at 1844674407370955161 a next digit 5 just fits the 64-bit maximum
        // 18446744073709551615, while a 6 lowers the limit to 1844674407370955160 and is refused.
        if (v > (std::numeric_limits<unsigned long long>::max() - static_cast<unsigned>(c - '0')) / 10) return false;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    if (v > max) return false;
    out = v;
    return true;
}

// One seed in a few characters for the progress line. An error hides everything else, since a
// failed battle has no outcome to show; a loss with 45 of 60 killed in wave 7 reads "w7 75%".
std::string shortSeed(const SeedResult& r) {
    if (!r.error.empty()) return "error";
    if (r.won) return "won h" + std::to_string(r.health);
    // Multiplies before dividing, as integer division first would give 0 for every share below the
    // whole. A battle that spawned nothing shows 0 instead of dividing by zero.
    const int share = r.lastSpawned > 0 ? 100 * r.lastKilled / r.lastSpawned : 0;
    return "w" + std::to_string(r.wavesReached) + " " + std::to_string(share) + "%";
}

// Pairs results with seeds by position, so both must be in the same order. It stops at the shorter
// list, which lets a score with fewer results be printed too.
std::string seedsLine(const std::vector<std::uint64_t>& seeds, const PlanScore& s) {
    std::string out;
    for (std::size_t i = 0; i < s.seeds.size() && i < seeds.size(); ++i)
        out += (i ? ", " : "") + std::to_string(seeds[i]) + " " + shortSeed(s.seeds[i]);
    return out;
}

// Uses the steady clock, so a change of the system time neither ends a --minutes search early nor
// prolongs it.
double elapsed(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The file is written whole beside its place and then put there, so a
// search stopped at any moment leaves the last best plan, never half of one;
// a write that fails (a full disk) leaves nothing of itself behind.
bool writeFile(const std::string& path, const std::string& text, std::string& error) {
    // The part file sits in the same directory as its target, which keeps the rename within one
    // file system.
    const std::string part = path + ".part";
    bool whole = false;
    {
        std::ofstream f(part, std::ios::binary | std::ios::trunc);
        f << text;
        // Closed before the state is read: buffered text may reach the disk only now, and a full
        // disk would show up only here. A failed open also leaves the stream in a failed state, so
        // one test covers all three steps.
        f.close();
        whole = static_cast<bool>(f);
    }
    std::error_code ec;
    if (!whole) {
        std::filesystem::remove(part, ec);
        error = "cannot write \"" + part + "\"";
        return false;
    }
    // Replaces an existing file at `path`. The error_code form reports failure through `ec`
    // instead of throwing.
    std::filesystem::rename(part, path, ec);
    if (ec) {
        // The message is built before the clean-up, because the remove below reuses `ec` and would
        // wipe out the reason for the failed rename.
        error = "cannot put the plan in \"" + path + "\": " + ec.message();
        std::filesystem::remove(part, ec);
        return false;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Command line.

std::vector<std::uint64_t> parseSeeds(const std::string& text) {
    // td_battle_runner's seed lists (parseSeedList), blanks taken round
    // each item.
    std::string items;
    // Runs while `at` is at most the size, not below it, so that a trailing comma still yields its
    // empty item. "1," is passed on as "1," and "1, 3 ,7" as "1,3,7"; whether a list is well
    // formed is left to parseSeedList.
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        std::string item = text.substr(at, comma - at);
        // An item of blanks only is emptied here, as the search returns npos and erase then takes
        // everything. The next line copes with that: npos + 1 wraps to 0, and erasing from 0 in an
        // empty string is allowed.
        item.erase(0, item.find_first_not_of(' '));
        item.erase(item.find_last_not_of(' ') + 1);
        // `at` is 0 only for the first item, since later ones start after a comma; this puts a
        // separator before every item but the first, even when the first is empty.
        items += (at == 0 ? "" : ",") + item;
        at = comma + 1;
    }
    return parseSeedList(items).value_or(std::vector<std::uint64_t>{});
}

// A range is used only for three or more seeds, each one above the last: 1,2,3 gives "1-3", but
// 1,2 stays "1,2", and a gap, a duplicate or a falling order gives the plain list. The size test
// also keeps front() and back() from being called on an empty list.
std::string seedsText(const std::vector<std::uint64_t>& seeds) {
    bool run = seeds.size() > 2;
    for (std::size_t i = 1; i < seeds.size(); ++i)
        if (seeds[i] != seeds[i - 1] + 1) run = false;
    if (run) return std::to_string(seeds.front()) + "-" + std::to_string(seeds.back());
    std::string out;
    for (std::size_t i = 0; i < seeds.size(); ++i) out += (i ? "," : "") + std::to_string(seeds[i]);
    return out;
}

std::string searchUsage(const std::string& program) {
    return "Usage: " + program +
           " --map N --difficulty Easy|Medium|Hard --out FILE [--seeds LIST] [--start FILE]\n"
           "       [--jobs J] [--budget BATTLES | --minutes M] [--seed-of-search S] [--batch B]\n"
           "       [--until-health H]\n"
           "       " + program + " --check FILE --map N --difficulty D [--seeds LIST] [--jobs J]\n"
           "\n"
           "Searches for a defence of one map and difficulty, a build script that wins\n"
           "on every seed of LIST, by playing battles as td_battle_runner plays them.\n"
           "It starts from FILE (--start) or from a plan built from the best spots of\n"
           "each tower type, and changes the plan (towers moved, their type changed,\n"
           "steps reordered, builds and upgrades added or removed, targeting and boosts\n"
           "changed), keeping what holds best on the worst seed. The best plan is\n"
           "written to --out each time it improves, with a header saying what it wins;\n"
           "the search can be stopped at any moment.\n"
           "\n"
           "  --map N            map 1 to 21\n"
           "  --difficulty D     Easy, Medium or Hard\n"
           "  --seeds LIST       seeds to win, e.g. 1-5 (the default) or 1,3,7\n"
           "  --start FILE       a build script to start from\n"
           "  --out FILE         where the best plan goes\n"
           "  --jobs J           battles played at once, 0 to 64 (default 4; 0 plays\n"
           "                     them in this process)\n"
           "  --budget BATTLES   stop after about this many battles (default 3000 when\n"
           "                     no --minutes is given)\n"
           "  --minutes M        stop after about M minutes\n"
           "  --seed-of-search S the search's own random seed (default 1): the same\n"
           "                     arguments give the same search\n"
           "  --batch B          plans tried each round, 1 to 64 (default 8)\n"
           "  --until-health H   stop once every seed is won with at least H health\n"
           "                     left (default 1: as soon as every seed is won)\n"
           "  --check FILE       play FILE on every seed and print how each went\n"
           "  --help             this text\n"
           "\n"
           "Exit status: 0 when the plan (found, or checked) wins every seed, 1 when\n"
           "it does not or something failed, 2 for a wrong argument.\n";
}

// Stops at the first bad argument and returns with `error` set; --help returns at once, before
// anything required is checked. A repeated option takes its last value. What depends on several
// options together is checked after the loop, once their order no longer matters.
SearchArgs parseSearchArgs(const std::vector<std::string>& args) {
    SearchArgs out;
    SearchOptions& o = out.options;
    bool seenBudget = false, seenMinutes = false;
    // What only a search takes: a check given one would seem to heed it.
    bool searchOnly = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out.help = true;
            return out;
        }
        static const std::set<std::string> kValued = {"--map",      "--difficulty",     "--seeds", "--start",
                                                      "--out",      "--jobs",           "--budget", "--minutes",
                                                      "--seed-of-search", "--batch",    "--until-health", "--check"};
        // Checked before a value is looked for, so a mistyped last argument is called unknown and
        // not said to lack a value.
        if (!kValued.count(a)) {
            out.error = "unknown argument \"" + a + "\"";
            return out;
        }
        if (i + 1 >= args.size()) {
            out.error = a + " needs a value";
            return out;
        }
        const std::string& v = args[++i];
        searchOnly = searchOnly || a == "--start" || a == "--out" || a == "--budget" || a == "--minutes" ||
                     a == "--seed-of-search" || a == "--batch" || a == "--until-health";
        unsigned long long n = 0;
        // Sets the error and returns a copy of `out`, so that each branch can refuse its value
        // with a single return.
        auto bad = [&](const std::string& what) {
            out.error = a + " takes " + what + ", not \"" + v + "\"";
            return out;
        };
        if (a == "--map") {
            if (!wholeNumber(v, 21, n) || n < 1) return bad("a map number from 1 to 21");
            o.map = static_cast<int>(n);
        } else if (a == "--difficulty") {
            if (v != "Easy" && v != "Medium" && v != "Hard") return bad("Easy, Medium or Hard");
            o.difficulty = v;
        } else if (a == "--seeds") {
            o.seeds = parseSeeds(v);
            if (o.seeds.empty()) return bad("seeds such as 1-5 or 1,3,7");
        } else if (a == "--start" || a == "--out" || a == "--check") {
            if (v.empty()) return bad("a file");
            (a == "--start" ? o.start : a == "--out" ? o.out : o.check) = v;
        } else if (a == "--jobs") {
            if (!wholeNumber(v, 64, n)) return bad("a number from 0 to 64");
            o.jobs = static_cast<int>(n);
        } else if (a == "--budget") {
            if (!wholeNumber(v, 100000000, n) || n < 1) return bad("a number of battles from 1 to 100000000");
            o.budget = static_cast<long>(n);
            seenBudget = true;
        } else if (a == "--minutes") {
            // The whole text must be a number: `end` has to stand at the terminator, so "5x" is
            // refused. strtod also accepts "inf" and "nan", which the isfinite test turns away.
            char* end = nullptr;
            const double m = std::strtod(v.c_str(), &end);
            if (v.empty() || !end || *end != '\0' || !std::isfinite(m) || m <= 0.0 || m > 100000.0)
                return bad("a number of minutes above 0");
            o.minutes = m;
            seenMinutes = true;
        } else if (a == "--seed-of-search") {
            // The full 64-bit range is allowed, 0 included, as any number will do for a random
            // seed.
            if (!wholeNumber(v, ~0ULL, n)) return bad("a whole number");
            o.searchSeed = n;
        } else if (a == "--batch") {
            if (!wholeNumber(v, 64, n) || n < 1) return bad("a number from 1 to 64");
            o.batch = static_cast<int>(n);
        } else if (a == "--until-health") {
            if (!wholeNumber(v, 1000, n) || n < 1) return bad("a health from 1 up");
            o.untilHealth = static_cast<int>(n);
        }
    }
    // Map 0 can stand for "not given" because the option itself accepts only 1 to 21. Only the
    // first of these problems is reported.
    if (o.map == 0) out.error = "--map is needed";
    else if (o.difficulty.empty()) out.error = "--difficulty is needed";
    else if (o.check.empty() && o.out.empty()) out.error = "--out is needed (or --check FILE)";
    else if (!o.check.empty() && searchOnly)
        out.error = "--check plays a script; it takes only --map, --difficulty, --seeds and --jobs";
    else if (!o.start.empty() && !o.out.empty()) {
        // The start is read as a plan, which may play differently from the
        // file as written: the file is not overwritten with it.
        std::error_code ec;
        // Comparing the names catches the plain case; equivalent() catches two spellings of one
        // file, such as "a.txt" and "./a.txt". When the output does not exist yet, it returns
        // false through `ec` and the search goes ahead.
        if (o.start == o.out || std::filesystem::equivalent(o.start, o.out, ec))
            out.error = "--out names the --start file; write the search's plans elsewhere";
    }
    // With --minutes alone the budget stays 0, so time is the only limit; with both given,
    // whichever is reached first ends the search.
    if (!seenBudget && !seenMinutes) o.budget = kDefaultBudget;
    return out;
}

// ---------------------------------------------------------------------------
// The search.

namespace {

// Working state of one search. It holds references to the options and to `say`, so it must not
// outlive the call that made it. searchDefence fills it by position, so the order of the fields
// matters.
struct Search {
    const SearchOptions& o;
    const std::function<void(const std::string&)>& say;
    MapCandidates candidates;
    std::chrono::steady_clock::time_point t0 = std::chrono::steady_clock::now();
    int boostLines = 12;
    SearchResult result;

    // The text played in battles, with no header. It also identifies a plan in the evaluator's
    // store and in a round's set of scripts seen, so anything that changes for each call, such as
    // a time, must stay out of it. Its text depends on boostLines: when that grows, plans in hand
    // have to be rendered and scored again.
    std::string evaluationScript(const Plan& p) const {
        ScriptStyle style;
        style.boostLines = boostLines;
        return planScript(p, style);
    }

    // Matches s.seeds with o.seeds by index. The battle count, improvements and restarts are taken
    // from `result` as it stands at the call.
    std::string header(const PlanScore& s) const {
        std::string h = "# Map " + std::to_string(o.map) + ", " + o.difficulty + ": a defence found by td_find_defence.\n";
        std::vector<std::uint64_t> won;
        for (std::size_t i = 0; i < s.seeds.size(); ++i)
            if (s.seeds[i].won) won.push_back(o.seeds[i]);
        h += "# Seeds " + seedsText(o.seeds) + ": won " + std::to_string(won.size()) + " of " +
             std::to_string(o.seeds.size()) + (won.empty() ? "" : " (" + seedsText(won) + ")") + ".\n";
        for (std::size_t i = 0; i < s.seeds.size(); ++i)
            h += "#   seed " + std::to_string(o.seeds[i]) + ": " + describeSeed(s.seeds[i]) + "\n";
        char buf[160];
        std::snprintf(buf, sizeof buf, "# Found after %ld battles in %.0f s (improvement %d, restart %d), with:\n",
                      result.battles, elapsed(t0), result.improvements, result.restarts);
        h += buf;
        // One comment line, whatever the arguments hold: a line break in
        // one (a file name) would make the rest of it a line of the script.
        std::string command = o.commandLine.empty() ? std::string("td_find_defence") : o.commandLine;
        for (char& ch : command)
            if (ch == '\n' || ch == '\r') ch = ' ';
        h += "#   " + command + "\n";
        h += "# Check it on every seed with:\n#   td_find_defence --check <this file> --map " + std::to_string(o.map) +
             " --difficulty " + o.difficulty + " --seeds " + seedsText(o.seeds) + "\n\n";
        return h;
    }

    // The plan as written for people: a header, the reach of every build,
    // and each boost chain only as long as the battles used it (the lines
    // cut never ran on any seed, so the script plays the same).
    std::string written(const Plan& plan, const PlanScore& s) const {
        ScriptStyle style;
        style.header = header(s);
        style.candidates = &candidates;
        for (std::size_t i = 0; i < plan.towers.size(); ++i) {
            // The battle results count boosts by tower name, so the name made here must be the one
            // the played script used.
            const std::string name = towerName(plan, static_cast<int>(i));
            int used = 0;
            for (const SeedResult& r : s.seeds)
                if (auto it = r.boosts.find(name); it != r.boosts.end()) used = std::max(used, it->second);
            // Two lines more than the busiest seed used, but no more than were played: with chains
            // of 12, a tower that boosted 3 times gets 5 lines and one that boosted 11 times gets
            // 12. Entries are pushed in tower order, one for each tower.
            style.boostLinesOf.push_back(std::min(boostLines, used + 2));
        }
        return planScript(plan, style);
    }

    // The new best plan, written out; false (and said) when it could not be.
    bool keep(const Plan& plan, const PlanScore& s) {
        // The result is updated before the file is tried, so a failed write still leaves the new
        // best in memory. With no output path nothing is written and that counts as success.
        result.best = plan;
        result.score = s;
        result.script = written(plan, s);
        std::string error;
        if (o.out.empty() || writeFile(o.out, result.script, error)) return true;
        say("td_find_defence: " + error);
        return false;
    }

    // Limits are tested between rounds, not within one, so the last batch can carry the search
    // past its budget or time. The health goal counts only once every seed is won.
    bool done(const PlanScore& best) const {
        if (best.wonAll() && best.leastHealth() >= o.untilHealth) return true;
        if (o.budget > 0 && result.battles >= o.budget) return true;
        if (o.minutes > 0.0 && elapsed(t0) >= o.minutes * 60.0) return true;
        return false;
    }

    // A new best plan's inherited battles are played before it is kept,
    // so that what is written is what was played.
    bool confirmed(PlanEvaluator& evaluator, const std::string& script) {
        // The battle count is refreshed here because confirming may play more battles, and the
        // header written next prints that count.
        std::vector<std::uint64_t> differ;
        const bool same = evaluator.confirm(script, differ);
        result.battles = evaluator.battles();
        for (std::uint64_t seed : differ)
            say("td_find_defence: seed " + std::to_string(seed) + " of a plan played otherwise than the plan it came "
                "from; the plan is not kept");
        return same;
    }

    // Failed battles are told, the first few in full.
    int failuresTold = 0;
    // Counts over the whole search: ten failures are told, the eleventh brings one closing notice
    // and later ones are silent. They are still fetched from the evaluator, which empties its
    // list.
    void tellFailures(PlanEvaluator& evaluator) {
        for (const std::string& f : evaluator.takeFailures()) {
            ++failuresTold;
            if (failuresTold <= 10) say("a battle failed, " + f);
            else if (failuresTold == 11) say("more battles failed; not told any more");
        }
    }

    std::string progress(const std::string& what, const PlanScore& s, int round) const {
        char buf[160];
        const double t = elapsed(t0);
        std::snprintf(buf, sizeof buf, "%6.0f s  %6ld battles (%.1f/s)  round %d, restart %d  %s: won %d of %zu [",
                      t, result.battles, t > 0 ? result.battles / t : 0.0, round, result.restarts, what.c_str(),
                      s.won(), o.seeds.size());
        return buf + seedsLine(o.seeds, s) + "]";
    }
};

}  // namespace

SearchResult searchDefence(const SearchOptions& o, const std::function<void(const std::string&)>& say) {
    // Filled in the order of the fields; the 12 for boostLines is replaced below once the map's
    // reference time is known.
    Search S{o, say, {}, std::chrono::steady_clock::now(), 12, {}};
    SearchResult& result = S.result;
    S.candidates = findCandidates(o.map, o.difficulty);
    const MapCandidates& c = S.candidates;
    if (!c.error.empty()) {
        result.error = c.error;
        return result;
    }
    {
        std::string line = "map " + std::to_string(o.map) + ", " + o.difficulty + ": " +
                           std::to_string(c.countWaves) + " waves, " + std::to_string(c.startMoney) + "$ to start;";
        for (int t : c.types) {
            const auto& spots = c.byType.at(t);
            line += std::string(" ") + towerWord(t) + " " + std::to_string(spots.size()) + " spots" +
                    (spots.empty() ? "" : " (best " + std::to_string(static_cast<int>(spots.front().score)) + ")") + ";";
        }
        say(line + (c.airRoadUsed ? " aircraft come" : " no aircraft"));
    }
    // Boost chains long enough for a battle of three quarters of the map's
    // reference time (battles are shorter): every line is looked at each
    // tick, so lines that never run cost time. Should a tower use up its
    // chain, the chains grow and the plans in hand are played again.
    S.boostLines = c.referenceTicks * 3 / 4 / kBoostCycleTicks + 2;

    Plan current;
    // A start file that cannot be read ends the search before any worker is made. What could not
    // be carried over into a plan is told as notes, and the search goes on with the rest.
    if (!o.start.empty()) {
        BuildScriptParse parsed = loadBuildScript(o.start);
        if (!parsed.script) {
            result.error = parsed.error;
            return result;
        }
        PlanFromScript from = planFromScript(*parsed.script);
        for (const std::string& n : from.notes) say("start plan, " + n);
        current = std::move(from.plan);
    } else {
        current = greedyPlan(c);
    }
    if (current.towers.empty()) {
        result.error = o.start.empty() ? "no tower type of the map has a spot to stand on" : "the start plan builds nothing";
        return result;
    }

    // The evaluator keeps a reference to the workers, so they are declared first and destroyed
    // last.
    BattleWorkers workers(o.map, o.difficulty, o.jobs);
    PlanEvaluator evaluator(workers, o.seeds);
    SearchRandom random(o.searchSeed);
    std::string currentScript = S.evaluationScript(current);
    // Scored without a floor. The loop below indexes currentScore.seeds by every seed, so the
    // current plan needs a result for each of them and not a score that was dropped early.
    PlanScore currentScore = evaluator.evaluate(currentScript);
    result.battles = evaluator.battles();
    S.tellFailures(evaluator);
    // A search whose plans cannot be kept is stopped before it starts.
    if (!S.keep(current, currentScore)) {
        result.error = "the plans cannot be written to \"" + o.out + "\"";
        return result;
    }
    say(S.progress("start", currentScore, 0));

    int round = 0, stale = 0;
    double lastSaid = 0.0;
    while (!S.done(result.score)) {
        ++round;
        // The seeds the plan does worst on come first: they drop a worse plan soonest.
        std::vector<std::size_t> order(o.seeds.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        // A stable sort keeps seeds with equal scores in their given order, so the same arguments
        // lead to the same order.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return seedScore(currentScore.seeds[a]) < seedScore(currentScore.seeds[b]);
        });
        // Now and then a plan a little worse is taken too (a tenth of a wave
        // to most of one), to get off a ridge.
        const double slack = random.chance(0.3) ? 1.0 + 7.0 * random.unit() : 0.0;
        // The battles play the chain only so far (then the money runs out
        // or the battle ends): changes go there, and to the next few steps.
        int reached = 0;
        // The furthest seed decides: if the battles reached steps 5, 9 and 7, changes may go as
        // far as live = 12.
        for (const SeedResult& r : currentScore.seeds) reached = std::max(reached, stepReached(current, r));
        const int live = reached + 3;
        std::vector<Plan> plans;
        std::vector<std::string> scripts;
        // Starts with the current script, so a mutation that changes nothing in the text is not
        // tried as a new plan.
        std::set<std::string> seen{currentScript};
        for (int b = 0; b < o.batch; ++b) {
            // Eight tries to find a script not yet seen this round. If all of them repeat one, the
            // place stays empty and the batch is smaller than asked for.
            for (int attempt = 0; attempt < 8; ++attempt) {
                Plan p = current;
                // One change in about 55% of plans, two in about 40% and three in about 5%.
                const int changes = 1 + (random.chance(0.35) ? 1 : 0) + (random.chance(0.15) ? 1 : 0);
                // Only a mutation that reports success counts as a change; the limit of 20 tries
                // ends the loop on a plan where few mutations apply.
                for (int k = 0, tries = 0; k < changes && tries < 20; ++tries)
                    if (mutate(p, c, random, live)) ++k;
                std::string script = S.evaluationScript(p);
                if (!seen.insert(script).second) continue;
                // A seed whose battle the change cannot reach is not played again.
                for (std::size_t i = 0; i < o.seeds.size(); ++i)
                    if (playsTheSame(current, p, stepReached(current, currentScore.seeds[i])))
                        evaluator.inherit(script, o.seeds[i], currentScore.seeds[i]);
                // Moved only after the inherit calls, which still need the script. Both lists grow
                // together, so one index serves plans, scripts and scores.
                plans.push_back(std::move(p));
                scripts.push_back(std::move(script));
                break;
            }
        }
        // The floor is the worst score that could still be accepted: with a current worst of 40
        // and a slack of 3, a plan is dropped once a seed falls below 37.
        const std::vector<PlanScore> scores = evaluator.evaluate(scripts, currentScore.worst - slack, order);
        result.battles = evaluator.battles();
        S.tellFailures(evaluator);
        int pick = -1;
        // Dropped plans are passed over, as their scores do not cover every seed. A tie keeps the
        // earlier plan, because only a strictly better one replaces it.
        for (std::size_t i = 0; i < scores.size(); ++i)
            if (scores[i].complete && (pick < 0 || betterScore(scores[i], scores[static_cast<std::size_t>(pick)])))
                pick = static_cast<int>(i);
        bool improved = false;
        if (pick >= 0) {
            const PlanScore& s = scores[static_cast<std::size_t>(pick)];
            // With slack, only the worst seed is compared and the sum may fall. Without it, an
            // equal plan is taken too, which lets the search drift across plans of the same score.
            const bool take = slack > 0.0 ? s.worst >= currentScore.worst - slack : !betterScore(currentScore, s);
            // Compared with the best plan of the whole search, not the current one, which may be
            // worse after a slack step or a restart. The confirming battles are spent only on a
            // plan that passes this first test.
            if (betterScore(s, result.score) && S.confirmed(evaluator, scripts[static_cast<std::size_t>(pick)])) {
                ++result.improvements;
                improved = true;
                S.keep(plans[static_cast<std::size_t>(pick)], s);
                say(S.progress("new best", s, round));
                lastSaid = elapsed(S.t0);
            }
            if (take || improved) {
                // Plan, script and score change together: the next round hands the current plan's
                // results on to its mutations, which would be wrong if the three came from
                // different plans.
                current = plans[static_cast<std::size_t>(pick)];
                currentScript = scripts[static_cast<std::size_t>(pick)];
                currentScore = s;
            }
        }
        // A tower that used every line may have wanted more, so chains grow by half, and by at
        // least 2: 12 becomes 18 and 3 becomes 5. mostBoosts never falls, but the longer chain
        // puts the limit above it again unless a battle went far beyond.
        if (evaluator.mostBoosts() >= S.boostLines) {
            S.boostLines += std::max(2, S.boostLines / 2);
            say("a tower used up its boosts: chains of " + std::to_string(S.boostLines) + " boosts from now on");
            currentScript = S.evaluationScript(current);
            currentScore = evaluator.evaluate(currentScript);
            // A copy, since keep() assigns to result.best. The best plan is scored again so that
            // later plans are compared with it at the same chain length.
            const Plan best = result.best;
            const PlanScore bestScore = evaluator.evaluate(S.evaluationScript(best));
            result.battles = evaluator.battles();
            S.keep(best, bestScore);
        }
        // Moving to another plan without a new best still counts as stale.
        stale = improved ? 0 : stale + 1;
        // done() is asked again so that no battles go into a restart when the search is about to
        // end.
        if (stale >= kStaleRounds && !S.done(result.score)) {
            // Stuck: start again from the best plan shaken hard, or (every
            // third time) from a new greedy plan.
            ++result.restarts;
            stale = 0;
            // Restarts 3, 6, 9 and so on build a new greedy plan, with the random source passed in
            // so that it can differ from the first one. The others change the best plan, with no
            // reach limit given to mutate.
            if (result.restarts % 3 == 0) {
                current = greedyPlan(c, &random);
            } else {
                current = result.best;
                const int changes = 3 + random.below(6);
                for (int k = 0, tries = 0; k < changes && tries < 60; ++tries)
                    if (mutate(current, c, random)) ++k;
            }
            currentScript = S.evaluationScript(current);
            currentScore = evaluator.evaluate(currentScript);
            result.battles = evaluator.battles();
            if (betterScore(currentScore, result.score)) {
                ++result.improvements;
                S.keep(current, currentScore);
            }
            say(S.progress(result.restarts % 3 == 0 ? "restart, greedy" : "restart, shaken", currentScore, round));
            lastSaid = elapsed(S.t0);
        }
        // Sends a line when five seconds have passed without one; the new-best and restart
        // messages reset the time as well.
        if (elapsed(S.t0) - lastSaid >= 5.0) {
            say(S.progress("best", result.score, round));
            lastSaid = elapsed(S.t0);
        }
    }
    result.seconds = elapsed(S.t0);
    // The header's figures as the search ended. The file must hold the
    // plan the search ends on: one it could not take is a failed search,
    // whatever the plan won.
    if (!S.keep(result.best, result.score))
        result.error = "the best plan could not be written to \"" + o.out + "\"";
    say(S.progress("done", result.score, round));
    return result;
}

// Uses only the script, map, difficulty, seeds and jobs from the options. The script is parsed
// first, so a malformed file is refused with its error before any battle.
bool checkDefence(const SearchOptions& o, const std::function<void(const std::string&)>& say) {
    BuildScriptParse parsed = loadBuildScript(o.check);
    if (!parsed.script) {
        say("td_find_defence: " + parsed.error);
        return false;
    }
    // The raw text is played, not a plan rendered back from it, so the check covers the file
    // exactly as written. Binary mode keeps its line endings unchanged.
    std::ifstream f(o.check, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // More workers than seeds would sit idle, since there is one battle for each seed: 8 jobs and
    // 5 seeds give 5. A value of 0 stays 0.
    BattleWorkers workers(o.map, o.difficulty, std::min<int>(o.jobs, static_cast<int>(o.seeds.size())));
    PlanEvaluator evaluator(workers, o.seeds);
    const PlanScore s = evaluator.evaluate(text);
    for (std::size_t i = 0; i < s.seeds.size(); ++i)
        say("map " + std::to_string(o.map) + ", " + o.difficulty + ", seed " + std::to_string(o.seeds[i]) + ": " +
            describeSeed(s.seeds[i]) + (s.seeds[i].refusals ? ", " + std::to_string(s.seeds[i].refusals) + " refused" : ""));
    // The least health is shown only when every seed was won.
    say("won " + std::to_string(s.won()) + " of " + std::to_string(o.seeds.size()) + " seeds (" + seedsText(o.seeds) +
        ")" + (s.wonAll() ? ", least health " + std::to_string(s.leastHealth()) : ""));
    return s.wonAll();
}

}  // namespace content::battle
