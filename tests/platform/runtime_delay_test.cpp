// Delays at the edges of the clock, and routines that fail inside others.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/headless.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// A delay longer than the clock can count never falls due, instead of
// falling due at once or overflowing the clock.
TEST(Delays, HugeAndInfiniteDelaysSaturateInsteadOfFiringAtOnce) {
    struct Waiter : eng::Component {
        float seconds = 0.0f;
        bool real = false;
        bool resumed = false;
        eng::Routine Wait() {
            if (real) co_await eng::WaitRealSeconds{seconds};
            else co_await eng::WaitSeconds{seconds};
            resumed = true;
        }
    };
    for (const float delay : {kInf, FLT_MAX, 1e30f, 1e13f, 9.3e12f}) {
        SCOPED_TRACE(delay);
        eng::HeadlessRuntime rt;
        eng::HeadlessDriver driver(rt);
        driver.setFrameMicros(1'000'000'000'000);  // frames of about eleven days move the clock on fast
        driver.run(3);
        eng::Node& smoke = rt.createNode("smoke");
        eng::NodeRef ref = smoke.ref();
        rt.destroy(smoke, delay);
        auto& scaled = rt.createNode("scaled").addComponent<Waiter>();
        scaled.seconds = delay;
        scaled.startRoutine(scaled.Wait());
        auto& real = rt.createNode("real").addComponent<Waiter>();
        real.seconds = delay;
        real.real = true;
        real.startRoutine(real.Wait());
        driver.run(5);
        EXPECT_TRUE(ref) << "the delayed destroy has not fallen due";
        EXPECT_FALSE(scaled.resumed);
        EXPECT_FALSE(real.resumed);
    }
    // A delay that is not a number, or not above zero, takes effect at once.
    for (const float delay : {std::nanf(""), -kInf, -1.0f, 0.0f}) {
        SCOPED_TRACE(delay);
        eng::HeadlessRuntime rt;
        eng::HeadlessDriver driver(rt);
        eng::Node& smoke = rt.createNode("smoke");
        eng::NodeRef ref = smoke.ref();
        rt.destroy(smoke, delay);
        driver.step();
        EXPECT_FALSE(ref);
    }
}

// A clock driven to the end of its range (a huge time scale, or a frame
// time beyond any real one) stands still short of "never": what never falls
// due still does not, and stepping on from there does not overflow.
TEST(Delays, AClockAtTheEndOfItsRangeNeverReachesNever) {
    struct Waiter : eng::Component {
        int resumed = 0;
        eng::Routine Wait(bool real) {
            if (real) co_await eng::WaitRealSeconds{kInf};
            else co_await eng::WaitSeconds{kInf};
            ++resumed;
        }
    };
    struct Case {
        const char* what;
        float timeScale;
        std::int64_t frameMicros;
    };
    const Case cases[] = {
        {"the largest time scale", FLT_MAX, 16667},
        {"the longest frame", 1.0f, std::numeric_limits<std::int64_t>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::HeadlessRuntime rt;
        eng::HeadlessDriver driver(rt);
        driver.setFrameMicros(c.frameMicros);
        eng::Node& smoke = rt.createNode("smoke");
        eng::NodeRef ref = smoke.ref();
        rt.destroy(smoke, kInf);
        auto& w = rt.createNode("waiter").addComponent<Waiter>();
        w.startRoutine(w.Wait(false));
        w.startRoutine(w.Wait(true));
        rt.time().setTimeScale(c.timeScale);
        driver.run(3);
        driver.fixedStepOnly();
        driver.frameWithoutFixedSteps();
        driver.runFor(1.0f);  // returns, though the clock no longer moves
        driver.run(2);
        EXPECT_TRUE(ref) << "a destroy that never falls due";
        EXPECT_EQ(w.resumed, 0) << "waits that never end";
        EXPECT_LT(rt.time().scaledMicros(), eng::kNeverMicros);
        EXPECT_LT(rt.time().realMicros(), eng::kNeverMicros);
        EXPECT_LE(rt.time().fixedMicros(), rt.time().scaledMicros());
    }
}

TEST(Delays, SecondsToMicrosSaturates) {
    EXPECT_EQ(eng::secondsToMicros(kInf), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(eng::secondsToMicros(FLT_MAX), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(eng::secondsToMicros(std::nanf("")), 0);
    EXPECT_EQ(eng::secondsToMicros(-kInf), 0);
    EXPECT_EQ(eng::secondsToMicros(0.3f), 300000);
}

// When a routine that another one awaits fails, the whole routine ends with
// the error: the outer one does not run on.
TEST(Routines, AFailingInnerRoutineEndsTheOuterOneToo) {
    struct Nested : eng::Component {
        std::vector<std::string> log;
        eng::Routine Inner(bool waitFirst) {
            if (waitFirst) co_await eng::WaitNextFrame{};
            log.push_back("inner throws");
            throw std::runtime_error("boom");
        }
        eng::Routine Outer(bool waitFirst) {
            co_await Inner(waitFirst);
            log.push_back("outer ran on");
            co_await eng::WaitNextFrame{};
            log.push_back("outer ran on again");
        }
    };
    for (bool waitFirst : {false, true}) {
        SCOPED_TRACE(waitFirst ? "after a wait" : "at once");
        eng::HeadlessRuntime rt;
        eng::HeadlessDriver driver(rt);
        auto& n = rt.createNode("nested").addComponent<Nested>();
        n.startRoutine(n.Outer(waitFirst));
        driver.run(3);
        EXPECT_EQ(n.log, (std::vector<std::string>{"inner throws"}));
        EXPECT_EQ(rt.log().count("ended with an error: boom"), 1u);
    }
}

}  // namespace
