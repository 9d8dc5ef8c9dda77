// Map 1's battle with both unit slot lists full of live units (300 on the
// ground road, 30 on the air road) and no towers: one tick (a fixed step
// alone) and one whole frame at 60 frames a second.
#include <benchmark/benchmark.h>

#include "bench/battle_fixture.h"

namespace {

void BM_BattleTick(benchmark::State& state) {
    bench::FullBattle battle;
    battle.driver().step();
    for (auto _ : state) battle.driver().fixedStepOnly();
    state.counters["live_units"] = battle.engine().getLengthArrayUnitEnemy();
}
BENCHMARK(BM_BattleTick)->Unit(benchmark::kMicrosecond);

void BM_BattleFrame(benchmark::State& state) {
    bench::FullBattle battle;
    battle.driver().step();
    for (auto _ : state) battle.driver().step();
    state.counters["live_units"] = battle.engine().getLengthArrayUnitEnemy();
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
