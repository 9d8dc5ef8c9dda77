// A battle at full load: map 1's battle scene with 300 ground units and 30
// aircraft alive, 100 towers of every type at their last stage firing at
// them (rockets and shells flying and hitting, explosions, sparks, tracers,
// bolts, sprays and flames), and 100 more projectiles in flight that never
// arrive. The battle runs at fast speed (four times), as the battle runner
// plays it: 60 frames a second, so a frame holds 1 2/3 ticks.
//   BM_FullLoadRunnerFrame  one frame as the runner runs it (the render step
//                           gathers nothing); ticks_per_second counts ticks
//                           with their share of frames, realtime_factor the
//                           game seconds played per second
//   BM_FullLoadGameFrame    one frame as the game runs it: the cameras' lists
//                           gathered, culled and sorted (the window's drawing
//                           is in window_frame_bench); rings:1 with every
//                           tower's range rings shown
//   BM_FullLoadTick         one tick alone (a fixed step, no frame)
#include <benchmark/benchmark.h>

#include "bench/battle_fixture.h"

namespace {

void fullLoad(bench::FullBattle& battle) {
    battle.addTowers(true);
    battle.addProjectiles();
    battle.engine().ButtonClick_SPEED();
    battle.driver().run(120);  // volleys in the air
}

void reportTicks(benchmark::State& state, bench::FullBattle& battle, int ticksBefore) {
    const int ticks = battle.engine().gameGlobalTime - ticksBefore;
    state.counters["ticks_per_second"] = benchmark::Counter(ticks, benchmark::Counter::kIsRate);
    // 0.04 s of game time a tick.
    state.counters["realtime_factor"] = benchmark::Counter(ticks * 0.04, benchmark::Counter::kIsRate);
    state.counters["units"] = battle.engine().getLengthArrayUnitEnemy();
    state.counters["projectiles"] = battle.projectilesInFlight();  // at the end
}

void BM_FullLoadRunnerFrame(benchmark::State& state) {
    bench::FullBattle battle(false);
    fullLoad(battle);
    const int before = battle.engine().gameGlobalTime;
    for (auto _ : state) battle.driver().step();
    reportTicks(state, battle, before);
}
BENCHMARK(BM_FullLoadRunnerFrame)->Unit(benchmark::kMicrosecond);

void BM_FullLoadGameFrame(benchmark::State& state) {
    bench::FullBattle battle(true);
    fullLoad(battle);
    if (state.range(0)) battle.showRings();
    const int before = battle.engine().gameGlobalTime;
    for (auto _ : state) battle.driver().step();
    reportTicks(state, battle, before);
    const auto& frame = battle.runtime().service<eng::HeadlessBackend>().drawing().lastFrame();
    std::size_t items = 0;
    for (const auto& pass : frame.cameras) items += pass.items.size();
    state.counters["drawn_items"] = static_cast<double>(items);
}
BENCHMARK(BM_FullLoadGameFrame)->ArgName("rings")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FullLoadTick(benchmark::State& state) {
    bench::FullBattle battle(false);
    battle.addTowers(false);
    battle.addProjectiles();
    battle.engine().ButtonClick_SPEED();
    battle.driver().run(10);
    for (auto _ : state) battle.driver().fixedStepOnly();
    state.counters["towers"] = gameEngine::MAX_TOWERS;
}
BENCHMARK(BM_FullLoadTick)->Unit(benchmark::kMicrosecond);

}  // namespace
