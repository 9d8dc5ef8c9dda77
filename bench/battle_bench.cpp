// A battle at full scale on plain components: 300 units walking their
// lanes, 60 towers searching for them by tag every tick and firing, up to
// 200 projectiles flying at their targets and hitting them by message,
// short-lived explosions destroyed after a delay, and every kill or arrival
// replaced by a new unit, at four times speed. Reported per rendered frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_runtime.h"
#include "platform/camera.h"
#include "platform/drawing.h"
#include "platform/sprites.h"

namespace {

constexpr int kUnits = 300;
constexpr int kTowers = 60;
constexpr int kMaxProjectiles = 200;
constexpr float kMapWidth = 40.0f;

// One instance is shared by all components of a run. units and projectiles are live counts: the
// creator raises them and onDestroy lowers them, so each must happen once per object or the caps
// drift.
struct Tally {
    int units = 0;
    int projectiles = 0;
    std::int64_t kills = 0;
    std::int64_t shots = 0;
    std::uint32_t seed = 12345;
    float next() {  // deterministic, 0..1
        // Unsigned overflow wraps, which the generator relies on. The top 24 bits fit a float
        // exactly, and the largest result is 16777215 / 16777216, so 1 itself does not occur.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    }
};

// Walks along x until it passes kMapWidth or loses its health. gone sees to it that destroy is
// asked for once, though more shots may hit before the unit disappears. An arrival is not a kill.
struct Unit : eng::Component {
    Tally* tally = nullptr;
    float health = 100.0f;
    float speed = 2.0f;
    bool gone = false;
    void onFrame() override {
        eng::Vec3 p = node().position();
        p.x += speed * time().deltaTime();
        node().setPosition(p);
        if (p.x > kMapWidth && !gone) {  // arrived
            gone = true;
            runtime().destroy(node());
        }
    }
    // Reached by name through sendMessage, hence the ENG_MESSAGES entry below. At 25 per hit, a
    // unit of 100 falls at the fourth.
    void Damage(float amount) {
        health -= amount;
        if (health <= 0.0f && !gone) {
            gone = true;
            ++tally->kills;
            runtime().destroy(node());
        }
    }
    void onDestroy() override { --tally->units; }
    ENG_MESSAGES(ENG_ON(Unit, Damage))
};

struct Projectile : eng::Component {
    Tally* tally = nullptr;
    // A reference rather than a pointer, since the target may be destroyed while the shot is under
    // way.
    eng::NodeRef target;
    bool spent = false;
    void onFrame() override {
        if (spent) return;
        eng::Node* t = target.get();
        if (!t || t->destroyRequested()) {
            spent = true;
            runtime().destroy(node());
            return;
        }
        const eng::Vec3 to = t->position() - node().position();
        const float step = 2.5f * time().deltaTime();
        // A target within this frame's step counts as hit, so the shot does not overshoot it.
        if (to.magnitude() <= step) {
            // Damage may request the target's destruction, yet its position is read once more
            // below, so the request must not remove the node at once.
            t->sendMessage("Damage", 25.0f);
            eng::Node& blast = runtime().createNode("Explosion");
            blast.setPosition(t->position());
            runtime().destroy(blast, 0.3f);
            spent = true;
            runtime().destroy(node());
            return;
        }
        node().setPosition(node().position() + to.normalized() * step);
    }
    void onDestroy() override { --tally->projectiles; }
};

struct Tower : eng::Component {
    Tally* tally = nullptr;
    eng::Template projectile;
    float range = 6.0f;
    int cooldown = 0;
    void onFixedStep() override {
        // cooldown falls even while the cap holds fire. After a shot it is 2: the next step leaves
        // 1 and returns, the one after reaches 0 and may fire. Without a target it runs below 0,
        // and the tower fires as soon as one is near.
        if (--cooldown > 0 || tally->projectiles >= kMaxProjectiles) return;
        const eng::Vec3 here = node().position();
        eng::Node* best = nullptr;
        // Starting at range lets one comparison serve as both the range limit and the search for
        // the nearest.
        float bestDistance = range;
        for (eng::Node* u : runtime().findAllByTag("UnitEnemy")) {
            const float d = eng::Vec3::distance(u->position(), here);
            if (d < bestDistance) {
                bestDistance = d;
                best = u;
            }
        }
        if (!best) return;
        eng::Node& shot = runtime().instantiate(projectile, here);
        auto* p = shot.getComponent<Projectile>();
        p->tally = tally;
        p->target = best->ref();
        ++tally->projectiles;
        ++tally->shots;
        cooldown = 2;
    }
};

// Keeps the map at full strength, spawning at the lane starts.
struct Spawner : eng::Component {
    Tally* tally = nullptr;
    eng::Template unit;
    eng::Node* engine = nullptr;
    void onFixedStep() override { fill(); }
    // Depends on Unit::onDestroy lowering units: losses are made good at the next fixed step.
    // BM_Battle also calls it directly, so that the first frame starts with all 300.
    void fill() {
        while (tally->units < kUnits) {
            // The cast drops the fraction: a draw of 0.47 becomes 4 and y = 12. The ten lanes lie
            // at 0 to 27.
            const float lane = static_cast<float>(static_cast<int>(tally->next() * 10.0f)) * 3.0f;
            eng::Node& n = runtime().instantiate(unit, {tally->next() * 2.0f, lane, -1.0f}, eng::Quat::identity(), engine);
            auto* u = n.getComponent<Unit>();
            u->tally = tally;
            u->speed = 0.8f + 0.4f * tally->next();
            ++tally->units;
        }
    }
};

void BM_Battle(benchmark::State& state) {
    bench::BenchRuntime rt;
    rt.time().setFixedDeltaTime(0.04f);
    rt.time().setTimeScale(4.0f);
    Tally tally;
    eng::Node& engine = rt.createNode("Engine");
    engine.setTag("Engine");
    // The tag is what the towers search for. The shadow child adds a second node to each unit
    // created.
    const eng::Template unitTpl{"Unit", [](eng::Runtime& r) -> eng::Node& {
                                    eng::Node& n = r.createNode("UnitEnemy");
                                    n.setTag("UnitEnemy");
                                    n.addComponent<Unit>();
                                    r.createNode("Shadow", &n);
                                    return n;
                                }};
    const eng::Template shotTpl{"Projectile", [](eng::Runtime& r) -> eng::Node& {
                                    eng::Node& n = r.createNode("Projectile");
                                    n.setTag("Projectile");
                                    n.addComponent<Projectile>();
                                    return n;
                                }};
    for (int i = 0; i < kTowers; ++i) {
        eng::Node& t = rt.createNode("Tower", &engine);
        t.setTag("Tower");
        // Twelve columns and five rows: i = 13 is column 1, row 1, at x = 5.2 and y = 7.5.
        t.setPosition({2.0f + static_cast<float>(i % 12) * 3.2f, 1.5f + static_cast<float>(i / 12) * 6.0f, -1.0f});
        auto& tower = t.addComponent<Tower>();
        tower.tally = &tally;
        tower.projectile = shotTpl;
        // Staggers the start: 0 and 1 may fire on the first fixed step, 2 on the second.
        tower.cooldown = i % 3;
    }
    auto& spawner = rt.createNode("Spawner").addComponent<Spawner>();
    spawner.tally = &tally;
    spawner.unit = unitTpl;
    spawner.engine = &engine;
    spawner.fill();
    eng::HeadlessDriver driver(rt, 60);
    driver.run(120);  // into the steady state
    // Taken after the warm-up, so that its kills and shots stay out of the per-frame figures.
    const std::int64_t kills = tally.kills;
    const std::int64_t shots = tally.shots;
    double inFlight = 0.0;
    for (auto _ : state) {
        driver.step();
        inFlight += tally.projectiles;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["projectiles_in_flight"] = inFlight / frames;
    state.counters["kills_per_frame"] = static_cast<double>(tally.kills - kills) / frames;
    state.counters["shots_per_frame"] = static_cast<double>(tally.shots - shots) / frames;
    state.counters["objects"] = static_cast<double>(rt.nodeCount());
}
BENCHMARK(BM_Battle)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The render step at battle scale: 300 units with a body and a shadow, 60
// towers of three sprites and a range ring of 360 points in the tower's own
// space (every tower shows its ring while one is being placed), 200
// projectiles and 100 labels, seen by a main camera and a HUD camera; one
// frame's gathering, culling and sorting.
void BM_RenderStep(benchmark::State& state) {
    bench::BenchRuntime rt;
    auto sheet = std::make_shared<eng::SpriteCollection>(
        "battle", std::vector<eng::SpriteDefinition>{{"unit", {1, 1}}, {"shadow", {1, 1}}, {"tower", {2, 2}},
                                                     {"turret", {1, 2}}, {"shot", {0.2f, 0.2f}}});
    eng::Node& main = rt.createNode("Main Camera");
    main.setPosition({20, 15, -10});
    main.addComponent<eng::Camera>().setOrthographicSize(16);
    eng::Node& hud = rt.createNode("HUD Camera");
    // Far from the map, which ends near x = 40, so the labels placed around x = 1000 are apart
    // from the battle.
    hud.setPosition({1000, 0, -10});
    hud.addComponent<eng::Camera>().setDepth(1);
    auto sprite = [&](const char* name, eng::Vec3 at, const char* shows, eng::Node* parent = nullptr) {
        eng::Node& n = rt.createNode(name, parent);
        n.setPosition(at);
        n.addComponent<eng::Sprite>(sheet, shows);
        return &n;
    };
    for (int i = 0; i < 300; ++i) {
        eng::Node* u = sprite("unit", {static_cast<float>(i % 40), static_cast<float>(i / 40) * 3.0f, -1}, "unit");
        // The sum is a world position although the node is a child. z = -0.5 lies farther from the
        // cameras at -10 than the body at -1.
        sprite("shadow", u->position() + eng::Vec3{0.1f, -0.1f, 0.5f}, "shadow", u);
    }
    for (int i = 0; i < 60; ++i) {
        const eng::Vec3 at{2.0f + static_cast<float>(i % 12) * 3.2f, 1.5f + static_cast<float>(i / 12) * 6.0f, -2};
        eng::Node* t = sprite("tower", at, "tower");
        sprite("turret", at + eng::Vec3{0, 0, -0.1f}, "turret", t);
        sprite("base", at + eng::Vec3{0, 0, 0.1f}, "tower", t);
        auto& ring = rt.createNode("ring", t).addComponent<eng::LineRenderer>();
        // The points are relative to the tower, so the same circle serves at every place.
        ring.setUseWorldSpace(false);
        ring.setPositionCount(360);
        for (int p = 0; p < 360; ++p) {
            // 0.0174533 is one degree in radians, so p = 90 gives about (0, 3).
            const float a = static_cast<float>(p) * 0.0174533f;
            ring.setPosition(p, {3.0f * std::cos(a), 3.0f * std::sin(a), -4.0f});
        }
    }
    // The pair of remainders repeats after 120, so shot 120 lies on shot 0 and the last 80 double
    // earlier ones.
    for (int i = 0; i < 200; ++i) sprite("shot", {static_cast<float>(i % 40), static_cast<float>(i % 30), -3}, "shot");
    for (int i = 0; i < 100; ++i) {
        eng::Node& label = rt.createNode("label");
        label.setPosition({1000.0f + static_cast<float>(i % 10), static_cast<float>(i / 10) - 5.0f, -1});
        label.addComponent<eng::TextMesh>("Health " + std::to_string(i));
    }
    eng::HeadlessDriver driver(rt, 60);
    // One frame outside the timed loop, so first-frame work is not measured.
    driver.step();
    for (auto _ : state) driver.step();
    // The counts come from the last frame drawn; the indices rely on the main camera being listed
    // before the HUD camera.
    const auto& frame = rt.headless().drawing().lastFrame();
    state.counters["main_items"] = static_cast<double>(frame.cameras.at(0).items.size());
    state.counters["hud_items"] = static_cast<double>(frame.cameras.at(1).items.size());
}
BENCHMARK(BM_RenderStep)->Unit(benchmark::kMicrosecond);

}  // namespace
