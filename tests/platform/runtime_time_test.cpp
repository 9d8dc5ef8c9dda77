// The clock, fixed steps and routines.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/headless.h"

namespace {

// Counts the callbacks its object receives, so a test can read how the runtime split elapsed time
// into fixed steps and frames. The two members vanish with the component, so a test that destroys
// the object points framesOut at an int of its own and reads that afterwards.
struct StepCounter : eng::Component {
    int fixed = 0;
    int frames = 0;
    int* framesOut = nullptr;  // survives the component
    void onFixedStep() override { ++fixed; }
    void onFrame() override {
        ++frames;
        // Null is the default and means no outside count is kept; a pointer set here must outlive
        // the component.
        if (framesOut) ++*framesOut;
    }
};

// Steps owed are real time times the time scale, divided by the 0.04 s step. One second at scale 1
// owes 1 / 0.04 = 25 whatever the frame rate, and at scale 4 it owes 100.
TEST(FixedSteps, GameTimeOwesStepsAtTheTimeScale) {
    struct Case {
        float scale;
        int fps;
        int expectedStepsInOneSecond;
    };
    // The last case packs several steps into one frame: 40 ms of real time at scale 4 is 160 ms of
    // game time, so 4 steps in each of 25 frames. It holds only while the per-frame cap is at
    // least 4. The zero scale owes no steps, yet its 60 frames still run.
    const Case cases[] = {{1.0f, 60, 25}, {4.0f, 60, 100}, {0.0f, 60, 0}, {1.0f, 50, 25}, {4.0f, 25, 100}};
    for (const Case& c : cases) {
        eng::HeadlessRuntime rt;
        rt.time().setFixedDeltaTime(0.04f);
        rt.time().setTimeScale(c.scale);
        auto& counter = rt.createNode("n").addComponent<StepCounter>();
        eng::HeadlessDriver driver(rt, c.fps);
        // Frame lengths have to add up to the whole second. Sixty frames cut to 16,666
        // microseconds would total 999,960, and the 25th step, due at 1,000,000, would be missing.
        driver.run(c.fps);  // one second of real time
        EXPECT_EQ(counter.fixed, c.expectedStepsInOneSecond) << "scale " << c.scale << " at " << c.fps << " fps";
        EXPECT_EQ(counter.frames, c.fps);
    }
}

// Feeds frame lengths in microseconds straight to the runtime, without a driver, to land exactly
// on either side of a step boundary.
TEST(FixedSteps, StepsComeBeforeTheFrameAndALongHitchIsCapped) {
    eng::HeadlessRuntime rt;
    rt.time().setFixedDeltaTime(0.04f);
    auto& counter = rt.createNode("n").addComponent<StepCounter>();
    // One microsecond short of the 40,000 that a step needs. The remainder has to carry over,
    // since the next frame adds just 1 and must complete the step.
    rt.frame(39999);
    EXPECT_EQ(counter.fixed, 0);
    rt.frame(1);
    EXPECT_EQ(counter.fixed, 1) << "the step falls due on exactly 40 ms";
    // Ten seconds would owe 250 steps; the cap cuts that off and the rest of the debt is
    // discarded.
    rt.frame(10'000'000);  // a ten second hitch
    EXPECT_EQ(counter.fixed, 1 + eng::Time::kMaxFixedStepsPerFrame);
    // One step's worth of time gives one step. Had the excess been kept, this frame would run up
    // to the cap again.
    rt.frame(40000);
    EXPECT_EQ(counter.fixed, 2 + eng::Time::kMaxFixedStepsPerFrame) << "the dropped debt does not come back";
}

// The two driver calls let a test advance physics-style steps and frames independently. Each lone
// step also moves game time by the fixed delta, hence 2 x 0.04 = 0.08.
TEST(FixedSteps, DriversRunStepsAndFramesSeparately) {
    eng::HeadlessRuntime rt;
    rt.time().setFixedDeltaTime(0.04f);
    auto& counter = rt.createNode("n").addComponent<StepCounter>();
    eng::HeadlessDriver driver(rt, 10);
    driver.fixedStepOnly();
    driver.fixedStepOnly();
    EXPECT_EQ(counter.fixed, 2);
    EXPECT_EQ(counter.frames, 0);
    EXPECT_FLOAT_EQ(rt.time().time(), 0.08f);
    // At 10 fps this frame lasts 100 ms, enough to owe two steps of 40 ms in a normal frame, but
    // the fixed count must stay where it was.
    driver.frameWithoutFixedSteps();
    EXPECT_EQ(counter.fixed, 2);
    EXPECT_EQ(counter.frames, 1);
}

TEST(Clock, TimeScaleSurvivesSceneLoadsAndLevelTimeRestarts) {
    eng::HeadlessRuntime rt;
    rt.registerScene("A", [](eng::Runtime&) {});
    rt.registerScene("B", [](eng::Runtime&) {});
    rt.loadSceneNow("A");
    eng::HeadlessDriver driver(rt, 10);
    rt.time().setTimeScale(0.0f);
    // Five frames of 0.1 s at scale 0: game time stays at 0 while real time reaches 0.5.
    driver.run(5);
    EXPECT_FLOAT_EQ(rt.time().time(), 0.0f);
    EXPECT_NEAR(rt.time().realtimeSinceStartup(), 0.5f, 1e-6f);
    rt.time().setTimeScale(2.0f);
    // Five more frames at scale 2 add 5 x 0.1 x 2 = 1.0 to the level time, which gained nothing
    // during the stalled half second.
    driver.run(5);
    EXPECT_NEAR(rt.time().timeSinceLevelLoad(), 1.0f, 1e-6f);
    rt.loadScene("B");
    // The switch comes at the end of this frame, after the clock has advanced, so level time reads
    // exactly 0 while the deltas still describe the frame just run: 0.1 real, 0.2 scaled.
    driver.step();
    EXPECT_EQ(rt.activeSceneName(), "B");
    EXPECT_EQ(rt.time().timeScale(), 2.0f);
    EXPECT_FLOAT_EQ(rt.time().timeSinceLevelLoad(), 0.0f);
    EXPECT_NEAR(rt.time().unscaledDeltaTime(), 0.1f, 1e-6f);
    EXPECT_NEAR(rt.time().deltaTime(), 0.2f, 1e-6f);
}

// --- Routines --------------------------------------------------------------

struct Waiter : eng::Component {
    std::vector<std::string> own;
    std::vector<std::string>& log = own;  // may outlive the component when redirected
    // This initializer takes the place of the default on the member. With no sink the log refers
    // to the component's own vector and goes with it; a test that destroys the component must pass
    // a sink and read that.
    explicit Waiter(std::vector<std::string>* sink = nullptr) : log(sink ? *sink : own) {}

    eng::Routine Scaled() {
        log.push_back("scaled begin");
        co_await eng::WaitSeconds{0.5f};
        log.push_back("scaled end");
    }
    eng::Routine Real() {
        log.push_back("real begin");
        co_await eng::WaitRealSeconds{0.5f};
        log.push_back("real end");
    }
    // Has no end of its own: it logs "tick 0" as it is started, then one tick per frame until
    // something stops it. A number that restarts at 0 therefore shows a new routine, not a resumed
    // one.
    eng::Routine Ticker() {
        for (int i = 0;; ++i) {
            log.push_back("tick " + std::to_string(i));
            co_await eng::WaitNextFrame{};
        }
    }
    eng::Routine Inner() {
        log.push_back("inner");
        co_await eng::WaitNextFrame{};
        log.push_back("inner done");
    }
    // Awaiting another routine runs it at once up to its first wait, and this one goes on in the
    // same frame in which the inner one finishes.
    eng::Routine Outer() {
        co_await Inner();
        log.push_back("outer done");
    }
};

TEST(Routines, ScaledWaitsStallAtTimeScaleZeroWhileRealWaitsGoOn) {
    eng::HeadlessRuntime rt;
    eng::HeadlessDriver driver(rt, 10);
    auto& w = rt.createNode("w").addComponent<Waiter>();
    rt.time().setTimeScale(0.0f);
    w.startRoutine(w.Scaled());
    w.startRoutine(w.Real());
    EXPECT_EQ(w.log, (std::vector<std::string>{"scaled begin", "real begin"})) << "starting runs to the first wait";
    // Ten frames of 0.1 s are a full real second, ample for the real wait of 0.5, while game time
    // has not moved.
    driver.run(10);
    EXPECT_EQ(w.log, (std::vector<std::string>{"scaled begin", "real begin", "real end"}));
    rt.time().setTimeScale(1.0f);
    // The scaled wait still needs its whole 0.5 s of game time. Four frames give 0.4, so the log
    // keeps its three entries, and the fifth frame brings the end.
    driver.run(4);
    EXPECT_EQ(w.log.size(), 3u);
    driver.step();
    EXPECT_EQ(w.log.back(), "scaled end");
}

// Separates three ways to silence a component: disabling it leaves its routines running, while
// deactivating or destroying its object ends them. The outer log is passed as a sink because the
// last check reads it after the component has been freed.
TEST(Routines, DeactivatingOrDestroyingEndsThemButDisablingDoesNot) {
    eng::HeadlessRuntime rt;
    eng::HeadlessDriver driver(rt, 60);
    std::vector<std::string> log;
    eng::Node& n = rt.createNode("w");
    auto& w = n.addComponent<Waiter>(&log);
    w.startRoutine(w.Ticker());
    driver.step();
    // The routine keeps ticking through this, which is where "tick 2" comes from.
    w.setEnabled(false);
    driver.step();
    EXPECT_EQ(w.log, (std::vector<std::string>{"tick 0", "tick 1", "tick 2"}));
    n.setActive(false);
    // Reactivating must not revive the old routine, so the log stays at three entries over the
    // next three frames.
    n.setActive(true);
    driver.run(3);
    EXPECT_EQ(w.log.size(), 3u) << "deactivation ended the routine for good";

    w.startRoutine(w.Ticker());
    EXPECT_EQ(log.back(), "tick 0");
    rt.destroy(n);
    driver.run(2);
    // Three old ticks plus the new "tick 0" make four. Reading w.log here would touch a freed
    // component.
    EXPECT_EQ(log.size(), 4u) << "destroying the object ended its routine";
}

TEST(Routines, StopOneOrAllAndWaitForAnInnerRoutine) {
    eng::HeadlessRuntime rt;
    eng::HeadlessDriver driver(rt, 60);
    auto& w = rt.createNode("w").addComponent<Waiter>();
    const eng::RoutineId ticker = w.startRoutine(w.Ticker());
    w.startRoutine(w.Outer());
    EXPECT_EQ(w.log, (std::vector<std::string>{"tick 0", "inner"}));
    driver.step();
    // Routines resume in the order they were started, so the tick precedes the inner routine's
    // end. The outer routine finishes without waiting for another frame.
    EXPECT_EQ(w.log, (std::vector<std::string>{"tick 0", "inner", "tick 1", "inner done", "outer done"}));
    w.stopRoutine(ticker);
    driver.step();
    EXPECT_EQ(w.log.size(), 5u);
    w.startRoutine(w.Ticker());
    w.startRoutine(w.Scaled());
    w.stopAllRoutines();
    // Sixty frames make one second, twice the scaled wait, so a routine that had survived the stop
    // would have logged by now.
    driver.run(60);
    EXPECT_EQ(w.log.back(), "scaled begin");
}

// A cover that fades in steps of 0.05 at the end of every frame, as the
// game's fades do: the first step lands at the end of the frame it began in.
struct Fade : eng::Component {
    float alpha = 0.0f;
    std::vector<float> atEndOfFrame;
    int closedInFrame = -1;
    // The first wait moves the opening step to the end of the starting frame. After that there is
    // one step per frame, and the check on alpha happens one frame after the step that passed 1.
    eng::Routine Blackout() {
        co_await eng::WaitEndOfFrame{};
        while (alpha < 1.0f) {
            alpha += 0.05f;
            atEndOfFrame.push_back(alpha);
            co_await eng::WaitEndOfFrame{};
        }
        closedInFrame = static_cast<int>(time().frameCount());
    }
};

TEST(Routines, EndOfFrameWaitsResumeAfterDrawingOfTheSameFrame) {
    eng::HeadlessRuntime rt;
    eng::HeadlessDriver driver(rt, 60);
    auto& f = rt.createNode("cover").addComponent<Fade>();
    struct Starter : eng::Component {
        Fade* fade = nullptr;
        bool once = false;
        void onFrame() override {
            // Starting from onFrame puts the start inside a frame, before its end-of-frame waits
            // resume. Without the once flag a new fade would start in each frame, and they would
            // all push the same alpha.
            if (!once) fade->startRoutine(fade->Blackout());
            once = true;
        }
    };
    rt.createNode("starter").addComponent<Starter>().fade = &f;
    driver.run(25);
    ASSERT_EQ(f.atEndOfFrame.size(), 20u) << "twenty single-precision steps of 0.05 pass 1";
    EXPECT_FLOAT_EQ(f.atEndOfFrame[0], 0.05f);  // end of the frame the fade began in
    // Steps 1 to 20 land in frames 1 to 20, and the loop exits when it resumes in frame 21. The
    // run of 25 frames leaves room for that.
    EXPECT_EQ(f.closedInFrame, 21) << "frame 1 is the first; the close comes one frame after the 20th step";
}

// --- Destruction -----------------------------------------------------------

TEST(Destroy, LookupsStopAtTheRequestAndReferencesGoAtTheEndOfTheFrame) {
    eng::HeadlessRuntime rt;
    eng::HeadlessDriver driver(rt, 60);
    eng::Node& arrow = rt.createNode("arrow");
    arrow.setTag("CursorPath");
    eng::Node& child = rt.createNode("child", &arrow);
    auto& counter = arrow.addComponent<StepCounter>();
    int frames = 0;
    counter.framesOut = &frames;
    eng::NodeRef ref = arrow.ref();
    eng::NodeRef childRef = child.ref();
    eng::Ref<StepCounter> counterRef(counter);

    rt.destroy(arrow);
    EXPECT_EQ(rt.findByTag("CursorPath"), nullptr);
    EXPECT_TRUE(rt.findAllByTag("CursorPath").empty());
    EXPECT_EQ(rt.findByName("child"), nullptr) << "children go with their parent";
    EXPECT_TRUE(ref) << "still valid until the end of the frame";
    EXPECT_TRUE(counterRef);

    // A replacement made in the same call is found at once.
    eng::Node& again = rt.createNode("arrow");
    again.setTag("CursorPath");
    // The dying object still exists with the same tag, so the lookup has to pass over it to reach
    // the replacement.
    EXPECT_EQ(rt.findByTag("CursorPath"), &again);

    driver.step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(counterRef);
    EXPECT_TRUE(ref == nullptr);
    EXPECT_EQ(frames, 0) << "no callbacks after the request";
}

// The delay runs on the scaled clock, and until it expires the object is an ordinary live one that
// lookups still find.
TEST(Destroy, DelayedDestroyCountsGameTime) {
    eng::HeadlessRuntime rt;
    eng::HeadlessDriver driver(rt, 10);
    eng::Node& smoke = rt.createNode("smoke");
    smoke.setTag("SpriteEffect");
    eng::NodeRef ref = smoke.ref();
    rt.destroy(smoke, 0.5f);
    rt.time().setTimeScale(0.0f);
    // Two seconds of real time pass, four times the delay, but at scale 0 none of it counts.
    driver.run(20);
    EXPECT_TRUE(ref);
    EXPECT_EQ(rt.findByTag("SpriteEffect"), &smoke) << "found until the delay falls due";
    rt.time().setTimeScale(1.0f);
    // Four frames give 0.4 s of the 0.5; the fifth makes it due and frees the object in that same
    // frame.
    driver.run(4);
    EXPECT_TRUE(ref);
    driver.step();
    EXPECT_FALSE(ref);
}

TEST(Destroy, DestroyingDuringIterationIsSafe) {
    struct Killer : eng::Component {
        std::vector<eng::Node*> victims;
        // Requests the end of 50 objects and then its own while the frame pass is still walking
        // them. The component stays usable until the end of the frame, so the loop may go on
        // reading its list.
        void onFrame() override {
            for (eng::Node* v : victims) runtime().destroy(*v);
            runtime().destroy(node());
        }
    };
    struct Dtor : eng::Component {
        int* destroyed = nullptr;
        void onDestroy() override {
            ++*destroyed;
            // Destroy handlers may create and destroy more.
            runtime().destroy(runtime().createNode("late"));
        }
    };
    eng::HeadlessRuntime rt;
    eng::HeadlessDriver driver(rt, 60);
    int destroyed = 0;
    auto& k = rt.createNode("killer").addComponent<Killer>();
    for (int i = 0; i < 50; ++i) {
        eng::Node& v = rt.createNode("v" + std::to_string(i));
        v.addComponent<Dtor>().destroyed = &destroyed;
        v.addComponent<StepCounter>();
        k.victims.push_back(&v);
    }
    driver.step();
    EXPECT_EQ(destroyed, 50);
    // Fifty "late" objects were made and condemned during the destruction pass itself. A count of
    // zero after one step shows that the pass also takes in what is requested while it runs.
    EXPECT_EQ(rt.nodeCount(), 0u);
}

// --- Scenes ----------------------------------------------------------------

TEST(Scenes, ALoadDestroysTheOldSceneButKeepsSurvivors) {
    eng::HeadlessRuntime rt;
    eng::HeadlessDriver driver(rt, 60);
    eng::NodeRef keeper, local;
    rt.registerScene("MenuScene", [&](eng::Runtime& r) {
        eng::Node& dm = r.createNode("DataManager");
        dm.setTag("DataManager");
        dm.keepAcrossLoads();
        // Not marked to be kept itself; it survives because its parent is.
        r.createNode("child of keeper", &dm);
        keeper = dm.ref();
        local = r.createNode("menu").ref();
    });
    rt.registerScene("LevelScene", [](eng::Runtime& r) { r.createNode("levels"); });
    rt.loadSceneNow("MenuScene");
    EXPECT_TRUE(rt.loadScene("LevelScene"));
    EXPECT_EQ(rt.activeSceneName(), "MenuScene") << "takes effect at the end of the frame";
    driver.step();
    EXPECT_EQ(rt.activeSceneName(), "LevelScene");
    EXPECT_TRUE(keeper);
    EXPECT_NE(rt.findByName("child of keeper"), nullptr);
    EXPECT_FALSE(local);
    EXPECT_NE(rt.findByName("levels"), nullptr);

    // An unregistered name is refused at the call: the result is false and the name goes to the
    // log.
    EXPECT_FALSE(rt.loadScene("NoSuchScene"));
    EXPECT_TRUE(rt.log().contains("NoSuchScene"));
}

// Loading fills the first 0.9 of the progress evenly over the set number of frames, here 0.9 / 4 =
// 0.225 each. The last tenth comes with the switch, which waits until activation is allowed.
TEST(Scenes, BackgroundLoadClimbsToNinetyPercentAndWaitsForTheGate) {
    eng::HeadlessRuntime rt;
    eng::HeadlessDriver driver(rt, 60);
    rt.registerScene("LoadScene", [](eng::Runtime&) {});
    rt.registerScene("GameScene Level 1", [](eng::Runtime& r) { r.createNode("Engine").setTag("Engine"); });
    rt.loadSceneNow("LoadScene");
    rt.setBackgroundLoadFrames(4);
    EXPECT_EQ(rt.loadSceneInBackground("GameScene Level 99"), nullptr);

    auto load = rt.loadSceneInBackground("GameScene Level 1");
    ASSERT_TRUE(load);
    load->setAllowActivation(false);
    std::vector<float> progress;
    for (int i = 0; i < 6; ++i) {
        driver.step();
        progress.push_back(load->progress());
    }
    const std::vector<float> expected{0.225f, 0.45f, 0.675f, 0.9f, 0.9f, 0.9f};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(progress[i], expected[i], 1e-6f) << i;
    // Compared exactly on purpose: code that tests progress() >= 0.9f, as the Leaves component
    // below does, would wait forever on a value a hair short.
    EXPECT_EQ(progress.back(), 0.9f) << "the gate holds at exactly 0.9";
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(rt.activeSceneName(), "LoadScene");
    load->setAllowActivation(true);
    driver.step();
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(rt.activeSceneName(), "GameScene Level 1");
    EXPECT_NE(rt.findByTag("Engine"), nullptr);
}

// A background load belongs to the scene that started it: left before the
// load has switched, that scene takes the load with it, whether the load
// was allowed to switch (it would switch away from the scene that came
// next) or held at the gate (it would wait for good).
TEST(Scenes, ABackgroundLoadEndsWithTheSceneThatStartedIt) {
    for (const bool allowed : {true, false}) {
        SCOPED_TRACE(allowed ? "allowed to switch" : "held at the gate");
        eng::HeadlessRuntime rt;
        eng::HeadlessDriver driver(rt, 60);
        rt.registerScene("LoadScene", [](eng::Runtime&) {});
        rt.registerScene("MenuScene", [](eng::Runtime&) {});
        rt.registerScene("GameScene Level 1", [](eng::Runtime& r) { r.createNode("Engine").setTag("Engine"); });
        rt.loadSceneNow("LoadScene");
        rt.setBackgroundLoadFrames(4);
        std::shared_ptr<eng::SceneLoad> load = rt.loadSceneInBackground("GameScene Level 1");
        ASSERT_TRUE(load);
        load->setAllowActivation(allowed);
        // One of the four loading frames runs, so the load is unfinished when the scene is left.
        // The ten frames further down are more than the three it still needed.
        driver.step();
        EXPECT_TRUE(rt.loadScene("MenuScene"));
        driver.step();
        EXPECT_EQ(rt.activeSceneName(), "MenuScene");
        driver.run(10);
        EXPECT_EQ(rt.activeSceneName(), "MenuScene") << "the load left with its scene";
        EXPECT_EQ(rt.findByTag("Engine"), nullptr);
        EXPECT_FALSE(load->isDone());
        // Once the test drops its own pointer, the weak one expires only if nobody else holds the
        // load, which makes it a check on the runtime's ownership.
        const std::weak_ptr<eng::SceneLoad> kept = load;
        load.reset();
        EXPECT_TRUE(kept.expired()) << "the runtime holds no load of a scene that has gone";
    }
}

// A switch asked for in the very frame a load would switch (the player
// leaving the loading screen as its load comes through, asked before the
// frame or from inside it) leaves the load's scene too: that switch is
// made, and the load ends with its scene rather than take its place.
TEST(Scenes, ASwitchAskedForInTheFrameABackgroundLoadWouldSwitchIsTheOneMade) {
    struct Leaves : eng::Component {
        std::shared_ptr<eng::SceneLoad> load;
        void onFrame() override {
            // The load stands at its gate: let it through, and leave.
            if (load && load->progress() >= 0.9f && !load->allowActivation()) {
                load->setAllowActivation(true);
                runtime().loadScene("MenuScene");
            }
        }
    };
    for (const bool fromInside : {false, true}) {
        SCOPED_TRACE(fromInside ? "asked from a callback of the frame" : "asked before the frame");
        eng::HeadlessRuntime rt;
        eng::HeadlessDriver driver(rt, 60);
        rt.registerScene("LoadScene", [](eng::Runtime&) {});
        rt.registerScene("MenuScene", [](eng::Runtime& r) { r.createNode("Menu"); });
        rt.registerScene("GameScene Level 1", [](eng::Runtime& r) { r.createNode("Engine").setTag("Engine"); });
        rt.loadSceneNow("LoadScene");
        rt.setBackgroundLoadFrames(4);
        std::shared_ptr<eng::SceneLoad> load = rt.loadSceneInBackground("GameScene Level 1");
        ASSERT_TRUE(load);
        if (fromInside) {
            load->setAllowActivation(false);
            rt.createNode("screen").addComponent<Leaves>().load = load;
            // Four frames bring the load to its gate; the other two leave time for the callback to
            // see it there and for the switch to happen.
            driver.run(6);
        } else {
            // Activation was never held back here, so the fourth frame would complete the load and
            // switch. Asking for the menu before that step makes both fall due together.
            driver.run(3);  // one frame short of its gate, allowed through
            EXPECT_TRUE(rt.loadScene("MenuScene"));
            driver.step();
        }
        EXPECT_EQ(rt.activeSceneName(), "MenuScene");
        driver.run(5);
        EXPECT_EQ(rt.activeSceneName(), "MenuScene");
        EXPECT_NE(rt.findByName("Menu"), nullptr);
        EXPECT_EQ(rt.findByTag("Engine"), nullptr);
        EXPECT_FALSE(load->isDone());
    }
}

// --- Odds and ends ---------------------------------------------------------

TEST(Vectors, ZeroNormalisesToZero) {
    EXPECT_EQ(eng::Vec3{}.normalized(), eng::Vec3{});
    // A length this small counts as zero, which avoids dividing by almost nothing.
    EXPECT_EQ((eng::Vec2{1e-7f, 0}).normalized(), eng::Vec2{});
    EXPECT_EQ((eng::Vec2{3, 4}).normalized(), (eng::Vec2{0.6f, 0.8f}));
}

TEST(Transforms, ParentingKeepsTheWorldPlaceAndRotationComposes) {
    eng::HeadlessRuntime rt;
    eng::Node& parent = rt.createNode("p");
    parent.setPosition({10, 0, 0});
    parent.setRotation(eng::Quat::fromEulerZ(90));
    eng::Node& child = rt.createNode("c");
    child.setPosition({10, 5, 0});
    // The child sits at (0, 5) from the parent in world terms. Undoing the parent's 90 degree turn
    // makes that (5, 0) locally, so the world place is unchanged.
    child.setParent(&parent);
    EXPECT_NEAR(child.position().x, 10.0f, 1e-5f);
    EXPECT_NEAR(child.position().y, 5.0f, 1e-5f);
    EXPECT_NEAR(child.localPosition().x, 5.0f, 1e-5f);
    parent.setPosition({0, 0, 0});
    // The local (5, 0) turned by 90 degrees is (0, 5), now measured from the origin.
    EXPECT_NEAR(child.position().y, 5.0f, 1e-5f);
    EXPECT_NEAR(child.rotation().eulerZ(), 0.0f, 1e-3f);
    child.setRotation(eng::Quat::fromEulerZ(30));
    // World 30 under a parent at 90 is a local turn of -60, which eulerZ reports as 300.
    EXPECT_NEAR(child.localRotation().eulerZ(), 300.0f, 1e-3f);
}

TEST(Log, DebugBreakIsLoggedAndTheGameGoesOn) {
    eng::HeadlessRuntime rt;
    rt.debugBreak();
    EXPECT_TRUE(rt.log().contains("debugger break"));
}

}  // namespace
