// Calls into the runtime from inside its own passes: scene changes from
// callbacks and routines, builders that touch objects that already exist,
// destroy callbacks that make, parent or add more, and message handlers
// that destroy their target.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "tests/platform/callback_errors.h"

namespace {

using Journal = std::vector<std::string>;

struct Noter : eng::Component {
    Noter(Journal& j, std::string label) : journal(j), label(std::move(label)) {}
    Journal& journal;
    std::string label;
    void note(const char* what) { journal.push_back(label + "." + what); }
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onStart() override { note("start"); }
    void onFrame() override { note("frame"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
};

Journal only(const Journal& j, const std::string& label) {
    Journal out;
    for (const auto& e : j)
        if (e.rfind(label + ".", 0) == 0) out.push_back(e.substr(label.size() + 1));
    return out;
}

// --- Scene changes from inside a frame ---------------------------------------

// A scene loaded "at once" from a callback or a routine waits for the end of
// the frame: the passes walking the old scene's objects finish first.
TEST(InFrameSceneChange, LoadingAtOnceFromACallbackOrARoutineWaitsForTheEndOfTheFrame) {
    struct Switcher : eng::Component {
        bool fromRoutine = false;
        eng::Routine Later() {
            co_await eng::WaitNextFrame{};
            runtime().loadSceneNow("B");
        }
        void onStart() override {
            if (fromRoutine) startRoutine(Later());
            else runtime().loadSceneNow("B");
        }
    };
    for (bool fromRoutine : {false, true}) {
        SCOPED_TRACE(fromRoutine ? "from a routine" : "from onStart");
        eng::HeadlessRuntime rt;
        eng::HeadlessDriver driver(rt);
        Journal journal;
        rt.registerScene("A", [&](eng::Runtime& r) {
            r.createNode("switcher").addComponent<Switcher>().fromRoutine = fromRoutine;
            for (int i = 0; i < 20; ++i) r.createNode("a" + std::to_string(i)).addComponent<Noter>(journal, "a" + std::to_string(i));
        });
        rt.registerScene("B", [&](eng::Runtime& r) { r.createNode("b").addComponent<Noter>(journal, "b"); });
        rt.loadSceneNow("A");
        driver.step();
        if (fromRoutine) driver.step();
        EXPECT_EQ(rt.activeSceneName(), "B");
        EXPECT_EQ(rt.findByName("a19"), nullptr);
        EXPECT_NE(rt.findByName("b"), nullptr);
        // The old scene's objects had their whole last frame.
        EXPECT_EQ(only(journal, "a19"), (fromRoutine ? Journal{"create", "enable", "start", "frame", "frame", "disable", "destroy"}
                                                     : Journal{"create", "enable", "start", "frame", "disable", "destroy"}));
    }
}

// --- Builders and objects that already exist ---------------------------------

struct WithExisting : ::testing::Test {
    eng::HeadlessRuntime rt;
    eng::HeadlessDriver driver{rt};
    Journal journal;
};

TEST_F(WithExisting, AComponentABuilderAddsToAnOldObjectIsWokenWithTheBuild) {
    eng::Node& engine = rt.createNode("Engine");  // live before the build
    eng::Template tpl{"addsToEngine", [&](eng::Runtime& r) -> eng::Node& {
                          engine.addComponent<Noter>(journal, "added");
                          eng::Node& n = r.createNode("new");
                          n.addComponent<Noter>(journal, "new");
                          return n;
                      }};
    rt.instantiate(tpl, {});
    EXPECT_EQ(journal, (Journal{"added.create", "added.enable", "new.create", "new.enable"}))
        << "object by object in creation order, after the build";
    driver.step();
    EXPECT_EQ(only(journal, "added"), (Journal{"create", "enable", "start", "frame"}));

    // The same through a scene builder, onto an object kept across loads.
    engine.keepAcrossLoads();
    rt.registerScene("S", [&](eng::Runtime&) { engine.addComponent<Noter>(journal, "scene"); });
    rt.loadSceneNow("S");
    driver.step();
    EXPECT_EQ(only(journal, "scene"), (Journal{"create", "enable", "start", "frame"}));
}

TEST_F(WithExisting, DeactivatingAnOldObjectDuringABuildIsNotDropped) {
    struct Ticker : eng::Component {
        int ticks = 0;
        eng::Routine Tick() {
            for (;;) {
                ++ticks;
                co_await eng::WaitNextFrame{};
            }
        }
    };
    eng::Node& panel = rt.createNode("Panel");
    panel.addComponent<Noter>(journal, "panel");
    auto& ticker = panel.addComponent<Ticker>();
    ticker.startRoutine(ticker.Tick());
    driver.step();
    journal.clear();
    const int ticksBefore = ticker.ticks;

    eng::Template tpl{"hidesPanel", [&](eng::Runtime& r) -> eng::Node& {
                          panel.setActive(false);
                          return r.createNode("new");
                      }};
    rt.instantiate(tpl, {});
    EXPECT_EQ(journal, (Journal{"panel.disable"}));
    driver.run(3);
    EXPECT_EQ(ticker.ticks, ticksBefore) << "routines of an inactive object do not resume";
    panel.setActive(true);
    EXPECT_EQ(journal, (Journal{"panel.disable", "panel.enable"}));

    // Activating an old, inactive object during a build wakes it with the build.
    panel.setActive(false);
    journal.clear();
    eng::Template shows{"showsPanel", [&](eng::Runtime& r) -> eng::Node& {
                            panel.setActive(true);
                            EXPECT_TRUE(journal.empty()) << "no callbacks in the middle of a build";
                            return r.createNode("new2");
                        }};
    rt.instantiate(shows, {});
    EXPECT_EQ(journal, (Journal{"panel.enable"}));
}

// --- Destroy callbacks that make, parent or add more ---------------------------

TEST(DestroyCallbacks, ChildrenMadeOrParentedUnderADyingObjectGoWithIt) {
    struct MakesChild : eng::Component {
        eng::Node* adopt = nullptr;
        void onDestroy() override {
            runtime().createNode("late child", &node());
            if (adopt) adopt->setParent(&node());
        }
    };
    eng::HeadlessRuntime rt;
    eng::HeadlessDriver driver(rt);
    Journal journal;
    eng::Node& dying = rt.createNode("dying");
    eng::Node& orphan = rt.createNode("orphan");
    orphan.addComponent<Noter>(journal, "orphan");
    dying.addComponent<MakesChild>().adopt = &orphan;
    eng::NodeRef orphanRef = orphan.ref();
    rt.destroy(dying);
    driver.step();
    EXPECT_EQ(rt.nodeCount(), 0u) << "the late child and the adopted object went with their parent";
    EXPECT_FALSE(orphanRef);
    EXPECT_EQ(only(journal, "orphan"), (Journal{"create", "enable", "start", "frame", "disable", "destroy"}));
    driver.run(2);  // the next destruction passes have nothing to read
}

TEST(DestroyCallbacks, ComponentsAddedDuringDestructionAreSafe) {
    struct AddsMore : eng::Component {
        void onDisable() override {
            for (int i = 0; i < 8; ++i) node().addComponent<eng::Component>();
        }
        void onDestroy() override {
            for (int i = 0; i < 8; ++i) node().addComponent<eng::Component>();
        }
    };
    eng::HeadlessRuntime rt;
    eng::HeadlessDriver driver(rt);
    Journal journal;
    eng::Node& n = rt.createNode("n");
    n.addComponent<AddsMore>();
    n.addComponent<Noter>(journal, "after");
    rt.destroy(n);
    driver.step();
    EXPECT_EQ(rt.nodeCount(), 0u);
    EXPECT_EQ(only(journal, "after"), (Journal{"create", "enable", "disable", "destroy"}));
}

// A routine's frame goes the moment its object's destroy is asked for, and
// with it the destructors of the routine's locals. One of them may add
// components to the dying object, growing the list the destroy walks, or
// start routines on objects that live on; and at the end of a run the last
// frames go with the runtime, whose routine list must bear the same.
struct OnLeave {
    std::function<void()> act;
    ~OnLeave() { act(); }
};

struct LeavesWork : eng::Component {
    std::function<void()> act;
    eng::Routine Holds() {
        OnLeave leave{act};
        for (;;) co_await eng::WaitNextFrame{};
    }
    eng::Routine Idles() {
        for (;;) co_await eng::WaitNextFrame{};
    }
};

TEST(DestroyCallbacks, ARoutineLocalThatAddsComponentsToItsDyingObjectIsSafe) {
    eng::HeadlessRuntime rt;
    eng::HeadlessDriver driver(rt);
    Journal journal;
    eng::Node& n = rt.createNode("n");
    auto& holder = n.addComponent<LeavesWork>();
    n.addComponent<Noter>(journal, "after");
    holder.act = [&n] {
        for (int i = 0; i < 64; ++i) n.addComponent<eng::Component>();
    };
    holder.startRoutine(holder.Holds());
    driver.step();
    rt.destroy(n);
    EXPECT_EQ(n.components().size(), 66u) << "the components added as the routine ended belong to the object";
    driver.step();
    EXPECT_EQ(rt.nodeCount(), 0u);
    EXPECT_EQ(only(journal, "after"), (Journal{"create", "enable", "start", "frame", "disable", "destroy"}));
}

TEST(RuntimeTeardown, ARoutineLocalThatStartsRoutinesAsTheRunEndsIsSafe) {
    auto rt = std::make_unique<eng::HeadlessRuntime>();
    eng::HeadlessDriver driver(*rt);
    auto& other = rt->createNode("other").addComponent<LeavesWork>();
    auto& holder = rt->createNode("holder").addComponent<LeavesWork>();
    int asked = 0;
    holder.act = [&] {
        // The run is ending: nothing new may start, and the routines the
        // other object still has may be stopped or already gone.
        for (int i = 0; i < 64; ++i) {
            ++asked;
            other.startRoutine(other.Idles());
        }
        other.stopAllRoutines();
    };
    holder.startRoutine(holder.Holds());
    for (int i = 0; i < 4; ++i) other.startRoutine(other.Idles());
    driver.step();
    rt.reset();
    EXPECT_EQ(asked, 64);
}

// A component's own destructor runs when its object's memory goes: at the
// end of the frame it was destroyed in, or as the run ends. One that adds
// components to its object, makes objects or starts routines elsewhere
// leaves nothing behind that the runtime would read once freed.
struct CallsInWhenFreed : eng::Component {
    std::function<void(CallsInWhenFreed&)> act;
    ~CallsInWhenFreed() override {
        if (act) act(*this);
    }
};

TEST(DestroyCallbacks, AComponentDestructorThatAddsComponentsOrMakesObjectsIsSafe) {
    eng::HeadlessRuntime rt;
    eng::HeadlessDriver driver(rt);
    auto& other = rt.createNode("other").addComponent<LeavesWork>();
    eng::Node& n = rt.createNode("n");
    int added = 0;
    n.addComponent<CallsInWhenFreed>().act = [&](CallsInWhenFreed& self) {
        for (int i = 0; i < 64; ++i, ++added) self.node().addComponent<eng::Component>();
        rt.createNode("made as it went");
        other.startRoutine(other.Idles());
    };
    n.addComponent<eng::Component>();
    rt.destroy(n);
    driver.step();
    EXPECT_EQ(added, 64);
    EXPECT_NE(rt.findByName("made as it went"), nullptr);
    driver.run(3);  // the passes read none of what went
}

TEST(RuntimeTeardown, AComponentDestructorThatAddsComponentsAsTheRunEndsIsSafe) {
    auto rt = std::make_unique<eng::HeadlessRuntime>();
    eng::HeadlessDriver driver(*rt);
    eng::Node& first = rt->createNode("first");
    eng::Node& n = rt->createNode("n");
    int asked = 0;
    auto& self = n.addComponent<CallsInWhenFreed>();
    auto& other = n.addComponent<LeavesWork>();
    self.act = [&](CallsInWhenFreed& me) {
        for (int i = 0; i < 64; ++i) {
            me.node().addComponent<eng::Component>();
            first.addComponent<eng::Component>();
        }
        ++asked;
        other.startRoutine(other.Idles());  // refused: the run is ending
    };
    driver.step();
    rt.reset();
    EXPECT_EQ(asked, 1);
}

// --- Messages ----------------------------------------------------------------

// A handler that destroys or deactivates its target (itself, or through
// its parent) ends the delivery there; one that fails is logged like any
// callback, and the components after it still hear the message.
TEST(MessageDelivery, AHandlerThatEndsItsTargetStopsItAndOneThatFailsDoesNot) {
    enum class Does { DestroyItself, DestroyParent, Deactivate, DeactivateParent, Throw };
    struct First : eng::Component {
        Does does = Does::Throw;
        void Hit() {
            switch (does) {
                case Does::DestroyItself: runtime().destroy(node()); break;
                case Does::DestroyParent: runtime().destroy(*node().parent()); break;
                case Does::Deactivate: node().setActive(false); break;
                case Does::DeactivateParent: node().parent()->setActive(false); break;
                case Does::Throw: throw eng::RefError("dereferenced a reference to an object that is gone");
            }
        }
        ENG_MESSAGES(ENG_ON(First, Hit))
    };
    struct Counter : eng::Component {
        int hits = 0;
        void Hit() { ++hits; }
        ENG_MESSAGES(ENG_ON(Counter, Hit))
    };
    struct Case {
        Does does;
        int laterHits;
        std::size_t errors;
    };
    const Case cases[] = {
        {Does::DestroyItself, 0, 0}, {Does::DestroyParent, 0, 0}, {Does::Deactivate, 0, 0},
        {Does::DeactivateParent, 0, 0}, {Does::Throw, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.does));
        eng::HeadlessRuntime rt;
        eng::Node& squad = rt.createNode("squad");
        eng::Node& n = rt.createNode("unit", &squad);
        n.addComponent<First>().does = c.does;
        auto& after = n.addComponent<Counter>();
        bool answered = false;
        EXPECT_NO_THROW(answered = n.sendMessage("Hit"));
        EXPECT_TRUE(answered);
        EXPECT_EQ(after.hits, c.laterHits);
        EXPECT_EQ(td_test::callbackErrors(rt.log()).size(), c.errors);
        EXPECT_FALSE(rt.log().contains("no receiver"));
    }
}

// A handler reached from outside a frame (a test, the window's event pump)
// that loads a scene "at once" waits for the end of the next frame, like any
// callback: the switch would free the object the delivery is walking.
TEST(MessageDelivery, AHandlerLoadingASceneAtOnceOutsideAFrameWaitsForTheFrame) {
    struct Switch : eng::Component {
        void Go() { runtime().loadSceneNow("B"); }
        ENG_MESSAGES(ENG_ON(Switch, Go))
    };
    struct Counter : eng::Component {
        int hits = 0;
        void Go() { ++hits; }
        ENG_MESSAGES(ENG_ON(Counter, Go))
    };
    eng::HeadlessRuntime rt;
    eng::HeadlessDriver driver(rt);
    rt.registerScene("A", [](eng::Runtime& r) {
        eng::Node& n = r.createNode("menu");
        n.addComponent<Switch>();
        n.addComponent<Counter>();
    });
    rt.registerScene("B", [](eng::Runtime& r) { r.createNode("b"); });
    rt.loadSceneNow("A");
    eng::Node& menu = *rt.findByName("menu");
    EXPECT_TRUE(menu.sendMessage("Go"));
    EXPECT_EQ(menu.getComponent<Counter>()->hits, 1) << "the switch has not happened yet";
    EXPECT_EQ(rt.activeSceneName(), "A");
    driver.step();
    EXPECT_EQ(rt.activeSceneName(), "B");
    EXPECT_NE(rt.findByName("b"), nullptr);
}

}  // namespace

namespace {

// --- Routines that end themselves ----------------------------------------------

struct SelfStopper : eng::Component {
    std::vector<std::string> log;
    eng::Routine StopsItself() {
        const std::string local = "a local the routine holds";
        log.push_back("before");
        stopAllRoutines();
        log.push_back("runs to its next wait");
        co_await eng::WaitNextFrame{};
        log.push_back("never " + local);
    }
    eng::Routine Inner() {
        log.push_back("inner");
        runtime().destroy(node());
        co_await eng::WaitNextFrame{};
        log.push_back("never inner");
    }
    eng::Routine DestroysItsObject() {
        co_await Inner();
        log.push_back("never outer");
    }
};

TEST(RoutinesEndingThemselves, AreFreedOnceTheyHaveSuspended) {
    eng::HeadlessRuntime rt;
    eng::HeadlessDriver driver(rt);
    auto& s = rt.createNode("s").addComponent<SelfStopper>();
    s.startRoutine(s.StopsItself());
    driver.run(3);
    EXPECT_EQ(s.log, (std::vector<std::string>{"before", "runs to its next wait"}));

    auto& d = rt.createNode("d").addComponent<SelfStopper>();
    std::vector<std::string>* dlog = &d.log;
    d.startRoutine(d.DestroysItsObject());
    EXPECT_EQ(*dlog, (std::vector<std::string>{"inner"}));
    eng::NodeRef ref = d.node().ref();
    driver.run(2);
    EXPECT_FALSE(ref);
}

// --- Builders that fail -----------------------------------------------------------

TEST(FailingBuilders, WhatWasBuiltBeforeTheFailureIsWokenAndTheRuntimeGoesOn) {
    eng::HeadlessRuntime rt;
    eng::HeadlessDriver driver(rt);
    Journal journal;
    eng::Template broken{"broken", [&](eng::Runtime& r) -> eng::Node& {
                             r.createNode("half").addComponent<Noter>(journal, "half");
                             throw std::runtime_error("no such sprite sheet");
                         }};
    EXPECT_THROW(rt.instantiate(broken, {}), std::runtime_error);
    EXPECT_EQ(journal, (Journal{"half.create", "half.enable"}));
    rt.destroy(*rt.findByName("half"));
    driver.step();
    // A later build wakes only its own objects.
    eng::Template fine{"fine", [&](eng::Runtime& r) -> eng::Node& {
                           eng::Node& n = r.createNode("fine");
                           n.addComponent<Noter>(journal, "fine");
                           return n;
                       }};
    rt.instantiate(fine, {});
    driver.step();
    EXPECT_EQ(only(journal, "fine"), (Journal{"create", "enable", "start", "frame"}));
    EXPECT_EQ(rt.nodeCount(), 1u);
}

}  // namespace

namespace {

// --- Frames inside frames -----------------------------------------------------

// The frame loop does not nest: a frame, or a lone fixed step, asked for from
// inside a frame (a callback, a routine, a message handler) is refused and
// logged, so no pass walks lists that another frame has changed and freed
// under it, and no component hears one frame twice.
TEST(NestedFrames, AFrameAskedForFromInsideAFrameIsRefused) {
    struct Counter : eng::Component {
        int frames = 0;
        void onFrame() override { ++frames; }
    };
    struct Pumper : eng::Component {
        eng::HeadlessDriver* driver = nullptr;
        void pump() {
            // Enough churn that the nested frame's destruction closes the holes.
            for (eng::Node* n : runtime().findAllByName("churn")) runtime().destroy(*n);
            for (int i = 0; i < 64; ++i) runtime().createNode("churn").addComponent<Counter>();
            driver->step();
            driver->fixedStepOnly();
            driver->frameWithoutFixedSteps();
        }
        void onFrame() override { pump(); }
        void Pump() { pump(); }
        eng::Routine Pumping() {
            for (;;) {
                co_await eng::WaitNextFrame{};
                pump();
            }
        }
        ENG_MESSAGES(ENG_ON(Pumper, Pump))
    };
    struct Sender : eng::Component {
        void onLateFrame() override { runtime().findByName("pumper")->sendMessage("Pump"); }
    };
    eng::HeadlessRuntime rt;
    eng::HeadlessDriver driver(rt);
    for (int i = 0; i < 200; ++i) rt.createNode("churn").addComponent<Counter>();
    auto& pumper = rt.createNode("pumper").addComponent<Pumper>();
    pumper.driver = &driver;
    pumper.startRoutine(pumper.Pumping());
    rt.createNode("sender").addComponent<Sender>();
    std::vector<Counter*> steady;
    for (int i = 0; i < 50; ++i) steady.push_back(&rt.createNode("steady").addComponent<Counter>());
    driver.run(3);
    EXPECT_EQ(rt.time().frameCount(), 3);
    for (const Counter* c : steady) ASSERT_EQ(c->frames, 3);
    EXPECT_EQ(rt.log().count("cannot run inside another frame"), 3u * 3u * 3u);
}

}  // namespace
