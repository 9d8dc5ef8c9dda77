// The cost of objects coming and going: every frame the oldest `churn`
// objects are destroyed and as many new ones made, among `objects` in all.
// Each object has two components and one routine, as a unit or a
// projectile has, and all are children of one "Engine" object and share a
// tag, as the battle's units do. Every run first churns for a while, so the
// objects lie in memory as they do in a long battle; the churn cost is then
// the frame with churn minus the frame without it (churn 0).
#include <benchmark/benchmark.h>

#include <deque>

#include "bench/bench_runtime.h"

namespace {

struct Mover : eng::Component {
    float x = 0.0f;
    void onFrame() override { x += time().deltaTime(); }
};

struct Pulse : eng::Component {
    int beats = 0;
    eng::Routine Beat() {
        for (;;) {
            ++beats;
            co_await eng::WaitSeconds{0.5f};
        }
    }
    void onStart() override { startRoutine(Beat()); }
};

eng::Node& makeObject(eng::Runtime& rt, eng::Node& parent) {
    eng::Node& n = rt.createNode("unit", &parent);
    n.setTag("UnitEnemy");
    n.addComponent<Mover>();
    n.addComponent<Pulse>();
    return n;
}

void BM_ChurnFrame(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    const int churn = static_cast<int>(state.range(1));
    bench::BenchRuntime rt;
    rt.time().setFixedDeltaTime(0.04f);
    eng::Node& engine = rt.createNode("Engine");
    std::deque<eng::Node*> alive;
    for (int i = 0; i < objects; ++i) alive.push_back(&makeObject(rt, engine));
    eng::HeadlessDriver driver(rt, 60);
    // A long battle's memory: every object has been replaced a few times.
    for (int frame = 0; frame < 40; ++frame) {
        for (int i = 0; i < objects / 10; ++i) {
            rt.destroy(*alive.front());
            alive.pop_front();
            alive.push_back(&makeObject(rt, engine));
        }
        driver.step();
    }
    for (auto _ : state) {
        for (int i = 0; i < churn; ++i) {
            rt.destroy(*alive.front());
            alive.pop_front();
            alive.push_back(&makeObject(rt, engine));
        }
        driver.step();
    }
    state.counters["objects"] = objects;
    state.counters["churn"] = churn;
}
BENCHMARK(BM_ChurnFrame)
    ->Args({1000, 0})
    ->Args({3000, 0})
    ->Args({10000, 0})
    ->Args({1000, 200})
    ->Args({3000, 200})
    ->Args({10000, 200})
    ->Args({3000, 50})
    ->Args({3000, 800})
    ->Unit(benchmark::kMicrosecond);

// A tower's search: every object tagged "UnitEnemy" among `objects`, of
// which a tenth carry the tag.
void BM_FindAllByTag(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    bench::BenchRuntime rt;
    for (int i = 0; i < objects; ++i) rt.createNode("thing").setTag(i % 10 == 0 ? "UnitEnemy" : "Decor");
    std::size_t found = 0;
    for (auto _ : state) {
        found += rt.findAllByTag("UnitEnemy").size();
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FindAllByTag)->Arg(1000)->Arg(10000)->Unit(benchmark::kNanosecond);

// Copying and testing object references.
void BM_ReferenceCopyAndTest(benchmark::State& state) {
    bench::BenchRuntime rt;
    std::vector<eng::NodeRef> refs;
    for (int i = 0; i < 1000; ++i) refs.push_back(rt.createNode("n").ref());
    int alive = 0;
    for (auto _ : state) {
        for (const eng::NodeRef& r : refs) {
            eng::NodeRef copy = r;
            alive += copy ? 1 : 0;
            benchmark::DoNotOptimize(copy);
        }
    }
    benchmark::DoNotOptimize(alive);
    state.counters["ns_per_ref"] = benchmark::Counter(1000.0 * static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReferenceCopyAndTest);

}  // namespace
