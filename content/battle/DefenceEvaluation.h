#pragma once
// Playing a defence: one battle of a build script on one seed, as the
// battle runner plays it (runBattle), boiled down to what the defence
// search scores it by; and worker processes that play many such battles at
// once.
//
// Each battle runs in a fresh headless runtime. A battle that crashes
// would take the search with it: so the battles are played in forked
// worker processes, each reading a script and a seed from a pipe and
// writing the result back, one battle after another (what the game keeps
// across battles stays in the worker). A worker that dies is replaced and
// its battle counts as failed.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace content::battle {

struct SeedResult {
    std::uint64_t seed = 0;
    std::string error;       // the script did not read, the battle did not start or logged an error
    bool won = false;
    bool lost = false;
    int wavesReached = 0;
    int countWaves = 0;
    int health = 0;
    int ticks = 0;
    int lastSpawned = 0;     // units spawned and killed in the last wave reached
    int lastKilled = 0;
    int refusals = 0;        // builds and commands the battle refused
    // The first line of the script still waiting when the battle ended (0:
    // none): in a plan's script, how far its chain got.
    int firstWaitingLine = 0;
    std::uint64_t stateHash = 0;
    double seconds = 0.0;
    std::map<std::string, int> boosts;  // boosts made, by tower name
    // Not played but taken from a plan that plays the same battle (the
    // search's; never sent by a worker).
    bool inherited = false;
};

// One battle of the script `script` (its text) on map `map`, `difficulty`
// and `seed`, as td_battle_runner plays it.
SeedResult playSeed(int map, const std::string& difficulty, std::uint64_t seed, const std::string& script);

// A seed's score: a win counts most, more with more health left; a loss
// counts the waves it got through and the share of the last wave's units
// it killed (ten a wave). A battle with an error scores below everything.
double seedScore(const SeedResult& r);
inline constexpr double kWinScore = 1000.0;

// "won, health 17, 12793 ticks" / "lost at wave 13 of 15 (74% of its units killed)".
std::string describeSeed(const SeedResult& r);

// The result as text (a field a line) and back (the workers' answer).
std::string encodeSeedResult(const SeedResult& r);
std::optional<SeedResult> decodeSeedResult(const std::string& text);

class BattleWorkers {
public:
    struct Task {
        std::uint64_t seed = 0;
        std::shared_ptr<const std::string> script;
        std::size_t tag = 0;  // the caller's
    };
    // The next battle to play, or none for now.
    using Next = std::function<std::optional<Task>()>;
    using Done = std::function<void(const Task&, SeedResult)>;

    // `jobs` worker processes for battles of one map and difficulty; 0
    // plays them in this process, one at a time.
    BattleWorkers(int map, std::string difficulty, int jobs);
    ~BattleWorkers();
    BattleWorkers(const BattleWorkers&) = delete;
    BattleWorkers& operator=(const BattleWorkers&) = delete;

    // Plays battles until `next` has none and none is running: whenever a
    // worker is free it asks `next`, and `done` hears each result as it
    // comes (a result may make `next` have more).
    void run(const Next& next, const Done& done);
    long battles() const { return battles_; }
    int jobs() const { return static_cast<int>(workers_.size()); }

private:
    struct Worker {
        pid_t pid = -1;
        int toWorker = -1;
        int fromWorker = -1;
        bool busy = false;
        Task task;
    };
    bool start(Worker& w);
    void stop(Worker& w);
    bool send(Worker& w, const Task& task);
    SeedResult receive(Worker& w);

    int map_;
    std::string difficulty_;
    std::vector<Worker> workers_;
    long battles_ = 0;
};

}  // namespace content::battle
