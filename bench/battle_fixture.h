#pragma once
// Map 1's battle scene with its lists full, for the battle benchmarks: 300
// ground units and 30 aircraft alive (they neither die nor arrive), and on
// request 100 towers of every type firing at them and 100 projectiles in
// flight. The wave runs with nothing left to spawn, so every tick does the
// same work over the same units. It runs on the headless backend, or on one
// the caller installs (the window's).
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

namespace bench {

class FullBattle {
public:
    // `gather`: the render step lists what the cameras see, as in the game;
    // the battle runner runs without it.
    explicit FullBattle(bool gather = true, int framesPerSecond = 60)
        : FullBattle(
              [gather](const std::filesystem::path& dir) -> std::unique_ptr<eng::Runtime> {
                  eng::HeadlessOptions options;
                  options.dataDir = dir;
                  options.logCapacity = 1000;
                  options.gatherFrames = gather;
                  return std::make_unique<eng::HeadlessRuntime>(options);
              },
              framesPerSecond) {}
    // A runtime with its backend installed, its data in `dir`.
    using Backend = std::function<std::unique_ptr<eng::Runtime>(const std::filesystem::path& dir)>;
    FullBattle(const Backend& backend, int framesPerSecond) {
        std::string pattern = (std::filesystem::temp_directory_path() / "battle-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
        rt_ = backend(dir_);
        content::registerGameContent(*rt_);
        DataManager::FindOrCreate(*rt_, content::playerDataTemplate())->isSound = false;
        rt_->loadSceneNow(content::battle::battleSceneName(1));
        driver_ = std::make_unique<eng::HeadlessDriver>(*rt_, framesPerSecond);
        driver_->step();
        engine_ = rt_->findByTag("Engine")->getComponent<gameEngine>();
        LevelData& record = *rt_->findByTag("Engine")->getComponent<LevelData>();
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
                u->MaxVelosity = 1.0f;                       // points per second: nothing arrives
                // Spread along the first half of their lanes.
                const std::size_t at = static_cast<std::size_t>(i * 7) % (u->controlPoints.size() / 2);
                u->centerFloat = u->TargetCoordinateFloat = u->controlPoints[at];
                u->counterAir = static_cast<int>(at);
                engine_->setUnitEnemyArray(u, gameEngine::isAirType(type));
            }
        };
        fill(4, 1, gameEngine::MAX_UNITS);
        fill(11, 0, gameEngine::MAX_UNITS_AIR);
    }
    ~FullBattle() {
        driver_.reset();
        rt_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    FullBattle(const FullBattle&) = delete;
    FullBattle& operator=(const FullBattle&) = delete;

    // 100 towers on a 10 by 10 grid over the map, every type, at their last
    // stage, with a range that covers the map so each has a target. Without
    // `projectiles` the rocket launchers and mortars go through their shots
    // but make no rocket or shell (a run of ticks alone would pile up
    // projectiles that never fly).
    void addTowers(bool projectiles) {
        for (int i = 0; i < gameEngine::MAX_TOWERS; ++i) {
            const int type = 101 + i % 6;
            const eng::Vec2 at{100.0f + 190.0f * static_cast<float>(i % 10),
                               100.0f + 140.0f * static_cast<float>(i / 10)};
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
            // Built and the map tapped since: the range rings are hidden.
            t.isShowRadius = false;
            engine_->setTowerArray(&t);
        }
    }
    // Every tower shows its range rings (one tower selected after another).
    void showRings() {
        for (eng::Node* n : rt_->findAllByTag("Tower"))
            if (Tower* t = n->getComponent<Tower>()) t->isShowRadius = true;
    }

    // `count` projectiles from the rocket and shell templates, aimed at
    // units and slowed so that none arrives; they take the first slots of
    // the projectile list.
    void addProjectiles(int count = gameEngine::MAX_WEAPONS) {
        eng::Node& holder = rt_->createNode("Launcher", &engine_->node());
        Tower& tower = holder.addComponent<Tower>();
        tower.UnitType = Tower::TOWER_ROCKET_LAUNCHER;
        tower.gEngine = engine_;
        tower.WeaponVelosity = 0.001f;
        tower.FireRadiusWeapon = 100.0f;
        tower.PowerCurrent = tower.PowerRadius = 1.0f;
        for (int i = 0; i < count; ++i) {
            const bool rocket = i % 2 == 0;
            eng::Node& n = rt_->instantiate(rocket ? content::battle::rocketTemplate()
                                                   : content::battle::mortarShellTemplate(),
                                            {0, 0, -6}, eng::Quat::identity(), &holder);
            Weapon& w = *n.getComponent<Weapon>();
            w.tower = tower;
            UnitEnemy* target = engine_->arrayUnitEnemy[static_cast<std::size_t>(i * 3 % gameEngine::MAX_UNITS)].get();
            w.unitEnemyTarget = target;
            w.TargetCoordinateFloat = target->centerFloat;
            w.centerFloat = target->centerFloat + eng::Vec2{400.0f, 300.0f};
            engine_->setWeaponArray(&w);
        }
        driver_->frameWithoutFixedSteps();  // their set-up
    }

    eng::Runtime& runtime() { return *rt_; }
    eng::HeadlessDriver& driver() { return *driver_; }
    gameEngine& engine() { return *engine_; }
    // Projectile objects that have not hit yet, listed or not.
    int projectilesInFlight() const {
        int n = 0;
        for (eng::Node* t : rt_->findAllByTag("Tower"))
            for (eng::Node* child : t->children())
                if (const Weapon* w = child->getComponent<Weapon>(); w && !w->isRemove && !child->destroyRequested())
                    ++n;
        for (eng::Node* child : launcherChildren())
            if (const Weapon* w = child->getComponent<Weapon>(); w && !w->isRemove && !child->destroyRequested()) ++n;
        return n;
    }

private:
    std::vector<eng::Node*> launcherChildren() const {
        eng::Node* launcher = engine_->node().findChild("Launcher");
        return launcher ? launcher->children() : std::vector<eng::Node*>{};
    }

    std::filesystem::path dir_;
    std::unique_ptr<eng::Runtime> rt_;
    std::unique_ptr<eng::HeadlessDriver> driver_;
    gameEngine* engine_ = nullptr;
};

}  // namespace bench
