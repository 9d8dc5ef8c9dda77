/*
 * Plays headless battles from each map's build script and turns the outcomes into a Markdown
 * report. playEveryMap walks the maps and difficulties and gets one row for each pair from
 * playReferenceDefence, which loads the script, runs the battle and copies the result over. A
 * script that cannot be read or a battle that cannot start becomes a row with its error text, so
 * one bad map doesn't end the sweep. formatPlayabilityReport works from the finished rows alone
 * and plays nothing itself.
 */
#include "content/battle/PlayabilityReport.h"

#include <chrono>
#include <cstdio>

#include "content/battle/BattleRunner.h"
#include "content/battle/BattleScene.h"

namespace content::battle {

std::string defencePath(const std::string& folder, int map) {
    return folder + "/map" + std::to_string(map) + ".txt";
}

PlayabilityRow playReferenceDefence(const std::string& folder, int map, const std::string& difficulty,
                                    std::uint64_t seed) {
    PlayabilityRow row;
    row.map = map;
    row.difficulty = difficulty;
    // Started before the script is read, so the run time includes loading it. The steady clock
    // keeps the figure right if the system time is changed meanwhile.
    const auto started = std::chrono::steady_clock::now();
    BuildScriptParse script = loadBuildScript(defencePath(folder, map));
    // This early return leaves the time and all results at zero; only the map, the difficulty and
    // the error are filled in.
    if (!script.script) {
        row.error = script.error;
        return row;
    }
    BattleRunOptions options;
    options.map = map;
    options.difficulty = difficulty;
    options.seed = seed;
    // The steps are moved out here, so `script` must not be read for them afterwards.
    options.buildScript = std::move(script.script);
    options.buildScriptPath = defencePath(folder, map);
    const BattleRunReport report = runBattle(options);
    // Taken before the error check, so a battle that failed to start still reports the time it
    // used.
    row.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!report.error.empty()) {
        row.error = report.error;
        return row;
    }
    row.won = report.won;
    row.finished = report.finished;
    row.health = report.health;
    row.score = report.score;
    row.wavesReached = report.wavesReached;
    row.countWaves = report.countWaves;
    row.ticks = report.ticks;
    // Refusals are recognised by their wording alone: a line counts once if it contains ": refused
    // to ". If the player's lines are ever reworded, this text must change with them, or the count
    // drops to zero without any error.
    for (const std::string& line : report.buildLines)
        if (line.find(": refused to ") != std::string::npos) ++row.refusals;
    row.loggedErrors = report.errors;
    return row;
}

std::vector<PlayabilityRow> playEveryMap(const std::string& folder, std::uint64_t seed,
                                         const std::function<void(const PlayabilityRow&)>& onRow) {
    std::vector<PlayabilityRow> rows;
    for (int map = kFirstMap; map <= kLastMap; ++map)
        for (const char* difficulty : kDifficulties) {
            // Rows are grouped by map, with Easy, Medium and Hard in that order inside each. The
            // reference given to `onRow` is good only during the call, since the next push_back
            // may move the rows.
            rows.push_back(playReferenceDefence(folder, map, difficulty, seed));
            if (onRow) onRow(rows.back());
        }
    return rows;
}

std::string outcomeWord(const PlayabilityRow& row) {
    // The error is tested first because a failed row also has `won` and `finished` false and would
    // otherwise read "unfinished".
    if (!row.error.empty()) return "error";
    if (row.won) return "won";
    return row.finished ? "lost" : "unfinished";
}

namespace {

// Ticks as the minutes and seconds they last at normal speed.
std::string battleTime(int ticks) {
    // Whole seconds only, the remainder is dropped: at 25 ticks a second, 1910 ticks give 76
    // seconds, shown as "1:16". Minutes are not carried into hours.
    const int seconds = ticks / kTicksPerBattleSecond;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d", seconds / 60, seconds % 60);
    return buf;
}

}  // namespace

std::string formatPlayabilityReport(const std::vector<PlayabilityRow>& rows, std::uint64_t seed) {
    std::string out;
    out += "# Playability\n\n";
    out += "Every map played headless on every difficulty with its reference defence\n";
    out += "(`content/battle/defences/map<N>.txt`), seed " + std::to_string(seed) +
           ", by `td_battle_runner --report`\n";
    out += "(see the README). Health is what was left of 20 at the end; the battle\n";
    out += "time is how long the battle lasts at normal speed (25 ticks a second),\n";
    out += "the run time how long the headless run took, its speed the ticks it\n";
    out += "played per second and how many times real time that is.\n\n";
    out += "| Map | Difficulty | Result | Health left | Score | Waves reached | Ticks | Battle time | Run time | "
           "Ticks per second | Times real time | Notes |\n";
    out += "|---:|---|---|---:|---:|---|---:|---:|---:|---:|---:|---|\n";
    for (const PlayabilityRow& r : rows) {
        std::string notes = r.error;
        // Appends to `notes` with "; " between entries, so an error, the refusals and the logged
        // errors can share one cell.
        auto note = [&](const std::string& more) { notes += (notes.empty() ? "" : "; ") + more; };
        if (r.refusals > 0)
            note(std::to_string(r.refusals) + (r.refusals == 1 ? " command refused" : " commands refused"));
        if (!r.loggedErrors.empty())
            note(std::to_string(r.loggedErrors.size()) + (r.loggedErrors.size() == 1 ? " error" : " errors") +
                 " logged, the first: " + r.loggedErrors.front());
        // The notes go in whole, after the fixed columns: a long one (a
        // defence's wrong word, a logged error) must not cut the row off
        // before its end, nor a '|' or a line break in it open a column.
        std::string cell;
        for (char c : notes) {
            if (c == '|') cell += "\\|";
            else cell += c == '\n' || c == '\r' ? ' ' : c;
        }
        char buf[256];
        std::snprintf(buf, sizeof buf, "| %d | %s | %s | %d | %d | %d of %d | %d | %s | %.1f s | %.0f | %.0f | ", r.map,
                      r.difficulty.c_str(), outcomeWord(r).c_str(), r.health, r.score, r.wavesReached, r.countWaves,
                      r.ticks, battleTime(r.ticks).c_str(), r.seconds, ticksPerSecond(r.ticks, r.seconds),
                      realTimeFactor(r.ticks, r.seconds));
        out += buf + cell + " |\n";
    }
    out += "\n";
    for (const char* difficulty : kDifficulties) {
        int played = 0, won = 0;
        for (const PlayabilityRow& r : rows)
            if (r.difficulty == difficulty) {
                ++played;
                won += r.won ? 1 : 0;
            }
        // A difficulty without rows gets no line instead of "0 of 0", which keeps a partial list
        // of rows readable.
        if (played == 0) continue;
        out += std::string("- ") + difficulty + ": " + std::to_string(won) + " of " + std::to_string(played) +
               " maps won\n";
    }
    return out;
}

}  // namespace content::battle
