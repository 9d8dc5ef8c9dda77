// The per-frame input snapshot: edge flags, touches and touches read as the mouse.
#include <gtest/gtest.h>

#include <vector>

#include "platform/headless.h"
#include "platform/input.h"

namespace {

using eng::Input;
using eng::Key;
using eng::TouchPhase;
using eng::Vec2;

// Input is fed straight into the service and becomes visible only after driver.step(), which runs
// one frame. Each test therefore feeds, steps, then reads. The driver and the input reference both
// depend on the runtime, so rt must stay the first member.
class InputTest : public ::testing::Test {
protected:
    eng::HeadlessRuntime rt;
    eng::HeadlessDriver driver{rt};
    Input& in = rt.service<Input>();
};

// Several components read the same frame: every one sees the edge exactly once.
TEST_F(InputTest, MouseWentDownHoldsForExactlyOneFrame) {
    in.moveMouse({100, 200});
    in.pressMouse(0);
    driver.step();
    EXPECT_TRUE(in.mouseButtonDown(0));
    EXPECT_TRUE(in.mouseButtonDown(0)) << "a second reader in the same frame";
    EXPECT_TRUE(in.mouseButton(0));
    EXPECT_EQ(in.mousePosition(), (Vec2{100, 200}));

    // Nothing new was fed, so the edge is gone while the button still counts as held.
    driver.step();
    EXPECT_FALSE(in.mouseButtonDown(0));
    EXPECT_TRUE(in.mouseButton(0));

    in.releaseMouse(0);
    driver.step();
    EXPECT_TRUE(in.mouseButtonUp(0));
    EXPECT_FALSE(in.mouseButton(0));
    driver.step();
    EXPECT_FALSE(in.mouseButtonUp(0));
}

// Both edges are kept although the button is already up when the frame starts; a snapshot that
// only compared held states would lose the tap.
TEST_F(InputTest, TapBetweenTwoFramesStillShowsDownAndUp) {
    in.pressMouse(0);
    in.releaseMouse(0);
    driver.step();
    EXPECT_TRUE(in.mouseButtonDown(0));
    EXPECT_TRUE(in.mouseButtonUp(0));
    EXPECT_FALSE(in.mouseButton(0));
}

TEST_F(InputTest, MouseAxesAndWheel) {
    in.moveMouse({100, 100});
    // This frame fixes the position from which the next mouse movement is measured.
    driver.step();
    in.moveMouse({130, 80});
    in.scroll(0.1f);
    driver.step();
    // An axis gives a tenth of the pixels moved: 130 - 100 = 30 gives 3, and 80 - 100 = -20 gives
    // -2. The wheel value passes through unscaled.
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(in.axis("Mouse Y"), -2.0f);
    EXPECT_FLOAT_EQ(in.axis("Mouse ScrollWheel"), 0.1f);
    driver.step();
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 0.0f);
    EXPECT_FLOAT_EQ(in.axis("Mouse ScrollWheel"), 0.0f);
    // An unknown axis reads as zero and its name goes to the log, instead of stopping the game.
    EXPECT_FLOAT_EQ(in.axis("Jump"), 0.0f);
    EXPECT_TRUE(rt.log().contains("Jump"));
}

TEST_F(InputTest, TouchPhasesDeltasAndTimes) {
    in.beginTouch(7, {10, 10});
    driver.step();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).fingerId, 7);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);

    driver.step();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Stationary);

    in.moveTouch(7, {25, 4});
    driver.step();
    // Taken as a copy, so the values checked below belong to this frame. The delta is (25 - 10, 4
    // - 10), and the time spans two frames because the stationary frame between did not count as a
    // change.
    const eng::Touch moved = in.touch(0);
    EXPECT_EQ(moved.phase, TouchPhase::Moved);
    EXPECT_EQ(moved.deltaPosition, (Vec2{15, -6}));
    EXPECT_NEAR(moved.deltaTime, 2 * driver.frameMicros() / 1e6f, 1e-6f) << "since the touch last changed";

    in.endTouch(7);
    driver.step();
    // A lifted finger is still listed for one frame, so readers can see its Ended phase; it leaves
    // the list on the next step.
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
    driver.step();
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Cancelled) << "no phantom touch past the count";
    EXPECT_EQ(in.touch(0).fingerId, -1);
}

// A touch has one phase per frame, so unlike a mouse tap, which shows both edges at once, a quick
// touch is spread over two frames.
TEST_F(InputTest, QuickTouchBeganThenEndedNextFrame) {
    in.beginTouch(1, {5, 5});
    in.endTouch(1);
    driver.step();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
    driver.step();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
    driver.step();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(InputTest, TouchIsTheMouseOnlyWhileThatSwitchIsOn) {
    ASSERT_TRUE(in.touchesAsMouse()) << "on by default";
    // The mouse device gets a position of its own, which must come through again at the end once
    // touches no longer stand in for it.
    in.moveMouse({1, 1});
    in.beginTouch(3, {300, 400});
    driver.step();
    EXPECT_TRUE(in.mouseButtonDown(0));
    EXPECT_TRUE(in.mouseButton(0));
    EXPECT_EQ(in.mousePosition(), (Vec2{300, 400}));
    in.moveTouch(3, {310, 400});
    driver.step();
    EXPECT_FALSE(in.mouseButtonDown(0));
    EXPECT_TRUE(in.mouseButton(0));
    EXPECT_EQ(in.mousePosition(), (Vec2{310, 400}));
    // The finger moved 10 pixels, which would read as 1 if touches fed the axes.
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 0.0f) << "the axes follow the mouse device only";
    in.endTouch(3);
    driver.step();
    EXPECT_TRUE(in.mouseButtonUp(0));
    EXPECT_FALSE(in.mouseButton(0));

    // Finger 3 has already shown its Ended phase, so the next step drops it and only finger 4 is
    // counted.
    in.setTouchesAsMouse(false);
    in.beginTouch(4, {50, 60});
    driver.step();
    EXPECT_EQ(in.touchCount(), 1);
    EXPECT_FALSE(in.mouseButtonDown(0));
    EXPECT_FALSE(in.mouseButton(0));
    EXPECT_EQ(in.mousePosition(), (Vec2{1, 1}));
}

// The first finger acts as the mouse for as long as it is down. A second one neither presses again
// nor moves the pointer.
TEST_F(InputTest, SecondFingerDoesNotPressTheMouseAgain) {
    in.beginTouch(1, {10, 10});
    driver.step();
    in.beginTouch(2, {90, 90});
    driver.step();
    EXPECT_EQ(in.touchCount(), 2);
    EXPECT_FALSE(in.mouseButtonDown(0));
    EXPECT_EQ(in.mousePosition(), (Vec2{10, 10}));
    // Lifting finger 1 releases the mouse even though finger 2 is still down, and finger 2 does
    // not take over.
    in.endTouch(1);
    driver.step();
    EXPECT_TRUE(in.mouseButtonUp(0));
    driver.step();
    EXPECT_FALSE(in.mouseButton(0)) << "the remaining finger is not the mouse";
}

TEST_F(InputTest, MultiTouchOffReportsTheFirstFingerOnly) {
    in.setMultiTouchEnabled(false);
    in.beginTouch(1, {10, 10});
    in.beginTouch(2, {20, 20});
    in.beginTouch(3, {30, 30});
    driver.step();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).fingerId, 1);
    // The other fingers were hidden, not forgotten: they appear on the next step without being fed
    // again.
    in.setMultiTouchEnabled(true);
    driver.step();
    EXPECT_EQ(in.touchCount(), 3);
}

TEST_F(InputTest, KeysHeldPressedAndReleased) {
    in.pressKey(Key::Escape);
    driver.step();
    EXPECT_TRUE(in.keyDown(Key::Escape));
    EXPECT_TRUE(in.key(Key::Escape));
    EXPECT_FALSE(in.keyUp(Key::Escape));
    in.releaseKey(Key::Escape);
    driver.step();
    EXPECT_TRUE(in.keyUp(Key::Escape));
    EXPECT_FALSE(in.key(Key::Escape));
    driver.step();
    EXPECT_FALSE(in.keyUp(Key::Escape));

    in.pressKey(Key::Right);
    driver.step();
    // The axis is at its full value in the first frame of the press, with no ramp.
    EXPECT_FLOAT_EQ(in.axis("Horizontal"), 1.0f);
}

// The snapshot is taken once per frame: input fed during a frame waits.
TEST_F(InputTest, FeedDuringAFrameWaitsForTheNextSnapshot) {
    // Records what it sees before it feeds the press, so the size is 1 only in the first frame and
    // the button is pressed just once.
    struct Feeder : eng::Component {
        std::vector<bool> seen;
        void onFrame() override {
            auto& input = runtime().service<Input>();
            seen.push_back(input.mouseButtonDown(0));
            if (seen.size() == 1) input.pressMouse(0);
        }
    };
    auto& f = rt.createNode("Feeder").addComponent<Feeder>();
    driver.run(3);
    // Frame 1 presses but does not see it, frame 2 sees the edge, and in frame 3 the button is
    // merely held.
    EXPECT_EQ(f.seen, (std::vector<bool>{false, true, false}));
}

}  // namespace
