// Whole battles as the battle runner plays them (headless, fast speed, 60
// frames a second, the render step gathering nothing), each with its map's
// reference defence, and the time a battle scene takes to be ready.
//   BM_WholeBattle        map 9 on Easy, the longest battle of the game
//                         (35 waves, 85,451 ticks, 57 minutes at normal
//                         speed), and map 1 on Easy, a typical one;
//                         ticks_per_second and realtime_factor as the
//                         runner prints them. Each run's final state hash
//                         is checked against the one recorded before the
//                         speed work (tests/app/RecordedBattleTest.cpp holds
//                         two shorter battles): a run that differs is an
//                         error, not a figure.
//   BM_BattleSceneReady   from a fresh runtime with the game's content to
//                         the battle scene loaded and its first frame run
//                         (the controller started, the map, roads and HUD
//                         built): what the player waits for after Play.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "battle/gameEngine.h"
#include "content/GameContent.h"
#include "content/PlayerDataTemplate.h"
#include "content/battle/BattleRunner.h"
#include "content/battle/BattleScene.h"
#include "content/battle/PlayabilityReport.h"
#include "platform/headless.h"
#include "playerdata/DataManager.h"

namespace {

struct Recorded {
    int map;
    const char* difficulty;
    const char* hash;
};
constexpr Recorded kBattles[] = {{9, "Easy", "142520e2022a2d71"}, {1, "Easy", "7d65e5377d30ba02"}};

void BM_WholeBattle(benchmark::State& state) {
    const Recorded& r = kBattles[state.range(0)];
    const std::string defence = content::battle::defencePath(std::string(TD_SOURCE_DIR) + "/content/battle/defences", r.map, r.difficulty);
    const content::battle::RunnerArgs args = content::battle::parseRunnerArgs(
        {"--map", std::to_string(r.map), "--difficulty", r.difficulty, "--build-script", defence});
    if (!args.error.empty()) {
        state.SkipWithError(args.error.c_str());
        return;
    }
    std::int64_t ticks = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        const content::battle::BattleRunReport report = content::battle::runBattle(args.options);
        const std::string hash = content::battle::formatHash(report.stateHash);
        if (!report.error.empty() || !report.errors.empty() || hash != r.hash) {
            const std::string why = "map " + std::to_string(r.map) + ": " +
                                    (report.error.empty() ? "state hash " + hash + ", recorded " + r.hash : report.error);
            state.SkipWithError(why.c_str());
            return;
        }
        ticks += report.ticks;
        seconds += report.seconds;
    }
    state.SetLabel("map " + std::to_string(r.map) + " " + r.difficulty);
    state.counters["ticks"] = static_cast<double>(ticks) / static_cast<double>(state.iterations());
    state.counters["ticks_per_second"] = content::battle::ticksPerSecond(static_cast<int>(ticks), seconds);
    state.counters["realtime_factor"] = content::battle::realTimeFactor(static_cast<int>(ticks), seconds);
}
BENCHMARK(BM_WholeBattle)->ArgName("battle")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BattleSceneReady(benchmark::State& state) {
    const int map = static_cast<int>(state.range(0));
    std::string dir = (std::filesystem::temp_directory_path() / "scene-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::unique_ptr<eng::HeadlessRuntime> rt;
    for (auto _ : state) {
        // The game already runs (its content registered, its player data
        // read) when Play is pressed: that part and the teardown of the run
        // before are not timed.
        state.PauseTiming();
        rt.reset();
        eng::HeadlessOptions options;
        options.dataDir = dir;
        options.gatherFrames = false;
        rt = std::make_unique<eng::HeadlessRuntime>(options);
        content::registerGameContent(*rt);
        DataManager* dm = DataManager::FindOrCreate(*rt, content::playerDataTemplate());
        dm->currentlevel = map;
        dm->isSound = false;
        state.ResumeTiming();

        rt->loadSceneNow(content::battle::battleSceneName(map));
        eng::HeadlessDriver driver(*rt, 60);
        driver.step();
        eng::Node* engine = rt->findByTag("Engine");
        const gameEngine* e = engine ? engine->getComponent<gameEngine>() : nullptr;
        if (!e || !e->isInitEngine) {
            state.SkipWithError("the battle did not start");
            break;
        }
    }
    rt.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_BattleSceneReady)->ArgName("map")->Arg(1)->Arg(9)->Arg(18)->Unit(benchmark::kMillisecond);

}  // namespace
