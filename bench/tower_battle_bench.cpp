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
// full_load_bench puts all of it together.
#include <benchmark/benchmark.h>

#include "bench/battle_fixture.h"

namespace {

void BM_TowersFiringTick(benchmark::State& state) {
    bench::FullBattle battle;
    battle.addTowers(false);
    battle.driver().step();
    for (auto _ : state) battle.driver().fixedStepOnly();
    state.counters["towers"] = gameEngine::MAX_TOWERS;
}
BENCHMARK(BM_TowersFiringTick)->Unit(benchmark::kMicrosecond);

void BM_TowersFiringFrame(benchmark::State& state) {
    bench::FullBattle battle;
    battle.addTowers(true);
    battle.engine().ButtonClick_SPEED();
    battle.driver().run(120);  // volleys in the air
    for (auto _ : state) battle.driver().step();
    state.counters["towers"] = gameEngine::MAX_TOWERS;
    state.counters["projectiles"] = battle.projectilesInFlight();
}
BENCHMARK(BM_TowersFiringFrame)->Unit(benchmark::kMicrosecond);

void BM_ProjectilesFrame(benchmark::State& state) {
    bench::FullBattle battle;
    battle.addProjectiles();
    for (auto _ : state) battle.driver().frameWithoutFixedSteps();
    state.counters["projectiles"] = battle.projectilesInFlight();
}
BENCHMARK(BM_ProjectilesFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
