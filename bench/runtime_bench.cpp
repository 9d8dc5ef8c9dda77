// Frame dispatch and message delivery of the engine core.
#include <benchmark/benchmark.h>

#include "platform/headless.h"

namespace {

struct Mover : eng::Component {
    float x = 0.0f;
    void onFrame() override { x += time().deltaTime(); }
};
struct Ticker : eng::Component {
    int ticks = 0;
    void onFixedStep() override { ++ticks; }
};
struct Idle : eng::Component {
    int hits = 0;
    void AddMoneyCount(int n) { hits += n; }
    ENG_MESSAGES(ENG_ON(Idle, AddMoneyCount))
};

// 1,000 objects with three components each; one frame at 60 fps (with the
// fixed steps it owes). Reported per object per frame.
void BM_FrameDispatch(benchmark::State& state) {
    eng::Runtime rt;
    rt.time().setFixedDeltaTime(0.04f);
    const int objects = static_cast<int>(state.range(0));
    for (int i = 0; i < objects; ++i) {
        eng::Node& n = rt.createNode("unit");
        n.addComponent<Mover>();
        n.addComponent<Ticker>();
        n.addComponent<Idle>();
    }
    eng::HeadlessDriver driver(rt, 60);
    driver.step();
    for (auto _ : state) driver.step();
    state.counters["ns_per_object_frame"] =
        benchmark::Counter(static_cast<double>(objects) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameDispatch)->Arg(1000)->Unit(benchmark::kMicrosecond);

// One message by name to an object of three components, one of which answers.
void BM_MessageDelivery(benchmark::State& state) {
    eng::Runtime rt;
    eng::Node& n = rt.createNode("Engine");
    n.addComponent<Mover>();
    n.addComponent<Ticker>();
    auto& idle = n.addComponent<Idle>();
    for (auto _ : state) {
        n.sendMessage("AddMoneyCount", 1);
    }
    benchmark::DoNotOptimize(idle.hits);
    state.counters["ns_per_message"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MessageDelivery);

}  // namespace
