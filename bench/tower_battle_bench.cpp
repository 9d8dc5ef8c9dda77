// Map 1's battle with its unit lists full (300 ground units, 30 aircraft)
// and the towers' lists full: 100 towers of every type firing at them, and
// 100 projectiles in flight.
//   BM_TowersFiringTick   one tick (a fixed step alone) of 100 towers that
//                         all have targets in range (rockets and shells are
//                         aimed but not made: without frames they never fly)
//   BM_TowersFiringFrame  one whole frame at 60 frames a second at fast
//                         speed, rockets and shells flying and hitting
//   BM_ProjectilesFrame   one frame (no fixed steps) of 100 projectiles in
//                         flight, none of which arrives
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "battle/LevelData.h"
#include "battle/Tower.h"
#include "battle/UnitEnemy.h"
#include "battle/Weapon.h"
#include "battle/gameEngine.h"
#include "content/GameContent.h"
#include "content/PlayerDataTemplate.h"
#include "content/battle/BattleScene.h"
#include "content/battle/TowerTemplates.h"
#include "platform/headless.h"
#include "playerdata/DataManager.h"

namespace {

class TowerBattle {
public:
    TowerBattle() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tower-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
        eng::HeadlessOptions options;
        options.dataDir = dir_;
        options.logCapacity = 1000;
        rt_ = std::make_unique<eng::HeadlessRuntime>(options);
        content::registerGameContent(*rt_);
        DataManager::FindOrCreate(*rt_, content::playerDataTemplate())->isSound = false;
        rt_->loadSceneNow(content::battle::battleSceneName(1));
        driver_ = std::make_unique<eng::HeadlessDriver>(*rt_, 60);
        driver_->step();
        engine_ = rt_->findByTag("Engine")->getComponent<gameEngine>();
        LevelData& record = *rt_->findByTag("Engine")->getComponent<LevelData>();
        // The wave runs with nothing left to spawn.
        engine_->ButtonClick_WAVE();
        driver_->fixedStepOnly();
        for (auto& road : record.arrayWaves.span()) {
            road.UnitType = {-1};
            road.UnitInterval = {-1};
            road.UnitCount = {-1};
            road.currentIndex = 0;
        }
        auto fill = [&](int type, int road, int count) {
            for (int i = 0; i < count; ++i) {
                UnitEnemy* u = engine_->createUnitEnemy(type, road, i % 4);
                u->HealthFull = u->HealthCurrent = 1.0e30f;  // nothing dies
                u->MaxVelosity = 1.0f;                       // nothing arrives
                const std::size_t at = static_cast<std::size_t>(i * 7) % (u->controlPoints.size() / 2);
                u->centerFloat = u->TargetCoordinateFloat = u->controlPoints[at];
                u->counterAir = static_cast<int>(at);
                engine_->setUnitEnemyArray(u, gameEngine::isAirType(type));
            }
        };
        fill(4, 1, gameEngine::MAX_UNITS);
        fill(11, 0, gameEngine::MAX_UNITS_AIR);
    }
    ~TowerBattle() {
        driver_.reset();
        rt_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // 100 towers on a 10 by 10 grid over the map, every type, at their last
    // stage, with a range that covers the map so each has a target. Without
    // `projectiles` the rocket launchers and mortars go through their shots
    // but make no rocket or shell (a run of ticks alone would pile up
    // projectiles that never fly).
    void addTowers(bool projectiles) {
        for (int i = 0; i < gameEngine::MAX_TOWERS; ++i) {
            const int type = 101 + i % 6;
            const eng::Vec2 at{100.0f + 190.0f * static_cast<float>(i % 10), 100.0f + 140.0f * static_cast<float>(i / 10)};
            eng::Node& n = rt_->instantiate(content::battle::towerTemplates()[static_cast<std::size_t>(type - 101)],
                                            {at.x / 32.0f, at.y / 32.0f, -4.0f}, eng::Quat::identity(),
                                            &engine_->node());
            Tower& t = *n.getComponent<Tower>();
            t.UnitType = type;
            t.Init();
            t.centerFloat = at;
            t.isEnable = true;
            for (int s = 0; s <= 4; ++s) t.upgradeTower();
            t.FireRadius = 6000.0f;
            if (!projectiles) t.weaponPrefab = eng::Template{};
            engine_->setTowerArray(&t);
        }
    }

    // 100 projectiles from the rocket and shell templates, aimed at units
    // and slowed so that none arrives.
    void addProjectiles() {
        eng::Node& holder = rt_->createNode("Launcher", &engine_->node());
        Tower& tower = holder.addComponent<Tower>();
        tower.UnitType = Tower::TOWER_ROCKET_LAUNCHER;
        tower.gEngine = engine_;
        tower.WeaponVelosity = 0.001f;
        tower.FireRadiusWeapon = 100.0f;
        tower.PowerCurrent = tower.PowerRadius = 1.0f;
        for (int i = 0; i < gameEngine::MAX_WEAPONS; ++i) {
            const bool rocket = i % 2 == 0;
            eng::Node& n = rt_->instantiate(rocket ? content::battle::rocketTemplate()
                                                   : content::battle::mortarShellTemplate(),
                                            {0, 0, -6}, eng::Quat::identity(), &holder);
            Weapon& w = *n.getComponent<Weapon>();
            w.tower = tower;
            UnitEnemy* target = engine_->arrayUnitEnemy[static_cast<std::size_t>(i * 3)].get();
            w.unitEnemyTarget = target;
            w.TargetCoordinateFloat = target->centerFloat;
            w.centerFloat = target->centerFloat + eng::Vec2{400.0f, 300.0f};
            engine_->setWeaponArray(&w);
        }
        driver_->frameWithoutFixedSteps();  // their set-up
    }

    eng::HeadlessDriver& driver() { return *driver_; }
    gameEngine& engine() { return *engine_; }
    int weaponsInFlight() const {
        int n = 0;
        for (const auto& slot : engine_->arrayWeapon)
            if (const Weapon* w = slot.get(); w && !w->isRemove) ++n;
        return n;
    }

private:
    std::filesystem::path dir_;
    std::unique_ptr<eng::HeadlessRuntime> rt_;
    std::unique_ptr<eng::HeadlessDriver> driver_;
    gameEngine* engine_ = nullptr;
};

void BM_TowersFiringTick(benchmark::State& state) {
    TowerBattle battle;
    battle.addTowers(false);
    battle.driver().step();
    for (auto _ : state) battle.driver().fixedStepOnly();
    state.counters["towers"] = gameEngine::MAX_TOWERS;
}
BENCHMARK(BM_TowersFiringTick)->Unit(benchmark::kMicrosecond);

void BM_TowersFiringFrame(benchmark::State& state) {
    TowerBattle battle;
    battle.addTowers(true);
    battle.engine().ButtonClick_SPEED();
    battle.driver().run(120);  // volleys in the air
    for (auto _ : state) battle.driver().step();
    state.counters["towers"] = gameEngine::MAX_TOWERS;
    state.counters["projectiles"] = battle.weaponsInFlight();
}
BENCHMARK(BM_TowersFiringFrame)->Unit(benchmark::kMicrosecond);

void BM_ProjectilesFrame(benchmark::State& state) {
    TowerBattle battle;
    battle.addProjectiles();
    for (auto _ : state) battle.driver().frameWithoutFixedSteps();
    state.counters["projectiles"] = battle.weaponsInFlight();
}
BENCHMARK(BM_ProjectilesFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
