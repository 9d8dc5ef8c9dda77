#pragma once
// The playability report: every map played on every difficulty with its
// reference defence, the build script content/battle/defences/map<N>.txt,
// and one table of how each battle went.
//
// Each battle is one headless run of the battle runner (BattleRunner.h),
// with the same seed for all, so the table comes out the same every time
// but for the run time column.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace content::battle {

inline constexpr const char* kDifficulties[] = {"Easy", "Medium", "Hard"};

// Where map `map`'s reference defence lies in `folder`.
std::string defencePath(const std::string& folder, int map);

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
};

// Plays map `map` on `difficulty` with the defence in `folder`.
PlayabilityRow playReferenceDefence(const std::string& folder, int map, const std::string& difficulty,
                                    std::uint64_t seed);

// Plays every map (1 to 21) on every difficulty, telling `onRow` each row
// as soon as it is known.
std::vector<PlayabilityRow> playEveryMap(const std::string& folder, std::uint64_t seed,
                                         const std::function<void(const PlayabilityRow&)>& onRow = {});

// The report as Markdown: a heading, how it was made, the table, and how
// many battles each difficulty won.
std::string formatPlayabilityReport(const std::vector<PlayabilityRow>& rows, std::uint64_t seed);

// "won" / "lost" / "unfinished" / "error".
std::string outcomeWord(const PlayabilityRow& row);

}  // namespace content::battle
