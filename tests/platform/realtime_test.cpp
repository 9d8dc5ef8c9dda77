// The real-clock driver on a clock the test turns: the cap, the frame time
// handed on, stalls, and the fixed steps owed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/headless.h"
#include "platform/realtime.h"

namespace {

struct FakeClock {
    std::int64_t now = 5'000'000;  // any start
    std::vector<std::int64_t> sleeps;
    eng::RealTimeDriver driver(eng::Runtime& rt, eng::RealTimeDriver::Options options = {}) {
        return eng::RealTimeDriver(
            rt, options, [this] { return now; },
            [this](std::int64_t micros) {
                sleeps.push_back(micros);
                now += micros;
            });
    }
};

struct Work : eng::Component {
    FakeClock* clock = nullptr;
    std::int64_t frameCost = 0;  // each frame takes this long
    int fixed = 0;
    void onFixedStep() override { ++fixed; }
    void onFrame() override { clock->now += frameCost; }
};

TEST(RealTimeDriver, CapsAtTheTargetFrameRateAndHandsOnTheRealFrameTime) {
    eng::HeadlessRuntime rt;
    rt.time().setFixedDeltaTime(0.04f);
    rt.setTargetFrameRate(60);
    FakeClock clock;
    auto& work = rt.createNode("work").addComponent<Work>();
    work.clock = &clock;
    work.frameCost = 2000;
    eng::RealTimeDriver driver = clock.driver(rt);
    EXPECT_EQ(driver.frameRateCap(), 60);
    for (int i = 0; i < 60; ++i) driver.step();
    EXPECT_EQ(driver.lastFrameMicros(), 16667);
    EXPECT_NEAR(rt.time().realtimeSinceStartup(), 1.0f, 0.001f);
    EXPECT_EQ(work.fixed, 25) << "a second of frames owes 25 steps of 0.04 s";
    ASSERT_EQ(clock.sleeps.size(), 59u) << "every frame but the first waits for its turn";
    EXPECT_EQ(clock.sleeps.back(), 16667 - 2000);

    // Frames slower than the cap run back to back, each as long as it took.
    work.frameCost = 40000;
    driver.step();
    clock.sleeps.clear();
    for (int i = 0; i < 4; ++i) driver.step();
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_EQ(driver.lastFrameMicros(), 40000);
}

TEST(RealTimeDriver, WithoutATargetItUsesItsOwnCapOrNone) {
    eng::HeadlessRuntime rt;
    FakeClock clock;
    auto& work = rt.createNode("work").addComponent<Work>();
    work.clock = &clock;
    work.frameCost = 1000;
    eng::RealTimeDriver::Options options;
    options.defaultFrameRate = 0;
    eng::RealTimeDriver uncapped = clock.driver(rt, options);
    EXPECT_EQ(uncapped.frameRateCap(), 0);
    for (int i = 0; i < 10; ++i) uncapped.step();
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_EQ(uncapped.lastFrameMicros(), 1000);

    eng::RealTimeDriver capped = clock.driver(rt);
    EXPECT_EQ(capped.frameRateCap(), 60);
}

TEST(RealTimeDriver, AStallCountsAsAtMostTheLongestFrame) {
    eng::HeadlessRuntime rt;
    FakeClock clock;
    eng::RealTimeDriver driver = clock.driver(rt);
    driver.step();
    clock.now += 10'000'000;  // ten seconds in a debugger
    driver.step();
    EXPECT_EQ(driver.lastFrameMicros(), 250000);
    // The rhythm starts again from there: the next frame waits a whole frame.
    driver.step();
    EXPECT_EQ(driver.lastFrameMicros(), 16667);
    // A clock that goes backwards still hands on a frame of at least 1 us.
    clock.now -= 1'000'000;
    driver.step();
    EXPECT_GE(driver.lastFrameMicros(), 1);
}

TEST(RealTimeDriver, RunStopsWhenTheGameQuitsOrTheCallerSaysSo) {
    eng::HeadlessRuntime rt;
    FakeClock clock;
    struct Quitter : eng::Component {
        void onFrame() override {
            if (time().frameCount() == 3) runtime().quit();
        }
    };
    rt.createNode("q").addComponent<Quitter>();
    eng::RealTimeDriver driver = clock.driver(rt);
    driver.run();
    EXPECT_EQ(rt.time().frameCount(), 3);

    eng::HeadlessRuntime other;
    eng::RealTimeDriver second = clock.driver(other);
    int allowed = 4;
    second.run([&] { return allowed-- > 0; });
    EXPECT_EQ(other.time().frameCount(), 4);
}

}  // namespace
