#pragma once
// The battle runner's build script: towers built, upgraded, boosted,
// retargeted and sold at chosen ticks or waves, as a player would through
// the build bar and the tower panel.
//
// One command a line; blank lines and everything after '#' are ignored:
//
//     <when> build NAME TYPE X Y
//     <when> upgrade NAME
//     <when> boost NAME
//     <when> target NAME nearest|strong|weak
//     <when> sell NAME
//
// where <when> is "tick N" (the controller's tick N; 0 is the start, before
// the first wave) or "wave N" (as the controller moves on to wave N; wave 1
// is the start), or "then", optionally followed by "tick N" or "wave N",
// or "from tick N" or "from wave N".
//
// A timed line runs once its time has come and is refused if it cannot be
// done then. A "then" line is the player saving up: it comes after the line
// before it has run (and not before its own tick or wave, when it names
// one), and waits until it can be done: until the money for the build or
// the upgrade is there, the tower has finished being built or upgraded,
// its boost has charged or ended. A chain of "then" lines is a plan played
// in order as the money comes in; timed lines run at their time whatever
// the chain is waiting for. "from tick N" or "from wave N" waits as "then"
// does but starts a chain of its own, whatever the lines before it wait
// for (a tower boosted whenever its boost has charged, beside the plan).
//
// TYPE is machinegun, rocket, nitrogen, lightning, flamethrower or mortar
// (or its number, 101 to 106). X and Y are a map point in points (the map
// is 2048 by 1536, y up): the tower is dragged there from its build button
// and released, the player having tapped the map to close the tower panel
// and scrolled the point out from under the HUD. NAME (letters, digits, '-'
// and '_') names the tower for the later lines; each name is built once.
//
// Commands run in the order written once their time has come. A refused
// build or command is reported with its reason and the battle goes on (a
// waiting line waits only for money and readiness: a type the map locks is
// refused at once, a build on ground where no tower may stand once its
// money is there, when the tower is dropped); a malformed line is an error
// before the battle starts.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"

class gameEngine;
namespace eng {
class Node;
}

namespace content::battle {

struct BuildStep {
    enum class When { Tick, Wave, Then, From };
    enum class Action { Build, Upgrade, Boost, Target, Sell };
    int line = 0;  // in the file, from 1
    When when = When::Tick;
    int at = 0;  // tick or wave number
    // For "then" and "from": not before this tick or wave (`after` Tick
    // with 0: from the start).
    When after = When::Tick;
    Action action = Action::Build;
    std::string name;
    int towerType = 0;      // build
    eng::Vec2 point;        // build
    int targetMode = 0;     // target: 1 nearest, 2 strong, 3 weak
};

struct BuildScript {
    std::vector<BuildStep> steps;
};

struct BuildScriptParse {
    std::optional<BuildScript> script;
    std::string error;  // "line N: ..." when a line is malformed
};

// Reads a script from its text, or says which line is wrong and why.
BuildScriptParse parseBuildScript(const std::string& text);
// The same from a file; a file that cannot be read is an error too.
BuildScriptParse loadBuildScript(const std::string& path);

// A tower type's word in scripts ("machinegun" for 101, ...).
const char* towerWord(int towerType);

// Plays a script in a running battle: installs itself on the engine object,
// runs the steps whose time has come at once (tick 0 and wave 1) and then
// after every tick of the controller, and tells `onLine` what it built,
// refused and sold. It also counts the units killed by each tower type.
class BuildScriptPlayer {
public:
    using LineHandler = std::function<void(const std::string&)>;

    // Where a script stands, for a battle saved at this moment: the steps
    // already run, and the name of every tower the saved battle keeps, in
    // the order the save writes them (the scene's order of the standing,
    // built towers).
    struct Progress {
        std::vector<bool> done;
        std::vector<std::string> towerNames;
    };

    BuildScriptPlayer(gameEngine& engine, BuildScript script, LineHandler onLine);
    // Goes on from `from` in the battle restored from the save made then:
    // the steps already run stay done, and the restored towers take their
    // names back in order.
    BuildScriptPlayer(gameEngine& engine, BuildScript script, LineHandler onLine, const Progress& from);
    ~BuildScriptPlayer();
    // Components tick in the order they were made, and the player runs its
    // steps in a tick of its own on the engine object: in a fresh battle
    // after the controller's and before every tower's. A battle restored
    // from a save makes its towers during its start-up, so the player that
    // goes on with it places its ticker first, before that start-up (the
    // engine object freshly loaded), and keeps the same order.
    static void placeTicker(eng::Node& engineObject);
    BuildScriptPlayer(const BuildScriptPlayer&) = delete;
    BuildScriptPlayer& operator=(const BuildScriptPlayer&) = delete;

    // Runs the steps that are due now.
    void runDue();
    Progress progress() const;
    // Units killed so far, by the tower type of their last hit (0: none).
    const std::map<int, int>& killsByTower() const;
    // Every line told so far.
    const std::vector<std::string>& lines() const { return lines_; }
    // The "then" and "from" lines waiting now, with what they waited for
    // while the battle took commands ("line 12, upgrade gunA: 160$
    // needed"); empty when none waits. Boosts, which wait for their charge
    // most of the time, are left out. Once the battle has ended, a line
    // whose wave or tick never came is named too ("wave 16 not reached").
    std::vector<std::string> waiting() const;

private:
    struct State;
    void start();
    void run(const BuildStep& step);
    void tapMap();
    void scrollToward(eng::Vec2 mapPoint);
    bool due(std::size_t index) const;
    // Why a "then" or "from" step (one of script_'s own) cannot run now;
    // empty when it can (or when running it would only be refused, which
    // waiting would not mend). `battleState`: also when the battle takes
    // no commands (its end, the settings panel).
    std::string blocker(const BuildStep& step, bool battleState) const;
    // The same as what it is and the price it names, so that the check a
    // waiting line makes every tick makes no words.
    struct Wait {
        enum Kind : std::uint8_t { None, NoCommands, Money, NotBuilt, Busy, BoostRunning, BoostCharging };
        Kind kind = None;
        int price = 0;
    };
    Wait waitOf(const BuildStep& step, bool battleState) const;
    static std::string describe(const BuildStep& step, Wait wait);
    void say(const std::string& line);
    std::string stamp() const;

    gameEngine& engine_;
    BuildScript script_;
    LineHandler onLine_;
    std::vector<bool> done_;
    // The lines not yet run, in order: each tick looks at these only.
    std::vector<std::size_t> open_;
    // What each waiting line last waited for while the battle took commands.
    std::vector<Wait> reasons_;
    std::vector<std::string> lines_;
    State* state_ = nullptr;
};

}  // namespace content::battle
