// Map 1's battle with both unit slot lists full of live units (300 on the
// ground road, 30 on the air road): one tick (a fixed step alone) and one
// whole frame at 60 frames a second. The towers' and projectiles' lists
// stay empty until the towers exist.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "battle/LevelData.h"
#include "battle/UnitEnemy.h"
#include "battle/gameEngine.h"
#include "content/GameContent.h"
#include "content/PlayerDataTemplate.h"
#include "content/battle/BattleScene.h"
#include "platform/headless.h"
#include "playerdata/DataManager.h"

namespace {

class FullBattle {
public:
    FullBattle() {
        std::string pattern = (std::filesystem::temp_directory_path() / "battle-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
        eng::HeadlessOptions options;
        options.dataDir = dir_;
        rt_ = std::make_unique<eng::HeadlessRuntime>(options);
        content::registerGameContent(*rt_);
        DataManager::FindOrCreate(*rt_, content::playerDataTemplate());
        rt_->loadSceneNow(content::battle::battleSceneName(1));
        driver_ = std::make_unique<eng::HeadlessDriver>(*rt_, 60);
        driver_->step();
        engine_ = rt_->findByTag("Engine")->getComponent<gameEngine>();
        LevelData& record = *rt_->findByTag("Engine")->getComponent<LevelData>();
        // The wave is running but its roads have nothing left to spawn, so
        // every tick does the same work over the same units.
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
                u->HealthFull = u->HealthCurrent = 1.0e9f;
                u->MaxVelosity = 1.0f;  // points per second: none arrives
                // Spread them along the first half of their lanes.
                const std::size_t at = static_cast<std::size_t>(i * 7) % (u->controlPoints.size() / 2);
                u->centerFloat = u->TargetCoordinateFloat = u->controlPoints[at];
                u->counterAir = static_cast<int>(at);
                engine_->setUnitEnemyArray(u, gameEngine::isAirType(type));
            }
        };
        fill(4, 1, gameEngine::MAX_UNITS);
        fill(11, 0, gameEngine::MAX_UNITS_AIR);
        driver_->step();
    }
    ~FullBattle() {
        driver_.reset();
        rt_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    eng::HeadlessDriver& driver() { return *driver_; }
    gameEngine& engine() { return *engine_; }

private:
    std::filesystem::path dir_;
    std::unique_ptr<eng::HeadlessRuntime> rt_;
    std::unique_ptr<eng::HeadlessDriver> driver_;
    gameEngine* engine_ = nullptr;
};

void BM_BattleTick(benchmark::State& state) {
    FullBattle battle;
    for (auto _ : state) battle.driver().fixedStepOnly();
    state.counters["live_units"] = battle.engine().getLengthArrayUnitEnemy();
}
BENCHMARK(BM_BattleTick)->Unit(benchmark::kMicrosecond);

void BM_BattleFrame(benchmark::State& state) {
    FullBattle battle;
    for (auto _ : state) battle.driver().step();
    state.counters["live_units"] = battle.engine().getLengthArrayUnitEnemy();
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
