#pragma once
// A whole battle played headless, as the battle runner plays it: map,
// difficulty and seed in; one line per wave, a summary and a hash of the
// final battle state out. The first wave is started as the wave button
// starts it, and the battle runs at fast speed. Towers are built only as a
// build script (BuildScript.h) says.
//
// The run keeps its player data in a fresh folder of its own, so it never
// touches the player's own data and two runs with the same seed give the
// same lines and the same hash.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "content/battle/BuildScript.h"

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
};

// What happened in one wave: from the wave's start until the next one starts
// (or the battle ends).
struct WaveLine {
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
    std::string error;       // set when the run could not start
    // What the build script built, refused and sold, in order, and the
    // units killed by each tower type (by the type of their last hit).
    std::vector<std::string> buildLines;
    std::map<int, int> killsByTower;
};

// The arguments of the runner's command line; an error message instead when
// one is wrong.
struct RunnerArgs {
    BattleRunOptions options;
    bool help = false;
    std::string error;
};
RunnerArgs parseRunnerArgs(const std::vector<std::string>& args);
std::string runnerUsage(const std::string& program);

// Plays the battle; `onWave` hears each wave's line as soon as it is known.
BattleRunReport runBattle(const BattleRunOptions& options,
                          const std::function<void(const WaveLine&)>& onWave = {},
                          const std::function<void(const std::string&)>& onBuildLine = {});

std::string formatWaveLine(const WaveLine& line);
std::string formatSummary(const BattleRunOptions& options, const BattleRunReport& report);
std::string formatHash(std::uint64_t hash);
// "kills by tower: machinegun 31, rocket 17" ("none" without kills).
std::string formatKills(const BattleRunReport& report);

}  // namespace content::battle
