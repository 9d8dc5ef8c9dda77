// Enemy units on map 1: their start values on each difficulty, damage and
// the health bar, burning and freezing counted per frame, death paying once,
// arrival costing health, decals and the death sound's counter.

#include <cmath>

#include "BattleFixture.h"
#include "battle/SoundExplosion.h"
#include "hud/ProgressBarHealth.h"
#include "platform/particles.h"

using battletest::BattleTest;

TEST_F(BattleTest, StartValuesOnEachDifficulty) {
    struct Case {
        float difficulty;
        int type;
        float health;  // HEALTH x difficulty x the map's factor, in single precision
        int score;
    };
    // Map 1's health factors: 0.7 for type 1, 1.1 for the boss (type 16).
    const Case cases[] = {
        {0.4f, 1, 100.0f * 0.4f * 0.7f, 1},      // 100 x 0.8 / 100 is below 1: still 1
        {0.7f, 1, 100.0f * 0.7f * 0.7f, 1},
        {0.9f, 1, 100.0f * 0.9f * 0.7f, 1},      // factor 1.0 off Easy and Medium
        {0.4f, 16, 27669.0f * 0.4f * 1.1f, 221},  // 27669 x 0.8 / 100 = 221.35
        {0.7f, 16, 27669.0f * 0.7f * 1.1f, 249},  // x 0.9: 249.02
        {0.9f, 16, 27669.0f * 0.9f * 1.1f, 276},  // x 1.0: 276.69
        {0.75f, 16, 27669.0f * 0.75f * 1.1f, 276},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        dm().levelDifficultyValue = c.difficulty;
        load();
        const UnitEnemy& u = spawn(c.type);
        EXPECT_EQ(u.HealthFull, c.health) << c.difficulty << " type " << c.type;
        EXPECT_EQ(u.HealthCurrent, c.health);
        EXPECT_EQ(u.score, c.score) << c.difficulty << " type " << c.type;
    }
    const UnitEnemy& boss = spawn(16);
    EXPECT_EQ(boss.MaxVelosity, 1.2f * 2.0f * 25.0f);
    EXPECT_EQ(boss.Velosity, boss.MaxVelosity);
    EXPECT_EQ(boss.countMoneyOnDestroy, 30);
    EXPECT_EQ(boss.HealthDamage, 1);
    EXPECT_EQ(boss.node().name(), "_Bron Boss 2");
}

TEST_F(BattleTest, MapFactorsOfMoneyAndHealth) {
    load();
    record().MONEY_UNIT_COEFFICIENT[4] = 1.5f;            // type 5 pays 3
    record().DIFFICULTY_UNIT_HEALTH_COEFFICIENT[0] = 0.0f;  // type 1: no factor
    EXPECT_EQ(spawn(5).countMoneyOnDestroy, 4);            // 4.5 truncated
    EXPECT_EQ(spawn(1).HealthFull, 100.0f * 0.7f);
    record().DIFFICULTY_UNIT_HEALTH_COEFFICIENT[0] = 0.0001f;  // not above 0.0001 either
    EXPECT_EQ(spawn(1).HealthFull, 100.0f * 0.7f);
}

TEST_F(BattleTest, AUnitStartsOnItsLanesFirstPointWithItsParts) {
    load();
    const std::vector<eng::Vec2>& lane = record().PathMap[1][2].PointsPath;
    UnitEnemy& jeep = spawn(3, 1, 2);
    EXPECT_EQ(jeep.centerFloat, lane[0]);
    EXPECT_EQ(jeep.TargetCoordinateFloat, lane[0]);
    EXPECT_EQ(jeep.node().position(), (eng::Vec3{lane[0].x / 32.0f, lane[0].y / 32.0f, -1.0f}));
    EXPECT_EQ(jeep.direction, engine().GetAngel(lane[1] - lane[0]));
    EXPECT_TRUE(jeep.isEnable);
    EXPECT_FALSE(jeep.isAir);
    ASSERT_TRUE(jeep.progressBarHealth);
    EXPECT_FALSE(jeep.progressBarHealth->node().activeSelf());
    EXPECT_FALSE(jeep.spriteShadow);  // ground units lose the shadow
    EXPECT_EQ(jeep.sprite->spriteName(), "jeep01");
    ASSERT_TRUE(jeep.trackLeft && jeep.trackRight);
    EXPECT_EQ(jeep.trackLeft->node().localPosition(), (eng::Vec3{-0.25f, 0.0f, 1.0f}));
    EXPECT_EQ(jeep.trackRight->node().localPosition(), (eng::Vec3{0.25f, 0.0f, 1.0f}));
    EXPECT_EQ(jeep.trackLeft->emissionRate(), 50.0f);
    EXPECT_EQ(jeep.trackLeft->startSize(), 0.2f);
    ASSERT_TRUE(jeep.particleFlame);
    EXPECT_GE(jeep.particleFlame->startSize(), 0.8f);
    EXPECT_LE(jeep.particleFlame->startSize(), 1.0f);

    UnitEnemy& soldier = spawn(1, 1, 0);
    EXPECT_FALSE(soldier.particleSmoke);
    ASSERT_TRUE(soldier.BloodTrackObject);
    EXPECT_FALSE(soldier.BloodTrackObject->activeSelf());
    EXPECT_TRUE(soldier.sprite->isPlaying("Soldier"));

    UnitEnemy& plane = spawn(12, 0, 1);
    EXPECT_TRUE(plane.isAir);
    EXPECT_EQ(plane.zLayer, -7.0f);
    EXPECT_EQ(plane.node().position().z, -7.0f);
    ASSERT_TRUE(plane.spriteShadow);
    EXPECT_EQ(plane.spriteShadow->spriteName(), "air102_shadow");
    EXPECT_FALSE(plane.particleFlame);
    EXPECT_EQ(plane.trackLeft->node().localPosition().y, plane.height / 32.0f * 0.25f);
    framesOnly(1);
    // The shadow trails the aircraft down and to the right.
    const float d = eng::sqrtf_exact(plane.width * plane.width + plane.height * plane.height) / 7.0f / 32.0f;
    EXPECT_NEAR(plane.spriteShadow->node().position().x, plane.node().position().x + d, 1e-4f);
    EXPECT_NEAR(plane.spriteShadow->node().position().y, plane.node().position().y - d, 1e-4f);
}

TEST_F(BattleTest, DamageShowsTheHealthBarAndNeverHealsAboveFull) {
    load();
    UnitEnemy& u = spawn(3);
    auto* bar = static_cast<ProgressBarHealth*>(u.progressBarHealth.get());
    const float full = u.HealthFull;
    u.node().sendMessage("SubHealthUnitEnemy", full * 0.5f);
    EXPECT_EQ(u.HealthCurrent, full - full * 0.5f);
    EXPECT_TRUE(bar->node().activeSelf());
    EXPECT_FLOAT_EQ(bar->progress, 0.5f);
    EXPECT_FLOAT_EQ(bar->time, rt().time().time() + 2.0f);
    EXPECT_FLOAT_EQ(bar->sprite->scale().x, 5.0f);  // the bar answered "ShowProgress"
    u.SubHealthUnitEnemy(-1.0e6f);
    EXPECT_EQ(u.HealthCurrent, full);
    u.SubHealthUnitEnemy(std::nanf(""));  // a damage that is not a number is ignored
    EXPECT_EQ(u.HealthCurrent, full);
    EXPECT_FLOAT_EQ(bar->progress, 1.0f);
    // A killing blow leaves the bar as it was.
    u.SubHealthUnitEnemy(full * 2.0f);
    EXPECT_EQ(u.HealthCurrent, full - full * 2.0f);
    EXPECT_FLOAT_EQ(bar->progress, 1.0f);
    framesOnly(1);
    EXPECT_TRUE(u.isRemove);
    // Exactly 0.0001 is dead: no damage lands and the unit is removed.
    UnitEnemy& v = spawn(3);
    v.HealthCurrent = 0.0001f;
    v.SubHealthUnitEnemy(-50.0f);
    EXPECT_EQ(v.HealthCurrent, 0.0001f);
    framesOnly(1);
    EXPECT_TRUE(v.isRemove);
}

TEST_F(BattleTest, BurningAndFreezingCountDownOncePerFrame) {
    load();
    struct Case {
        int frames;
        float damage;  // T frames of burning deal their damage T - 1 times
    };
    for (const Case c : {Case{5, 4.0f}, Case{1, 0.0f}, Case{2, 1.0f}}) {
        UnitEnemy& u = spawn(4);
        const float full = u.HealthCurrent;
        u.flameTime = u.flameTimeCounter = c.frames;
        u.flameTimeDamage = 1.0f;
        framesOnly(c.frames + 3);
        EXPECT_EQ(full - u.HealthCurrent, c.damage) << c.frames;
        EXPECT_EQ(u.flameTimeCounter, 0);
        EXPECT_FALSE(u.particleFlame->isPlaying());
        if (c.damage > 0.0f) {
            EXPECT_EQ(u.typeSourceUnit, gameEngine::TOWER_FLAMETHROWER);
        }
    }
    // A freeze of one frame is over in the next, which already moves at full speed.
    UnitEnemy& u = spawn(4);
    framesOnly(2);  // leave the lane's first point behind
    u.delayCounter = 1;
    u.delayFactorCurrent = 0.5f;
    const eng::Vec2 before = u.centerFloat;
    framesOnly(1);
    EXPECT_EQ(u.delayCounter, 0);
    EXPECT_EQ(u.delayFactorCurrent, 1.0f);
    EXPECT_NEAR(eng::Vec2::distance(before, u.centerFloat), u.MaxVelosity * rt().time().deltaTime(), 1e-3f);
    // A freeze of three frames slows two.
    u.delayCounter = 3;
    u.delayFactorCurrent = 0.5f;
    framesOnly(1);
    EXPECT_EQ(u.delayCounter, 2);
    EXPECT_NEAR(u.Velosity, u.MaxVelosity * 0.5f * rt().time().deltaTime(), 1e-4f);
}

TEST_F(BattleTest, AKillPaysScoreAndMoneyOnceAndLeavesADecal) {
    load();
    gameEngine& e = engine();
    UnitEnemy& u = spawn(6);
    e.FPS = 60.0f;
    const int money = e.MoneyCount, score = e.scores, shake = e.countExplosionForSnake;
    const int counted = e.getLengthArrayUnitEnemy();
    u.typeSourceUnit = gameEngine::TOWER_HOWITZER;  // a mortar kill frees no crew
    u.SubHealthUnitEnemy(1.0e9f);
    u.SubHealthUnitEnemy(1.0e9f);
    framesOnly(3);
    EXPECT_TRUE(u.isRemove);
    EXPECT_EQ(e.MoneyCount, money + u.countMoneyOnDestroy);
    EXPECT_EQ(e.scores, score + u.score);
    EXPECT_EQ(e.countExplosionForSnake, shake + 1);
    EXPECT_EQ(e.getLengthArrayUnitEnemy(), counted - 1);
    EXPECT_EQ(e.countUnits, 1);
    // The black decal, 120 to 139 % of its size, on the ground.
    const std::string& frame = u.sprite->spriteName();
    EXPECT_TRUE(frame == "black1" || frame == "black2" || frame == "black3") << frame;
    EXPECT_GE(u.sprite->scale().x, 1.2f);
    EXPECT_LT(u.sprite->scale().x, 1.4f);
    EXPECT_EQ(u.node().position().z, 0.0f);
    EXPECT_FLOAT_EQ(u.durationSprite, 60.0f / 60.0f * 8.0f);
    EXPECT_EQ(u.durationFadeSprite, 2.0f);
    // Removal runs once: more frames pay nothing more.
    u.removeUnitEnemy(true);
    framesOnly(3);
    EXPECT_EQ(e.MoneyCount, money + u.countMoneyOnDestroy);
}

TEST_F(BattleTest, SoldiersLeaveBlackOrBloodDecalsByWhatKilledThem) {
    load();
    engine().FPS = 60.0f;
    struct Case {
        int type, source;
        const char* stem;
        float low, high;
    };
    const Case cases[] = {
        {1, gameEngine::TOWER_LIGHTNING, "black", 0.4f, 0.5f},
        {1, gameEngine::TOWER_FLAMETHROWER, "black", 0.4f, 0.5f},
        {2, gameEngine::TOWER_FLAMETHROWER, "black", 0.5f, 0.6f},
        {1, gameEngine::TOWER_MACHINE_GUN, "Soldier_destroy_blood0", 0.8f, 0.9f},
        {2, 0, "Soldier_destroy_blood0", 0.9f, 1.0f},
    };
    for (const Case& c : cases) {
        UnitEnemy& u = spawn(c.type);
        u.typeSourceUnit = c.source;
        u.SubHealthUnitEnemy(1.0e9f);
        framesOnly(1);
        const std::string frame = u.sprite->spriteName();
        EXPECT_EQ(frame.substr(0, frame.size() - 1), c.stem) << c.type << " " << c.source;
        EXPECT_GE(u.sprite->scale().x, c.low);
        EXPECT_LT(u.sprite->scale().x, c.high);
    }
}

TEST_F(BattleTest, AnArrivalCostsHealthAndPaysNothing) {
    load();
    gameEngine& e = engine();
    UnitEnemy& u = spawn(3);
    const int money = e.MoneyCount;
    const int last = static_cast<int>(u.controlPoints.size()) - 1;
    u.centerFloat = u.TargetCoordinateFloat = u.controlPoints[static_cast<std::size_t>(last - 1)];
    u.counterAir = last - 1;
    for (int i = 0; i < 600 && !u.isRemove; ++i) framesOnly(1);
    ASSERT_TRUE(u.isRemove);
    EXPECT_EQ(e.HealthCurrent, 19);
    EXPECT_EQ(text("Label_Health"), "Health 19");
    EXPECT_EQ(e.MoneyCount, money);
    EXPECT_EQ(e.scores, 0);
    EXPECT_EQ(e.countExplosionForSnake, 0);
    EXPECT_EQ(e.getLengthArrayUnitEnemy(), 0);
    EXPECT_FALSE(u.sprite);  // the body goes at once
    // The object goes once its particles have run out, plus 0.1 s of game time.
    EXPECT_EQ(u.MaxEnergyParticle, 1.5f);  // the longest emitter of a jeep
    framesOnly(static_cast<int>((1.5f + 0.1f) * 60.0f) - 2);
    EXPECT_EQ(rt().findAllByTag("UnitEnemy").size(), 1u);
    framesOnly(3);
    EXPECT_TRUE(rt().findAllByTag("UnitEnemy").empty());
}

TEST_F(BattleTest, AUnitWalksItsWholeLaneAndArrives) {
    load();
    UnitEnemy& u = spawn(1, 1, 3);
    float longest = 0.0f;
    eng::Vec2 last = u.centerFloat;
    int frames = 0;
    while (!u.isRemove && frames < 60 * 120) {
        framesOnly(1);
        ++frames;
        longest = std::max(longest, eng::Vec2::distance(last, u.centerFloat));
        last = u.centerFloat;
    }
    ASSERT_TRUE(u.isRemove);
    EXPECT_EQ(u.centerFloat, u.controlPoints.back());
    // No frame's step is longer than speed times frame time.
    EXPECT_LE(longest, u.MaxVelosity / 60.0f + 1e-3f);
    EXPECT_EQ(engine().HealthCurrent, 19);
}

TEST_F(BattleTest, TheDeathSoundCountsAgainstTheCapUntilTheUnitIsGone) {
    load();
    gameEngine& e = engine();
    UnitEnemy& u = spawn(4);
    u.typeSourceUnit = gameEngine::TOWER_HOWITZER;
    u.SubHealthUnitEnemy(1.0e9f);
    framesOnly(1);
    EXPECT_TRUE(u.isPlayExplosion);
    EXPECT_EQ(e.counterSoundExplosionUnit, 1);
    EXPECT_TRUE(u.soundExplosion->isStartPlay);
    EXPECT_GE(u.MaxEnergyParticle, 1.2f);  // lives as long as its sound
    framesOnly(60 * 12);
    EXPECT_TRUE(rt().findAllByTag("UnitEnemy").empty());
    EXPECT_EQ(e.counterSoundExplosionUnit, 0);

    // Sound off: no sound and no count.
    dm().isSound = false;
    UnitEnemy& quiet = spawn(4);
    quiet.typeSourceUnit = gameEngine::TOWER_HOWITZER;
    quiet.SubHealthUnitEnemy(1.0e9f);
    framesOnly(1);
    EXPECT_FALSE(quiet.isPlayExplosion);
    EXPECT_EQ(e.counterSoundExplosionUnit, 0);
}

TEST_F(BattleTest, NothingMovesWhilePausedOrInTheSettings) {
    load();
    UnitEnemy& u = spawn(3);
    framesOnly(2);
    const eng::Vec2 at = u.centerFloat;
    engine().isPause = true;
    framesOnly(5);
    EXPECT_EQ(u.centerFloat, at);
    engine().isPause = false;
    engine().isOptions = true;
    framesOnly(5);
    EXPECT_EQ(u.centerFloat, at);
}
