// Audio sources on real time, particle systems and the explosion effect on game time.
#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/headless.h"
#include "platform/particles.h"

namespace {

// Steps sounds, particle systems and explosions frame by frame and checks on which frame each of
// them ends. The fixture's members depend on their order: the runtime comes first, then the driver
// that advances it and the source that lives on one of its nodes. At 20 ms a frame the 0.5 s clip
// lasts 25 frames, and the other lengths convert the same way. Setting the time scale to 0 tells
// the two clocks apart: sounds still end, while an explosion waits.
class AudioTest : public ::testing::Test {
protected:
    eng::HeadlessRuntime rt;
    eng::HeadlessDriver driver{rt, 50};  // 20 ms frames
    eng::AudioSource& src = rt.createNode("SoundChild").addComponent<eng::AudioSource>();
    eng::AudioClipRef boom = eng::makeClip("SOUND_EXPLOSION_03", 0.5f);
};

TEST_F(AudioTest, ClipStopsAfterItsLengthAndPlaysAreRecorded) {
    src.setClip(boom);
    src.play();
    EXPECT_TRUE(src.isPlaying());
    driver.run(24);  // 0.48 s
    EXPECT_TRUE(src.isPlaying());
    driver.run(1);   // 0.5 s
    EXPECT_FALSE(src.isPlaying());

    const auto& audio = rt.headless().audio();
    ASSERT_EQ(audio.plays().size(), 1u);
    EXPECT_EQ(audio.plays()[0].clip, "SOUND_EXPLOSION_03");
    EXPECT_EQ(audio.plays()[0].source, "SoundChild");
    EXPECT_FALSE(audio.plays()[0].oneShot);
}

// Sound runs on real time: a pause of the game does not hold it.
TEST_F(AudioTest, PausedGameDoesNotHoldASound) {
    src.setClip(boom);
    src.play();
    rt.time().setTimeScale(0.0f);
    // 25 frames of 20 ms are the whole 0.5 s of the clip, counted in real time although game time
    // does not move.
    driver.run(25);
    EXPECT_FALSE(src.isPlaying());
}

TEST_F(AudioTest, LoopingOneShotsAndStop) {
    src.setClip(eng::makeClip("SOUND_TOWER_FIRE", 0.2f));
    src.setLoop(true);
    src.play();
    // One second is five times the length of the 0.2 s clip, so only the loop can keep it playing.
    driver.run(50);
    EXPECT_TRUE(src.isPlaying()) << "a looping source plays on";
    src.stop();
    EXPECT_FALSE(src.isPlaying());

    src.playOneShot(eng::makeClip("button_down", 0.1f), 0.5f);
    EXPECT_TRUE(src.isPlaying());
    EXPECT_EQ(src.clip()->name, "SOUND_TOWER_FIRE") << "a one-shot leaves the clip as it was";
    // Five frames of 20 ms cover the 0.1 s of the one-shot.
    driver.run(5);
    EXPECT_FALSE(src.isPlaying());
    const auto& plays = rt.headless().audio().plays();
    EXPECT_TRUE(plays.back().oneShot);
    EXPECT_FLOAT_EQ(plays.back().volume, 0.5f);

    src.setClip(nullptr);
    src.play();
    src.playOneShot(nullptr);
    EXPECT_FALSE(src.isPlaying()) << "no clip, no sound";
    // The two records are the looping play and the one-shot. Further rounds of the loop add none,
    // and neither do calls without a clip.
    EXPECT_EQ(rt.headless().audio().plays().size(), 2u);
}

TEST_F(AudioTest, DeactivatedObjectFallsSilentAndPlayOnStartIsOffByDefault) {
    src.setClip(boom);
    driver.step();
    EXPECT_FALSE(src.isPlaying()) << "play-on-start is off unless content turns it on";
    src.play();
    src.node().setActive(false);
    EXPECT_FALSE(src.isPlaying());
    // Deactivating stops the sound for good; activating the node again does not resume it.
    src.node().setActive(true);
    EXPECT_FALSE(src.isPlaying());

    auto& music = rt.createNode("Music").addComponent<eng::AudioSource>();
    music.setClip(eng::makeClip("menu", 30.0f));
    // The flag is set before the first step after the component was added, and that step starts
    // the music without a call to play().
    music.setPlayOnStart(true);
    driver.step();
    EXPECT_TRUE(music.isPlaying());
}

TEST(ParticlesTest, PlayStopLifetimeAndDuration) {
    eng::HeadlessRuntime rt;
    eng::HeadlessDriver driver(rt, 50);
    auto& smoke = rt.createNode("Smoke").addComponent<eng::ParticleSystem>();
    EXPECT_FALSE(smoke.isPlaying());
    smoke.setStartLifetime(0.4f);
    smoke.play();
    driver.run(100);
    EXPECT_TRUE(smoke.isPlaying()) << "looping by default";
    smoke.stop();
    EXPECT_FALSE(smoke.isPlaying());
    EXPECT_TRUE(smoke.isAlive()) << "its particles live on";
    // 20 frames are 0.4 s, the lifetime of the last particles sent out before the stop.
    driver.run(20);
    EXPECT_FALSE(smoke.isAlive());

    smoke.setLoop(false);
    smoke.setDuration(0.1f);
    smoke.play();
    // Four frames are 0.08 s, still inside the duration of 0.1 s; the fifth frame reaches it.
    driver.run(4);
    EXPECT_TRUE(smoke.isPlaying());
    driver.run(1);
    EXPECT_FALSE(smoke.isPlaying()) << "a system that does not loop stops after its duration";
    // Only calls to play() are counted: one looping, one not. Neither kind of stop changes the
    // number.
    EXPECT_EQ(smoke.playCount(), 2);
}

TEST(ExplosionEffectTest, ExplodesWithItsSizeAndStopsAfterItsDuration) {
    eng::HeadlessRuntime rt;
    eng::HeadlessDriver driver(rt, 50);
    auto& fx = rt.createNode("ExplosionUnit").addComponent<eng::ExplosionEffect>();
    fx.setSize(fx.size() * 0.9f);
    fx.setDuration(1.0f);
    fx.explode();
    EXPECT_TRUE(fx.isExploding());
    EXPECT_EQ(fx.explodeCount(), 1);
    // The size is taken as it was set before the explosion; 0.9 of the default gives 0.9, so the
    // default size is 1.
    EXPECT_FLOAT_EQ(fx.explodedSize(), 0.9f);
    rt.time().setTimeScale(0.0f);
    // 100 frames are 2 s of real time, twice the duration, so an effect on real time would have
    // ended here.
    driver.run(100);
    EXPECT_TRUE(fx.isExploding()) << "game time stands still";
    rt.time().setTimeScale(1.0f);
    // The full second of game time is still to run, because none of it passed during the pause.
    driver.run(50);
    EXPECT_FALSE(fx.isExploding());
}

}  // namespace
