// Sprites, animated sprites and text meshes.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/sprites.h"

namespace {

using eng::AnimatedSprite;
using eng::AnimationClip;
using eng::ClipWrap;

// A sprite's id is its position in this list, so "tower1_upgrade0" is 0 and "tower1_upgrade1" is
// 1; inserting an entry before them breaks the id checks below. The pairs are sizes, which the
// scale test multiplies.
std::shared_ptr<eng::SpriteCollection> sheet() {
    return std::make_shared<eng::SpriteCollection>(
        "units", std::vector<eng::SpriteDefinition>{
                     {"tower1_upgrade0", {2, 2}}, {"tower1_upgrade1", {2, 2}}, {"boom0", {1, 1}},
                     {"boom1", {1, 1}}, {"boom2", {1, 1}}, {"spark0", {0.5f, 0.5f}}, {"spark1", {0.5f, 0.5f}}});
}

// The frame names must match sprites in sheet(), because a clip finds its pictures by name. The
// frame counts and rates are part of the expectations: changing either moves the frame at which a
// clip ends or wraps.
std::shared_ptr<eng::AnimationLibrary> clips() {
    return std::make_shared<eng::AnimationLibrary>(
        "anims", std::vector<AnimationClip>{
                     // 3 frames at 30 per second: 0.1 s, 6 frames at 60 per second.
                     {"BLOOD_EXPLOSION", {"boom0", "boom1", "boom2"}, 30.0f, ClipWrap::Once},
                     {"SPARK", {"spark0", "spark1"}, 60.0f, ClipWrap::Loop}});
}

// Lookups that fail return -1 or an empty name, and a failed setSprite() returns false and keeps
// the sprite shown before. That is why the name is still "tower1_upgrade1" after three refused
// calls.
TEST(SpriteTest, NamesToIdsAndUnknownNamesAreHarmless) {
    eng::HeadlessRuntime rt;
    auto& s = rt.createNode("Turret").addComponent<eng::Sprite>(sheet(), "tower1_upgrade0");
    EXPECT_EQ(s.idOf("tower1_upgrade1"), 1);
    EXPECT_EQ(s.idOf("0"), -1);
    EXPECT_EQ(s.collection()->nameOf(1), "tower1_upgrade1");
    EXPECT_EQ(s.collection()->nameOf(-1), "");

    EXPECT_TRUE(s.setSprite("tower1_upgrade1"));
    EXPECT_FALSE(s.setSprite("0"));
    EXPECT_FALSE(s.setSprite(-1));
    EXPECT_FALSE(s.setSprite(99));
    EXPECT_EQ(s.spriteName(), "tower1_upgrade1");

    // The shown size is the definition's size times the sprite's own scale: 2 x 3 = 6 wide and 2 x
    // 0.5 = 1 high. The node's local scale stays at one, so children and colliders that go by the
    // transform are not affected.
    s.setScale({3, 0.5f, 1});
    EXPECT_EQ(s.shownSize(), (eng::Vec2{6, 1}));
    EXPECT_EQ(s.node().localScale(), (eng::Vec3{1, 1, 1})) << "sprite scale is not the transform's";
}

// The members are initialised in the order written, and both the driver and the sprite need the
// runtime, so rt has to stay first. The sprite is a reference to a component that belongs to a
// node in rt; a test that destroys the node must not use it afterwards.
class AnimationTest : public ::testing::Test {
protected:
    eng::HeadlessRuntime rt;
    eng::HeadlessDriver driver{rt, 60};
    AnimatedSprite& sprite = rt.createNode("Effect").addComponent<AnimatedSprite>(sheet(), clips(), "SPARK");
};

TEST_F(AnimationTest, ClipPlayedOnceCallsItsEndHandlerAfterItsLength) {
    std::vector<std::string> ended;
    std::vector<std::int64_t> endFrames;
    // The handler holds references to the two local vectors, so it may only run while this test
    // body is alive. It records the frame number as well as the name, to check when the clip ended
    // and not just that it did.
    sprite.setClipEndHandler([&](AnimatedSprite& s, const AnimationClip& c) {
        ended.push_back(c.name);
        endFrames.push_back(s.time().frameCount());
    });
    driver.step();
    ASSERT_TRUE(sprite.play("BLOOD_EXPLOSION"));
    EXPECT_EQ(sprite.spriteName(), "boom0");
    // Frames are counted from here. Five frames make 83 335 us, still short of the 100 000 us the
    // clip lasts, and six make 100 002 us, so the end falls in the sixth.
    const std::int64_t startFrame = rt.time().frameCount();
    // Three frames are 50 001 us; at 30 per second that is 1.5 clip frames, which rounds down to
    // index 1, "boom1".
    driver.run(3);
    EXPECT_EQ(sprite.spriteName(), "boom1");
    EXPECT_TRUE(sprite.isPlaying("BLOOD_EXPLOSION"));
    // Runs well past the end on purpose: a handler called again in each later frame would leave
    // more than one entry in the list.
    driver.run(10);
    ASSERT_EQ(ended, (std::vector<std::string>{"BLOOD_EXPLOSION"}));
    // 0.1 s at 16 667 us per frame is over in the sixth frame after the play.
    EXPECT_EQ(endFrames[0], startFrame + 6);
    EXPECT_FALSE(sprite.isPlaying());
    EXPECT_EQ(sprite.spriteName(), "boom2") << "stops on its last frame";
}

TEST_F(AnimationTest, ClipEndHandlerMayDestroyTheObject) {
    // The reference is taken before the run because the sprite and its node are gone afterwards; a
    // NodeRef can still be asked and turns false once its node is destroyed.
    eng::NodeRef ref = sprite.node().ref();
    // The sprite is destroyed from inside its own callback, so the code that calls the handler
    // must not touch the sprite once the handler returns.
    sprite.setClipEndHandler([](AnimatedSprite& s, const AnimationClip&) { s.runtime().destroy(s.node()); });
    sprite.play("BLOOD_EXPLOSION");
    driver.run(10);
    EXPECT_FALSE(ref);
}

// A clip whose rate is not a positive finite number lasts no time
// (AnimationClip::length): played once it ends at once on its last frame,
// looped it shows a frame of its own; a rate so high that the frame count
// leaves every integer behind counts as endless too.
TEST_F(AnimationTest, AClipWithoutAUsableRateEndsAtOnceOrStaysOnItsFrames) {
    // FLT_MAX is finite and positive, yet one 60th of a second times it is about 5.7e36 frames,
    // far outside any integer type. Converting that to an integer without a range check would be
    // undefined behaviour.
    for (const float fps : {std::numeric_limits<float>::infinity(), std::nanf(""), FLT_MAX, -30.0f, 0.0f}) {
        SCOPED_TRACE(fps);
        auto lib = std::make_shared<eng::AnimationLibrary>(
            "odd", std::vector<AnimationClip>{{"ONCE", {"boom0", "boom1", "boom2"}, fps, ClipWrap::Once},
                                              {"LOOP", {"boom0", "boom1", "boom2"}, fps, ClipWrap::Loop},
                                              {"PINGPONG", {"boom0", "boom1", "boom2"}, fps, ClipWrap::PingPong}});
        sprite.setLibrary(lib);
        int ended = 0;
        // The handler must be replaced in every round, before play(): the one from the round
        // before refers to an "ended" counter that no longer exists.
        sprite.setClipEndHandler([&](AnimatedSprite&, const AnimationClip&) { ++ended; });
        ASSERT_TRUE(sprite.play("ONCE"));
        driver.run(2);
        EXPECT_EQ(ended, 1);
        EXPECT_FALSE(sprite.isPlaying());
        EXPECT_EQ(sprite.spriteName(), "boom2");
        // Which frame a looping clip shows at such a rate is left open; the rule is only that the
        // index stays within 0 to 2, so that it can be used to look up a frame name.
        for (const char* looped : {"LOOP", "PINGPONG"}) {
            ASSERT_TRUE(sprite.play(looped));
            driver.run(3);
            EXPECT_TRUE(sprite.isPlaying());
            EXPECT_GE(sprite.currentFrame(), 0) << looped;
            EXPECT_LT(sprite.currentFrame(), 3) << looped;
        }
    }
}

// Thirty frames at 60 per second are half a second, five times the clip's length, so a clip driven
// by unscaled time would have ended. After the pause seven frames, 116 669 us, are enough to
// finish it, which shows that it went on and was not dropped.
TEST_F(AnimationTest, AnimationStandsStillWhileTheGameIsPaused) {
    sprite.play("BLOOD_EXPLOSION");
    rt.time().setTimeScale(0.0f);
    driver.run(30);
    EXPECT_TRUE(sprite.isPlaying());
    EXPECT_EQ(sprite.spriteName(), "boom0");
    rt.time().setTimeScale(1.0f);
    driver.run(7);
    EXPECT_FALSE(sprite.isPlaying());
}

TEST_F(AnimationTest, PlayAndStopMessagesNeedNoReceiverAndReachTheSprite) {
    eng::Node& spark = sprite.node();
    EXPECT_TRUE(spark.sendMessage("Play", eng::Send::DontRequireReceiver));
    EXPECT_TRUE(sprite.isPlaying("SPARK")) << "the default clip";
    // One frame of 16 667 us at 60 per second is just over one clip frame, so the second picture
    // is due already.
    driver.run(1);
    EXPECT_EQ(sprite.spriteName(), "spark1");
    EXPECT_TRUE(spark.sendMessage("Stop", eng::Send::DontRequireReceiver));
    EXPECT_FALSE(sprite.isPlaying());
    // "Play" restarts the clip from its first frame.
    EXPECT_TRUE(spark.sendMessage("Play", eng::Send::DontRequireReceiver));
    EXPECT_EQ(sprite.spriteName(), "spark0");
    EXPECT_FALSE(rt.log().contains("Play")) << "nothing logged";
}

TEST_F(AnimationTest, LoopingClipWrapsAndUnknownClipChangesNothing) {
    sprite.play("SPARK");
    // Two frames come to 2.00004 clip frames; index 2 wraps around the two pictures to 0, which is
    // "spark0" again.
    driver.run(2);
    EXPECT_EQ(sprite.spriteName(), "spark0");
    // A failed play() returns false and writes the unknown name to the log, while the clip that
    // was running goes on.
    EXPECT_FALSE(sprite.play("TOWER_HOWITZER_9"));
    EXPECT_TRUE(sprite.isPlaying("SPARK"));
    EXPECT_TRUE(rt.log().contains("TOWER_HOWITZER_9"));
}

// The setters only store pending values, and the getters return what is shown. Text, colour and
// scale therefore all read as before until commit() takes them over together and clears the dirty
// mark.
TEST(TextMeshTest, ChangesShowOnlyAfterCommit) {
    eng::HeadlessRuntime rt;
    auto& label = rt.createNode("labelUpgradeStatus").addComponent<eng::TextMesh>("start");
    EXPECT_EQ(label.text(), "start") << "what the scene set shows from creation";

    label.setText("45%");
    label.setColor({0.92f, 0.86f, 0.56f, 0.5f});
    label.setScale({2, 2, 2});
    EXPECT_EQ(label.text(), "start");
    EXPECT_EQ(label.color(), eng::Color::white());
    EXPECT_EQ(label.scale(), (eng::Vec3{1, 1, 1}));
    EXPECT_TRUE(label.dirty());

    label.commit();
    EXPECT_EQ(label.text(), "45%");
    EXPECT_FLOAT_EQ(label.color().a, 0.5f);
    EXPECT_EQ(label.scale(), (eng::Vec3{2, 2, 2}));
    EXPECT_FALSE(label.dirty());
}

// The limit is applied at commit, so it may be set before the text or after it, as the two halves
// of this test do.
TEST(TextMeshTest, MaximumLengthCutsWhatIsShown) {
    eng::HeadlessRuntime rt;
    auto& award = rt.createNode("Award").addComponent<eng::TextMesh>();
    award.setMaxChars(10);
    award.setText("12345678901234");
    award.commit();
    EXPECT_EQ(award.text(), "1234567890");
    award.setText("\xc3\xa9t\xc3\xa9");  // three characters in five bytes
    award.setMaxChars(2);
    // The limit counts characters, not bytes: two characters are three bytes here. Cutting after
    // two bytes would lose the "t", and a cut inside a two-byte character would leave invalid
    // UTF-8.
    award.commit();
    EXPECT_EQ(award.text(), "\xc3\xa9t");
}

}  // namespace
