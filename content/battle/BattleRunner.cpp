/*
 * Turns command-line words into battle options and plays a tower-defence battle without a display,
 * producing wave lines, a summary and a hash of the end state. runBattle makes a temporary folder,
 * starts the scene on a headless runtime, presses the speed and wave buttons through the
 * controller and lets playBattle step frames until the battle ends or the frame limit is met. A
 * save hook can run after a frame and fill a SavePoint; once the first runtime is gone,
 * continueBattle opens the same folder on a new one and puts that state back. Both runs share
 * playBattle and so report and hash in the same way. The remaining functions only turn a finished
 * report into text.
 */
#include "content/battle/BattleRunner.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>

#include "battle/Tower.h"
#include "battle/UnitEnemy.h"
#include "battle/gameEngine.h"
#include "content/GameContent.h"
#include "content/PlayerDataTemplate.h"
#include "content/battle/BattleScene.h"
#include "levels/LevelTables.h"
#include "platform/headless.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "playerdata/DataManager.h"

namespace content::battle {

namespace {

// Counts, on the engine object, the messages units send when they leave
// the map: "clearUnitEnemyArray" from every removed unit, "SubHealth" from
// each one that reached the end of its road.
class BattleProbe : public eng::Component {
public:
    // Both counters run for the whole battle and are not reset between waves; playBattle subtracts
    // the values it noted at the last wave line. Kills are removed minus arrived, since an
    // arriving unit sends both messages.
    int removed = 0;
    int arrived = 0;
    // The method names are the message names the units send, so renaming one here would leave its
    // counter at zero.
    void clearUnitEnemyArray(eng::Ref<UnitEnemy>) { ++removed; }
    void SubHealth(int) { ++arrived; }
    ENG_MESSAGES(ENG_ON(BattleProbe, clearUnitEnemyArray), ENG_ON(BattleProbe, SubHealth))
};

// FNV-1a, 64 bits.
class Hash {
public:
    // XOR comes before the multiplication, which is what sets FNV-1a apart from plain FNV-1. The
    // product wraps modulo 2^64, which is well defined for an unsigned type.
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            h_ ^= b[i];
            h_ *= 0x100000001b3ULL;
        }
    }
    // Every integer field goes in as eight bytes whatever its own width, in the machine's byte
    // order, so hashes compare only between machines of the same byte order.
    void i64(std::int64_t v) { bytes(&v, sizeof v); }
    // Takes the bit pattern and not a rounded value: floats that differ in their last bit give
    // different hashes, and so do 0.0 and -0.0. The memcpy is the permitted way to read a float's
    // bits.
    void f32(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        bytes(&bits, sizeof bits);
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0xcbf29ce484222325ULL;
};

// Condenses the battle into one number so that two runs can be compared. The result depends on the
// order of the fields and on the order in which findAllByTag gives the nodes; adding, dropping or
// moving a field changes the hash of every battle, so hashes noted earlier no longer match.
std::uint64_t battleStateHash(eng::Runtime& rt, const gameEngine& e) {
    Hash h;
    for (eng::Node* n : rt.findAllByTag("UnitEnemy")) {
        const UnitEnemy* u = n->getComponent<UnitEnemy>();
        // A node that has the tag but not the component adds nothing to the hash.
        if (!u) continue;
        h.i64(u->unitNumber);
        h.i64(u->UnitType);
        h.f32(u->centerFloat.x);
        h.f32(u->centerFloat.y);
        h.f32(u->HealthCurrent);
        h.i64(u->counterAir);
        h.i64(u->isRemove ? 1 : 0);
    }
    // The towers that stand, in the order they were made.
    for (eng::Node* n : rt.findAllByTag("Tower")) {
        const Tower* t = n->getComponent<Tower>();
        if (!t) continue;
        h.i64(t->UnitType);
        h.i64(t->UpgradeStage);
        h.f32(t->centerFloat.x);
        h.f32(t->centerFloat.y);
        h.f32(t->spriteAngleTower);
        h.i64(t->counterAbilityProgress);
        h.i64(t->typeSearchTarget);
    }
    h.i64(e.MoneyCount);
    h.i64(e.HealthCurrent);
    h.i64(e.scores);
    h.i64(e.CurrentWave);
    h.i64(e.gameGlobalTime);
    h.i64(e.countUnits);
    // The random source's state, read through a copy so the game's own
    // sequence is not disturbed.
    eng::Random copy = rt.service<eng::Random>();
    // Drawing one number stands in for the whole state: two runs that used the source a different
    // number of times will almost surely differ here, even if the map looks the same.
    h.i64(copy.next());
    return h.value();
}

// Looks the word up in the player data, which holds the number for each difficulty. The match is
// case-sensitive, and on an unknown word `out` is left as it was.
bool difficultyValue(const std::string& word, const DataManager& dm, float& out) {
    if (word == "Easy") out = dm.DifficultyEasy;
    else if (word == "Medium") out = dm.DifficultyMedium;
    else if (word == "Hard") out = dm.DifficultyHard;
    else return false;
    return true;
}

// Creates a new, empty folder for one run, so runs going on at the same time do not share player
// data. On failure the returned path is empty and `why` holds the system's message. The caller
// owns the folder and has to remove it.
std::filesystem::path makeRunFolder(std::string& why) {
    // TMPDIR may name nothing, or a file: that is the run's error to name.
    std::error_code ec;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec) {
        why = ec.message();
        return {};
    }
    std::string pattern = (temp / "td-battle-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X's in place, so it needs the string's own
    // writable buffer, and `pattern` afterwards holds the real path.
    if (!mkdtemp(pattern.data())) {
        why = std::strerror(errno);
        return {};
    }
    return pattern;
}

}  // namespace

// ---------------------------------------------------------------------------
// Command line.

std::string runnerUsage(const std::string& program) {
    // The limits and defaults are written out here as text, as are the limits in the parser's
    // error messages. A change to the range of maps, seeds or jobs in the parser has to be carried
    // over by hand.
    return "Usage: " + program +
           " [--map N] [--difficulty Easy|Medium|Hard] [--seed S] [--build-script FILE]\n"
           "       [--save-at-tick T [--continue]]\n"
           "       " + program + " --report [--seed S | --seeds LIST] [--defence-for D] [--jobs N] [--defences DIR]\n"
           "\n"
           "Plays one battle headless: the first wave is started as\n"
           "the wave button starts it and the battle runs at fast speed until every\n"
           "wave has been beaten or health reaches 0. Prints one line per wave\n"
           "(units spawned, killed and arrived, health, money and score after it),\n"
           "a summary, a hash of the final battle state and the run's speed (ticks\n"
           "per second of real time, and how many times real time that is at normal\n"
           "speed, 25 ticks a second); the same seed gives the same lines and hash\n"
           "on every run.\n"
           "\n"
           "  --map N          map 1 to 21 (default 1)\n"
           "  --difficulty D   Easy, Medium or Hard (default Easy)\n"
           "  --seed S         seed of the random source, 0 to 2^64-1 (default 1)\n"
           "  --build-script FILE\n"
           "                   towers to build, upgrade, boost, retarget and sell during\n"
           "                   the battle, one command a line:\n"
           "                     tick N|wave N  build NAME TYPE X Y\n"
           "                     tick N|wave N  upgrade|boost|sell NAME\n"
           "                     tick N|wave N  target NAME nearest|strong|weak\n"
           "                   or, in place of \"tick N|wave N\", \"then\" (after the line\n"
           "                   before, optionally not before \"tick N\" or \"wave N\")\n"
           "                   or \"from tick N|wave N\" (from then on, whatever the\n"
           "                   lines before wait for): as soon as the money is there\n"
           "                   and the tower is ready.\n"
           "                   TYPE: machinegun, rocket, nitrogen, lightning,\n"
           "                   flamethrower, mortar; X Y: a map point in points\n"
           "                   (2048 by 1536, y up); tick 0 and wave 1 are the start.\n"
           "                   What was built, refused (with the reason) and sold is\n"
           "                   printed as it happens, the kills by tower type at the\n"
           "                   end; a malformed line stops the run before it starts\n"
           "  --save-at-tick T save the battle as the settings panel's save button\n"
           "                   does, at the end of the first frame by which the\n"
           "                   battle's tick has reached T (0 to 2^31-1), then play on;\n"
           "                   the clock then runs at 25 frames per second, four\n"
           "                   ticks a frame\n"
           "  --continue       with --save-at-tick: once the battle has ended, restore\n"
           "                   the saved battle as Continue in the level select does,\n"
           "                   resume it with the pause button and play it to its end;\n"
           "                   its lines, summary and hash follow the first battle's,\n"
           "                   and a last line says whether the two final hashes\n"
           "                   match. The continued run starts from what belongs to\n"
           "                   the run rather than to the saved battle, as the first\n"
           "                   run had it at the save: the random source, the unit\n"
           "                   count, the build script's progress, the frame-rate\n"
           "                   meter and the camera shake. The two match when the\n"
           "                   battle was saved between two waves; a save during a\n"
           "                   wave drops what a saved battle does not keep (a spawn\n"
           "                   run half spawned is spawned again in full; projectiles\n"
           "                   in flight, the towers' targets and turning speed).\n"
           "                   A battle that could not be saved to its store file,\n"
           "                   did not end or logged an error is not continued, and\n"
           "                   standard error says the continued run was skipped\n"
           "  --report         play every map on every difficulty with its reference\n"
           "                   defence for that difficulty (DIR/map<N>-easy.txt,\n"
           "                   -medium.txt, -hard.txt, by default the game's own\n"
           "                   content/battle/defences) and print one Markdown table:\n"
           "                   map, difficulty, won or lost, health left, score,\n"
           "                   waves reached, ticks, battle time, run time and speed;\n"
           "                   each battle's line goes to standard error as it ends\n"
           "  --seeds LIST     with --report: play each battle once per seed, LIST\n"
           "                   as 1-5, 1,2,3 or 1-3,7 (at most 1000 seeds); the\n"
           "                   table then has a row a map and difficulty: won or\n"
           "                   lost with the wins out of the seeds (\"won 5/5\",\n"
           "                   \"lost, 3/5 won\"), the seeds lost, and each seed's health\n"
           "                   left and wave reached\n"
           "  --defence-for D  with --report: play every difficulty with the defences\n"
           "                   written for D (Easy, Medium or Hard), DIR/map<N>-d.txt;\n"
           "                   played with Easy's, Hard should be lost on most maps\n"
           "  --jobs N         with --report: play N battles at once (1 to 64,\n"
           "                   default 1), each in a process of its own; the table is\n"
           "                   the same but for the run times\n"
           "  --defences DIR   with --report: the folder of the defences\n"
           "  --help           this text\n"
           "\n"
           "Exit status: 0 when the battle (and the continued one) ended, 1 when one\n"
           "did not end, could not start (with --continue: the battle could not\n"
           "be saved) or logged an error (printed on standard error), or the\n"
           "output could not be written, 2 for a wrong argument, 3 when the\n"
           "continued battle ended differently from the uninterrupted one. With\n"
           "--report: 0 when every battle was played, 1 when a defence could not\n"
           "be read, a battle could not start or logged an error (the table says\n"
           "which) or the table could not be written.\n";
}

// Reads the words from left to right and stops at the first bad one, with `error` set; rules about
// which options go together are checked after the loop, so the order of the options does not
// matter for them. A caller has to look at `help` and `error` before using the options.
RunnerArgs parseRunnerArgs(const std::vector<std::string>& args) {
    RunnerArgs out;
    // Accepts plain decimal digits only. The digit check comes first because strtoull would also
    // take leading spaces and a sign, and would turn "-1" into a huge number.
    auto number = [](const std::string& text, unsigned long long max, unsigned long long& value) {
        // The largest 64-bit value, 18446744073709551615, has 20 digits, so anything longer is
        // refused, leading zeros included.
        if (text.empty() || text.size() > 20) return false;
        for (char c : text)
            if (c < '0' || c > '9') return false;
        // strtoull reports overflow only through errno and does not clear it on success, so it is
        // cleared first. A text such as 99999999999999999999 passes the length check and is caught
        // here.
        errno = 0;
        char* end = nullptr;
        value = std::strtoull(text.c_str(), &end, 10);
        return errno == 0 && end && *end == '\0' && value <= max;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out.help = true;
            // Help ends the parsing at once: words after it are not looked at, while a mistake
            // before it has already returned its error.
            return out;
        }
        if (a == "--continue") {
            out.options.continueFromSave = true;
            continue;
        }
        if (a == "--report") {
            out.report = true;
            continue;
        }
        // Options listed here consume the next word. A new one needs an entry here and a branch of
        // its own below, since the last branch treats whatever is left as --seed.
        const bool takesValue = a == "--map" || a == "--difficulty" || a == "--seed" || a == "--build-script" ||
                                a == "--save-at-tick" || a == "--defences" || a == "--seeds" ||
                                a == "--defence-for" || a == "--jobs";
        if (!takesValue) {
            out.error = "unknown argument \"" + a + "\"";
            return out;
        }
        if (i + 1 >= args.size()) {
            out.error = a + " needs a value";
            return out;
        }
        // The next word is taken as the value even when it starts with dashes: "--map --report"
        // fails because "--report" is not a map number. Advancing `i` keeps the loop from reading
        // the value as an option.
        const std::string& v = args[++i];
        unsigned long long n = 0;
        if (a == "--map") {
            if (!number(v, 1000, n) || n < static_cast<unsigned long long>(kFirstMap) ||
                n > static_cast<unsigned long long>(kLastMap)) {
                out.error = "--map takes a map number from 1 to 21, not \"" + v + "\"";
                return out;
            }
            out.options.map = static_cast<int>(n);
        } else if (a == "--difficulty") {
            if (v != "Easy" && v != "Medium" && v != "Hard") {
                out.error = "--difficulty takes Easy, Medium or Hard, not \"" + v + "\"";
                return out;
            }
            out.options.difficulty = v;
        } else if (a == "--save-at-tick") {
            // The limit is the largest 32-bit int, so the cast below cannot lose anything.
            if (!number(v, 2147483647ULL, n)) {
                out.error = "--save-at-tick takes a tick from 0 to 2147483647, not \"" + v + "\"";
                return out;
            }
            out.options.saveAtTick = static_cast<int>(n);
            // Asking for a save also changes the frame rate, for the first run and the continued
            // one alike. A run with --save-at-tick therefore steps its frames differently from a
            // run without it.
            out.options.framesPerSecond = kSaveRunFramesPerSecond;
        } else if (a == "--seeds") {
            const std::optional<std::vector<std::uint64_t>> seeds = parseSeedList(v);
            if (!seeds) {
                out.error = "--seeds takes seeds and ranges of seeds such as 1-5, 1,2,3 or 1-3,7 (at most 1000), not \"" +
                            v + "\"";
                return out;
            }
            out.seeds = *seeds;
        } else if (a == "--defence-for") {
            if (v != "Easy" && v != "Medium" && v != "Hard") {
                out.error = "--defence-for takes Easy, Medium or Hard, not \"" + v + "\"";
                return out;
            }
            out.defenceFor = v;
        } else if (a == "--jobs") {
            if (!number(v, 64, n) || n < 1) {
                out.error = "--jobs takes a number of battles at once from 1 to 64, not \"" + v + "\"";
                return out;
            }
            out.jobs = static_cast<int>(n);
        } else if (a == "--defences") {
            if (v.empty()) {
                out.error = "--defences takes a folder, not \"\"";
                return out;
            }
            out.defences = v;
        } else if (a == "--build-script") {
            // The script is loaded and parsed while the arguments are read, so a bad file stops
            // the program before a battle is set up. The parsed script goes into the options; the
            // path is kept beside it.
            BuildScriptParse script = loadBuildScript(v);
            if (!script.script) {
                out.error = script.error;
                return out;
            }
            out.options.buildScript = std::move(script.script);
            out.options.buildScriptPath = v;
        } else {
            if (!number(v, ~0ULL, n)) {
                out.error = "--seed takes a whole number from 0 to 18446744073709551615, not \"" + v + "\"";
                return out;
            }
            out.options.seed = n;
        }
    }
    // A negative saveAtTick means no save was asked for; 0 is a valid tick. Testing this after the
    // loop lets --continue come before --save-at-tick.
    if (out.options.continueFromSave && out.options.saveAtTick < 0) out.error = "--continue needs --save-at-tick";
    bool seed = false, seeds = false, jobs = false;
    for (const std::string& a : args) {
        seed = seed || a == "--seed";
        seeds = seeds || a == "--seeds";
        jobs = jobs || a == "--jobs";
    }
    // These checks write over `error`, so the last one that applies is the one shown. With
    // --report and --continue but no tick, for instance, the message about --report replaces the
    // one about --save-at-tick.
    if (out.report) {
        for (const std::string& a : args)
            if (a == "--map" || a == "--difficulty" || a == "--build-script" || a == "--save-at-tick" ||
                a == "--continue")
                out.error =
                    "--report plays every map with its reference defence; it takes only --seed or --seeds, "
                    "--defence-for, --jobs and --defences";
        if (seed && seeds) out.error = "--seed and --seeds cannot be given together (--seeds S plays the one seed S)";
    } else if (!out.defences.empty()) {
        out.error = "--defences goes with --report";
    } else if (seeds || !out.defenceFor.empty() || jobs) {
        // Only one option is named even if several are present: --seeds first, then --jobs, then
        // --defence-for.
        out.error = std::string(seeds ? "--seeds" : jobs ? "--jobs" : "--defence-for") + " goes with --report";
    }
    return out;
}

// Splits the text at commas and reads each part as a seed or as a range with both ends included.
// Seeds keep the order in which they first appear: "1-3,7" gives 1, 2, 3, 7, and "5,1-2" gives 5,
// 1, 2. One bad part refuses the whole list.
std::optional<std::vector<std::uint64_t>> parseSeedList(const std::string& text) {
    auto number = [](const std::string& t, std::uint64_t& value) {
        if (t.empty() || t.size() > 20) return false;
        for (char c : t)
            if (c < '0' || c > '9') return false;
        errno = 0;
        char* end = nullptr;
        value = std::strtoull(t.c_str(), &end, 10);
        return errno == 0 && end && *end == '\0';
    };
    constexpr std::uint64_t kMostSeeds = 1000;
    std::vector<std::uint64_t> out;
    std::size_t at = 0;
    // The comparison includes the end so that an empty part is still looked at: "" and "1," both
    // reach number() with an empty text and are refused. After the last part `at` is size + 1 and
    // the loop ends.
    while (at <= text.size()) {
        // Without a further comma find returns npos, the largest size_t, and min turns that into
        // the end of the text.
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string part = text.substr(at, comma - at);
        const std::size_t dash = part.find('-');
        std::uint64_t first = 0, last = 0;
        if (dash == std::string::npos) {
            if (!number(part, first)) return std::nullopt;
            last = first;
        } else if (!number(part.substr(0, dash), first) || !number(part.substr(dash + 1), last) || last < first) {
            return std::nullopt;
        }
        // A range holds last - first + 1 seeds, hence >= and not >: 1-1000 gives 999 and passes,
        // 1-1001 gives 1000 and is refused. The first test keeps the sum in the second from
        // overflowing. Repeated seeds count towards the limit before they are dropped, so
        // "1-1000,5" is refused.
        if (last - first >= kMostSeeds || out.size() + (last - first) >= kMostSeeds) return std::nullopt;
        // A seed written twice ("1-5,3") is played once: twice would count
        // its battle twice among the wins.
        for (std::uint64_t s = first;; ++s) {
            if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
            if (s == last) break;
        }
        at = comma + 1;
    }
    return out;
}

// ---------------------------------------------------------------------------
// The run.

namespace {

// What the first run keeps of the moment it saved the battle.
struct SavePoint {
    // Set at the first attempt, even one turned down because the first wave has not started, so a
    // run tries to save only once.
    bool done = false;
    // Stays null if no save was attempted or the attempt was turned down. continueBattle
    // dereferences it without a check, so runBattle tests it first.
    std::unique_ptr<eng::Random> random;  // the random source as it stood
    int countUnits = 0;
    // Empty when the run has no build script.
    std::optional<BuildScriptPlayer::Progress> script;  // where the build script stood
    // The frame-rate meter and the camera shake's window: they measure and
    // shake the run's frames, and the shake draws from the random source.
    struct Frames {
        float accum = 0.0f, frames = 0.0f, timeleft = 0.0f, FPS = 0.0f;
        int counterExplosionTimer = 0, countExplosionForSnake = 0, iCounterSnake = 0;
        bool isSnake = false;
        std::array<eng::Vec3, gameEngine::COUNT_POINTS_FOR_SNAKE + 1> arrShakePoints{};
        // take and give have to name the same fields: one missing from either would leave the
        // continued run with a different starting value and could make the final hashes differ.
        void take(const gameEngine& e) {
            accum = e.accum;
            frames = e.frames;
            timeleft = e.timeleft;
            FPS = e.FPS;
            counterExplosionTimer = e.counterExplosionTimer;
            countExplosionForSnake = e.countExplosionForSnake;
            iCounterSnake = e.iCounterSnake;
            isSnake = e.isSnake;
            arrShakePoints = e.arrShakePoints;
        }
        void give(gameEngine& e) const {
            e.accum = accum;
            e.frames = frames;
            e.timeleft = timeleft;
            e.FPS = FPS;
            e.counterExplosionTimer = counterExplosionTimer;
            e.countExplosionForSnake = countExplosionForSnake;
            e.iCounterSnake = iCounterSnake;
            e.isSnake = isSnake;
            e.arrShakePoints = arrShakePoints;
        }
    } frames;
};

// Sets up the run's player data for the map and difficulty.
DataManager* preparePlayerData(eng::Runtime& rt, const BattleRunOptions& options, bool continueSaved,
                               std::string& error) {
    // Has to run before the battle scene is loaded, since it puts the map, the difficulty and the
    // choice between a new and a saved battle into the player data. Returns null with `error`
    // filled in when the player data is missing or the difficulty word is unknown.
    registerGameContent(rt);
    DataManager* dm = DataManager::FindOrCreate(rt, playerDataTemplate());
    float difficulty = 0.0f;
    if (!dm || !difficultyValue(options.difficulty, *dm, difficulty)) {
        error = dm ? "unknown difficulty \"" + options.difficulty + "\"" : "no player data";
        return nullptr;
    }
    dm->currentlevel = options.map;
    dm->levelDifficultyValue = difficulty;
    dm->isLoadGame = continueSaved;
    return dm;
}

// Plays a started battle until it ends or maxFrames have run. After every
// frame, once its wave line is out, `flushLines` tells the build script's
// lines of that frame; `afterFrame` then runs while the battle goes on (the
// save).
void playBattle(eng::Runtime& rt, eng::HeadlessDriver& driver, eng::Node& engineObject, gameEngine& e,
                const BattleRunOptions& options, bool continuedRun, const BuildScriptPlayer* builder,
                BattleRunReport& report, const std::function<void(const WaveLine&)>& onWave,
                const std::function<void()>& flushLines, const std::function<void()>& afterFrame) {
    // The probe joins only now, so messages sent during start-up are not counted. Each runtime
    // gets its own probe, and a continued run counts arrivals and removals from zero.
    BattleProbe& probe = engineObject.addComponent<BattleProbe>();
    report.countWaves = e.CountWaves;
    WaveLine line;
    line.continued = continuedRun;
    line.wave = e.CurrentWave;
    // In a continued run countUnits already holds the saved count; starting from the current value
    // makes the first line count only units made since then.
    int spawnedBefore = e.countUnits, removedBefore = 0, arrivedBefore = 0;
    // Finishes the current wave's line with the differences since the last one, hands it out and
    // opens the line for nextWave. If 10 units were removed during the wave and 3 of them had
    // arrived, the line says 7 killed. Health, money and score are totals at that moment, not
    // differences.
    auto close = [&](int nextWave) {
        line.spawned = e.countUnits - spawnedBefore;
        line.arrived = probe.arrived - arrivedBefore;
        line.killed = (probe.removed - removedBefore) - line.arrived;
        line.health = e.HealthCurrent;
        line.money = e.MoneyCount;
        line.score = e.scores;
        report.waves.push_back(line);
        if (onWave) onWave(line);
        spawnedBefore = e.countUnits;
        removedBefore = probe.removed;
        arrivedBefore = probe.arrived;
        line = WaveLine{};
        line.continued = continuedRun;
        line.wave = nextWave;
    };
    // The frame limit stops a battle that would never end; such a run leaves `finished`, `won` and
    // `lost` all false.
    while (rt.time().frameCount() < options.maxFrames) {
        driver.step();
        // A new wave is noticed at the end of the frame in which it began, so units made or
        // removed in that same frame count towards the old wave's line.
        if (e.CurrentWave != line.wave) close(e.CurrentWave);
        if (flushLines) flushLines();
        // Leaving before afterFrame means that no save is made in the frame that ends the battle.
        if (e.isEndLevel) break;
        if (afterFrame) afterFrame();
    }
    report.finished = e.isEndLevel;
    // Losing means the battle ended with health at exactly 0; any other ending counts as won.
    report.lost = e.isEndLevel && e.HealthCurrent == 0;
    report.won = e.isEndLevel && !report.lost;
    if (!report.won) close(e.CurrentWave);  // the wave the battle ended in
    // On a win the table's number of waves is reported in place of CurrentWave, and the line above
    // adds no further wave line. A lost or unfinished battle reports the wave it stood in.
    report.wavesReached = report.won ? e.CountWaves : e.CurrentWave;
    report.ticks = e.gameGlobalTime;
    report.frames = rt.time().frameCount();
    report.spawned = e.countUnits;
    report.arrived = probe.arrived;
    report.killed = probe.removed - probe.arrived;
    report.health = e.HealthCurrent;
    report.money = e.MoneyCount;
    report.score = e.scores;
    // Taken after the last frame, while the scene's nodes still exist. The hash reads the random
    // source through a copy, so taking it changes nothing in the battle.
    report.stateHash = battleStateHash(rt, e);
    // Collects the errors in this runtime's log, including any from loading and start-up. A single
    // one is enough to keep runBattle from continuing the battle.
    for (const eng::LogEntry& entry : rt.log().entries())
        if (entry.level == eng::LogLevel::Error) report.errors.push_back(entry.text);
    if (builder) {
        report.killsByTower = builder->killsByTower();
        report.scriptWaiting = builder->waiting();
    }
}

double secondsSince(std::chrono::steady_clock::time_point started) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

// The headless backend of a run: its player data in `folder`; the render
// step gathers nothing, as the runner looks at no picture.
eng::HeadlessOptions runOptions(const std::filesystem::path& folder) {
    eng::HeadlessOptions o;
    o.dataDir = folder;
    o.gatherFrames = false;
    return o;
}

// Finds the controller once a first frame has run. It returns null if the node or the component is
// missing or if start-up has not completed; engineObject may be set even then, so callers have to
// test the returned pointer.
gameEngine* startedController(eng::Runtime& rt, eng::Node*& engineObject) {
    engineObject = rt.findByTag("Engine");
    gameEngine* e = engineObject ? engineObject->getComponent<gameEngine>() : nullptr;
    return e && e->isInitEngine ? e : nullptr;
}

// Continues the battle saved in `folder` on a new run, from the run's own
// state at the save: where the random source stood, how many units had
// been made, where the build script stood, and the frame-rate meter and
// camera shake of its frames.
BattleRunReport continueBattle(const BattleRunOptions& options, const std::filesystem::path& folder,
                               const SavePoint& at, const std::function<void(const WaveLine&)>& onWave,
                               const std::function<void(const std::string&)>& onBuildLine) {
    BattleRunReport report;
    // The clock starts before the runtime is built, so the reported speed includes loading and
    // start-up as well as the ticks.
    const auto started = std::chrono::steady_clock::now();
    eng::HeadlessRuntime rt(runOptions(folder));
    if (!preparePlayerData(rt, options, true, report.error)) return report;
    rt.loadSceneNow(battleSceneName(options.map));
    // The build script ticks before the towers the start-up restores, as it
    // did before the towers of the first run.
    if (options.buildScript && at.script)
        if (eng::Node* engineNode = rt.findByTag("Engine")) BuildScriptPlayer::placeTicker(*engineNode);
    eng::HeadlessDriver driver(rt, options.framesPerSecond);
    driver.step();  // the start-up restores the saved battle, paused
    eng::Node* engineObject = nullptr;
    gameEngine* e = startedController(rt, engineObject);
    if (!e) {
        report.error = "the continued battle did not start";
        return report;
    }
    // The source is in use by now and stays installed: it takes on the
    // saved state instead.
    rt.service<eng::Random>() = *at.random;
    // Done after the start-up frame on purpose: whatever restoring the battle drew from the random
    // source or added to the unit count is replaced by the values noted at the save.
    e->countUnits = at.countUnits;
    at.frames.give(*e);
    std::vector<std::string> pending;
    // Stored lines stay as the script gave them; only the callback gets the word "continued" in
    // front, which tells the two runs apart when their lines are printed one after the other.
    auto flush = [&] {
        for (const std::string& l : pending) {
            report.buildLines.push_back(l);
            if (onBuildLine) onBuildLine("continued " + l);
        }
        pending.clear();
    };
    std::optional<BuildScriptPlayer> builder;
    // Picks the script up from the saved progress, so steps already carried out before the save
    // are not started over.
    if (options.buildScript && at.script)
        builder.emplace(*e, *options.buildScript, [&](const std::string& l) { pending.push_back(l); }, *at.script);
    flush();
    // The restored battle stands paused: the pause button resumes it.
    engineObject->sendMessage("ButtonClick_PAUSE");
    playBattle(rt, driver, *engineObject, *e, options, true, builder ? &*builder : nullptr, report, onWave, flush,
               {});
    report.seconds = secondsSince(started);
    return report;
}

}  // namespace

// Plays one battle and, if asked, its continuation. Failures come back as text in the report:
// `error` when the battle could not start, saveNote and continueNote when a later stage was not
// reached. Both callbacks may be empty.
BattleRunReport runBattle(const BattleRunOptions& options, const std::function<void(const WaveLine&)>& onWave,
                          const std::function<void(const std::string&)>& onBuildLine) {
    BattleRunReport report;
    if (options.map < kFirstMap || options.map > kLastMap) {
        report.error = "map " + std::to_string(options.map) + " does not exist (maps are 1 to 21)";
        return report;
    }
    // Checked before the folder is made, so this early return and the ones around it leave nothing
    // behind on disk.
    if (!hasLevelTable(options.map)) {
        report.error = "map " + std::to_string(options.map) + " has no level table in the game yet";
        return report;
    }
    std::string why;
    const std::filesystem::path folder = makeRunFolder(why);
    if (folder.empty()) {
        report.error = "no temporary folder for the run's player data (" + why + ")";
        return report;
    }

    SavePoint savePoint;
    {
        const auto started = std::chrono::steady_clock::now();
        eng::HeadlessRuntime rt(runOptions(folder));
        if (preparePlayerData(rt, options, false, report.error)) {
            // The seed goes in before the scene loads, so numbers drawn while it loads or starts
            // up already follow from it.
            rt.service<eng::Random>().setSeed(options.seed);
            rt.loadSceneNow(battleSceneName(options.map));

            eng::HeadlessDriver driver(rt, options.framesPerSecond);
            driver.step();  // the controller's start-up
            eng::Node* engineObject = nullptr;
            gameEngine* e = startedController(rt, engineObject);
            if (!e) {
                report.error = "the battle did not start";
            } else {
                // The script's first steps (tick 0, wave 1) run now, before
                // the first wave; the rest after the controller's ticks.
                // Lines are told after the frame they happened in, once the
                // wave that ended in it has had its own line.
                std::vector<std::string> pending;
                auto flush = [&] {
                    for (const std::string& l : pending) {
                        report.buildLines.push_back(l);
                        if (onBuildLine) onBuildLine(l);
                    }
                    pending.clear();
                };
                // Declared after `pending`, which its callback refers to, so it is destroyed
                // first. Creating it may already produce lines, and these are told before the wave
                // button is pressed.
                std::optional<BuildScriptPlayer> builder;
                if (options.buildScript)
                    builder.emplace(*e, *options.buildScript, [&](const std::string& l) { pending.push_back(l); });
                flush();
                e->ButtonClick_SPEED();
                e->ButtonClick_WAVE();
                // The save, as the settings panel's save button makes it.
                auto save = [&] {
                    // Called after each frame but acts once, at the first frame that reached the
                    // tick. With T = 10 and frames that end at ticks 8 and 12, the save is made at
                    // 12, and savedAtTick records that.
                    if (options.saveAtTick < 0 || savePoint.done || e->gameGlobalTime < options.saveAtTick) return;
                    savePoint.done = true;
                    // The save is turned down at this point without touching the settings panel;
                    // `random` stays null, so there is nothing to continue from.
                    if (e->isFirstWave) {
                        report.saveNote = "the first wave had not started at tick " + std::to_string(e->gameGlobalTime);
                        return;
                    }
                    engineObject->sendMessage("ButtonClick_OPTIONS");
                    engineObject->sendMessage("ButtonClick_ExitGameSave");
                    // Saved means in the store file, where a new run finds it.
                    eng::Prefs& store = rt.service<eng::Prefs>();
                    const bool kept = store.hasKey(DataManager::Find(rt)->GenerateKeySave() +
                                                   std::string(DataManager::STR_PLAYER_DATA));
                    // Having the key shows only that the battle reached the store. The store must
                    // also be one that is kept on disk and have no changes waiting to be written,
                    // or a new runtime would not find the battle.
                    report.saved = kept && store.persistent() && !store.dirty();
                    report.savedAtTick = e->gameGlobalTime;
                    if (!kept) report.saveNote = "the battle could not be saved";
                    else if (!report.saved) report.saveNote = "the battle could not be written to the store file";
                    // Copied after the save buttons have done their work and before the next
                    // frame, so the copy includes numbers drawn while saving and matches the point
                    // from which the first run plays on.
                    savePoint.random = std::make_unique<eng::Random>(rt.service<eng::Random>());
                    savePoint.countUnits = e->countUnits;
                    if (builder) savePoint.script = builder->progress();
                    savePoint.frames.take(*e);
                };
                playBattle(rt, driver, *engineObject, *e, options, false, builder ? &*builder : nullptr, report, onWave,
                           flush, save);
                report.seconds = secondsSince(started);
                if (options.saveAtTick >= 0 && !savePoint.done)
                    report.saveNote = "the battle ended before tick " + std::to_string(options.saveAtTick);
            }
        }
    }
    // A battle that did not end, or logged an error, is nothing to compare
    // a continued one with.
    if (options.continueFromSave) {
        // The reasons are tested in this order and only the first is noted. The test of `random`
        // also protects the dereference in continueBattle.
        if (!report.saved || !savePoint.random)
            report.continueNote = report.saveNote.empty() ? "the battle was not saved" : report.saveNote;
        else if (!report.finished)
            report.continueNote = "the battle did not end";
        else if (!report.errors.empty())
            report.continueNote = "the battle logged errors";
        else
            report.continued =
                std::make_shared<BattleRunReport>(continueBattle(options, folder, savePoint, onWave, onBuildLine));
    }

    // Reached on every path after the folder was made, also when the battle did not start. With an
    // error code passed in, a failed removal does not throw, and the report is returned
    // regardless.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return report;
}

// ---------------------------------------------------------------------------
// Output.

std::string formatWaveLine(const WaveLine& l) {
    char buf[200];
    // The fixed words and seven ints of at most 11 characters each fit in the buffer; snprintf
    // would cut a longer line short instead of writing past the end.
    std::snprintf(buf, sizeof buf, "%swave %d: spawned %d, killed %d, arrived %d, health %d, money %d, score %d",
                  l.continued ? "continued " : "", l.wave, l.spawned, l.killed, l.arrived, l.health, l.money, l.score);
    return buf;
}

std::string formatSummary(const BattleRunOptions& o, const BattleRunReport& r) {
    // Neither won nor lost means the frame limit came first, which is "unfinished" here.
    std::string outcome = r.won ? "won" : (r.lost ? "lost" : "unfinished");
    char buf[400];
    std::snprintf(buf, sizeof buf,
                  "map %d, %s, seed %llu: %s at wave %d of %d after %d ticks; spawned %d, killed %d, arrived %d; "
                  "health %d, money %d, score %d",
                  o.map, o.difficulty.c_str(), static_cast<unsigned long long>(o.seed), outcome.c_str(),
                  r.wavesReached, r.countWaves, r.ticks, r.spawned, r.killed, r.arrived, r.health, r.money, r.score);
    return buf;
}

// Gives 0 when no time or no ticks were measured, so a battle that never started prints a speed of
// 0 and does not divide by zero.
double ticksPerSecond(int ticks, double seconds) { return seconds > 0.0 && ticks > 0 ? ticks / seconds : 0.0; }

// Compares the measured rate with the pace of normal speed. At 25 ticks per battle second, 5000
// ticks in 2 seconds are 2500 ticks per second, or 100 times real time.
double realTimeFactor(int ticks, double seconds) { return ticksPerSecond(ticks, seconds) / kTicksPerBattleSecond; }

std::string formatSpeed(const BattleRunReport& r) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "speed: %d ticks in %.3f s, %.0f ticks per second, %.0f times real time", r.ticks,
                  r.seconds, ticksPerSecond(r.ticks, r.seconds), realTimeFactor(r.ticks, r.seconds));
    return buf;
}

// Lists only tower types from machine gun to howitzer with at least one kill, in the order
// killsByTower holds them. Kills recorded under a type outside that range are left out, so the
// numbers need not add up to the summary's kills.
std::string formatKills(const BattleRunReport& report) {
    std::string out = "kills by tower:";
    bool any = false;
    for (const auto& [type, kills] : report.killsByTower) {
        if (type < Tower::TOWER_MACHINE_GUN || type > Tower::TOWER_HOWITZER || kills == 0) continue;
        out += std::string(any ? ", " : " ") + towerWord(type) + " " + std::to_string(kills);
        any = true;
    }
    return any ? out : out + " none";
}

// Padded with zeros to 16 digits so that hashes line up and compare as text: 255 becomes
// 00000000000000ff.
std::string formatHash(std::uint64_t hash) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
    return buf;
}

}  // namespace content::battle
