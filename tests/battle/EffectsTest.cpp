// Explosions, explosion sounds and sprite effects, on map 1's engine object.

#include <set>

#include "BattleFixture.h"
#include "battle/SoundExplosion.h"
#include "battle/SpriteEffect.h"
#include "platform/drawing.h"
#include "platform/particles.h"

using battletest::BattleTest;

namespace {

int countNamed(eng::Runtime& rt, const char* name) { return static_cast<int>(rt.findAllByName(name).size()); }

const eng::ExplosionEffect* lastExplosion(eng::Runtime& rt, const char* name) {
    const auto all = rt.findAllByName(name);
    return all.empty() ? nullptr : all.back()->getComponent<eng::ExplosionEffect>();
}

}  // namespace

TEST_F(BattleTest, AUnitsDeathMakesNoEffectsBelowNineFramesPerSecond) {
    load();
    gameEngine& e = engine();
    Explosion& ex = *e.explosion;
    const std::size_t effects = rt().findAllByTag("SpriteEffect").size();
    for (float fps : {8.9f, 0.0f}) {
        e.FPS = fps;
        ex.setExplosionDestroy({{100, 100}, 1, 0});
        ex.setExplosionDestroy({{100, 100}, 7, 101});
    }
    EXPECT_EQ(rt().findAllByTag("SpriteEffect").size(), effects);
    EXPECT_EQ(countNamed(rt(), "UnitExplosion"), 0);
    EXPECT_EQ(e.countExplosionForSnake, 0);
    // A projectile's impact explodes whatever the rate.
    ex.node().sendMessage("setExplosionDestroy", Explosion::EXPLOSION_DATA{{64, 64}, 106, 106});
    ex.setExplosionDestroy({{64, 64}, 102, 102});
    ex.setExplosionDestroy({{64, 64}, 104, 104});  // any other type: nothing
    const eng::ExplosionEffect* shell = lastExplosion(rt(), "HowitzerExplosion");
    ASSERT_NE(shell, nullptr);
    EXPECT_GE(shell->explodedSize(), 1.4f * 0.9f);
    EXPECT_LE(shell->explodedSize(), 1.4f * 1.1f);
    EXPECT_EQ(shell->explodedDuration(), 2.0f);
    EXPECT_EQ(shell->node().position(), (eng::Vec3{2.0f, 2.0f, -8.0f}));
    EXPECT_EQ(shell->node().parent(), &e.node());
    EXPECT_EQ(countNamed(rt(), "MissileExplosion"), 1);
    EXPECT_EQ(e.countExplosionForSnake, 0);
}

TEST_F(BattleTest, UnitExplosionsScaleWithTheFrameRateAndCountForTheShake) {
    load();
    gameEngine& e = engine();
    Explosion& ex = *e.explosion;
    struct Case {
        float fps;
        int type;
        float size;  // template size x factor x clamp(fps, 20, 60) / 60
    };
    const Case cases[] = {
        {10.0f, 3, 1.2f * (0.8f * 20.0f / 60.0f)},
        {120.0f, 3, 1.2f * (0.8f * 60.0f / 60.0f)},
        {30.0f, 18, 1.2f * (1.25f * 30.0f / 60.0f)},
        {60.0f, 15, 1.2f * (1.2f * 60.0f / 60.0f)},
    };
    int count = 0;
    for (const Case& c : cases) {
        e.FPS = c.fps;
        ex.setExplosionDestroy({{320, 320}, c.type, 101});
        EXPECT_EQ(e.countExplosionForSnake, ++count);
        const eng::ExplosionEffect* boom = lastExplosion(rt(), "UnitExplosion");
        ASSERT_NE(boom, nullptr);
        EXPECT_FLOAT_EQ(boom->explodedSize(), c.size) << c.fps << " " << c.type;
    }
    // At fast speed every explosion lasts 1 s.
    e.ButtonClick_SPEED();
    ex.setExplosionDestroy({{320, 320}, 5, 101});
    EXPECT_EQ(lastExplosion(rt(), "UnitExplosion")->explodedDuration(), 1.0f);
    // The effects go once they are over.
    frames(60 * 3);
    EXPECT_EQ(countNamed(rt(), "UnitExplosion"), 0);
}

TEST_F(BattleTest, SoldiersSplashBloodOrBurnBlack) {
    load();
    gameEngine& e = engine();
    e.FPS = 60.0f;
    for (eng::Node* n : rt().findAllByTag("SpriteEffect")) rt().destroy(*n);
    frames(1);
    struct Case {
        int tower;
        const char* clip;
        int decals;
    };
    const Case cases[] = {{104, "BLACK_EXPLOSION", 0}, {105, "BLACK_EXPLOSION", 0}, {101, "BLOOD_EXPLOSION", 1},
                          {0, "BLOOD_EXPLOSION", 1}};
    for (const Case& c : cases) {
        const int before = countNamed(rt(), "BloodDecal");
        e.explosion->setExplosionDestroy({{500, 500}, 2, c.tower});
        const auto splashes = rt().findAllByName("SpriteEffect");
        ASSERT_FALSE(splashes.empty());
        const SpriteEffect* splash = splashes.back()->getComponent<SpriteEffect>();
        EXPECT_TRUE(splash->isAnimate);
        EXPECT_EQ(splash->animateName, c.clip);
        EXPECT_EQ(countNamed(rt(), "BloodDecal") - before, c.decals) << c.tower;
    }
    EXPECT_EQ(e.countExplosionForSnake, 0);  // soldiers never count
    frames(1);
    // The splash plays its clip once and goes when it ends.
    frames(60);
    EXPECT_EQ(countNamed(rt(), "SpriteEffect"), 0);
}

TEST_F(BattleTest, ASoldEffectsSmokeIsAPuffThatGoesAway) {
    load();
    engine().explosion->createParticleExplosion({640, 640}, 0.5f, Explosion::TYPE_EXPLOSION_SMOKE, 1.0f);
    EXPECT_EQ(countNamed(rt(), "SmokeExplosion"), 1);
    const std::size_t nodes = rt().nodeCount();
    engine().explosion->createParticleExplosion({640, 640}, 0.5f, Explosion::TYPE_EXPLOSION_TOWER, 1.0f);
    EXPECT_EQ(rt().nodeCount(), nodes);  // kinds other than 1, 3, 7 and 8 make nothing
    frames(60 * 3);
    EXPECT_EQ(countNamed(rt(), "SmokeExplosion"), 0);
}

TEST_F(BattleTest, ExplosionSoundsKeepToTheirCapsAndTheirClipSets) {
    load();
    gameEngine& e = engine();
    UnitEnemy& u = spawn(3);
    SoundExplosion& s = *u.soundExplosion;
    // 81 counted: silent; 80: still sounds.
    e.counterSoundExplosionUnit = 81;
    s.playSoundExplosion(3);
    EXPECT_FALSE(s.isStartPlay);
    e.counterSoundExplosionUnit = 80;
    s.playSoundExplosion(3);
    EXPECT_TRUE(s.isStartPlay);
    EXPECT_TRUE(s.sndFX->isPlaying());
    // Type 3 draws from 01, 02, 04 and 05, never 03.
    std::set<std::string> used;
    for (int i = 0; i < 200; ++i) {
        s.playSoundExplosion(3);
        used.insert(s.sndFX->clip()->name);
    }
    EXPECT_EQ(used, (std::set<std::string>{"SOUND_EXPLOSION_01", "SOUND_EXPLOSION_02", "SOUND_EXPLOSION_04",
                                           "SOUND_EXPLOSION_05"}));
    // Projectiles count against their own cap of 20.
    e.counterSoundExplosionWeapon = 21;
    UnitEnemy& v = spawn(4);
    v.soundExplosion->playSoundExplosion(106);
    EXPECT_FALSE(v.soundExplosion->isStartPlay);
    // A soldier's sound child removes itself without a sound.
    UnitEnemy& soldier = spawn(1);
    eng::Node& child = soldier.soundExplosion->node();
    soldier.soundExplosion->playSoundExplosion(1);
    EXPECT_TRUE(child.destroyRequested());
    // Once its sound has ended the child removes itself.
    framesOnly(60 * 2);
    EXPECT_FALSE(u.soundExplosion);
}

TEST_F(BattleTest, ATimedSpriteEffectShowsFadesAndGoes) {
    load();
    eng::Node& n = rt().instantiate(engine().explosion->SpriteEffectPrefab, {10, 10, -8}, eng::Quat::identity(),
                                    &engine().node());
    SpriteEffect& fx = *n.getComponent<SpriteEffect>();
    eng::NodeRef ref(n);
    fx.isAnimate = false;
    fx.isRandomAngle = false;
    fx.imageName = "cursor";
    fx.duration = 1.0f;
    fx.durationFade = 0.5f;
    frames(1);
    EXPECT_EQ(fx.sprite->spriteName(), "cursor");
    EXPECT_EQ(n.rotation(), eng::Quat::identity());
    frames(58);
    EXPECT_EQ(fx.alpha, 1.0f);  // still within its duration
    frames(10);
    EXPECT_LT(fx.alpha, 1.0f);
    EXPECT_NEAR(fx.sprite->color().a, fx.alpha, 1e-6f);
    frames(30);  // 1.5 s after its first frame it is gone
    EXPECT_FALSE(ref);
}

TEST_F(BattleTest, AFrameCountedEffectFadesBySixtyFrameSteps) {
    load();
    eng::Node& n = rt().createNode("Glow");
    n.addComponent<eng::AnimatedSprite>(
        std::make_shared<eng::SpriteCollection>("t", std::vector<eng::SpriteDefinition>{{"glow", {1, 1}}}),
        nullptr);
    auto& fx = n.addComponent<SpriteAnimateEffect>();
    fx.imageName = "glow";
    fx.duration = 1;
    fx.durationFade = 1;
    eng::NodeRef ref(n);
    framesOnly(1);  // its first frame: onStart, then frame 1
    EXPECT_EQ(fx.a, 255.0f);
    framesOnly(59);  // frame 60: the duration runs out, the fade begins
    EXPECT_EQ(fx.duration, 0);
    EXPECT_EQ(fx.durationFade, 0);
    EXPECT_EQ(fx.a, 254.0f);
    // The colour goes to the sprite unscaled.
    EXPECT_EQ(fx.sprite->color(), (eng::Color{255.0f, 255.0f, 255.0f, 254.0f}));
    framesOnly(299);  // frame 359: alpha is 0, but only a 60-frame step removes it
    EXPECT_TRUE(ref);
    EXPECT_EQ(fx.a, 0.0f);
    framesOnly(1);  // frame 360
    EXPECT_FALSE(ref);
}

TEST_F(BattleTest, TheRadarRingNeedsAMaterial) {
    load();
    eng::Node& n = rt().createNode("Radar");
    auto& radar = n.addComponent<DrawRadius>();
    framesOnly(1);
    EXPECT_TRUE(rt().log().contains(DrawRadius::kNoMaterialError));
    EXPECT_TRUE(rt().headless().drawing().screenDraws().empty());
    radar.mat = eng::Material("radar");
    radar.radarPhase = 352;
    framesOnly(1);
    const auto& quads = rt().headless().drawing().screenDraws();
    EXPECT_EQ(quads.size(), 361u);
    EXPECT_EQ(radar.radarPhase, 360);  // 352 + 8 is not beyond 360
    framesOnly(1);
    EXPECT_EQ(radar.radarPhase, 0);
}

TEST_F(BattleTest, GuardsForMissingContentAndAResetCounter) {
    load();
    gameEngine& e = engine();
    e.FPS = 60.0f;
    // No blood-decal templates: the splash comes, the decal is skipped.
    e.explosion->BloodDecalPrefabs.clear();
    e.explosion->setExplosionDestroy({{500, 500}, 1, 0});
    EXPECT_EQ(countNamed(rt(), "BloodDecal"), 0);
    EXPECT_FALSE(rt().findAllByName("SpriteEffect").empty());
    // An animated effect whose clip does not exist goes at once instead of
    // staying for ever.
    eng::Node& n = rt().instantiate(e.explosion->SpriteEffectPrefab, {1, 1, -8}, eng::Quat::identity(), &e.node());
    n.getComponent<SpriteEffect>()->isAnimate = true;
    n.getComponent<SpriteEffect>()->animateName = "NO_SUCH_CLIP";
    eng::NodeRef ref(n);
    frames(1);
    EXPECT_FALSE(ref);
    // A counter zeroed while dead units still sound (as a restart does) never
    // goes below 0 when they go.
    UnitEnemy& u = spawn(4);
    u.typeSourceUnit = gameEngine::TOWER_HOWITZER;
    u.SubHealthUnitEnemy(1.0e9f);
    framesOnly(1);
    ASSERT_EQ(e.counterSoundExplosionUnit, 1);
    e.counterSoundExplosionUnit = 0;
    rt().destroy(u.node());
    framesOnly(1);
    EXPECT_EQ(e.counterSoundExplosionUnit, 0);
}
