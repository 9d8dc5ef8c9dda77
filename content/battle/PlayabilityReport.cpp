/*
 * Plays maps with stored build scripts and turns the outcomes into a Markdown table. playEveryMap
 * lays out the battles, and each goes through playReferenceDefence, which fills one
 * PlayabilityRow. With several jobs a row crosses a process boundary as text: encodeRow runs in
 * the child and decodeRow in the parent, so the two must agree on the order of fields. A script or
 * battle that fails is carried in its row's error text instead of stopping the rest.
 * formatPlayabilityReport then joins a heading to one of two tables, chosen by how many seeds the
 * plan has.
 */
#include "content/battle/PlayabilityReport.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "content/battle/BattleRunner.h"
#include "content/battle/BattleScene.h"
#include "content/battle/ChildJobs.h"

namespace content::battle {

namespace {

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a plain
// char above 127 can have.
std::string lowerCase(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// Folder "d", map 3 and "Hard" give "d/map3-hard.txt". The file names are lower case while the
// difficulty words are capitalised, and on a case-sensitive file system the two would not match.
std::string defencePath(const std::string& folder, int map, const std::string& difficulty) {
    return folder + "/map" + std::to_string(map) + "-" + lowerCase(difficulty) + ".txt";
}

// The row's identity (map, difficulty, seed, defence) is filled in first, so a row returned early
// with an error still says which battle it stands for. Its results then keep their defaults.
PlayabilityRow playReferenceDefence(const std::string& folder, int map, const std::string& difficulty,
                                    std::uint64_t seed, const std::string& defenceOf) {
    PlayabilityRow row;
    row.map = map;
    row.difficulty = difficulty;
    row.seed = seed;
    row.defence = defenceOf;
    const std::string path = defencePath(folder, map, defenceOf.empty() ? difficulty : defenceOf);
    // The clock starts before the script is read, so the run time covers loading as well as the
    // battle. A script that fails to load leaves the seconds at 0.
    const auto started = std::chrono::steady_clock::now();
    BuildScriptParse script = loadBuildScript(path);
    if (!script.script) {
        row.error = script.error;
        return row;
    }
    BattleRunOptions options;
    options.map = map;
    options.difficulty = difficulty;
    options.seed = seed;
    options.buildScript = std::move(script.script);
    options.buildScriptPath = path;
    const BattleRunReport report = runBattle(options);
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
    // Refusals are counted from the wording of the build lines, so this phrase has to match what
    // the battle run writes. If the wording changed there, the count would silently fall to 0.
    for (const std::string& line : report.buildLines)
        if (line.find(": refused to ") != std::string::npos) ++row.refusals;
    row.loggedErrors = report.errors;
    return row;
}

// ---------------------------------------------------------------------------
// Rows as text: one field a line, backslashes and line breaks escaped.

namespace {

// Keeps a field on one line, because the line break is what separates fields in encodeRow. The
// backslash is doubled so that a backslash followed by an 'n' in the original text is not read
// back as a line break.
std::string escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

// Reads escapes left to right, taking two characters at a time. Two backslashes and an 'n'
// therefore come back as one backslash and an 'n', not as a line break. A single backslash at the
// very end is kept as it is.
std::string unescaped(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            ++i;
            out += s[i] == 'n' ? '\n' : s[i];
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

std::string encodeRow(const PlayabilityRow& r) {
    std::string out;
    auto field = [&](const std::string& s) { out += escaped(s) + "\n"; };
    char seconds[40];
    // Seventeen significant digits are enough for a double to be read back to exactly the same
    // value.
    std::snprintf(seconds, sizeof seconds, "%.17g", r.seconds);
    field(std::to_string(r.map));
    field(r.difficulty);
    field(r.won ? "1" : "0");
    field(r.finished ? "1" : "0");
    field(std::to_string(r.health));
    field(std::to_string(r.score));
    field(std::to_string(r.wavesReached));
    field(std::to_string(r.countWaves));
    field(std::to_string(r.ticks));
    field(seconds);
    field(std::to_string(r.refusals));
    field(std::to_string(r.seed));
    field(r.defence);
    field(r.error);
    field(std::to_string(r.loggedErrors.size()));
    for (const std::string& e : r.loggedErrors) field(e);
    return out;
}

// Returns false for text that is cut short, has a malformed integer among those checked, or has
// the wrong number of lines. The row is written only after these checks, so a refused text leaves
// the caller's row as it was.
bool decodeRow(const std::string& text, PlayabilityRow& r) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) return false;  // cut short
        lines.push_back(unescaped(text.substr(at, end - at)));
        at = end + 1;
    }
    if (lines.size() < 15) return false;
    // The whole string has to be a number: "12x" is refused because parsing stops at the 'x'. The
    // empty string is refused separately, since strtoll would stop at its terminator and look like
    // a valid 0.
    auto number = [](const std::string& s, long long& v) {
        if (s.empty()) return false;
        char* end = nullptr;
        v = std::strtoll(s.c_str(), &end, 10);
        return end && *end == '\0';
    };
    long long v[9];
    const int at[9] = {0, 2, 3, 4, 5, 6, 7, 8, 10};
    for (int i = 0; i < 9; ++i)
        if (!number(lines[static_cast<std::size_t>(at[i])], v[i])) return false;
    long long errors = 0;
    // With 2 logged errors exactly 17 lines are expected. The negative test comes before the cast,
    // which would turn a negative count into a huge unsigned one.
    if (!number(lines[14], errors) || errors < 0 || lines.size() != 15 + static_cast<std::size_t>(errors)) return false;
    r = PlayabilityRow{};
    r.map = static_cast<int>(v[0]);
    r.difficulty = lines[1];
    r.won = v[1] != 0;
    r.finished = v[2] != 0;
    r.health = static_cast<int>(v[3]);
    r.score = static_cast<int>(v[4]);
    r.wavesReached = static_cast<int>(v[5]);
    r.countWaves = static_cast<int>(v[6]);
    r.ticks = static_cast<int>(v[7]);
    r.seconds = std::strtod(lines[9].c_str(), nullptr);
    r.refusals = static_cast<int>(v[8]);
    // The seed is an unsigned 64-bit value, so it is read with strtoull; strtoll would clamp seeds
    // above the signed range.
    r.seed = std::strtoull(lines[11].c_str(), nullptr, 10);
    r.defence = lines[12];
    r.error = lines[13];
    r.loggedErrors.assign(lines.begin() + 15, lines.end());
    return true;
}

// ---------------------------------------------------------------------------
// Playing.

std::vector<PlayabilityRow> playEveryMap(const ReportPlan& plan,
                                         const std::function<void(const PlayabilityRow&)>& onRow) {
    struct Battle {
        int map;
        const char* difficulty;
        std::uint64_t seed;
    };
    // The nesting of these loops fixes the order of the returned rows: map, then difficulty, then
    // seed. With two seeds, index 9 is the second map (6 battles on), its second difficulty (2
    // more) and its second seed (1 more).
    std::vector<Battle> battles;
    for (int map = kFirstMap; map <= kLastMap; ++map)
        for (const char* difficulty : kDifficulties)
            for (std::uint64_t seed : plan.seeds) battles.push_back({map, difficulty, seed});

    // Sized in full beforehand, so each result goes to its battle's own index whatever order the
    // battles end in.
    std::vector<PlayabilityRow> rows(battles.size());
    auto play = [&](std::size_t i) {
        const Battle& b = battles[i];
        return playReferenceDefence(plan.folder, b.map, b.difficulty, b.seed, plan.defenceOf);
    };
    // One job or fewer plays in this process, and no row is turned into text on the way.
    if (plan.jobs <= 1) {
        for (std::size_t i = 0; i < battles.size(); ++i) {
            rows[i] = play(i);
            if (onRow) onRow(rows[i]);
        }
        return rows;
    }
    runInChildProcesses(
        static_cast<int>(battles.size()), plan.jobs,
        [&](int i) { return encodeRow(play(static_cast<std::size_t>(i))); },
        [&](int i, const std::string& text, bool ok) {
            PlayabilityRow& row = rows[static_cast<std::size_t>(i)];
            // When ok is false the text is not a row but is used as the reason in the error below,
            // so decoding is not tried.
            if (!ok || !decodeRow(text, row)) {
                const Battle& b = battles[static_cast<std::size_t>(i)];
                // The child's row is not available here, so the identity is rebuilt from the
                // battle list. The battle thus keeps its place in the table and shows up as an
                // error.
                row = PlayabilityRow{};
                row.map = b.map;
                row.difficulty = b.difficulty;
                row.seed = b.seed;
                row.defence = plan.defenceOf;
                row.error = ok ? "the battle's process handed over no result it could read" : "the battle did not end: " + text;
            }
            if (onRow) onRow(row);
        });
    return rows;
}

// The error is tested first because a row that failed to start has neither won nor finished set,
// and would otherwise be called "unfinished".
std::string outcomeWord(const PlayabilityRow& row) {
    if (!row.error.empty()) return "error";
    if (row.won) return "won";
    return row.finished ? "lost" : "unfinished";
}

// ---------------------------------------------------------------------------
// The table.

namespace {

// Ticks as the minutes and seconds they last at normal speed.
std::string battleTime(int ticks) {
    // Integer division drops a part second. At 25 ticks a second, 1640 ticks make 65 seconds,
    // shown as "1:05".
    const int seconds = ticks / kTicksPerBattleSecond;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d", seconds / 60, seconds % 60);
    return buf;
}

// A table cell: a '|' in it does not open a column, nor a line break end
// the row.
std::string cellText(const std::string& text) {
    std::string cell;
    for (char c : text) {
        if (c == '|') cell += "\\|";
        else cell += c == '\n' || c == '\r' ? ' ' : c;
    }
    return cell;
}

// The notes of one battle: its error, the commands refused, the errors logged.
std::string notesOf(const PlayabilityRow& r) {
    // Starts from the error text, and the separator goes in only when something is already there,
    // so an undisturbed battle gives an empty string. seedsTable relies on that to leave such
    // seeds out of its notes.
    std::string notes = r.error;
    auto note = [&](const std::string& more) { notes += (notes.empty() ? "" : "; ") + more; };
    if (r.refusals > 0)
        note(std::to_string(r.refusals) + (r.refusals == 1 ? " command refused" : " commands refused"));
    if (!r.loggedErrors.empty())
        note(std::to_string(r.loggedErrors.size()) + (r.loggedErrors.size() == 1 ? " error" : " errors") +
             " logged, the first: " + r.loggedErrors.front());
    return notes;
}

// "1-5", "1, 3, 7", "1-3, 8".
std::string seedsText(const std::vector<std::uint64_t>& seeds, const char* through) {
    std::string out;
    for (std::size_t i = 0; i < seeds.size();) {
        // From i, j moves to the last seed of a run in which each is one more than the one before.
        // The list is taken in its given order, so 3, 2, 1 forms no run and is written out singly.
        std::size_t j = i;
        while (j + 1 < seeds.size() && seeds[j + 1] == seeds[j] + 1) ++j;
        if (!out.empty()) out += ", ";
        out += std::to_string(seeds[i]);
        // Three or more in a run are shortened, while a pair is listed: 1, 2, 5 stays "1, 2, 5",
        // but 4, 5, 6, 9 with " to " becomes "4 to 6, 9".
        if (j >= i + 2) {
            out += through + std::to_string(seeds[j]);
        } else if (j == i + 1) {
            out += ", " + std::to_string(seeds[j]);
        }
        i = j + 1;
    }
    return out;
}

// Needs at least one seed in the plan, since the single-seed wording reads seeds[0];
// formatPlayabilityReport sees to that.
std::string heading(const ReportPlan& plan) {
    const bool oneSeed = plan.seeds.size() == 1;
    std::string command = "td_battle_runner --report";
    // Seed 1 is the plan's default and is left out of the command shown; a single seed of 7 adds "
    // --seed 7".
    if (oneSeed && plan.seeds[0] != 1) command += " --seed " + std::to_string(plan.seeds[0]);
    if (!oneSeed) {
        std::string list = seedsText(plan.seeds, "-");
        // The spaces go so that the list stays a single command-line argument: "1-3, 8" becomes
        // "1-3,8".
        list.erase(std::remove(list.begin(), list.end(), ' '), list.end());
        command += " --seeds " + list;
    }
    if (!plan.defenceOf.empty()) command += " --defence-for " + plan.defenceOf;
    // Defences from another folder are named as such: the report must not
    // pass them off as the game's own.
    const std::string folder = plan.shownFolder.empty() ? "content/battle/defences" : plan.shownFolder;
    if (!plan.shownFolder.empty()) command += " --defences " + plan.shownFolder;
    std::string out = "# Playability\n\n";
    if (plan.defenceOf.empty())
        out += "Every map played headless on every difficulty with its reference defence\n"
               "for that difficulty (`" + folder + "/map<N>-<difficulty>.txt`),\n";
    else
        out += "Every map played headless on every difficulty with its reference defence\n"
               "for " + plan.defenceOf + " (`" + folder + "/map<N>-" + lowerCase(plan.defenceOf) + ".txt`),\n";
    out += (oneSeed ? "seed " + std::to_string(plan.seeds[0]) : "seeds " + seedsText(plan.seeds, " to ")) + ", by `" +
           command + "`\n";
    out += "(see the README). Health is what was left of 20 at the end; ";
    if (oneSeed)
        out += "the battle\n"
               "time is how long the battle lasts at normal speed (25 ticks a second),\n"
               "the run time how long the headless run took, its speed the ticks it\n"
               "played per second and how many times real time that is.\n\n";
    else
        out += "a battle's\n"
               "result gives the seeds it was won on out of all, its health left and\n"
               "waves reached are each seed's in turn, and the run time is all of\n"
               "its runs together.\n\n";
    return out;
}

// The table of one seed: a row a battle.
std::string oneSeedTable(const std::vector<PlayabilityRow>& rows) {
    std::string out;
    out += "| Map | Difficulty | Result | Health left | Score | Waves reached | Ticks | Battle time | Run time | "
           "Ticks per second | Times real time | Notes |\n";
    out += "|---:|---|---|---:|---:|---|---:|---:|---:|---:|---:|---|\n";
    for (const PlayabilityRow& r : rows) {
        // The notes go in whole, after the fixed columns: a long one (a
        // defence's wrong word, a logged error) must not cut the row off
        // before its end.
        char buf[256];
        std::snprintf(buf, sizeof buf, "| %d | %s | %s | %d | %d | %d of %d | %d | %s | %.1f s | %.0f | %.0f | ", r.map,
                      r.difficulty.c_str(), outcomeWord(r).c_str(), r.health, r.score, r.wavesReached, r.countWaves,
                      r.ticks, battleTime(r.ticks).c_str(), r.seconds, ticksPerSecond(r.ticks, r.seconds),
                      realTimeFactor(r.ticks, r.seconds));
        out += buf + cellText(notesOf(r)) + " |\n";
    }
    out += "\n";
    // Going through kDifficulties gives the summary lines a fixed order, and a difficulty with no
    // rows gets no line instead of "0 of 0".
    for (const char* difficulty : kDifficulties) {
        int played = 0, won = 0;
        for (const PlayabilityRow& r : rows)
            if (r.difficulty == difficulty) {
                ++played;
                won += r.won ? 1 : 0;
            }
        if (played == 0) continue;
        out += std::string("- ") + difficulty + ": " + std::to_string(won) + " of " + std::to_string(played) +
               " maps won\n";
    }
    return out;
}

// The table of several seeds: a row a map and difficulty.
std::string seedsTable(const std::vector<PlayabilityRow>& rows) {
    // The battles of one map and difficulty, in the order they were played.
    std::vector<std::vector<const PlayabilityRow*>> battles;
    // Maps a map and difficulty to an index in the list of groups. The groups themselves stay in
    // order of first appearance, where walking this map would sort the difficulties alphabetically
    // and put Hard before Medium.
    std::map<std::pair<int, std::string>, std::size_t> where;
    for (const PlayabilityRow& r : rows) {
        const auto key = std::make_pair(r.map, r.difficulty);
        auto it = where.find(key);
        if (it == where.end()) {
            // The index is taken before the new group is appended, so it is the position that
            // group is about to get.
            it = where.emplace(key, battles.size()).first;
            battles.emplace_back();
        }
        // Points into the caller's rows, which stay unchanged while the table is built.
        battles[it->second].push_back(&r);
    }
    std::string out;
    out += "| Map | Difficulty | Result | Seeds lost | Health left | Waves reached | Run time | Notes |\n";
    out += "|---:|---|---|---|---|---|---:|---|\n";
    // Totals for one difficulty: a map counts as won only when each of its seeds was, whereas
    // battles are counted seed by seed.
    struct Tally {
        int maps = 0, mapsWon = 0, battles = 0, battlesWon = 0;
    };
    std::map<std::string, Tally> tally;
    for (const auto& seeds : battles) {
        const PlayabilityRow& first = *seeds.front();
        int won = 0, countWaves = 0;
        bool error = false;
        double seconds = 0.0;
        std::string lost, health, waves, notes;
        for (const PlayabilityRow* r : seeds) {
            won += r->won ? 1 : 0;
            error = error || !r->error.empty();
            seconds += r->seconds;
            // The largest value is taken because a battle that failed to start reports 0 waves,
            // which would spoil the "of N" of the whole group.
            countWaves = std::max(countWaves, r->countWaves);
            // Errors and unfinished battles are listed among the lost seeds too. Only the
            // unfinished ones are marked here, as an error already appears in the notes.
            if (!r->won) {
                lost += (lost.empty() ? "" : ", ") + std::to_string(r->seed);
                if (r->error.empty() && !r->finished) lost += " (unfinished)";
            }
            health += (health.empty() ? "" : " ") + std::to_string(r->health);
            waves += (waves.empty() ? "" : " ") + std::to_string(r->wavesReached);
            if (const std::string n = notesOf(*r); !n.empty())
                notes += (notes.empty() ? "" : "; ") + ("seed " + std::to_string(r->seed) + ": ") + n;
        }
        const int n = static_cast<int>(seeds.size());
        // The count is always of the seeds won, so a lost battle says so in
        // words: "lost 1/3" would read as one seed of three lost.
        const std::string share = std::to_string(won) + "/" + std::to_string(n);
        // One failed seed makes the whole group "error", even if the others won. Otherwise five
        // wins of five give "won 5/5" and three give "lost, 3/5 won".
        const std::string result = error ? "error" : won == n ? "won " + share : "lost, " + share + " won";
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.1f s", seconds);
        out += "| " + std::to_string(first.map) + " | " + first.difficulty + " | " + result + " | " +
               (lost.empty() ? "none" : lost) + " | " + health + " | " + waves + " of " + std::to_string(countWaves) +
               " | " + buf + " | " + cellText(notes) + " |\n";
        Tally& t = tally[first.difficulty];
        ++t.maps;
        t.mapsWon += won == n && !error ? 1 : 0;
        t.battles += n;
        t.battlesWon += won;
    }
    out += "\n";
    for (const char* difficulty : kDifficulties) {
        const auto it = tally.find(difficulty);
        if (it == tally.end()) continue;
        const Tally& t = it->second;
        out += std::string("- ") + difficulty + ": " + std::to_string(t.mapsWon) + " of " + std::to_string(t.maps) +
               " maps won on every seed, " + std::to_string(t.battlesWon) + " of " + std::to_string(t.battles) +
               " battles won\n";
    }
    return out;
}

}  // namespace

std::string formatPlayabilityReport(const std::vector<PlayabilityRow>& rows, const ReportPlan& plan) {
    // An empty seed list counts as one seed here, to agree with the copy below, which is given
    // seed 1 so that the heading has a seed to name.
    const bool oneSeed = plan.seeds.size() <= 1;
    ReportPlan shown = plan;
    if (shown.seeds.empty()) shown.seeds = {1};
    return heading(shown) + (oneSeed ? oneSeedTable(rows) : seedsTable(rows));
}

}  // namespace content::battle
