// The headless battle runner: plays one battle, with the towers of a build
// script when one is given, and prints what each wave did, what the script
// built, refused and sold, a summary, a hash of the final battle state and
// how fast it ran (ticks per second, times real time).
// td_battle_runner --help says how to use it.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "content/battle/BattleRunner.h"
#include "content/battle/PlayabilityReport.h"

namespace {

// The playability report: every map on every difficulty with its reference
// defence, one table on standard output, each battle's line on standard
// error as it ends.
int playabilityReport(const content::battle::RunnerArgs& parsed, const std::string& program) {
    const std::string folder =
        parsed.defences.empty() ? std::string(TD_SOURCE_DIR) + "/content/battle/defences" : parsed.defences;
    content::battle::ReportPlan plan;
    plan.folder = folder;
    plan.shownFolder = parsed.defences;
    plan.seeds = parsed.seeds.empty() ? std::vector<std::uint64_t>{parsed.options.seed} : parsed.seeds;
    plan.defenceOf = parsed.defenceFor;
    plan.jobs = parsed.jobs;
    bool failed = false;
    const auto rows = content::battle::playEveryMap(plan, [&](const auto& row) {
        // Which battle: the seed is named once there are several, the
        // defence when it is another difficulty's.
        std::string battle = "map " + std::to_string(row.map) + ", " + row.difficulty;
        if (plan.seeds.size() > 1) battle += ", seed " + std::to_string(row.seed);
        if (!row.defence.empty()) battle += ", " + row.defence + "'s defence";
        if (!row.error.empty()) {
            failed = true;
            std::fprintf(stderr, "%s: %s: %s\n", program.c_str(), battle.c_str(), row.error.c_str());
            return;
        }
        std::fprintf(stderr,
                     "%s: %s at wave %d of %d, health %d, score %d, %d ticks in %.1f s (%.0f ticks per "
                     "second, %.0f times real time)\n",
                     battle.c_str(), content::battle::outcomeWord(row).c_str(), row.wavesReached, row.countWaves,
                     row.health, row.score, row.ticks, row.seconds,
                     content::battle::ticksPerSecond(row.ticks, row.seconds),
                     content::battle::realTimeFactor(row.ticks, row.seconds));
        for (const std::string& e : row.loggedErrors) {
            failed = true;
            std::fprintf(stderr, "%s: %s: the battle logged an error: %s\n", program.c_str(), battle.c_str(),
                         e.c_str());
        }
    });
    std::fputs(content::battle::formatPlayabilityReport(rows, plan).c_str(), stdout);
    return failed ? 1 : 0;
}

// One battle (or the report): the exit status, its lines on standard output.
int runnerMain(const std::string& program, const std::vector<std::string>& args) {
    const content::battle::RunnerArgs parsed = content::battle::parseRunnerArgs(args);
    if (parsed.help) {
        std::fputs(content::battle::runnerUsage(program).c_str(), stdout);
        return 0;
    }
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "%s: %s\n\n%s", program.c_str(), parsed.error.c_str(),
                     content::battle::runnerUsage(program).c_str());
        return 2;
    }
    if (parsed.report) return playabilityReport(parsed, program);
    const content::battle::BattleRunReport report = content::battle::runBattle(
        parsed.options,
        [](const content::battle::WaveLine& line) {
            std::printf("%s\n", content::battle::formatWaveLine(line).c_str());
            std::fflush(stdout);
        },
        [](const std::string& built) {
            std::printf("%s\n", built.c_str());
            std::fflush(stdout);
        });
    if (!report.error.empty()) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), report.error.c_str());
        return 1;
    }
    // A callback that failed leaves the battle going without the rest of
    // its work: the result stands, but is not to be trusted.
    auto loggedErrors = [&](const content::battle::BattleRunReport& r) {
        for (const std::string& e : r.errors)
            std::fprintf(stderr, "%s: the battle logged an error: %s\n", program.c_str(), e.c_str());
        return !r.errors.empty();
    };
    const bool errors = loggedErrors(report);
    std::printf("%s\n", content::battle::formatSummary(parsed.options, report).c_str());
    if (parsed.options.buildScript) {
        std::printf("%s\n", content::battle::formatKills(report).c_str());
        for (const std::string& w : report.scriptWaiting) std::printf("build script still waiting at %s\n", w.c_str());
    }
    std::printf("state hash %s\n", content::battle::formatHash(report.stateHash).c_str());
    std::printf("%s\n", content::battle::formatSpeed(report).c_str());
    if (parsed.options.saveAtTick >= 0) {
        if (report.saved)
            std::printf("saved at tick %d\n", report.savedAtTick);
        else
            std::printf("not saved: %s\n", report.saveNote.c_str());
    }
    if (!report.finished || errors) {
        if (parsed.options.continueFromSave)
            std::fprintf(stderr, "%s: the continued run was skipped: %s\n", program.c_str(), report.continueNote.c_str());
        return 1;
    }
    if (!parsed.options.continueFromSave) return 0;
    // Asked to continue, a run that could not save has compared nothing.
    if (!report.saved || !report.continued) {
        std::fprintf(stderr, "%s: nothing to continue: %s\n", program.c_str(), report.continueNote.c_str());
        return 1;
    }

    // The continued battle's wave lines ("continued wave ...") came after
    // the first battle's.
    const content::battle::BattleRunReport& continued = *report.continued;
    if (!continued.error.empty()) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), continued.error.c_str());
        return 1;
    }
    std::printf("continued from tick %d: %s\n", report.savedAtTick,
                content::battle::formatSummary(parsed.options, continued).c_str());
    std::printf("continued state hash %s\n", content::battle::formatHash(continued.stateHash).c_str());
    std::printf("continued %s\n", content::battle::formatSpeed(continued).c_str());
    if (!continued.finished || loggedErrors(continued)) return 1;
    const bool same = report.continuedMatches();
    std::printf("the continued battle %s the uninterrupted one\n", same ? "matches" : "differs from");
    return same ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = argc > 0 ? argv[0] : "td_battle_runner";
    const int status = runnerMain(program, std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    // Lines lost on the way (a full disk under a report made into docs/)
    // make no run to trust.
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: cannot write the output%s%s\n", program.c_str(), errno ? ": " : "",
                     errno ? std::strerror(errno) : "");
        return status == 0 ? 1 : status;
    }
    return status;
}
