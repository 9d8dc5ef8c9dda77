// A game process that saves for ever, for the crash tests: the player data
// (as the game saves it when a level is won, left or paused) or the running
// battle (as the settings panel's save button saves it), over and over,
// each save a new generation that every stored field carries.
//
//   td_save_loop playerdata|battle DATA_FOLDER
//
// At its start it reads what the folder holds as the next run of the game
// would (the player data loads; a saved battle is continued as the level
// select's Continue does) and says on standard output:
//   start G whole     the last save, generation G, came back whole
//   start 0 clean     nothing saved yet: a fresh start
//   start G torn WHY  a save came back mixed or damaged
// then "begin G" as it starts saving generation G and "done G" once the
// save has returned, for ever. The tests kill it with SIGKILL at random
// moments and start it again.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "battle/UnitEnemy.h"
#include "battle/gameEngine.h"
#include "content/GameContent.h"
#include "content/PlayerDataTemplate.h"
#include "content/battle/BattleScene.h"
#include "platform/headless.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/storage.h"
#include "playerdata/DataManager.h"

namespace {

void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// ---------------------------------------------------------------------------
// The player data: every stored field carries the generation.

void stamp(DataManager& dm, int g) {
    dm.levelDifficultyValue = g % 2 ? dm.DifficultyHard : dm.DifficultyEasy;
    dm.currentlevel = g % 21 + 1;
    dm.isMusic = g % 2 == 0;
    dm.isSound = g % 3 == 0;
    dm.isAllOpenLevels = g % 2 == 1;
    for (int i = 0; i < DataManager::MAX_COUNT_LEVELS_IN_GAME; ++i) {
        dm.levelState[i] = i < 4 || i == 20 ? 1 : g + i;  // the levels creation opens anyway
        dm.levelScoreEasy[i] = g;
        dm.levelScoreMedium[i] = g + 1;
        dm.levelScoreHard[i] = g + 2;
        dm.levelHealthEasy[i] = g + 3;
        dm.levelHealthMedium[i] = g + 4;
        dm.levelHealthHard[i] = g + 5;
    }
}

// Why the player data is not generation `g` whole, or "".
std::string unstamped(const DataManager& dm, int g) {
    DataManager expected;
    stamp(expected, g);
    if (dm.levelDifficultyValue != expected.levelDifficultyValue) return "difficulty";
    if (dm.currentlevel != expected.currentlevel) return "level";
    if (dm.isMusic != expected.isMusic || dm.isSound != expected.isSound) return "sound settings";
    if (dm.isAllOpenLevels != expected.isAllOpenLevels) return "open levels";
    for (int i = 0; i < DataManager::MAX_COUNT_LEVELS_IN_GAME; ++i)
        if (dm.levelState[i] != expected.levelState[i] || dm.levelScoreEasy[i] != expected.levelScoreEasy[i] ||
            dm.levelScoreMedium[i] != expected.levelScoreMedium[i] || dm.levelScoreHard[i] != expected.levelScoreHard[i] ||
            dm.levelHealthEasy[i] != expected.levelHealthEasy[i] ||
            dm.levelHealthMedium[i] != expected.levelHealthMedium[i] ||
            dm.levelHealthHard[i] != expected.levelHealthHard[i])
            return "level " + std::to_string(i + 1) + "'s progress";
    return {};
}

// A headless run whose data folder is `folder`.
eng::HeadlessOptions inFolder(const std::filesystem::path& folder) {
    eng::HeadlessOptions o;
    o.dataDir = folder;
    return o;
}

[[noreturn]] void playerDataLoop(const std::filesystem::path& folder) {
    eng::HeadlessRuntime rt(inFolder(folder));
    DataManager* dm = DataManager::FindOrCreate(rt, content::playerDataTemplate());
    if (!dm) std::exit(2);
    int g = dm->levelScoreEasy[0];
    if (g == 0) {
        say("start 0 clean");
    } else {
        const std::string why = unstamped(*dm, g);
        say("start " + std::to_string(g) + (why.empty() ? " whole" : " torn " + why));
    }
    for (;;) {
        stamp(*dm, ++g);
        say("begin " + std::to_string(g));
        dm->SaveUserData();
        if (rt.service<eng::Prefs>().dirty()) {
            say("save failed");
            std::exit(3);
        }
        say("done " + std::to_string(g));
    }
}

// ---------------------------------------------------------------------------
// The battle: map 1 on Medium in its first wave. Generation g has money g,
// and g % 3 + 1 living units, each of health g.

struct Battle {
    std::unique_ptr<eng::Runtime> rt;
    std::unique_ptr<eng::HeadlessDriver> driver;
    DataManager* dm = nullptr;
    gameEngine* engine = nullptr;

    Battle(const std::filesystem::path& folder, bool continueSaved) {
        rt = std::make_unique<eng::HeadlessRuntime>(inFolder(folder));
        content::registerGameContent(*rt);
        driver = std::make_unique<eng::HeadlessDriver>(*rt, 25);
        dm = DataManager::FindOrCreate(*rt, content::playerDataTemplate());
        if (!dm) std::exit(2);
        dm->currentlevel = 1;
        dm->levelDifficultyValue = dm->DifficultyMedium;
        dm->isLoadGame = continueSaved;
        rt->service<eng::Random>().setSeed(3);
        rt->loadSceneNow(content::battle::battleSceneName(1));
        driver->step();
        eng::Node* object = rt->findByTag("Engine");
        engine = object ? object->getComponent<gameEngine>() : nullptr;
        if (!engine || !engine->isInitEngine) std::exit(2);
    }
    std::vector<UnitEnemy*> units() {
        std::vector<UnitEnemy*> out;
        for (eng::Node* n : rt->findAllByTag("UnitEnemy"))
            if (UnitEnemy* u = n->getComponent<UnitEnemy>()) out.push_back(u);
        return out;
    }
};

// Whether the folder holds a saved battle of map 1 on Medium, as the level
// select asks before it offers Continue.
bool savedBattleExists(const std::filesystem::path& folder) {
    eng::HeadlessRuntime rt(inFolder(folder));
    DataManager* dm = DataManager::FindOrCreate(rt, content::playerDataTemplate());
    if (!dm) std::exit(2);
    dm->currentlevel = 1;
    dm->levelDifficultyValue = dm->DifficultyMedium;
    return dm->checkSaveStateData();
}

// What the continued battle shows of the save it came from; its generation.
int reportContinuedBattle(const std::filesystem::path& folder) {
    if (!savedBattleExists(folder)) {
        say("start 0 clean");
        return 0;
    }
    Battle b(folder, true);
    gameEngine& e = *b.engine;
    const int g = e.MoneyCount;
    std::string why;
    if (e.isFirstWave || e.gameGlobalTime < 900) why = "the player record did not come back";
    const std::vector<UnitEnemy*> units = b.units();
    if (why.empty() && static_cast<int>(units.size()) != g % 3 + 1)
        why = std::to_string(units.size()) + " units for " + std::to_string(g % 3 + 1);
    for (const UnitEnemy* u : units)
        if (why.empty() && u->flameTimeDamage != static_cast<float>(g))
            why = "a unit of another save (burn damage " + std::to_string(u->flameTimeDamage) + ")";
    say("start " + std::to_string(g) + (why.empty() ? " whole" : " torn " + why));
    return g;
}

[[noreturn]] void battleLoop(const std::filesystem::path& folder) {
    // The next generations are saved from a new battle in its first wave.
    int g = reportContinuedBattle(folder);
    Battle b(folder, false);
    gameEngine& e = *b.engine;
    e.ButtonClick_SPEED();
    e.ButtonClick_WAVE();
    for (int i = 0; i < 400 && e.gameGlobalTime < 900; ++i) b.driver->step();
    std::vector<UnitEnemy*> pool = b.units();
    if (pool.size() < 3) {
        say("too few units to save");
        std::exit(2);
    }
    for (;;) {
        ++g;
        e.MoneyCount = g;
        // Each unit carries the generation where a continued battle takes
        // any value the game may write: the damage of a burn that is not
        // burning (its health and full health are its type's).
        for (std::size_t i = 0; i < pool.size(); ++i) {
            pool[i]->isRemove = static_cast<int>(i) > g % 3;
            pool[i]->flameTimeDamage = static_cast<float>(g);
        }
        say("begin " + std::to_string(g));
        e.SaveGameState();
        if (b.rt->service<eng::Prefs>().dirty()) {
            say("save failed");
            std::exit(3);
        }
        say("done " + std::to_string(g));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::string(argv[1]) != "playerdata" && std::string(argv[1]) != "battle")) {
        std::fprintf(stderr, "usage: %s playerdata|battle DATA_FOLDER\n", argc > 0 ? argv[0] : "td_save_loop");
        return 2;
    }
    const std::filesystem::path folder = argv[2];
    if (std::string(argv[1]) == "playerdata") playerDataLoop(folder);
    battleLoop(folder);
}
