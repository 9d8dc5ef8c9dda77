#pragma once
// A whole battle played headless, as the battle runner plays it: map,
// difficulty and seed in; one line per wave, a summary, a hash of the
// final battle state and how fast it ran out. The first wave is started as
// the wave button starts it, and the battle runs at fast speed. Towers are
// built only as a build script (BuildScript.h) says.
//
// The run keeps its player data in a fresh folder of its own, so it never
// touches the player's own data and two runs with the same seed give the
// same lines and the same hash.
//
// A run can also save the battle at a given tick, as the settings panel's
// save button does, and then continue it: once the battle has been played
// to its end, a second run restores the saved battle (Continue in the level
// select) and plays it to its end too. The random source's position, the
// unit count, the build script's progress, the frame-rate meter and the
// camera shake's window belong to the run rather than to the battle, so the
// saved battle keeps none of them; the continued run is handed the ones the
// first run had at the save, and its final hash then shows whether the
// saved battle carried everything the rest of the battle depends on. It
// does when the battle was saved between two waves; a save in the middle of
// a wave drops what the saved battle does not keep (the progress of a spawn
// run, projectiles in flight, the towers' targets and turning speed). Both runs step 25
// frames per second, four ticks a frame, so the continued battle meets its
// ticks at the same points of its frames as the first one did.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/battle/BuildScript.h"

namespace eng {
class Random;
}

namespace content::battle {

struct BattleRunOptions {
    int map = 1;                      // 1 to 21
    std::string difficulty = "Easy";  // "Easy", "Medium" or "Hard"
    std::uint64_t seed = 1;
    int framesPerSecond = 60;         // of the headless clock
    // Frames after which a battle that has not ended is given up.
    std::int64_t maxFrames = 2'000'000;
    // Towers to build and work during the battle (see BuildScript.h).
    std::optional<BuildScript> buildScript;
    std::string buildScriptPath;  // where it was read from, for messages
    // The battle is saved at the first frame's end at which the global tick
    // has reached this value (-1: never).
    int saveAtTick = -1;
    // After the battle ends, the saved battle is restored and played on.
    bool continueFromSave = false;
};

// Ticks in a second of battle at normal speed (a tick is 0.04 s).
inline constexpr int kTicksPerBattleSecond = 25;

// The frame rate of runs that save and continue: four ticks a frame.
inline constexpr int kSaveRunFramesPerSecond = 25;

// What happened in one wave: from the wave's start until the next one starts
// (or the battle ends).
struct WaveLine {
    bool continued = false;  // a wave of the continued battle
    int wave = 0;
    int spawned = 0;
    int killed = 0;
    int arrived = 0;
    int health = 0;
    int money = 0;
    int score = 0;
};

struct BattleRunReport {
    std::vector<WaveLine> waves;
    bool won = false;
    bool lost = false;
    bool finished = false;   // won or lost within maxFrames
    int wavesReached = 0;    // the wave running when the battle ended
    int countWaves = 0;
    int ticks = 0;           // the controller's global tick at the end
    std::int64_t frames = 0;
    int spawned = 0, killed = 0, arrived = 0;
    int health = 0, money = 0, score = 0;
    std::uint64_t stateHash = 0;
    // Real time the run took, the battle's scene loaded and played (the
    // continued battle's is its own).
    double seconds = 0.0;
    std::string error;       // set when the run could not start
    // The errors the battle logged, oldest first: a callback that failed
    // (the frame goes on without the rest of it), a part the scene lacks.
    // A battle that logged one is no result to trust.
    std::vector<std::string> errors;
    // What the build script built, refused and sold, in order, and the
    // units killed by each tower type (by the type of their last hit).
    std::vector<std::string> buildLines;
    std::map<int, int> killsByTower;
    // The build script's lines still waiting when the battle ended, and
    // what for (see BuildScriptPlayer::waiting).
    std::vector<std::string> scriptWaiting;
    // Saving: whether the battle was saved, at which tick, or why not.
    bool saved = false;
    int savedAtTick = 0;
    std::string saveNote;
    // The continued battle, when one was asked for, the save reached the
    // store file and the battle ended without an error; else why not.
    std::shared_ptr<const BattleRunReport> continued;
    std::string continueNote;
    bool continuedMatches() const { return continued && continued->finished && continued->stateHash == stateHash; }
};

// The arguments of the runner's command line; an error message instead when
// one is wrong.
struct RunnerArgs {
    BattleRunOptions options;
    bool help = false;
    // --report: every map on every difficulty with its reference defence,
    // from the folder `defences` (empty: the runner's own default); each
    // battle once per seed of `seeds` (--seeds; empty: the one of
    // options.seed), with the defences written for `defenceFor` on every
    // difficulty when it is set, `jobs` battles at once.
    bool report = false;
    std::string defences;
    std::vector<std::uint64_t> seeds;
    std::string defenceFor;
    int jobs = 1;
    std::string error;
};
RunnerArgs parseRunnerArgs(const std::vector<std::string>& args);
// Seeds written as a list of seeds and ranges, "1-5", "1,2,3" or "1-3,7",
// in the order written, each once; nothing when the text is not such a
// list, a range runs backwards or the list would hold more than 1000 seeds.
std::optional<std::vector<std::uint64_t>> parseSeedList(const std::string& text);
std::string runnerUsage(const std::string& program);

// Plays the battle; `onWave` hears each wave's line as soon as it is known
// (first the uninterrupted battle's, then the continued one's).
BattleRunReport runBattle(const BattleRunOptions& options,
                          const std::function<void(const WaveLine&)>& onWave = {},
                          const std::function<void(const std::string&)>& onBuildLine = {});

std::string formatWaveLine(const WaveLine& line);
std::string formatSummary(const BattleRunOptions& options, const BattleRunReport& report);
std::string formatHash(std::uint64_t hash);
// How fast a run played: ticks per second of real time (0 when nothing was
// timed), and the real-time factor, the seconds of battle at normal speed
// played in one second.
double ticksPerSecond(int ticks, double seconds);
double realTimeFactor(int ticks, double seconds);
// "speed: 12793 ticks in 0.310 s, 41268 ticks per second, 1651 times real time"
std::string formatSpeed(const BattleRunReport& report);
// "kills by tower: machinegun 31, rocket 17" ("none" without kills).
std::string formatKills(const BattleRunReport& report);

}  // namespace content::battle
