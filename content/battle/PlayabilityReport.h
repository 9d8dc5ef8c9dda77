#pragma once
// The playability report: every map played on every difficulty with its
// reference defence for that difficulty, the build script
// content/battle/defences/map<N>-<difficulty>.txt, and one table of how each
// battle went.
//
// Each battle is one headless run of the battle runner (BattleRunner.h).
// The same seeds give the same table every time but for the run time
// column, whether the battles are played one after another in this process
// or side by side in child processes of their own.
//
// Played with the defence of one difficulty on every difficulty (Easy's,
// say), the report shows whether the harder difficulties still ask for a
// better defence.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace content::battle {

inline constexpr const char* kDifficulties[] = {"Easy", "Medium", "Hard"};

// Where map `map`'s reference defence for `difficulty` ("Easy", "Medium" or
// "Hard") lies in `folder`: <folder>/map<N>-easy.txt and so on.
std::string defencePath(const std::string& folder, int map, const std::string& difficulty);

struct PlayabilityRow {
    int map = 0;
    std::string difficulty;
    bool won = false;
    bool finished = false;  // won or lost; not given up
    int health = 0;         // left at the end
    int score = 0;
    int wavesReached = 0;
    int countWaves = 0;
    int ticks = 0;
    double seconds = 0.0;   // the run's real time
    int refusals = 0;       // builds and commands the battle refused
    // Errors the battle logged (a callback that failed): the battle went on
    // without the rest of that callback's work, so a fault to look into.
    std::vector<std::string> loggedErrors;
    std::string error;      // the defence could not be read, or the run could not start
    std::uint64_t seed = 1;
    std::string defence;    // the difficulty whose defence was played; empty: `difficulty`'s
};

// Plays map `map` on `difficulty` with the defence in `folder` written for
// `defenceOf` (empty: for `difficulty` itself).
PlayabilityRow playReferenceDefence(const std::string& folder, int map, const std::string& difficulty,
                                    std::uint64_t seed, const std::string& defenceOf = {});

// What a report plays: the defences of `folder`, each battle once per seed;
// with `defenceOf` set, every difficulty with that difficulty's defences.
// `jobs` above 1 plays that many battles at once, each in a child process.
struct ReportPlan {
    std::string folder;
    // The folder as the report's heading names it (--defences DIR); empty:
    // the game's own, content/battle/defences.
    std::string shownFolder;
    std::vector<std::uint64_t> seeds{1};
    std::string defenceOf;
    int jobs = 1;
};

// Plays every map (1 to 21) on every difficulty once per seed, telling
// `onRow` each row as soon as it is known (in the order the battles end);
// the rows come back in map, difficulty and seed order.
std::vector<PlayabilityRow> playEveryMap(const ReportPlan& plan,
                                         const std::function<void(const PlayabilityRow&)>& onRow = {});

// The report as Markdown: a heading, how it was made, the table, and how
// many battles each difficulty won. With one seed, one row a battle; with
// more, one row a map and difficulty, its result the wins out of the seeds
// ("won 5/5", "lost, 3/5 won"), the seeds lost, and each seed's health
// left and wave reached.
std::string formatPlayabilityReport(const std::vector<PlayabilityRow>& rows, const ReportPlan& plan);

// "won" / "lost" / "unfinished" / "error".
std::string outcomeWord(const PlayabilityRow& row);

// A row as text (a field a line) and back, for rows played in a child process.
std::string encodeRow(const PlayabilityRow& row);
bool decodeRow(const std::string& text, PlayabilityRow& row);

}  // namespace content::battle
