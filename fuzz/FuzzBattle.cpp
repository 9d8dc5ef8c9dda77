/*
 * Keeps one live battle that inputs are applied to, and builds it anew when it is worn. build()
 * tears the old one down, starts a runtime on an emptied folder, loads the map, places the towers
 * and steps into the first wave. The constructor calls it once and beginInput() calls it again
 * when needed. A rebuild replaces the runtime, so references taken from runtime() or engine() must
 * be fetched again after beginInput().
 */
#include "fuzz/FuzzBattle.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "battle/SavedBattle.h"
#include "battle/Tower.h"
#include "battle/TowerBuild.h"
#include "battle/UnitEnemy.h"
#include "content/GameContent.h"
#include "content/PlayerDataTemplate.h"
#include "content/battle/BattleScene.h"
#include "platform/random.h"
#include "platform/storage.h"

namespace fuzzsupport {

namespace {

std::vector<std::filesystem::path>& folders() {
    static std::vector<std::filesystem::path> list;
    return list;
}

void removeFolders() {
    for (const auto& f : folders()) {
        // A failed removal lands in ec and is ignored, so the remaining folders still get their
        // turn.
        std::error_code ec;
        std::filesystem::remove_all(f, ec);
    }
}

// Spots beside map 1's road where every tower type stands; one of each type
// is built there, so the records' units are shot, burnt, frozen and struck.
struct Spot {
    int type;
    eng::Vec2 at;
};
constexpr Spot kSpots[] = {
    {101, {400, 1150}}, {102, {490, 1020}}, {103, {620, 940}},
    {104, {790, 890}},  {105, {930, 920}},  {106, {1160, 1180}},
};

}  // namespace

std::filesystem::path scratchFolder(const char* stem) {
    std::error_code ec;
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base, ec)) base = std::filesystem::temp_directory_path();
    // mkdtemp writes the real name over the six X's, so the string must be writable and names the
    // created folder afterwards.
    std::string pattern = (base / (std::string(stem) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) std::abort();
    // Registered once, with the first folder. The folders() call in the condition has constructed
    // the list by then, so the list is destroyed only after removeFolders has run.
    if (folders().empty()) std::atexit(removeFolders);
    folders().push_back(pattern);
    return pattern;
}

eng::HeadlessOptions quietRun(const std::filesystem::path& folder) {
    eng::HeadlessOptions o;
    o.dataDir = folder;
    o.logCapacity = 64;
    o.gatherFrames = false;
    return o;
}

FuzzBattle& FuzzBattle::get() {
    static FuzzBattle* battle = new FuzzBattle();  // kept for the whole process
    return *battle;
}

FuzzBattle::FuzzBattle() : folder_(scratchFolder("td-fuzz-battle")) { build(); }

void FuzzBattle::build() {
    // engine_ points into the scene of rt_ and driver_ was made on *rt_, so both are let go before
    // the runtime.
    engine_ = nullptr;
    driver_.reset();
    rt_.reset();
    std::error_code ec;
    // Emptied once the old runtime is gone, so nothing saved by earlier inputs loads into the new
    // battle.
    std::filesystem::remove_all(folder_, ec);
    std::filesystem::create_directories(folder_, ec);

    rt_ = std::make_unique<eng::HeadlessRuntime>(fuzzsupport::quietRun(folder_));
    content::registerGameContent(*rt_);
    driver_ = std::make_unique<eng::HeadlessDriver>(*rt_, 25);
    dm_ = DataManager::FindOrCreate(*rt_, content::playerDataTemplate());
    if (!dm_) std::abort();
    dm_->currentlevel = 1;
    dm_->levelDifficultyValue = dm_->DifficultyMedium;
    dm_->isAllOpenLevels = true;  // every tower type on the map
    // The same seed at each build starts the random sequence from the same state.
    rt_->service<eng::Random>().setSeed(7);
    rt_->loadSceneNow(content::battle::battleSceneName(1));
    driver_->step();
    eng::Node* object = rt_->findByTag("Engine");
    engine_ = object ? object->getComponent<gameEngine>() : nullptr;
    if (!engine_ || !engine_->isInitEngine) std::abort();

    engine_->MoneyCount = 100000;
    for (const Spot& s : kSpots) {
        // The spot, or the nearest accepted point of a 20-point lattice
        // round it.
        bool built = false;
        // Ring 0 is the spot itself and ring 12 reaches 240 points out on each axis. For tower 101
        // at (400, 1150), ring 1 starts at (380, 1130).
        for (int ring = 0; ring <= 12 && !built; ++ring)
            for (int dx = -ring; dx <= ring && !built; ++dx)
                for (int dy = -ring; dy <= ring && !built; ++dy) {
                    // Only the border of the square is tried, as earlier rings covered the inside:
                    // ring 2 tries 16 of its 25 points.
                    if (std::abs(dx) != ring && std::abs(dy) != ring) continue;
                    const eng::Vec2 p{s.at.x + 20.0f * dx, s.at.y + 20.0f * dy};
                    built = towerbuild::buildAt(*engine_, s.type, p).verdict == towerbuild::Verdict::Accepted;
                }
        if (!built) {
            std::fprintf(stderr, "fuzz battle: no place for tower %d near (%g, %g)\n", s.type, s.at.x, s.at.y);
            std::abort();
        }
    }
    engine_->ButtonClick_SPEED();
    engine_->ButtonClick_WAVE();
    // Into the first wave: units walk past the towers.
    for (int i = 0; i < 400 && engine_->gameGlobalTime < 900; ++i) driver_->step();
    served_ = 0;
    // Taken after the frames above, so a restore returns to the player's values inside the first
    // wave, not at the level's start.
    playerRecord_ = engine_->PlayerDataToString();
}

void FuzzBattle::restorePlayerRecord() {
    // The battle wrote this record itself; if it is refused, later inputs would run on another
    // input's state, so the process stops.
    if (!engine_->PlayerDataFromString(playerRecord_)) std::abort();
}

void FuzzBattle::beginInput(bool fresh) {
    // Units an input's wave or counters brought on are not let pile up.
    if (fresh || ++served_ > kInputsPerBattle || engine_->isEndLevel || unitCount() > 80) build();
    // Cleared after a possible build, so the log then holds only what this input causes.
    rt_->log().clear();
}

void FuzzBattle::play(int frames) {
    // The button is pressed only when the battle is paused, so a running one is left alone.
    if (engine_->isPause) engine_->ButtonClick_PAUSE();
    // Stops early when the level ends; the next beginInput() then builds a new battle.
    for (int i = 0; i < frames && !engine_->isEndLevel; ++i) driver_->step();
}

void FuzzBattle::pressUpgradeAndBoost(eng::Ref<Tower> tower) {
    // The tower's own per-tick update, `ticks` times at most or until
    // `done`; the rest of the battle stands meanwhile.
    auto tick = [&](int ticks, auto done) {
        for (int i = 0; i < ticks; ++i) {
            // Looked up before every tick, so ticking stops if the tower has gone. The condition
            // is tested first too: a tower already in the wanted state gets no tick.
            Tower* t = tower.get();
            if (!t || done(*t)) return;
            t->onFixedStep();
        }
    };
    for (int round = 0; round < 2 && tower; ++round) {
        // Raises the money but never lowers it: 250 becomes 100000, while 300000 stays.
        engine_->MoneyCount = std::max(engine_->MoneyCount, 100000);
        engine_->selectedTower = tower;
        engine_->ButtonClick_Upgrade();
        tick(Tower::longestUpgradeTicks() + 2, [](const Tower& t) { return t.isUpgrade == Tower::UPGRADE_STATUS_FREE; });
        // A boost that runs ends; a recharge that runs out makes it ready.
        tick(Tower::BOOST_TICKS + 2, [](const Tower& t) { return !t.isEnableAbility; });
        tick(Tower::BOOST_RECHARGE_TICKS + 2, [](const Tower& t) { return t.counterAbilityProgress == 0; });
        // The waits above can end because the tower is gone, and then there is nothing to select.
        if (!tower) return;
        engine_->selectedTower = tower;
        engine_->ButtonClick_Activate();
        tick(Tower::BOOST_TICKS + 2, [](const Tower& t) { return !t.isEnableAbility; });
    }
    engine_->selectedTower = nullptr;
}

void FuzzBattle::destroy(eng::Node& node) { rt_->destroy(node); }

int FuzzBattle::unitCount() { return static_cast<int>(rt_->findAllByTag("UnitEnemy").size()); }
int FuzzBattle::towerCount() { return static_cast<int>(rt_->findAllByTag("Tower").size()); }

std::string FuzzBattle::playerRecordText() { return engine_->PlayerDataToString(); }

std::string FuzzBattle::unitRecordText() {
    for (eng::Node* n : rt_->findAllByTag("UnitEnemy"))
        if (UnitEnemy* u = n->getComponent<UnitEnemy>()) {
            // A unit whose text comes out empty is passed over for the next; the result is empty
            // when none gives a record.
            std::string t = engine_->UnitEnemyToString(*u);
            if (!t.empty()) return t;
        }
    return {};
}

std::string FuzzBattle::towerRecordText() {
    // Unlike the units, the first tower found decides, whatever its text.
    for (eng::Node* n : rt_->findAllByTag("Tower"))
        if (Tower* t = n->getComponent<Tower>()) return engine_->TowerToString(*t);
    return {};
}

}  // namespace fuzzsupport
